// The host console: SCRSEL's CP932 converted for a terminal, arguments converted back.
#include "host/terminal.h"

#include <errno.h>
#include <iconv.h>
#include <langinfo.h>

#include "machine/platform.h"

namespace {

const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);

const char kClearScreen[] = "\x1b[2J";
const char kCursorHome[] = "\x1b[H";

// CP932 lead bytes of double-byte characters.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc); }
bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xfc && c != 0x7f; }

}  // namespace

StreamPolicy PolicyFor(int handle, bool is_terminal) {
    StreamPolicy policy;
    policy.convert = is_terminal;
    policy.buffered = handle == kStdout && !is_terminal;
    return policy;
}

std::string TerminalCharset() {
    const char *codeset = nl_langinfo(CODESET);
    return codeset != nullptr && *codeset != '\0' ? codeset : "ANSI_X3.4-1968";
}

CharsetConverter::CharsetConverter(const std::string &to_charset) {
    // //TRANSLIT: a character the terminal cannot show becomes an
    // approximation or '?' instead of stopping the conversion.
    iconv_t cd = iconv_open((to_charset + "//TRANSLIT").c_str(), "CP932");
    cd_ = cd == kNoConversion ? nullptr : cd;
}

CharsetConverter::~CharsetConverter() {
    if (cd_ != nullptr) iconv_close(static_cast<iconv_t>(cd_));
}

bool CharsetConverter::converting() const { return cd_ != nullptr; }

std::string CharsetConverter::Convert(const char *buf, size_t len) {
    if (cd_ == nullptr) return std::string(buf, len);
    std::string in = pending_ + std::string(buf, len);
    pending_.clear();
    std::string out;
    char *inp = &in[0];
    size_t inleft = in.size();
    char chunk[256];
    while (inleft > 0) {
        char *outp = chunk;
        size_t outleft = sizeof chunk;
        size_t r = iconv(static_cast<iconv_t>(cd_), &inp, &inleft, &outp, &outleft);
        int err = errno;
        out.append(chunk, static_cast<size_t>(outp - chunk));
        if (r != static_cast<size_t>(-1)) break;
        if (err == E2BIG) continue;
        if (err == EINVAL && inleft == 1 && IsLeadByte(static_cast<unsigned char>(*inp))) {
            pending_.assign(inp, 1);
            break;
        }
        // A code that is no CP932 character: show it as '?' and go on
        // after it, after both bytes of a well-formed double-byte code, so
        // that a stray lead byte cannot swallow the newline after it.
        out += '?';
        const unsigned char *u = reinterpret_cast<const unsigned char *>(inp);
        size_t skip = inleft >= 2 && IsLeadByte(u[0]) && IsTrailByte(u[1]) ? 2 : 1;
        inp += skip;
        inleft -= skip;
    }
    return out;
}

std::string CharsetConverter::Finish() {
    std::string out = pending_.empty() ? std::string() : std::string("?");
    pending_.clear();
    if (cd_ != nullptr) {
        char chunk[64];
        char *outp = chunk;
        size_t outleft = sizeof chunk;
        iconv(static_cast<iconv_t>(cd_), nullptr, nullptr, &outp, &outleft);
        out.append(chunk, static_cast<size_t>(outp - chunk));
    }
    return out;
}

TerminalText::TerminalText(const std::string &charset) : converter_(charset) {}

std::string TerminalText::Write(const char *buf, size_t len) {
    const std::string clear = kClearScreen;
    std::string text = held_ + converter_.Convert(buf, len);
    held_.clear();
    std::string out;
    size_t from = 0;
    for (size_t at; (at = text.find(clear, from)) != std::string::npos; from = at + clear.size())
        out += text.substr(from, at - from) + clear + kCursorHome;
    out += text.substr(from);
    // Hold back an end that may be the start of the sequence.
    for (size_t n = clear.size() - 1; n > 0; --n) {
        if (out.size() >= n && out.compare(out.size() - n, n, clear, 0, n) == 0) {
            held_ = out.substr(out.size() - n);
            out.resize(out.size() - n);
            break;
        }
    }
    return out;
}

std::string TerminalText::Finish() {
    std::string out = held_ + converter_.Finish();
    held_.clear();
    return out;
}

std::string ArgumentToCp932(const std::string &arg, const std::string &from_charset) {
    iconv_t cd = iconv_open("CP932", from_charset.c_str());
    if (cd == kNoConversion) return arg;
    std::string in = arg, out(arg.size() * 2 + 1, '\0');
    char *inp = &in[0], *outp = &out[0];
    size_t inleft = in.size(), outleft = out.size();
    bool ok = iconv(cd, &inp, &inleft, &outp, &outleft) != static_cast<size_t>(-1) &&
              iconv(cd, nullptr, nullptr, &outp, &outleft) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok) return arg;
    out.resize(out.size() - outleft);
    return out;
}
