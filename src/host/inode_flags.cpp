// Linux inode flags (FS_IOC_GETFLAGS), read for the state file's pre-run check.
#include "host/inode_flags.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

int InodeFlagsDeny(const std::string &path) {
    // O_NONBLOCK: the path was checked to be a regular file or a folder,
    // but should a FIFO have taken its place, the open does not wait.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return 0;
    int flags = 0;
    bool known = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    close(fd);
    return known && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0 ? EPERM : 0;
}
