// The help screen: the banner, then the usage line, the lines of the
// command list (front/command_list.h) in its order and an empty line, put
// together into one text and packed (front/packed_text.h) when the program
// is compiled.
#include "front/help.h"

#include "front/command_list.h"
#include "front/packed_text.h"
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

constexpr PackedText<kHelpLength + 1> kPackedHelp = Pack(kHelp.text);
static_assert(kPackedHelp.ascii, "the help screen is ASCII");
constexpr PackedBytes<kPackedHelp.size> kHelpBytes = Trim<kPackedHelp.size>(kPackedHelp);

// Where the help screen is unpacked to be written.
char g_help[kHelpLength + 1];

}  // namespace

void PutHelp() {
    PutBanner();
    Unpack(g_help, kHelpBytes.bytes);
    PutText(g_help);
}

int RunHelp() {
    PutHelp();
    return 0;
}
