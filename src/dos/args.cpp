#include "dos/args.h"

int SplitTail(const char *src, unsigned len, char *dst, char **argv) {
    enum : char { kBetween = 0, kInArg = 1, kQuoted = 2 };
    int argc = 0;
    char state = kBetween;
    while (len-- != 0) {
        char c = *src++;
        if (c == '\r') break;
        if (state != (kInArg | kQuoted) && (c == ' ' || c == '\t')) {
            if (state != kBetween) *dst++ = '\0';
            state = kBetween;
            continue;
        }
        // A quote opens an argument as any other character does, so ""
        // makes an empty one.
        if (state == kBetween) argv[argc++] = dst;
        state |= kInArg;
        if (c == '"') {
            state ^= kQuoted;
        } else {
            *dst++ = c;
        }
    }
    if (state != kBetween) *dst = '\0';
    return argc;
}
