// Single display operations: the CRT BIOS calls, the MS-DOS text-line bytes
// and the not-available message. (TT-API's selections are in
// machine/drivers.h.)
#ifndef SCRSEL_DISPLAY_PRIMITIVES_H
#define SCRSEL_DISPLAY_PRIMITIVES_H

// Screen mode bytes of CRT BIOS function 30h.
enum : unsigned char {
    kMode400 = 0x21,     // 640x400 graphics
    kMode480T25 = 0x31,  // 640x480 graphics, 25 text lines
    kMode480T30 = 0x32,  // 640x480 graphics, 30 text lines
    kMode480T30b = 0x33,
};
// Scan modes: 24 kHz and 31 kHz.
enum : unsigned char { kScan24 = 0x08, kScan31 = 0x0C };

// Bytes, as the BIOS takes and gives them: a byte needs no operand-size
// prefix in SCRSEL.COM (docs/size.md).
void SetScrnMode(unsigned char scanmode, unsigned char scrnmode);
void SetPalMode(unsigned char pmode);  // 0: 8/16 colours, 1: 256 colours
unsigned char GetScrnMode();           // the current screen mode byte
void EnableDisplay();
void ErrNoFunction();
void SetDos25();
void SetDos30();

// ESC [2J to standard output: the MS-DOS console clears the text screen.
void ClearScreen();

#endif
