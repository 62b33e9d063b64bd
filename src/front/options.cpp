// The switches: a capital letter sets its flag, the small letter clears it.
#include "front/options.h"

#include "display/recipes.h"

void CheckOption(const char *opt) {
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
    }
}
