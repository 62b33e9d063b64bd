// The start-up guard of SCRSEL.COM in x86emu: on an 8086 or an 80286, and
// in a memory block too small for it, the program writes one message to
// standard error and ends with status 1, touching nothing else; in a block
// just large enough it runs as usual without writing past the block.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "dos_x86emu.h"
#include "expect.h"

namespace {

// The messages as they reach the console.
std::string OldCpu() { return Crlf(ExpectedSjis("messages/old-cpu.txt")); }
std::string NoMemory() { return Crlf(ExpectedSjis("messages/no-memory.txt")); }
// Command tails, each with the status of its usual run here: no BIOS
// answers, so the machine has no extended CRT BIOS and v is refused.
const struct {
    const char *tail;
    int status;
} kTails[] = {{"", 0}, {" ?\r", 0}, {" v\r", 1}, {" i\r", 0}, {" nn\r", 1}};

using Cpu = Dos16::Cpu;

// Expects the guard's refusal: the message alone, no BIOS or driver call.
void ExpectRefused(Dos16 &dos, const std::string &message) {
    EXPECT_EQ(dos.Run(), 1);
    ASSERT_EQ(dos.writes().size(), 1u);
    EXPECT_EQ(dos.writes()[0].handle, 2);
    EXPECT_EQ(dos.writes()[0].bytes, message);
    EXPECT_TRUE(dos.interrupts().empty());
}

TEST(DosGuard, OlderCpusAreRefusedOnEveryCommandLine) {
    for (Cpu cpu : {Cpu::k8086, Cpu::k80286}) {
        for (const auto &t : kTails) {
            SCOPED_TRACE(std::string(cpu == Cpu::k8086 ? "8086" : "80286") + " '" + t.tail + "'");
            Dos16 dos(SCRSEL_COM, SCRSEL_ELF);
            dos.SetCpu(cpu);
            dos.SetTail(t.tail);
            ExpectRefused(dos, OldCpu());
        }
    }
}

// The memory from the end of a block of `paragraphs` up to the word at
// FFFEh, which DOS itself writes, to see afterwards whether the program
// wrote there.
const char kFill = '\xcc';
std::string PastBlock(uint16_t paragraphs) {
    return std::string(0xfffe - uint32_t{paragraphs} * 16, kFill);
}
void FillPastBlock(Dos16 &dos, uint16_t paragraphs) {
    dos.Poke(static_cast<uint16_t>(paragraphs * 16), PastBlock(paragraphs));
}
bool UntouchedPastBlock(const Dos16 &dos, uint16_t paragraphs) {
    const std::string fill = PastBlock(paragraphs);
    return dos.Peek(static_cast<uint16_t>(paragraphs * 16), fill.size()) == fill;
}

// The smallest block DOS loads the program into: the PSP and the image.
uint16_t ImageParagraphs() {
    std::ifstream com(SCRSEL_COM, std::ios::binary | std::ios::ate);
    return static_cast<uint16_t>((0x100 + com.tellg() + 15) / 16);
}

TEST(DosGuard, BlockSizeDecidesAtTheLimit) {
    const uint16_t need = Dos16(SCRSEL_COM, SCRSEL_ELF).Symbol("__need_paragraphs");
    ASSERT_GT(need, 0x100);  // the PSP and the image at the least
    ASSERT_LT(need, 0x1000);
    for (const auto &t : kTails) {
        SCOPED_TRACE(t.tail);
        for (uint16_t block : {uint16_t(need - 1), ImageParagraphs()}) {
            Dos16 dos(SCRSEL_COM, SCRSEL_ELF);
            dos.SetTail(t.tail);
            dos.SetBlockParagraphs(block);
            FillPastBlock(dos, block);
            ExpectRefused(dos, NoMemory());
            EXPECT_TRUE(UntouchedPastBlock(dos, block)) << block;
        }
        Dos16 dos(SCRSEL_COM, SCRSEL_ELF);
        dos.SetTail(t.tail);
        dos.SetBlockParagraphs(need);
        FillPastBlock(dos, need);
        EXPECT_EQ(dos.Run(), t.status);
        EXPECT_FALSE(dos.interrupts().empty());  // it ran: the probe asked TT-API
        EXPECT_TRUE(UntouchedPastBlock(dos, need));
    }
}

TEST(DosGuard, BlocksBeyondTheSegmentAndBeforeIt) {
    Dos16 large(SCRSEL_COM, SCRSEL_ELF);
    large.SetBlockParagraphs(0x9000);  // all of conventional memory
    EXPECT_EQ(large.Run(), 0);
    EXPECT_FALSE(large.Output(1).empty());
    // A PSP:2 below the PSP itself: no block to speak of.
    Dos16 none(SCRSEL_COM, SCRSEL_ELF);
    none.SetBlockParagraphs(0xffff);
    ExpectRefused(none, NoMemory());
}

}  // namespace
