// The information report, byte for byte, over machine states.
#include <sstream>

#include "sim_fixture.h"

namespace {

const std::string kHead =
    "SCRSEL Ver 1.60\n"
    "PC-9821 display mode selector\n"
    "\n"
    "== System information ==\n"
    "[BIOS Information]\n";

struct Row {
    const char *name;
    void (*setup)();
    const char *body;  // after the head, in UTF-8
};

const Row kRows[] = {
    {"default machine", [] {},
     "拡張CRT-BIOSがサポートされています。\n"
     "画面モード: 21(６４０×４００ドットモード)\n"
     "最大行数: 25\n"
     "行間無し\n"
     "\n"
     "[30API Information]\n"
     "サポートしている３０ＡＰＩは存在しません。\n"},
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
     "拡張CRT-BIOSがサポートされています。\n"
     "画面モード: 32(６４０×４８０ドットモード)\n"
     "最大行数: 30\n"
     "行間あり\n"
     "\n"
     "[30API Information]\n"
     "３０ＢＩＯＳが存在します。\n"
     "行間あり時のライン数:255\n"
     "行間無し時のライン数:30\n"
     "設定可能行数の上限:34\n"
     "設定可能行数の下限:20\n"
     "ＴＴ－ＡＰＩが存在します。\n"
     "行間あり時のライン数:25\n"
     "行間無し時のライン数:128\n"
     "ＸＳ－ＡＰＩが存在します。\n"},
    {"no extended CRT BIOS",
     [] {
         g_machine.bios_045c = 0;
         g_machine.dos_0112 = 0xFF;  // signed: -1 + 1
     },
     "拡張CRT-BIOSがサポートされていません。\n"
     "画面モード: 0(６４０×２００ドットモード)\n"
     "最大行数: 0\n"
     "行間無し\n"
     "\n"
     "[30API Information]\n"
     "サポートしている３０ＡＰＩは存在しません。\n"},
    {"only XS-API, mode 1a",
     [] {
         g_machine.crt_mode = 0x1A;
         g_machine.xs.resident = true;
     },
     "拡張CRT-BIOSがサポートされています。\n"
     "画面モード: 1a(６４０×２００ドットモード)\n"
     "最大行数: 25\n"
     "行間無し\n"
     "\n"
     "[30API Information]\n"
     "ＸＳ－ＡＰＩが存在します。\n"},
    {"mode 08, 30BIOS that shortens, unknown mode byte not yet",
     [] {
         g_machine.crt_mode = 0x08;
         g_machine.bios30.resident = true;
         g_machine.bios30.detect = Bios30Detect::kShorten;
     },
     "拡張CRT-BIOSがサポートされています。\n"
     "画面モード: 8(６４０×２００ドットモード)\n"
     "最大行数: 25\n"
     "行間無し\n"
     "\n"
     "[30API Information]\n"
     "３０ＢＩＯＳが存在します。\n"
     "行間あり時のライン数:25\n"
     "行間無し時のライン数:30\n"
     "設定可能行数の上限:34\n"
     "設定可能行数の下限:20\n"},
    {"mode byte from 40h up, 30BIOS that writes the text back",
     [] {
         g_machine.crt_mode = 0xC4;
         g_machine.bios30.resident = true;
         g_machine.bios30.detect = Bios30Detect::kSame;
     },
     "拡張CRT-BIOSがサポートされています。\n"
     "画面モード: c4(不明なドットモード)\n"
     "最大行数: 25\n"
     "行間無し\n"
     "\n"
     "[30API Information]\n"
     "サポートしている３０ＡＰＩは存在しません。\n"},
};

TEST(ReportTest, ByteForByte) {
    for (const Row &r : kRows) {
        SCOPED_TRACE(r.name);
        ResetAll();
        r.setup();
        EXPECT_EQ(RunScrsel({"i"}), 0);
        EXPECT_EQ(SimStdout(), kHead + Sjis(r.body));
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
    EXPECT_NE(SimStdout().find(Sjis("ＴＴ－ＡＰＩが存在します。\n")), std::string::npos);
}

}  // namespace
