// The one door between SCRSEL and the machine it runs on.
//
// Everything the program does to a PC-9821 or to MS-DOS passes through these
// few operations. Two backends implement them, picked at link time: the real
// MS-DOS one (machine/dos) and the simulated PC-9821 (machine/sim). Nothing
// above this header knows which one it is linked with.
#ifndef SCRSEL_MACHINE_PLATFORM_H
#define SCRSEL_MACHINE_PLATFORM_H

// The register block of a software interrupt: in through the general and
// segment registers, out through all ten, flags included.
struct REGPACK {
    unsigned short r_ax, r_bx, r_cx, r_dx, r_bp, r_si, r_di, r_ds, r_es, r_flags;
};

// Loads AX..ES from *reg, issues INT intno, stores all ten registers back.
// intno is 18h or 2Fh, the only interrupts SCRSEL issues, and each backend
// has only these two: on MS-DOS any other number goes to INT 2Fh, and the
// simulated machine answers none and leaves *reg as it was.
//
// intr and FPrint have C names: the MS-DOS backend defines them in
// assembly, which then needs no C++ mangled name.
extern "C" void intr(int intno, REGPACK *reg);

// One byte of real-mode memory, read as a signed value.
signed char peekb(unsigned seg, unsigned off);

// Stores one byte of real-mode memory.
void pokeb(unsigned seg, unsigned off, unsigned char value);

// Writes one byte to an I/O port.
void outp(unsigned port, unsigned char value);

// A real-mode far address of an object of the program (segment in the high
// word, offset in the low word), for calls that take a buffer in ES:DI.
typedef unsigned long FARPTR;
FARPTR FarAddr(void *obj);
inline unsigned short FP_SEG(FARPTR p) { return static_cast<unsigned short>(p >> 16); }
inline unsigned short FP_OFF(FARPTR p) { return static_cast<unsigned short>(p); }

// Console handles, as MS-DOS numbers them.
enum { kStdout = 1, kStderr = 2 };

#define SCRSEL_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

// Formatted output to standard output or standard error. Exactly the
// conversions SCRSEL uses: %s, %d and %x of a 16-bit int, and %% for a
// percent sign. Each backend owns buffering (none on the console, full when
// redirected; none on stderr) and the line ends of its system.
extern "C" void FPrint(int handle, const char *fmt, ...) SCRSEL_PRINTF(2, 3);

// A whole text to standard output, as it stands: FPrint(kStdout, "%s",
// text). Not a backend's: written once over FPrint, in machine/text.cpp.
void PutText(const char *text);

#endif
