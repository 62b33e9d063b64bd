// The host console: SCRSEL writes Shift-JIS bytes, as the PC-98 console
// expects; a Linux terminal shows them as readable Japanese only after
// conversion to its own character set, and what a user types there reaches
// SCRSEL as a PC-98 user's typing would only after the other conversion.
#ifndef SCRSEL_HOST_TERMINAL_H
#define SCRSEL_HOST_TERMINAL_H

#include <stddef.h>

#include <string>

// How the host passes on the writes to one console handle (1 or 2).
struct StreamPolicy {
    bool convert;   // CP932 to the terminal's charset; else the bytes as written
    bool buffered;  // fully buffered, flushed at exit; else each write at once
};

// The policy for a handle, given whether it is a terminal. Like MS-DOS:
// standard output is unbuffered on the console and fully buffered when
// redirected, standard error is never buffered. Only a terminal gets
// converted text; a file or a pipe gets SCRSEL's bytes exactly.
StreamPolicy PolicyFor(int handle, bool is_terminal);

// The character set of the terminal, from the locale (LC_CTYPE).
std::string TerminalCharset();

// Converts CP932 text to another character set, write by write. A write may
// end between the two bytes of a double-byte character (the console output
// is handed over in chunks), so a trailing lead byte is held back for the
// next write. What cannot be converted becomes '?'.
class CharsetConverter {
  public:
    // Without a usable iconv conversion to to_charset, text passes unchanged.
    explicit CharsetConverter(const std::string &to_charset);
    ~CharsetConverter();
    CharsetConverter(const CharsetConverter &) = delete;
    CharsetConverter &operator=(const CharsetConverter &) = delete;

    bool converting() const;
    std::string Convert(const char *buf, size_t len);
    // What is still held back, at the end of the output.
    std::string Finish();

  private:
    void *cd_;
    std::string pending_;
};

// What a terminal gets for SCRSEL's console writes: the text converted to
// the terminal's character set, and each clear-screen sequence ESC [2J
// followed by ESC [H, since the PC-98 console's clear screen puts the
// cursor home and a Linux terminal's leaves it where it was. A write may
// end inside the sequence; its start is then held back for the next.
class TerminalText {
  public:
    explicit TerminalText(const std::string &charset);
    std::string Write(const char *buf, size_t len);
    // What is still held back, at the end of the output.
    std::string Finish();

  private:
    CharsetConverter converter_;
    std::string held_;
};

// An argument typed at a terminal whose character set is from_charset, as
// the CP932 bytes that a PC-98 user typing the same characters would give
// SCRSEL. Unchanged when it is not text in from_charset or has a character
// that CP932 lacks.
std::string ArgumentToCp932(const std::string &arg, const std::string &from_charset);

#endif
