// The command table and the dispatch through it.
#include "front/commands.h"

#include "display/recipes.h"
#include "front/help.h"
#include "info/report.h"

namespace {

int RunHelp() {
    PutHelp();
    return 0;
}

}  // namespace

// clang-format off
const Command kCommands[] = {
    {'N', SetMode25,      "Command: n Graphics 640*400 8/16colors Text 80*25  24 kHz mode"},
    {'H', SetMode25hi,    "         h Graphics 640*400 8/16colors Text 80*25  31 kHz mode"},
    {'T', SetMode3n,      "         t Graphics 640*400 8/16colors Text 80*30n 24 kHz mode"},
    {'U', SetMode3nhi,    "         u Graphics 640*400 8/16colors Text 80*30n 31 kHz mode"},
    {'V', SetMode30,      "         v Graphics 640*480 256 colors Text 80*30  31 kHz mode"},
    {'X', SetMode30X,     "         x Graphics 640*480 8/16colors Text 80*30  31 kHz mode"},
    {'W', SetMode25W,     "         w Graphics 640*480 256 colors Text 80*25  31 kHz mode"},
    {'M', SetMode25M,     "         m Graphics 640*400 256 colors Text 80*25  24 kHz mode"},
    {'O', SetMode25Mhi,   "         o Graphics 640*400 256 colors Text 80*25  31 kHz mode"},
    {'I', GetInformation, "         i System information"},
    {'?', RunHelp,        "         ? Help message"},
};
// clang-format on
const unsigned kCommandCount = sizeof kCommands / sizeof kCommands[0];

int RunCommand(int cmd) {
    for (const Command &command : kCommands) {
        if (command.letter == cmd) return command.run();
    }
    return -1;
}
