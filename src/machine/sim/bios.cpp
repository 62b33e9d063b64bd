// The CRT BIOS of the simulated PC-9821: the INT 18h functions SCRSEL uses.
#include "machine/sim/handlers.h"
#include "machine/sim/machine.h"

namespace {

unsigned char High(unsigned short w) { return static_cast<unsigned char>(w >> 8); }
unsigned char Low(unsigned short w) { return static_cast<unsigned char>(w); }

void StartTextDisplay() { g_machine.text_on = true; }

void SetDisplayMode(REGPACK &reg) {
    g_machine.crt_scan = Low(reg.r_ax);
    g_machine.crt_mode = High(reg.r_bx);
    reg.r_ax = 0x0500;  // AH=05h: the mode was accepted
    reg.r_bx = 0x0000;
}

void GetDisplayMode(REGPACK &reg) {
    reg.r_ax = static_cast<unsigned short>(0x3100 | g_machine.crt_scan);
    reg.r_bx = static_cast<unsigned short>(g_machine.crt_mode << 8);
}

void SetColourMode(REGPACK &reg) {
    g_machine.colors256 = High(reg.r_cx) != 0;
    reg.r_ax = 0x0000;  // AH=00h: done
}

}  // namespace

bool CrtBiosInt18(REGPACK &reg) {
    switch (High(reg.r_ax)) {
        case 0x0C:
            StartTextDisplay();
            return true;
        case 0x30:
            if (!HasExtendedCrtBios(g_machine)) return false;
            SetDisplayMode(reg);
            return true;
        case 0x31:
            if (!HasExtendedCrtBios(g_machine)) return false;
            GetDisplayMode(reg);
            return true;
        case 0x4D:
            if (!HasExtendedCrtBios(g_machine)) return false;
            SetColourMode(reg);
            return true;
        default:
            return false;
    }
}
