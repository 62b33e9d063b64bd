// The state text: the key table that binds each key to its field, and its parser and writers.
#include "host/state.h"

#include <string.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "host/trace.h"

namespace {

typedef unsigned char Byte;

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
    kByte,    // one byte, hexadecimal
    kWord,    // one 16-bit word, hexadecimal
    kPair,    // AH,AL: two bytes, hexadecimal
    kBytes,   // any number of bytes, hexadecimal, comma-separated
    kChoice,  // one of a few names
};

// Choice fields are of several types (bool, a byte, enums); these move one
// of them in and out as the int of its Name.
template <typename T>
int GetAs(const void *field) {
    return static_cast<int>(*static_cast<const T *>(field));
}
template <typename T>
void SetAs(void *field, int value) {
    *static_cast<T *>(field) = static_cast<T>(value);
}

// The field of a machine that a key holds, and how its value is written.
struct Field {
    Kind kind;
    Byte *byte = nullptr;                // kByte; AH of a kPair
    Byte *low = nullptr;                 // AL of a kPair
    unsigned short *word = nullptr;      // kWord
    std::vector<Byte> *bytes = nullptr;  // kBytes
    void *choice = nullptr;              // kChoice, with:
    const Name *names = nullptr;
    int (*get)(const void *) = nullptr;
    void (*set)(void *, int) = nullptr;
};

Field ByteField(Byte &f) {
    Field r{Kind::kByte};
    r.byte = &f;
    return r;
}
Field WordField(unsigned short &f) {
    Field r{Kind::kWord};
    r.word = &f;
    return r;
}
Field PairField(Byte &ah, Byte &al) {
    Field r{Kind::kPair};
    r.byte = &ah;
    r.low = &al;
    return r;
}
Field BytesField(std::vector<Byte> &f) {
    Field r{Kind::kBytes};
    r.bytes = &f;
    return r;
}
template <typename T>
Field ChoiceField(T &f, const Name *names) {
    Field r{Kind::kChoice};
    r.choice = &f;
    r.names = names;
    r.get = GetAs<T>;
    r.set = SetAs<T>;
    return r;
}

// One key of the file.
struct Row {
    const char *key;
    Field field;
    const char *comment;  // written above the key when a group starts
};

// The keys of the file in the order FormatState writes them, each bound to
// its field of m. This table is the whole file format; the parser and the
// writers know nothing else.
std::vector<Row> Rows(SimMachine &m) {
    return {
        {"bios.045c", ByteField(m.bios_045c),
         "BIOS work area 0000:045Ch and 0000:0458h; either nonzero: extended CRT BIOS"},
        {"bios.0458", ByteField(m.bios_0458), nullptr},

        {"crt.mode", ByteField(m.crt_mode),
         "CRT BIOS: screen mode (function 31h), scan (30h), colours (4Dh), text (0Ch)"},
        {"crt.scan", ChoiceField(m.crt_scan, kScan), nullptr},
        {"crt.colors", ChoiceField(m.colors256, kColors), nullptr},
        {"crt.text", ChoiceField(m.text_on, kOnOff), nullptr},

        {"dos.0111", ByteField(m.dos_0111),
         "MS-DOS work area 0060:0111h..0113h: 0112h is text lines minus 1"},
        {"dos.0112", ByteField(m.dos_0112), nullptr},
        {"dos.0113", ByteField(m.dos_0113), nullptr},

        {"port.6a", BytesField(m.port_6a), "Bytes written to port 6Ah by the last run, in order"},

        {"tt.resident", ChoiceField(m.tt.resident, kYesNo),
         "TT-API: AX of its presence answer, line counts (AH,AL), text mode"},
        {"tt.presence", WordField(m.tt.presence), nullptr},
        {"tt.lines", PairField(m.tt.lines_ah, m.tt.lines_al), nullptr},
        {"tt.mode", ChoiceField(m.tt.mode, kTtMode), nullptr},

        {"bios30.resident", ChoiceField(m.bios30.resident, kYesNo),
         "30BIOS: answer to the detection query, line counts and limits (AH,AL),\n"
         "# BX after the line-count answer"},
        {"bios30.detect", ChoiceField(m.bios30.detect, kDetect), nullptr},
        {"bios30.lines", PairField(m.bios30.lines_ah, m.bios30.lines_al), nullptr},
        {"bios30.limits", PairField(m.bios30.limit_ah, m.bios30.limit_al), nullptr},
        {"bios30.bx", WordField(m.bios30.lines_bx), nullptr},

        {"xs.resident", ChoiceField(m.xs.resident, kYesNo), "XS-API: AX of its presence answer"},
        {"xs.presence", WordField(m.xs.presence), nullptr},
    };
}

