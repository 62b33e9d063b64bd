#include "machine/calls.h"

REGPACK g_reg;

REGPACK &ClearRegs() {
    g_reg = REGPACK{};
    return g_reg;
}

REGPACK &CallInt18(unsigned long bx_ax) {
    REGPACK &reg = ClearRegs();
    reg.r_ax = static_cast<unsigned short>(bx_ax);
    reg.r_bx = static_cast<unsigned short>(bx_ax >> 16);
    intr(0x18, &reg);
    return reg;
}
