// The state file on disk: its load, the pre-run check, the lock that makes
// runs take turns, and the safe save.
#include "host/state_file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "host/inode_flags.h"
#include "host/links.h"
#include "host/write_all.h"
#include "sim_formats/state.h"
#include "sim_formats/state_room.h"

namespace {

// How long a run waits on the lock before it says so (LockWait's notice).
const double kNoticeAfterSeconds = 1.0;

// Why a file of this kind is none of ours (the state file, its lock, its
// temporary file); empty for a regular file.
std::string NotAStateFile(const struct stat &st) {
    if (S_ISREG(st.st_mode)) return std::string();
    return S_ISDIR(st.st_mode) ? "is a directory" : "is not a regular file";
}

// 0 when this process may write at path (how: W_OK, with X_OK for a
// folder), else the reason. For root the kernel refuses only a read-only
// file system; but a user who took every write bit off a file or a folder
// means it to stay as it is, whoever runs.
int WriteDenied(const std::string &path, const struct stat &st, int how) {
    if (faccessat(AT_FDCWD, path.c_str(), how, AT_EACCESS) != 0) return errno;
    if ((st.st_mode & 0222) == 0) return EACCES;
    return 0;
}

// 0 when this process may replace (rename over, or remove) a file of
// this kind in this folder, else EPERM: in a sticky folder only the
// file's owner, the folder's and root may.
int ReplaceDenied(const struct stat &folder, const struct stat &file) {
    if ((folder.st_mode & S_ISVTX) == 0) return 0;
    uid_t me = geteuid();
    return me == 0 || me == file.st_uid || me == folder.st_uid ? 0 : EPERM;
}

double Seconds(const struct timespec &since) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec - since.tv_sec) +
           static_cast<double>(now.tv_nsec - since.tv_nsec) / 1e9;
}

std::string SecondsText(double seconds) {
    char buf[32];
    snprintf(buf, sizeof buf, "%g", seconds);
    return buf;
}

// Whether two stats are of one file, unchanged in between: no rename over
// it, no change of its owner, mode or bytes.
bool SameAsChecked(bool exists, const struct stat &now, bool existed, const struct stat &then) {
    if (exists != existed) return false;
    return !exists || (now.st_dev == then.st_dev && now.st_ino == then.st_ino &&
                       now.st_ctim.tv_sec == then.st_ctim.tv_sec &&
                       now.st_ctim.tv_nsec == then.st_ctim.tv_nsec);
}

}  // namespace

LoadResult LoadStateFile(const std::string &path, SimMachine *m, std::string *text,
                         std::string *error) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return LoadResult::kMissing;
        *error = path + ": " + strerror(errno);
        return LoadResult::kFailed;
    }
    std::string fault, bytes;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        fault = strerror(errno);
    } else if (!NotAStateFile(st).empty()) {
        fault = NotAStateFile(st);
    } else if (static_cast<size_t>(st.st_size) > kMaxStateBytes) {
        fault = TooLargeText(static_cast<size_t>(st.st_size));
    } else {
        char buf[4096];
        for (;;) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                fault = strerror(errno);
                break;
            }
            if (n == 0) break;
            bytes.append(buf, static_cast<size_t>(n));
            if (bytes.size() > kMaxStateBytes) {
                fault = "too large for a state file";
                break;
            }
        }
    }
    close(fd);
    if (fault.empty()) LoadStateText(bytes, m, &fault);
    if (!fault.empty()) {
        *error = path + ": " + fault;
        return LoadResult::kFailed;
    }
    *text = bytes;
    return LoadResult::kLoaded;
}

StateFile::StateFile(const std::string &path) : path_(path) {}

StateFile::~StateFile() { Unlock(); }

// Each fault below is said without the file's name; the public calls add it.
bool StateFile::Check(std::string *error) {
    std::string fault;
    checked_ = CheckFile(&fault);
    if (!checked_) *error = path_ + ": " + fault;
    return checked_;
}

