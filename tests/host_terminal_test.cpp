// The host console: which handle is converted or buffered, the conversion
// of SCRSEL's Shift-JIS text and clear screen for a terminal, and of a
// terminal's arguments for SCRSEL.
#include <gtest/gtest.h>

#include "expect.h"
#include "host/terminal.h"
#include "machine/platform.h"

namespace {

// Only the terminal flag decides conversion, while buffering depends on the handle as well: of the
// four pairs, standard output away from a terminal is the one that is buffered.
TEST(SimTerminal, PolicyByHandleAndTerminal) {
    const struct {
        int handle;
        bool terminal;
        bool convert, buffered;
    } kCases[] = {
        {kStdout, true, true, false},
        {kStdout, false, false, true},
        {kStderr, true, true, false},
        {kStderr, false, false, false},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(::testing::Message() << "handle " << c.handle << " terminal " << c.terminal);
        StreamPolicy p = PolicyFor(c.handle, c.terminal);
        EXPECT_EQ(p.convert, c.convert);
        EXPECT_EQ(p.buffered, c.buffered);
    }
}

// A report, ASCII and double-byte characters mixed, as SCRSEL writes it
// (Shift-JIS) and as a UTF-8 terminal shows it.
std::string ReportSjis() { return ExpectedSjis("report/after-v.txt"); }
// Names the same expected file as ReportSjis, so the two strings stay one text in two encodings
// when the report changes.
std::string ReportUtf8() { return Expected("report/after-v.txt"); }

TEST(SimTerminal, ConvertsToUtf8WhereverTheWritesSplitTheText) {
    // The console hands text over in chunks that may end inside a
    // double-byte character; every split point must give the same result.
    const std::string sjis = ReportSjis(), utf8 = ReportUtf8();
    // The range includes 0 and the full size, so an empty first or second write is tried too. Each
    // split gets a new converter, because a lead byte held back from one write is state that would
    // leak into the next round.
    for (size_t split = 0; split <= sjis.size(); ++split) {
        SCOPED_TRACE(split);
        CharsetConverter conv("UTF-8");
        ASSERT_TRUE(conv.converting());
        std::string out = conv.Convert(sjis.data(), split);
        out += conv.Convert(sjis.data() + split, sjis.size() - split);
        out += conv.Finish();
        EXPECT_EQ(out, utf8);
    }
}

// A mark replaces what could not be read, and no more. In "a\x82\nb" the newline cannot be a
// second byte, so 82 alone becomes "?" and the newline survives; 85 40 is a well-formed pair
// without a character, so both bytes give a single "?".
TEST(SimTerminal, WhatCannotBeShownBecomesAQuestionMark) {
    const std::string kClear = Expected("clear-screen.txt");
    const struct {
        const char *name;
        const char *charset;
        std::string in, out;
    } kCases[] = {
        {"ASCII and the clear-screen sequence pass", "UTF-8", kClear + " ok\n", kClear + " ok\n"},
        {"stray lead byte before a newline", "UTF-8", "a\x82\nb", "a?\nb"},
        {"unassigned double-byte code", "UTF-8", "a\x85\x40z", "a?z"},
        {"lead byte left at the end", "UTF-8", "a\x82", "a?"},
        {"Japanese on an ASCII terminal", "ANSI_X3.4-1968", "\x82\xa0=\n", "?=\n"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        CharsetConverter conv(c.charset);
        ASSERT_TRUE(conv.converting());
        std::string out = conv.Convert(c.in.data(), c.in.size());
        // A lead byte at the end of the text is known to be stray only once Finish is called, so
        // the output is complete only with its result added.
        EXPECT_EQ(out + conv.Finish(), c.out);
    }
}

TEST(SimTerminal, UnknownCharsetPassesTheBytes) {
    const std::string sjis = ReportSjis();
    CharsetConverter conv("NO-SUCH-CHARSET");
    // An unknown charset name is no error: the converter turns itself off and hands the Shift-JIS
    // bytes on.
    EXPECT_FALSE(conv.converting());
    EXPECT_EQ(conv.Convert(sjis.data(), sjis.size()) + conv.Finish(), sjis);
}

TEST(SimTerminal, ClearScreenAlsoHomesTheCursorWhereverTheWritesSplitIt) {
    const std::string kClear = Expected("clear-screen.txt"), kHome = "\x1b[H";
    const std::string in = "a" + kClear + ReportSjis() + kClear;
    const std::string out = "a" + kClear + kHome + ReportUtf8() + kClear + kHome;
    // A split of 3 cuts the first sequence after "a", ESC and "[", so the home sequence can follow
    // only when the second write brings "2J". The clear screen at the very end checks that no
    // later text is needed to trigger it.
    for (size_t split = 0; split <= in.size(); ++split) {
        SCOPED_TRACE(split);
        TerminalText terminal("UTF-8");
        std::string shown = terminal.Write(in.data(), split);
        shown += terminal.Write(in.data() + split, in.size() - split);
        EXPECT_EQ(shown + terminal.Finish(), out);
    }
    TerminalText terminal("UTF-8");
    // The 10 bytes are two whole sequences of 4 and 3 and a cut one of 3. None is the full clear
    // screen, so no home is added, and the cut tail must still come out by Finish.
    std::string shown = terminal.Write("\x1b[2K\x1b[J\x1b[2", 10);
    shown += terminal.Finish();
    EXPECT_EQ(shown, "\x1b[2K\x1b[J\x1b[2") << "other sequences and a cut one pass";
}

// Unlike the output side, nothing turns into a question mark here: an argument that cannot be
// converted comes back byte for byte. Where it can, lengths change, as with the six UTF-8 bytes of
// the full-width and half-width case, which become 82 75 and b1.
TEST(SimTerminal, ArgumentsBecomeCp932WhenTheyCan) {
    const struct {
        const char *name;
        const char *charset;
        std::string in, out;
    } kCases[] = {
        {"ASCII", "UTF-8", "-s", "-s"},
        {"hiragana", "UTF-8", "\xe3\x81\x82", "\x82\xa0"},
        {"full-width and half-width", "UTF-8", "\xef\xbc\xb6\xef\xbd\xb1", "\x82\x75\xb1"},
        {"from EUC-JP", "EUC-JP", "\xa4\xa2", "\x82\xa0"},
        {"a character CP932 lacks", "UTF-8", "\xc3\xa9", "\xc3\xa9"},
        {"not UTF-8", "UTF-8", "a\xff", "a\xff"},
        {"unknown charset", "NO-SUCH-CHARSET", "\xe3\x81\x82", "\xe3\x81\x82"},
        {"empty", "UTF-8", "", ""},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ArgumentToCp932(c.in, c.charset), c.out);
    }
}

}  // namespace
