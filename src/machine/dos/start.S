// Start-up of SCRSEL.COM, in plain 16-bit code. DOS enters at 0100h with
// CS = DS = ES = SS = the PSP; the upper halves of the 32-bit registers,
// the direction flag and the memory behind the image are whatever they
// happen to be, and SP may lie past the end of the memory block that DOS
// gave the program (some DOS versions set it to FFFEh whatever the block).
//
// First a guard, in 8086 instructions only, so that it runs on every
// PC-98: it puts the stack at the top of the block, then refuses to go on,
// with a message on standard error and exit status 1, on a CPU older than
// the 80386 (whose 32-bit registers the compiled code needs) or in a block
// too small for the image, .bss and stack. Until it has passed, nothing
// but the stack is written and nothing but DOS is called.
//
// Then what the compiled code needs (ESP and its pointer arguments
// zero-extended, DF clear, .bss zero) is set up, main(argc, argv) runs and
// its result is the exit code.
//
// The arguments come from the PSP: the command tail (80h: its length,
// 81h: the text) split the way MS-DOS C start-ups split it. argv[0] is
// empty, as C allows where a name is not to be had: the program never
// looks at it, so its path is not read from the environment block.
        .code16
        // The C preprocessor, which runs over this file, defines i386 as 1.
#undef i386

        .set kPspMemTop, 0x02           // the segment just past the block
        .set kPspTailLen, 0x80
        .set kPspTail, 0x81
        .set kTailMax, 127              // 80h..FFh less the length byte
        // One slot per two bytes of tail, argv[0] and the closing null.
        .set kArgMax, (kTailMax + 1) / 2 + 2
        .set kSegmentParagraphs, 0x1000 // the 64 KB that a .COM addresses
        // FLAGS bits 12-15: IOPL and NT on the 80286 and later. An 8086 or
        // V30 keeps all four set; an 80286 in real mode keeps 12-14 clear.
        .set kFlagsHigh, 0xf000
        .set kFlagsIoplNt, 0x7000

        .section .bss
g_name: .skip 1                         // argv[0]'s NUL
g_args: .skip kTailMax + 1
g_argv: .skip 4 * kArgMax               // 32-bit pointers, as main takes them

        // First in the image: the linker script places .text.entry at 0100h.
        .section .text.entry, "ax", @progbits
        .globl _start
        .type   _start, @function
_start:
        .arch i8086
        cld
        // The block runs from the PSP to the segment at PSP:2. BX: its
        // paragraphs, at most 64 KB's worth; the stack goes at its top (SP
        // 0 for the whole 64 KB).
        movw    kPspMemTop, %bx
        movw    %cs, %ax
        subw    %ax, %bx
        jb      .Lno_memory             // a block that ends before it starts
        cmpw    $kSegmentParagraphs, %bx
        jb      1f
        movw    $kSegmentParagraphs, %bx
1:      movw    %bx, %ax
        movb    $4, %cl
        shlw    %cl, %ax
        movw    %ax, %sp

        // The CPU: can FLAGS bits 12-15 be cleared, and bits 12-14 set?
        // CX keeps the flags as DOS left them, to be put back.
        pushfw
        popw    %cx
        movw    %cx, %ax
        andw    $~kFlagsHigh, %ax
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        andw    $kFlagsHigh, %ax
        cmpw    $kFlagsHigh, %ax
        je      .Lold_cpu
        movw    %cx, %ax
        orw     $kFlagsIoplNt, %ax
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        pushw   %cx
        popfw
        testw   $kFlagsIoplNt, %ax
        jz      .Lold_cpu

        // The memory: image, .bss and stack within the block.
        cmpw    $__need_paragraphs, %bx
        jae     .Lguard_passed
.Lno_memory:
        movw    $kNoMemoryMessage, %dx
        movw    $kNoMemoryMessageSize, %cx
        jmp     .Lrefuse
.Lold_cpu:
        movw    $kOldCpuMessage, %dx
        movw    $kOldCpuMessageSize, %cx
.Lrefuse:
        movw    $2, %bx                 // standard error
        movb    $0x40, %ah
        int     $0x21
        movw    $0x4c01, %ax
        int     $0x21
        .arch i386

.Lguard_passed:
        // Is stdout the console? Device information word: bit 7 a device
        // rather than a file, bit 1 the console output device; an invalid
        // handle sets CF. BX stays 1 (stdout kept in the buffer) unless it
        // is the console. Asked first, since clearing .bss needs AX.
        movw    $0x4400, %ax
        movw    $1, %bx
        int     $0x21
        jc      1f
        notw    %dx
        testb   $0x82, %dl
        jnz     1f
        decw    %bx
1:
        // Zero upper halves from here on: only 16-bit operations follow,
        // and main takes argc in EAX and the stack through ESP.
        movzwl  %sp, %esp
        xorl    %eax, %eax
        movw    $__bss_start, %di
        movw    $__bss_size, %cx
        rep stosb
        movb    %bl, g_keep

        // The command tail. DX is the state:
        // DL 1 in an argument, DH FFh inside quotes, both 0 between
        // arguments; AH stays 0, so CWD clears DX. .bss is zero, so an
        // argument's closing NUL is already there and ending it only steps
        // over it (DX is then 1). BP counts the arguments, BX is the next
        // argv slot.
        movw    $kPspTail, %si
        movw    $g_args, %di
        movw    $g_argv + 4, %bx
        movw    $1, %bp
        cwd
        movb    kPspTailLen, %cl        // CH is 0 after the REP
        andb    $kTailMax, %cl          // a length DOS never gives stays in bounds
        jcxz    9f
7:      lodsb
        cmpb    $'\r', %al
        je      9f
        testb   %dh, %dh                // inside quotes blanks are text
        jnz     10f
        cmpb    $' ', %al
        je      8f
        cmpb    $'\t', %al
        jne     10f
8:      addw    %dx, %di                // past the NUL when an argument ends
        cwd
        jmp     12f
        // A quote opens an argument as any other byte does, so "" makes an
        // empty one; the quote itself is dropped.
10:     testw   %dx, %dx
        jnz     11f
        movw    %di, (%bx)
        addw    $4, %bx
        incw    %bp
        incw    %dx
11:     cmpb    $'"', %al
        jne     13f
        notb    %dh
        jmp     12f
13:     stosb
12:     loop    7b
9:
        // argv[0], the program's name, which SCRSEL never reads: empty.
        movw    $g_name, g_argv
        xchgw   %ax, %bp
        movl    $g_argv, %edx
        calll   main
        // Whatever redirected stdout still holds, then the exit.
        .globl  DosReturn               // for the host tests
DosReturn:
        movw    g_end, %di
        call    DosFlush
        movb    $0x4c, %ah
        int     $0x21
        .size   _start, . - _start

        // No executable stack wanted; says so to the linker.
        .section .note.GNU-stack, "", @progbits
