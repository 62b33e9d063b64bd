#include "front/options.h"

signed char b30mode = 1;
signed char bVmode = 1;

void CheckOption(const char *opt) {
    // Case matters here: the capital sets a flag, the small letter clears
    // it. Setting bit 5 folds exactly "T"/"t" onto "t" and "V"/"v" onto "v".
    char c = *opt;
    signed char *flag = nullptr;
    if ((c | 0x20) == 't') flag = &b30mode;
    if ((c | 0x20) == 'v') flag = &bVmode;
    if (flag != nullptr) *flag = !(c & 0x20);
}
