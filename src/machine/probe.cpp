#include "machine/probe.h"

#include "machine/drivers.h"
#include "machine/platform.h"

int bExGraphics21;
int bExGraphicsGS;
int bExGraphics;
int bExistTT;

void CheckEnviron() {
    bExGraphics21 = peekb(0x0000, 0x045C) != 0;
    bExGraphicsGS = peekb(0x0000, 0x0458) != 0;
    bExistTT = isExistTT();
}

void CheckMachine() { bExGraphics = bExGraphics21 || bExGraphicsGS; }
