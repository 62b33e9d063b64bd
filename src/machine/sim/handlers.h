// The simulated machine's interrupt handlers, each a link in a chain as on
// the real machine: a handler returns true when it answered the call.
#ifndef SCRSEL_MACHINE_SIM_HANDLERS_H
#define SCRSEL_MACHINE_SIM_HANDLERS_H

#include "machine/platform.h"

// The resident drivers sit in front of the BIOS, as they hook the vector
// after it.
bool Bios30Int18(REGPACK &reg);
bool TtApiInt18(REGPACK &reg);
bool XsApiInt2f(REGPACK &reg);

// The CRT BIOS, last on INT 18h.
bool CrtBiosInt18(REGPACK &reg);

// The simulated memory behind a far address that FarAddr handed out, or
// null when the address is not one of the program's objects.
char *SimFarObject(unsigned short seg, unsigned short off);

// The program's own data segment, as a .COM program would see it.
const unsigned short kSimProgramSeg = 0x1000;

// The console of the simulated machine: logs one write of the formatter
// (a whole FPrint call) and hands it to the output sink.
void ConWrite(int handle, const char *buf, unsigned len);

#endif
