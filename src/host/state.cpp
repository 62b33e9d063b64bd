#include "host/state.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/trace.h"

namespace {

// A name a value may be, and the number it stands for.
struct Name {
    const char *name;
    int value;
};

const Name kYesNo[] = {{"no", 0}, {"yes", 1}, {nullptr, 0}};
const Name kOnOff[] = {{"off", 0}, {"on", 1}, {nullptr, 0}};
// AL of function 30h: only the two scan modes SCRSEL sets.
const Name kScan[] = {{"08", 0x08}, {"0c", 0x0c}, {nullptr, 0}};
const Name kColors[] = {{"16", 0}, {"256", 1}, {nullptr, 0}};
const Name kTtMode[] = {{"standard", static_cast<int>(TtMode::kStandard)},
                        {"extended", static_cast<int>(TtMode::kExtended)},
                        {"line30", static_cast<int>(TtMode::kLine30)},
                        {nullptr, 0}};
const Name kDetect[] = {{"last", static_cast<int>(Bios30Detect::kLast)},
                        {"shorten", static_cast<int>(Bios30Detect::kShorten)},
                        {"same", static_cast<int>(Bios30Detect::kSame)},
                        {nullptr, 0}};

enum class Kind {
    kByte,      // one byte, hexadecimal
    kPair,      // AH,AL: two bytes, hexadecimal
    kByteList,  // any number of bytes, hexadecimal (port.6a only)
    kWord,      // one 16-bit word, hexadecimal
    kChoice,    // one of a few names
};

typedef unsigned char Byte;

// One key of the file. get and set move the value in and out of the machine
// as an int: the byte or word, AH*256+AL for a pair, the Name value for a
// choice.
struct Key {
    const char *name;
    Kind kind;
    const Name *names;  // kChoice only
    int (*get)(const SimMachine &);
    void (*set)(SimMachine &, int);
    const char *comment;  // written above the key when a group starts
};

Byte Lo(int v) { return static_cast<Byte>(v & 0xff); }
Byte Hi(int v) { return static_cast<Byte>((v >> 8) & 0xff); }
int PairOf(Byte ah, Byte al) { return ah << 8 | al; }

// The keys in the order FormatState writes them. This table is the whole
// file format; ParseState and FormatState know nothing else.
const Key kKeys[] = {
    {"bios.045c", Kind::kByte, nullptr, [](const SimMachine &m) -> int { return m.bios_045c; },
     [](SimMachine &m, int v) { m.bios_045c = Lo(v); },
     "BIOS work area 0000:045Ch and 0000:0458h; either nonzero: extended CRT BIOS"},
    {"bios.0458", Kind::kByte, nullptr, [](const SimMachine &m) -> int { return m.bios_0458; },
     [](SimMachine &m, int v) { m.bios_0458 = Lo(v); }, nullptr},

    {"crt.mode", Kind::kByte, nullptr, [](const SimMachine &m) -> int { return m.crt_mode; },
     [](SimMachine &m, int v) { m.crt_mode = Lo(v); },
     "CRT BIOS: screen mode (function 31h), scan (30h), colours (4Dh), text (0Ch)"},
    {"crt.scan", Kind::kChoice, kScan, [](const SimMachine &m) -> int { return m.crt_scan; },
     [](SimMachine &m, int v) { m.crt_scan = Lo(v); }, nullptr},
    {"crt.colors", Kind::kChoice, kColors, [](const SimMachine &m) -> int { return m.colors256; },
     [](SimMachine &m, int v) { m.colors256 = v != 0; }, nullptr},
    {"crt.text", Kind::kChoice, kOnOff, [](const SimMachine &m) -> int { return m.text_on; },
     [](SimMachine &m, int v) { m.text_on = v != 0; }, nullptr},

    {"dos.0111", Kind::kByte, nullptr, [](const SimMachine &m) -> int { return m.dos_0111; },
     [](SimMachine &m, int v) { m.dos_0111 = Lo(v); },
     "MS-DOS work area 0060:0111h..0113h: 0112h is text lines minus 1"},
    {"dos.0112", Kind::kByte, nullptr, [](const SimMachine &m) -> int { return m.dos_0112; },
     [](SimMachine &m, int v) { m.dos_0112 = Lo(v); }, nullptr},
    {"dos.0113", Kind::kByte, nullptr, [](const SimMachine &m) -> int { return m.dos_0113; },
     [](SimMachine &m, int v) { m.dos_0113 = Lo(v); }, nullptr},

    {"port.6a", Kind::kByteList, nullptr, nullptr, nullptr,
     "Bytes written to port 6Ah by the last run, in order"},

    {"tt.resident", Kind::kChoice, kYesNo, [](const SimMachine &m) -> int { return m.tt.resident; },
     [](SimMachine &m, int v) { m.tt.resident = v != 0; },
     "TT-API: AX of its presence answer, line counts (AH,AL), text mode"},
    {"tt.presence", Kind::kWord, nullptr, [](const SimMachine &m) -> int { return m.tt.presence; },
     [](SimMachine &m, int v) { m.tt.presence = static_cast<unsigned short>(v); }, nullptr},
    {"tt.lines", Kind::kPair, nullptr,
     [](const SimMachine &m) { return PairOf(m.tt.lines_ah, m.tt.lines_al); },
     [](SimMachine &m, int v) {
         m.tt.lines_ah = Hi(v);
         m.tt.lines_al = Lo(v);
     },
     nullptr},
    {"tt.mode", Kind::kChoice, kTtMode,
     [](const SimMachine &m) { return static_cast<int>(m.tt.mode); },
     [](SimMachine &m, int v) { m.tt.mode = static_cast<TtMode>(v); }, nullptr},

    {"bios30.resident", Kind::kChoice, kYesNo,
     [](const SimMachine &m) -> int { return m.bios30.resident; },
     [](SimMachine &m, int v) { m.bios30.resident = v != 0; },
     "30BIOS: answer to the detection query, line counts and limits (AH,AL),\n"
     "# BX after the line-count answer"},
    {"bios30.detect", Kind::kChoice, kDetect,
     [](const SimMachine &m) { return static_cast<int>(m.bios30.detect); },
     [](SimMachine &m, int v) { m.bios30.detect = static_cast<Bios30Detect>(v); }, nullptr},
    {"bios30.lines", Kind::kPair, nullptr,
     [](const SimMachine &m) { return PairOf(m.bios30.lines_ah, m.bios30.lines_al); },
     [](SimMachine &m, int v) {
         m.bios30.lines_ah = Hi(v);
         m.bios30.lines_al = Lo(v);
     },
     nullptr},
    {"bios30.limits", Kind::kPair, nullptr,
     [](const SimMachine &m) { return PairOf(m.bios30.limit_ah, m.bios30.limit_al); },
     [](SimMachine &m, int v) {
         m.bios30.limit_ah = Hi(v);
         m.bios30.limit_al = Lo(v);
     },
     nullptr},
    {"bios30.bx", Kind::kWord, nullptr,
     [](const SimMachine &m) -> int { return m.bios30.lines_bx; },
     [](SimMachine &m, int v) { m.bios30.lines_bx = static_cast<unsigned short>(v); }, nullptr},

    {"xs.resident", Kind::kChoice, kYesNo, [](const SimMachine &m) -> int { return m.xs.resident; },
     [](SimMachine &m, int v) { m.xs.resident = v != 0; }, "XS-API: AX of its presence answer"},
    {"xs.presence", Kind::kWord, nullptr, [](const SimMachine &m) -> int { return m.xs.presence; },
     [](SimMachine &m, int v) { m.xs.presence = static_cast<unsigned short>(v); }, nullptr},
};

const int kKeyCount = static_cast<int>(sizeof kKeys / sizeof kKeys[0]);

// Far more than any state file needs; keeps a mistaken path (a disk image,
// a log) from being read whole.
const off_t kMaxFileSize = 64 * 1024;

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b])) ++b;
    while (e > b && IsSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const std::string &a, const char *b) {
    size_t n = strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (Lower(a[i]) != b[i]) return false;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Quotes a piece of the file for a message, escaped as the trace escapes
// bytes (printable ASCII only), so that a line of binary garbage cannot
// garble the terminal that shows the message; long pieces are cut short.
std::string Quote(const std::string &s) {
    const size_t kMax = 40;
    return "\"" + TraceQuote(s.substr(0, kMax)) + (s.size() > kMax ? "..." : "") + "\"";
}

// A byte (up to 2 digits) or a word (up to 4), hexadecimal, no prefix.
bool ParseHex(const std::string &s, size_t digits, int *out, std::string *what) {
    const char *unit = digits == 2 ? "byte" : "word";
    if (s.empty()) {
        *what = std::string("missing ") + unit;
        return false;
    }
    int v = 0;
    for (char c : s) {
        int d = HexDigit(c);
        if (d < 0) {
            *what = Quote(s) + " is not a hexadecimal " + unit;
            return false;
        }
        v = (v << 4 | d) & 0xffff;
    }
    if (s.size() > digits) {
        *what = Quote(s) + " is too wide for a " + unit +
                (digits == 2 ? " (00 to ff)" : " (0000 to ffff)");
        return false;
    }
    *out = v;
    return true;
}

bool ParseByte(const std::string &s, Byte *out, std::string *what) {
    int v;
    if (!ParseHex(s, 2, &v, what)) return false;
    *out = static_cast<Byte>(v);
    return true;
}

bool ParseByteList(const std::string &s, std::vector<Byte> *out, std::string *what) {
    out->clear();
    if (s.empty()) return true;
    size_t start = 0;
    for (;;) {
        size_t comma = s.find(',', start);
        std::string item =
            Trim(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        Byte b;
        if (!ParseByte(item, &b, what)) {
            if (item.empty()) *what = "empty item in the list " + Quote(s);
            return false;
        }
        out->push_back(b);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

std::string NameList(const Name *names) {
    std::string out;
    for (const Name *n = names; n->name != nullptr; ++n) {
        if (!out.empty()) out += n[1].name != nullptr ? ", " : " or ";
        out += n->name;
    }
    return out;
}

bool ParseValue(const Key &key, const std::string &value, SimMachine *m, std::string *what) {
    switch (key.kind) {
        case Kind::kByte: {
            Byte b;
            if (!ParseByte(value, &b, what)) return false;
            key.set(*m, b);
            return true;
        }
        case Kind::kWord: {
            int v;
            if (!ParseHex(value, 4, &v, what)) return false;
            key.set(*m, v);
            return true;
        }
        case Kind::kPair: {
            std::vector<Byte> bytes;
            if (!ParseByteList(value, &bytes, what)) return false;
            if (bytes.size() != 2) {
                *what = "expected two bytes AH,AL, not " + Quote(value);
                return false;
            }
            key.set(*m, PairOf(bytes[0], bytes[1]));
            return true;
        }
        case Kind::kByteList:
            return ParseByteList(value, &m->port_6a, what);
        case Kind::kChoice:
            for (const Name *n = key.names; n->name != nullptr; ++n) {
                if (SameName(value, n->name)) {
                    key.set(*m, n->value);
                    return true;
                }
            }
            *what = Quote(value) + " is not " + NameList(key.names);
            return false;
    }
    return false;
}

// Bytes that may stand in a text line: printable ASCII, tab, and complete
// UTF-8 sequences (comments may be in any language).
bool CheckText(const std::string &line, std::string *what) {
    for (size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == '\t' || (c >= 0x20 && c != 0x7f && c < 0x80)) continue;
        if (c < 0x80) {
            char buf[64];
            snprintf(buf, sizeof buf, "not a text line (control byte %02x)", c);
            *what = buf;
            return false;
        }
        size_t follow = (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2 : 3;
        bool ok = c >= 0xc2 && c <= 0xf4 && i + follow < line.size();
        for (size_t k = 1; ok && k <= follow; ++k)
            ok = (static_cast<unsigned char>(line[i + k]) & 0xc0) == 0x80;
        if (!ok) {
            *what = "not UTF-8 text";
            return false;
        }
        i += follow;
    }
    return true;
}

bool ParseLine(const std::string &raw, SimMachine *m, std::vector<int> *seen, int number,
               std::string *what) {
    if (!CheckText(raw, what)) return false;
    // Nothing in a value can contain '#', so it always starts a comment.
    std::string line = Trim(raw.substr(0, raw.find('#')));
    if (line.empty()) return true;
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
        *what = "expected \"key = value\", not " + Quote(line);
        return false;
    }
    std::string name = Trim(line.substr(0, eq));
    std::string value = Trim(line.substr(eq + 1));
    if (name.empty()) {
        *what = "no key before '='";
        return false;
    }
    for (int k = 0; k < kKeyCount; ++k) {
        const Key &key = kKeys[k];
        if (name != key.name) continue;
        if ((*seen)[static_cast<size_t>(k)] != 0) {
            *what = "key " + name + " set twice (first on line " +
                    std::to_string((*seen)[static_cast<size_t>(k)]) + ")";
            return false;
        }
        (*seen)[static_cast<size_t>(k)] = number;
        if (value.empty() && key.kind != Kind::kByteList) {
            *what = "no value for " + name;
            return false;
        }
        if (!ParseValue(key, value, m, what)) {
            *what = name + ": " + *what;
            return false;
        }
        return true;
    }
    *what = "unknown key " + Quote(name);
    return false;
}

std::string Hex2(int v) {
    char buf[4];
    snprintf(buf, sizeof buf, "%02x", v & 0xff);
    return buf;
}

std::string FormatValue(const Key &key, const SimMachine &m) {
    switch (key.kind) {
        case Kind::kByte:
            return Hex2(key.get(m));
        case Kind::kWord:
            return Hex2(key.get(m) >> 8) + Hex2(key.get(m));
        case Kind::kPair: {
            int v = key.get(m);
            return Hex2(v >> 8) + "," + Hex2(v);
        }
        case Kind::kByteList: {
            std::string out;
            for (Byte b : m.port_6a) out += (out.empty() ? "" : ",") + Hex2(b);
            return out;
        }
        case Kind::kChoice: {
            int v = key.get(m);
            for (const Name *n = key.names; n->name != nullptr; ++n)
                if (n->value == v) return n->name;
            // A value the format has no word for (crt.scan other than 08h or
            // 0Ch) is written as a byte; ParseState will then refuse it.
            return Hex2(v);
        }
    }
    return std::string();
}

std::string Where(const std::string &path, int line) {
    return line > 0 ? path + ": line " + std::to_string(line) + ": " : path + ": ";
}

std::string Folder(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, const std::string &data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool ParseState(const std::string &text, SimMachine *m, StateFault *fault) {
    SimMachine machine;
    std::vector<int> seen(static_cast<size_t>(kKeyCount), 0);
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ++number;
        std::string what;
        if (!ParseLine(line, &machine, &seen, number, &what)) {
            fault->line = number;
            fault->what = what;
            return false;
        }
        start = end + 1;
    }
    bool any = false;
    for (int line : seen) any = any || line != 0;
    if (!any) {
        // A state file that sets nothing is a file cut short or a wrong
        // path, not a request for the default machine.
        fault->line = 0;
        fault->what = text.empty() ? "empty file" : "no key is set";
        return false;
    }
    *m = machine;
    return true;
}

std::string FormatState(const SimMachine &m) {
    std::string out =
        "# Simulated PC-9821 for the host scrsel (PC98_SIM_STATE).\n"
        "# Bytes and words in hexadecimal, lists comma-separated. Rewritten\n"
        "# at the end of each run that uses it.\n";
    for (const Key &key : kKeys) {
        if (key.comment != nullptr) out += std::string("\n# ") + key.comment + "\n";
        std::string value = FormatValue(key, m);
        out += std::string(key.name) + " =" + (value.empty() ? "" : " " + value) + "\n";
    }
    return out;
}

LoadResult LoadStateFile(const std::string &path, SimMachine *m, std::string *error) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        int err = errno;
        if (err == ENOENT) {
            // Created from the default machine when the run ends; find out
            // now, not after the run, whether that will be possible.
            std::string folder = Folder(path);
            if (access(folder.c_str(), W_OK | X_OK) == 0) return LoadResult::kMissing;
            *error = Where(path, 0) + "cannot be created: " + folder + ": " + strerror(errno);
            return LoadResult::kFailed;
        }
        *error = Where(path, 0) + strerror(err);
        return LoadResult::kFailed;
    }
    std::string text;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        *error = Where(path, 0) + strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        *error = Where(path, 0) + "is a directory";
    } else if (!S_ISREG(st.st_mode)) {
        *error = Where(path, 0) + "is not a regular file";
    } else if (st.st_size > kMaxFileSize) {
        *error = Where(path, 0) + "too large for a state file (" + std::to_string(st.st_size) +
                 " bytes)";
    } else {
        char buf[4096];
        for (;;) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                *error = Where(path, 0) + strerror(errno);
                break;
            }
            if (n == 0) break;
            text.append(buf, static_cast<size_t>(n));
            if (text.size() > static_cast<size_t>(kMaxFileSize)) {
                *error = Where(path, 0) + "too large for a state file";
                break;
            }
        }
    }
    close(fd);
    if (!error->empty()) return LoadResult::kFailed;

    StateFault fault;
    if (!ParseState(text, m, &fault)) {
        *error = Where(path, fault.line) + fault.what;
        return LoadResult::kFailed;
    }
    return LoadResult::kLoaded;
}

bool SaveStateFile(const std::string &path, const SimMachine &m, std::string *error,
                   void (*before_rename)()) {
    std::string text = FormatState(m);
    // A state file reached through a symbolic link is replaced where it
    // lives, and the link stays.
    std::string target = path;
    if (char *real = realpath(path.c_str(), nullptr)) {
        target = real;
        free(real);
    }
    std::vector<char> name(target.begin(), target.end());
    const char kSuffix[] = ".XXXXXX";
    name.insert(name.end(), kSuffix, kSuffix + sizeof kSuffix);  // with the NUL
    int fd = mkstemp(name.data());
    if (fd < 0) {
        *error = Where(path, 0) + "cannot write: " + strerror(errno);
        return false;
    }
    std::string temp(name.data());

    // mkstemp makes the file private; give it the mode the old file had, or
    // the one a newly created file would get.
    struct stat st;
    mode_t mode;
    if (stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }

    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
    int err = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok) {
        if (before_rename != nullptr) before_rename();
        ok = rename(temp.c_str(), target.c_str()) == 0;
        err = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        *error = Where(path, 0) + "cannot write: " + strerror(err);
        return false;
    }
    // The rename itself should outlast a power failure too.
    int dir = open(Folder(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}
