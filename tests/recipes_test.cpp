// The mode recipes, as the sequence of operations each one performs after
// the start-up probe, over the machine states that change it.
#include <sstream>

#include "expect.h"
#include "sim_fixture.h"

namespace {

enum Machine { kExt, kGsOnly, kNone };  // extended CRT BIOS: full, 0458h only, none

struct Row {
    const char *cmd;
    Machine machine;
    bool tt;
    unsigned char prev;  // screen mode before the run
    const char *tokens;
    int status;
};

const char kXTail[] = " pal(0) out(07) out(20) out(68) out(06)";

const Row kRows[] = {
    // n, h: TT-API asked after the new mode is up; from a 25-line mode no
    // clear and no DOS bytes.
    {"n", kExt, false, 0x32, "get clear scrn(08,21) pal(0) enable dos25", 0},
    {"n", kExt, false, 0x21, "get scrn(08,21) pal(0) enable", 0},
    {"n", kExt, false, 0x31, "get scrn(08,21) pal(0) enable", 0},
    {"n", kExt, true, 0x32, "get clear scrn(08,21) pal(0) enable std", 0},
    {"n", kExt, true, 0x21, "get scrn(08,21) pal(0) enable std", 0},
    {"n", kGsOnly, false, 0x33, "get clear scrn(08,21) pal(0) enable dos25", 0},
    {"n", kNone, true, 0x21, "err", 1},
    {"h", kExt, false, 0x32, "get clear scrn(0c,21) pal(0) enable dos25", 0},
    {"h", kExt, true, 0x31, "get scrn(0c,21) pal(0) enable std", 0},
    {"h", kNone, false, 0x21, "err", 1},
    // t, u: the extended mode; without TT-API the mode is set and the
    // result is 1 all the same, with no message.
    {"t", kExt, false, 0x32, "get clear scrn(08,21) pal(0) enable dos25", 1},
    {"t", kExt, false, 0x21, "get scrn(08,21) pal(0) enable", 1},
    {"t", kExt, true, 0x32, "get clear scrn(08,21) pal(0) enable ext", 0},
    {"t", kExt, true, 0x21, "get scrn(08,21) pal(0) enable ext", 0},
    {"t", kNone, true, 0x21, "err", 1},
    {"u", kExt, false, 0x00, "get clear scrn(0c,21) pal(0) enable dos25", 1},
    {"u", kExt, true, 0x32, "get clear scrn(0c,21) pal(0) enable ext", 0},
    {"u", kNone, false, 0x21, "err", 1},
    // m, o: gated by 045Ch alone; TT-API asked before the mode is read,
    // in o even before the gate.
    {"m", kExt, false, 0x32, "get clear scrn(08,21) pal(1) enable dos25", 0},
    {"m", kExt, true, 0x32, "std get clear scrn(08,21) pal(1) enable", 0},
    {"m", kExt, true, 0x21, "std get scrn(08,21) pal(1) enable", 0},
    {"m", kGsOnly, true, 0x21, "err", 1},
    {"m", kNone, false, 0x21, "err", 1},
    {"o", kExt, false, 0x31, "get scrn(0c,21) pal(1) enable", 0},
    {"o", kExt, true, 0x32, "std get clear scrn(0c,21) pal(1) enable", 0},
    {"o", kGsOnly, true, 0x21, "std err", 1},
    {"o", kGsOnly, false, 0x21, "err", 1},
    {"o", kNone, true, 0x21, "std err", 1},
    // w: no colour call; the gate comes before TT-API is asked.
    {"w", kExt, false, 0x32, "get clear scrn(0c,31) enable dos25", 0},
    {"w", kExt, false, 0x31, "get scrn(0c,31) enable", 0},
    {"w", kExt, true, 0x21, "std get scrn(0c,31) enable", 0},
    {"w", kExt, true, 0x32, "std get clear scrn(0c,31) enable", 0},
    {"w", kGsOnly, true, 0x32, "std get clear scrn(0c,31) enable", 0},
    {"w", kNone, true, 0x32, "err", 1},
};

void SetUpMachine(Machine m, bool tt, unsigned char prev) {
    ResetAll();
    g_machine.bios_045c = m == kExt ? 0x40 : 0x00;
    g_machine.bios_0458 = m == kGsOnly ? 0x04 : 0x00;
    g_machine.tt.resident = tt;
    g_machine.crt_mode = prev;
}

// One run on the machine as set up: its status, its operations after the
// probe, and the message of a command that the machine cannot carry out.
void ExpectRun(const std::vector<std::string> &args, const std::string &tokens, int status) {
    EXPECT_EQ(RunScrsel(args), status);
    EXPECT_EQ(Tokens(kProbeOps), tokens);
    if (status == 1 && tokens.find("err") != std::string::npos) {
        EXPECT_EQ(SimStderr(), ExpectedSjis("messages/not-available.txt"));
    } else {
        EXPECT_EQ(SimStderr(), "");
    }
}

TEST(RecipesTest, CallSequences) {
    for (const Row &r : kRows) {
        SCOPED_TRACE(std::string(r.cmd) + " machine " + std::to_string(r.machine) + " tt " +
                     std::to_string(r.tt) + " prev " + std::to_string(r.prev));
        SetUpMachine(r.machine, r.tt, r.prev);
        ExpectRun({r.cmd}, r.tokens, r.status);
    }
}

// v, and x (which then sets its palette), over the machine, TT-API, the
// previous mode and the two switches.
TEST(RecipesTest, SetMode30Table) {
    struct VRow {
        Machine machine;
        const char *switches;  // "" for the default, else split at spaces
        bool tt;
        unsigned char prev;
        const char *tokens;
        int status;
    };
    const VRow rows[] = {
        // The default switches: TT-API takes over the text screen.
        {kExt, "", true, 0x21, "get std scrn(0c,32) enable tt30", 0},
        {kExt, "", true, 0x32, "get std scrn(0c,32) enable tt30", 0},
        {kExt, "", false, 0x21, "get scrn(0c,32) enable dos30 clear", 0},
        {kExt, "", false, 0x31, "get scrn(0c,32) enable dos30 clear", 0},
        {kExt, "", false, 0x32, "get scrn(0c,32) enable", 0},
        {kExt, "", false, 0x33, "get scrn(0c,32) enable", 0},
        {kGsOnly, "", false, 0x21, "get scrn(0c,32) enable dos30 clear", 0},
        {kNone, "", true, 0x21, "err", 1},
        // -t: TT-API's 30-line setting before the mode change.
        {kExt, "-t", true, 0x21, "get tt30 scrn(0c,32) enable", 0},
        {kExt, "-t", true, 0x33, "get tt30 scrn(0c,32) enable", 0},
        {kExt, "-t", false, 0x21, "get scrn(0c,32) enable dos30 clear", 0},
        {kExt, "-t", false, 0x32, "get scrn(0c,32) enable", 0},
        // -v: TT-API left alone, the MS-DOS bytes by SCRSEL.
        {kExt, "-v", true, 0x21, "get scrn(0c,32) enable dos30 clear", 0},
        {kExt, "-v", false, 0x21, "get scrn(0c,32) enable dos30 clear", 0},
        {kExt, "-v -t", true, 0x32, "get scrn(0c,32) enable", 0},
    };
    for (const char *cmd : {"v", "x"}) {
        for (const VRow &r : rows) {
            SCOPED_TRACE(std::string(cmd) + " [" + r.switches + "] machine " +
                         std::to_string(r.machine) + " tt " + std::to_string(r.tt) + " prev " +
                         std::to_string(r.prev));
            SetUpMachine(r.machine, r.tt, r.prev);
            std::vector<std::string> args{cmd};
            std::istringstream words(r.switches);
            for (std::string w; words >> w;) args.push_back(w);
            std::string want = r.tokens;
            if (cmd[0] == 'x' && r.status == 0) want += kXTail;
            ExpectRun(args, want, r.status);
        }
    }
}

// What a command leaves behind is what the next run finds.
TEST(RecipesTest, MachineStateAfterwards) {
    SetUpMachine(kExt, false, 0x21);
    RunScrsel({"x"});
    EXPECT_EQ(g_machine.crt_mode, 0x32);
    EXPECT_EQ(g_machine.crt_scan, 0x0C);
    EXPECT_FALSE(g_machine.colors256);
    EXPECT_EQ(g_machine.dos_0112, 29);
    EXPECT_EQ(g_machine.port_6a, (std::vector<unsigned char>{0x07, 0x20, 0x68, 0x06}));

    SetUpMachine(kExt, true, 0x32);
    RunScrsel({"t"});
    EXPECT_EQ(g_machine.tt.mode, TtMode::kExtended);
    EXPECT_EQ(g_machine.dos_0112, 29);  // the driver's doing
    RunScrsel({"m"});
    EXPECT_EQ(g_machine.tt.mode, TtMode::kStandard);
    EXPECT_TRUE(g_machine.colors256);
    EXPECT_EQ(g_machine.dos_0112, 24);
}

TEST(RecipesTest, ClearScreenIsFourBytesWithNoLineEnd) {
    SetUpMachine(kExt, false, 0x21);
    RunScrsel({"v"});
    EXPECT_EQ(SimStdout(), Expected("clear-screen.txt"));
}

}  // namespace
