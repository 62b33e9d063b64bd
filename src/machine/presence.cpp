// The presence tests of the three resident 30-line drivers.
#include <string.h>

#include "machine/calls.h"
#include "machine/drivers.h"
#include "machine/platform.h"

int isExist30bios() {
    // 30BIOS shows itself by changing this text in our buffer; every other
    // handler of INT 18h leaves it alone.
    char ChkStr[sizeof kBios30DetectText];
    for (unsigned i = 0; i < sizeof ChkStr; ++i) ChkStr[i] = kBios30DetectText[i];
    FARPTR ptrChkStr = FarAddr(ChkStr);
    ClearRegs();
    g_reg.r_es = FP_SEG(ptrChkStr);
    g_reg.r_di = FP_OFF(ptrChkStr);
    g_reg.r_bx = 0xC0A3;
    g_reg.r_ax = 0x0B00;
    Int18();
    return strcmp(ChkStr, kBios30DetectText) != 0;
}

int isExistTT() {
    CallInt18(AxBx(0x1800, kTtApiKey));
    return g_reg.r_ax == kTtApiKey;
}

int isExistXS() {
    ClearRegs();
    g_reg.r_ax = 0x8769;
    intr(0x2F, &g_reg);
    return g_reg.r_ax == 0x0000;
}
