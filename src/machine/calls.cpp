// The register block and the INT 18h calls on it.
#include "machine/calls.h"

REGPACK g_reg;

void ClearRegs() { g_reg = REGPACK{}; }

void Int18() { intr(0x18, &g_reg); }

void CallInt18(unsigned long bx_ax) {
    ClearRegs();
    g_reg.r_ax = static_cast<unsigned short>(bx_ax);
    g_reg.r_bx = static_cast<unsigned short>(bx_ax >> 16);
    Int18();
}
