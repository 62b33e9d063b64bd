// The program's expected output, read from tests/expect/ (its README.md
// says what each file holds): the tests compare with these files rather
// than with texts of their own.
#ifndef SCRSEL_TESTS_EXPECT_H
#define SCRSEL_TESTS_EXPECT_H

#include <string>
#include <vector>

#include "test_text.h"

// The file tests/expect/NAME as it is: UTF-8, LF ("help.txt",
// "report/default.txt", "messages/bad-command.txt"). A missing file fails
// the test that asks for it.
std::string Expected(const std::string &name);

// The same as the Shift-JIS (CP932) bytes that the program writes.
std::string ExpectedSjis(const std::string &name);

// A message with its one %s replaced by arg, byte for byte: fill after the
// conversion to CP932, since an argument need not be text of either
// charset.
std::string Fill(const std::string &text, const std::string &arg);

// The lines of text up to and including its first blank line: the banner
// that opens the help screen and the report.
std::string UpToBlankLine(const std::string &text);

// A machine behind an expected report: "report/NAME.state", or a further
// machine of the same report "report/NAME.VARIANT.state", and the report
// "report/NAME.txt" beside it.
struct ReportCase {
    std::string state, report;
};

// Every such pair in tests/expect/report/, in name order.
std::vector<ReportCase> ReportCases();

// A command of the help screen, the one list of them outside the program:
// its letter, the rest of its line, and for a mode command what the line
// says it sets ("Graphics 640*400 8/16colors Text 80*30n 24 kHz mode").
struct HelpCommand {
    char letter;
    std::string text;
    bool sets_mode;
    int width, height, colours, lines, khz;  // colours 16 or 256
    bool by_driver;                          // "80*30n": 30 lines with TT-API
};

// The commands of help.txt in its order.
std::vector<HelpCommand> HelpCommands();

#endif
