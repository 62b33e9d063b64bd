// The .COM start-up's command-tail splitter and program-path reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/args.h"

namespace {

// Splits a tail as the start-up does: the length byte says len, the text
// may end earlier with CR.
std::vector<std::string> Split(const std::string &tail) {
    // Guard bytes on both sides catch writes out of bounds.
    std::string src = tail;
    std::vector<char> dst(tail.size() + 1 + 2, '#');
    std::vector<char *> argv((tail.size() + 1) / 2 + 1, nullptr);
    int argc = SplitTail(src.data(), static_cast<unsigned>(src.size()), dst.data() + 1, argv.data());
    EXPECT_EQ(dst.front(), '#');
    EXPECT_EQ(dst.back(), '#');
    EXPECT_LE(static_cast<size_t>(argc), argv.size() - 1);
    std::vector<std::string> out;
    for (int i = 0; i < argc; ++i) out.push_back(argv[static_cast<size_t>(i)]);
    return out;
}

struct TailCase {
    const char *name;
    std::string tail;
    std::vector<std::string> args;
};

const std::string kHigh = "\x82\xa0\x83\x5c\xff\x80";  // Shift-JIS and raw high bytes

const TailCase kTails[] = {
    {"empty", "", {}},
    {"only CR", "\r", {}},
    {"blanks only", " \t  \r", {}},
    {"one", " v\r", {"v"}},
    {"separators", "  v\t-t \t/T  \r", {"v", "-t", "/T"}},
    {"no CR", " i -V", {"i", "-V"}},
    {"CR ends early", " n\r garbage", {"n"}},
    {"empty quoted", " \"\"\r", {""}},
    {"empty quoted among others", " \"\" x \"\"\r", {"", "x", ""}},
    {"quotes group", " \"a b\tc\" d\r", {"a b\tc", "d"}},
    {"quotes inside a word", " a\"b c\"d\r", {"ab cd"}},
    {"quote glued to next", " \"a\"\"b\"\r", {"ab"}},
    {"unbalanced quote", " x \"a b \r", {"x", "a b "}},
    {"unbalanced quote, no CR", " \"a b", {"a b"}},
    {"lone quote", " \"\r", {""}},
    {"high bytes", " " + kHigh + " z\r", {kHigh, "z"}},
    {"quoted CR ends all", " \"a\rb\"\r", {"a"}},
};

TEST(DosArgs, SplitsTails) {
    for (const TailCase &c : kTails) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Split(c.tail), c.args);
    }
}

// The PSP holds at most 127 bytes; the densest and the longest tails fill
// the output buffer and the argument vector exactly.
TEST(DosArgs, FullTails) {
    std::string dense;
    std::vector<std::string> singles;
    while (dense.size() < kTailMax) {
        dense += dense.size() % 2 == 0 ? "a" : " ";
        if (dense.back() == 'a') singles.push_back("a");
    }
    EXPECT_EQ(Split(dense), singles);
    EXPECT_EQ(singles.size() + 2, kArgMax);

    std::string word(kTailMax, 'w');
    EXPECT_EQ(Split(word), std::vector<std::string>{word});

    std::string quoted = "\"" + std::string(kTailMax - 2, ' ') + "\"";
    EXPECT_EQ(Split(quoted), std::vector<std::string>{std::string(kTailMax - 2, ' ')});
}

struct EnvCase {
    const char *name;
    std::string block;  // the environment block as DOS lays it out
    unsigned cap;
    std::string path;
};

const EnvCase kEnvs[] = {
    {"DOS 3 and later", std::string("COMSPEC=A:\\COMMAND.COM\0PATH=A:\\\0\0\1\0A:\\SCRSEL.COM\0", 50), 80,
     "A:\\SCRSEL.COM"},
    {"no strings", std::string("\0\1\0B:\\X.COM\0", 12), 80, "B:\\X.COM"},
    {"count of 0", std::string("A=1\0\0\0\0A:\\X.COM\0", 16), 80, ""},
    {"cut to fit", std::string("A=1\0\0\1\0ABCDEFGH\0", 17), 5, "ABCD"},
    {"room for the NUL only", std::string("\0\1\0AB\0", 6), 1, ""},
    {"one-character strings", std::string("A\0B\0\0\1\0P\0", 10), 80, "P"},
};

TEST(DosArgs, CopiesProgramPath) {
    for (const EnvCase &c : kEnvs) {
        SCOPED_TRACE(c.name);
        std::string out(c.cap + 1, '#');
        CopyProgramPath([&c](unsigned off) { return static_cast<signed char>(c.block.at(off)); }, &out[0], c.cap);
        EXPECT_EQ(std::string(out.c_str()), c.path);
        EXPECT_EQ(out.back(), '#');
    }
}

}  // namespace
