// The host program as a user runs it: scrsel as a subprocess, with the
// simulator's environment variables, its state file, trace and console.
// Where a save of the state file is also checked through the StateFile API,
// one table drives both.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "expect.h"
#include "host/state_file.h"
#include "scratch_dir.h"
#include "sim_formats/state.h"
#include "state_faults.h"

extern char **environ;

namespace {

struct Result {
    int status = -1;  // the exit status, or -1 when a signal ended the run
    int signal = 0;
    std::string out, err;
};

// The environment of this test without the simulator's variables, plus
// the given ones.
std::vector<std::string> Environment(const std::map<std::string, std::string> &vars) {
    std::vector<std::string> env;
    for (char **e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        if (entry.rfind("PC98_SIM_", 0) != 0) env.push_back(entry);
    }
    for (const auto &v : vars) env.push_back(v.first + "=" + v.second);
    return env;
}

// scrsel, opened for Exec. A child opens it before it may become another
// user, who need not be able to reach the build folder.
int OpenScrsel() { return open(SCRSEL_BINARY, O_RDONLY | O_CLOEXEC); }

// Runs the program opened as `program` (OpenScrsel).
[[noreturn]] void Exec(int program, const std::vector<std::string> &args,
                       const std::vector<std::string> &env) {
    std::vector<char *> argv, envp;
    std::string name = SCRSEL_BINARY;
    argv.push_back(&name[0]);
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string &e : env) envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    fexecve(program, argv.data(), envp.data());
    _exit(127);
}

// For Launch::in_child: the run goes on as nobody (65534), so that the
// permission bits count even for a test run as root.
void BecomeNobody() {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(125);
}

// For Launch::in_child: a run that waits for ever (on a lock, in an open)
// fails the test rather than hanging it.
void EndStuckRun() { alarm(20); }

// For the in_child hooks below: one end of a pipe that the test holds the
// other end of, set before the fork.
int g_pipe_end = -1;

// For a table's in_child: the row's own hook, after EndStuckRun.
void (*g_then)() = nullptr;

// Everything that a run's handles read or write, as far as the test can
// tell: the bytes that came out of a pipe once its last writer is gone.
std::string Drain(int fd) {
    std::string got;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
    return got;
}

// How a run is started beyond its arguments and variables.
struct Launch {
    const char *out = nullptr;     // standard output to this file; null: captured
    void (*in_child)() = nullptr;  // runs in the child just before the exec
};

// Where a save of the state file is made: through the StateFile API in the
// test's own code, or by the program as a user runs it.
enum class Level { kStateFile, kProgram };

// The values that v changes on the default machine, for a save at the
// StateFile level that leaves the file as the program's v does.
void AsVLeavesIt(SimMachine *m) {
    m->crt_mode = 0x32;
    m->crt_scan = 0x0c;
    m->dos_0112 = 0x1d;
}

// For in_child: no file may grow, as a shell's `ulimit -f 0` leaves it, so
// that the first byte written ends the process.
void NoGrowth() {
    signal(SIGXFSZ, SIG_DFL);
    rlimit none = {0, 0};
    setrlimit(RLIMIT_FSIZE, &none);
}

// A fresh folder per test; scrsel runs in it with stdout and stderr
// redirected to files.
class SimHost : public ScratchDirTest {
  protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        state_ = dir_ + "/m.state";
    }

    // Starts scrsel in the test's folder, without waiting for it.
    pid_t Spawn(const std::vector<std::string> &args,
                const std::map<std::string, std::string> &vars, const std::string &out,
                const std::string &err, void (*in_child)() = nullptr) const {
        std::vector<std::string> env = Environment(vars);
        pid_t child = fork();
        if (child == 0) {
            int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int program = OpenScrsel();
            if (o < 0 || e < 0 || program < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 ||
                chdir(dir_.c_str()) != 0)
                _exit(126);
            if (in_child != nullptr) in_child();
            Exec(program, args, env);
        }
        return child;
    }

    static Result Wait(pid_t child) {
        Result r;
        int status = 0;
        if (child > 0 && waitpid(child, &status, 0) == child) {
            if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
            if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
        }
        return r;
    }

    Result Run(const std::vector<std::string> &args, const std::map<std::string, std::string> &vars,
               Launch launch = {}) const {
        // Beside the folder, not in it, so that tests can list the folder.
        std::string out = dir_ + ".out", err = dir_ + ".err";
        Result r =
            Wait(Spawn(args, vars, launch.out != nullptr ? launch.out : out, err, launch.in_child));
        if (launch.out == nullptr) r.out = ReadFile(out);
        r.err = ReadFile(err);
        unlink(out.c_str());
        unlink(err.c_str());
        return r;
    }

    // One run on the machine in the state file.
    Result RunOn(const std::string &command) const {
        return Run({command}, {{"PC98_SIM_STATE", state_}});
    }

    // One save of the machine in the state file, in a child process and at
    // either level: the StateFile API (open, change what v changes, save,
    // with before_rename as Save's hook) or the program (v). in_child runs
    // first in the child.
    pid_t StartSave(Level level, void (*in_child)() = nullptr,
                    void (*before_rename)() = nullptr) const {
        if (level == Level::kProgram)
            return Spawn({"v"}, {{"PC98_SIM_STATE", state_}}, "/dev/null", "/dev/null", in_child);
        pid_t child = fork();
        if (child == 0) {
            if (in_child != nullptr) in_child();
            bool saved = false;
            {
                StateFile file(state_);  // let go before the exit
                SimMachine m;
                std::string error;
                if (file.Open(&m, &error)) {
                    AsVLeavesIt(&m);
                    saved = file.Save(m, &error, before_rename);
                }
            }
            _exit(saved ? 0 : 1);
        }
        return child;
    }

    // The value of a key as the state file holds it now.
    std::string Key(const std::string &key) const {
        std::istringstream in(ReadFile(state_));
        std::string line;
        const std::string head = key + " =";
        while (std::getline(in, line)) {
            if (line.rfind(head, 0) != 0) continue;
            std::string value = line.substr(head.size());
            return value.empty() ? value : value.substr(1);  // after "= "
        }
        return "(missing)";
    }

    std::string state_;
};

