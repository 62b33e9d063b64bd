// SCRSEL.COM's command-tail split (src/machine/dos/start.S), as plain C++:
// the browser build gets its arguments from it, and the tail fuzz target
// holds it equal to the start-up's own bytes.
#ifndef SCRSEL_BROWSER_COMMAND_TAIL_H
#define SCRSEL_BROWSER_COMMAND_TAIL_H

#include <stddef.h>

#include <string>
#include <vector>

// The most the PSP holds at 81h (to FFh): what a length byte can give.
const size_t kCommandTailMax = 127;

// The arguments after argv[0] in the tail, as start.S gives them to main:
// the tail ends at its length or at the first CR; blanks (space, tab)
// outside quotes end an argument; any other byte, a quote too, opens one;
// a quote toggles quoting and is dropped. main sees C strings, so an
// argument ends at a NUL byte in it.
std::vector<std::string> SplitCommandTail(const std::string &tail);

#endif
