// The trace and the machine as JSON, for the web page: the same facts as
// the text formats, as data that no script has to parse out of text.
#ifndef SCRSEL_SIM_FORMATS_JSON_H
#define SCRSEL_SIM_FORMATS_JSON_H

#include <string>
#include <vector>

#include "machine/sim/log.h"
#include "machine/sim/machine.h"

// The operations as an array, one object each with every field of the
// call log's SimOp (log.h), whatever the kind: "line", its trace line
// (trace.h); "kind": int, peekb, pokeb, outp or write; "number": the
// interrupt, port or handle; "ax" to "dx" and "out" ({ax, bx, cx, dx}):
// an interrupt's registers; "seg", "off", "value": the byte read,
// written or sent, and where; "bufIn", "bufOut": 30BIOS's detection
// buffer, and "bytes": what a write wrote (byte arrays, empty for the
// other kinds).
std::string TraceJson(const std::vector<SimOp> &ops);

// The machine as an object: "keys", every key of the state file with its
// value in the file's words, and what the machine shows DOSBox-X's exit
// mark: "khz" (24 or 31), "extendedCrtBios", "mode" (the CRT BIOS's mode
// byte, null when there is no extended CRT BIOS to answer for it) and
// "lines" (0060:0112h plus 1).
std::string MachineJson(const SimMachine &m);

#endif
