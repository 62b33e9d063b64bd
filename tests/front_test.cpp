// The command line: fold, dispatch against the help screen, switches, and
// the bad-command message.
#include <algorithm>
#include <map>

#include "display/recipes.h"
#include "expect.h"
#include "machine/sim/machine.h"
#include "sim_fixture.h"

namespace {

std::string BadCommand(const std::string &arg) {
    return Fill(ExpectedSjis("messages/bad-command.txt"), arg);
}

struct Outcome {
    int status;
    std::string out, err, tokens;
};

// What a whole invocation did after the probe.
Outcome Invoke(const std::vector<std::string> &args) {
    ResetAll();
    SimSetObserver(nullptr);
    int status = RunScrsel(args);
    return {status, SimStdout(), SimStderr(), Tokens(kProbeOps)};
}

void ExpectSame(const Outcome &got, const Outcome &want) {
    EXPECT_EQ(got.status, want.status);
    EXPECT_EQ(got.out, want.out);
    EXPECT_EQ(got.err, want.err);
    EXPECT_EQ(got.tokens, want.tokens);
}

// The fold, worked out apart from the code: letters and 5Bh..7Fh drop by
// 20h, everything else (80h up included) stays.
int Folded(int byte) { return byte >= 0x5B && byte <= 0x7F ? byte - 0x20 : byte; }

TEST(FrontTest, EveryOneByteCommandRunsAsItsFoldedLetter) {
    const std::vector<HelpCommand> commands = HelpCommands();
    for (int byte = 1; byte < 256; ++byte) {
        SCOPED_TRACE("byte " + std::to_string(byte));
        std::string arg(1, static_cast<char>(byte));
        Outcome got = Invoke({arg});
        auto it = std::find_if(commands.begin(), commands.end(), [byte](const HelpCommand &c) {
            return Folded(c.letter) == Folded(byte);
        });
        if (it == commands.end()) {
            EXPECT_EQ(got.status, 1);
            EXPECT_EQ(got.out, "");
            EXPECT_EQ(got.err, BadCommand(arg));
            EXPECT_EQ(got.tokens, "err");
        } else {
            ExpectSame(got, Invoke({std::string(1, it->letter)}));
        }
    }
}

TEST(FrontTest, EachCommandDoesWhatItsHelpLineSays) {
    // Each letter on its own, against its line of the help screen: a mode
    // command leaves the machine in the mode that the line names, on a
    // machine with TT-API (for the 30 lines of "80*30n") that last ran a
    // 256-colour mode (the 640x480 256-colour modes set no colours of
    // their own). The screen mode byte: 2xh is 640x400, 3xh 640x480; the
    // scan byte 08h is 24 kHz, 0Ch 31 kHz; "80*30n" is TT-API's extended
    // mode.
    // The others print a whole text: i the report of the machine, ? the
    // help screen.
    const std::map<char, std::string> kOthers = {{'i', "report/default.txt"}, {'?', "help.txt"}};
    for (const HelpCommand &c : HelpCommands()) {
        SCOPED_TRACE(std::string(1, c.letter) + " " + c.text);
        ResetAll();
        if (!c.sets_mode) {
            auto it = kOthers.find(c.letter);
            ASSERT_NE(it, kOthers.end()) << "a command that this test does not know";
            EXPECT_EQ(RunScrsel({std::string(1, c.letter)}), 0);
            EXPECT_EQ(SimStdout(), ExpectedSjis(it->second));
            continue;
        }
        g_machine.tt.resident = true;
        g_machine.colors256 = true;
        EXPECT_EQ(RunScrsel({std::string(1, c.letter)}), 0);
        EXPECT_EQ(c.width, 640);
        EXPECT_EQ((g_machine.crt_mode & 0xF0) == 0x30 ? 480 : 400, c.height);
        EXPECT_EQ(g_machine.colors256 ? 256 : 16, c.colours);
        EXPECT_EQ(g_machine.dos_0112 + 1, c.lines);
        EXPECT_EQ(g_machine.tt.mode == TtMode::kExtended, c.by_driver);
        EXPECT_EQ(g_machine.crt_scan == 0x0C ? 31 : 24, c.khz);
    }
}

TEST(FrontTest, RejectedArguments) {
    const std::vector<std::string> bad = {
        "nn",   "",     "a", "1", "-t", "ii", "\x82\xa0" /* a double-byte character */,
        "\xff", "\x80", "~",
    };
    for (const std::string &arg : bad) {
        SCOPED_TRACE(arg);
        Outcome got = Invoke({arg, "v"});
        EXPECT_EQ(got.status, 1);
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(got.err, BadCommand(arg));
        EXPECT_EQ(got.tokens, "err");  // no routine ran
    }
}

TEST(FrontTest, NoArgumentsAtAllIsTheHelpCommand) {
    // execve allows an empty argv: argc 0, argv[0] the terminating null.
    Outcome want = Invoke({"?"});
    ResetAll();
    char *argv[] = {nullptr};
    EXPECT_EQ(ScrselMain(0, argv), 0);
    EXPECT_EQ(SimStdout(), want.out);
    EXPECT_EQ(SimStderr(), "");
}

TEST(FrontTest, SwitchesSetTheOptionFlags) {
    struct Row {
        std::vector<std::string> args;
        int b30mode, bvmode;
    };
    const Row rows[] = {
        {{"i"}, 1, 1},
        {{"i", "-t"}, 0, 1},
        {{"i", "/t"}, 0, 1},
        {{"i", "-v"}, 1, 0},
        {{"i", "-T", "-t"}, 0, 1},
        {{"i", "-t", "/T"}, 1, 1},
        {{"i", "-txyz"}, 0, 1},
        {{"i", "/tV"}, 0, 1},
        {{"i", "t"}, 1, 1},        // no prefix: not a switch
        {{"i", "-"}, 1, 1},        // prefix alone
        {{"i", "-x", "/"}, 1, 1},  // unknown letter
        {{"i", "-V", "-v", "x", "-t"}, 0, 0},
        {{"-t", "i"}, 1, 1},  // before the command: argument 1 is rejected
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.args.size() > 1 ? row.args[1] : "");
        ResetAll();
        RunScrsel(row.args);
        EXPECT_EQ(b30mode, row.b30mode);
        EXPECT_EQ(bVmode, row.bvmode);
    }
}

