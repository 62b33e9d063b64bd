// The simulated PC-9821: every piece of machine state that SCRSEL can see or
// change, in one plain struct. The handlers (bios.cpp, drivers.cpp) read and
// write it; the host program loads and saves it between runs.
#ifndef SCRSEL_MACHINE_SIM_MACHINE_H
#define SCRSEL_MACHINE_SIM_MACHINE_H

#include <vector>

enum class TtMode { kStandard, kExtended, kLine30 };

// How a resident 30BIOS answers its detection query.
enum class Bios30Detect {
    kLast,     // changes the last character of the text
    kShorten,  // writes an early NUL
    kSame,     // writes the same text back (so it is taken as absent)
};

struct SimMachine {
    // BIOS work area, read by the probe. Either byte nonzero means the
    // extended CRT BIOS is there; with both zero, INT 18h 30h/31h/4Dh are
    // not answered at all.
    unsigned char bios_045c = 0x40;
    unsigned char bios_0458 = 0x00;

    // CRT BIOS display state.
    unsigned char crt_mode = 0x21;  // BH of the last function 30h
    unsigned char crt_scan = 0x08;  // AL of the last function 30h
    bool colors256 = false;         // function 4Dh, CH
    bool text_on = true;            // function 0Ch

    // MS-DOS work area 0060:0111h..0113h: 25 lines, no line spacing.
    unsigned char dos_0111 = 0x00;
    unsigned char dos_0112 = 0x18;
    unsigned char dos_0113 = 0x01;

    // Bytes written to port 6Ah in this run, in order.
    std::vector<unsigned char> port_6a;

    struct {
        bool resident = false;
        unsigned short presence = 0x5454;  // AX of its presence answer
        unsigned char lines_ah = 25, lines_al = 30;
        TtMode mode = TtMode::kStandard;
    } tt;

    struct {
        bool resident = false;
        Bios30Detect detect = Bios30Detect::kLast;
        unsigned char lines_ah = 25, lines_al = 30;
        unsigned char limit_ah = 34, limit_al = 20;
        unsigned short lines_bx = 0x1400;  // BX after the line-count answer
    } bios30;

    struct {
        bool resident = false;
        unsigned short presence = 0x0000;  // AX of its presence answer
    } xs;
};

// Functions 30h, 31h and 4Dh belong to the extended CRT BIOS, which the
// BIOS work area announces; a machine without it does not answer them.
inline bool HasExtendedCrtBios(const SimMachine &m) { return m.bios_045c != 0 || m.bios_0458 != 0; }

// The machine the handlers act on.
extern SimMachine g_machine;

#endif
