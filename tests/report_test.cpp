// The information report, byte for byte, over machine states.
#include <sstream>

#include "expect.h"
#include "sim_fixture.h"
#include "sim_formats/state.h"

namespace {

// Each machine behind an expected report, loaded from its state file
// beside the report.
TEST(ReportTest, ByteForByte) {
    const std::vector<ReportCase> cases = ReportCases();
    ASSERT_FALSE(cases.empty()) << "no report/*.state";
    for (const ReportCase &c : cases) {
        SCOPED_TRACE(c.state);
        ResetAll();
        StateFault fault;
        ASSERT_TRUE(ParseState(Expected(c.state), &g_machine, &fault))
            << "line " << fault.line << ": " << fault.what;
        EXPECT_EQ(RunScrsel({"i"}), 0);
        EXPECT_EQ(SimStdout(), ExpectedSjis(c.report));
        EXPECT_EQ(SimStderr(), "");
    }
}

TEST(ReportTest, ShiftJisBytesOfTheFullWidthLines) {
    // Spelled out in hex, apart from any converter: the full-width hyphen
    // is 817Ch in CP932 (strict Shift-JIS has no code for it).
    ResetAll();
    g_machine.tt.resident = true;
    RunScrsel({"i"});
    const std::string tt_line =
        "\x82\x73\x82\x73\x81\x7c\x82\x60\x82\x6f\x82\x68\x82\xaa\x91\xb6\x8d\xdd"
        "\x82\xb5\x82\xdc\x82\xb7\x81\x42\n";
    EXPECT_NE(SimStdout().find(tt_line), std::string::npos);
}

TEST(ReportTest, ReadsOnlyAndAsksDriversAfresh) {
    ResetAll();
    g_machine.bios30.resident = true;
    g_machine.tt.resident = true;
    g_machine.xs.resident = true;
    g_machine.bios30.lines_bx = 0xBEEF;
    SimMachine before = g_machine;
    RunScrsel({"i"});
    // The machine operations in order; the output is checked by its bytes
    // elsewhere, however it was split into writes.
    std::string ops;
    std::istringstream tokens(Tokens(kProbeOps));
    for (std::string t; tokens >> t;) {
        if (t != "write") ops += (ops.empty() ? "" : " ") + t;
    }
    EXPECT_EQ(ops, "get peek(0112) peek(0113) b30q b30lines b30limits ttq ttlines xsq");
    // The limits query took over BX from the count query's answer.
    for (const SimOp &op : SimLog()) {
        if (op.kind != SimOp::kInt) continue;
        unsigned short ax = op.regs_in[0], bx = op.regs_in[1];
        const unsigned short want_bx = ax == 0xFF04 ? 0xBEEF : ax == 0xFF05 ? 0x1400 : bx;
        EXPECT_EQ(bx, want_bx) << std::hex << ax;
    }
    EXPECT_EQ(g_machine.crt_mode, before.crt_mode);
    EXPECT_EQ(g_machine.dos_0112, before.dos_0112);
    EXPECT_EQ(g_machine.tt.mode, before.tt.mode);
}

TEST(ReportTest, DriverLoadedAfterStartUpIsListed) {
    ResetAll();
    // Not there for the probe, there for the report: the sim's observer
    // loads it the moment the probe's query has gone by.
    SimSetObserver([](const SimOp &op) {
        if (op.kind == SimOp::kInt && op.regs_in[0] == 0x1800) g_machine.tt.resident = true;
    });
    RunScrsel({"i"});
    EXPECT_EQ(SimStdout(), ExpectedSjis("report/tt-api.txt"));
}

}  // namespace
