#include "front/options.h"

signed char b30mode = 1;
signed char bVmode = 1;

void CheckOption(const char *opt) {
    // Case matters here: the capital sets a flag, the small letter clears it.
    switch (*opt) {
        case 'T':
            b30mode = 1;
            break;
        case 't':
            b30mode = 0;
            break;
        case 'V':
            bVmode = 1;
            break;
        case 'v':
            bVmode = 0;
            break;
        default:
            break;
    }
}
