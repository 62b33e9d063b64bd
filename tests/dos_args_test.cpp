// The start-up of SCRSEL.COM, its own 16-bit code run in x86emu up to the
// entry of main: the command-tail splitter, the empty argv[0], and what
// main is handed (argc in EAX, argv in EDX, ESP zero-extended).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos_x86emu.h"

namespace {

struct Entry {
    std::vector<std::string> argv;
    bool clean = false;  // the registers main relies on, as it needs them
};

// Runs the start-up with this tail and environment block to main.
Entry StartUp(const std::string &tail, const std::string &env = std::string("\0\1\0P\0", 6)) {
    Dos16 dos(SCRSEL_COM, SCRSEL_ELF);
    dos.SetTail(tail);
    dos.SetEnvironment(env);
    Entry e;
    if (dos.Run("main") != -1) {
        ADD_FAILURE() << "main not reached";
        return e;
    }
    const Regs &r = dos.regs();
    e.clean = (r.esp >> 16) == 0 && (r.edx >> 16) == 0 && (r.flags & 0x400) == 0 && r.eax < 70;
    for (uint32_t i = 0; i < r.eax; ++i) {
        e.argv.push_back(dos.PeekString(dos.PeekWord(static_cast<uint16_t>(r.edx + 4 * i))));
        EXPECT_EQ(dos.PeekWord(static_cast<uint16_t>(r.edx + 4 * i + 2)), 0) << "argv[" << i << "]";
    }
    EXPECT_EQ(dos.PeekWord(static_cast<uint16_t>(r.edx + 4 * r.eax)) |
                  dos.PeekWord(static_cast<uint16_t>(r.edx + 4 * r.eax + 2)),
              0)
        << "argv[argc] is not null";
    return e;
}

std::vector<std::string> Split(const std::string &tail) {
    Entry e = StartUp(tail);
    EXPECT_TRUE(e.clean);
    if (e.argv.empty()) return {"(no argv[0])"};
    EXPECT_EQ(e.argv[0], "");
    return std::vector<std::string>(e.argv.begin() + 1, e.argv.end());
}

struct TailCase {
    const char *name;
    std::string tail;
    std::vector<std::string> args;
};

const std::string kHigh = "\x82\xa0\x83\x5c\xff\x80";  // Shift-JIS and raw high bytes

std::string Dense() {  // "a a a ... a", 127 bytes
    std::string s;
    while (s.size() < 127) s += s.size() % 2 == 0 ? 'a' : ' ';
    return s;
}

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
    {"LF is text", " a\nb\r", {"a\nb"}},
    // The PSP holds at most 127 bytes: the densest and the longest tails
    // fill the argument buffer and the argument vector.
    {"127 bytes, 64 arguments", Dense(), std::vector<std::string>(64, "a")},
    {"127 bytes, one word", std::string(127, 'w'), {std::string(127, 'w')}},
    {"127 bytes, quoted blanks", "\"" + std::string(125, ' ') + "\"", {std::string(125, ' ')}},
    {"127 bytes of high bytes", std::string(127, '\xff'), {std::string(127, '\xff')}},
};

TEST(DosArgs, SplitsTails) {
    for (const TailCase &c : kTails) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Split(c.tail), c.args);
    }
}

TEST(DosArgs, ArgvZeroIsEmptyWhateverTheEnvironment) {
    // The program never reads its name, so the start-up does not look for
    // the path behind the environment strings.
    const std::string blocks[] = {
        std::string("COMSPEC=A:\\COMMAND.COM\0PATH=A:\\\0\0\1\0A:\\SCRSEL.COM\0", 50),
        std::string("A=1\0\0\1\0", 7) + std::string(90, 'p') + '\0',
        "",  // no block at all
    };
    for (const std::string &block : blocks) {
        SCOPED_TRACE(block.size());
        Entry e = StartUp(" x\r", block);
        EXPECT_TRUE(e.clean);
        EXPECT_EQ(e.argv, (std::vector<std::string>{"", "x"}));
    }
}

}  // namespace
