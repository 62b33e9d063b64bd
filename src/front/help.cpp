// The help screen: the banner, then the usage and a line for each command,
// in the order of the command table (front/commands.cpp).
#include "front/help.h"

#include "info/banner.h"
#include "machine/platform.h"

void PutHelp() {
    PutBanner();
    PutText(
        "Usage: scrsel <command>\n"
        "Command: n Graphics 640*400 8/16colors Text 80*25  24 kHz mode\n"
        "         h Graphics 640*400 8/16colors Text 80*25  31 kHz mode\n"
        "         t Graphics 640*400 8/16colors Text 80*30n 24 kHz mode\n"
        "         u Graphics 640*400 8/16colors Text 80*30n 31 kHz mode\n"
        "         v Graphics 640*480 256 colors Text 80*30  31 kHz mode\n"
        "         x Graphics 640*480 8/16colors Text 80*30  31 kHz mode\n"
        "         w Graphics 640*480 256 colors Text 80*25  31 kHz mode\n"
        "         m Graphics 640*400 256 colors Text 80*25  24 kHz mode\n"
        "         o Graphics 640*400 256 colors Text 80*25  31 kHz mode\n"
        "         i System information\n"
        "         ? Help message\n"
        "\n");
}