TEST_F(SimHost, ModeCommandsLastIntoTheNextRun) {
    Result v = RunOn("v");
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, Expected("clear-screen.txt"));
    EXPECT_EQ(Key("crt.mode"), "32");
    EXPECT_EQ(Key("crt.scan"), "0c");
    EXPECT_EQ(Key("dos.0112"), "1d");

    Result i = RunOn("i");
    EXPECT_EQ(i.status, 0);
    EXPECT_EQ(i.out, ExpectedSjis("report/after-v.txt"));

    Result again = RunOn("v");
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "") << "the previous mode is 32h: no clear-screen sequence";

    Result n = RunOn("n");
    EXPECT_EQ(n.status, 0);
    EXPECT_EQ(n.out, Expected("clear-screen.txt"));
    EXPECT_EQ(Key("crt.mode"), "21");
    EXPECT_EQ(Key("crt.scan"), "08");
    EXPECT_EQ(Key("dos.0112"), "18");

    i = RunOn("i");
    EXPECT_EQ(i.out, ExpectedSjis("report/default.txt"));
}

TEST_F(SimHost, WithoutAStateFileEachRunStartsAfresh) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Result v = Run({"v"}, {});
        EXPECT_EQ(v.status, 0);
        EXPECT_EQ(v.out, Expected("clear-screen.txt"));
    }
    EXPECT_TRUE(Entries().empty()) << "nothing is written";
}

TEST_F(SimHost, MissingStateFileIsCreatedFromTheDefaultMachine) {
    Result help = RunOn("?");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(ReadFile(state_), FormatState(SimMachine()));
    EXPECT_EQ(Entries(), std::vector<std::string>{"m.state"});
}

TEST_F(SimHost, Port6aHoldsTheBytesOfTheLastRunOnly) {
    EXPECT_EQ(RunOn("x").status, 0);
    EXPECT_EQ(Key("port.6a"), "07,20,68,06");
    EXPECT_EQ(RunOn("i").status, 0);
    EXPECT_EQ(Key("port.6a"), "");
}

// Each fault of tests/state_faults.h, which the parser's test also runs,
// and a folder where the file should be: one line that names the file and
// the fault, and nothing run, written or left beside it.
TEST_F(SimHost, BadStateFileStopsTheRunAndIsLeftAlone) {
    struct Case {
        std::string name, text;
        bool directory;
        std::string fault;  // after "PATH: "
    };
    std::vector<Case> cases;
    for (const StateFaultCase &c : kStateFaults) {
        std::string at = c.line == 0 ? "" : "line " + std::to_string(c.line) + ": ";
        cases.push_back({c.name, c.text, false, at + c.what});
    }
    cases.push_back({"a directory", "", true, "is a directory"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.directory) {
            ASSERT_EQ(mkdir(state_.c_str(), 0755), 0);
        } else {
            WriteFile(state_, c.text);
        }
        Result r = Run({"v"}, {{"PC98_SIM_STATE", state_}, {"PC98_SIM_TRACE", dir_ + "/t"}});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "scrsel: PC98_SIM_STATE: " + state_ + ": " + c.fault + "\n");
        if (c.directory) {
            struct stat st;
            EXPECT_TRUE(stat(state_.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
            rmdir(state_.c_str());
        } else {
            EXPECT_EQ(ReadFile(state_), c.text) << "the file is untouched";
            unlink(state_.c_str());
        }
        EXPECT_TRUE(Entries().empty()) << "no temporary file, no trace";
    }
}

TEST_F(SimHost, EachProfileGivesTheReportItsMachineImplies) {
    const std::string kNotAvailable = ExpectedSjis("messages/not-available.txt");
    const struct {
        const char *profile;
        const char *command;  // a mode command, and what it gives
        int status;
        std::string err;
    } kCases[] = {
        {"default", "m", 0, ""},
        {"tt-api", "t", 0, ""},
        {"all-drivers", "u", 0, ""},
        {"0458-only", "m", 1, kNotAvailable},
        {"no-extended-bios", "v", 1, kNotAvailable},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.profile);
        std::string text = ReadFile(std::string(SCRSEL_PROFILES) + "/" + c.profile + ".state");
        ASSERT_FALSE(text.empty());
        WriteFile(state_, text);
        Result i = RunOn("i");
        EXPECT_EQ(i.status, 0);
        EXPECT_EQ(i.out, ExpectedSjis("report/" + std::string(c.profile) + ".txt"));
        SimMachine machine;
        StateFault fault;
        ASSERT_TRUE(ParseState(text, &machine, &fault)) << fault.what;
        EXPECT_EQ(ReadFile(state_), text) << "the report changes nothing, not a byte";
        if (std::string(c.profile) == "default") {
            EXPECT_EQ(FormatState(machine), FormatState(SimMachine())) << "it is the default";
        }
        Result mode = RunOn(c.command);
        EXPECT_EQ(mode.status, c.status) << c.command;
        EXPECT_EQ(mode.err, c.err) << c.command;
    }
}

// The trace of v from a fresh state file as docs/simulator.md shows it: the
// code lines after its "$ cat run.trace". The run below checks the program
// and that sample at once.
std::string DocumentedTraceOfV() {
    std::istringstream doc(ReadFile(std::string(SCRSEL_DOCS) + "/simulator.md"));
    const std::string kCode = "    ";
    std::string line, trace;
    bool in_sample = false;
    while (std::getline(doc, line)) {
        if (in_sample && line.rfind(kCode, 0) != 0) break;
        if (in_sample) trace += line.substr(kCode.size()) + "\n";
        in_sample = in_sample || line == kCode + "$ cat run.trace";
    }
    return trace;
}

