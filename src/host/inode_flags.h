// What a file system says beyond the mode bits: inode flags that forbid a
// change which the access check cannot see (chattr +i, chattr +a).
#ifndef SCRSEL_HOST_INODE_FLAGS_H
#define SCRSEL_HOST_INODE_FLAGS_H

#include <string>

// EPERM when the file or folder at path is immutable or append-only, so
// that it cannot be replaced or removed (a folder: nothing in it can be
// renamed over or removed), else 0. Also 0 where the flags cannot be read:
// a file system without them, a file this process may not open.
int InodeFlagsDeny(const std::string &path);

#endif
