// libFuzzer target: a state file loaded, changed by a run and saved, as
// text (ParseState, UpdateState) and on disk (StateFile). The input is the
// file; its last bytes also choose the run's changes. Properties:
//   - nothing crashes;
//   - a refused file is refused on disk too, and left as it was;
//   - a run that changes nothing leaves the file byte-identical;
//   - one change alters only the line of its own key, or adds that line;
//   - what is saved loads again, as the machine that was saved, and leaves
//     no less room under the size limit than the file had.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "check.h"
#include "host/state_file.h"
#include "sim_formats/state.h"
#include "sim_formats/state_room.h"

namespace {

typedef unsigned char Byte;

// One thing a run may change: a key and how to give its field another value
// that the file format can hold.
struct Change {
    const char *key;
    void (*apply)(SimMachine *, FuzzedDataProvider *);
};

Byte AnyByte(FuzzedDataProvider *in) { return in->ConsumeIntegral<Byte>(); }
unsigned short AnyWord(FuzzedDataProvider *in) { return in->ConsumeIntegral<unsigned short>(); }
void AnyPair(Byte *ah, Byte *al, FuzzedDataProvider *in) {
    *ah = AnyByte(in);
    *al = AnyByte(in);
}

const Change kChanges[] = {
    {"bios.045c", [](SimMachine *m, FuzzedDataProvider *in) { m->bios_045c = AnyByte(in); }},
    {"bios.0458", [](SimMachine *m, FuzzedDataProvider *in) { m->bios_0458 = AnyByte(in); }},
    {"crt.mode", [](SimMachine *m, FuzzedDataProvider *in) { m->crt_mode = AnyByte(in); }},
    {"crt.scan",
     [](SimMachine *m, FuzzedDataProvider *in) { m->crt_scan = in->ConsumeBool() ? 0x08 : 0x0c; }},
    {"crt.colors", [](SimMachine *m, FuzzedDataProvider *in) { m->colors256 = in->ConsumeBool(); }},
    {"crt.text", [](SimMachine *m, FuzzedDataProvider *in) { m->text_on = in->ConsumeBool(); }},
    {"dos.0111", [](SimMachine *m, FuzzedDataProvider *in) { m->dos_0111 = AnyByte(in); }},
    {"dos.0112", [](SimMachine *m, FuzzedDataProvider *in) { m->dos_0112 = AnyByte(in); }},
    {"dos.0113", [](SimMachine *m, FuzzedDataProvider *in) { m->dos_0113 = AnyByte(in); }},
    {"port.6a",
     [](SimMachine *m, FuzzedDataProvider *in) {
         m->port_6a.resize(in->ConsumeIntegralInRange<size_t>(0, kMaxWrittenListBytes));
         for (Byte &b : m->port_6a) b = AnyByte(in);
     }},
    {"tt.resident",
     [](SimMachine *m, FuzzedDataProvider *in) { m->tt.resident = in->ConsumeBool(); }},
    {"tt.presence", [](SimMachine *m, FuzzedDataProvider *in) { m->tt.presence = AnyWord(in); }},
    {"tt.lines",
     [](SimMachine *m, FuzzedDataProvider *in) { AnyPair(&m->tt.lines_ah, &m->tt.lines_al, in); }},
    {"tt.mode",
     [](SimMachine *m, FuzzedDataProvider *in) {
         m->tt.mode = static_cast<TtMode>(in->ConsumeIntegralInRange(0, 2));
     }},
    {"bios30.resident",
     [](SimMachine *m, FuzzedDataProvider *in) { m->bios30.resident = in->ConsumeBool(); }},
    {"bios30.detect",
     [](SimMachine *m, FuzzedDataProvider *in) {
         m->bios30.detect = static_cast<Bios30Detect>(in->ConsumeIntegralInRange(0, 2));
     }},
    {"bios30.lines",
     [](SimMachine *m, FuzzedDataProvider *in) {
         AnyPair(&m->bios30.lines_ah, &m->bios30.lines_al, in);
     }},
    {"bios30.limits",
     [](SimMachine *m, FuzzedDataProvider *in) {
         AnyPair(&m->bios30.limit_ah, &m->bios30.limit_al, in);
     }},
    {"bios30.bx", [](SimMachine *m, FuzzedDataProvider *in) { m->bios30.lines_bx = AnyWord(in); }},
    {"xs.resident",
     [](SimMachine *m, FuzzedDataProvider *in) { m->xs.resident = in->ConsumeBool(); }},
    {"xs.presence", [](SimMachine *m, FuzzedDataProvider *in) { m->xs.presence = AnyWord(in); }},
};
const size_t kChangeCount = sizeof kChanges / sizeof kChanges[0];

// The text in lines, each with its line end ('\n' and what precedes it).
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        size_t end = nl == std::string::npos ? text.size() : nl + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

std::string Trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Whether a line of the file sets key (a byte order mark may precede it).
bool SetsKey(std::string line, const char *key) {
    if (line.compare(0, 3, "\xef\xbb\xbf") == 0) line.erase(0, 3);
    size_t eq = line.find('=');
    return eq != std::string::npos && Trim(line.substr(0, eq)) == key;
}

// What the file's added lines end in, read off its first line as Lines
// splits it: with its LF taken off, a line that ends in CR is of a CR LF
// file (one line and no LF: a CR LF file that lost its last LF), any
// other of an LF file.
std::string LineEndOf(const std::string &text) {
    std::vector<std::string> lines = Lines(text);
    std::string first = lines.empty() ? std::string() : lines[0];
    if (!first.empty() && first.back() == '\n') first.pop_back();
    return !first.empty() && first.back() == '\r' ? "\r\n" : "\n";
}

// One change to key turned before into after: the key's line alone
// differs, or the key's line is added at the end in the file's line end.
void CheckOneLineChanged(const std::string &before, const std::string &after, const char *key) {
    std::vector<std::string> a = Lines(before), b = Lines(after);
    if (a.size() == b.size()) {
        size_t differ = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] == b[i]) continue;
            ++differ;
            CHECK(SetsKey(a[i], key) && SetsKey(b[i], key));
        }
        CHECK(differ == 1);
        return;
    }
    const std::string eol = LineEndOf(before);
    std::string head = before;
    if (!head.empty() && head.back() != '\n') head += head.back() == '\r' ? "\n" : eol;
    CHECK(after.compare(0, head.size(), head) == 0);
    std::string added = after.substr(head.size());
    CHECK(added.size() > eol.size() &&
          added.compare(added.size() - eol.size(), eol.size(), eol) == 0);
    CHECK(added.find('\n') == added.size() - 1);
    CHECK(SetsKey(added, key));
}

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a load and a save may leave in the folder: the state file, its
// lock and the temporary file of a save.
const char *const kEntries[] = {"/m.state", "/m.state.lock", "/m.state.tmp"};

