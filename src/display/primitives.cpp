// The display primitives: each one CRT BIOS call, the MS-DOS text-line
// bytes, or one fixed text.
#include "display/primitives.h"

#include "machine/calls.h"
#include "machine/out_of_line.h"
#include "machine/platform.h"

namespace {

// MS-DOS keeps the text-line settings in its work area at segment 60h.
const unsigned kDosSeg = 0x0060;

void SetDosLines(unsigned char last_line) {
    pokeb(kDosSeg, 0x0111, 0);
    pokeb(kDosSeg, 0x0112, last_line);
    pokeb(kDosSeg, 0x0113, 1);
}

}  // namespace

void SetScrnMode(unsigned char scanmode, unsigned char scrnmode) {
    CallInt18(AxBx(static_cast<unsigned short>(0x3000 + scanmode),
                   static_cast<unsigned short>(scrnmode << 8)));
}

SCRSEL_OUT_OF_LINE void SetPalMode(unsigned char pmode) {
    ClearRegs();
    g_reg.r_ax = 0x4D00;
    g_reg.r_cx = static_cast<unsigned short>(pmode << 8);
    Int18();
}

unsigned char GetScrnMode() {
    CallInt18(AxBx(0x3100));
    return static_cast<unsigned char>(g_reg.r_bx >> 8);
}

SCRSEL_OUT_OF_LINE void EnableDisplay() { CallInt18(AxBx(0x0C00)); }

// A text without a "%", so the formatter writes it as it stands.
void ErrNoFunction() { FPrint(kStderr, "この機能は現在のシステムでは実行できません。\n"); }

void SetDos25() { SetDosLines(24); }

void SetDos30() { SetDosLines(29); }

SCRSEL_OUT_OF_LINE void ClearScreen() { PutText("\x1b[2J"); }
