// The system information report: the BIOS section, then the resident
// 30-line drivers that answer now.
#include "info/report.h"

#include "display/primitives.h"
#include "info/banner.h"
#include "machine/calls.h"
#include "machine/drivers.h"
#include "machine/platform.h"
#include "machine/probe.h"

namespace {

// By the high four bits of the screen mode byte. No PC-9821 BIOS of ours
// knows a mode from 40h up.
const char *ResolutionName(int scrnmode) {
    switch (scrnmode >> 4) {
        case 0:
        case 1:
            return "６４０×２００ドットモード";
        case 2:
            return "６４０×４００ドットモード";
        case 3:
            return "６４０×４８０ドットモード";
        default:
            return "不明なドットモード";
    }
}

// AH and AL of a driver's answer in g_reg, unsigned, by fmt.
void PutAhAl(const char *fmt) { FPrint(kStdout, fmt, g_reg.r_ax >> 8, g_reg.r_ax & 0xFF); }

void PutLineCounts() {
    PutAhAl(
        "行間あり時のライン数:%d\n"
        "行間無し時のライン数:%d\n");
}

// The line counts of TT-API and of 30BIOS, two and four lines.
void ShowTtStatus() {
    CallInt18(AxBx(0x1812, kTtApiKey));
    PutLineCounts();
}

void Show30biosStatus() {
    CallInt18(AxBx(0xFF05, 0x1400));
    PutLineCounts();
    // The limits query takes the registers as the count query left them.
    g_reg.r_ax = 0xFF04;
    Int18();
    PutAhAl(
        "設定可能行数の上限:%d\n"
        "設定可能行数の下限:%d\n");
}

}  // namespace

int GetInformation() {
    int is30api = 0;
    unsigned char scrnmode = GetScrnMode();
    // The work-area bytes: the last line (text lines minus 1), then the
    // line spacing.
    int lines = peekb(0x0060, 0x0112) + 1;
    int spacing = peekb(0x0060, 0x0113);

    PutBanner();
    // The BIOS section in one write; a line with two forms is one argument.
    FPrint(kStdout,
           "== System information ==\n"
           "[BIOS Information]\n"
           "%s\n"
           "画面モード: %x(%s)\n"
           "最大行数: %d\n"
           "%s\n"
           "\n"
           "[30API Information]\n",
           bExGraphics ? "拡張CRT-BIOSがサポートされています。"
                       : "拡張CRT-BIOSがサポートされていません。",
           scrnmode, ResolutionName(scrnmode), lines, spacing ? "行間無し" : "行間あり");
    if (isExist30bios()) {
        PutText("３０ＢＩＯＳが存在します。\n");
        Show30biosStatus();
        is30api = 1;
    }
    if (isExistTT()) {
        PutText("ＴＴ－ＡＰＩが存在します。\n");
        ShowTtStatus();
        is30api = 1;
    }
    if (isExistXS()) {
        PutText("ＸＳ－ＡＰＩが存在します。\n");
        is30api = 1;
    }
    if (!is30api) PutText("サポートしている３０ＡＰＩは存在しません。\n");
    return 0;
}
