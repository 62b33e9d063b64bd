// scrsel for Linux: SCRSEL's core on the simulated PC-9821.
//
// main sets the machine up from the environment, which is the simulator's
// and not SCRSEL's (SCRSEL itself takes no configuration but its command
// line), runs the core, and saves the machine:
//   PC98_SIM_STATE=FILE  load the machine from FILE, save it back at exit
//   PC98_SIM_TRACE=FILE  append one line per platform operation to FILE
//   PC98_SIM_LOCK_WAIT=SECONDS  give up when another run holds the state
//                        file for longer than that
// and puts the console writes on the real standard output and error, with
// MS-DOS's buffering, converted for a terminal.
//
// A fault of the simulator's own (a bad or protected state file, a trace or
// standard output that cannot be written) ends the run with status 2, which
// SCRSEL itself never returns.
#include "front/main.h"

#include <errno.h>
#include <fcntl.h>
#include <locale.h>
#include <string.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/state_file.h"
#include "host/terminal.h"
#include "host/trace.h"
#include "machine/platform.h"
#include "machine/sim/control.h"

namespace {

const char kStateVar[] = "PC98_SIM_STATE";
const char kTraceVar[] = "PC98_SIM_TRACE";
const char kLockWaitVar[] = "PC98_SIM_LOCK_WAIT";
const int kSimulatorFault = 2;

struct Console {
    FILE *file = nullptr;
    std::unique_ptr<TerminalText> terminal;  // null when the bytes go out as written
    int error = 0;                           // errno of the first write that failed
};

Console g_console[3];

struct Trace {
    const char *path = nullptr;
    int fd = -1;
    bool created = false;  // by this run, which removes it when it cannot start
    int error = 0;         // errno of the first line that could not be written
} g_trace;

// One line on standard error, after what SCRSEL wrote to standard output.
void Report(const char *what, const std::string &fault) {
    std::fflush(stdout);
    std::fprintf(stderr, "scrsel: %s: %s\n", what, fault.c_str());
}

const char *Setting(const char *var) {
    const char *value = std::getenv(var);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

void Put(Console &c, const char *bytes, size_t len) {
    if (len == 0 || std::fwrite(bytes, 1, len, c.file) == len || c.error != 0) return;
    c.error = errno != 0 ? errno : EIO;
}

void HostWrite(int handle, const char *buf, unsigned len) {
    Console &c = g_console[handle == kStderr ? kStderr : kStdout];
    if (c.terminal) {
        std::string text = c.terminal->Write(buf, len);
        Put(c, text.data(), text.size());
    } else {
        Put(c, buf, len);
    }
}

void TraceOp(const SimOp &op) {
    if (g_trace.error != 0) return;  // reported once, when the run is done
    std::string line = TraceLine(op) + "\n";
    // One write per line, unbuffered: a run that crashes keeps its trace up
    // to the crash, and O_APPEND keeps the lines of two runs apart.
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = write(g_trace.fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            g_trace.error = n < 0 ? errno : EIO;
            return;
        }
        done += static_cast<size_t>(n);
    }
}

// Whether the console goes to a terminal: then its text is converted.
bool SetUpConsole() {
    setlocale(LC_CTYPE, "");
    g_console[kStdout].file = stdout;
    g_console[kStderr].file = stderr;
    bool terminal = false;
    for (int handle : {kStdout, kStderr}) {
        Console &c = g_console[handle];
        StreamPolicy policy = PolicyFor(handle, isatty(fileno(c.file)) != 0);
        std::setvbuf(c.file, nullptr, policy.buffered ? _IOFBF : _IONBF, 0);
        if (policy.convert) {
            c.terminal.reset(new TerminalText(TerminalCharset()));
            terminal = true;
        }
    }
    SimSetOutputSink(HostWrite);
    return terminal;
}

// Opened before the state file is locked: a trace that blocks in open (a
// FIFO without a reader) holds up this run alone, not the runs after it.
bool SetUpTrace() {
    g_trace.path = Setting(kTraceVar);
    if (g_trace.path == nullptr) return true;
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY;
    while ((g_trace.fd = open(g_trace.path, flags)) < 0 && errno == ENOENT) {
        g_trace.fd = open(g_trace.path, flags | O_CREAT | O_EXCL, 0666);
        if (g_trace.fd >= 0 || errno != EEXIST) {
            g_trace.created = g_trace.fd >= 0;
            break;
        }
    }
    if (g_trace.fd < 0) {
        Report(kTraceVar, std::string(g_trace.path) + ": " + strerror(errno));
        return false;
    }
    SimSetObserver(TraceOp);
    return true;
}

// A run that stops before SCRSEL starts leaves no trace file of its own.
void DropTrace() {
    if (g_trace.created) unlink(g_trace.path);
}

void SayWaiting(const std::string &line) { Report(kStateVar, line); }

// PC98_SIM_LOCK_WAIT: seconds, a fraction allowed; -1 when unset.
bool LockWaitLimit(double *limit) {
    *limit = -1;
    const char *value = Setting(kLockWaitVar);
    if (value == nullptr) return true;
    const char kDigits[] = "0123456789";
    size_t whole = strspn(value, kDigits);
    const char *rest = value + whole;
    size_t fraction = *rest == '.' ? strspn(++rest, kDigits) : 0;
    if (whole + fraction == 0 || rest[fraction] != '\0') {
        Report(kLockWaitVar, "\"" + TraceQuote(value) + "\" is not a number of seconds");
        return false;
    }
    *limit = std::strtod(value, nullptr);
    return true;
}

// The held-back end of text converted for a terminal, and what is left in
// standard output's buffer. False when some of it could not be written.
bool FlushConsole() {
    for (int handle : {kStdout, kStderr}) {
        Console &c = g_console[handle];
        if (!c.terminal) continue;
        std::string rest = c.terminal->Finish();
        Put(c, rest.data(), rest.size());
        c.terminal.reset();
    }
    Console &out = g_console[kStdout];
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && out.error == 0)
        out.error = errno != 0 ? errno : EIO;
    if (out.error == 0) return true;
    Report("standard output", strerror(out.error));
    return false;
}

}  // namespace

