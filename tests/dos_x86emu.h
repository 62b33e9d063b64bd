// The 16-bit code of SCRSEL.COM and of the run-time's test image DOSRT.COM,
// run on the host in libx86emu: the very bytes that MS-DOS would run.
//
// The image is loaded behind a PSP at segment kSeg, with a command tail, an
// environment block and a memory block of 64 KB unless a test sets it; INT 21h functions 40h
// (write), 4400h (device information) and 4Ch (exit) are answered here, INT 18h and INT 2Fh are
// recorded and handed to an optional handler, and any other interrupt
// fails the run. Symbols come from the image's ELF file beside it.
#ifndef SCRSEL_TESTS_DOS_X86EMU_H
#define SCRSEL_TESTS_DOS_X86EMU_H

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "test_text.h"  // Crlf

struct x86emu_s;

// The 32-bit general registers and the segment registers as a routine or
// an interrupt handler sees them.
struct Regs {
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esp = 0, ebp = 0, esi = 0, edi = 0;
    uint16_t ds = 0, es = 0, flags = 0;
};

class Dos16 {
  public:
    static constexpr uint16_t kSeg = 0x1000;      // the program's segment
    static constexpr uint16_t kEnvSeg = 0x0f00;   // the environment block's
    static constexpr uint16_t kScratch = 0xe000;  // free memory for test data

    // Loads the .COM image at the path com, with the symbols of the ELF
    // file elf that it was made from.
    Dos16(const std::string &com, const std::string &elf);
    ~Dos16();
    Dos16(const Dos16 &) = delete;
    Dos16 &operator=(const Dos16 &) = delete;

    // The PSP's command tail: the length byte and up to 127 bytes, as given
    // (a CR, if any, is part of the text).
    void SetTail(const std::string &text);
    // The environment block as DOS lays it out; empty: segment 0, no block.
    void SetEnvironment(const std::string &block);
    // What IOCTL 4400h says of stdout.
    void SetStdoutIsConsole(bool console) { console_ = console; }
    // The memory block DOS gave the program, in paragraphs from the PSP
    // (PSP:2 holds the segment just past it); 64 KB unless set.
    void SetBlockParagraphs(uint16_t paragraphs);
    // The CPU whose FLAGS PUSHF shows: bits 12-15 as an 8086 (all set) or
    // an 80286 in real mode (all clear) keeps them. libx86emu itself is a
    // later CPU, so the other instructions run as there.
    enum class Cpu { k8086, k80286, k80386 };
    void SetCpu(Cpu cpu) { cpu_ = cpu; }

    // Runs the program from 0100h, as DOS starts it, until INT 21h 4Ch or
    // until `stop` (a symbol) is reached; returns the exit code, or -1 on
    // reaching `stop`, whose registers are then in regs().
    int Run(const char *stop = nullptr);

    // Calls a routine by CALLL with EAX, EDX, ECX as given, `stack` pushed
    // (for variadic routines) and the upper halves of the other registers
    // set to marker values; returns when it comes back by RETL, with EBX,
    // ESI, EDI, EBP, DS, ES, SS and DF checked. False, with a test failure,
    // if it does not come back.
    bool Call(const char *symbol, uint32_t eax, uint32_t edx = 0, uint32_t ecx = 0,
              const std::vector<uint32_t> &stack = {});

    // Goes on from where main returns to, with this result: the final flush
    // and the exit. Returns the exit code.
    int ReturnFromMain(uint32_t status);

    uint16_t Symbol(const char *name) const;
    const Regs &regs() const { return regs_; }

    // Program-segment memory.
    void Poke(uint16_t off, const std::string &bytes);
    std::string Peek(uint16_t off, size_t len) const;
    std::string PeekString(uint16_t off) const;
    uint16_t PeekWord(uint16_t off) const;
    void PokeLinear(uint32_t addr, uint8_t value);

    // What the program wrote: per handle, and as one list of writes.
    struct Write {
        int handle;
        std::string bytes;
        bool operator==(const Write &o) const { return handle == o.handle && bytes == o.bytes; }
    };
    const std::vector<Write> &writes() const { return writes_; }
    std::string Output(int handle) const;
    void ClearWrites() { writes_.clear(); }

    // INT 18h and INT 2Fh: the number and the registers at each call. The
    // handler, if set, may change the registers that the call returns.
    struct Interrupt {
        int number;
        Regs in;
    };
    const std::vector<Interrupt> &interrupts() const { return interrupts_; }
    void SetBiosHandler(std::function<void(int number, Regs &regs)> handler) {
        bios_ = std::move(handler);
    }

    // Bytes written to I/O ports, in order.
    struct PortWrite {
        uint16_t port;
        uint8_t value;
        bool operator==(const PortWrite &o) const { return port == o.port && value == o.value; }
    };
    const std::vector<PortWrite> &port_writes() const { return port_writes_; }
    uint8_t PeekLinear(uint32_t addr) const;

  private:
    static int OnInterrupt(x86emu_s *emu, uint8_t num, unsigned type);
    static int OnCode(x86emu_s *emu);
    static unsigned OnMemio(x86emu_s *emu, uint32_t addr, uint32_t *val, unsigned type);
    void ModelFlagsHigh();
    int Interrupt21();
    Regs ReadRegs() const;
    void WriteRegs(const Regs &r);
    bool Execute(uint32_t stop_linear);

    x86emu_s *emu_;
    std::map<std::string, uint16_t> symbols_;
    bool console_ = true;
    Cpu cpu_ = Cpu::k80386;
    uint8_t popped_high_ = 0;    // FLAGS bits 12-14 of the last POPF, in the high byte
    bool pushed_flags_ = false;  // the last instruction was a PUSHF
    std::vector<Write> writes_;
    std::vector<Interrupt> interrupts_;
    std::vector<PortWrite> port_writes_;
    unsigned (*memio_)(x86emu_s *, uint32_t, uint32_t *, unsigned) = nullptr;
    std::function<void(int, Regs &)> bios_;
    std::string failure_;
    int exit_code_ = -1;
    bool exited_ = false;
    uint32_t stop_linear_ = 0;
    Regs regs_;
};

#endif
