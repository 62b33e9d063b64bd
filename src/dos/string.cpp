// strlen, strcmp and the mem* functions that the core calls or that g++ may
// emit for copies and clears. Plain loops: at these sizes they are as short
// as anything, and the host tests run the same code against the C library.
// Built with -fno-builtin -fno-tree-loop-distribute-patterns so that g++
// does not turn a loop back into a call of the function itself.
#include <string.h>

extern "C" {

size_t strlen(const char *s) {
    const char *p = s;
    while (*p != '\0') ++p;
    return static_cast<size_t>(p - s);
}

int strcmp(const char *a, const char *b) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(a);
    const unsigned char *q = reinterpret_cast<const unsigned char *>(b);
    while (*p == *q && *p != 0) ++p, ++q;
    return *p - *q;
}

void *memcpy(void *dst, const void *src, size_t n) {
    char *d = static_cast<char *>(dst);
    const char *s = static_cast<const char *>(src);
    while (n-- != 0) *d++ = *s++;
    return dst;
}

void *memmove(void *dst, const void *src, size_t n) {
    char *d = static_cast<char *>(dst);
    const char *s = static_cast<const char *>(src);
    if (d <= s) return memcpy(dst, src, n);
    while (n-- != 0) d[n] = s[n];
    return dst;
}

void *memset(void *dst, int c, size_t n) {
    char *d = static_cast<char *>(dst);
    while (n-- != 0) *d++ = static_cast<char>(c);
    return dst;
}

int memcmp(const void *a, const void *b, size_t n) {
    const unsigned char *p = static_cast<const unsigned char *>(a);
    const unsigned char *q = static_cast<const unsigned char *>(b);
    for (; n != 0; --n, ++p, ++q) {
        if (*p != *q) return *p - *q;
    }
    return 0;
}

}  // extern "C"
