// A whole state text, written from a machine: every key with its group's comment.
#include "sim_formats/state.h"
#include "sim_formats/state_keys.h"

std::string FormatState(const SimMachine &m) {
    SimMachine machine = m;  // the rows refer to fields they may change
    std::string out =
        "# Simulated PC-9821 for the host scrsel (PC98_SIM_STATE).\n"
        "# Bytes and words in hexadecimal, lists comma-separated. A run\n"
        "# writes back the values it changed and keeps the rest of the file.\n";
    for (const Row &row : Rows(machine)) {
        if (row.comment != nullptr) out += std::string("\n# ") + row.comment + "\n";
        out += KeyLine(row) + "\n";
    }
    return out;
}
