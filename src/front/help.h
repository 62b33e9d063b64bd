// The banner and the help screen.
#ifndef SCRSEL_FRONT_HELP_H
#define SCRSEL_FRONT_HELP_H

// The three lines that open both the help screen and the report; each
// writes them as the first piece of its own format.
extern const char kBanner[];

// The sixteen lines of the help screen, on standard output.
void PutHelp();

#endif
