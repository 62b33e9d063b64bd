// cp932-literals: a copy of a C++ source file whose narrow string and
// character literals hold CP932 bytes in place of UTF-8 text, for a
// compiler without GCC's -fexec-charset=CP932 (clang, in the browser build).
//
//   cp932-literals SOURCE OUT
//
// The texts stay readable UTF-8 in src/; the copy spells each non-ASCII
// character of a plain "..." or '...' literal as the octal escapes of its
// CP932 bytes, which is what GCC stores for it. Escapes, ASCII, comments
// and everything outside literals are copied as they stand, so that the
// compiled bytes are those of the DOS build. A #line at the top keeps the
// compiler's messages on the file in src/. A character that CP932 lacks, or
// non-ASCII text in a literal that cannot take escapes (a raw string), stops
// the build with a message naming the file and line.
#include <errno.h>
#include <iconv.h>
#include <string.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const char *g_path;
int g_line = 1;

[[noreturn]] void Fail(const std::string &what) {
    std::fprintf(stderr, "%s:%d: %s\n", g_path, g_line, what.c_str());
    std::exit(1);
}

bool IsIdent(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The UTF-8 bytes of text as CP932, each byte as a three-digit octal
// escape: an escape of three digits ends by itself, whatever follows it.
std::string Cp932Escapes(const std::string &text) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) Fail(std::string("iconv: ") + strerror(errno));
    std::string in = text, out(text.size() * 2 + 8, '\0');
    char *src = &in[0], *dst = &out[0];
    size_t left = in.size(), room = out.size();
    if (iconv(cd, &src, &left, &dst, &room) == static_cast<size_t>(-1))
        Fail("\"" + text + "\" has no CP932 form (" + strerror(errno) + ")");
    iconv_close(cd);
    out.resize(out.size() - room);
    std::string escapes;
    for (unsigned char c : out) {
        char esc[8];
        std::snprintf(esc, sizeof esc, "\\%03o", c);
        escapes += esc;
    }
    return escapes;
}

// The prefix of the literal that starts at s[at] (u8, L, R, uR, ...): the
// identifier characters right before it.
std::string Prefix(const std::string &s, size_t at) {
    size_t begin = at;
    while (begin > 0 && IsIdent(s[begin - 1])) --begin;
    return s.substr(begin, at - begin);
}

// A ' right after the digits of a number is a digit separator (1'000).
bool InNumber(const std::string &s, size_t at) {
    size_t begin = at;
    while (begin > 0 && (IsIdent(s[begin - 1]) || s[begin - 1] == '.' || s[begin - 1] == '\''))
        --begin;
    return begin < at && s[begin] >= '0' && s[begin] <= '9';
}

std::string Convert(const std::string &s) {
    std::string out;
    size_t i = 0;
    auto copy_to = [&](size_t end) {
        for (; i < end; ++i) {
            if (s[i] == '\n') ++g_line;
            out += s[i];
        }
    };
    while (i < s.size()) {
        char c = s[i];
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            size_t end = s.find('\n', i);
            copy_to(end == std::string::npos ? s.size() : end);
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            size_t end = s.find("*/", i + 2);
            if (end == std::string::npos) Fail("unterminated comment");
            copy_to(end + 2);
        } else if (c == '"' || (c == '\'' && !InNumber(s, i))) {
            std::string prefix = Prefix(s, i);
            if (c == '"' && !prefix.empty() && prefix.back() == 'R') {
                // R"delim( ... )delim": no escapes inside, so no CP932.
                size_t open = s.find('(', i);
                if (open == std::string::npos) Fail("malformed raw string");
                std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
                size_t end = s.find(close, open);
                if (end == std::string::npos) Fail("unterminated raw string");
                end += close.size();
                for (size_t k = i; k < end; ++k)
                    if (static_cast<unsigned char>(s[k]) >= 0x80)
                        Fail("non-ASCII text in a raw string, which cannot hold CP932 escapes");
                copy_to(end);
                continue;
            }
            // u8"", u"", U"", L"": not the narrow execution set; as they are.
            const bool narrow = prefix.empty() || !(prefix == "u8" || prefix == "u" ||
                                                    prefix == "U" || prefix == "L");
            out += s[i++];
            while (i < s.size() && s[i] != c) {
                if (s[i] == '\n') Fail("unterminated literal");
                if (s[i] == '\\' && i + 1 < s.size()) {
                    out += s[i++];
                    out += s[i++];
                } else if (narrow && static_cast<unsigned char>(s[i]) >= 0x80) {
                    size_t end = i;
                    while (end < s.size() && static_cast<unsigned char>(s[end]) >= 0x80) ++end;
                    out += Cp932Escapes(s.substr(i, end - i));
                    i = end;
                } else {
                    out += s[i++];
                }
            }
            if (i == s.size()) Fail("unterminated literal");
            out += s[i++];
        } else {
            copy_to(i + 1);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char *argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: cp932-literals SOURCE OUT\n");
        return 2;
    }
    g_path = argv[1];
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) Fail(std::string("cannot read: ") + strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    std::string converted = Convert(text.str());

    std::string escaped_path;
    for (const char *p = argv[1]; *p != '\0'; ++p) {
        if (*p == '"' || *p == '\\') escaped_path += '\\';
        escaped_path += *p;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << "#line 1 \"" << escaped_path << "\"\n" << converted;
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
