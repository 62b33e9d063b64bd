// The trace and the machine as JSON, for the web page: the same facts as
// the text formats, as data that no script has to parse out of text.
#ifndef SCRSEL_SIM_FORMATS_JSON_H
#define SCRSEL_SIM_FORMATS_JSON_H

#include <string>
#include <vector>

#include "machine/sim/log.h"
#include "machine/sim/machine.h"

// The operations as an array, one object each: "line", its trace line
// (trace.h), and "kind" with the numbers of that kind:
//   int    number, ax, bx, cx, dx, out: {ax, bx, cx, dx}, and bufIn, bufOut
//          (byte arrays) for the 30BIOS detection query
//   peekb, pokeb   seg, off, value
//   outp   port, value
//   write  handle, bytes (a byte array)
std::string TraceJson(const std::vector<SimOp> &ops);

// The machine as an object: "keys", every key of the state file with its
// value in the file's words, and what the machine shows DOSBox-X's exit
// mark: "khz" (24 or 31), "extendedCrtBios", "mode" (the CRT BIOS's mode
// byte, null when there is no extended CRT BIOS to answer for it) and
// "lines" (0060:0112h plus 1).
std::string MachineJson(const SimMachine &m);

#endif
