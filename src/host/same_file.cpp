// Two names for one of a run's files, found by device and inode.
#include "host/same_file.h"

bool SameFile(const std::vector<RunFile> &files, std::string *where, std::string *fault) {
    for (size_t i = 0; i < files.size(); ++i) {
        const RunFile &a = files[i];
        if (!S_ISREG(a.st.st_mode)) continue;
        for (size_t j = i + 1; j < files.size(); ++j) {
            const RunFile &b = files[j];
            if (a.st.st_dev != b.st.st_dev || a.st.st_ino != b.st.st_ino) continue;
            if ((a.console && b.console) || (a.appends && b.appends)) continue;
            *where = a.where;
            *fault = "is also " + b.as;
            return true;
        }
    }
    return false;
}
