// The dispatch through the command list (front/commands.cpp).
#ifndef SCRSEL_FRONT_COMMANDS_H
#define SCRSEL_FRONT_COMMANDS_H

// The command character folded: the bytes above "Z" drop by 20h (so "a"
// to "z" become "A" to "Z", and "_" becomes "?"); every other one, 80h up
// taken as negative, stays.
constexpr int FoldedCommand(int c) { return c > 'Z' ? c - 0x20 : c; }

// Runs what the folded command character cmd names and returns its result,
// 0 or 1; -1, with nothing run, when cmd names no command.
int RunCommand(int cmd);

#endif
