// The help screen: the banner, then the command table's help lines.
#include "front/help.h"

#include "front/commands.h"
#include "info/banner.h"
#include "machine/platform.h"

void PutHelp() {
    PutBanner();
    PutText("Usage: scrsel <command>\n");
    for (unsigned i = 0; i < kCommandCount; ++i) FPrint(kStdout, "%s\n", kCommands[i].help);
    PutText("\n");
}
