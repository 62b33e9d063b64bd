#include "front/commands.h"

#include "display/recipes.h"
#include "front/help.h"
#include "info/report.h"

namespace {

int Help() {
    PutHelp();
    return 0;
}

// In the order of the help screen; kNames[i] runs kRoutines[i].
const char kNames[] = "NHTUVXWMOI?";
const CommandRoutine kRoutines[] = {
    SetMode25,  SetMode25hi, SetMode3n,    SetMode3nhi,    SetMode30, SetMode30X,
    SetMode25W, SetMode25M,  SetMode25Mhi, GetInformation, Help,
};
static_assert(sizeof kNames - 1 == sizeof kRoutines / sizeof kRoutines[0], "one routine per name");

}  // namespace

CommandRoutine FindCommand(int cmd) {
    for (unsigned i = 0; i < sizeof kNames - 1; ++i) {
        if (kNames[i] == cmd) return kRoutines[i];
    }
    return nullptr;
}
