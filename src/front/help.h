// The help screen.
#ifndef SCRSEL_FRONT_HELP_H
#define SCRSEL_FRONT_HELP_H

// The help screen, on standard output: the banner, the usage line, a line
// for each command and an empty line.
void PutHelp();

// Command ?: the help screen, and status 0.
int RunHelp();

#endif
