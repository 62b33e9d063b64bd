// Bytes written out whole, for the host program's console, trace and state file.
#ifndef SCRSEL_HOST_WRITE_ALL_H
#define SCRSEL_HOST_WRITE_ALL_H

#include <stddef.h>

// 0 when all of data reached fd, else the errno of the write that failed
// (EIO for a write that took nothing).
int WriteAll(int fd, const char *data, size_t len);

#endif
