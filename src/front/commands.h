// The command table: which routine a folded command character runs.
#ifndef SCRSEL_FRONT_COMMANDS_H
#define SCRSEL_FRONT_COMMANDS_H

typedef int (*CommandRoutine)();

// The routine for cmd, or null when cmd names no command.
CommandRoutine FindCommand(int cmd);

#endif
