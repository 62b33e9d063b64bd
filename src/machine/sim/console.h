// The console of the simulated machine, between the formatter (console.cpp)
// and the platform door (platform.cpp), which logs each write.
#ifndef SCRSEL_MACHINE_SIM_CONSOLE_H
#define SCRSEL_MACHINE_SIM_CONSOLE_H

// Logs one write of the formatter (a whole FPrint call) and hands it to
// the output sink.
void ConWrite(int handle, const char *buf, unsigned len);

#endif
