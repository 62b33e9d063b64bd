// The help screen, byte for byte, and the banner that it shares with the
// report.
#include "front/help.h"

#include "expect.h"
#include "sim_fixture.h"

namespace {

std::string Help() { return Expected("help.txt"); }

using HelpTest = SimTest;

TEST_F(HelpTest, ScreenIsByteExact) {
    PutHelp();
    EXPECT_EQ(SimStdout(), Help());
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
        EXPECT_EQ(SimStdout(), Help());
        EXPECT_EQ(SimStderr(), "");
        // The probe ran first and nothing touched the display afterwards.
        EXPECT_EQ(Tokens(0).substr(0, 25), "peek(045c) peek(0458) ttq");
        EXPECT_EQ(Tokens(kProbeOps).find_first_not_of("write "), std::string::npos);
    }
}

TEST_F(HelpTest, BannerOpensHelpAndReport) {
    // The help screen's lines up to the first blank one.
    const std::string kBanner = UpToBlankLine(Help());
    ASSERT_FALSE(kBanner.empty());
    RunScrsel({});
    EXPECT_EQ(SimStdout().substr(0, kBanner.size()), kBanner);
    ResetAll();
    RunScrsel({"i"});
    EXPECT_EQ(SimStdout().substr(0, kBanner.size()), kBanner);
}

}  // namespace
