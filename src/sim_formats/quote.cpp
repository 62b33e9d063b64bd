// The escapes of the trace's quoted strings, also used for messages.
#include "sim_formats/quote.h"

#include <cstdio>

std::string TraceQuote(const std::string &bytes) {
    std::string out;
    for (char ch : bytes) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c >= 0x20 && c < 0x7f) {
            out += ch;
        } else {
            char esc[8];
            snprintf(esc, sizeof esc, "\\x%02x", c);
            out += esc;
        }
    }
    return out;
}

std::string QuotePiece(const std::string &piece) {
    const size_t kMax = 40;
    return "\"" + TraceQuote(piece.substr(0, kMax)) + (piece.size() > kMax ? "..." : "") + "\"";
}
