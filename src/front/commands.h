// The command table and the dispatch through it (front/commands.cpp).
#ifndef SCRSEL_FRONT_COMMANDS_H
#define SCRSEL_FRONT_COMMANDS_H

// Runs what the folded command character cmd names and returns its result,
// 0 or 1; -1, with nothing run, when cmd names no command.
int RunCommand(int cmd);

#endif
