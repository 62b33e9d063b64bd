// Hexadecimal bytes, words and byte lists, read and written.
#include "sim_formats/hex.h"

#include <cstdio>

#include "sim_formats/quote.h"
#include "sim_formats/state_lines.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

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
            *what = QuotePiece(s) + " is not a hexadecimal " + unit;
            return false;
        }
        v = (v << 4 | d) & 0xffff;
    }
    if (s.size() > digits) {
        *what = QuotePiece(s) + " is too wide for a " + unit +
                (digits == 2 ? " (00 to ff)" : " (0000 to ffff)");
        return false;
    }
    *out = v;
    return true;
}

bool ParseByteList(const std::string &s, std::vector<unsigned char> *out, std::string *what) {
    out->clear();
    if (s.empty()) return true;
    size_t start = 0;
    for (;;) {
        size_t comma = s.find(',', start);
        std::string item =
            Trim(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        int b;
        if (!ParseHex(item, 2, &b, what)) {
            if (item.empty()) *what = "empty item in the list " + QuotePiece(s);
            return false;
        }
        out->push_back(static_cast<unsigned char>(b));
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

std::string Hex2(int v) {
    char buf[4];
    snprintf(buf, sizeof buf, "%02x", v & 0xff);
    return buf;
}
