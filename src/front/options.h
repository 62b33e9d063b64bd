// The option flags and the switch that sets them.
#ifndef SCRSEL_FRONT_OPTIONS_H
#define SCRSEL_FRONT_OPTIONS_H

// Booleans, a byte each like the capability flags. Both start at 1; only the recipe of command v
// (and x through it) reads them.
extern signed char b30mode;  // -T / -t: ask TT-API for its 30-line setting
extern signed char bVmode;   // -V / -v: let command v drive TT-API at all

// Applies one switch; opt points just behind its "-" or "/".
void CheckOption(const char *opt);

#endif
