#include "info/report.h"

#include "display/primitives.h"
#include "front/help.h"
#include "machine/calls.h"
#include "machine/console.h"
#include "machine/drivers.h"
#include "machine/platform.h"
#include "machine/probe.h"

namespace {

// By the high four bits of the screen mode byte; the last entry stands for
// every mode from 40h up, which no PC-9821 BIOS of ours knows.
const char *const kResolutionNames[] = {
    "６４０×２００ドットモード",
    "６４０×２００ドットモード",
    "６４０×４００ドットモード",
    "６４０×４８０ドットモード",
    "不明なモード",
};

const char *ResolutionName(int scrnmode) {
    int row = scrnmode >> 4;
    return kResolutionNames[row < 4 ? row : 4];
}

void PutLineCounts(REGPACK &reg) {
    Print("行間あり時のライン数:%d\n", reg.r_ax >> 8);
    Print("行間無し時のライン数:%d\n", reg.r_ax & 0xFF);
}

}  // namespace

void ShowTtStatus() { PutLineCounts(CallInt18(0x1812, kTtApiKey)); }

void Show30biosStatus() {
    REGPACK &reg = CallInt18(0xFF05, 0x1400);
    PutLineCounts(reg);
    // The limits query takes the registers as the count query left them.
    reg.r_ax = 0xFF04;
    intr(0x18, &reg);
    Print("設定可能行数の上限:%d\n", reg.r_ax >> 8);
    Print("設定可能行数の下限:%d\n", reg.r_ax & 0xFF);
}

int GetInformation() {
    int is30api = 0;
    int scrnmode = GetScrnMode();
    PutBanner();
    PutLine("== System information ==");
    PutLine("[BIOS Information]");
    PutLine(bExGraphics ? "拡張CRT-BIOSがサポートされています。"
                        : "拡張CRT-BIOSがサポートされていません。");
    Print("画面モード: %x(%s)\n", scrnmode, ResolutionName(scrnmode));
    Print("最大行数: %d\n", peekb(0x0060, 0x0112) + 1);
    PutLine(peekb(0x0060, 0x0113) ? "行間無し" : "行間あり");
    PutChar('\n');
    PutLine("[30API Information]");
    if (isExist30bios()) {
        PutLine("３０ＢＩＯＳが存在します。");
        Show30biosStatus();
        is30api = 1;
    }
    if (isExistTT()) {
        PutLine("ＴＴ－ＡＰＩが存在します。");
        ShowTtStatus();
        is30api = 1;
    }
    if (isExistXS()) {
        PutLine("ＸＳ－ＡＰＩが存在します。");
        is30api = 1;
    }
    if (!is30api) PutLine("サポートしている３０ＡＰＩは存在しません。");
    return 0;
}
