// The banner, the same at the top of the help screen and of the report.
#include "info/banner.h"

#include "machine/platform.h"

void PutBanner() {
    PutText(
        "SCRSEL Ver 1.60\n"
        "PC-9821 display mode selector\n"
        "\n");
}
