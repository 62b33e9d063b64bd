// The numbers of a state file: bytes and words in hexadecimal without a
// prefix, and lists of bytes separated by commas.
#ifndef SCRSEL_SIM_FORMATS_HEX_H
#define SCRSEL_SIM_FORMATS_HEX_H

#include <stddef.h>

#include <string>
#include <vector>

// A byte (digits 2: up to 2 digits) or a word (digits 4) into *out; when s
// is none, why not in *what.
bool ParseHex(const std::string &s, size_t digits, int *out, std::string *what);

// Bytes separated by commas, each with blanks around it allowed; an empty
// s is an empty list.
bool ParseByteList(const std::string &s, std::vector<unsigned char> *out, std::string *what);

// The low byte of v as two lowercase digits.
std::string Hex2(int v);

#endif
