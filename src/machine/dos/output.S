// The formatter of SCRSEL.COM, FPrint of machine/platform.h, formatting
// straight into the output buffer and writing through DOS as C run-times
// do text-mode output: each LF goes out as CR LF; stdout is unbuffered on
// the console and fully buffered when redirected; stderr is never buffered.
//
// Conversions, exactly those the program uses:
//   %s  a string
//   %d  a signed number, from the low 16 bits of its argument: -32768..32767
//   %x  a number in lowercase hex, no padding, the low 16 bits: 0..ffff
// %% and any other character after % stand for that character; a % that
// ends the format prints nothing.
//
// One buffer serves both handles. A call for the other handle first sends
// on what the buffer holds, so stdout and stderr keep their order even when
// they share a file.
        .code16

        .set kOutBuffer, 512
        // FPrint's stack after PUSHAL: the eight registers, the 32-bit
        // return address, then the arguments in 32-bit slots.
        .set kArgHandle, 32 + 4
        .set kArgFmt, kArgHandle + 4
        .set kArgFirst, kArgFmt + 4

        .section .bss
g_buf:  .skip kOutBuffer
        // The handle the buffer holds bytes for; none (0) at first.
g_handle: .skip 2
        // The handle whose bytes stay in the buffer between calls: 1 when
        // stdout is redirected, 0 (none) on the console. Set by _start.
        .globl g_keep
g_keep: .skip 1

        .section .data
        .globl g_end
g_end:  .word g_buf                     // behind the last byte held

// void FPrint(int handle, const char *fmt, ...). Variadic, so g++ passes
// every argument on the stack in 32-bit slots, even under -mregparm=3, and
// pops them itself; reached by CALLL, so it returns with RETL. A C name, as
// platform.h declares it.
//
// SI walks the format, BX the arguments, DI the buffer.
        .section .text.FPrint, "ax", @progbits
        .globl FPrint
        .type   FPrint, @function
FPrint:
        // DOS may change the upper halves of any register; EBX, ESI, EDI
        // and EBP are the caller's.
        pushal
        movw    %sp, %bx
        movw    kArgHandle(%bx), %ax
        movw    kArgFmt(%bx), %si
        addw    $kArgFirst, %bx
        movw    g_end, %di
        cmpw    g_handle, %ax
        je      1f
        call    DosFlush
        movw    %ax, g_handle
1:      lodsb
        cmpb    $'%', %al
        jne     2f
        lodsb
        // The next argument, taken back below unless the conversion uses it.
        movw    (%bx), %dx
        addw    $4, %bx
        cmpb    $'s', %al
        je      4f
        movw    $10, %cx
        cmpb    $'d', %al
        je      6f
        movb    $16, %cl
        cmpb    $'x', %al
        je      7f
        subw    $4, %bx
2:      testb   %al, %al
        jz      9f
        call    Put
        jmp     1b

4:      pushw   %si
        movw    %dx, %si
5:      lodsb
        testb   %al, %al
        jz      3f
        call    Put
        jmp     5b
3:      popw    %si
        jmp     1b

6:      testw   %dx, %dx
        jns     7f
        movb    $'-', %al
        call    Put
        negw    %dx
7:      xchgw   %ax, %dx
        call    PutNumber
        jmp     1b

        // The end of the format: the bytes go out now unless they are the
        // redirected stdout's.
9:      movb    g_keep, %al
        cmpb    g_handle, %al
        je      8f
        call    DosFlush
8:      movw    %di, g_end
        popal
        retl
        .size   FPrint, . - FPrint

// The digits of AX in base CX, most significant first, into the buffer.
// Changes AX and DX.
        .type   PutNumber, @function
PutNumber:
        xorw    %dx, %dx
        divw    %cx
        pushw   %dx
        testw   %ax, %ax
        jz      1f
        call    PutNumber
1:      popw    %ax
        // 0..9 to '0'..'9', 10..15 to 'A'..'F'; then bit 5 for 'a'..'f'.
        cmpb    $10, %al
        sbbb    $0x69, %al
        das
        orb     $0x20, %al
        // and on into Put
        .size   PutNumber, . - PutNumber

// AL into the buffer at DI, LF as CR LF; a full buffer is written out
// first, so that a CR and its LF always leave together.
        .type   Put, @function
Put:
        cmpw    $g_buf + kOutBuffer - 1, %di
        jb      1f
        call    DosFlush
1:      cmpb    $'\n', %al
        jne     2f
        movb    $'\r', (%di)
        incw    %di
2:      stosb
        ret
        .size   Put, . - Put

// Writes g_buf up to DI to the buffer's handle (INT 21h function 40h) and
// returns DI = g_buf; every other register is kept. Writes nothing when the
// buffer is empty: a write of 0 bytes would truncate a file.
        .globl DosFlush
        .type   DosFlush, @function
DosFlush:
        pushaw
        movw    $g_buf, %dx
        movw    %di, %cx
        subw    %dx, %cx
        jcxz    1f
        movw    g_handle, %bx
        movb    $0x40, %ah
        int     $0x21
1:      popaw
        movw    $g_buf, %di
        ret
        .size   DosFlush, . - DosFlush

        // No executable stack wanted; says so to the linker.
        .section .note.GNU-stack, "", @progbits
