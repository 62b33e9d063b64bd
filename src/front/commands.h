// The command table: for each command its letter, what it runs and its line
// on the help screen. Dispatch and the help screen both read it. What a
// command runs returns the exit status, 0 or 1.
#ifndef SCRSEL_FRONT_COMMANDS_H
#define SCRSEL_FRONT_COMMANDS_H

#include "display/recipes.h"

struct __attribute__((packed)) Command {
    char letter;                 // as folded: upper case, and "?" (which "_" folds to)
    const CommonRecipe *recipe;  // the common mode recipe that it runs, or null...
    int (*run)();                // ...and then the routine that it runs
    const char *help;            // its whole line on the help screen
};

// In the order of the help screen.
extern const Command kCommands[];
extern const unsigned kCommandCount;

// Runs what the folded command character cmd names and returns its result,
// 0 or 1; -1, with nothing run, when cmd names no command.
int RunCommand(int cmd);

#endif
