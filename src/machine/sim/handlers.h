// The simulated machine's interrupt handlers, each a link in a chain as on
// the real machine: a handler returns true when it answered the call.
#ifndef SCRSEL_MACHINE_SIM_HANDLERS_H
#define SCRSEL_MACHINE_SIM_HANDLERS_H

#include "machine/drivers.h"
#include "machine/platform.h"

// The resident drivers sit in front of the BIOS, as they hook the vector
// after it.
bool Bios30Int18(REGPACK &reg);
bool TtApiInt18(REGPACK &reg);
bool XsApiInt2f(REGPACK &reg);

// The CRT BIOS, last on INT 18h.
bool CrtBiosInt18(REGPACK &reg);

// 30BIOS's detection query, INT 18h AX=0B00h BX=C0A3h: ES:DI points at a
// text buffer of kBios30DetectBytes, kBios30DetectText and its NUL, that
// a resident 30BIOS changes.
const unsigned kBios30DetectBytes = sizeof kBios30DetectText;
bool IsBios30Detection(const REGPACK &reg);

#endif
