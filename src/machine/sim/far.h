// The far addresses that the simulated FarAddr hands out (far.cpp), and
// the program's objects behind them, for a handler that is given one in
// ES:DI.
#ifndef SCRSEL_MACHINE_SIM_FAR_H
#define SCRSEL_MACHINE_SIM_FAR_H

// The object at a far address that FarAddr handed out, or null when the
// address is not one of the program's objects.
char *SimFarObject(unsigned short seg, unsigned short off);

// Forgets every address handed out (SimReset).
void SimFarReset();

#endif
