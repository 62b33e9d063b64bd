// The one register block of the program's BIOS and driver calls, and the
// INT 18h call that most of them are. Every call starts from a cleared
// block, so none sees what an earlier one left behind.
#ifndef SCRSEL_MACHINE_CALLS_H
#define SCRSEL_MACHINE_CALLS_H

#include "machine/platform.h"

extern REGPACK g_reg;

// Clears g_reg, for a call with inputs beyond AX and BX.
void ClearRegs();

// AX and BX of a call as one value, AX in the low half.
constexpr unsigned long AxBx(unsigned short ax, unsigned short bx = 0) {
    return static_cast<unsigned long>(bx) << 16 | ax;
}

// INT 18h with g_reg as it stands, the answer back in it.
void Int18();

// INT 18h with AX and BX (AxBx), every other input 0; the answer is in
// g_reg.
void CallInt18(unsigned long bx_ax);

#endif
