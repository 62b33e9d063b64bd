// The core's entry: one run of SCRSEL, from the command line to the exit
// status. Each build's own main calls it.
#ifndef SCRSEL_FRONT_MAIN_H
#define SCRSEL_FRONT_MAIN_H

// argv[1] is the command, then come the switches; argv[0], the program's
// name, is never read (SCRSEL.COM leaves it empty).
// Returns the exit status, 0 or 1.
int ScrselMain(int argc, char *argv[]);

// Puts every flag that a run sets back as the program starts with them: the
// probe's capability flags (machine/probe.h) and the switches' option flags
// (display/recipes.h). A process that runs ScrselMain more than once, as
// the tests do, calls it between runs.
void ResetFlags();

#endif
