#include "machine/calls.h"

REGPACK g_reg;

REGPACK &ClearRegs() {
    g_reg = REGPACK{};
    return g_reg;
}

REGPACK &CallInt18(unsigned short ax, unsigned short bx, unsigned short cx) {
    REGPACK &reg = ClearRegs();
    reg.r_ax = ax;
    reg.r_bx = bx;
    reg.r_cx = cx;
    intr(0x18, &reg);
    return reg;
}
