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
// A fault of the simulator's own (a bad or protected state file, a trace,
// standard output or standard error that cannot be written) ends the run
// with status 2, which SCRSEL itself never returns. Whatever is lost of the
// output, the machine the run left is saved.
#include "front/main.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/links.h"
#include "host/same_file.h"
#include "host/state_file.h"
#include "host/terminal.h"
#include "host/write_all.h"
#include "machine/platform.h"
#include "machine/sim/control.h"
#include "sim_formats/fault_line.h"
#include "sim_formats/quote.h"
#include "sim_formats/trace.h"

namespace {

const char kStateVar[] = "PC98_SIM_STATE";
const char kTraceVar[] = "PC98_SIM_TRACE";
const char kLockWaitVar[] = "PC98_SIM_LOCK_WAIT";

struct Console {
    int fd = -1;
    // Fully buffered: held until the machine is saved and the state file
    // let go, so that a reader that does not read holds up this run alone.
    bool buffered = false;
    std::string held;
    std::unique_ptr<TerminalText> terminal;  // null when the bytes go out as written
    int error = 0;                           // errno of the first write that failed
};

Console g_console[3];

struct Trace {
    const char *path = nullptr;
    int fd = -1;
    std::string created;  // the file this run made, which it removes when it cannot start
    int error = 0;        // errno of the first line that could not be written
} g_trace;

// While the state file is locked, no write may wait for a reader: a pipe
// that nobody reads, a terminal stopped with Ctrl+S, would keep every other
// run on the file waiting too. What a handle cannot take at once is held
// here, in the order written, and written once the lock is let go.
bool g_locked = false;
struct Held {
    int fd;
    int *error;  // the handle's first fault
    std::string bytes;
};
std::deque<Held> g_held;

// Writes to fd as much of data as it takes without waiting, a pipe's
// atomic size at a time (what poll's "ready" promises room for); how much
// went. A fault goes to *error.
size_t WriteReady(int fd, const char *data, size_t len, int *error) {
    size_t done = 0;
    while (done < len && *error == 0) {
        pollfd ready = {fd, POLLOUT, 0};
        int n = poll(&ready, 1, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) break;  // the reader is behind
        if (n < 0) {
            *error = errno;
            break;
        }
        ssize_t w = write(fd, data + done, std::min(len - done, static_cast<size_t>(PIPE_BUF)));
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno == EAGAIN) break;
        if (w <= 0) *error = w < 0 ? errno : EIO;
        if (w > 0) done += static_cast<size_t>(w);
    }
    return done;
}

// fd's held bytes, as far as it takes them now; whether none are left.
bool CatchUp(int fd) {
    for (auto h = g_held.begin(); h != g_held.end();) {
        if (h->fd != fd) {
            ++h;
            continue;
        }
        size_t n = WriteReady(fd, h->bytes.data(), h->bytes.size(), h->error);
        if (n < h->bytes.size()) {
            h->bytes.erase(0, n);
            return false;
        }
        h = g_held.erase(h);
    }
    return true;
}

// Whether a write to fd may wait for a reader: a regular file takes every
// write at once, and whole, which keeps a long line in one piece.
bool MayWait(int fd) {
    struct stat st;
    return fstat(fd, &st) != 0 || !S_ISREG(st.st_mode);
}

// All of data to fd, or the first fault in *error; while the state file is
// locked, only what fd takes at once, and the rest later.
void Emit(int fd, int *error, const char *data, size_t len) {
    if (*error != 0 || len == 0) return;
    if (!g_locked || !MayWait(fd)) {
        *error = WriteAll(fd, data, len);
        return;
    }
    size_t done = CatchUp(fd) ? WriteReady(fd, data, len, error) : 0;
    if (*error == 0 && done < len)
        g_held.push_back(Held{fd, error, std::string(data + done, len - done)});
}

// The lock is let go: what was held is written, waiting as each reader reads.
void WriteHeld() {
    g_locked = false;
    for (const Held &h : g_held)
        if (*h.error == 0) *h.error = WriteAll(h.fd, h.bytes.data(), h.bytes.size());
    g_held.clear();
}

