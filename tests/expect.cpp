// Reading tests/expect/: the folder comes from the build as SCRSEL_EXPECT.
#include "expect.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

std::string Expected(const std::string &name) {
    const std::string path = std::string(SCRSEL_EXPECT) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) ADD_FAILURE() << "no expected output " << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
