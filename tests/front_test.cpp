// The command line: fold, dispatch, switches, and the bad-command message.
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "display/recipes.h"
#include "expect.h"
#include "front/help.h"
#include "info/report.h"
#include "machine/probe.h"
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

// What the routine did when called straight after the probe.
Outcome Direct(const std::function<int()> &routine) {
    ResetAll();
    CheckEnviron();
    CheckMachine();
    int status = routine();
    return {status, SimStdout(), SimStderr(), Tokens(kProbeOps)};
}

int HelpRoutine() {
    PutHelp();
    return 0;
}

std::function<int()> Common(const CommonRecipe &recipe) {
    return [&recipe] { return RunCommonRecipe(recipe); };
}

const std::map<int, std::function<int()>> kTable = {
    {'N', Common(kRecipe25)},   {'H', Common(kRecipe25hi)}, {'T', Common(kRecipe3n)},
    {'U', Common(kRecipe3nhi)}, {'V', SetMode30},           {'X', SetMode30X},
    {'W', Common(kRecipe25W)},  {'M', Common(kRecipe25M)},  {'O', Common(kRecipe25Mhi)},
    {'I', GetInformation},      {'?', HelpRoutine},
};

void ExpectSame(const Outcome &got, const Outcome &want) {
    EXPECT_EQ(got.status, want.status);
    EXPECT_EQ(got.out, want.out);
    EXPECT_EQ(got.err, want.err);
    EXPECT_EQ(got.tokens, want.tokens);
}

TEST(FrontTest, EveryOneByteCommand) {
    for (int byte = 1; byte < 256; ++byte) {
        SCOPED_TRACE("byte " + std::to_string(byte));
        std::string arg(1, static_cast<char>(byte));
        // The fold, worked out apart from the code: letters and 5Bh..7Fh
        // drop by 20h, everything else (80h up included) stays.
        int folded = byte >= 0x5B && byte <= 0x7F ? byte - 0x20 : byte;
        Outcome got = Invoke({arg});
        auto it = kTable.find(folded);
        if (it == kTable.end()) {
            EXPECT_EQ(got.status, 1);
            EXPECT_EQ(got.out, "");
            EXPECT_EQ(got.err, BadCommand(arg));
            EXPECT_EQ(got.tokens, "err");
        } else {
            ExpectSame(got, Direct(it->second));
        }
    }
}

TEST(FrontTest, HelpScreenListsWhatDispatchKnows) {
    // The help screen is one text and dispatch has its own table: the
    // letter column (the tenth character of each command line) names each
    // command that dispatch knows once, and nothing else.
    std::istringstream help(Expected("help.txt"));
    std::string line, letters;
    bool listing = false;
    while (std::getline(help, line)) {
        listing = listing || line.rfind("Command: ", 0) == 0;
        if (listing && line.size() > 10 && line[10] == ' ') letters += line[9];
    }
    std::set<int> listed;
    for (char letter : letters) listed.insert(letter == '?' ? '?' : letter - 0x20);
    std::set<int> known;
    for (const auto &row : kTable) known.insert(row.first);
    EXPECT_EQ(listed, known);
    EXPECT_EQ(letters.size(), known.size()) << letters;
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
    // -t: TT-API's 30-line setting before the mode change, nothing after.
    ResetAll();
    g_machine.tt.resident = true;
    EXPECT_EQ(RunScrsel({"v", "-t"}), 0);
    EXPECT_EQ(Tokens(kProbeOps), "get tt30 scrn(0c,32) enable");
    ResetAll();
    g_machine.tt.resident = true;
    EXPECT_EQ(RunScrsel({"v", "/v"}), 0);
    EXPECT_EQ(Tokens(kProbeOps), "get scrn(0c,32) enable dos30 clear");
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
