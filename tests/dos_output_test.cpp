// The .COM's console output: newlines as CR LF, stdout buffered only when
// redirected, stderr never, through a recording DosWrite; and the shared
// formatter on top of it, against the C library's printf.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dos/output.h"
#include "machine/console.h"
#include "machine/platform.h"

namespace {

struct Write {
    int handle;
    std::string bytes;
    bool operator==(const Write &o) const { return handle == o.handle && bytes == o.bytes; }
};

std::vector<Write> g_writes;

std::string Crlf(const std::string &s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

class DosOutput : public ::testing::Test {
  protected:
    void SetUp() override {
        OutFlush();
        g_writes.clear();
    }
    void TearDown() override { OutSetBuffered(false); }
};

TEST_F(DosOutput, ConsoleWritesEachCallThrough) {
    OutSetBuffered(false);
    ConWrite(kStdout, "a\nb", 3);
    ConWrite(kStdout, "\n\n", 2);
    ConWrite(kStderr, "e\n", 2);
    ConWrite(kStdout, "\x1b[2J", 4);
    const std::vector<Write> want = {
        {kStdout, "a\r\nb"}, {kStdout, "\r\n\r\n"}, {kStderr, "e\r\n"}, {kStdout, "\x1b[2J"}};
    EXPECT_EQ(g_writes, want);
}

TEST_F(DosOutput, RedirectedStdoutWaitsForFlush) {
    OutSetBuffered(true);
    ConWrite(kStdout, "one\n", 4);
    ConWrite(kStdout, "\x1b[2J", 4);
    EXPECT_TRUE(g_writes.empty());
    OutFlush();
    const std::vector<Write> want = {{kStdout, "one\r\n\x1b[2J"}};
    EXPECT_EQ(g_writes, want);
    OutFlush();
    EXPECT_EQ(g_writes.size(), 1u);
}

// stderr is unbuffered even while stdout is not; what stdout holds goes
// first, so the two keep their order in a shared file.
TEST_F(DosOutput, StderrIsNeverHeld) {
    OutSetBuffered(true);
    ConWrite(kStdout, "out\n", 4);
    ConWrite(kStderr, "err\n", 4);
    const std::vector<Write> want = {{kStdout, "out\r\n"}, {kStderr, "err\r\n"}};
    EXPECT_EQ(g_writes, want);
}

// Long texts go out in pieces no longer than the buffer, and no more of
// them than it takes.
TEST_F(DosOutput, LongTextsInBufferSizedPieces) {
    for (bool buffered : {false, true}) {
        SCOPED_TRACE(buffered ? "redirected" : "console");
        SetUp();
        OutSetBuffered(buffered);
        std::string text(kOutBuffer - 1, 'x');
        text += "\n";
        text += std::string(kOutBuffer + 3, 'y');
        ConWrite(kStdout, text.data(), static_cast<unsigned>(text.size()));
        OutFlush();
        std::string all;
        for (const Write &w : g_writes) {
            EXPECT_LE(w.bytes.size(), kOutBuffer);
            all += w.bytes;
        }
        EXPECT_EQ(all, Crlf(text));
        EXPECT_EQ(g_writes.size(), 3u);
    }
}

template <typename... Args>
std::string CPrintf(const char *fmt, Args... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

std::string Written() {
    std::string all;
    for (const Write &w : g_writes) all += w.bytes;
    return all;
}

// Every conversion the program uses, at the edges of its types, as printf
// writes it, then as text mode puts it on the console.
TEST_F(DosOutput, FormatterMatchesPrintf) {
    OutSetBuffered(false);
    const int ints[] = {0, 1, -1, 9, 10, 15, 16, 255, 256, 0x1a, 32767, -32768, 65535, 2147483647, -2147483647 - 1};
    for (int v : ints) {
        SCOPED_TRACE(v);
        g_writes.clear();
        FPrint(kStdout, "%d:%x\n", v, static_cast<unsigned>(v));
        EXPECT_EQ(Written(), Crlf(CPrintf("%d:%x\n", v, static_cast<unsigned>(v))));
    }
    g_writes.clear();
    FPrint(kStderr, "SCRSEL: %s'%s'%%\n", "\x82\xb1", "");
    EXPECT_EQ(Written(), Crlf(CPrintf("SCRSEL: %s'%s'%%\n", "\x82\xb1", "")));
    EXPECT_EQ(g_writes.back().handle, kStderr);
}

TEST_F(DosOutput, LineAndCharacterWrites) {
    OutSetBuffered(false);
    PutLine("line");
    PutChar('\n');
    PutStr(kStdout, "\x1b[2J");
    PutStr(kStderr, "e");
    const std::vector<Write> want = {
        {kStdout, "line\r\n"}, {kStdout, "\r\n"}, {kStdout, "\x1b[2J"}, {kStderr, "e"}};
    EXPECT_EQ(g_writes, want);
}

}  // namespace

// The DOS call under the stream logic, recorded.
void DosWrite(int handle, const char *buf, unsigned len) { g_writes.push_back({handle, std::string(buf, len)}); }
