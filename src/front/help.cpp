#include "front/help.h"

#include "machine/platform.h"

namespace {

// The mode commands in the order of the help screen, and for each one which
// text of each field its line shows.
// Each letter a string of its own, two bytes apart.
const char kLetters[] = "n\0h\0t\0u\0v\0x\0w\0m\0o";
// The lead column below "Command: ".
const char kBlank[] = "         ";
enum : unsigned char {
    k480 = 1,     // "640*480", else "640*400"
    k256 = 2,     // "256 colors", else "8/16colors"
    k30n = 4,     // "80*30n"
    k30 = 8,      // "80*30 ", else "80*25 "
    k31kHz = 16,  // "31 kHz mode", else "24 kHz mode"
};
const unsigned char kFields[] = {
    0,                           // n
    k31kHz,                      // h
    k30n,                        // t
    k30n | k31kHz,               // u
    k480 | k256 | k30 | k31kHz,  // v
    k480 | k30 | k31kHz,         // x
    k480 | k256 | k31kHz,        // w
    k256,                        // m
    k256 | k31kHz,               // o
};

const char *TextField(unsigned char fields) {
    if (fields & k30n) return "30n";
    return fields & k30 ? "30 " : "25 ";
}

}  // namespace

const char kBanner[] = "SCRSEL Ver 1.60\nPC-9821 display mode selector\n\n";

void PutHelp() {
    FPrint(kStdout, "%sUsage: scrsel <command>\n", kBanner);
    const char *lead = "Command: ";
    for (unsigned i = 0; i < sizeof kFields; ++i) {
        unsigned char f = kFields[i];
        // "256 colors" and "8/16colors" share their ending through the format.
        FPrint(kStdout, "%s%s Graphics 640*%s %scolors Text 80*%s %s kHz mode\n", lead,
               kLetters + 2 * i, f & k480 ? "480" : "400", f & k256 ? "256 " : "8/16", TextField(f),
               f & k31kHz ? "31" : "24");
        lead = kBlank;
    }
    FPrint(kStdout, "%si System information\n%s? Help message\n\n", kBlank, kBlank);
}
