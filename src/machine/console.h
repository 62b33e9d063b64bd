// Text output, written once above the platform door.
//
// The formatter knows exactly the conversions SCRSEL uses: %s, %d and %x
// (plus %% for a literal percent sign). Each call hands its whole text to
// ConWrite in one piece, so a console write is one logical output step.
#ifndef SCRSEL_MACHINE_CONSOLE_H
#define SCRSEL_MACHINE_CONSOLE_H

#define SCRSEL_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

// Formatted output to a handle (kStdout or kStderr). The one variadic
// entry: in 16-bit code a second one for standard output costs more than
// the handle pushed at each call.
void FPrint(int handle, const char *fmt, ...) SCRSEL_PRINTF(2, 3);

// The text and a newline, to standard output.
void PutLine(const char *text);

// A string as it stands, no newline.
void PutStr(int handle, const char *text);

// One character to standard output.
void PutChar(char c);

#endif
