// libFuzzer target: SCRSEL's command line run on any machine that a state
// file can hold. The input gives the machine, field by field, then up to
// four arguments. Properties:
//   - nothing crashes, and the exit status is 0 or 1;
//   - the machine the run leaves is one a state file holds: written back
//     into the file it came from, it loads again as that machine;
//   - a run of anything but a mode command leaves the machine as it was
//     (the record of port 6Ah aside, which starts empty on every run);
//   - a run is the same, output, trace and machine, when run again from
//     the same machine after a run of another command line: nothing of
//     the other run is left in a flag;
//   - a mode command run again on the machine it left leaves it so;
//   - every platform operation makes one trace line.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "front/command_list.h"
#include "front/commands.h"
#include "front/main.h"
#include "machine/sim/control.h"
#include "machine/sim/machine.h"
#include "sim_formats/state.h"
#include "sim_formats/trace.h"

namespace {

typedef unsigned char Byte;

// Any value of every field that the state file has a word for.
SimMachine AnyMachine(FuzzedDataProvider *in) {
    SimMachine m;
    m.bios_045c = in->ConsumeIntegral<Byte>();
    m.bios_0458 = in->ConsumeIntegral<Byte>();
    m.crt_mode = in->ConsumeIntegral<Byte>();
    m.crt_scan = in->ConsumeBool() ? 0x08 : 0x0c;
    m.colors256 = in->ConsumeBool();
    m.text_on = in->ConsumeBool();
    m.dos_0111 = in->ConsumeIntegral<Byte>();
    m.dos_0112 = in->ConsumeIntegral<Byte>();
    m.dos_0113 = in->ConsumeIntegral<Byte>();
    m.tt.resident = in->ConsumeBool();
    m.tt.presence = in->ConsumeBool() ? 0x5454 : in->ConsumeIntegral<unsigned short>();
    m.tt.lines_ah = in->ConsumeIntegral<Byte>();
    m.tt.lines_al = in->ConsumeIntegral<Byte>();
    m.tt.mode = static_cast<TtMode>(in->ConsumeIntegralInRange(0, 2));
    m.bios30.resident = in->ConsumeBool();
    m.bios30.detect = static_cast<Bios30Detect>(in->ConsumeIntegralInRange(0, 2));
    m.bios30.lines_ah = in->ConsumeIntegral<Byte>();
    m.bios30.lines_al = in->ConsumeIntegral<Byte>();
    m.bios30.limit_ah = in->ConsumeIntegral<Byte>();
    m.bios30.limit_al = in->ConsumeIntegral<Byte>();
    m.bios30.lines_bx = in->ConsumeIntegral<unsigned short>();
    m.xs.resident = in->ConsumeBool();
    m.xs.presence = in->ConsumeBool() ? 0x0000 : in->ConsumeIntegral<unsigned short>();
    return m;
}

// The machine as a state file loads it, for comparing two machines whole.
std::string Text(const SimMachine &m) { return FormatState(m); }

struct Run {
    int status;
    std::string out, err, trace;
    SimMachine machine;
};

Run RunOn(const SimMachine &m, const std::vector<std::string> &args) {
    SimReset();
    ResetFlags();
    g_machine = m;
    SimStartRun();
    std::vector<std::string> storage{"SCRSEL"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &s : storage) argv.push_back(&s[0]);
    argv.push_back(nullptr);
    Run r;
    r.status = ScrselMain(static_cast<int>(storage.size()), argv.data());
    r.out = SimStdout();
    r.err = SimStderr();
    for (const SimOp &op : SimLog()) {
        std::string line = TraceLine(op);
        CHECK(!line.empty() && line.find('\n') == std::string::npos);
        r.trace += line + "\n";
    }
    r.machine = g_machine;
    return r;
}

// Up to four arguments, each ending where an argv string would.
std::vector<std::string> AnyArguments(FuzzedDataProvider *in) {
    std::vector<std::string> args;
    int count = in->ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < count; ++i) {
        std::string arg = in->ConsumeRandomLengthString(16);
        args.push_back(arg.substr(0, arg.find('\0')));
    }
    return args;
}

// A mode command, in either case: a command of the command list that sets
// a scan rate.
bool IsModeCommand(const std::vector<std::string> &args) {
    if (args.empty() || args[0].size() != 1) return false;
    const int cmd = FoldedCommand(static_cast<signed char>(args[0][0]));
    for (const CommandRow &row : kCommandList) {
        if (CommandLetter(row) == cmd) return row.scan != 0;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    SimMachine m = AnyMachine(&in);
    const std::string file = FormatState(m);
    SimMachine loaded;
    StateFault fault;
    CHECK(ParseState(file, &loaded, &fault));
    CHECK(Text(loaded) == Text(m));

    const std::vector<std::string> args = AnyArguments(&in), other = AnyArguments(&in);

    Run first = RunOn(m, args);
    CHECK(first.status == 0 || first.status == 1);

    SimMachine after;
    CHECK(ParseState(UpdateState(file, loaded, first.machine), &after, &fault));
    CHECK(Text(after) == Text(first.machine));

    SimMachine unchanged = m;
    unchanged.port_6a.clear();
    if (!IsModeCommand(args)) CHECK(Text(first.machine) == Text(unchanged));

    RunOn(m, other);
    Run again = RunOn(m, args);
    CHECK(again.status == first.status && again.out == first.out && again.err == first.err);
    CHECK(again.trace == first.trace && Text(again.machine) == Text(first.machine));

    if (IsModeCommand(args)) {
        Run twice = RunOn(first.machine, args);
        CHECK(Text(twice.machine) == Text(first.machine));
    }
    return 0;
}