const char kByteOrderMark[] = "\xef\xbb\xbf";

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

bool ParseByteList(const std::string &s, std::vector<Byte> *out, std::string *what) {
    out->clear();
    if (s.empty()) return true;
    size_t start = 0;
    for (;;) {
        size_t comma = s.find(',', start);
        std::string item =
            Trim(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        int b;
        if (!ParseHex(item, 2, &b, what)) {
            if (item.empty()) *what = "empty item in the list " + Quote(s);
            return false;
        }
        out->push_back(static_cast<Byte>(b));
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

bool ParseValue(const Field &f, const std::string &value, std::string *what) {
    int v;
    switch (f.kind) {
        case Kind::kByte:
            if (!ParseHex(value, 2, &v, what)) return false;
            *f.byte = static_cast<Byte>(v);
            return true;
        case Kind::kWord:
            if (!ParseHex(value, 4, &v, what)) return false;
            *f.word = static_cast<unsigned short>(v);
            return true;
        case Kind::kPair: {
            std::vector<Byte> bytes;
            if (!ParseByteList(value, &bytes, what)) return false;
            if (bytes.size() != 2) {
                *what = "expected two bytes AH,AL, not " + Quote(value);
                return false;
            }
            *f.byte = bytes[0];
            *f.low = bytes[1];
            return true;
        }
        case Kind::kBytes:
            return ParseByteList(value, f.bytes, what);
        case Kind::kChoice:
            for (const Name *n = f.names; n->name != nullptr; ++n) {
                if (SameName(value, n->name)) {
                    f.set(f.choice, n->value);
                    return true;
                }
            }
            *what = Quote(value) + " is not " + NameList(f.names);
            return false;
    }
    return false;
}

std::string Hex2(int v) {
    char buf[4];
    snprintf(buf, sizeof buf, "%02x", v & 0xff);
    return buf;
}

std::string FormatValue(const Field &f) {
    switch (f.kind) {
        case Kind::kByte:
            return Hex2(*f.byte);
        case Kind::kWord:
            return Hex2(*f.word >> 8) + Hex2(*f.word);
        case Kind::kPair:
            return Hex2(*f.byte) + "," + Hex2(*f.low);
        case Kind::kBytes: {
            std::string out;
            for (Byte b : *f.bytes) out += (out.empty() ? "" : ",") + Hex2(b);
            return out;
        }
        case Kind::kChoice: {
            int v = f.get(f.choice);
            for (const Name *n = f.names; n->name != nullptr; ++n)
                if (n->value == v) return n->name;
            // A value the format has no word for (crt.scan other than 08h or
            // 0Ch) is written as a byte; ParseState will then refuse it.
            return Hex2(v);
        }
    }
    return std::string();
}

// The length of the UTF-8 sequence that starts at s[i], or 0 when it is not
// a well-formed one: overlong forms, surrogates (U+D800..U+DFFF) and code
// points above U+10FFFF are refused along with cut and stray bytes.
size_t Utf8Length(const std::string &s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t length;
    unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
    if (c >= 0xc2 && c <= 0xdf) {
        length = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
        length = 3;
        if (c == 0xe0) low = 0xa0;   // below: overlong
        if (c == 0xed) high = 0x9f;  // above: surrogates
    } else if (c >= 0xf0 && c <= 0xf4) {
        length = 4;
        if (c == 0xf0) low = 0x90;   // below: overlong
        if (c == 0xf4) high = 0x8f;  // above: past U+10FFFF
    } else {
        return 0;
    }
    if (s.size() - i < length) return 0;
    for (size_t k = 1; k < length; ++k) {
        unsigned char t = static_cast<unsigned char>(s[i + k]);
        if (t < (k == 1 ? low : 0x80) || t > (k == 1 ? high : 0xbf)) return 0;
    }
    return length;
}

// Bytes that may stand in a text line: printable ASCII, tab, and UTF-8
// (comments may be in any language).
bool CheckText(const std::string &line, std::string *what) {
    for (size_t i = 0; i < line.size();) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == '\t' || (c >= 0x20 && c < 0x7f)) {
            ++i;
            continue;
        }
        if (c < 0x80) {
            char buf[64];
            snprintf(buf, sizeof buf, "not a text line (control byte %02x)", c);
            *what = buf;
            return false;
        }
        size_t length = Utf8Length(line, i);
        if (length == 0) {
            *what = "not UTF-8 text";
            return false;
        }
        i += length;
    }
    return true;
}

// A line of the file split up. A "key = value" line has an '=' at equals;
// the value, trimmed, is line[value_begin, value_end), and what follows it
// (spaces, a comment) stays as it is. A line without a key has no '='
// (equals is npos) and an empty key.
struct LineParts {
    std::string key;
    size_t equals = std::string::npos;
    size_t value_begin = 0, value_end = 0;
};

// Nothing in a value can contain '#', so it always starts a comment.
LineParts Split(const std::string &line) {
    LineParts parts;
    size_t end = line.find('#');
    if (end == std::string::npos) end = line.size();
    while (end > 0 && IsSpace(line[end - 1])) --end;
    size_t eq = line.find('=');
    if (eq >= end) {
        parts.key = Trim(line.substr(0, end));
        return parts;
    }
    parts.key = Trim(line.substr(0, eq));
    parts.equals = eq;
    size_t begin = eq + 1;
    while (begin < end && IsSpace(line[begin])) ++begin;
    parts.value_begin = begin < end ? begin : eq + 1;
    parts.value_end = begin < end ? end : eq + 1;
    return parts;
}

// The index of the row of a key, or -1.
int RowOf(const std::vector<Row> &rows, const std::string &key) {
    for (size_t k = 0; k < rows.size(); ++k)
        if (key == rows[k].key) return static_cast<int>(k);
    return -1;
}

bool ParseLine(const std::string &line, const std::vector<Row> &rows, std::vector<int> *seen,
               int number, std::string *what) {
    if (!CheckText(line, what)) return false;
    LineParts parts = Split(line);
    if (parts.equals == std::string::npos) {
        if (parts.key.empty()) return true;  // blank or comment
        *what = "expected \"key = value\", not " + Quote(parts.key);
        return false;
    }
    if (parts.key.empty()) {
        *what = "no key before '='";
        return false;
    }
    int k = RowOf(rows, parts.key);
    if (k < 0) {
        *what = "unknown key " + Quote(parts.key);
        return false;
    }
    const Row &row = rows[static_cast<size_t>(k)];
    int &first = (*seen)[static_cast<size_t>(k)];
    if (first != 0) {
        *what = "key " + parts.key + " set twice (first on line " + std::to_string(first) + ")";
        return false;
    }
    first = number;
    std::string value = line.substr(parts.value_begin, parts.value_end - parts.value_begin);
    if (value.empty() && row.field.kind != Kind::kBytes) {
        *what = "no value for " + parts.key;
        return false;
    }
    if (!ParseValue(row.field, value, what)) {
        *what = parts.key + ": " + *what;
        return false;
    }
    return true;
}

// The lines of a text, without their line ends ("\n" or "\r\n"), and where
// each starts.
struct Lines {
    std::vector<std::string> text;
    std::vector<size_t> start;
};

Lines SplitLines(const std::string &text, size_t from) {
    Lines lines;
    size_t start = from;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.text.push_back(line);
        lines.start.push_back(start);
        start = end + 1;
    }
    return lines;
}