TEST_F(SimHost, TraceAppendsOneLinePerOperation) {
    const std::string trace = dir_ + "/run.trace";
    const std::map<std::string, std::string> vars = {{"PC98_SIM_STATE", state_},
                                                     {"PC98_SIM_TRACE", trace}};
    EXPECT_EQ(Run({"v"}, vars).status, 0);
    const std::string kV = DocumentedTraceOfV();
    ASSERT_FALSE(kV.empty()) << "docs/simulator.md shows the trace of v";
    EXPECT_EQ(ReadFile(trace), kV);

    EXPECT_EQ(Run({"i"}, vars).status, 0);
    std::string both = ReadFile(trace);
    ASSERT_EQ(both.rfind(kV, 0), 0u) << "the first run's lines stay";
    std::string second = both.substr(kV.size());
    EXPECT_EQ(second.rfind("peekb 0000:045c -> 40\n", 0), 0u) << second;
    EXPECT_NE(second.find("int 18 ax=0b00 bx=c0a3 cx=0000 dx=0000 buf=\"30BIOS_EXIST=0\\x00\" -> "
                          "ax=0b00 bx=c0a3 cx=0000 dx=0000 buf=\"30BIOS_EXIST=0\\x00\"\n"),
              std::string::npos)
        << second;
    // The report's output is traced as console writes, however it is split.
    const std::string banner = Expected("help.txt");
    EXPECT_NE(second.find("write 1 \"" + banner.substr(0, banner.find('\n')) + "\\x0a"),
              std::string::npos)
        << second;

    Result bad = Run({"i"}, {{"PC98_SIM_TRACE", dir_ + "/no/such/folder/t"}});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err.rfind("scrsel: PC98_SIM_TRACE: " + dir_ + "/no/such/folder/t: ", 0), 0u)
        << bad.err;
}

// stdout on a pseudo-terminal: what a user at a UTF-8 terminal reads.
std::string RunOnTerminal(const std::vector<std::string> &args,
                          const std::map<std::string, std::string> &vars) {
    std::vector<std::string> env = Environment(vars);
    int master = -1;
    pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) Exec(OpenScrsel(), args, env);
    std::string out;
    if (child < 0) return out;
    char buf[512];
    for (;;) {
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;  // EIO once the child has closed the terminal
        out.append(buf, static_cast<size_t>(n));
    }
    close(master);
    waitpid(child, nullptr, 0);
    std::string text;
    for (char c : out)
        if (c != '\r') text += c;  // the terminal's own CR LF
    return text;
}

TEST_F(SimHost, TerminalShowsJapaneseRedirectionGetsTheBytes) {
    EXPECT_EQ(RunOnTerminal({"i"}, {{"LC_ALL", "C.UTF-8"}}), Expected("report/default.txt"));
    Result redirected = Run({"i"}, {{"LC_ALL", "C.UTF-8"}});
    EXPECT_EQ(redirected.out, ExpectedSjis("report/default.txt"));
}

// Two runs on one file at once take turns: whichever order the lock gives
// them, the file ends as v left it. Each file starts with port 6Ah bytes,
// so that i has something to write back too: without the lock, an i that
// loaded before v saved would save the old mode over v's.
TEST_F(SimHost, ConcurrentRunsOnOneFileTakeTurns) {
    const int kPairs = 100;
    std::vector<pid_t> runs;
    for (int p = 0; p < kPairs; ++p) {
        std::string file = dir_ + "/" + std::to_string(p) + ".state";
        WriteFile(file, "# pair\nport.6a = 07,20,68,06\n");
        for (const char *command : {"i", "v"})
            runs.push_back(Spawn({command}, {{"PC98_SIM_STATE", file}}, "/dev/null", "/dev/null"));
    }
    for (pid_t run : runs) EXPECT_EQ(Wait(run).status, 0);
    int lost = 0;
    for (int p = 0; p < kPairs; ++p) {
        std::string text = ReadFile(dir_ + "/" + std::to_string(p) + ".state");
        if (text.find("\ncrt.mode = 32\n") == std::string::npos) ++lost;
        EXPECT_EQ(text.rfind("# pair\nport.6a =\n", 0), 0u) << text;
    }
    EXPECT_EQ(lost, 0) << "pairs whose file lost v's mode";
    EXPECT_EQ(Entries().size(), static_cast<size_t>(kPairs)) << "no lock or temporary file is left";
}

// A save cut short, killed just before the rename (the StateFile's hook for
// it) or ended by the first byte of the new text (NoGrowth), leaves the old
// file whole and one temporary file, however often; the next save replaces
// it and clears up. At both levels: the program has no hook, but the same
// limit ends it.
TEST_F(SimHost, SaveCutShortLeavesTheOldFileAndOneTemporaryFile) {
    const std::string kText = "# mine\ncrt.mode = 21\n";
    const struct {
        const char *name;
        Level level;
        void (*in_child)();
        void (*before_rename)();
        int signal;  // that ends the save
    } kCases[] = {
        {"StateFile, killed before the rename", Level::kStateFile, nullptr, [] { raise(SIGKILL); },
         SIGKILL},
        {"StateFile, no file may grow", Level::kStateFile, NoGrowth, nullptr, SIGXFSZ},
        {"the program, no file may grow", Level::kProgram, NoGrowth, nullptr, SIGXFSZ},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        WriteFile(state_, kText);
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE(run);
            Result r = Wait(StartSave(c.level, c.in_child, c.before_rename));
            EXPECT_EQ(r.signal, c.signal);
            EXPECT_EQ(ReadFile(state_), kText);
            // The lock stays too: the run that was cut short could not remove it.
            EXPECT_EQ(Entries(),
                      (std::vector<std::string>{"m.state", "m.state.lock", "m.state.tmp"}));
        }
        EXPECT_EQ(Wait(StartSave(c.level)).status, 0);
        EXPECT_EQ(ReadFile(state_), "# mine\ncrt.mode = 32\ncrt.scan = 0c\ndos.0112 = 1d\n");
        EXPECT_EQ(Entries(), std::vector<std::string>{"m.state"}) << "the next save clears up";
        unlink(state_.c_str());
    }
}

