// The frame of a run: probe, switches, one command, exit status.
#include "front/main.h"

#include "display/recipes.h"
#include "front/commands.h"
#include "front/options.h"
#include "machine/platform.h"
#include "machine/probe.h"

int ScrselMain(int argc, char *argv[]) {
    CheckEnviron();
    CheckMachine();
    // Switches come after the command; later ones override earlier ones.
    for (int i = 2; i < argc; ++i) {
        const char *opt = argv[i];
        if (opt[0] == '-' || opt[0] == '/') CheckOption(opt + 1);
    }
    // No command at all is the help command: the same screen and status.
    // argc can even be 0 (execve allows an empty argv), and then there is
    // no argv[1] to read.
    const char *arg = argc < 2 ? "?" : argv[1];
    if (arg[0] == '\0' || arg[1] == '\0') {
        // Signed on purpose: bytes from 80h up stay negative and never
        // fold onto a command letter.
        int cmd = FoldedCommand(static_cast<signed char>(arg[0]));
        int err = RunCommand(cmd);
        if (err >= 0) return err;
    }
    FPrint(kStderr, "SCRSEL: この命令は存在しません'%s'\n", arg);
    return 1;
}

void ResetFlags() {
    ResetCapabilityFlags();
    ResetOptionFlags();
}
