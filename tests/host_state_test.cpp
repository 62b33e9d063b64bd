// The state file of the simulated machine: parser, writers, loading and the
// safe save.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <sstream>

#include "host/state_file.h"
#include "scratch_dir.h"
#include "sim_formats/state.h"
#include "sim_formats/state_room.h"
#include "state_faults.h"
#include "test_text.h"

namespace {

// Whole machines, as their state texts: every key of the format at once,
// so that a field the parser drops or the writer forgets shows up as a
// difference, and a field added to the format is compared with the rest.
void ExpectSameMachine(const SimMachine &a, const SimMachine &b) {
    EXPECT_EQ(FormatState(a), FormatState(b));
}

SimMachine Parsed(const std::string &text) {
    SimMachine m;
    StateFault fault;
    EXPECT_TRUE(ParseState(text, &m, &fault)) << "line " << fault.line << ": " << fault.what;
    return m;
}

// One key, one value other than the default: the parser must store it, and
// the writer must write it back in the same words.
struct KeyCase {
    const char *line;
    std::function<bool(const SimMachine &)> holds;
};

const KeyCase kKeyCases[] = {
    {"bios.045c = 80", [](const SimMachine &m) { return m.bios_045c == 0x80; }},
    {"bios.0458 = ff", [](const SimMachine &m) { return m.bios_0458 == 0xff; }},
    {"crt.mode = 32", [](const SimMachine &m) { return m.crt_mode == 0x32; }},
    {"crt.scan = 0c", [](const SimMachine &m) { return m.crt_scan == 0x0c; }},
    {"crt.colors = 256", [](const SimMachine &m) { return m.colors256; }},
    {"crt.text = off", [](const SimMachine &m) { return !m.text_on; }},
    {"dos.0111 = 5a", [](const SimMachine &m) { return m.dos_0111 == 0x5a; }},
    {"dos.0112 = 1d", [](const SimMachine &m) { return m.dos_0112 == 0x1d; }},
    {"dos.0113 = 00", [](const SimMachine &m) { return m.dos_0113 == 0x00; }},
    {"port.6a = 07,20,68,06",
     [](const SimMachine &m) {
         return m.port_6a == std::vector<unsigned char>{0x07, 0x20, 0x68, 0x06};
     }},
    {"tt.resident = yes", [](const SimMachine &m) { return m.tt.resident; }},
    {"tt.presence = 5455", [](const SimMachine &m) { return m.tt.presence == 0x5455; }},
    {"tt.lines = 1e,ff",
     [](const SimMachine &m) { return m.tt.lines_ah == 0x1e && m.tt.lines_al == 0xff; }},
    {"tt.mode = extended", [](const SimMachine &m) { return m.tt.mode == TtMode::kExtended; }},
    {"tt.mode = line30", [](const SimMachine &m) { return m.tt.mode == TtMode::kLine30; }},
    {"bios30.resident = yes", [](const SimMachine &m) { return m.bios30.resident; }},
    {"bios30.detect = shorten",
     [](const SimMachine &m) { return m.bios30.detect == Bios30Detect::kShorten; }},
    {"bios30.detect = same",
     [](const SimMachine &m) { return m.bios30.detect == Bios30Detect::kSame; }},
    {"bios30.lines = 00,01",
     [](const SimMachine &m) { return m.bios30.lines_ah == 0 && m.bios30.lines_al == 1; }},
    {"bios30.limits = 40,10",
     [](const SimMachine &m) { return m.bios30.limit_ah == 0x40 && m.bios30.limit_al == 0x10; }},
    {"bios30.bx = abcd", [](const SimMachine &m) { return m.bios30.lines_bx == 0xabcd; }},
    {"xs.resident = yes", [](const SimMachine &m) { return m.xs.resident; }},
    {"xs.presence = 8769", [](const SimMachine &m) { return m.xs.presence == 0x8769; }},
};

TEST(SimState, EachKeyIsReadAndWrittenBack) {
    for (const KeyCase &c : kKeyCases) {
        SCOPED_TRACE(c.line);
        SimMachine m = Parsed(std::string(c.line) + "\n");
        EXPECT_TRUE(c.holds(m));
        EXPECT_NE(FormatState(m).find(std::string("\n") + c.line + "\n"), std::string::npos);
        EXPECT_FALSE(c.holds(SimMachine())) << "the case must differ from the default";
    }
}

// A machine with every field away from its default, so that each key is
// written out and a field that goes astray shows.
SimMachine OffDefault() {
    SimMachine odd;
    odd.bios_045c = 0x00;
    odd.bios_0458 = 0x08;
    odd.crt_mode = 0x33;
    odd.crt_scan = 0x0c;
    odd.colors256 = true;
    odd.text_on = false;
    odd.dos_0111 = 0x01;
    odd.dos_0112 = 0xfe;
    odd.dos_0113 = 0x00;
    odd.port_6a = {0x07, 0x20, 0x68, 0x06, 0x07};
    odd.tt.resident = true;
    odd.tt.presence = 0x1800;
    odd.tt.lines_ah = 1;
    odd.tt.lines_al = 2;
    odd.tt.mode = TtMode::kLine30;
    odd.bios30.resident = true;
    odd.bios30.detect = Bios30Detect::kSame;
    odd.bios30.lines_ah = 3;
    odd.bios30.lines_al = 4;
    odd.bios30.limit_ah = 5;
    odd.bios30.limit_al = 6;
    odd.bios30.lines_bx = 0x1401;
    odd.xs.resident = true;
    odd.xs.presence = 0x0001;
    return odd;
}

TEST(SimState, EveryFieldSurvivesTheRoundTrip) {
    const SimMachine odd = OffDefault();
    ExpectSameMachine(Parsed(FormatState(odd)), odd);
    ExpectSameMachine(Parsed(FormatState(SimMachine())), SimMachine());
}

TEST(SimState, WrittenDefaultMachine) {
    // The default machine is written once, as profiles/default.state: a
    // fresh machine is that one, and is written key by key as it stands.
    const std::string profile = ReadFile(std::string(SCRSEL_PROFILES) + "/default.state");
    ExpectSameMachine(Parsed(profile), SimMachine());
    auto keys = [](const std::string &text) {
        std::istringstream in(text);
        std::string out;
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#') out += line + "\n";
        return out;
    };
    EXPECT_EQ(keys(FormatState(SimMachine())), keys(profile));
}

TEST(SimState, LayoutIsForgiving) {
    // A byte order mark, blank lines, comments, CR LF, spacing, case of hex
    // digits and words, one-digit bytes, a last line without newline; unset
    // keys keep the default machine's values.
    SimMachine m = Parsed(
        "\xef\xbb\xbf# a machine\r\n"
        "\r\n"
        "   bios.0458=8   # only the GS byte\r\n"
        "\tcrt.scan =0C\n"
        "port.6a = 7 , 20,68 ,6\n"
        "  # \xef\xbc\xb0\xef\xbc\xa3 (full-width PC, UTF-8) in a comment\n"
        "# \xc2\xa9 \xed\x9f\xbf \xf0\x9f\x96\xa5 \xf4\x8f\xbf\xbf: two to four bytes, the edges\n"
        "tt.resident = YES\n"
        "tt.lines=A,b");
    EXPECT_EQ(m.bios_0458, 0x08);
    EXPECT_EQ(m.crt_scan, 0x0c);
    EXPECT_EQ(m.port_6a, (std::vector<unsigned char>{0x07, 0x20, 0x68, 0x06}));
    EXPECT_TRUE(m.tt.resident);
    EXPECT_EQ(m.tt.lines_ah, 0x0a);
    EXPECT_EQ(m.tt.lines_al, 0x0b);
    EXPECT_EQ(m.bios_045c, SimMachine().bios_045c);
    EXPECT_EQ(m.crt_mode, SimMachine().crt_mode);

    EXPECT_TRUE(Parsed("port.6a =\n").port_6a.empty());
}

// The faults of tests/state_faults.h, which the program's test also runs:
// here the parser's line and words for each.
TEST(SimState, FaultsNameTheLineAndLeaveTheMachineAlone) {
    for (const StateFaultCase &c : kStateFaults) {
        SCOPED_TRACE(c.name);
        SimMachine m;
        m.crt_mode = 0x99;  // not the default, so a partial store would show
        StateFault fault;
        EXPECT_FALSE(ParseState(c.text, &m, &fault));
        EXPECT_EQ(fault.line, c.line);
        EXPECT_EQ(fault.what, c.what);
        EXPECT_EQ(m.crt_mode, 0x99);
        for (char ch : fault.what)  // the message is safe to print
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << fault.what;
    }
}

// A run changes a few values; the file keeps everything else as it was.
TEST(SimState, UpdateRewritesOnlyTheValuesThatChanged) {
    const struct {
        const char *name;
        std::string before;
        void (*change)(SimMachine *);
        std::string after;
    } kCases[] = {
        {"nothing changed: not a byte moves",
         "# mine\n  crt.mode=21   # odd spacing\n\ntt.lines = 19,1E\n", [](SimMachine *) {},
         "# mine\n  crt.mode=21   # odd spacing\n\ntt.lines = 19,1E\n"},
        {"the value alone is replaced", "# mine\n  crt.mode=21   # the mode\n\ndos.0112 = 18\n",
         [](SimMachine *m) { m->crt_mode = 0x32; },
         "# mine\n  crt.mode=32   # the mode\n\ndos.0112 = 18\n"},
        {"CR LF stays, an added key takes it", "crt.mode = 21\r\n# c\r\n",
         [](SimMachine *m) {
             m->crt_mode = 0x32;
             m->dos_0112 = 0x1d;
         },
         "crt.mode = 32\r\n# c\r\ndos.0112 = 1d\r\n"},
        {"byte order mark and a last line without newline",
         "\xef\xbb\xbf"
         "crt.mode = 21",
         [](SimMachine *m) { m->tt.resident = true; },
         "\xef\xbb\xbf"
         "crt.mode = 21\ntt.resident = yes\n"},
        {"a last line in a bare CR gets its LF before an added key",
         "dos.0111 = 00\r\nbios.045c = 40\r", [](SimMachine *m) { m->dos_0112 = 0x1d; },
         "dos.0111 = 00\r\nbios.045c = 40\r\ndos.0112 = 1d\r\n"},
        {"a lone line in a bare CR is a CR LF file", "bios.045c = 40\r",
         [](SimMachine *m) { m->dos_0112 = 0x1d; }, "bios.045c = 40\r\ndos.0112 = 1d\r\n"},
        {"an LF file whose last line ends in a bare CR", "crt.mode = 21\nbios.045c = 40\r",
         [](SimMachine *m) { m->dos_0112 = 0x1d; },
         "crt.mode = 21\nbios.045c = 40\r\ndos.0112 = 1d\n"},
        {"a list filled and emptied", "port.6a =\n# x\ncrt.mode = 21\n",
         [](SimMachine *m) {
             m->port_6a = {0x07, 0x20};
         },
         "port.6a = 07,20\n# x\ncrt.mode = 21\n"},
        {"a list emptied keeps its comment", "port.6a = 07, 20  # last run\n",
         [](SimMachine *m) { m->port_6a.clear(); }, "port.6a =  # last run\n"},
        {"a value back to the default stays written", "crt.text = off\n",
         [](SimMachine *m) { m->text_on = true; }, "crt.text = on\n"},
        {"words and pairs in their own words", "tt.presence = 5454\nbios30.limits = 22,14\n",
         [](SimMachine *m) {
             m->tt.presence = 0x1234;
             m->bios30.limit_al = 0x10;
         },
         "tt.presence = 1234\nbios30.limits = 22,10\n"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        SimMachine m = Parsed(c.before);
        c.change(&m);
        std::string after = UpdateState(c.before, Parsed(c.before), m);
        EXPECT_EQ(after, c.after);
        ExpectSameMachine(Parsed(after), m);
    }
}

// A fresh folder for files, removed with its contents afterwards.
class SimStateFile : public ScratchDirTest {
  protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        path_ = dir_ + "/m.state";
    }
    void Write(const std::string &text) const { WriteFile(path_, text); }
    std::string Read() const { return ReadFile(path_); }

    std::string path_;
};

TEST_F(SimStateFile, LoadReportsMissingLoadedAndFaults) {
    SimMachine m;
    std::string text, error = "left from an earlier call";
    EXPECT_EQ(LoadStateFile(path_, &m, &text, &error), LoadResult::kMissing);

    // A good file loads whatever the error string held before.
    Write("# v\ncrt.mode = 32\n");
    EXPECT_EQ(LoadStateFile(path_, &m, &text, &error), LoadResult::kLoaded) << error;
    EXPECT_EQ(m.crt_mode, 0x32);
    EXPECT_EQ(text, "# v\ncrt.mode = 32\n");

    Write("crt.mode = 32\ncrt.scan = 0d\n");
    EXPECT_EQ(LoadStateFile(path_, &m, &text, &error), LoadResult::kFailed);
    EXPECT_EQ(error, path_ + ": line 2: crt.scan: \"0d\" is not 08 or 0c");

    Write("");
    EXPECT_EQ(LoadStateFile(path_, &m, &text, &error), LoadResult::kFailed);
    EXPECT_EQ(error, path_ + ": empty file");
}

TEST_F(SimStateFile, OpenRefusesWhatIsNoStateFile) {
    std::string sub = dir_ + "/sub";
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    std::string big = dir_ + "/big.state";
    WriteFile(big, std::string(70000, '#'));
    std::string loop = dir_ + "/loop.state";
    ASSERT_EQ(symlink("loop.state", loop.c_str()), 0);
    std::string fifo = dir_ + "/fifo.state";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const struct {
        std::string path;
        const char *message;
    } kCases[] = {
        {sub, "is a directory"},
        {"/dev/null", "is not a regular file"},
        {dir_ + "/no/such/folder/m.state", "cannot be created"},
        {big, "too large"},
        {loop, "Too many levels of symbolic links"},
        {fifo, "is not a regular file"},
        {big + "/", "Not a directory"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.path);
        SimMachine m;
        m.crt_mode = 0x99;
        std::string error;
        StateFile file(c.path);
        EXPECT_FALSE(file.Open(&m, &error));
        EXPECT_EQ(error.rfind(c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(m.crt_mode, 0x99);
    }
    EXPECT_EQ(Entries(), (std::vector<std::string>{"big.state", "fifo.state", "loop.state", "sub"}))
        << "no lock or temporary file is left";
}

TEST_F(SimStateFile, SaveCreatesAMissingFileFromTheMachine) {
    SimMachine m;
    m.crt_mode = 0x32;
    std::string error;
    {
        StateFile file(path_);
        ASSERT_TRUE(file.Open(&m, &error)) << error;
        EXPECT_EQ(m.crt_mode, 0x32) << "a missing file leaves the machine alone";
        ASSERT_TRUE(file.Save(m, &error)) << error;
    }
    EXPECT_EQ(Read(), FormatState(m));
    EXPECT_EQ(Entries(), std::vector<std::string>{"m.state"}) << "no lock or temporary file";
}

// The size limit holds for the file and for what a run adds to it: a file
// that loads is written back, whatever the run changed, as a file that
// loads again, and one that could not be is refused before the run.
TEST_F(SimStateFile, SizeLimitLeavesRoomForWhatARunWritesBack) {
    const size_t kLimit = 64 * 1024;
    auto padded = [](size_t size) {  // one key and a comment, size bytes in all
        const std::string head = "dos.0111 = 00\n#";
        return head + std::string(size - head.size() - 1, 'x') + "\n";
    };
    const std::string fits = padded(kLimit - WriteBackRoom(padded(100)));
    ASSERT_EQ(WriteBackRoom(fits), WriteBackRoom(padded(100))) << "comments take no room";
    Write(fits);
    SimMachine m;
    std::string error;
    {
        StateFile file(path_);
        ASSERT_TRUE(file.Open(&m, &error)) << error;
        // Every key that the file leaves out added, every value at its
        // widest: the longest words and the longest list that is written.
        m = OffDefault();
        m.port_6a.assign(kMaxWrittenListBytes, 0x6a);
        m.tt.mode = TtMode::kExtended;
        m.bios30.detect = Bios30Detect::kShorten;
        ASSERT_TRUE(file.Save(m, &error)) << error;
    }
    EXPECT_LE(Read().size(), kLimit);
    SimMachine again;
    {
        StateFile file(path_);
        ASSERT_TRUE(file.Open(&again, &error)) << error;
    }
    EXPECT_EQ(FormatState(again), FormatState(m));

    // A list far longer than the room kept for lists is not written.
    const std::string saved = Read();
    {
        StateFile file(path_);
        ASSERT_TRUE(file.Open(&again, &error)) << error;
        again.port_6a.assign(1000, 0x6a);
        EXPECT_FALSE(file.Save(again, &error));
        EXPECT_NE(error.find("cannot write: too large for a state file"), std::string::npos)
            << error;
    }
    EXPECT_EQ(Read(), saved);

    // One byte more, or a file just under the limit, is refused up front.
    for (const std::string &text : {padded(fits.size() + 1), padded(kLimit - 1)}) {
        SCOPED_TRACE(text.size());
        Write(text);
        StateFile file(path_);
        EXPECT_FALSE(file.Open(&again, &error));
        EXPECT_EQ(error.rfind(path_ + ": too large for a state file (" +
                                  std::to_string(text.size()) + " bytes",
                              0),
                  0u)
            << error;
        EXPECT_EQ(Read(), text);
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"m.state"}) << "no lock or temporary file";
}

}  // namespace
