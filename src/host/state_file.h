// The state file on disk: one run's hold on it, from the load before SCRSEL
// starts to the save after it ends. Runs on one file take turns, a save
// never leaves a torn file, and a file its user protected is not written.
#ifndef SCRSEL_HOST_STATE_FILE_H
#define SCRSEL_HOST_STATE_FILE_H

#include <sys/stat.h>

#include <string>

#include "machine/sim/machine.h"

enum class LoadResult { kLoaded, kMissing, kFailed };

// Reads and parses the state file at path into *m and its text into *text.
// kMissing when no such file exists, *m untouched. kFailed sets *error to
// one line: the file, the line number when there is one, the fault. A file
// is too large when it and the room that writing a machine back into it may
// take come to more than kMaxStateBytes (sim_formats/state_room.h).
LoadResult LoadStateFile(const std::string &path, SimMachine *m, std::string *text,
                         std::string *error);

// How a run waits for another one that holds the file.
struct LockWait {
    double limit = -1;  // seconds until the run gives up; negative: none
    // Told once, in one line naming the file, that another run has held it
    // for a second: a run that is merely slow says nothing.
    void (*notice)(const std::string &line) = nullptr;
};

class StateFile {
  public:
    explicit StateFile(const std::string &path);
    ~StateFile();  // lets the next run in
    StateFile(const StateFile &) = delete;
    StateFile &operator=(const StateFile &) = delete;

    // Whether the file could be loaded and written back, creating nothing,
    // not even the lock: one line in *error when not. The path must lead
    // to a regular file or to none, in a folder; a file or folder without
    // write permission counts as protected even for root; a sticky folder
    // lets only the owners of the file and of the folder replace it; an
    // immutable or append-only file or folder cannot be replaced;
    // FILE.lock must be a regular file, and FILE.tmp one that this run
    // may remove. Also follows the links, for Target.
    bool Check(std::string *error);

    // Check, unless it was done, then waits for the runs before this one on
    // the same file (as wait says), then, under the lock, checks again a
    // file that was replaced or changed since, and loads it into *m (a
    // missing file leaves *m alone: the default machine). Fails, with one
    // line in *error and nothing written, when a check fails, the wait
    // passes its limit, or the file cannot be loaded.
    bool Open(SimMachine *m, std::string *error, const LockWait &wait = LockWait());

    // After Check: the file itself, links followed, and the two files
    // beside it that a run creates and removes.
    const std::string &Target() const { return target_; }
    std::string LockPath() const { return target_ + ".lock"; }
    std::string TempPath() const { return target_ + ".tmp"; }

    // After Open: whether there was no file, so that Save creates it.
    bool IsNew() const { return !exists_; }

    // Writes m back: the values that changed, into the text the file had
    // (UpdateState); a missing file is created from FormatState.
    // The text goes to FILE.tmp, is synced, takes the old file's owner,
    // group and mode, and is renamed over FILE, so FILE always holds the
    // old machine or the new one in full. A FILE reached through symbolic
    // links is written where the last link points, and the links stay.
    // before_rename, when given, runs just before the rename: a
    // fault-injection point for tests of an interrupted save.
    bool Save(const SimMachine &m, std::string *error, void (*before_rename)() = nullptr);

  private:
    // Check, Save and Lock: the fault in *fault without the file's name.
    bool CheckFile(std::string *fault);
    bool Write(const SimMachine &m, std::string *fault, void (*before_rename)());
    bool Lock(const LockWait &wait, std::string *fault);
    void Unlock();

    std::string path_;    // as the user gave it, for messages
    std::string target_;  // the file itself, links followed
    bool checked_ = false;
    bool existed_ = false;   // when checked
    struct stat stat_ = {};  // when checked, of a file that existed
    std::string text_;       // what it held when loaded
    SimMachine loaded_;      // the machine text_ holds
    bool exists_ = false;    // when loaded
    int lock_fd_ = -1;
};

#endif