int main(int argc, char *argv[]) {
    bool terminal = SetUpConsole();

    // What a user types at a terminal reaches SCRSEL as the CP932 bytes a
    // PC-98 user typing the same characters would give it.
    std::vector<std::string> args(argv, argv + argc);
    if (terminal)
        for (size_t i = 1; i < args.size(); ++i)
            args[i] = ArgumentToCp932(args[i], TerminalCharset());
    std::vector<char *> core_argv;
    for (std::string &a : args) core_argv.push_back(&a[0]);
    core_argv.push_back(nullptr);

    LockWait wait;
    wait.notice = SayWaiting;
    if (!LockWaitLimit(&wait.limit)) return kSimulatorFault;
    if (!SetUpTrace()) return kSimulatorFault;

    // Held from before the load until after the save, so that another run
    // on the same file waits for this one.
    std::unique_ptr<StateFile> state;
    if (const char *path = Setting(kStateVar)) {
        state.reset(new StateFile(path));
        std::string error;
        if (!state->Open(&g_machine, &error, wait)) {
            Report(kStateVar, error);
            DropTrace();
            return kSimulatorFault;
        }
        // Said once, so that a mistyped path shows.
        if (state->IsNew())
            Report((std::string("new state file ") + path).c_str(), "the default machine");
        SimStartRun();
    }

    int status = ScrselMain(static_cast<int>(args.size()), core_argv.data());

    // The run is done: what it did to the machine is kept even when some of
    // its output was lost, and each fault gets its line.
    if (!FlushConsole()) status = kSimulatorFault;
    if (g_trace.error != 0) {
        Report(kTraceVar, std::string(g_trace.path) + ": " + strerror(g_trace.error));
        status = kSimulatorFault;
    }
    if (state) {
        std::string error;
        if (!state->Save(g_machine, &error)) {
            Report(kStateVar, error);
            status = kSimulatorFault;
        }
    }
    return status;
}
