// The browser build's entry: one run of SCRSEL on the simulated PC-9821,
// all in memory, for the web page (web/page/simulator.js calls it).
//
// In: the machine's state text (as a state file holds it; empty for the
// default machine) and the command line's tail after the program's name,
// which is cut as the shell cuts a long one (command_tail.h) and split as
// SCRSEL.COM's start-up splits it. Out: the exit status, what SCRSEL wrote
// to standard output and standard error, the trace and the state text
// written back, each as the host program gives them for the same run, and
// the whole machine after the run (every key, as a new state file has it);
// the trace and the machine also as JSON, for the page.
//
// The calls, as the module exports them:
//   scrsel_input(size)       a buffer of size bytes for the input: the
//                            state text, then the command tail
//   scrsel_run(state_size)   runs SCRSEL; its exit status, or 2 for an
//                            input that the simulator refuses (one line on
//                            standard error, as the host program says it)
//   scrsel_machine()         the machine of a state text (the whole input)
//                            as JSON in output 7: 0, or 2 for a text that
//                            the simulator refuses (one line in output 1)
//   scrsel_split()           the arguments of the tail (the whole input,
//                            cut as scrsel_run cuts it), NUL
//                            after each in output 4; their number
//   scrsel_output(n), scrsel_output_size(n)
//                            output n: 0 standard output, 1 standard error,
//                            2 the trace, 3 the state text, 4 the arguments,
//                            5 the whole machine, 6 the trace as JSON, 7 the
//                            machine after the run as JSON (json.h)
#include "front/main.h"

#include <string>
#include <vector>

#include "browser/command_tail.h"
#include "machine/sim/control.h"
#include "sim_formats/fault_line.h"
#include "sim_formats/json.h"
#include "sim_formats/state.h"
#include "sim_formats/state_room.h"
#include "sim_formats/trace.h"

#define SCRSEL_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

enum Output {
    kOutStdout,
    kOutStderr,
    kOutTrace,
    kOutState,
    kOutArgs,
    kOutMachine,
    kOutTraceJson,
    kOutMachineJson,
    kOutputs
};

std::string g_input;
std::string g_out[kOutputs];

int Refuse(const std::string &what) {
    g_out[kOutStderr] = FaultLine(what);
    return kSimulatorFault;
}

// The machine of a state text, as the host program loads a state file.
bool Load(const std::string &state, SimMachine *m) {
    std::string fault;
    if (LoadStateText(state, m, &fault)) return true;
    Refuse("state: " + fault);
    return false;
}

void ClearOutputs() {
    for (std::string &out : g_out) {
        out.clear();
        out.shrink_to_fit();
    }
}

}  // namespace

SCRSEL_EXPORT(scrsel_input) char *ScrselInput(unsigned size) {
    g_input.assign(size, '\0');
    return &g_input[0];
}

SCRSEL_EXPORT(scrsel_run) int ScrselRun(unsigned state_size) {
    ClearOutputs();
    if (state_size > g_input.size()) return Refuse("the state text is longer than the input");
    const std::string state = g_input.substr(0, state_size);
    const std::string tail = TailAsShellPasses(g_input.substr(state_size));

    SimReset();
    ResetFlags();
    if (!state.empty() && !Load(state, &g_machine)) return kSimulatorFault;
    const SimMachine before = g_machine;
    SimStartRun();

    std::vector<std::string> args = SplitCommandTail(tail);
    args.insert(args.begin(), "SCRSEL");
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const int status = ScrselMain(static_cast<int>(args.size()), argv.data());

    g_out[kOutStdout] = SimStdout();
    g_out[kOutStderr] = SimStderr();
    for (const SimOp &op : SimLog()) g_out[kOutTrace] += TraceLine(op) + "\n";
    g_out[kOutTraceJson] = TraceJson(SimLog());
    g_out[kOutMachine] = FormatState(g_machine);
    g_out[kOutMachineJson] = MachineJson(g_machine);
    g_out[kOutState] = state.empty() ? g_out[kOutMachine] : UpdateState(state, before, g_machine);
    return status;
}

SCRSEL_EXPORT(scrsel_machine) int ScrselMachine() {
    ClearOutputs();
    SimMachine m;
    if (!Load(g_input, &m)) return kSimulatorFault;
    g_out[kOutMachineJson] = MachineJson(m);
    return 0;
}

SCRSEL_EXPORT(scrsel_split) unsigned ScrselSplit() {
    std::vector<std::string> args = SplitCommandTail(TailAsShellPasses(g_input));
    g_out[kOutArgs].clear();
    for (const std::string &a : args) g_out[kOutArgs] += a + '\0';
    return static_cast<unsigned>(args.size());
}

SCRSEL_EXPORT(scrsel_output) const char *ScrselOutput(int which) {
    return which >= 0 && which < kOutputs ? g_out[which].data() : nullptr;
}

SCRSEL_EXPORT(scrsel_output_size) unsigned ScrselOutputSize(int which) {
    return which >= 0 && which < kOutputs ? static_cast<unsigned>(g_out[which].size()) : 0;
}
