// write(2) until every byte is out, through interruptions.
#include "host/write_all.h"

#include <errno.h>
#include <unistd.h>

int WriteAll(int fd, const char *data, size_t len) {
    size_t done = 0;
    while (done < len) {
        ssize_t n = write(fd, data + done, len - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}
