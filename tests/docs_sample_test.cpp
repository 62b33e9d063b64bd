// The sample session of docs/simulator.md against the expected output: what
// its comment says `scrsel i` prints after `scrsel v` on a new machine is
// what report/after-v.txt holds (host_cli_test runs that session).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "expect.h"

namespace {

TEST(DocsSample, ReportAfterVIsTheExpectedOne) {
    std::istringstream doc(ReadFile(std::string(SCRSEL_DOCS) + "/simulator.md"));
    const std::string report = Expected("report/after-v.txt");
    std::string line, previous;
    int samples = 0;
    while (std::getline(doc, line)) {
        const bool is_i = line.rfind("    $ scrsel i ", 0) == 0;
        if (is_i && previous.rfind("    $ scrsel v ", 0) == 0) {
            // "# line, line": each a whole line of the report.
            std::string said = line.substr(line.find("# ") + 2) + ", ";
            for (size_t at = 0, comma; (comma = said.find(", ", at)) != std::string::npos;
                 at = comma + 2) {
                const std::string part = said.substr(at, comma - at);
                EXPECT_NE(report.find("\n" + part + "\n"), std::string::npos) << part;
            }
            ++samples;
        }
        previous = line;
    }
    EXPECT_EQ(samples, 1) << "the session: scrsel v, then scrsel i";
}

}  // namespace