TEST(FrontTest, SwitchesDoNotChangeTheReport) {
    Outcome plain = Invoke({"i"});
    ExpectSame(Invoke({"i", "-t", "/v", "junk", "-"}), plain);
    ExpectSame(Invoke({"I", "-T"}), plain);
}

TEST(FrontTest, SwitchesReachCommandV) {
    // With TT-API: -t its 30-line setting before the mode change and
    // nothing after; /v no TT-API call, the MS-DOS bytes written by SCRSEL.
    const struct {
        const char *sw, *tokens;
    } rows[] = {
        {"-t", "get tt30 scrn(0c,32) enable"},
        {"/v", "get scrn(0c,32) enable dos30 clear"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.sw);
        ResetAll();
        g_machine.tt.resident = true;
        EXPECT_EQ(RunScrsel({"v", row.sw}), 0);
        EXPECT_EQ(Tokens(kProbeOps), row.tokens);
    }
}

TEST(FrontTest, ExitStatusIsTheRoutinesResult) {
    // t without TT-API sets the mode and still fails; without the extended
    // CRT BIOS every mode command fails.
    EXPECT_EQ(Invoke({"t"}).status, 1);
    EXPECT_EQ(Invoke({"n"}).status, 0);
    ResetAll();
    g_machine.bios_045c = 0;
    EXPECT_EQ(RunScrsel({"n"}), 1);
    ResetAll();
    g_machine.bios_045c = 0;
    EXPECT_EQ(RunScrsel({"i"}), 0);
}

}  // namespace
