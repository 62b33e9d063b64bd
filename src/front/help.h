// The banner and the help screen.
#ifndef SCRSEL_FRONT_HELP_H
#define SCRSEL_FRONT_HELP_H

// The three lines that open both the help screen and the report, as text
// and as one write to standard output.
extern const char kBanner[];
void PutBanner();

// The sixteen lines of the help screen, on standard output.
void PutHelp();

#endif
