// The unpacking of a packed text (front/packed_text.h).
#include "front/packed_text.h"

void Unpack(char *out, const unsigned char *packed) {
    for (;;) {
        const unsigned char byte = *packed++;
        if (byte < 0x80) {
            *out++ = static_cast<char>(byte);
            if (byte == 0) return;
            continue;
        }
        // A run from behind, copied forward one character at a time, so
        // that it can repeat the characters it is making.
        const char *from = out - *packed++;
        for (int n = byte - 0x80 + kShortestRun; n > 0; --n) *out++ = *from++;
    }
}
