#include "dos/system.h"

#include "dos/output.h"

// DOS keeps the 16-bit registers it does not answer in, and promises nothing
// about their upper halves, while g++ -m16 code keeps 32-bit values in all
// of them. So a call either saves all eight 32-bit registers around the INT
// (PUSHAD/POPAD) or names every register it passes through DOS as changed.

void DosWrite(int handle, const char *buf, unsigned len) {
    asm volatile("pushal\n\tint $0x21\n\tpopal"
                 :
                 : "a"(0x4000), "b"(handle), "c"(len), "d"(buf)
                 : "memory");
}

bool DosIsConsole(int handle) {
    // Device information word: bit 7 a device rather than a file, bit 1 the
    // console output device. An invalid handle sets CF and carries no word.
    const unsigned kIsDevice = 0x80, kIsConsoleOut = 0x02;
    unsigned ax = 0x4400, dx;
    bool failed;
    asm volatile("pushl %%ebp\n\tint $0x21\n\tpopl %%ebp"
                 : "=@ccc"(failed), "+a"(ax), "+b"(handle), "=d"(dx)
                 :
                 : "ecx", "esi", "edi");
    // Both bits are in DL; a byte compare needs no operand-size prefix.
    unsigned char info = static_cast<unsigned char>(dx & (kIsDevice | kIsConsoleOut));
    return !failed && info == (kIsDevice | kIsConsoleOut);
}

void DosExit(int code) {
    asm volatile("int $0x21" : : "a"(0x4C00 | (code & 0xFF)));
    __builtin_unreachable();
}
