// The console output of SCRSEL.COM, its own 16-bit code run in x86emu: the
// formatter against the C library, its CR LF and buffering (none on the
// console, full when stdout is redirected, none on stderr, order kept
// across handles, the flush at exit).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos_x86emu.h"
#include "expect.h"
#include "test_text.h"

namespace {

using Write = Dos16::Write;
const char kFPrint[] = "FPrint";
const uint16_t kFmt = Dos16::kScratch, kText = Dos16::kScratch + 0x10;
const unsigned kOutBuffer = 512;

// The program started up to main, with stdout on the console or a file.
class DosOutput : public ::testing::Test {
  protected:
    void Start(bool console) {
        dos_.SetStdoutIsConsole(console);
        ASSERT_EQ(dos_.Run("main"), -1);
        dos_.ClearWrites();
    }
    // The text as the argument of "%s".
    void Con(int handle, const std::string &text) { Print(dos_, handle, text); }
    static void Print(Dos16 &dos, int handle, const std::string &text) {
        dos.Poke(kFmt, std::string("%s", 3));
        dos.Poke(kText, text + '\0');
        dos.Call(kFPrint, 0, 0, 0, {static_cast<uint32_t>(handle), kFmt, kText});
    }
    Dos16 dos_{SCRSEL_COM, SCRSEL_ELF};
};

TEST_F(DosOutput, ConsoleWritesEachCallThrough) {
    const std::string kClear = Expected("clear-screen.txt");
    Start(true);
    Con(1, "a\nb");
    Con(1, "\n\n");
    Con(2, "e\n");
    Con(1, kClear);
    Con(1, "");
    const std::vector<Write> want = {{1, "a\r\nb"}, {1, "\r\n\r\n"}, {2, "e\r\n"}, {1, kClear}};
    EXPECT_EQ(dos_.writes(), want);
    EXPECT_EQ(dos_.ReturnFromMain(0), 0);
    EXPECT_EQ(dos_.writes(), want);
}

TEST_F(DosOutput, RedirectedStdoutWaitsForExit) {
    const std::string kClear = Expected("clear-screen.txt");
    Start(false);
    Con(1, "one\n");
    Con(1, kClear);
    EXPECT_TRUE(dos_.writes().empty());
    EXPECT_EQ(dos_.ReturnFromMain(1), 1);
    const std::vector<Write> want = {{1, "one\r\n" + kClear}};
    EXPECT_EQ(dos_.writes(), want);
}

// stderr is unbuffered even while stdout is not; what stdout holds goes
// first, so the two keep their order in a shared file.
TEST_F(DosOutput, StderrIsNeverHeld) {
    Start(false);
    Con(1, "out\n");
    Con(2, "err\n");
    Con(1, "more");
    EXPECT_EQ(dos_.ReturnFromMain(0), 0);
    const std::vector<Write> want = {{1, "out\r\n"}, {2, "err\r\n"}, {1, "more"}};
    EXPECT_EQ(dos_.writes(), want);
}

// Long texts go out in pieces no longer than the buffer, and no more of
// them than it takes; a newline is never split from its CR.
TEST_F(DosOutput, LongTextsInBufferSizedPieces) {
    for (bool console : {true, false}) {
        SCOPED_TRACE(console ? "console" : "redirected");
        Dos16 dos(SCRSEL_COM, SCRSEL_ELF);
        dos.SetStdoutIsConsole(console);
        ASSERT_EQ(dos.Run("main"), -1);
        std::string text(kOutBuffer - 1, 'x');
        text += "\n";
        text += std::string(kOutBuffer + 3, 'y');
        Print(dos, 1, text);
        EXPECT_EQ(dos.ReturnFromMain(0), 0);
        std::string all;
        for (const Write &w : dos.writes()) {
            EXPECT_LE(w.bytes.size(), kOutBuffer);
            EXPECT_NE(w.bytes.back(), '\r');
            all += w.bytes;
        }
        EXPECT_EQ(all, Crlf(text));
        EXPECT_EQ(dos.writes().size(), 3u);
    }
}

// Every number conversion over the 16-bit range the formatter takes, as
// printf writes a short. The program's arguments are ints, so the slots
// hold them sign-extended to 32 bits.
TEST_F(DosOutput, NumbersMatchPrintf) {
    Start(true);
    const char kNumbers[] = "%d:%x\n";
    dos_.Poke(kFmt, std::string(kNumbers) + '\0');
    const int16_t values[] = {0,   1,    -1,    9,     10,    15,     16,     255,
                              256, 0x1a, 0x7ff, 12345, 32767, -32768, -12345, -256};
    for (int16_t v : values) {
        SCOPED_TRACE(v);
        dos_.ClearWrites();
        uint32_t slot = static_cast<uint32_t>(int32_t{v});
        dos_.Call(kFPrint, 0, 0, 0, {1, kFmt, slot, slot});
        EXPECT_EQ(dos_.Output(1), Crlf(CPrintf(kNumbers, v, static_cast<uint16_t>(v))));
    }
}

// Strings, the literal percent sign, and what printf leaves undefined: an
// unknown conversion is the character itself, a % at the end prints
// nothing.
TEST_F(DosOutput, FormatsAsWritten) {
    Start(true);
    const uint16_t kArg = kText + 0x100, kEmpty = kText + 0x1ff;
    dos_.Poke(kArg, std::string("\x82\xb1", 3));
    dos_.Poke(kEmpty, std::string(1, '\0'));
    struct Case {
        const char *fmt;
        std::string out;
    };
    const Case cases[] = {
        {"SCRSEL: %s'%s'%%\n", CPrintf("SCRSEL: %s'%s'%%\n", "\x82\xb1", "")},
        {"", ""},
        {"%", ""},
        {"a%", "a"},
        {"%q%s|", "q\x82\xb1|"},
        {"%%%s%", "%\x82\xb1"},
        {"\n\n%s\n", "\n\n\x82\xb1\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fmt);
        dos_.Poke(kFmt, std::string(c.fmt) + '\0');
        dos_.ClearWrites();
        dos_.Call(kFPrint, 0, 0, 0, {2, kFmt, kArg, kEmpty});
        EXPECT_EQ(dos_.Output(2), Crlf(c.out));
        EXPECT_EQ(dos_.Output(1), "");
    }
}

}  // namespace
