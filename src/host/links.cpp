// Symbolic links followed by hand, with the kernel's limit on their number.
#include "host/links.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// As the kernel counts links in one path (SYMLOOP_MAX on Linux).
const int kMaxLinks = 40;

}  // namespace

std::string Folder(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool FollowLinks(const std::string &path, std::string *target, int *err) {
    std::string p = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat st;
        bool found = lstat(p.c_str(), &st) == 0;
        if (!found && errno != ENOENT) {
            *err = errno;
            return false;
        }
        if (!found || !S_ISLNK(st.st_mode)) {
            *target = p;
            return true;
        }
        std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n = readlink(p.c_str(), buf.data(), buf.size());
        if (n < 0 || static_cast<size_t>(n) >= buf.size()) {
            *err = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        std::string to(buf.data(), static_cast<size_t>(n));
        p = to[0] == '/' ? to : Folder(p) + "/" + to;
    }
    *err = ELOOP;
    return false;
}
