// ConWrite of the platform door for the MS-DOS backend.
//
// One buffer serves both handles. stdout keeps its bytes there while it is
// redirected; a write to the other handle first sends on what the buffer
// holds, so stdout and stderr keep their order even when they share a file.
#include "dos/output.h"

#include "machine/platform.h"

namespace {

char g_buf[kOutBuffer];
char *g_end = g_buf;  // behind the last byte held
int g_handle = kStdout;
bool g_buffered;

}  // namespace

void OutSetBuffered(bool buffered) { g_buffered = buffered; }

void OutFlush() {
    unsigned len = static_cast<unsigned>(g_end - g_buf);
    if (len != 0) DosWrite(g_handle, g_buf, len);
    g_end = g_buf;
}

void ConWrite(int handle, const char *buf, unsigned len) {
    if (handle != g_handle) {
        OutFlush();
        g_handle = handle;
    }
    while (len-- != 0) {
        // Room for the two bytes of a newline.
        if (g_end >= g_buf + kOutBuffer - 1) OutFlush();
        char c = *buf++;
        if (c == '\n') *g_end++ = '\r';
        *g_end++ = c;
    }
    if (!g_buffered || handle != kStdout) OutFlush();
}