void Put(Console &c, const char *bytes, size_t len) {
    if (c.buffered) {
        c.held.append(bytes, len);
    } else {
        Emit(c.fd, &c.error, bytes, len);
    }
}

// One line on standard error, at once (it is never buffered).
void Report(const std::string &what, const std::string &fault) {
    std::string line = FaultLine(what + ": " + fault);
    Put(g_console[kStderr], line.data(), line.size());
}

const char *Setting(const char *var) {
    const char *value = std::getenv(var);
    return value != nullptr && *value != '\0' ? value : nullptr;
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
    // One write per line, unbuffered: a run that crashes keeps its trace up
    // to the crash (but for what a reader that is behind has not taken yet),
    // and O_APPEND keeps the lines of two runs apart.
    std::string line = TraceLine(op) + "\n";
    Emit(g_trace.fd, &g_trace.error, line.data(), line.size());
}

// Handles 0, 1 and 2 open before this run opens anything, so that no file
// of its own (the trace, the lock) becomes standard output by chance. One
// that was closed gets /dev/null, read-only: writing to it still fails, as
// writing to a closed handle does.
bool OpenStandardHandles() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        if (open("/dev/null", O_RDONLY) != fd) return false;  // the lowest free one
    }
    return true;
}

// Whether the console goes to a terminal: then its text is converted. Only
// the converters need the locale, and reading it is a good part of a short
// run's cost, so a run whose console is redirected never reads it.
bool SetUpConsole() {
    bool terminal = false;
    for (int handle : {kStdout, kStderr}) {
        Console &c = g_console[handle];
        c.fd = handle;
        StreamPolicy policy = PolicyFor(handle, isatty(c.fd) != 0);
        c.buffered = policy.buffered;
        if (policy.convert) {
            if (!terminal) setlocale(LC_CTYPE, "");
            c.terminal.reset(new TerminalText(TerminalCharset()));
            terminal = true;
        }
    }
    SimSetOutputSink(HostWrite);
    return terminal;
}

