// The simulated PC-9821 as text, so that consecutive runs of the host
// program see one machine: "key = value" lines, one per piece of state.
// Reading and writing the file itself is in state_file.h.
#ifndef SCRSEL_HOST_STATE_H
#define SCRSEL_HOST_STATE_H

#include <stddef.h>

#include <string>

#include "machine/sim/machine.h"

// Where and why a state text was refused. line is 1-based, 0 when the fault
// belongs to the file as a whole (empty, unreadable, not a regular file).
struct StateFault {
    int line = 0;
    std::string what;
};

// Reads a state text. Keys that the text does not set keep the default
// machine's values. On success stores the machine in *m; on a fault leaves
// *m alone and describes the first bad line in *fault.
bool ParseState(const std::string &text, SimMachine *m, StateFault *fault);

// The state text of a machine: every key, in the documented order, with a
// few comments. ParseState gives the same machine back.
std::string FormatState(const SimMachine &m);

// The text a state file that held text (which ParseState accepts) holds
// once it describes m: each value that changed is rewritten in its own
// line; a changed key that the text left out is added at the end; every
// other byte, comments, blank lines, key order, line ends and a byte order
// mark included, stays as it was.
std::string UpdateState(const std::string &text, const SimMachine &m);

// The most that UpdateState can add to text, whatever the machine, as long
// as its lists hold at most kMaxWrittenListBytes bytes. UpdateState never
// gives a text more room than it took: the size of its result plus that
// result's room is at most the size of text plus text's room. So a limit
// on size plus room that a file meets, every file written back from it
// meets too.
const size_t kMaxWrittenListBytes = 64;
size_t WriteBackRoom(const std::string &text);

#endif
