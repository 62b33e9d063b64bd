// The information report, byte for byte, over machine states.
#include <sstream>

#include "expect.h"
#include "sim_fixture.h"

namespace {

struct Row {
    const char *name;
    void (*setup)();
    const char *expect;  // the report, in tests/expect/
};

const Row kRows[] = {
    {"default machine", [] {}, "report/default.txt"},
    {"all three drivers, 640x480",
     [] {
         g_machine.crt_mode = 0x32;
         g_machine.dos_0112 = 0x1D;
         g_machine.dos_0113 = 0;
         g_machine.bios30.resident = true;
         g_machine.bios30.lines_ah = 0xFF;  // unsigned: 255
         g_machine.bios30.lines_al = 30;
         g_machine.bios30.limit_ah = 34;
         g_machine.bios30.limit_al = 20;
         g_machine.tt.resident = true;
         g_machine.tt.lines_ah = 25;
         g_machine.tt.lines_al = 0x80;
         g_machine.xs.resident = true;
     },
     "report/640x480-all-drivers.txt"},
    {"no extended CRT BIOS",
     [] {
         g_machine.bios_045c = 0;
         g_machine.dos_0112 = 0xFF;  // signed: -1 + 1
     },
     "report/no-extended-bios-ff.txt"},
    {"only XS-API, mode 1a",
     [] {
         g_machine.crt_mode = 0x1A;
         g_machine.xs.resident = true;
     },
     "report/mode-1a-xs-api.txt"},
    {"mode 08, 30BIOS that shortens, unknown mode byte not yet",
     [] {
         g_machine.crt_mode = 0x08;
         g_machine.bios30.resident = true;
         g_machine.bios30.detect = Bios30Detect::kShorten;
     },
     "report/mode-08-30bios-shortens.txt"},
    {"mode byte from 40h up, 30BIOS that writes the text back",
     [] {
         g_machine.crt_mode = 0xC4;
         g_machine.bios30.resident = true;
         g_machine.bios30.detect = Bios30Detect::kSame;
     },
     "report/mode-c4-30bios-writes-back.txt"},
};

TEST(ReportTest, ByteForByte) {
    for (const Row &r : kRows) {
        SCOPED_TRACE(r.name);
        ResetAll();
        r.setup();
        EXPECT_EQ(RunScrsel({"i"}), 0);
        EXPECT_EQ(SimStdout(), ExpectedSjis(r.expect));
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
