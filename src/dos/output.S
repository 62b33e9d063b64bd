// ConWrite of the platform door on MS-DOS, as C run-times do text-mode
// output: each LF goes out as CR LF; stdout is unbuffered on the console
// and fully buffered when redirected; stderr is never buffered.
//
// One buffer serves both handles. A write to the other handle first sends
// on what the buffer holds, so stdout and stderr keep their order even when
// they share a file.
        .code16

        .set kOutBuffer, 512

        .section .bss
g_buf:  .skip kOutBuffer
        // The handle whose bytes stay in the buffer between calls: 1 when
        // stdout is redirected, 0 (none) on the console. Set by _start.
        .globl g_keep
g_keep: .skip 1

        .section .data
        .globl g_end
g_end:  .word g_buf                     // behind the last byte held
g_handle: .word 1                       // the handle the buffer holds bytes for

// void ConWrite(int handle, const char *buf, unsigned len): EAX, EDX, ECX
// under -mregparm=3; reached by CALLL, so it returns with RETL. The name is
// the C++ one, as platform.h declares it.
        .section .text.ConWrite, "ax", @progbits
        .globl _Z8ConWriteiPKcj
        .type   _Z8ConWriteiPKcj, @function
_Z8ConWriteiPKcj:
        // DOS may change the upper halves of any register; EBX, ESI, EDI
        // and EBP are the caller's.
        pushal
        movw    %dx, %si
        movw    g_end, %di
        cmpw    g_handle, %ax
        je      1f
        call    DosFlush
        movw    %ax, g_handle
1:      jcxz    4f
2:      cmpw    $g_buf + kOutBuffer - 1, %di    // room for CR LF
        jb      3f
        call    DosFlush
3:      lodsb
        cmpb    $'\n', %al
        jne     5f
        movb    $'\r', (%di)
        incw    %di
5:      stosb
        loop    2b
4:      movb    g_keep, %al
        cmpb    g_handle, %al
        je      6f
        call    DosFlush
6:      movw    %di, g_end
        popal
        retl
        .size   _Z8ConWriteiPKcj, . - _Z8ConWriteiPKcj

// Writes g_buf up to DI to the buffer's handle (INT 21h function 40h) and
// returns DI = g_buf; every other register is kept. Writes nothing when the
// buffer is empty: a write of 0 bytes would truncate a file.
        .section .text.DosFlush, "ax", @progbits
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
