// Bytes quoted for a line of text, as the trace and the simulator's
// messages show them, so that no byte of a file or an argument can garble
// the terminal that shows the line.
#ifndef SCRSEL_SIM_FORMATS_QUOTE_H
#define SCRSEL_SIM_FORMATS_QUOTE_H

#include <string>

// Bytes as the inside of a double-quoted string: printable ASCII as it is,
// '"' and '\' with a backslash, everything else as \xNN.
std::string TraceQuote(const std::string &bytes);

// A piece of a file in double quotes for a message, escaped as TraceQuote
// escapes it; a long piece is cut short with "...".
std::string QuotePiece(const std::string &piece);

#endif
