// The help screen, byte for byte, and the banner that it shares with the
// report.
#include "front/help.h"

#include "sim_fixture.h"

namespace {

const char kBanner[] =
    "SCRSEL Ver 1.60\n"
    "PC-9821 display mode selector\n"
    "\n";

const char kHelp[] =
    "SCRSEL Ver 1.60\n"
    "PC-9821 display mode selector\n"
    "\n"
    "Usage: scrsel <command>\n"
    "Command: n Graphics 640*400 8/16colors Text 80*25  24 kHz mode\n"
    "         h Graphics 640*400 8/16colors Text 80*25  31 kHz mode\n"
    "         t Graphics 640*400 8/16colors Text 80*30n 24 kHz mode\n"
    "         u Graphics 640*400 8/16colors Text 80*30n 31 kHz mode\n"
    "         v Graphics 640*480 256 colors Text 80*30  31 kHz mode\n"
    "         x Graphics 640*480 8/16colors Text 80*30  31 kHz mode\n"
    "         w Graphics 640*480 256 colors Text 80*25  31 kHz mode\n"
    "         m Graphics 640*400 256 colors Text 80*25  24 kHz mode\n"
    "         o Graphics 640*400 256 colors Text 80*25  31 kHz mode\n"
    "         i System information\n"
    "         ? Help message\n"
    "\n";

using HelpTest = SimTest;

TEST_F(HelpTest, ScreenIsByteExact) {
    PutHelp();
    EXPECT_EQ(SimStdout(), kHelp);
    EXPECT_EQ(SimStderr(), "");
}

TEST_F(HelpTest, SameScreenForEveryWayIn) {
    const std::vector<std::vector<std::string>> ways = {
        {}, {"?"}, {"_"}, {"?", "-t", "/V", "x"}, {"_", "-"},
    };
    for (const auto &args : ways) {
        SCOPED_TRACE(args.empty() ? "(none)" : args[0] + " +" + std::to_string(args.size() - 1));
        ResetAll();
        EXPECT_EQ(RunScrsel(args), 0);
        EXPECT_EQ(SimStdout(), kHelp);
        EXPECT_EQ(SimStderr(), "");
        // The probe ran first and nothing touched the display afterwards.
        EXPECT_EQ(Tokens(0).substr(0, 25), "peek(045c) peek(0458) ttq");
        EXPECT_EQ(Tokens(kProbeOps).find_first_not_of("write "), std::string::npos);
    }
}

TEST_F(HelpTest, BannerOpensHelpAndReport) {
    RunScrsel({});
    EXPECT_EQ(SimStdout().substr(0, sizeof kBanner - 1), kBanner);
    ResetAll();
    RunScrsel({"i"});
    EXPECT_EQ(SimStdout().substr(0, sizeof kBanner - 1), kBanner);
}

}  // namespace
