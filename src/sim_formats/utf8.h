// The bytes a line of a state file may hold: printable ASCII, tab and
// well-formed UTF-8, so that comments may be in any language.
#ifndef SCRSEL_SIM_FORMATS_UTF8_H
#define SCRSEL_SIM_FORMATS_UTF8_H

#include <stddef.h>

#include <string>

// The length of the UTF-8 sequence that starts at s[i], or 0 when it is not
// a well-formed one: overlong forms, surrogates (U+D800..U+DFFF) and code
// points above U+10FFFF are refused along with cut and stray bytes.
size_t Utf8Length(const std::string &s, size_t i);

// Whether line holds only those bytes; when not, why, in *what.
bool CheckText(const std::string &line, std::string *what);

#endif
