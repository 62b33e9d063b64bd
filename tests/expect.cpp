// Reading tests/expect/: the folder comes from the build as SCRSEL_EXPECT.
#include "expect.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

std::string Expected(const std::string &name) {
    const std::string path = std::string(SCRSEL_EXPECT) + "/" + name;
    if (access(path.c_str(), R_OK) != 0) ADD_FAILURE() << "no expected output " << path;
    return ReadFile(path);
}

std::string ExpectedSjis(const std::string &name) { return Sjis(Expected(name)); }

std::string Fill(const std::string &text, const std::string &arg) {
    const size_t at = text.find("%s");
    if (at == std::string::npos || text.find("%s", at + 2) != std::string::npos) {
        ADD_FAILURE() << "not one %s in: " << text;
        return text;
    }
    return text.substr(0, at) + arg + text.substr(at + 2);
}

std::string UpToBlankLine(const std::string &text) {
    const size_t at = text.find("\n\n");
    return at == std::string::npos ? text : text.substr(0, at + 2);
}

std::vector<ReportCase> ReportCases() {
    std::vector<ReportCase> cases;
    const std::string kSuffix = ".state";
    DIR *dir = opendir((std::string(SCRSEL_EXPECT) + "/report").c_str());
    if (dir == nullptr) ADD_FAILURE() << "no folder " << SCRSEL_EXPECT << "/report";
    for (dirent *e; dir != nullptr && (e = readdir(dir)) != nullptr;) {
        const std::string file = e->d_name;
        if (file.size() <= kSuffix.size() ||
            file.compare(file.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
            continue;
        const std::string name = file.substr(0, file.find('.'));
        cases.push_back({"report/" + file, "report/" + name + ".txt"});
    }
    if (dir != nullptr) closedir(dir);
    std::sort(cases.begin(), cases.end(),
              [](const ReportCase &a, const ReportCase &b) { return a.state < b.state; });
    return cases;
}
