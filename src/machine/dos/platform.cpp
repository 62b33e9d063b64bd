// The platform door on a real PC-9821 under MS-DOS: g++ -m16 inline
// assembly. ConWrite is in dos/output.cpp, with the stream logic that the
// host tests check.
#include "machine/platform.h"

// The BIOS and the resident drivers are 16-bit code: they may change the
// upper half of any 32-bit register, and they take and give BP, DS and ES
// too. So intr keeps all eight 32-bit registers (PUSHAD/POPAD) and puts DS
// and ES back to SS, the program's one segment.
//
// INT 18h and INT 2Fh are the only interrupts the program issues; any
// number other than 18h goes to INT 2Fh. The choice is made before the
// registers are loaded, since MOV leaves the flags alone, and each has an
// INT instruction of its own, so no code is patched.
void intr(int intno, REGPACK *reg) {
    asm volatile(
        "pushal\n\t"
        "pushw %%di\n\t"  // the block, for the way back
        "cmpb $0x18, %%al\n\t"
        "movw 16(%%di), %%es\n\t"
        "movw (%%di), %%ax\n\t"
        "movw 2(%%di), %%bx\n\t"
        "movw 4(%%di), %%cx\n\t"
        "movw 6(%%di), %%dx\n\t"
        "movw 8(%%di), %%bp\n\t"
        "movw 10(%%di), %%si\n\t"
        "ldsw 12(%%di), %%di\n\t"  // DI and DS last: they held the block
        "jne 1f\n\t"
        "int $0x18\n\t"
        "jmp 2f\n"
        "1:\tint $0x2f\n"
        // Back in REGPACK order through the stack, r_ax on top.
        "2:\tpushfw\n\t"
        "pushw %%es\n\t"
        "pushw %%ds\n\t"
        "pushw %%di\n\t"
        "pushw %%si\n\t"
        "pushw %%bp\n\t"
        "pushw %%dx\n\t"
        "pushw %%cx\n\t"
        "pushw %%bx\n\t"
        "pushw %%ax\n\t"
        "pushw %%ss\n\t"
        "popw %%ds\n\t"
        "pushw %%ss\n\t"
        "popw %%es\n\t"
        "movzwl %%sp, %%esp\n\t"  // POPAD does not restore it
        "movw 20(%%esp), %%di\n\t"
        "cld\n\t"
        "movw $10, %%cx\n"
        "3:\tpopw %%ax\n\t"
        "stosw\n\t"  // ES:DI, CX: the 16-bit forms
        "loop 3b\n\t"
        "popw %%di\n\t"
        "popal"
        :
        : "a"(intno), "D"(reg)
        : "cc", "memory");
}

// Far bytes go through FS, which g++ never uses; DS and ES stay the
// program's segment, as the compiled code expects.
signed char peekb(unsigned seg, unsigned off) {
    signed char value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(value) : "r"(seg), "r"(off));
    return value;
}

void pokeb(unsigned seg, unsigned off, unsigned char value) {
    asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%1)" : : "r"(seg), "r"(off), "q"(value) : "memory");
}

void outp(unsigned port, unsigned char value) { asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port)); }

FARPTR FarAddr(void *obj) {
    unsigned short seg;
    asm("movw %%ds, %0" : "=r"(seg));
    return (FARPTR{seg} << 16) | static_cast<unsigned short>(reinterpret_cast<unsigned>(obj));
}
