// UTF-8 text as the Shift-JIS (CP932) bytes that the program writes,
// converted at test time by iconv rather than by the compiler.
#ifndef SCRSEL_TESTS_SJIS_H
#define SCRSEL_TESTS_SJIS_H

#include <string>

std::string Sjis(const std::string &utf8);

#endif