// A file or folder without write permission is refused before SCRSEL runs.
// The tests run as root, whom the kernel lets write anything: the bits
// count all the same.
TEST_F(SimHost, ProtectedStateFileIsRefusedBeforeTheRun) {
    const std::string folder = dir_ + "/f", file = folder + "/m.state";
    const std::string kText = "# mine\ncrt.mode = 21\n";
    const struct {
        const char *name;
        mode_t file_mode;  // 0: no file
        mode_t folder_mode;
        bool as_nobody;  // run as another user (only when the tests run as root)
        std::string fault;
    } kCases[] = {
        {"file without write bits", 0444, 0755, false, "cannot be written back: Permission denied"},
        {"file in a folder without write bits", 0644, 0555, false,
         "cannot be written back: " + folder + ": Permission denied"},
        {"no file, folder without write bits", 0, 0555, false,
         "cannot be created: " + folder + ": Permission denied"},
        {"another user's file", 0644, 0777, true, "cannot be written back: Permission denied"},
    };
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);  // let nobody reach the folder
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.as_nobody && geteuid() != 0) continue;
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        if (c.file_mode != 0) {
            WriteFile(file, kText);
            ASSERT_EQ(chmod(file.c_str(), c.file_mode), 0);
        }
        ASSERT_EQ(chmod(folder.c_str(), c.folder_mode), 0);
        Launch launch;
        if (c.as_nobody) launch.in_child = BecomeNobody;
        Result r = Run({"v"}, {{"PC98_SIM_STATE", file}}, launch);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "") << "SCRSEL did not run";
        EXPECT_EQ(r.err, "scrsel: PC98_SIM_STATE: " + file + ": " + c.fault + "\n");
        struct stat st;
        if (c.file_mode != 0) {
            EXPECT_EQ(ReadFile(file), kText);
            ASSERT_EQ(stat(file.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.file_mode);
        }
        EXPECT_EQ(Entries(folder).size(), c.file_mode != 0 ? 1u : 0u)
            << "no lock or temporary file is left";
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
        unlink(file.c_str());
        ASSERT_EQ(rmdir(folder.c_str()), 0);
    }
}

// chattr +i / +a (on) and -i / -a: 0, or the errno of the refusal where
// this process may not set the flags (without CAP_LINUX_IMMUTABLE) or the
// file system has none.
int SetInodeFlags(const std::string &path, int flags, bool on) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    int now = 0;
    int err = ioctl(fd, FS_IOC_GETFLAGS, &now) == 0 ? 0 : errno;
    now = on ? now | flags : now & ~flags;
    if (err == 0 && ioctl(fd, FS_IOC_SETFLAGS, &now) != 0) err = errno;
    close(fd);
    return err;
}

// A file or folder that the inode flags keep as it is: the mode bits allow
// the save, the access check says yes, and only the flags tell that the
// rename or the removal would fail. Refused before the run too.
TEST_F(SimHost, ImmutableAndAppendOnlyAreRefusedBeforeTheRun) {
    const std::string probe = dir_ + "/probe";
    WriteFile(probe, "");
    if (int err = SetInodeFlags(probe, FS_APPEND_FL, true)) {
        GTEST_SKIP() << "this process cannot set inode flags (chattr +a: " << strerror(err)
                     << "; it needs CAP_LINUX_IMMUTABLE and a file system that has them)";
    }
    ASSERT_EQ(SetInodeFlags(probe, FS_APPEND_FL, false), 0);
    ASSERT_EQ(unlink(probe.c_str()), 0);

    const std::string folder = dir_ + "/f", file = folder + "/m.state", temp = file + ".tmp";
    const std::string kText = "# mine\ncrt.mode = 21\n";
    const struct {
        const char *name;
        bool with_file, with_temp;
        std::string sealed;  // the path that gets the flag
        int flag;
        std::string fault;
    } kCases[] = {
        {"append-only folder", true, false, folder, FS_APPEND_FL,
         "cannot be written back: " + folder + ": Operation not permitted"},
        {"append-only folder, no file yet", false, false, folder, FS_APPEND_FL,
         "cannot be created: " + folder + ": Operation not permitted"},
        {"immutable file", true, false, file, FS_IMMUTABLE_FL,
         "cannot be written back: Operation not permitted"},
        {"immutable temporary file", true, true, temp, FS_IMMUTABLE_FL,
         "cannot be written back: " + temp + ": Operation not permitted"},
        {"append-only temporary file", true, true, temp, FS_APPEND_FL,
         "cannot be written back: " + temp + ": Operation not permitted"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        if (c.with_file) WriteFile(file, kText);
        if (c.with_temp) WriteFile(temp, "left by a save cut short\n");
        const std::vector<std::string> before = Entries(folder);
        ASSERT_EQ(SetInodeFlags(c.sealed, c.flag, true), 0);
        Launch launch;
        launch.in_child = EndStuckRun;
        Result r = Run({"v"}, {{"PC98_SIM_STATE", file}}, launch);
        EXPECT_EQ(SetInodeFlags(c.sealed, c.flag, false), 0);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "") << "SCRSEL did not run";
        EXPECT_EQ(r.err, "scrsel: PC98_SIM_STATE: " + file + ": " + c.fault + "\n");
        if (c.with_file) {
            EXPECT_EQ(ReadFile(file), kText);
        }
        EXPECT_EQ(Entries(folder), before) << "no lock or temporary file is left";
        unlink(temp.c_str());
        unlink(file.c_str());
        ASSERT_EQ(rmdir(folder.c_str()), 0);
    }
}

