// The command table, in the order of the help screen (front/help.cpp), and
// the dispatch through it. What a command runs returns the exit status, 0
// or 1.
#include "front/commands.h"

#include "display/recipes.h"
#include "front/help.h"
#include "info/report.h"

namespace {

struct __attribute__((packed)) Command {
    char letter;          // as folded: upper case, and "?" (which "_" folds to)
    CommonRecipe recipe;  // the common mode recipe that it runs, unless...
    int (*run)();         // ...it runs a routine of its own
};

int RunHelp() {
    PutHelp();
    return 0;
}

// A new mode command of the common pattern is a recipe row in
// display/recipes.h, a row here and its line on the help screen.
// clang-format off
//   cmd  recipe        or routine
const Command kCommands[] = {
    {'N', kRecipe25,    nullptr},
    {'H', kRecipe25hi,  nullptr},
    {'T', kRecipe3n,    nullptr},
    {'U', kRecipe3nhi,  nullptr},
    {'V', {},           SetMode30},
    {'X', {},           SetMode30X},
    {'W', kRecipe25W,   nullptr},
    {'M', kRecipe25M,   nullptr},
    {'O', kRecipe25Mhi, nullptr},
    {'I', {},           GetInformation},
    {'?', {},           RunHelp},
};
// clang-format on

}  // namespace

int RunCommand(int cmd) {
    for (const Command &command : kCommands) {
        if (command.letter != cmd) continue;
        if (command.run != nullptr) return command.run();
        return RunCommonRecipe(command.recipe);
    }
    return -1;
}