bool StateFile::CheckFile(std::string *fault) {
    int err = 0;
    if (!FollowLinks(path_, &target_, &err)) {
        *fault = strerror(err);
        return false;
    }
    struct stat st;
    existed_ = lstat(target_.c_str(), &st) == 0;  // no link: FollowLinks
    if (existed_ && !NotAStateFile(st).empty()) {
        *fault = NotAStateFile(st);
        return false;
    }
    const std::string how = existed_ ? "cannot be written back: " : "cannot be created: ";
    if (!existed_ && !target_.empty() &&
        target_.back() == '/') {  // names a folder that is not there
        *fault = how + strerror(EISDIR);
        return false;
    }

    // The save renames a new file into the folder and removes the old
    // name, and the lock lives there too: the folder must let all of it.
    std::string folder = Folder(target_);
    struct stat folder_st;
    if (stat(folder.c_str(), &folder_st) != 0)
        err = errno;
    else if (!S_ISDIR(folder_st.st_mode))
        err = ENOTDIR;
    else if ((err = WriteDenied(folder, folder_st, W_OK | X_OK)) == 0)
        err = InodeFlagsDeny(folder);
    if (err != 0) {
        *fault = how + folder + ": " + strerror(err);
        return false;
    }
    if (existed_) {
        if ((err = WriteDenied(target_, st, W_OK)) == 0 &&
            (err = ReplaceDenied(folder_st, st)) == 0)
            err = InodeFlagsDeny(target_);
        if (err != 0) {
            *fault = how + strerror(err);
            return false;
        }
        stat_ = st;
    }

    // The lock is opened, not replaced: it must only be a file, so that the
    // open cannot wait (a FIFO) nor lock something else.
    const std::string lock = LockPath();
    struct stat lock_st;
    if (lstat(lock.c_str(), &lock_st) == 0 && !NotAStateFile(lock_st).empty()) {
        *fault = "cannot lock: " + lock + ": " + NotAStateFile(lock_st);
        return false;
    }
    // Save first removes the temporary file that an interrupted save left,
    // which is only ever a regular file; in a sticky folder it may be
    // another user's. Found out now rather than after the run.
    const std::string temp = TempPath();
    struct stat temp_st;
    if (lstat(temp.c_str(), &temp_st) == 0) {
        *fault = NotAStateFile(temp_st);
        if (fault->empty() &&
            ((err = ReplaceDenied(folder_st, temp_st)) != 0 || (err = InodeFlagsDeny(temp)) != 0))
            *fault = strerror(err);
        if (!fault->empty()) {
            *fault = how + temp + ": " + *fault;
            return false;
        }
    }
    return true;
}

bool StateFile::Open(SimMachine *m, std::string *error, const LockWait &wait) {
    if (!checked_ && !Check(error)) return false;
    std::string fault;
    if (!Lock(wait, &fault)) {
        *error = path_ + ": " + fault;
        return false;
    }

    // Under the lock: the file as the run before this one left it. One
    // that the run before replaced, or that was changed while this run
    // waited, is checked again as it is now.
    struct stat st;
    bool exists = lstat(target_.c_str(), &st) == 0;
    if (!SameAsChecked(exists, st, existed_, stat_) && !Check(error)) {
        Unlock();
        return false;
    }
    SimMachine loaded = *m;
    LoadResult result = LoadStateFile(path_, &loaded, &text_, error);
    if (result == LoadResult::kFailed) {
        Unlock();
        return false;
    }
    exists_ = result == LoadResult::kLoaded;
    loaded_ = loaded;
    *m = loaded;
    return true;
}

bool StateFile::Save(const SimMachine &m, std::string *error, void (*before_rename)()) {
    std::string fault;
    if (Write(m, &fault, before_rename)) return true;
    *error = path_ + ": " + fault;
    return false;
}