// The line end of the text's first line, for the lines added to it. A text
// whose only line end is the bare CR of its last line (the parser takes it
// as one) is a CR LF text that lost its last LF.
std::string LineEnd(const std::string &text) {
    size_t nl = text.find('\n');
    if (nl == std::string::npos) return !text.empty() && text.back() == '\r' ? "\r\n" : "\n";
    return nl > 0 && text[nl - 1] == '\r' ? "\r\n" : "\n";
}

// The widest value a field is written as (a list of at most
// kMaxWrittenListBytes bytes).
size_t WidestValue(const Field &f) {
    switch (f.kind) {
        case Kind::kByte:
            return 2;
        case Kind::kWord:
            return 4;
        case Kind::kPair:
            return 5;
        case Kind::kBytes:
            return 3 * kMaxWrittenListBytes - 1;
        case Kind::kChoice: {
            size_t widest = 2;  // a value without a name, as a byte
            for (const Name *n = f.names; n->name != nullptr; ++n)
                widest = std::max(widest, strlen(n->name));
            return widest;
        }
    }
    return 0;
}

// Where the lines start: after a byte order mark, if there is one.
size_t BodyStart(const std::string &text) {
    return text.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
}

}  // namespace

bool ParseState(const std::string &text, SimMachine *m, StateFault *fault) {
    SimMachine machine;
    std::vector<Row> rows = Rows(machine);
    std::vector<int> seen(rows.size(), 0);
    Lines lines = SplitLines(text, BodyStart(text));
    for (size_t i = 0; i < lines.text.size(); ++i) {
        int number = static_cast<int>(i) + 1;
        std::string what;
        if (!ParseLine(lines.text[i], rows, &seen, number, &what)) {
            fault->line = number;
            fault->what = what;
            return false;
        }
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
    SimMachine machine = m;  // the rows refer to fields they may change
    std::string out =
        "# Simulated PC-9821 for the host scrsel (PC98_SIM_STATE).\n"
        "# Bytes and words in hexadecimal, lists comma-separated. A run\n"
        "# writes back the values it changed and keeps the rest of the file.\n";
    for (const Row &row : Rows(machine)) {
        if (row.comment != nullptr) out += std::string("\n# ") + row.comment + "\n";
        std::string value = FormatValue(row.field);
        out += std::string(row.key) + " =" + (value.empty() ? "" : " " + value) + "\n";
    }
    return out;
}

std::string UpdateState(const std::string &text, const SimMachine &m) {
    SimMachine before, after = m;
    StateFault fault;
    if (!ParseState(text, &before, &fault)) return FormatState(m);
    std::vector<Row> old_rows = Rows(before), new_rows = Rows(after);
    std::vector<bool> in_text(new_rows.size(), false);

    std::string out = text.substr(0, BodyStart(text));
    Lines lines = SplitLines(text, out.size());
    for (size_t i = 0; i < lines.text.size(); ++i) {
        const std::string &line = lines.text[i];
        size_t next = i + 1 < lines.start.size() ? lines.start[i + 1] : text.size();
        std::string line_end =
            text.substr(lines.start[i] + line.size(), next - lines.start[i] - line.size());
        LineParts parts = Split(line);
        int k = parts.equals == std::string::npos ? -1 : RowOf(new_rows, parts.key);
        if (k < 0) {
            out += line + line_end;
            continue;
        }
        size_t row = static_cast<size_t>(k);
        in_text[row] = true;
        std::string value = FormatValue(new_rows[row].field);
        if (value == FormatValue(old_rows[row].field)) {
            out += line + line_end;  // the same value, in the file's own words
            continue;
        }
        std::string gap = line.substr(parts.equals + 1, parts.value_begin - parts.equals - 1);
        if (gap.empty() && parts.value_begin == parts.value_end) gap = " ";
        out += line.substr(0, parts.equals + 1) + (value.empty() ? "" : gap + value) +
               line.substr(parts.value_end) + line_end;
    }

    // Keys the text leaves out hold the default machine's values; one that
    // has changed goes at the end, in the file's line ends.
    const std::string eol = LineEnd(text);
    for (size_t k = 0; k < new_rows.size(); ++k) {
        std::string value = FormatValue(new_rows[k].field);
        if (in_text[k] || value == FormatValue(old_rows[k].field)) continue;
        // A last line that ends in a bare CR gets its LF, not another line end.
        if (!out.empty() && out.back() != '\n') out += out.back() == '\r' ? "\n" : eol;
        out += std::string(new_rows[k].key) + " =" + (value.empty() ? "" : " " + value) + eol;
    }
    return out;
}

size_t WriteBackRoom(const std::string &text) {
    SimMachine machine;
    std::vector<Row> rows = Rows(machine);
    std::vector<bool> in_text(rows.size(), false);
    size_t room = 0;
    Lines lines = SplitLines(text, BodyStart(text));
    for (const std::string &line : lines.text) {
        LineParts parts = Split(line);
        int k = parts.equals == std::string::npos ? -1 : RowOf(rows, parts.key);
        if (k < 0) continue;
        in_text[static_cast<size_t>(k)] = true;
        // A value rewritten in its place; one right after the '=' may get a
        // space before it (an empty one does, when it is filled).
        size_t width = parts.value_end - parts.value_begin;
        size_t widest = WidestValue(rows[static_cast<size_t>(k)].field) +
                        (parts.value_begin == parts.equals + 1 ? 1 : 0);
        if (widest > width) room += widest - width;
    }
    // A key the text leaves out may be added as UpdateState adds it.
    const size_t widest_eol = strlen("\r\n");
    for (size_t k = 0; k < rows.size(); ++k)
        if (!in_text[k])
            room += strlen(rows[k].key) + strlen(" = ") + WidestValue(rows[k].field) + widest_eol;
    // The line end that a last line without one gets before an added key.
    if (!text.empty() && text.back() != '\n') room += widest_eol;
    return room;
}
