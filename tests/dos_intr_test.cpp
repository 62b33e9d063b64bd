// intr of SCRSEL.COM, its 16-bit code run in x86emu: the REGPACK block in
// through AX..ES, INT 18h or INT 2Fh, all ten registers (flags included)
// stored back. The handler plays the BIOS or a driver that leaves junk in
// the upper halves of the registers, other segments in DS and ES and DF
// set; Dos16::Call checks that intr gives the compiled code back what it
// expects.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "dos_x86emu.h"

namespace {

const uint16_t kBlock = Dos16::kScratch;
const uint32_t kTrash = 0x5a5a0000;
const uint16_t kCf = 0x0001, kZf = 0x0040, kDf = 0x0400;

// REGPACK order: ax bx cx dx bp si di ds es flags.
using Block = std::array<uint16_t, 10>;

std::string Bytes(const Block &b) {
    std::string out;
    for (uint16_t w : b) out += {static_cast<char>(w & 0xff), static_cast<char>(w >> 8)};
    return out;
}

// The nine words a handler is given, in REGPACK order; the flags word 0.
Block Loaded(const Regs &r) {
    const uint32_t words[] = {r.eax, r.ebx, r.ecx, r.edx, r.ebp, r.esi, r.edi, r.ds, r.es};
    Block b{};
    for (size_t i = 0; i < 9; ++i) b[i] = static_cast<uint16_t>(words[i]);
    return b;
}

struct IntrCase {
    int number;  // 18h or 2Fh, the only ones the program issues
    Block in;    // the block before the call (its flags word unused)
    Block out;   // what the handler returns, flags included
};

TEST(DosIntr, RegistersInAndOut) {
    const IntrCase cases[] = {
        {0x18,
         {0x0b00, 0xc0a3, 0, 0, 0, 0, 0x1234, 0x1000, 0x2000, 0xffff},
         {0x0b00, 0xc0a3, 0, 0, 0, 0, 0x1234, 0x1000, 0x2000, 0}},
        {0x18,
         {0x1800, 0x8a8a, 3, 4, 5, 6, 7, 8, 9, 0},
         {0x8a8a, 0x0102, 0x0304, 0x0506, 0x0708, 0x090a, 0x0b0c, 0x0d0e, 0x0f10, kCf}},
        {0x2f,
         {0x8769, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {0, 0xffff, 0xfffe, 0xfffd, 0xfffc, 0xfffb, 0xfffa, 0xfff9, 0xfff8, kZf | kCf}},
        {0x2f,
         {0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, kZf}},
    };
    for (const IntrCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " AX=" + std::to_string(c.in[0]));
        Dos16 dos(SCRSEL_COM, SCRSEL_ELF);
        dos.SetBiosHandler([&c](int, Regs &r) {
            r.eax = kTrash | c.out[0], r.ebx = kTrash | c.out[1];
            r.ecx = kTrash | c.out[2], r.edx = kTrash | c.out[3];
            r.ebp = kTrash | c.out[4], r.esi = kTrash | c.out[5];
            r.edi = kTrash | c.out[6], r.ds = c.out[7], r.es = c.out[8];
            r.esp = kTrash | (r.esp & 0xffff);
            r.flags = static_cast<uint16_t>(c.out[9] | kDf);
        });
        dos.Poke(kBlock, Bytes(c.in));
        ASSERT_TRUE(dos.Call("intr", static_cast<uint32_t>(c.number), kBlock));
        ASSERT_EQ(dos.interrupts().size(), 1u);
        const Dos16::Interrupt &got = dos.interrupts()[0];
        EXPECT_EQ(got.number, c.number);
        Block want_in = c.in;
        want_in[9] = 0;
        EXPECT_EQ(Loaded(got.in), want_in);
        // The harness keeps the reserved bit 1 of FLAGS set, as the CPU does.
        Block want_out = c.out;
        want_out[9] = static_cast<uint16_t>(c.out[9] | kDf | 0x0002);
        EXPECT_EQ(dos.Peek(kBlock, sizeof(Block)), Bytes(want_out));
        // ESP whole again for the compiled code.
        EXPECT_EQ(dos.regs().esp >> 16, 0u);
    }
}

}  // namespace
