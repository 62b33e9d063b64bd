// strlen, strcmp and the mem* functions that the core may call or that g++
// may emit for copies and clears, each in a section of its own so that the
// link keeps only those used. -mregparm=3: arguments in EAX, EDX, ECX,
// result in EAX; reached by CALLL, left by RETL. Only the low halves of
// registers are changed, so the upper halves of ESI and EDI, which the
// caller keeps values in, survive a 16-bit PUSH and POP; pointers come and
// go with zero upper halves. DF is clear, as the compiled code keeps it.
        .code16

// size_t strlen(const char *s)
        .section .text.strlen, "ax", @progbits
        .globl strlen
        .type   strlen, @function
strlen:
        pushw   %di
        xchgw   %ax, %di
        xorw    %ax, %ax
        movw    $-1, %cx
        repne scasb
        notw    %cx                     // bytes scanned, the NUL included
        decw    %cx
        xchgw   %ax, %cx
        popw    %di
        retl
        .size   strlen, . - strlen

// int strcmp(const char *a, const char *b): the sign of the first
// difference, bytes taken unsigned.
        .section .text.strcmp, "ax", @progbits
        .globl strcmp
        .type   strcmp, @function
strcmp:
        pushw   %si
        pushw   %di
        xchgw   %ax, %si
        movw    %dx, %di
1:      lodsb
        scasb
        jne     2f
        testb   %al, %al
        jnz     1b
        cbw                             // AL = 0: equal
        jmp     3f
2:      sbbw    %ax, %ax                // -1 below, 0 above...
        orw     $1, %ax                 // ...then 1
3:      cwde
        popw    %di
        popw    %si
        retl
        .size   strcmp, . - strcmp

// int memcmp(const void *a, const void *b, size_t n)
        .section .text.memcmp, "ax", @progbits
        .globl memcmp
        .type   memcmp, @function
memcmp:
        pushw   %si
        pushw   %di
        xchgw   %ax, %si
        movw    %dx, %di
        xorw    %ax, %ax                // ZF set: n = 0 compares equal
        repe cmpsb
        je      1f
        sbbw    %ax, %ax
        orw     $1, %ax
1:      cwde
        popw    %di
        popw    %si
        retl
        .size   memcmp, . - memcmp

// void *memcpy(void *dst, const void *src, size_t n), and memmove, which
// copies from the top down when the target lies above the source.
        .section .text.memmove, "ax", @progbits
        .globl memcpy
        .globl memmove
memcpy:
        .type   memmove, @function
memmove:
        pushw   %si
        pushw   %di
        movw    %ax, %di
        movw    %dx, %si
        cmpw    %si, %di
        jbe     1f
        addw    %cx, %si
        decw    %si
        addw    %cx, %di
        decw    %di
        std
1:      rep movsb
        cld
        popw    %di
        popw    %si
        retl
        .size   memmove, . - memmove

// void *memset(void *dst, int c, size_t n)
        .section .text.memset, "ax", @progbits
        .globl memset
        .type   memset, @function
memset:
        pushw   %di
        pushw   %ax
        movw    %ax, %di
        xchgw   %ax, %dx
        rep stosb
        popw    %ax
        popw    %di
        retl
        .size   memset, . - memset

        // No executable stack wanted; says so to the linker.
        .section .note.GNU-stack, "", @progbits
