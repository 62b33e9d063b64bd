// The MS-DOS side of the .COM run-time: INT 21h and far bytes, the only
// code of the run-time that exists on DOS alone.
#ifndef SCRSEL_DOS_SYSTEM_H
#define SCRSEL_DOS_SYSTEM_H

// True when the handle is the console output device (IOCTL 4400h).
bool DosIsConsole(int handle);

// Ends the program with the exit code (INT 21h function 4Ch).
[[noreturn]] void DosExit(int code);

// Far bytes of one segment, for loops over memory outside the program:
// DosFarSegment sets FS, which nothing else keeps a value in, and
// DosFarByte reads FS:off.
inline void DosFarSegment(unsigned seg) { asm volatile("movw %w0, %%fs" : : "r"(seg)); }

inline signed char DosFarByte(unsigned off) {
    signed char value;
    asm volatile("movb %%fs:(%1), %0" : "=q"(value) : "r"(off));
    return value;
}

#endif
