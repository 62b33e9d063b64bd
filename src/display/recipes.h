// The mode recipes: seven of one common pattern, as rows that the command
// list (front/command_list.h) holds, and v and x with logics of their own;
// and the two option flags that the recipe of v reads. A recipe returns 0 when
// the mode has been set and 1 when the machine cannot do it (t and u also
// return 1 when TT-API has no extended mode to offer).
#ifndef SCRSEL_DISPLAY_RECIPES_H
#define SCRSEL_DISPLAY_RECIPES_H

#include "display/primitives.h"
#include "machine/probe.h"

// The points in which the recipes of n, h, t, u, m, o and w differ.

// What the recipe asks of a resident TT-API, and when. Asked for its
// standard mode, TT-API keeps the DOS text-line bytes itself.
enum TtApiCall : unsigned char {
    kStandardBeforeGate,  // standard mode, before the capability is tested
    kStandardAfterGate,   // standard mode, before the previous mode is read
    kStandardAfterMode,   // standard mode, once the new mode is on the screen
    kExtendedAfterMode,   // extended mode, once the new mode is on the screen;
                          // without it the recipe fails
};

enum Colours : unsigned char {
    kColours8_16,   // SetPalMode(0)
    kColours256,    // SetPalMode(1)
    kColoursAsSet,  // no colour-mode call: the screen mode sets them
};

// The capability flag that a command needs (machine/probe.h).
enum Gate : unsigned char {
    kNeedsExGraphics,    // bExGraphics: the extended CRT BIOS
    kNeedsExGraphics21,  // bExGraphics21: the 640x400 256-colour modes
    kNeedsNothing,       // i and ?
};

// Whether the machine has what gate names.
int Capable(Gate gate);

// What a common recipe does in its own way. Its gate and its scan rate
// are the command's (front/command_list.h).
struct RecipeRow {
    TtApiCall tt_api;
    unsigned char scrnmode;
    Colours colours;
};

// One row per recipe, named for the text lines it sets (25; 3n, 30 by
// TT-API) and a suffix: hi the 31 kHz twin, M 256 colours at 640x400, W
// 640x480. The command list holds each in the row of its letter.
// clang-format off
//                                           TT-API               screen mode  colours
inline constexpr RecipeRow kRecipe25    {kStandardAfterMode,  kMode400,    kColours8_16};
inline constexpr RecipeRow kRecipe25hi  {kStandardAfterMode,  kMode400,    kColours8_16};
inline constexpr RecipeRow kRecipe3n    {kExtendedAfterMode,  kMode400,    kColours8_16};
inline constexpr RecipeRow kRecipe3nhi  {kExtendedAfterMode,  kMode400,    kColours8_16};
inline constexpr RecipeRow kRecipe25M   {kStandardAfterGate,  kMode400,    kColours256};
inline constexpr RecipeRow kRecipe25Mhi {kStandardBeforeGate, kMode400,    kColours256};
inline constexpr RecipeRow kRecipe25W   {kStandardAfterGate,  kMode480T25, kColoursAsSet};
// clang-format on

// A common recipe as it runs: its row with the command's gate and scan
// mode.
struct CommonRecipe {
    Gate gate;
    TtApiCall tt_api;
    unsigned char scanmode;
    unsigned char scrnmode;
    Colours colours;
};

int RunCommonRecipe(const CommonRecipe &recipe);

// v and x, run once the machine has passed the gate of their command.
int SetMode30();   // v: 640x480, 256 colours, 30 lines, 31 kHz
int SetMode30X();  // x: v, then 8/16 colours

// How command v (and x through it) treats a resident TT-API. Booleans, both
// 1 at start; only the switches after the command change them
// (front/options.h).
extern signed char b30mode;  // -T: standard mode first, its 30-line setting after the
                             // mode change; -t: the 30-line setting before it
extern signed char bVmode;   // -V: v drives TT-API; -v: v leaves it alone

// Puts both flags back to 1, as the program starts with them.
void ResetOptionFlags();

#endif
