// SCRSEL.COM's command-tail split (src/machine/dos/start.S), as plain C++:
// the browser build gets its arguments from it, and the tail fuzz target
// holds it equal to the start-up's own bytes.
#ifndef SCRSEL_BROWSER_COMMAND_TAIL_H
#define SCRSEL_BROWSER_COMMAND_TAIL_H

#include <stddef.h>

#include <string>
#include <vector>

// The most of a command line's tail that DOSBox-X's shell passes to a
// program, measured there: the first 126 bytes (the CR after them at FFh),
// the rest dropped, however long the typed line.
const size_t kShellTailMax = 126;

// The tail a program gets for the tail the shell read after its name
// (redirections taken out): cut as DOSBox-X's shell cuts it. The page
// hands the browser build the whole tail, and the cut is made here only.
std::string TailAsShellPasses(const std::string &line_tail);

// The arguments after argv[0] in the tail, as start.S gives them to main:
// the tail ends at its length or at the first CR; blanks (space, tab)
// outside quotes end an argument; any other byte, a quote too, opens one;
// a quote toggles quoting and is dropped. main sees C strings, so an
// argument ends at a NUL byte in it.
std::vector<std::string> SplitCommandTail(const std::string &tail);

#endif
