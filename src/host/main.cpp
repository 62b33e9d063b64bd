// scrsel for Linux: SCRSEL's core on the simulated PC-9821.
//
// main sets the machine up from the environment, which is the simulator's
// and not SCRSEL's (SCRSEL itself takes no configuration but its command
// line), runs the core, and saves the machine:
//   PC98_SIM_STATE=FILE  load the machine from FILE, save it back at exit
//   PC98_SIM_TRACE=FILE  append one line per platform operation to FILE
// and puts the console writes on the real standard output and error, with
// MS-DOS's buffering, converted for a terminal.
//
// A fault of the simulator's own (a bad state file, an unwritable trace or
// state) ends the run with status 2, which SCRSEL itself never returns.
#include "front/main.h"

#include <errno.h>
#include <fcntl.h>
#include <locale.h>
#include <string.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/state.h"
#include "host/terminal.h"
#include "host/trace.h"
#include "machine/platform.h"
#include "machine/sim/control.h"

namespace {

const char kStateVar[] = "PC98_SIM_STATE";
const char kTraceVar[] = "PC98_SIM_TRACE";
const int kSimulatorFault = 2;

struct Console {
    FILE *file;
    CharsetConverter *converter;  // null when the bytes go out as written
};

Console g_console[3] = {{nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}};
std::string g_state_path;  // empty: the machine is not saved
int g_trace_fd = -1;

[[noreturn]] void Fail(const char *var, const std::string &what) {
    std::fprintf(stderr, "scrsel: %s: %s\n", var, what.c_str());
    std::exit(kSimulatorFault);
}

const char *Setting(const char *var) {
    const char *value = std::getenv(var);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

void Put(FILE *file, const std::string &bytes) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
}

void HostWrite(int handle, const char *buf, unsigned len) {
    Console &c = g_console[handle == kStderr ? kStderr : kStdout];
    if (c.converter != nullptr) {
        Put(c.file, c.converter->Convert(buf, len));
    } else {
        std::fwrite(buf, 1, len, c.file);
    }
}

void Trace(const SimOp &op) {
    std::string line = TraceLine(op) + "\n";
    // One write per line, unbuffered: a run that crashes keeps its trace up
    // to the crash, and O_APPEND keeps the lines of two runs apart.
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = write(g_trace_fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a full disk costs trace lines, not the run
        done += static_cast<size_t>(n);
    }
}

void SetUpConsole() {
    setlocale(LC_CTYPE, "");
    g_console[kStdout].file = stdout;
    g_console[kStderr].file = stderr;
    for (int handle : {kStdout, kStderr}) {
        Console &c = g_console[handle];
        StreamPolicy policy = PolicyFor(handle, isatty(fileno(c.file)) != 0);
        std::setvbuf(c.file, nullptr, policy.buffered ? _IOFBF : _IONBF, 0);
        if (policy.convert) c.converter = new CharsetConverter(TerminalCharset());
    }
}

void SetUpState() {
    const char *path = Setting(kStateVar);
    if (path == nullptr) return;
    std::string error;
    if (LoadStateFile(path, &g_machine, &error) == LoadResult::kFailed) Fail(kStateVar, error);
    // The file keeps the port 6Ah bytes of the run that saved it; this run
    // starts with none, so that the saved file shows only its own.
    g_machine.port_6a.clear();
    g_state_path = path;
}

void SetUpTrace() {
    const char *path = Setting(kTraceVar);
    if (path == nullptr) return;
    g_trace_fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
    if (g_trace_fd < 0) Fail(kTraceVar, std::string(path) + ": " + strerror(errno));
    SimSetObserver(Trace);
}

// What the run leaves: the held-back end of converted text, then the
// machine. A run that crashes never gets here, so it saves nothing.
int Finish(int status) {
    for (int handle : {kStdout, kStderr}) {
        Console &c = g_console[handle];
        if (c.converter == nullptr) continue;
        Put(c.file, c.converter->Finish());
        delete c.converter;
        c.converter = nullptr;
    }
    if (!g_state_path.empty()) {
        std::string error;
        if (!SaveStateFile(g_state_path, g_machine, &error)) {
            std::fflush(stdout);
            std::fprintf(stderr, "scrsel: %s: %s\n", kStateVar, error.c_str());
            return kSimulatorFault;
        }
    }
    return status;
}

}  // namespace

int main(int argc, char *argv[]) {
    SetUpConsole();
    SimSetOutputSink(HostWrite);
    SetUpState();
    SetUpTrace();
    return Finish(ScrselMain(argc, argv));
}
