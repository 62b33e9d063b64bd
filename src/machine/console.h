// Text output, one interface over each backend's formatter.
//
// FPrint is supplied by the run-time of each build: on the host by
// console.cpp, which hands the whole text of a call to ConWrite in one
// piece; in SCRSEL.COM by the 16-bit run-time (dos/output.S), which formats
// straight into its DOS output buffer. Both know exactly the conversions
// SCRSEL uses: %s, %d and %x (plus %% for a literal percent sign).
#ifndef SCRSEL_MACHINE_CONSOLE_H
#define SCRSEL_MACHINE_CONSOLE_H

#include "machine/platform.h"

#define SCRSEL_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

// Formatted output to a handle (kStdout or kStderr). The one variadic
// entry: in 16-bit code a second one for standard output costs more than
// the handle pushed at each call.
void FPrint(int handle, const char *fmt, ...) SCRSEL_PRINTF(2, 3);

// The text and a newline, to standard output.
inline void PutLine(const char *text) { FPrint(kStdout, "%s\n", text); }

#endif
