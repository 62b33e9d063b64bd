// Reading tests/expect/: the folder comes from the build as SCRSEL_EXPECT.
#include "expect.h"

#include <gtest/gtest.h>
#include <unistd.h>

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
