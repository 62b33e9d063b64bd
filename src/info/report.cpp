#include "info/report.h"

#include "display/primitives.h"
#include "front/help.h"
#include "machine/calls.h"
#include "machine/drivers.h"
#include "machine/platform.h"
#include "machine/probe.h"

namespace {

// By the high four bits of the screen mode byte: the modes below 20h share
// the first row, and the last one stands for every mode from 40h up, which
// no PC-9821 BIOS of ours knows. Each name ends in "ドットモード", which the
// report's format adds. Rows of one size rather than pointers: a row is
// found by arithmetic, with no table of addresses beside the text.
const char kResolutionNames[][sizeof "６４０×２００"] = {
    "６４０×２００",
    "６４０×４００",
    "６４０×４８０",
    "不明な",
};

const char *ResolutionName(int scrnmode) {
    int row = (scrnmode >> 4) - 1;
    if (row < 0) row = 0;
    return kResolutionNames[row < 3 ? row : 3];
}

// Two numbers of a driver's answer, AH and AL in g_reg, by fmt.
void PutAhAl(const char *fmt) { FPrint(kStdout, fmt, g_reg.r_ax >> 8, g_reg.r_ax & 0xFF); }

// The line of a driver that answered: the three share their ending.
void PutPresent(const char *name) { FPrint(kStdout, "%sが存在します。\n", name); }

void PutLineCounts() { PutAhAl("行間あり時のライン数:%d\n行間無し時のライン数:%d\n"); }

}  // namespace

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
    PutAhAl("設定可能行数の上限:%d\n設定可能行数の下限:%d\n");
}

int GetInformation() {
    int is30api = 0;
    int scrnmode = GetScrnMode();
    // The work-area bytes: the last line (text lines minus 1), then the
    // line spacing.
    int lines = peekb(0x0060, 0x0112) + 1;
    int spacing = peekb(0x0060, 0x0113);
    // The two choices of text share their beginning and end through the
    // format: "います。" or "いません。", "行間無し" or "行間あり".
    FPrint(kStdout,
           "%s== System information ==\n[BIOS Information]\n拡張CRT-BIOSがサポートされていま%s。\n"
           "画面モード: %x(%sドットモード)\n最大行数: %d\n行間%s\n\n[30API Information]\n",
           kBanner, bExGraphics ? "す" : "せん", scrnmode, ResolutionName(scrnmode), lines,
           spacing ? "無し" : "あり");
    if (isExist30bios()) {
        PutPresent("３０ＢＩＯＳ");
        Show30biosStatus();
        is30api = 1;
    }
    if (isExistTT()) {
        PutPresent("ＴＴ－ＡＰＩ");
        ShowTtStatus();
        is30api = 1;
    }
    if (isExistXS()) {
        PutPresent("ＸＳ－ＡＰＩ");
        is30api = 1;
    }
    if (!is30api) FPrint(kStdout, "サポートしている３０ＡＰＩは存在しません。\n");
    return 0;
}
