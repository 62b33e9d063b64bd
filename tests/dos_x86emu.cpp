// Dos16: libx86emu with the stand-in MS-DOS and PSP that dos_x86emu.h describes.
#include "dos_x86emu.h"

#include <elf.h>
#include <gtest/gtest.h>
#include <x86emu.h>

#include <fstream>
#include <iterator>

namespace {

const uint32_t kCf = 0x0001, kDf = 0x0400;
const uint16_t kPspHalt = 0x50;  // a HLT in the PSP, where CALLs return to
const uint16_t kStackTop = 0xfffe;
// In the upper halves at entry: DOS promises nothing there, and a routine
// must keep the caller's EBX, ESI, EDI and EBP whole.
const uint32_t kJunk = 0xa5a50000;
// Enough for any run of the program many times over; a runaway stops.
const uint64_t kMaxInstructions = 5000000;

uint32_t Linear(uint16_t seg, uint32_t off) { return (uint32_t{seg} << 4) + off; }

// A file of the DOS build, which must be there. Read here rather than by
// test_text.h's ReadFile: the fuzz target tail_fuzz builds this file
// without the tests' helpers.
std::string ReadBuilt(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The symbol table of a 32-bit ELF file: name to value.
std::map<std::string, uint16_t> ReadSymbols(const std::string &elf) {
    std::map<std::string, uint16_t> out;
    std::string f = ReadBuilt(elf);
    if (f.size() < sizeof(Elf32_Ehdr)) return out;
    auto at = [&f](size_t off) { return f.data() + off; };
    const auto *eh = reinterpret_cast<const Elf32_Ehdr *>(at(0));
    const auto *sh = reinterpret_cast<const Elf32_Shdr *>(at(eh->e_shoff));
    for (unsigned i = 0; i < eh->e_shnum; ++i) {
        if (sh[i].sh_type != SHT_SYMTAB) continue;
        const char *names = at(sh[sh[i].sh_link].sh_offset);
        const auto *sym = reinterpret_cast<const Elf32_Sym *>(at(sh[i].sh_offset));
        for (size_t k = 0; k < sh[i].sh_size / sizeof(Elf32_Sym); ++k) {
            if (sym[k].st_name != 0)
                out[names + sym[k].st_name] = static_cast<uint16_t>(sym[k].st_value);
        }
    }
    return out;
}

}  // namespace

Dos16::Dos16(const std::string &com, const std::string &elf)
    : emu_(x86emu_new(X86EMU_PERM_RWX, X86EMU_PERM_RW)), symbols_(ReadSymbols(elf)) {
    emu_->_private = this;
    x86emu_set_intr_handler(emu_, &Dos16::OnInterrupt);
    x86emu_set_code_handler(emu_, &Dos16::OnCode);
    memio_ = x86emu_set_memio_handler(emu_, &Dos16::OnMemio);
    std::string image = ReadBuilt(com);
    EXPECT_LE(image.size(), 0xff00u - 0x100u);
    Poke(0x100, image);
    Poke(0, "\xcd\x20");  // INT 20h, as in every PSP
    Poke(kPspHalt, "\xf4");
    SetTail("");
    SetBlockParagraphs(0x1000);
    SetEnvironment(std::string("PATH=A:\\\0\0\1\0A:\\SCRSEL.COM\0", 27));
}

Dos16::~Dos16() { x86emu_done(emu_); }

void Dos16::Poke(uint16_t off, const std::string &bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        x86emu_write_byte_noperm(emu_, Linear(kSeg, off + static_cast<uint32_t>(i)),
                                 static_cast<uint8_t>(bytes[i]));
    }
}

void Dos16::PokeLinear(uint32_t addr, uint8_t value) {
    x86emu_write_byte_noperm(emu_, addr, value);
}

std::string Dos16::Peek(uint16_t off, size_t len) const {
    std::string out;
    for (size_t i = 0; i < len; ++i) {
        out += static_cast<char>(
            x86emu_read_byte_noperm(emu_, Linear(kSeg, off + static_cast<uint32_t>(i))));
    }
    return out;
}

std::string Dos16::PeekString(uint16_t off) const {
    std::string out;
    for (char c; (c = Peek(off, 1)[0]) != '\0'; ++off) out += c;
    return out;
}

uint16_t Dos16::PeekWord(uint16_t off) const {
    std::string w = Peek(off, 2);
    return static_cast<uint16_t>(static_cast<uint8_t>(w[0]) | static_cast<uint8_t>(w[1]) << 8);
}

void Dos16::SetTail(const std::string &text) {
    EXPECT_LE(text.size(), 127u);
    Poke(0x80, std::string(1, static_cast<char>(text.size())) + text);
}

void Dos16::SetBlockParagraphs(uint16_t paragraphs) {
    const uint16_t top = static_cast<uint16_t>(kSeg + paragraphs);
    Poke(0x02, std::string{static_cast<char>(top & 0xff), static_cast<char>(top >> 8)});
}

