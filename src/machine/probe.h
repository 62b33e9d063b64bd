// The capability flags and the start-up probe that sets them.
#ifndef SCRSEL_MACHINE_PROBE_H
#define SCRSEL_MACHINE_PROBE_H

// Booleans, 0 or 1, set once at start-up.
extern signed char bExGraphics21;  // 0000:045Ch nonzero: the 640x400 256-colour modes
extern signed char bExGraphicsGS;  // 0000:0458h nonzero
extern signed char bExGraphics;    // either of the two: the extended CRT BIOS
extern signed char bExistTT;       // TT-API answered at start-up

// Puts the four flags back to 0, as the program starts with them.
void ResetCapabilityFlags();

// Reads the work area and asks TT-API; sets bExGraphics21, bExGraphicsGS
// and bExistTT.
void CheckEnviron();

// Sets bExGraphics from the two work-area flags; runs after CheckEnviron.
void CheckMachine();

#endif
