#include "machine/console.h"

#include <stdarg.h>

#include "machine/platform.h"

namespace {

// Output is gathered here and handed over in as few ConWrite calls as the
// text allows; a line of the report or the help screen fits in one.
const unsigned kChunk = 128;

struct Sink {
    int handle;
    unsigned len;
    char buf[kChunk];
};

void Flush(Sink &s) {
    if (s.len != 0) ConWrite(s.handle, s.buf, s.len);
    s.len = 0;
}

void Put(Sink &s, char c) {
    if (s.len == kChunk) Flush(s);
    s.buf[s.len++] = c;
}

void PutText(Sink &s, const char *text) {
    while (*text != '\0') Put(s, *text++);
}

// Digits of an unsigned value in base 10 or 16, lowercase, no padding.
void PutUnsigned(Sink &s, unsigned value, unsigned base) {
    char digits[12];
    int n = 0;
    do {
        unsigned d = value % base;
        digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        value /= base;
    } while (value != 0);
    while (n > 0) Put(s, digits[--n]);
}

void Format(Sink &s, const char *fmt, va_list ap) {
    for (; *fmt != '\0'; ++fmt) {
        if (*fmt != '%') {
            Put(s, *fmt);
            continue;
        }
        switch (*++fmt) {
            case 's':
                PutText(s, va_arg(ap, const char *));
                break;
            case 'd': {
                int v = va_arg(ap, int);
                unsigned magnitude = static_cast<unsigned>(v);
                if (v < 0) {
                    Put(s, '-');
                    magnitude = 0u - magnitude;
                }
                PutUnsigned(s, magnitude, 10);
                break;
            }
            case 'x':
                PutUnsigned(s, va_arg(ap, unsigned), 16);
                break;
            case '\0':  // a lone % at the end prints nothing
                --fmt;
                break;
            default:  // %% and anything unknown: the character itself
                Put(s, *fmt);
                break;
        }
    }
}

void VPrint(int handle, const char *fmt, va_list ap) {
    Sink s;
    s.handle = handle;
    s.len = 0;
    Format(s, fmt, ap);
    Flush(s);
}

}  // namespace

void FPrint(int handle, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    VPrint(handle, fmt, ap);
    va_end(ap);
}

void Print(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    VPrint(kStdout, fmt, ap);
    va_end(ap);
}

void PutLine(const char *text) { FPrint(kStdout, "%s\n", text); }

void PutStr(int handle, const char *text) { FPrint(handle, "%s", text); }

void PutChar(char c) { ConWrite(kStdout, &c, 1); }
