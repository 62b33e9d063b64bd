// The simulated PC-9821 as a file, so that consecutive runs of the host
// program see one machine: "key = value" lines, one per piece of state.
#ifndef SCRSEL_HOST_STATE_H
#define SCRSEL_HOST_STATE_H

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

enum class LoadResult { kLoaded, kMissing, kFailed };

// Loads the state file at path into *m. kMissing when no such file exists
// (and its folder would let it be created), *m untouched. kFailed sets
// *error to one line: the file, the line number when there is one, the
// fault.
LoadResult LoadStateFile(const std::string &path, SimMachine *m, std::string *error);

// Writes the state of m to a temporary file beside path, syncs it and
// renames it over path, so that path always holds either the old machine or
// the new one in full. before_rename, when given, runs between the two
// steps: a fault-injection point for tests of an interrupted save.
bool SaveStateFile(const std::string &path, const SimMachine &m, std::string *error,
                   void (*before_rename)() = nullptr);

#endif
