// UTF-8 and control bytes in a line of text.
#include "sim_formats/utf8.h"

#include <cstdio>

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