// A save through links writes the file where the last link points, and the
// links stay. The file it replaces, another user's and hand-edited (CR LF, a
// byte order mark), is replaced, not written over, and keeps its owner,
// group and mode (another user's only where this process may give a file
// away) and its layout: only the values that changed are rewritten.
TEST_F(SimHost, SaveKeepsOwnerModeLinksAndLayout) {
    const std::string kBefore =
        "\xef\xbb\xbf# my machine\r\n"
        "crt.mode = 21    # 640x400\r\n"
        "crt.scan=08\r\n"
        "\r\n"
        "tt.resident = no\r\n";
    const std::string kAfter =
        "\xef\xbb\xbf# my machine\r\n"
        "crt.mode = 32    # 640x400\r\n"
        "crt.scan=0c\r\n"
        "\r\n"
        "tt.resident = no\r\n"
        "dos.0112 = 1d\r\n";
    const struct {
        const char *name;
        Level level;
        std::vector<std::pair<std::string, std::string>> links;  // name, what it points to
        std::string real;                                        // where the links end
        std::vector<std::string> entries, in_sub;                // the folder and sub/ after
    } kCases[] = {
        {"the program, through a dangling link",
         Level::kProgram,
         {{"m.state", "real.state"}},
         "real.state",
         {"m.state", "real.state", "sub"},
         {}},
        {"StateFile, through a chain of two links, the last dangling",
         Level::kStateFile,
         {{"m.state", "middle.state"}, {"middle.state", "sub/real.state"}},
         "sub/real.state",
         {"m.state", "middle.state", "sub"},
         {"real.state"}},
    };
    SimMachine after_v;
    AsVLeavesIt(&after_v);
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(mkdir((dir_ + "/sub").c_str(), 0755), 0);
        for (const auto &link : c.links)
            ASSERT_EQ(symlink(link.second.c_str(), (dir_ + "/" + link.first).c_str()), 0);
        auto links_stay = [&] {
            for (const auto &link : c.links) {
                struct stat st;
                EXPECT_TRUE(lstat((dir_ + "/" + link.first).c_str(), &st) == 0 &&
                            S_ISLNK(st.st_mode))
                    << link.first;
            }
        };
        const std::string real = dir_ + "/" + c.real;
        EXPECT_EQ(Wait(StartSave(c.level)).status, 0);
        EXPECT_EQ(ReadFile(real), FormatState(after_v)) << "created where the links end";
        links_stay();

        WriteFile(real, kBefore);
        ASSERT_EQ(chmod(real.c_str(), 0604), 0);
        if (geteuid() == 0) {
            ASSERT_EQ(chown(real.c_str(), 65534, 65534), 0);
        }
        struct stat before;
        ASSERT_EQ(stat(real.c_str(), &before), 0);
        EXPECT_EQ(Wait(StartSave(c.level)).status, 0);
        EXPECT_EQ(ReadFile(real), kAfter);
        struct stat after;
        ASSERT_EQ(stat(real.c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not written over";
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode & 07777, 0604u);
        links_stay();
        EXPECT_EQ(Entries(), c.entries) << "no lock or temporary file is left";
        EXPECT_EQ(Entries(dir_ + "/sub"), c.in_sub);

        unlink(real.c_str());
        for (const auto &link : c.links) unlink((dir_ + "/" + link.first).c_str());
        ASSERT_EQ(rmdir((dir_ + "/sub").c_str()), 0);
    }
}

