#include "front/commands.h"

#include "display/recipes.h"
#include "front/help.h"
#include "info/report.h"

namespace {

// The first seven are the recipes of the common pattern: a byte each in
// kCommonRecipes, in this order, rather than a routine address of four
// bytes in 16-bit code. The last four have routines of their own.
const char kNames[] = "NHTUMOWVXI?";
const unsigned kCommon = sizeof kCommonRecipes;

}  // namespace

int RunCommand(int cmd) {
    unsigned i = 0;
    while (kNames[i] != cmd) {
        if (++i == sizeof kNames - 1) return -1;
    }
    if (i < kCommon) return RunCommonRecipe(kCommonRecipes[i]);
    switch (i - kCommon) {
        case 0:
            return SetMode30();
        case 1:
            return SetMode30X();
        case 2:
            return GetInformation();
        default:
            PutHelp();
            return 0;
    }
}
