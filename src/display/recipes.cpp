#include "display/recipes.h"

#include "display/primitives.h"
#include "front/options.h"
#include "machine/drivers.h"
#include "machine/platform.h"
#include "machine/probe.h"

namespace {

// Seven recipes share one pattern and differ only in these points. Where a
// flag chooses between two values handed to a primitive, its bit is the bit
// in which the two values differ, so the value is a mask away.
enum : unsigned char {
    kExtended = 1,      // TT-API's extended mode after the mode change; result 1
    k256 = 2,           // 256 colours, else 8/16
    kHi = 4,            // 31 kHz scan (0Ch), else 24 kHz (08h)
    kNoPal = 8,         // no colour-mode call
    k480 = 16,          // screen mode 31h (640x480, 25 lines), else 21h
    kGate21 = 32,       // needs bExGraphics21 rather than bExGraphics
    kEarly = 64,        // TT-API's standard mode right after the gate
    kBeforeGate = 128,  // TT-API's standard mode even before the gate
};
static_assert((kScan24 | kHi) == kScan31, "kHi is the bit of the 31 kHz scan");
static_assert((kMode400 | k480) == kMode480T25, "k480 is the bit of the 640x480 mode");

}  // namespace

int RunCommonRecipe(unsigned char recipe) {
    int err = 0;
    if (recipe & kBeforeGate) err = SetStandardMode();
    if (!(recipe & kGate21 ? bExGraphics21 : bExGraphics)) {
        ErrNoFunction();
        return 1;
    }
    if (recipe & kEarly) err = SetStandardMode();
    int scrnmode = GetScrnMode();
    // Coming from a 25-line mode the screen and the DOS bytes already fit.
    int from25 = scrnmode == kMode400 || scrnmode == kMode480T25;
    if (!from25) ClearScreen();
    SetScrnMode(kScan24 | (recipe & kHi), kMode400 | (recipe & k480));
    if (!(recipe & kNoPal)) SetPalMode(recipe & k256 ? 1 : 0);
    EnableDisplay();
    if (!(recipe & (kEarly | kBeforeGate))) {
        err = recipe & kExtended ? SetExtendedMode() : SetStandardMode();
    }
    // A resident TT-API keeps the DOS text-line bytes itself.
    if (err) return 0;
    if (!from25) SetDos25();
    return recipe & kExtended;
}

namespace {
enum : unsigned char {
    kRecipe25 = 0,
    kRecipe25hi = kHi,
    kRecipe3n = kExtended,
    kRecipe3nhi = kHi | kExtended,
    kRecipe25M = kGate21 | kEarly | k256,
    kRecipe25Mhi = kHi | kGate21 | kBeforeGate | k256,
    kRecipe25W = kHi | k480 | kNoPal | kEarly,
};
}  // namespace

const unsigned char kCommonRecipes[7] = {
    kRecipe25, kRecipe25hi, kRecipe3n, kRecipe3nhi, kRecipe25M, kRecipe25Mhi, kRecipe25W,
};

int SetMode25() { return RunCommonRecipe(kRecipe25); }
int SetMode25hi() { return RunCommonRecipe(kRecipe25hi); }
int SetMode3n() { return RunCommonRecipe(kRecipe3n); }
int SetMode3nhi() { return RunCommonRecipe(kRecipe3nhi); }
int SetMode25M() { return RunCommonRecipe(kRecipe25M); }
int SetMode25Mhi() { return RunCommonRecipe(kRecipe25Mhi); }
int SetMode25W() { return RunCommonRecipe(kRecipe25W); }

int SetMode30() {
    if (!bExGraphics) {
        ErrNoFunction();
        return 1;
    }
    int scrnmode = GetScrnMode();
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
    if (!bExGraphics) {
        ErrNoFunction();
        return 1;
    }
    SetMode30();
    SetPalMode(0);
    // Back to 8/16 colours in the 480-line mode through the display
    // controller's mode register.
    static const unsigned char kPort6a[] = {0x07, 0x20, 0x68, 0x06};
    for (unsigned char b : kPort6a) outp(0x6A, b);
    return 0;
}