// A trace or standard output that cannot be written: one line each on
// standard error and status 2 once the run is done; the machine the run
// left is saved all the same.
TEST_F(SimHost, OutputThatCannotBeWrittenGivesStatus2) {
    const struct {
        const char *name;
        const char *command;
        bool trace_full, out_full;
        std::string err;
    } kCases[] = {
        {"trace", "v", true, false, "scrsel: PC98_SIM_TRACE: /dev/full: No space left on device\n"},
        {"standard output", "i", false, true, "scrsel: standard output: No space left on device\n"},
        {"both", "v", true, true,
         "scrsel: standard output: No space left on device\n"
         "scrsel: PC98_SIM_TRACE: /dev/full: No space left on device\n"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        WriteFile(state_, FormatState(SimMachine()));  // not new: no line for that
        std::map<std::string, std::string> vars = {{"PC98_SIM_STATE", state_}};
        if (c.trace_full) vars["PC98_SIM_TRACE"] = "/dev/full";
        Launch launch;
        if (c.out_full) launch.out = "/dev/full";
        Result r = Run({c.command}, vars, launch);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        if (std::string(c.command) == "v") {
            EXPECT_EQ(Key("crt.mode"), "32");
        }
        unlink(state_.c_str());
    }
}

// In the run's child: handle FD is a pipe whose reader has gone, and
// SIGPIPE is as a shell leaves it.
template <int FD>
void ReaderGone() {
    int p[2];
    if (pipe(p) != 0 || dup2(p[1], FD) < 0) _exit(126);
    close(p[0]);
    signal(SIGPIPE, SIG_DFL);
}

// Runs whose files or handles are not what a run needs: a reader that has
// gone, one file under two names, a FIFO where a file should be, a closed
// handle, a link to nowhere, a temporary file that cannot be removed, a
// path through a file.
// Each run either saves the machine it made or runs nothing at all (no
// output, the file as it was, nothing left beside it); none dies of a
// signal, none waits.
TEST_F(SimHost, FaultsOfFilesAndHandlesSaveTheMachineOrRunNothing) {
    const std::string kText = "# mine\ncrt.mode = 21\nport.6a = 07\n";
    const std::string kAt = "scrsel: PC98_SIM_STATE: " + state_;
    const std::string kTwice = " is also the trace file (PC98_SIM_TRACE)\n";
    const struct {
        const char *name;
        const char *command;
        std::map<std::string, std::string> vars;  // with PC98_SIM_STATE=m.state unless set
        void (*prepare)(const std::string &dir);  // the test's folder, before the run
        void (*in_child)();                       // the run's handles, as a shell would leave them
        int status;
        std::string err;
        bool saved;              // else: nothing ran
        const char *shell_made;  // a file that in_child made, which stays empty
    } kCases[] = {
        // clang-format off
        // name, command, vars, prepare, in_child, status, err, saved, shell_made
        {"standard output's reader gone", "v", {}, nullptr, ReaderGone<1>, 2, "scrsel: standard output: Broken pipe\n", true, nullptr},
        {"standard error's reader gone", "q", {}, nullptr, ReaderGone<2>, 2, "", true, nullptr},
        {"standard output closed, with a trace", "v", {{"PC98_SIM_TRACE", "t"}}, nullptr, [] { close(1); }, 2, "scrsel: standard output: Bad file descriptor\n", true, nullptr},
        {"standard error closed", "q", {}, nullptr, [] { close(2); }, 2, "", true, nullptr},
        {"trace is the state file", "v", {{"PC98_SIM_TRACE", "m.state"}}, nullptr, nullptr, 2, kAt + ":" + kTwice, false, nullptr},
        {"trace is a link to the state file", "v", {{"PC98_SIM_TRACE", "link"}}, [](const std::string &dir) { EXPECT_EQ(symlink("m.state", (dir + "/link").c_str()), 0); }, nullptr, 2, kAt + ":" + kTwice, false, nullptr},
        {"trace is the state file as /dev/fd/N", "v", {{"PC98_SIM_TRACE", "/dev/fd/3"}}, nullptr, [] { dup2(open("m.state", O_RDONLY), 3); }, 2, kAt + ":" + kTwice, false, nullptr},
        {"trace is the temporary file", "v", {{"PC98_SIM_TRACE", "m.state.tmp"}}, nullptr, nullptr, 2, kAt + ".tmp:" + kTwice, false, nullptr},
        {"standard output appends to the state file", "i", {}, nullptr, [] { dup2(open("m.state", O_WRONLY | O_APPEND), 1); }, 2, kAt + ": is also standard output\n", false, nullptr},
        {"standard output is the lock", "v", {}, nullptr, [] { dup2(open("m.state.lock", O_WRONLY | O_CREAT, 0644), 1); }, 2, kAt + ".lock: is also standard output\n", false, "m.state.lock"},
        {"trace and standard output one file, not appended", "i", {{"PC98_SIM_TRACE", "log"}}, nullptr, [] { dup2(open("log", O_WRONLY | O_CREAT | O_TRUNC, 0644), 1); }, 2, "scrsel: PC98_SIM_TRACE: log: is also standard output\n", false, "log"},
        {"a FIFO at the lock", "v", {}, [](const std::string &dir) { EXPECT_EQ(mkfifo((dir + "/m.state.lock").c_str(), 0644), 0); }, nullptr, 2, kAt + ": cannot lock: " + state_ + ".lock: is not a regular file\n", false, nullptr},
        {"a trace FIFO without a reader", "v", {{"PC98_SIM_TRACE", "t.fifo"}}, [](const std::string &dir) { EXPECT_EQ(mkfifo((dir + "/t.fifo").c_str(), 0644), 0); }, nullptr, 2, "scrsel: PC98_SIM_TRACE: t.fifo: a FIFO that no one reads\n", false, nullptr},
        // A pipe, unlike a FIFO, opens whoever reads it: the fault comes with
        // the first line.
        {"a trace pipe whose reader has gone", "v", {{"PC98_SIM_TRACE", "/dev/fd/3"}}, nullptr, ReaderGone<3>, 2, "scrsel: PC98_SIM_TRACE: /dev/fd/3: Broken pipe\n", true, nullptr},
        // A trace through a link is created where the link points, as a
        // shell's >> would, or refused when it cannot be.
        {"a trace link to a file not there yet", "v", {{"PC98_SIM_TRACE", "link"}}, [](const std::string &dir) { EXPECT_EQ(symlink("t", (dir + "/link").c_str()), 0); }, nullptr, 0, "", true, nullptr},
        {"a trace link into a missing folder", "v", {{"PC98_SIM_TRACE", "link"}}, [](const std::string &dir) { EXPECT_EQ(symlink("nowhere/t", (dir + "/link").c_str()), 0); }, nullptr, 2, "scrsel: PC98_SIM_TRACE: link (a link to ./nowhere/t): No such file or directory\n", false, nullptr},
        {"a trace link in a loop", "v", {{"PC98_SIM_TRACE", "link"}}, [](const std::string &dir) { EXPECT_EQ(symlink("loop", (dir + "/link").c_str()), 0); EXPECT_EQ(symlink("link", (dir + "/loop").c_str()), 0); }, nullptr, 2, "scrsel: PC98_SIM_TRACE: link: Too many levels of symbolic links\n", false, nullptr},
        {"a folder at the temporary file", "v", {}, [](const std::string &dir) { EXPECT_EQ(mkdir((dir + "/m.state.tmp").c_str(), 0755), 0); }, nullptr, 2, kAt + ": cannot be written back: " + state_ + ".tmp: is a directory\n", false, nullptr},
        {"a path through the file", "v", {{"PC98_SIM_STATE", state_ + "/"}}, nullptr, nullptr, 2, kAt + "/: Not a directory\n", false, nullptr},
        // clang-format on
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        WriteFile(state_, kText);
        if (c.prepare != nullptr) c.prepare(dir_);
        std::vector<std::string> before = Entries();
        std::map<std::string, std::string> vars = {{"PC98_SIM_STATE", state_}};
        for (const auto &v : c.vars) vars[v.first] = v.second;
        g_then = c.in_child;
        Launch launch;
        launch.in_child = [] {
            EndStuckRun();
            if (g_then != nullptr) g_then();
        };
        Result r = Run({c.command}, vars, launch);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        if (c.saved) {
            EXPECT_EQ(Key("port.6a"), "") << "the run's machine is saved";
            if (std::string(c.command) == "v") {
                EXPECT_EQ(Key("crt.mode"), "32");
            }
            auto traced = c.vars.find("PC98_SIM_TRACE");
            if (traced != c.vars.end() && traced->second[0] != '/') {  // a file in the folder
                std::string trace = ReadFile(dir_ + "/" + traced->second);
                EXPECT_EQ(trace.rfind("peekb 0000:045c -> ", 0), 0u)
                    << "the run's trace: " << trace;
                EXPECT_EQ(trace.find("\x1b"), std::string::npos) << "no output in the trace";
            }
        } else {
            EXPECT_EQ(r.out, "") << "SCRSEL did not run";
            EXPECT_EQ(ReadFile(state_), kText);
            if (c.shell_made != nullptr) {
                EXPECT_EQ(ReadFile(dir_ + "/" + c.shell_made), "");
                before.push_back(c.shell_made);
                std::sort(before.begin(), before.end());
            }
            EXPECT_EQ(Entries(), before) << "nothing created, nothing removed";
        }
        for (const std::string &name : Entries()) {
            std::string path = dir_ + "/" + name;
            if (unlink(path.c_str()) != 0) rmdir(path.c_str());
        }
    }
}

// What a user types at a UTF-8 terminal reaches SCRSEL as CP932, as a
// PC-98 user's typing would; redirected runs pass the bytes as they are.
TEST_F(SimHost, TerminalArgumentsAndClearScreen) {
    const std::string kA = "\xe3\x81\x82";  // あ in UTF-8
    std::string shown = RunOnTerminal({kA}, {{"LC_ALL", "C.UTF-8"}});
    EXPECT_EQ(shown, Fill(Expected("messages/bad-command.txt"), kA));

    Result redirected = Run({kA}, {{"LC_ALL", "C.UTF-8"}});
    EXPECT_EQ(redirected.err, Fill(ExpectedSjis("messages/bad-command.txt"), kA));

    // The clear screen homes the cursor on a terminal (redirected output
    // keeps SCRSEL's bytes: ModeCommandsLastIntoTheNextRun).
    EXPECT_EQ(RunOnTerminal({"v"}, {{"LC_ALL", "C.UTF-8"}}),
              Expected("clear-screen.txt") + "\x1b[H");
}

// --- Runs that cannot go ahead as asked: a new file, a file that could not
// be replaced, another run holding the file --------------------------------

TEST_F(SimHost, NewStateFileIsSaidOnce) {
    Result first = RunOn("i");
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.err, "scrsel: new state file " + state_ + ": the default machine\n");
    EXPECT_EQ(ReadFile(state_), FormatState(SimMachine()));
    Result second = RunOn("i");
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.err, "");
}

