#include "machine/calls.h"

REGPACK g_reg;

REGPACK &ClearRegs() {
    g_reg = REGPACK{};
    return g_reg;
}

REGPACK &CallInt18(unsigned short ax, unsigned short bx) {
    REGPACK &reg = ClearRegs();
    reg.r_ax = ax;
    reg.r_bx = bx;
    intr(0x18, &reg);
    return reg;
}
