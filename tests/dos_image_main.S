// main of DOSRT.COM, the run-time's test image: it returns 0 at once, and
// its section holds the addresses of the string functions, so that the
// link keeps them for the tests to call.
        .code16
        .section .text.main, "ax", @progbits
        .globl main
main:
        xorl    %eax, %eax
        retl
        .word   strlen, strcmp, memcmp, memcpy, memmove, memset

        // No executable stack wanted; says so to the linker.
        .section .note.GNU-stack, "", @progbits
