// The mode recipes, one per mode command, and the two option flags that the
// recipe of v reads. Each recipe returns 0 when the mode has been set and 1
// when the machine cannot do it (t and u also return 1 when TT-API has no
// extended mode to offer).
#ifndef SCRSEL_DISPLAY_RECIPES_H
#define SCRSEL_DISPLAY_RECIPES_H

int SetMode25();     // n: 640x400, 8/16 colours, 25 lines, 24 kHz
int SetMode25hi();   // h: the same at 31 kHz
int SetMode3n();     // t: 640x400, 8/16 colours, 30 lines by TT-API, 24 kHz
int SetMode3nhi();   // u: the same at 31 kHz
int SetMode25M();    // m: 640x400, 256 colours, 25 lines, 24 kHz
int SetMode25Mhi();  // o: the same at 31 kHz
int SetMode25W();    // w: 640x480, 256 colours, 25 lines, 31 kHz
int SetMode30();     // v: 640x480, 256 colours, 30 lines, 31 kHz
int SetMode30X();    // x: v, then 8/16 colours

// How command v (and x through it) treats a resident TT-API. Booleans, both
// 1 at start; only the switches after the command change them
// (front/options.h).
extern signed char b30mode;  // -T: standard mode first, its 30-line setting after the
                             // mode change; -t: the 30-line setting before it
extern signed char bVmode;   // -V: v drives TT-API; -v: v leaves it alone

#endif
