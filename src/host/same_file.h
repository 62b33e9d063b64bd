// The files that one run writes, under the names the user gave them: two
// names for one file (a link, /dev/fd/N, the state file as the trace) would
// let one of them write over, append to or remove what the other holds.
#ifndef SCRSEL_HOST_SAME_FILE_H
#define SCRSEL_HOST_SAME_FILE_H

#include <sys/stat.h>

#include <string>
#include <vector>

struct RunFile {
    std::string where;  // as a message starts: "PC98_SIM_TRACE: t", "standard output"
    std::string as;     // as another message names it: "the trace file (PC98_SIM_TRACE)"
    struct stat st;
    bool appends;  // every write goes to its end (O_APPEND)
    bool console;  // standard output or standard error
};

// Whether two files in the list are one regular file; then *where is the
// first one's and *fault says which the second is ("is also AS"). Allowed are standard
// output and standard error as one file (2>&1), and two files that both
// append (the trace with >>), whose writes cannot overwrite each other.
// Other kinds of file (a terminal, a pipe, /dev/null) may be shared.
bool SameFile(const std::vector<RunFile> &files, std::string *where, std::string *fault);

#endif