// In a sticky folder only the owners of the file and of the folder may
// replace the file, however its mode reads: checked before the run too.
TEST_F(SimHost, StickyFolderIsCheckedBeforeTheRun) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to run as another user";
    const std::string folder = dir_ + "/shared", file = folder + "/m.state";
    const std::string kText = "# mine\ncrt.mode = 21\n";
    const struct {
        const char *name;
        uid_t file_owner, temp_owner;  // temp_owner 0: no temporary file left
        std::string err;               // empty: the run goes ahead
    } kCases[] = {
        {"root's file, writable by all", 0, 0,
         "scrsel: PC98_SIM_STATE: " + file + ": cannot be written back: Operation not permitted\n"},
        {"nobody's file, root's temporary file", 65534, 1,
         "scrsel: PC98_SIM_STATE: " + file + ": cannot be written back: " + file +
             ".tmp: Operation not permitted\n"},
        {"nobody's own file", 65534, 0, ""},
    };
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);  // let nobody reach the folder
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
        WriteFile(file, kText);
        ASSERT_EQ(chmod(file.c_str(), 0666), 0);
        ASSERT_EQ(chown(file.c_str(), c.file_owner, c.file_owner), 0);
        if (c.temp_owner != 0) WriteFile(file + ".tmp", "left by a save cut short\n");
        Launch launch;
        launch.in_child = BecomeNobody;
        Result r = Run({"v"}, {{"PC98_SIM_STATE", file}}, launch);
        EXPECT_EQ(r.err, c.err);
        if (c.err.empty()) {
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.out, Expected("clear-screen.txt"));
            EXPECT_NE(ReadFile(file).find("\ncrt.mode = 32\n"), std::string::npos);
        } else {
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, "") << "SCRSEL did not run";
            EXPECT_EQ(ReadFile(file), kText);
        }
        unlink((file + ".tmp").c_str());
        unlink(file.c_str());
        ASSERT_EQ(rmdir(folder.c_str()), 0) << "no lock is left";
    }
}

