// The three resident 30-line drivers of the simulated PC-9821. Each answers
// only its own calls and passes everything else down the chain.
#include "machine/drivers.h"

#include "machine/sim/far.h"
#include "machine/sim/handlers.h"
#include "machine/sim/machine.h"

namespace {

const unsigned char kLastLineStandard = 24;
const unsigned char kLastLineExtended = 29;

unsigned short Word(unsigned char high, unsigned char low) {
    return static_cast<unsigned short>(high << 8 | low);
}

void SelectTtMode(TtMode mode, unsigned char last_line) {
    g_machine.tt.mode = mode;
    g_machine.dos_0112 = last_line;  // the driver keeps MS-DOS in step
}

void AnswerDetection(char *buf) {
    switch (g_machine.bios30.detect) {
        case Bios30Detect::kLast:
            buf[kBios30DetectBytes - 2] = '1';  // the last character before the NUL
            break;
        case Bios30Detect::kShorten:
            buf[6] = '\0';
            break;
        case Bios30Detect::kSame:
            break;
    }
}

}  // namespace

bool TtApiInt18(REGPACK &reg) {
    if (!g_machine.tt.resident || reg.r_bx != kTtApiKey || (reg.r_ax >> 8) != 0x18) return false;
    switch (reg.r_ax & 0xFF) {
        case 0x00:
            reg.r_ax = g_machine.tt.presence;
            return true;
        case 0x12:
            reg.r_ax = Word(g_machine.tt.lines_ah, g_machine.tt.lines_al);
            return true;
        case 0x04:
            SelectTtMode(TtMode::kStandard, kLastLineStandard);
            return true;
        case 0x05:
            SelectTtMode(TtMode::kExtended, kLastLineExtended);
            return true;
        case 0x1E:
            SelectTtMode(TtMode::kLine30, kLastLineExtended);
            return true;
        default:
            return false;
    }
}

bool IsBios30Detection(const REGPACK &reg) { return reg.r_ax == 0x0B00 && reg.r_bx == 0xC0A3; }

bool Bios30Int18(REGPACK &reg) {
    if (!g_machine.bios30.resident) return false;
    if (IsBios30Detection(reg)) {
        char *buf = SimFarObject(reg.r_es, reg.r_di);
        if (buf != nullptr) AnswerDetection(buf);
        return true;
    }
    if (reg.r_ax == 0xFF05) {
        reg.r_ax = Word(g_machine.bios30.lines_ah, g_machine.bios30.lines_al);
        reg.r_bx = g_machine.bios30.lines_bx;
        return true;
    }
    if (reg.r_ax == 0xFF04) {
        reg.r_ax = Word(g_machine.bios30.limit_ah, g_machine.bios30.limit_al);
        return true;
    }
    return false;
}

bool XsApiInt2f(REGPACK &reg) {
    if (!g_machine.xs.resident || reg.r_ax != 0x8769) return false;
    reg.r_ax = g_machine.xs.presence;
    return true;
}
