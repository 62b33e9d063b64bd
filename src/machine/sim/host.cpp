// Host glue of the simulated PC-9821 (minimal for now): console writes go
// to the real standard output and standard error.
#include <cstdio>

#include "machine/platform.h"
#include "machine/sim/control.h"

namespace {

void HostWrite(int handle, const char *buf, unsigned len) {
    std::fwrite(buf, 1, len, handle == kStderr ? stderr : stdout);
}

const bool g_ready = [] {
    SimSetOutputSink(HostWrite);
    return true;
}();

}  // namespace