// The lock as another run holds it: flock on FILE.lock.
class HeldLock {
  public:
    explicit HeldLock(const std::string &state)
        : fd_(open((state + ".lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644)) {
        EXPECT_EQ(flock(fd_, LOCK_EX), 0);
    }
    ~HeldLock() { Release(); }
    void Release() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
};

const std::string kWaiting = ": another run holds it; waiting\n";

TEST_F(SimHost, WaitForTheLockIsSaidAndMayHaveALimit) {
    const std::string kText = "# mine\ncrt.mode = 21\n";
    WriteFile(state_, kText);
    HeldLock lock(state_);
    Launch launch;
    launch.in_child = EndStuckRun;
    Result r = Run({"v"}, {{"PC98_SIM_STATE", state_}, {"PC98_SIM_LOCK_WAIT", "1.5"}}, launch);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "scrsel: PC98_SIM_STATE: " + state_ + kWaiting + "scrsel: PC98_SIM_STATE: " +
                         state_ + ": another run still holds it after 1.5 s of waiting\n");
    EXPECT_EQ(ReadFile(state_), kText);

    for (const char *bad : {"abc", "-1", "1.5s", ".", "1e3"}) {
        SCOPED_TRACE(bad);
        Result b = Run({"v"}, {{"PC98_SIM_STATE", state_}, {"PC98_SIM_LOCK_WAIT", bad}}, launch);
        EXPECT_EQ(b.status, 2);
        EXPECT_EQ(b.out, "");
        EXPECT_EQ(b.err, std::string("scrsel: PC98_SIM_LOCK_WAIT: \"") + bad +
                             "\" is not a number of seconds\n");
    }
}

// The handshake is the waiting line itself, read from a FIFO as the run
// writes it: from then on the run is known to wait on the lock.
TEST_F(SimHost, RunWithoutALimitWaitsOnOnceItHasSaidSo) {
    WriteFile(state_, "# mine\ncrt.mode = 21\n");
    HeldLock lock(state_);
    const std::string err = dir_ + "/err.fifo";
    ASSERT_EQ(mkfifo(err.c_str(), 0644), 0);
    pid_t run = Spawn({"v"}, {{"PC98_SIM_STATE", state_}}, "/dev/null", err, EndStuckRun);
    int said = open(err.c_str(), O_RDONLY | O_CLOEXEC);  // meets the run's open
    ASSERT_GE(said, 0);
    std::string line;
    char c;
    while (line.find('\n') == std::string::npos && read(said, &c, 1) == 1) line += c;
    EXPECT_EQ(line, "scrsel: PC98_SIM_STATE: " + state_ + kWaiting);
    EXPECT_EQ(waitpid(run, nullptr, WNOHANG), 0) << "it waits on, not giving up";
    lock.Release();
    EXPECT_EQ(Wait(run).status, 0);
    EXPECT_EQ(Drain(said), "") << "said once";
    close(said);
    EXPECT_EQ(Key("crt.mode"), "32");
}

// Fills the pipe or FIFO that fd writes to, so that the next write waits;
// how many bytes it took. fd is left as it was, its writes waiting.
size_t FillPipe(int fd) {
    int flags = fcntl(fd, F_GETFL);
    EXPECT_EQ(fcntl(fd, F_SETFL, flags | O_NONBLOCK), 0);
    const std::string block(4096, 'x');
    size_t filled = 0;
    ssize_t n;
    while ((n = write(fd, block.data(), block.size())) > 0) filled += static_cast<size_t>(n);
    EXPECT_EQ(fcntl(fd, F_SETFL, flags), 0);
    return filled;
}

// For the table below: the run's handle on the full pipe (g_pipe_end), or
// -1 when the run opens the pipe itself.
int g_pipe_handle = -1;

// Output that nobody reads (a pipe or FIFO already full) holds up its own
// run only, on standard output, standard error and the trace alike: the
// machine is saved and the lock let go before the run waits for the
// reader, and the reader then gets all of it. The handshake is the lock
// file's removal, which inotify reports.
TEST_F(SimHost, OutputThatNobodyReadsHoldsUpItsOwnRunOnly) {
    const std::string fifo = dir_ + "/trace.fifo";
    const struct {
        const char *name;
        const char *command;
        int handle;       // the run's handle on the pipe; -1: the trace, a FIFO
        int status;       // the run's, once it is read
        std::string got;  // what the reader gets after the bytes that filled the pipe
    } kCases[] = {
        {"standard output", "v", 1, 0, Expected("clear-screen.txt")},
        {"standard error", "q", 2, 1, Fill(ExpectedSjis("messages/bad-command.txt"), "q")},
        {"the trace, a FIFO", "v", -1, 0, DocumentedTraceOfV()},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        WriteFile(state_, FormatState(SimMachine()));
        std::map<std::string, std::string> vars = {{"PC98_SIM_STATE", state_}};
        int pipe_fds[2];
        if (c.handle >= 0) {
            ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
        } else {
            ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
            pipe_fds[0] = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            pipe_fds[1] = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_EQ(fcntl(pipe_fds[0], F_SETFL, 0), 0);
            vars["PC98_SIM_TRACE"] = fifo;
        }
        size_t filled = FillPipe(pipe_fds[1]);
        int events = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(events, 0);
        ASSERT_GE(inotify_add_watch(events, dir_.c_str(), IN_DELETE), 0);

        g_pipe_end = pipe_fds[1];
        g_pipe_handle = c.handle;
        pid_t stuck = Spawn({c.command}, vars, "/dev/null", "/dev/null", [] {
            EndStuckRun();
            if (g_pipe_handle >= 0) dup2(g_pipe_end, g_pipe_handle);
        });
        close(pipe_fds[1]);
        bool unlocked = false;
        while (!unlocked) {
            pollfd ready = {events, POLLIN, 0};
            ASSERT_EQ(poll(&ready, 1, 20000), 1) << "the run never let the lock go";
            alignas(inotify_event) char buf[4096];
            ssize_t n = read(events, buf, sizeof buf);
            ASSERT_GT(n, 0);
            for (char *e = buf; e < buf + n;) {
                const inotify_event *event = reinterpret_cast<const inotify_event *>(e);
                if (event->len > 0 && std::string(event->name) == "m.state.lock") unlocked = true;
                e += sizeof(inotify_event) + event->len;
            }
        }
        close(events);
        EXPECT_EQ(waitpid(stuck, nullptr, WNOHANG), 0) << "still writing its output";
        if (std::string(c.command) == "v") {
            EXPECT_EQ(Key("crt.mode"), "32") << "saved before";
        }

        Result next = Run({"i"}, {{"PC98_SIM_STATE", state_}, {"PC98_SIM_LOCK_WAIT", "0"}});
        EXPECT_EQ(next.status, 0) << next.err;
        EXPECT_EQ(next.err, "");

        std::string got = Drain(pipe_fds[0]);
        close(pipe_fds[0]);
        EXPECT_EQ(Wait(stuck).status, c.status);
        ASSERT_GE(got.size(), filled);
        EXPECT_EQ(got.substr(filled), c.got);
        unlink(fifo.c_str());
    }
}

// A trace read as it is written: a FIFO with a reader, a pipe as
// /dev/fd/N, standard error (a pipe, a terminal). Each gets the lines.
TEST_F(SimHost, TraceReadLiveGetsItsLines) {
    const std::string kV = DocumentedTraceOfV();
    ASSERT_FALSE(kV.empty());

    const std::string fifo = dir_ + "/trace.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    Result r = Run({"v"}, {{"PC98_SIM_TRACE", fifo}}, Launch{"/dev/null", EndStuckRun});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Drain(reader), kV) << "a FIFO with a reader";
    close(reader);

    const struct {
        const char *name;
        const char *trace;
        void (*in_child)();
    } kPipes[] = {
        {"/dev/fd/N", "/dev/fd/3",
         [] {
             EndStuckRun();
             dup2(g_pipe_end, 3);
         }},
        {"/dev/stderr, a pipe", "/dev/stderr",
         [] {
             EndStuckRun();
             dup2(g_pipe_end, 2);
         }},
    };
    for (const auto &c : kPipes) {
        SCOPED_TRACE(c.name);
        int pipe_fds[2];
        ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
        g_pipe_end = pipe_fds[1];
        Result p = Run({"v"}, {{"PC98_SIM_TRACE", c.trace}}, Launch{"/dev/null", c.in_child});
        close(pipe_fds[1]);
        EXPECT_EQ(p.status, 0) << p.err;
        EXPECT_EQ(Drain(pipe_fds[0]), kV);
        close(pipe_fds[0]);
    }

    std::string shown = RunOnTerminal({"v"}, {{"PC98_SIM_TRACE", "/dev/stderr"}});
    EXPECT_NE(shown.find("peekb 0000:045c -> 40\n"), std::string::npos) << "a terminal: " << shown;
}

}  // namespace
