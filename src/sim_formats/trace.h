// The simulator's trace: one line of text per platform operation, so that
// a user can see exactly what SCRSEL did to the simulated machine.
#ifndef SCRSEL_SIM_FORMATS_TRACE_H
#define SCRSEL_SIM_FORMATS_TRACE_H

#include <string>

#include "machine/sim/log.h"

// One operation as a trace line, without the newline. Lowercase
// hexadecimal, fixed widths:
//   int 18 ax=3000 bx=3200 cx=0000 dx=0000 -> ax=3000 bx=3200 cx=0000 dx=0000
//   int 18 ax=0b00 ... buf="30BIOS_EXIST=0\x00" -> ax=... buf="..."
//   peekb 0000:045c -> 40      pokeb 0060:0112 <- 18      outp 6a <- 07
//   write 1 "\x1b[2J"
// Strings are quoted as TraceQuote (quote.h) quotes them.
std::string TraceLine(const SimOp &op);

#endif