void Dos16::SetEnvironment(const std::string &block) {
    uint16_t seg = block.empty() ? 0 : kEnvSeg;
    Poke(0x2c, std::string{static_cast<char>(seg & 0xff), static_cast<char>(seg >> 8)});
    for (size_t i = 0; i < block.size(); ++i) {
        PokeLinear(Linear(kEnvSeg, static_cast<uint32_t>(i)), static_cast<uint8_t>(block[i]));
    }
}

uint16_t Dos16::Symbol(const char *name) const {
    auto it = symbols_.find(name);
    EXPECT_NE(it, symbols_.end()) << name;
    return it == symbols_.end() ? 0 : it->second;
}

std::string Dos16::Output(int handle) const {
    std::string out;
    for (const Write &w : writes_) {
        if (w.handle == handle) out += w.bytes;
    }
    return out;
}

Regs Dos16::ReadRegs() const {
    const auto &x = emu_->x86;
    Regs r;
    r.eax = x.R_EAX, r.ebx = x.R_EBX, r.ecx = x.R_ECX, r.edx = x.R_EDX;
    r.esp = x.R_ESP, r.ebp = x.R_EBP, r.esi = x.R_ESI, r.edi = x.R_EDI;
    r.ds = x.R_DS, r.es = x.R_ES, r.flags = static_cast<uint16_t>(x.R_FLG);
    return r;
}

void Dos16::WriteRegs(const Regs &r) {
    auto &x = emu_->x86;
    x.R_EAX = r.eax, x.R_EBX = r.ebx, x.R_ECX = r.ecx, x.R_EDX = r.edx;
    x.R_ESP = r.esp, x.R_EBP = r.ebp, x.R_ESI = r.esi, x.R_EDI = r.edi;
    x86emu_set_seg_register(emu_, x.R_DS_SEL, r.ds);
    x86emu_set_seg_register(emu_, x.R_ES_SEL, r.es);
    x.R_FLG = (x.R_FLG & ~0xffffu) | r.flags | 0x2;
}

int Dos16::OnCode(x86emu_s *emu) {
    auto *self = static_cast<Dos16 *>(emu->_private);
    self->ModelFlagsHigh();
    return self->stop_linear_ != 0 && Linear(emu->x86.R_CS, emu->x86.R_EIP) == self->stop_linear_;
}

// libx86emu's PUSHF shows FLAGS bits 12-15 clear, as an 80286 in real mode
// does. The CPU of the test decides what it shows of them instead: all set
// on an 8086, all clear on an 80286, and on an 80386 bits 12-14 as the last
// POPF left them. The word is mended on the stack right after the PUSHF.
void Dos16::ModelFlagsHigh() {
    const uint8_t kPushf = 0x9c, kPopf = 0x9d;
    const uint8_t kFlagsHigh = 0xf0, k386Kept = 0x70;  // in the high byte
    auto &x = emu_->x86;
    const uint32_t top_high = Linear(x.R_SS, x.R_SP) + 1;
    if (pushed_flags_) {
        pushed_flags_ = false;
        uint8_t high = static_cast<uint8_t>(x86emu_read_byte_noperm(emu_, top_high) & ~kFlagsHigh);
        if (cpu_ == Cpu::k8086) high |= kFlagsHigh;
        if (cpu_ == Cpu::k80386) high |= popped_high_;
        x86emu_write_byte_noperm(emu_, top_high, high);
    }
    uint8_t opcode = static_cast<uint8_t>(x86emu_read_byte_noperm(emu_, Linear(x.R_CS, x.R_EIP)));
    if (opcode == kPopf) popped_high_ = x86emu_read_byte_noperm(emu_, top_high) & k386Kept;
    pushed_flags_ = opcode == kPushf;
}

unsigned Dos16::OnMemio(x86emu_s *emu, uint32_t addr, uint32_t *val, unsigned type) {
    auto *self = static_cast<Dos16 *>(emu->_private);
    if ((type & ~0xffu) == X86EMU_MEMIO_O && (type & 0xff) == X86EMU_MEMIO_8) {
        self->port_writes_.push_back({static_cast<uint16_t>(addr), static_cast<uint8_t>(*val)});
    }
    return self->memio_(emu, addr, val, type);
}

uint8_t Dos16::PeekLinear(uint32_t addr) const {
    return static_cast<uint8_t>(x86emu_read_byte_noperm(emu_, addr));
}

int Dos16::OnInterrupt(x86emu_s *emu, uint8_t num, unsigned type) {
    auto *self = static_cast<Dos16 *>(emu->_private);
    if ((type & 0xff) != INTR_TYPE_SOFT) {
        self->failure_ = "CPU exception " + std::to_string(num);
        x86emu_stop(emu);
        return 1;
    }
    if (num == 0x21) return self->Interrupt21();
    if (num == 0x18 || num == 0x2f) {
        Regs r = self->ReadRegs();
        self->interrupts_.push_back({num, r});
        if (self->bios_) self->bios_(num, r);
        self->WriteRegs(r);
        return 1;
    }
    self->failure_ = "unexpected INT " + std::to_string(num);
    x86emu_stop(emu);
    return 1;
}

