// The key table of the state file: each key bound to its field of a
// machine, with the words and numbers its value is written in. The table
// is the whole file format; the parser, the writers and the room
// accounting know nothing else.
#ifndef SCRSEL_SIM_FORMATS_STATE_KEYS_H
#define SCRSEL_SIM_FORMATS_STATE_KEYS_H

#include <string>
#include <vector>

#include "machine/sim/machine.h"

// A name a value may be, and the number it stands for. Lists of them end
// with a null name.
struct Name {
    const char *name;
    int value;
};

enum class Kind {
    kByte,    // one byte, hexadecimal
    kWord,    // one 16-bit word, hexadecimal
    kPair,    // AH,AL: two bytes, hexadecimal
    kBytes,   // any number of bytes, hexadecimal, comma-separated
    kChoice,  // one of a few names
};

// The field of a machine that a key holds, and how its value is written.
struct Field {
    Kind kind;
    unsigned char *byte = nullptr;                // kByte; AH of a kPair
    unsigned char *low = nullptr;                 // AL of a kPair
    unsigned short *word = nullptr;               // kWord
    std::vector<unsigned char> *bytes = nullptr;  // kBytes
    void *choice = nullptr;                       // kChoice, with:
    const Name *names = nullptr;
    int (*get)(const void *) = nullptr;
    void (*set)(void *, int) = nullptr;
};

// One key of the file.
struct Row {
    const char *key;
    Field field;
    const char *comment;  // written above the key when a group starts
};

// The keys of the file in the order FormatState writes them, each bound to
// its field of m.
std::vector<Row> Rows(SimMachine &m);

// The index of the row of a key, or -1.
int RowOf(const std::vector<Row> &rows, const std::string &key);

// A value as the file writes it into the field; when it is none, why not
// in *what.
bool ParseValue(const Field &f, const std::string &value, std::string *what);

// The field's value in the file's words. A value the format has no word for
// (crt.scan other than 08h or 0Ch) is written as a byte, which ParseValue
// then refuses.
std::string FormatValue(const Field &f);

// A key's line, without its line end, for a key the text does not have yet.
std::string KeyLine(const Row &row);

#endif