// Opened before the state file is locked, and without waiting: a FIFO that
// no one reads is refused at once, where an open would wait for a reader.
// A missing file is created, through links too, as a shell's >> would.
bool SetUpTrace() {
    g_trace.path = Setting(kTraceVar);
    if (g_trace.path == nullptr) return true;
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    std::string target = g_trace.path;
    int err = 0;
    while ((g_trace.fd = open(g_trace.path, flags)) < 0 && errno == ENOENT) {
        // Created where the links end, which is then known to be this run's
        // own file; one made there meanwhile is opened on the next turn.
        if (!FollowLinks(g_trace.path, &target, &err)) break;
        g_trace.fd = open(target.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        if (g_trace.fd >= 0) g_trace.created = target;
        if (g_trace.fd >= 0 || errno != EEXIST) break;
    }
    if (g_trace.fd < 0) {
        if (err == 0) err = errno;
        std::string fault = strerror(err);
        struct stat st;
        if (err == ENXIO && stat(g_trace.path, &st) == 0 && S_ISFIFO(st.st_mode))
            fault = "a FIFO that no one reads";
        std::string where = g_trace.path;
        if (target != g_trace.path) where += " (a link to " + target + ")";
        Report(kTraceVar, where + ": " + fault);
        return false;
    }
    // A live reader is waited for as it reads, line by line.
    fcntl(g_trace.fd, F_SETFL, fcntl(g_trace.fd, F_GETFL) & ~O_NONBLOCK);
    SimSetObserver(TraceOp);
    return true;
}

// A run that stops before SCRSEL starts leaves no trace file of its own.
void DropTrace() {
    if (!g_trace.created.empty()) unlink(g_trace.created.c_str());
}

// The state file, its lock and temporary file, the trace, standard output
// and standard error, as far as they exist: no two may be one file.
bool OneFileTwice(const StateFile *state, const char *state_path) {
    std::vector<RunFile> files;
    auto add = [&files](bool found, const struct stat &st, const std::string &where,
                        const std::string &as, bool appends, bool console) {
        if (found) files.push_back(RunFile{where, as, st, appends, console});
    };
    struct stat st;
    if (state != nullptr) {
        const std::string at = std::string(kStateVar) + ": ";
        add(stat(state->Target().c_str(), &st) == 0, st, at + state_path, "the state file", false,
            false);
        add(lstat(state->LockPath().c_str(), &st) == 0, st, at + state->LockPath(),
            "the state file's lock", false, false);
        add(lstat(state->TempPath().c_str(), &st) == 0, st, at + state->TempPath(),
            "the state file's temporary file", false, false);
    }
    if (g_trace.fd >= 0)
        add(fstat(g_trace.fd, &st) == 0, st, std::string(kTraceVar) + ": " + g_trace.path,
            std::string("the trace file (") + kTraceVar + ")", true, false);
    add(fstat(kStdout, &st) == 0, st, "standard output", "standard output",
        (fcntl(kStdout, F_GETFL) & O_APPEND) != 0, true);
    add(fstat(kStderr, &st) == 0, st, "standard error", "standard error",
        (fcntl(kStderr, F_GETFL) & O_APPEND) != 0, true);
    std::string where, fault;
    if (!SameFile(files, &where, &fault)) return false;
    Report(where, fault);
    return true;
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

// The held-back ends of text converted for a terminal.
void FinishTerminals() {
    for (int handle : {kStdout, kStderr}) {
        Console &c = g_console[handle];
        if (!c.terminal) continue;
        std::string rest = c.terminal->Finish();
        Put(c, rest.data(), rest.size());
        c.terminal.reset();
    }
}

// Standard output's buffer, written once the machine is saved.
void FlushStdout() {
    Console &out = g_console[kStdout];
    out.buffered = false;
    Put(out, out.held.data(), out.held.size());
    out.held.clear();
}

}  // namespace

int main(int argc, char *argv[]) {
    // A reader that has gone is a write fault like any other, reported
    // once the machine is saved, not a signal that ends the run before.
    signal(SIGPIPE, SIG_IGN);
    if (!OpenStandardHandles()) return kSimulatorFault;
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

    // Everything that could stop the save is found out before anything is
    // created; the lock is then held from before the load until after the
    // save, so that another run on the same file waits for this one.
    const char *path = Setting(kStateVar);
    std::unique_ptr<StateFile> state;
    std::string error;
    if (path != nullptr) {
        state.reset(new StateFile(path));
        if (!state->Check(&error)) {
            Report(kStateVar, error);
            DropTrace();
            return kSimulatorFault;
        }
    }
    if (OneFileTwice(state.get(), path)) {
        DropTrace();
        return kSimulatorFault;
    }
    if (state) {
        if (!state->Open(&g_machine, &error, wait)) {
            Report(kStateVar, error);
            DropTrace();
            return kSimulatorFault;
        }
        g_locked = true;
        // Said once, so that a mistyped path shows.
        if (state->IsNew()) Report(std::string("new state file ") + path, "the default machine");
        SimStartRun();
    }

    int status = ScrselMain(static_cast<int>(args.size()), core_argv.data());

    // The run is done: what it did to the machine is kept first, even when
    // some of its output is lost, and each fault then gets its line.
    FinishTerminals();
    std::string save_error;
    bool saved = !state || state->Save(g_machine, &save_error);
    state.reset();  // lets the next run in
    WriteHeld();
    FlushStdout();

    if (g_console[kStdout].error != 0) {
        Report("standard output", strerror(g_console[kStdout].error));
        status = kSimulatorFault;
    }
    if (g_trace.error != 0) {
        Report(kTraceVar, std::string(g_trace.path) + ": " + strerror(g_trace.error));
        status = kSimulatorFault;
    }
    if (!saved) {
        Report(kStateVar, save_error);
        status = kSimulatorFault;
    }
    // Standard error itself failed: no line can say so, the status does.
    if (g_console[kStderr].error != 0) status = kSimulatorFault;
    return status;
}
