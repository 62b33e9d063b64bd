// The simulator's call log: one record per platform operation, in order,
// for the tests and the host's trace (SimLog in control.h).
#ifndef SCRSEL_MACHINE_SIM_LOG_H
#define SCRSEL_MACHINE_SIM_LOG_H

#include <string>

// One platform operation, as the call log keeps it.
struct SimOp {
    enum Kind { kInt, kPeek, kPoke, kOut, kWrite } kind;
    int number = 0;                // interrupt, port or handle
    unsigned short regs_in[10]{};  // REGPACK order, for kInt
    unsigned short regs_out[10]{};
    std::string buf_in, buf_out;  // 30BIOS detection buffer (kBios30DetectBytes)
    unsigned seg = 0, off = 0;    // kPeek, kPoke
    unsigned char value = 0;      // byte read, written or sent
    std::string text;             // kWrite
};

#endif
