// Control of the simulated PC-9821, for tests and for the host program.
#ifndef SCRSEL_MACHINE_SIM_CONTROL_H
#define SCRSEL_MACHINE_SIM_CONTROL_H

#include <string>
#include <vector>

#include "machine/sim/log.h"
#include "machine/sim/machine.h"

// Puts the default machine back, empties the call log and the captured
// output, and restores the capturing output sink.
void SimReset();

// Begins a run of the program on the machine as it stands, loaded from a
// saved state, say. The bytes written to port 6Ah are a record of one run:
// they start empty, so that the machine afterwards shows only this run's.
void SimStartRun();

// Every platform operation since the last reset, in order.
const std::vector<SimOp> &SimLog();

// What the program wrote to handles 1 and 2 since the last reset, as bytes,
// when the capturing sink is in place.
const std::string &SimStdout();
const std::string &SimStderr();

// Where console writes go after they are logged. The default sink captures
// them for SimStdout/SimStderr.
typedef void (*SimOutputSink)(int handle, const char *buf, unsigned len);
void SimSetOutputSink(SimOutputSink sink);

// Called for each operation as it is logged (the host's trace), or null.
typedef void (*SimOpObserver)(const SimOp &op);
void SimSetObserver(SimOpObserver observer);

#endif
