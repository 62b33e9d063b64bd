// The start-up probe: the capability flags from the BIOS work area and TT-API.
#include "machine/probe.h"

#include "machine/drivers.h"
#include "machine/platform.h"

signed char bExGraphics21;
signed char bExGraphicsGS;
signed char bExGraphics;
signed char bExistTT;

void ResetCapabilityFlags() { bExGraphics21 = bExGraphicsGS = bExGraphics = bExistTT = 0; }

void CheckEnviron() {
    bExGraphics21 = peekb(0x0000, 0x045C) != 0;
    bExGraphicsGS = peekb(0x0000, 0x0458) != 0;
    bExistTT = static_cast<signed char>(isExistTT());
}

void CheckMachine() { bExGraphics = bExGraphics21 || bExGraphicsGS; }