int Dos16::Interrupt21() {
    auto &x = emu_->x86;
    unsigned ah = x.R_AX >> 8;
    x.R_FLG &= ~kCf;
    if (ah == 0x40) {
        std::string bytes;
        for (unsigned i = 0; i < x.R_CX; ++i) {
            bytes += static_cast<char>(
                x86emu_read_byte_noperm(emu_, Linear(x.R_DS, (x.R_DX + i) & 0xffff)));
        }
        writes_.push_back({x.R_BX, bytes});
        if (x.R_BX != 1 && x.R_BX != 2) failure_ = "write to handle " + std::to_string(x.R_BX);
        x.R_AX = x.R_CX;
    } else if (x.R_AX == 0x4400 && x.R_BX == 1) {
        // The console (ISDEV, console in and out, ...) or a file on drive C.
        x.R_DX = console_ ? 0x80d3 : 0x0002;
    } else if (ah == 0x4c) {
        exit_code_ = x.R_AX & 0xff;
        exited_ = true;
        x86emu_stop(emu_);
    } else {
        failure_ = "unexpected INT 21h AX=" + std::to_string(x.R_AX);
        x86emu_stop(emu_);
    }
    return 1;
}

bool Dos16::Execute(uint32_t stop_linear) {
    stop_linear_ = stop_linear;
    failure_.clear();
    exited_ = false;
    // The instruction counter runs on across runs of one instance.
    emu_->max_instr = emu_->x86.R_TSC + kMaxInstructions;
    x86emu_run(emu_, X86EMU_RUN_LOOP | X86EMU_RUN_MAX_INSTR);
    regs_ = ReadRegs();
    EXPECT_EQ(failure_, "");
    return failure_.empty();
}

int Dos16::Run(const char *stop) {
    auto &x = emu_->x86;
    x86emu_set_seg_register(emu_, x.R_CS_SEL, kSeg);
    x86emu_set_seg_register(emu_, x.R_SS_SEL, kSeg);
    Regs r;
    r.eax = r.ebx = r.ecx = r.edx = r.ebp = r.esi = r.edi = kJunk;
    r.esp = kJunk | kStackTop;
    r.ds = r.es = kSeg;
    r.flags = kDf;  // DOS does not clear it for us
    WriteRegs(r);
    Poke(kStackTop, std::string(2, '\0'));  // DOS's word 0: RET ends the program
    x.R_EIP = 0x100;
    if (!Execute(stop ? Linear(kSeg, Symbol(stop)) : 0)) return -2;
    if (stop != nullptr && !exited_ && Linear(x.R_CS, x.R_EIP) == stop_linear_) return -1;
    EXPECT_TRUE(exited_) << "the program neither exited nor reached " << (stop ? stop : "its end");
    return exit_code_;
}

int Dos16::ReturnFromMain(uint32_t status) {
    auto &x = emu_->x86;
    x.R_EAX = status;
    x.R_ESP = 0xfff0;
    x.R_EIP = Symbol("DosReturn");
    if (!Execute(0)) return -2;
    EXPECT_TRUE(exited_);
    return exit_code_;
}

bool Dos16::Call(const char *symbol, uint32_t eax, uint32_t edx, uint32_t ecx,
                 const std::vector<uint32_t> &stack) {
    auto &x = emu_->x86;
    x86emu_set_seg_register(emu_, x.R_CS_SEL, kSeg);
    x86emu_set_seg_register(emu_, x.R_SS_SEL, kSeg);
    const uint16_t sp = static_cast<uint16_t>(0xfff0 - 4 * stack.size());
    Regs r;
    r.eax = eax, r.edx = edx, r.ecx = ecx;
    r.ebx = kJunk | 0x1b1b, r.esi = kJunk | 0x5151, r.edi = kJunk | 0xd1d1, r.ebp = kJunk | 0xb9b9;
    r.esp = sp - 4;
    r.ds = r.es = kSeg;
    WriteRegs(r);
    std::string frame{static_cast<char>(kPspHalt), 0, 0, 0};  // CALLL's return address
    for (uint32_t v : stack) {
        for (int i = 0; i < 4; ++i) frame += static_cast<char>(v >> (8 * i));
    }
    Poke(sp - 4, frame);
    x.R_EIP = Symbol(symbol);
    if (!Execute(0)) return false;
    Regs after = regs_;
    bool ok = x.R_EIP == kPspHalt + 1u && after.esp == sp;
    EXPECT_TRUE(ok) << symbol << " did not come back by RETL: IP " << x.R_EIP << ", ESP "
                    << after.esp;
    EXPECT_EQ(after.ebx, r.ebx) << symbol;
    EXPECT_EQ(after.esi, r.esi) << symbol;
    EXPECT_EQ(after.edi, r.edi) << symbol;
    EXPECT_EQ(after.ebp, r.ebp) << symbol;
    EXPECT_EQ(after.ds, kSeg) << symbol;
    EXPECT_EQ(after.es, kSeg) << symbol;
    EXPECT_EQ(x.R_SS, kSeg) << symbol;
    EXPECT_EQ(after.flags & kDf, 0u) << symbol;
    return ok;
}
