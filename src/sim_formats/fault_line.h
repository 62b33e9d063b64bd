// A fault of the simulator's own, as the host program and the browser
// build both say it: a status that SCRSEL itself never returns, and one
// line on standard error.
#ifndef SCRSEL_SIM_FORMATS_FAULT_LINE_H
#define SCRSEL_SIM_FORMATS_FAULT_LINE_H

#include <string>

const int kSimulatorFault = 2;

// "scrsel: what\n"
inline std::string FaultLine(const std::string &what) { return "scrsel: " + what + "\n"; }

#endif
