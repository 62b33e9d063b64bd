// The simulated PC-9821 as text, so that consecutive runs see one machine:
// "key = value" lines, one per piece of state (the keys: state_keys.h).
// How large a state text may be: state_room.h.
#ifndef SCRSEL_SIM_FORMATS_STATE_H
#define SCRSEL_SIM_FORMATS_STATE_H

#include <string>

#include "machine/sim/machine.h"

// Where and why a state text was refused. line is 1-based, 0 when the fault
// belongs to the text as a whole (empty, sets no key).
struct StateFault {
    int line = 0;
    std::string what;
};

// The fault as the words after the file's name in a message:
// "line 3: what", or what alone.
std::string FaultText(const StateFault &fault);

// Reads a state text. Keys that the text does not set keep the default
// machine's values. On success stores the machine in *m; on a fault leaves
// *m alone and describes the first bad line in *fault.
bool ParseState(const std::string &text, SimMachine *m, StateFault *fault);

// The state text of a machine: every key, in the documented order, with a
// few comments. ParseState gives the same machine back.
std::string FormatState(const SimMachine &m);

// The text that a state text holds once it describes after, given before,
// the machine that ParseState made of it: each value that changed is
// rewritten in its own line; a changed key that the text left out is added
// at the end; every other byte, comments, blank lines, key order, line ends
// and a byte order mark included, stays as it was.
std::string UpdateState(const std::string &text, const SimMachine &before, const SimMachine &after);

// Whether every value of m is one that a state text can hold, so that
// what is written loads again; when not, the key and why in *what.
bool Writable(const SimMachine &m, std::string *what);

#endif
