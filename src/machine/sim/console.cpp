// FPrint on the simulated machine: the host's formatter over ConWrite.
#include "machine/sim/console.h"

#include <stdarg.h>

#include "machine/platform.h"

// The host's formatter, over the simulated machine's ConWrite: the whole
// text of one call goes to ConWrite in one piece, so that a console write
// is one logical output step, as the simulator records it. It was first
// written for the 16-bit build, and keeps that build's small shape: one
// output in progress, in globals, and the digits from arithmetic.
namespace {

// Output is gathered here and handed over in as few ConWrite calls as the
// text allows; a line of the report or the help screen fits in one.
const unsigned kChunk = 256;

char g_buf[kChunk];
char *g_end = g_buf;  // behind the last byte gathered
int g_handle;

void Flush() {
    unsigned len = static_cast<unsigned>(g_end - g_buf);
    if (len != 0) ConWrite(g_handle, g_buf, len);
    g_end = g_buf;
}

void Put(char c) {
    if (g_end == g_buf + kChunk) Flush();
    *g_end++ = c;
}

void PutString(const char *text) {
    while (*text != '\0') Put(*text++);
}

void VPrint(int handle, const char *fmt, va_list ap) {
    g_handle = handle;
    // Every piece of output, a plain character included, goes through one
    // PutString: a digit string built backwards from the end of this buffer,
    // an argument string, or the character at its end.
    char digits[12];
    char *const last = digits + sizeof digits - 1;
    *last = '\0';
    for (char c; (c = *fmt++) != '\0';) {
        const char *text = last - 1;
        last[-1] = c;
        if (c == '%') {
            // %% and anything unknown: the character itself
            last[-1] = c = *fmt++;
            if (c == 's') {
                text = va_arg(ap, const char *);
            } else if (c == 'd' || c == 'x') {
                // An int of SCRSEL.COM is 16 bits: only the low half of the
                // host's int is printed, as SCRSEL.COM would print it.
                int v = va_arg(ap, int);
                unsigned magnitude = static_cast<unsigned short>(v);
                unsigned base = 16;
                if (c == 'd') {
                    base = 10;
                    short s = static_cast<short>(v);
                    magnitude = static_cast<unsigned>(s < 0 ? -s : s);
                    if (s < 0) Put('-');
                }
                char *p = last;
                do {
                    char d = static_cast<char>('0' + magnitude % base);
                    if (d > '9') d += 'a' - '9' - 1;
                    *--p = d;
                    magnitude /= base;
                } while (magnitude != 0);
                text = p;
            } else if (c == '\0') {
                break;  // a lone % at the end prints nothing
            }
        }
        PutString(text);
    }
    Flush();
}

}  // namespace

void FPrint(int handle, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    VPrint(handle, fmt, ap);
    va_end(ap);
}
