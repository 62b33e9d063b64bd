// The mode recipes: the one routine of the seven common ones, and v and x
// with logics of their own.
#include "display/recipes.h"

#include "display/primitives.h"
#include "machine/drivers.h"
#include "machine/platform.h"
#include "machine/probe.h"

signed char b30mode = 1;
signed char bVmode = 1;

void ResetOptionFlags() { b30mode = bVmode = 1; }

int Capable(Gate gate) {
    if (gate == kNeedsNothing) return 1;
    return gate == kNeedsExGraphics21 ? bExGraphics21 : bExGraphics;
}

int RunCommonRecipe(const CommonRecipe &recipe) {
    int tt_asked = 0;  // TT-API is resident and has been asked
    if (recipe.tt_api == kStandardBeforeGate) tt_asked = SetStandardMode();
    if (!Capable(recipe.gate)) {
        ErrNoFunction();
        return 1;
    }
    if (recipe.tt_api == kStandardAfterGate) tt_asked = SetStandardMode();
    unsigned char scrnmode = GetScrnMode();
    // Coming from a 25-line mode the screen and the DOS bytes already fit.
    int from25 = scrnmode == kMode400 || scrnmode == kMode480T25;
    if (!from25) ClearScreen();
    SetScrnMode(recipe.scanmode, recipe.scrnmode);
    if (recipe.colours == kColours8_16) SetPalMode(0);
    if (recipe.colours == kColours256) SetPalMode(1);
    EnableDisplay();
    if (recipe.tt_api == kStandardAfterMode) tt_asked = SetStandardMode();
    if (recipe.tt_api == kExtendedAfterMode) tt_asked = SetExtendedMode();
    // A resident TT-API keeps the DOS text-line bytes itself.
    if (tt_asked) return 0;
    if (!from25) SetDos25();
    return recipe.tt_api == kExtendedAfterMode;
}

int SetMode30() {
    unsigned char scrnmode = GetScrnMode();
    // With bVmode TT-API, when resident, owns the text screen and the DOS
    // bytes: its 30-line setting comes before the mode change, or after it
    // when b30mode asks for the standard mode first.
    int tt = bVmode && bExistTT;
    if (bVmode) {
        if (tt && !b30mode) {
            SetTTline30();
        } else {
            SetStandardMode();
        }
    }
    SetScrnMode(kScan31, kMode480T30);
    EnableDisplay();
    if (tt) {
        if (b30mode) SetTTline30();
    } else if (scrnmode != kMode480T30 && scrnmode != kMode480T30b) {
        SetDos30();
        ClearScreen();
    }
    return 0;
}

int SetMode30X() {
    SetMode30();
    SetPalMode(0);
    // Back to 8/16 colours in the 480-line mode through the display
    // controller's mode register, one setting at a time.
    outp(0x6A, 0x07);
    outp(0x6A, 0x20);
    outp(0x6A, 0x68);
    outp(0x6A, 0x06);
    return 0;
}
