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

// A new mode command of the common pattern is a recipe row in
// display/recipes.h and a row here, with its help line.
// clang-format off
//   cmd  recipe         or routine      help line
const Command kCommands[] = {
    {'N', &kRecipe25,    nullptr,        "Command: n Graphics 640*400 8/16colors Text 80*25  24 kHz mode"},
    {'H', &kRecipe25hi,  nullptr,        "         h Graphics 640*400 8/16colors Text 80*25  31 kHz mode"},
    {'T', &kRecipe3n,    nullptr,        "         t Graphics 640*400 8/16colors Text 80*30n 24 kHz mode"},
    {'U', &kRecipe3nhi,  nullptr,        "         u Graphics 640*400 8/16colors Text 80*30n 31 kHz mode"},
    {'V', nullptr,       SetMode30,      "         v Graphics 640*480 256 colors Text 80*30  31 kHz mode"},
    {'X', nullptr,       SetMode30X,     "         x Graphics 640*480 8/16colors Text 80*30  31 kHz mode"},
    {'W', &kRecipe25W,   nullptr,        "         w Graphics 640*480 256 colors Text 80*25  31 kHz mode"},
    {'M', &kRecipe25M,   nullptr,        "         m Graphics 640*400 256 colors Text 80*25  24 kHz mode"},
    {'O', &kRecipe25Mhi, nullptr,        "         o Graphics 640*400 256 colors Text 80*25  31 kHz mode"},
    {'I', nullptr,       GetInformation, "         i System information"},
    {'?', nullptr,       RunHelp,        "         ? Help message"},
};
// clang-format on
const unsigned kCommandCount = sizeof kCommands / sizeof kCommands[0];

int RunCommand(int cmd) {
    for (const Command &command : kCommands) {
        if (command.letter != cmd) continue;
        if (command.recipe != nullptr) return RunCommonRecipe(*command.recipe);
        return command.run();
    }
    return -1;
}
