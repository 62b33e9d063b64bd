/* SCRSEL.COM: one flat segment. DOS loads the image at offset 0100h behind
   the PSP and enters at its first byte; .bss and the stack follow in the
   same 64 KB. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

/* Room kept between .bss and the top of the segment for the stack, which
   DOS puts there. */
__stack_reserve = 0x1000;

SECTIONS
{
    __psp = 0;

    . = 0x100;
    .text : {
        KEEP(*(.text.entry))
        /* The start-up guard's messages, each with its length less the
           NUL, for the guard to load as a number. */
        KEEP(*(.rodata.guard.old_cpu))
        kOldCpuMessageSize = ABSOLUTE(. - kOldCpuMessage - 1);
        KEEP(*(.rodata.guard.no_memory))
        kNoMemoryMessageSize = ABSOLUTE(. - kNoMemoryMessage - 1);
        *(.text.startup .text.startup.*)
        *(.text .text.*)
    }
    /* Sorted by alignment, the tables before the texts: docs/size.md. */
    .rodata : { *(SORT_BY_ALIGNMENT(.rodata*)) }
    .data : { *(.data .data.*) }
    __image_end = .;

    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        __bss_end = .;
    }
    __bss_size = __bss_end - __bss_start;

    /* Nothing runs before main but the start-up, so there must be no
       constructors to run. */
    .init_array (NOLOAD) : { KEEP(*(.init_array .init_array.* .ctors .ctors.*)) }
    ASSERT(SIZEOF(.init_array) == 0, "SCRSEL.COM has global constructors; the start-up does not run them")

    /* What the linker makes for dynamic linking; a static image at a fixed
       address has none of it. */
    .got (NOLOAD) : { *(.got .got.plt .igot.plt .iplt) }
    .rel (NOLOAD) : { *(.rel.*) }
    ASSERT(SIZEOF(.got) + SIZEOF(.rel) == 0, "SCRSEL.COM needs relocations or a GOT; build it with -fno-pic")

    /DISCARD/ : {
        *(.eh_frame .eh_frame_hdr .comment .note .note.*)
        *(.fini_array .fini_array.* .dtors .dtors.*)
    }
}

ASSERT(__bss_end + __stack_reserve <= 0x10000, "SCRSEL.COM: image, .bss and stack do not fit in 64 KB")

/* What the start-up guard asks of the memory block that DOS gives the
   program: PSP, image, .bss and stack, in paragraphs. */
__need_paragraphs = (__bss_end + __stack_reserve + 15) / 16;
