// The platform door on a real PC-9821 under MS-DOS: the one-instruction
// operations as g++ -m16 inline assembly, which link-time optimisation puts
// straight into their callers. intr is in intr.S and FPrint in output.S,
// as 16-bit code.
#include "machine/platform.h"

// Far bytes go through FS, which g++ never uses; DS and ES stay the
// program's segment, as the compiled code expects. The offset is handed to
// the instruction as a memory operand, so that g++ writes a constant one as
// a plain 16-bit address rather than loading a register with it.
signed char peekb(unsigned seg, unsigned off) {
    signed char value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:%2, %0"
                 : "=q"(value)
                 : "r"(seg), "m"(*reinterpret_cast<const char *>(off)));
    return value;
}

void pokeb(unsigned seg, unsigned off, unsigned char value) {
    asm volatile("movw %w1, %%fs\n\tmovb %2, %%fs:%0"
                 : "=m"(*reinterpret_cast<char *>(off))
                 : "r"(seg), "qi"(value)
                 : "memory");
}

void outp(unsigned port, unsigned char value) {
    asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port));
}

// DS in the high half, the offset in the low one, built in one register:
// no zero-extension of the offset, no OR.
FARPTR FarAddr(void *obj) {
    FARPTR p;
    asm("movw %%ds, %w0\n\tshll $16, %0\n\tmovw %w1, %w0"
        : "=&r"(p)
        : "r"(reinterpret_cast<unsigned>(obj)));
    return p;
}
