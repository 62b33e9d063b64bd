// Reading tests/expect/: the folder comes from the build as SCRSEL_EXPECT.
#include "expect.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <sstream>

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

std::vector<HelpCommand> HelpCommands() {
    static const std::regex kLine(R"(^(?:Command:| {8}) (\S) (.+)$)");
    static const std::regex kMode(
        R"(^Graphics (\d+)\*(\d+) (8/16colors|256 colors) Text 80\*(\d+)(n?) +(\d+) kHz mode$)");
    std::istringstream help(Expected("help.txt"));
    std::vector<HelpCommand> commands;
    std::string line;
    bool listing = false;
    while (std::getline(help, line)) {
        listing = listing || line.rfind("Command: ", 0) == 0;
        std::smatch m, g;
        if (!listing) continue;
        if (!std::regex_match(line, m, kLine)) break;
        HelpCommand c{m[1].str()[0], m[2].str(), false, 0, 0, 0, 0, 0, false};
        const std::string text = c.text;
        if (std::regex_match(text, g, kMode)) {
            c = {c.letter,        c.text,          true,
                 std::stoi(g[1]), std::stoi(g[2]), g[3] == "256 colors" ? 256 : 16,
                 std::stoi(g[4]), std::stoi(g[6]), g[5] == "n"};
        } else if (text.rfind("Graphics ", 0) == 0) {
            ADD_FAILURE() << "help.txt: a mode line of another form: " << line;
        }
        commands.push_back(c);
    }
    if (commands.empty()) ADD_FAILURE() << "help.txt lists no commands";
    return commands;
}
