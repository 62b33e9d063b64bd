// The simulated FarAddr: the program's objects given far addresses in its
// own segment, so that a handler can find the object again.
#include "machine/sim/far.h"

#include <cstdio>
#include <cstdlib>

#include "machine/platform.h"

namespace {

// The program's own data segment, as a .COM program would see it.
const unsigned short kSimProgramSeg = 0x1000;

// Offset = slot index in the program's segment. A run needs one; running
// out means a caller that never lets go, and sharing a slot would hand a
// driver the wrong object, so it stops the run.
const unsigned kFarSlots = 8;
char *g_far[kFarSlots];
unsigned g_far_used = 0;

}  // namespace

char *SimFarObject(unsigned short seg, unsigned short off) {
    if (seg != kSimProgramSeg || off >= g_far_used) return nullptr;
    return g_far[off];
}

FARPTR FarAddr(void *obj) {
    for (unsigned i = 0; i < g_far_used; ++i) {
        if (g_far[i] == obj) return (FARPTR{kSimProgramSeg} << 16) | i;
    }
    if (g_far_used == kFarSlots) {
        std::fprintf(stderr, "simulated FarAddr: all %u far addresses are taken\n", kFarSlots);
        std::abort();
    }
    unsigned slot = g_far_used++;
    g_far[slot] = static_cast<char *>(obj);
    return (FARPTR{kSimProgramSeg} << 16) | slot;
}

void SimFarReset() { g_far_used = 0; }