// A folder of the fuzzer's own: under TMPDIR where it is set (scripts/fuzz
// gives one on a memory file system, which it removes however the run
// ends), else on a memory file system where there is one, as every input
// is saved there. Removed at exit; a plain array, so that it outlives the
// static objects that exit destroys.
char g_folder[4096];

void RemoveFolder() {
    for (const char *name : kEntries) unlink((std::string(g_folder) + name).c_str());
    rmdir(g_folder);
}

std::string Folder() {
    if (g_folder[0] == '\0') {
        const char *tmp = getenv("TMPDIR");
        bool made = false;
        for (const char *parent :
             {tmp != nullptr && *tmp != '\0' ? tmp : "/dev/shm", "/dev/shm", "/tmp"}) {
            int n = std::snprintf(g_folder, sizeof g_folder, "%s/scrsel_fuzz.XXXXXX", parent);
            if (n > 0 && static_cast<size_t>(n) < sizeof g_folder && mkdtemp(g_folder) != nullptr) {
                made = true;
                break;
            }
        }
        CHECK(made);
        atexit(RemoveFolder);
    }
    return g_folder;
}

size_t EntriesIn(const std::string &folder) {
    size_t n = 0;
    for (const char *name : kEntries) {
        struct stat st;
        n += lstat((folder + name).c_str(), &st) == 0;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    // The changes come from the end of the input, so that a state file
    // given as a seed keeps its text but for a few last bytes.
    size_t changes = in.ConsumeIntegralInRange<size_t>(0, 3);
    std::vector<size_t> which;
    for (size_t i = 0; i < changes; ++i)
        which.push_back(in.ConsumeIntegralInRange<size_t>(0, kChangeCount - 1));
    std::vector<uint8_t> values =
        in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 80));
    const std::string text = in.ConsumeRemainingBytesAsString();

    const std::string path = Folder() + "/m.state";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    SimMachine parsed;
    StateFault fault;
    bool accepted = ParseState(text, &parsed, &fault);

    SimMachine loaded;
    std::string error;
    {
        StateFile file(path);
        bool opened = file.Open(&loaded, &error);
        CHECK(opened == accepted);
        if (!opened) {
            CHECK(ReadAll(path) == text);
            CHECK(EntriesIn(Folder()) == 1);
            unlink(path.c_str());
            return 0;
        }
        CHECK(FormatState(loaded) == FormatState(parsed));
        CHECK(UpdateState(text, parsed, loaded) == text);

        SimMachine changed = loaded;
        FuzzedDataProvider value_in(values.data(), values.size());
        for (size_t k : which) kChanges[k].apply(&changed, &value_in);
        const std::string saved = UpdateState(text, parsed, changed);
        if (FormatState(changed) == FormatState(loaded)) {
            CHECK(saved == text);
        } else if (which.size() == 1) {
            CheckOneLineChanged(text, saved, kChanges[which[0]].key);
        }

        SimMachine again;
        CHECK(ParseState(saved, &again, &fault));
        CHECK(FormatState(again) == FormatState(changed));
        CHECK(saved.size() + WriteBackRoom(saved) <= text.size() + WriteBackRoom(text));

        CHECK(file.Save(changed, &error));
        CHECK(ReadAll(path) == saved);
    }
    CHECK(EntriesIn(Folder()) == 1);
    SimMachine reloaded;
    std::string reread;
    CHECK(LoadStateFile(path, &reloaded, &reread, &error) == LoadResult::kLoaded);
    unlink(path.c_str());
    return 0;
}
