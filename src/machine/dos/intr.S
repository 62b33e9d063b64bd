// intr of the platform door on MS-DOS: void intr(int intno, REGPACK *reg),
// EAX and EDX under -mregparm=3, reached by CALLL and left by RETL; a C
// name, as platform.h declares it.
//
// The BIOS and the resident drivers are 16-bit code: they may change the
// upper half of any 32-bit register and take and give BP, DS and ES too.
// So all eight 32-bit registers are kept (PUSHAD/POPAD), DS and ES are put
// back to CS, the program's one segment, and ESP's upper half is cleared,
// which POPAD does not restore.
//
// INT 18h and INT 2Fh are the only interrupts the program issues; any
// number other than 18h goes to INT 2Fh. The choice is made before the
// registers are loaded, since MOV and POP leave the flags alone, and each
// has an INT instruction of its own, so no code is patched.
        .code16

        // struct REGPACK: ten words, ax bx cx dx bp si di ds es flags.
        .set kRegIn, 9                  // words loaded: all but the flags
        .set kRegAll, 10

        .section .text.intr, "ax", @progbits
        .globl intr
        .type   intr, @function
intr:
        pushal
        pushw   %dx                     // the block, for the way back
        // The nine input words onto the stack, then off it into the
        // registers in REGPACK order.
        movw    %dx, %si
        subw    $2 * kRegIn, %sp
        movw    %sp, %di
        movw    $kRegIn, %cx
        rep movsw
        cmpb    $0x18, %al
        popw    %ax
        popw    %bx
        popw    %cx
        popw    %dx
        popw    %bp
        popw    %si
        popw    %di
        popw    %ds
        popw    %es
        jne     1f
        int     $0x18
        jmp     2f
1:      int     $0x2f
        // All ten back, r_ax lowest, and copied over the block.
2:      pushfw
        pushw   %es
        pushw   %ds
        pushw   %di
        pushw   %si
        pushw   %bp
        pushw   %dx
        pushw   %cx
        pushw   %bx
        pushw   %ax
        pushw   %cs
        popw    %ds
        pushw   %cs
        popw    %es
        cld                             // a handler may return with DF set
        movw    %sp, %si
        movw    2 * kRegAll(%si), %di
        movw    $kRegAll, %cx
        rep movsw
        movw    %si, %sp
        popw    %ax                     // the block
        movzwl  %sp, %esp
        popal
        retl
        .size   intr, . - intr

        // No executable stack wanted; says so to the linker.
        .section .note.GNU-stack, "", @progbits
