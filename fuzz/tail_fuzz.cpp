// libFuzzer target: SCRSEL.COM's command-tail splitter, the 16-bit code of
// src/machine/dos/start.S run to main in the x86emu harness, against a
// plain C++ model of the MS-DOS C start-up's rules. The input is the PSP from
// 80h: the length byte as DOS may leave it (any value), then the 127 bytes
// of the tail area. Properties: the start-up reaches main with clean
// registers and a null-ended argv, and argv[1..] is what the model gives.
// The model is the browser build's own split (src/browser/command_tail.h),
// so that the page splits a tail exactly as SCRSEL.COM does.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "browser/command_tail.h"
#include "check.h"
#include "dos_x86emu.h"

namespace {

Dos16 &Program() {
    static Dos16 *dos = [] {
        Dos16 *d = new Dos16(SCRSEL_COM, SCRSEL_ELF);
        d->SetEnvironment(std::string("\0\1\0P\0", 6));
        return d;
    }();
    return *dos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0 || size > 128) return -1;  // not a PSP tail: not kept
    std::string psp(reinterpret_cast<const char *>(data), size);
    psp.resize(128, '\0');
    const size_t length = static_cast<unsigned char>(psp[0]) & 0x7f;

    Dos16 &dos = Program();
    dos.ClearWrites();
    dos.Poke(0x80, psp);
    CHECK(dos.Run("main") == -1);
    const Regs &r = dos.regs();
    CHECK((r.esp >> 16) == 0 && (r.edx >> 16) == 0 && (r.flags & 0x400) == 0);
    CHECK(r.eax >= 1 && r.eax <= 65);

    std::vector<std::string> argv;
    for (uint32_t i = 0; i < r.eax; ++i) {
        uint16_t slot = static_cast<uint16_t>(r.edx + 4 * i);
        CHECK(dos.PeekWord(static_cast<uint16_t>(slot + 2)) == 0);
        argv.push_back(dos.PeekString(dos.PeekWord(slot)));
    }
    uint16_t end = static_cast<uint16_t>(r.edx + 4 * r.eax);
    CHECK(dos.PeekWord(end) == 0 && dos.PeekWord(static_cast<uint16_t>(end + 2)) == 0);
    CHECK(argv[0] == "P");
    argv.erase(argv.begin());
    CHECK(argv == SplitCommandTail(psp.substr(1, length)));
    return 0;
}
