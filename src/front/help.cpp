// The help screen: the banner, then the usage line, the lines of the
// command list (front/command_list.h) in its order and an empty line, put
// together into one text when the program is compiled.
#include "front/help.h"

#include "front/command_list.h"
#include "info/banner.h"
#include "machine/platform.h"

namespace {

constexpr int Length(const char *text) {
    int n = 0;
    while (text[n] != '\0') ++n;
    return n;
}

constexpr int kHelpLength = [] {
    int n = Length(kUsageLine) + Length(kHelpEndLine);
    for (const CommandRow &row : kCommandList) n += Length(row.help);
    return n;
}();

struct Text {
    char text[kHelpLength + 1];
};

constexpr Text MakeHelp() {
    Text help{};
    int at = 0;
    auto append = [&](const char *line) {
        for (int i = 0; line[i] != '\0'; ++i) help.text[at++] = line[i];
    };
    append(kUsageLine);
    for (const CommandRow &row : kCommandList) append(row.help);
    append(kHelpEndLine);
    return help;
}

constexpr Text kHelp = MakeHelp();

}  // namespace

void PutHelp() {
    PutBanner();
    PutText(kHelp.text);
}

int RunHelp() {
    PutHelp();
    return 0;
}
