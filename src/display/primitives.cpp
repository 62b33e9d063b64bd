#include "display/primitives.h"

#include "machine/console.h"
#include "machine/platform.h"

namespace {

const int kCrtBios = 0x18;

// MS-DOS keeps the text-line settings in its work area at segment 60h.
const unsigned kDosSeg = 0x0060;

void SetDosLines(unsigned char last_line) {
    pokeb(kDosSeg, 0x0111, 0);
    pokeb(kDosSeg, 0x0112, last_line);
    pokeb(kDosSeg, 0x0113, 1);
}

}  // namespace

void SetScrnMode(int scanmode, int scrnmode) {
    REGPACK reg = {};
    reg.r_ax = static_cast<unsigned short>(0x3000 + scanmode);
    reg.r_bx = static_cast<unsigned short>(scrnmode << 8);
    intr(kCrtBios, &reg);
}

void SetPalMode(int pmode) {
    REGPACK reg = {};
    reg.r_ax = 0x4D00;
    reg.r_cx = static_cast<unsigned short>(pmode << 8);
    intr(kCrtBios, &reg);
}

int GetScrnMode() {
    REGPACK reg = {};
    reg.r_ax = 0x3100;
    intr(kCrtBios, &reg);
    return reg.r_bx >> 8;
}

void EnableDisplay() {
    REGPACK reg = {};
    reg.r_ax = 0x0C00;
    intr(kCrtBios, &reg);
}

void ErrNoFunction() { PutStr(kStderr, "この機能は現在のシステムでは実行できません。\n"); }

void SetDos25() { SetDosLines(24); }

void SetDos30() { SetDosLines(29); }

void ClearScreen() { PutStr(kStdout, "\x1b[2J"); }
