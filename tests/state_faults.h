// The faulty state files that both the parser's test (host_state_test.cpp)
// and the program's test (host_cli_test.cpp) go through: one table, so that
// each fault is checked as the parser names it and as the user reads it.
#ifndef SCRSEL_TESTS_STATE_FAULTS_H
#define SCRSEL_TESTS_STATE_FAULTS_H

#include <string>

struct StateFaultCase {
    const char *name;
    std::string text;
    int line;          // 0: the fault is the file's, not a line's
    const char *what;  // the fault, whole, as the parser gives it
};

inline const StateFaultCase kStateFaults[] = {
    {"empty file", "", 0, "empty file"},
    {"comments only", "# nothing\n\n", 0, "no key is set"},
    {"no equals sign", "tt.resident\n", 1, "expected \"key = value\", not \"tt.resident\""},
    {"line cut short", "bios.045c = 40\ntt.resid", 2, "expected \"key = value\", not \"tt.resid\""},
    {"line cut short in another key", "bios.045c = 40\ncrt.mo", 2,
     "expected \"key = value\", not \"crt.mo\""},
    {"value cut short", "crt.text = o\n", 1, "crt.text: \"o\" is not off or on"},
    {"no value", "tt.mode =\n", 1, "no value for tt.mode"},
    {"no key", "= 40\n", 1, "no key before '='"},
    {"unknown key after a blank line", "bios.045c = 40\n\nbios.0459 = 00\n", 3,
     "unknown key \"bios.0459\""},
    {"unknown key after a comment", "# x\ncrt.modes = 32\n", 2, "unknown key \"crt.modes\""},
    {"key in upper case", "BIOS.045C = 40\n", 1, "unknown key \"BIOS.045C\""},
    {"bad hex", "crt.mode = 2g\n", 1, "crt.mode: \"2g\" is not a hexadecimal byte"},
    {"bad hex, a letter past f", "crt.mode = 3z\n", 1,
     "crt.mode: \"3z\" is not a hexadecimal byte"},
    {"prefixed hex", "crt.mode = 0x21\n", 1, "crt.mode: \"0x21\" is not a hexadecimal byte"},
    {"suffixed hex", "crt.mode = 21h\n", 1, "crt.mode: \"21h\" is not a hexadecimal byte"},
    {"value too wide", "dos.0112 = 118\n", 1,
     "dos.0112: \"118\" is too wide for a byte (00 to ff)"},
    {"value too wide, with a hex letter", "dos.0112 = 1d1\n", 1,
     "dos.0112: \"1d1\" is too wide for a byte (00 to ff)"},
    {"word too wide", "tt.presence = 05454\n", 1,
     "tt.presence: \"05454\" is too wide for a word (0000 to ffff)"},
    {"bad word", "xs.presence = 87 69\n", 1, "xs.presence: \"87 69\" is not a hexadecimal word"},
    {"negative", "dos.0112 = -1\n", 1, "dos.0112: \"-1\" is not a hexadecimal byte"},
    {"scan out of range", "crt.scan = 10\n", 1, "crt.scan: \"10\" is not 08 or 0c"},
    {"colours out of range", "crt.colors = 8\n", 1, "crt.colors: \"8\" is not 16 or 256"},
    {"bad boolean", "xs.resident = true\n", 1, "xs.resident: \"true\" is not no or yes"},
    {"bad detect", "bios30.detect = never\n", 1,
     "bios30.detect: \"never\" is not last, shorten or same"},
    {"bad tt mode", "tt.mode = 30\n", 1, "tt.mode: \"30\" is not standard, extended or line30"},
    {"one byte for a pair", "tt.lines = 19\n", 1, "tt.lines: expected two bytes AH,AL, not \"19\""},
    {"three bytes for a pair", "bios30.limits = 22,14,00\n", 1,
     "bios30.limits: expected two bytes AH,AL, not \"22,14,00\""},
    {"empty list item", "port.6a = 07,,68\n", 1, "port.6a: empty item in the list \"07,,68\""},
    {"trailing comma", "port.6a = 07,\n", 1, "port.6a: empty item in the list \"07,\""},
    {"key twice", "tt.mode = standard\ntt.mode = line30\n", 2,
     "key tt.mode set twice (first on line 1)"},
    {"binary garbage, an ELF file",
     std::string("\x7f"
                 "ELF\x02\x01\x01\x00\x00",
                 9),
     1, "not a text line (control byte 7f)"},
    {"binary garbage, a PNG file", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 1,
     "not UTF-8 text"},
    {"NUL byte", std::string("tt.resident = no\0", 17), 1, "not a text line (control byte 00)"},
    {"Shift-JIS comment", "# \x82\xa0\n", 1, "not UTF-8 text"},
    {"cut UTF-8", "# \xe3\x81\n", 1, "not UTF-8 text"},
    {"overlong slash, 2 bytes", "# \xc0\xaf\n", 1, "not UTF-8 text"},
    {"overlong slash, 3 bytes", "# \xe0\x80\xaf\n", 1, "not UTF-8 text"},
    {"overlong, 4 bytes", "# \xf0\x8f\xbf\xbf\n", 1, "not UTF-8 text"},
    {"surrogate U+D800", "# \xed\xa0\x80\n", 1, "not UTF-8 text"},
    {"surrogate U+DFFF", "# \xed\xbf\xbf\n", 1, "not UTF-8 text"},
    {"U+110000", "# \xf4\x90\x80\x80\n", 1, "not UTF-8 text"},
    {"lead byte f5", "# \xf5\x80\x80\x80\n", 1, "not UTF-8 text"},
    {"byte order mark on a later line", "# x\n\xef\xbb\xbftt.mode = line30\n", 2,
     "unknown key \"\\xef\\xbb\\xbftt.mode\""},
};

#endif