bool StateFile::Write(const SimMachine &m, std::string *fault, void (*before_rename)()) {
    std::string text = exists_ ? UpdateState(text_, loaded_, m) : FormatState(m);
    if (exists_ && text == text_) return true;  // nothing changed: leave the file be

    // Nothing that the next load would refuse is written: not a value the
    // format has no word for, nor a list longer than the room kept for it
    // when that makes the file too large.
    std::string what;
    if (!Writable(m, &what)) {
        *fault = "cannot write: the machine would not load again: " + what;
        return false;
    }
    if (!WithinKeptRoom(m) && !FitsWithRoom(text, &what)) {
        *fault = "cannot write: " + what;
        return false;
    }

    // One fixed name, under the lock: what an interrupted save left there
    // is the next save's to replace, so there is never more than one.
    const std::string temp = TempPath();
    if (unlink(temp.c_str()) != 0 && errno != ENOENT) {
        *fault = "cannot write: " + temp + ": " + strerror(errno);
        return false;
    }
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *fault = "cannot write: " + temp + ": " + strerror(errno);
        return false;
    }

    mode_t mode;
    if (exists_) {
        // The owner and group the file had, as far as this process may give
        // them: root any, another user only a group of its own. Without
        // either the file becomes this user's, as a file it created would.
        if (fchown(fd, stat_.st_uid, stat_.st_gid) != 0 &&
            fchown(fd, static_cast<uid_t>(-1), stat_.st_gid) != 0) {
        }
        mode = stat_.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    // After fchown, which may clear the set-user-ID and set-group-ID bits.
    int err = fchmod(fd, mode) != 0 ? errno : WriteAll(fd, text.data(), text.size());
    if (err == 0 && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && err == 0) err = errno;
    if (err == 0) {
        if (before_rename != nullptr) before_rename();
        if (rename(temp.c_str(), target_.c_str()) != 0) err = errno;
    }
    if (err != 0) {
        unlink(temp.c_str());
        *fault = std::string("cannot write: ") + strerror(err);
        return false;
    }
    // The rename itself should outlast a power failure too.
    int dir = open(Folder(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    text_ = text;
    loaded_ = m;
    exists_ = true;
    return true;
}

// The lock is a file of its own beside the state file, which a save
// replaces. The last run out removes it; a run that finds the file it
// waited on gone takes the next one, so that no two runs hold two locks.
// A run that waits says so once, and gives up when its limit passes.
bool StateFile::Lock(const LockWait &wait, std::string *fault) {
    const std::string lock = LockPath();
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    bool told = false;
    long pause_ns = 1000000;  // doubled up to 50 ms while the wait goes on
    while (lock_fd_ < 0) {
        // O_NONBLOCK: should a FIFO take the place that Check saw free,
        // the open does not wait for a writer.
        int fd = open(lock.c_str(),
                      O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0666);
        if (fd < 0) {
            *fault = "cannot lock: " + lock + ": " + strerror(errno);
            return false;
        }
        struct stat st;
        *fault = fstat(fd, &st) != 0 ? strerror(errno) : NotAStateFile(st);
        for (;;) {
            if (!fault->empty()) break;
            if (flock(fd, LOCK_EX | LOCK_NB) == 0) break;
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK) {
                *fault = strerror(errno);
                break;
            }
            double waited = Seconds(start);
            if (!told && waited >= kNoticeAfterSeconds) {
                told = true;
                if (wait.notice != nullptr) wait.notice(path_ + ": another run holds it; waiting");
            }
            if (wait.limit >= 0 && waited >= wait.limit) {
                close(fd);
                *fault =
                    "another run still holds it after " + SecondsText(wait.limit) + " s of waiting";
                return false;
            }
            struct timespec pause = {0, pause_ns};
            nanosleep(&pause, nullptr);
            if (pause_ns < 50000000) pause_ns *= 2;
        }
        if (!fault->empty()) {
            close(fd);
            *fault = "cannot lock: " + lock + ": " + *fault;
            return false;
        }
        struct stat held, now;
        if (fstat(fd, &held) == 0 && stat(lock.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
            held.st_ino == now.st_ino) {
            lock_fd_ = fd;
        } else {
            close(fd);
        }
    }
    return true;
}

void StateFile::Unlock() {
    if (lock_fd_ < 0) return;
    // Removed while still held, so that a run waiting on it sees it gone.
    unlink(LockPath().c_str());
    close(lock_fd_);
    lock_fd_ = -1;
}
