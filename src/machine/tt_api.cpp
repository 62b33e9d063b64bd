// TT-API's three mode selections.
#include "machine/calls.h"
#include "machine/drivers.h"
#include "machine/platform.h"
#include "machine/probe.h"

namespace {

void CallTtApi(unsigned short ax) { CallInt18(AxBx(ax, kTtApiKey)); }

// Nothing comes back: 1 says TT-API was asked, not that it obeyed.
int SelectIfResident(unsigned short ax) {
    if (!bExistTT) return 0;
    CallTtApi(ax);
    return 1;
}

}  // namespace

int SetStandardMode() { return SelectIfResident(0x1804); }

int SetExtendedMode() { return SelectIfResident(0x1805); }

void SetTTline30() { CallTtApi(0x181E); }
