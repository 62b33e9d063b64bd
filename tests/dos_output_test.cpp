// The console output of SCRSEL.COM, its own 16-bit code run in x86emu:
// ConWrite's CR LF and buffering (none on the console, full when stdout is
// redirected, none on stderr, order kept across handles, the flush at
// exit), and the shared formatter above it, against the C library.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dos_x86emu.h"

namespace {

using Write = Dos16::Write;
const char kConWrite[] = "_Z8ConWriteiPKcj";
const uint16_t kText = Dos16::kScratch;
const unsigned kOutBuffer = 512;

// The program started up to main, with stdout on the console or a file.
class DosOutput : public ::testing::Test {
  protected:
    void Start(bool console) {
        dos_.SetStdoutIsConsole(console);
        ASSERT_EQ(dos_.Run("main"), -1);
        dos_.ClearWrites();
    }
    void Con(int handle, const std::string &text) {
        dos_.Poke(kText, text);
        dos_.Call(kConWrite, static_cast<uint32_t>(handle), kText,
                  static_cast<uint32_t>(text.size()));
    }
    Dos16 dos_{SCRSEL_COM, SCRSEL_ELF};
};

TEST_F(DosOutput, ConsoleWritesEachCallThrough) {
    Start(true);
    Con(1, "a\nb");
    Con(1, "\n\n");
    Con(2, "e\n");
    Con(1, "\x1b[2J");
    Con(1, "");
    const std::vector<Write> want = {{1, "a\r\nb"}, {1, "\r\n\r\n"}, {2, "e\r\n"}, {1, "\x1b[2J"}};
    EXPECT_EQ(dos_.writes(), want);
    EXPECT_EQ(dos_.ReturnFromMain(0), 0);
    EXPECT_EQ(dos_.writes(), want);
}

TEST_F(DosOutput, RedirectedStdoutWaitsForExit) {
    Start(false);
    Con(1, "one\n");
    Con(1, "\x1b[2J");
    EXPECT_TRUE(dos_.writes().empty());
    EXPECT_EQ(dos_.ReturnFromMain(1), 1);
    const std::vector<Write> want = {{1, "one\r\n\x1b[2J"}};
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
        dos.Poke(kText, text);
        dos.Call(kConWrite, 1, kText, static_cast<uint32_t>(text.size()));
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

template <typename... Args>
std::string CPrintf(const char *fmt, Args... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

// Every conversion the program uses, at the edges of its int, as
// printf writes it, through the formatter's 16-bit code and ConWrite.
TEST_F(DosOutput, FormatterMatchesPrintf) {
    Start(true);
    const uint16_t kFmt = kText, kArg = kText + 0x100, kEmpty = kText + 0x1ff;
    const char kNumbers[] = "%d:%x\n";
    dos_.Poke(kFmt, std::string(kNumbers) + '\0');
    const int ints[] = {
        0, 1, -1, 9, 10, 15, 16, 255, 256, 0x1a, 32767, -32768, 65535, 2147483647, -2147483647 - 1};
    for (int v : ints) {
        SCOPED_TRACE(v);
        dos_.ClearWrites();
        uint32_t u = static_cast<uint32_t>(v);
        dos_.Call("_Z6FPrintiPKcz", 0, 0, 0, {1, kFmt, u, u});
        EXPECT_EQ(dos_.Output(1), Crlf(CPrintf(kNumbers, v, u)));
    }
    const char kMessage[] = "SCRSEL: %s'%s'%%\n";
    dos_.Poke(kFmt, std::string(kMessage) + '\0');
    dos_.Poke(kArg, "\x82\xb1");
    dos_.Poke(kArg + 2, std::string(1, '\0'));
    dos_.Poke(kEmpty, std::string(1, '\0'));
    dos_.ClearWrites();
    dos_.Call("_Z6FPrintiPKcz", 0, 0, 0, {2, kFmt, kArg, kEmpty});
    EXPECT_EQ(dos_.Output(2), Crlf(CPrintf(kMessage, "\x82\xb1", "")));
    EXPECT_EQ(dos_.Output(1), "");
}

}  // namespace
