// Start-up of SCRSEL.COM. DOS enters at 0100h with CS = DS = ES = SS = the
// PSP and SP near the top of the 64 KB segment; everything else is ours to
// set up before the first line of C++ runs.
#include "dos/args.h"
#include "dos/output.h"
#include "dos/system.h"
#include "machine/platform.h"

int main(int argc, char **argv);

extern "C" {
// Entered from _start below; "used" keeps it through link-time optimisation.
[[noreturn, gnu::used]] void DosStart();
// The PSP, at offset 0 of the segment (placed by the linker script).
extern const char __psp[];
}

// The entry, first in the image (the linker script places .text.entry at
// 0100h). Plain 16-bit code:
// - CLD: g++ takes the direction flag as clear.
// - ESP: -m16 code addresses the stack through ESP, and DOS leaves its upper
//   half undefined; SP itself, as DOS set it, is the stack.
// - .bss: DOS does not clear the memory behind the image.
asm(".section .text.entry,\"ax\",@progbits\n"
    ".code16\n"
    ".globl _start\n"
    "_start:\n\t"
    "cld\n\t"
    "movzwl %sp, %esp\n\t"
    "movw $__bss_start, %di\n\t"
    "movw $__bss_size, %cx\n\t"
    "xorw %ax, %ax\n\t"
    "rep stosb\n\t"
    "jmp DosStart\n"
    ".code16gcc\n"
    ".previous\n");

namespace {

// PSP fields: the environment segment and the command tail.
const unsigned kPspEnvSeg = 0x2C;
const unsigned kPspTailLen = 0x80;
const unsigned kPspTail = 0x81;

// The longest path MS-DOS hands over (drive, 64-byte directory, 8.3 name).
const unsigned kPathMax = 80;

char g_path[kPathMax];
char g_args[kTailMax + 1];
char *g_argv[kArgMax];

}  // namespace

void DosStart() {
    const char *psp = __psp;
    unsigned env = *reinterpret_cast<const unsigned short *>(psp + kPspEnvSeg);
    if (env != 0) {
        DosFarSegment(env);
        CopyProgramPath(DosFarByte, g_path, kPathMax);
    }
    g_argv[0] = g_path;
    unsigned len = static_cast<unsigned char>(psp[kPspTailLen]);
    if (len > kTailMax) len = kTailMax;
    int argc = 1 + SplitTail(psp + kPspTail, len, g_args, g_argv + 1);
    OutSetBuffered(!DosIsConsole(kStdout));
    int status = main(argc, g_argv);
    OutFlush();
    DosExit(status);
}
