// Whole runs of SCRSEL.COM in x86emu, from 0100h to INT 21h 4Ch: the help
// screen and the bad-command message as the bytes that reach DOS, on the
// console and redirected. The BIOS and driver calls of the probe return
// unchanged, as on a machine without the extended BIOS or drivers.
#include <gtest/gtest.h>

#include <string>

#include "dos_x86emu.h"
#include "front/help.h"
#include "machine/sim/control.h"

namespace {

// The help screen as the core writes it on the simulated machine.
std::string HelpScreen() {
    SimReset();
    PutHelp();
    return SimStdout();
}

struct RunCase {
    const char *tail;
    int status;
    std::string out, err;  // before CR LF conversion
};

TEST(DosCom, WholeRuns) {
    const std::string help = HelpScreen();
    ASSERT_FALSE(help.empty());
    const RunCase cases[] = {
        {"", 0, help, ""},
        {" ?\r", 0, help, ""},
        {" _ -t\r", 0, help, ""},
        {" nn\r", 1, "", "SCRSEL: この命令は存在しません'nn'\n"},
        {" \"\"\r", 1, "", "SCRSEL: この命令は存在しません''\n"},
        {" \x82\xa0\r", 1, "", "SCRSEL: この命令は存在しません'\x82\xa0'\n"},
    };
    for (const RunCase &c : cases) {
        for (bool console : {true, false}) {
            SCOPED_TRACE(std::string(c.tail) + (console ? " (console)" : " (redirected)"));
            Dos16 dos(SCRSEL_COM, SCRSEL_ELF);
            dos.SetTail(c.tail);
            dos.SetStdoutIsConsole(console);
            EXPECT_EQ(dos.Run(), c.status);
            EXPECT_EQ(dos.Output(1), Crlf(c.out));
            EXPECT_EQ(dos.Output(2), Crlf(c.err));
            // Redirected, stdout leaves in full buffers, the rest at exit.
            if (!console) {
                for (size_t i = 0; i + 1 < dos.writes().size(); ++i) {
                    EXPECT_GE(dos.writes()[i].bytes.size(), 511u) << i;
                }
            }
            // The probe asks TT-API whether it is resident.
            EXPECT_FALSE(dos.interrupts().empty());
        }
    }
}

}  // namespace
