// The switches after the command.
#ifndef SCRSEL_FRONT_OPTIONS_H
#define SCRSEL_FRONT_OPTIONS_H

// Applies one switch to the option flags of command v (display/recipes.h);
// opt points just behind its "-" or "/". Only its first letter counts, and
// an unknown letter changes nothing.
void CheckOption(const char *opt);

#endif
