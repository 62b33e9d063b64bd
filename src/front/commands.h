// The command table: which routine a folded command character runs.
#ifndef SCRSEL_FRONT_COMMANDS_H
#define SCRSEL_FRONT_COMMANDS_H

// Runs the routine that the folded command character cmd names and returns
// its result, 0 or 1; -1, with nothing run, when cmd names no command.
int RunCommand(int cmd);

#endif
