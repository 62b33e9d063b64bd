// The key table: every key of the state file, its field and its words.
#include "sim_formats/state_keys.h"

#include <string.h>

#include "sim_formats/hex.h"
#include "sim_formats/quote.h"
#include "sim_formats/state_lines.h"

namespace {

typedef unsigned char Byte;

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

bool SameName(const std::string &a, const char *b) {
    size_t n = strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (Lower(a[i]) != b[i]) return false;
    return true;
}

std::string NameList(const Name *names) {
    std::string out;
    for (const Name *n = names; n->name != nullptr; ++n) {
        if (!out.empty()) out += n[1].name != nullptr ? ", " : " or ";
        out += n->name;
    }
    return out;
}

}  // namespace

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

int RowOf(const std::vector<Row> &rows, const std::string &key) {
    for (size_t k = 0; k < rows.size(); ++k)
        if (key == rows[k].key) return static_cast<int>(k);
    return -1;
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
                *what = "expected two bytes AH,AL, not " + QuotePiece(value);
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
            *what = QuotePiece(value) + " is not " + NameList(f.names);
            return false;
    }
    return false;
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
            return Hex2(v);
        }
    }
    return std::string();
}

std::string KeyLine(const Row &row) {
    std::string value = FormatValue(row.field);
    return std::string(row.key) + " =" + (value.empty() ? "" : " " + value);
}
