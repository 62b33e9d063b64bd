// The few string functions of the .COM run-time (machine/dos/string.S). The
// host's C library has no 16-bit build, so the DOS build finds this header
// first.
#ifndef SCRSEL_DOS_STRING_H
#define SCRSEL_DOS_STRING_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

size_t strlen(const char *s);
int strcmp(const char *a, const char *b);
void *memcpy(void *dst, const void *src, size_t n);
void *memmove(void *dst, const void *src, size_t n);
void *memset(void *dst, int c, size_t n);
int memcmp(const void *a, const void *b, size_t n);

#ifdef __cplusplus
}
#endif

#endif
