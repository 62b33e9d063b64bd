// The lines of a state file: where each starts and ends, and a
// "key = value" line cut into its key, its value and what stands around
// them, so that a writer can change the value alone.
#ifndef SCRSEL_SIM_FORMATS_STATE_LINES_H
#define SCRSEL_SIM_FORMATS_STATE_LINES_H

#include <stddef.h>

#include <string>
#include <vector>

bool IsSpace(char c);  // a blank: space or tab
std::string Trim(const std::string &s);
char Lower(char c);  // ASCII only

// A line of the file split up. A "key = value" line has an '=' at equals;
// the value, trimmed, is line[value_begin, value_end), and what follows it
// (spaces, a comment) stays as it is. A line without a key has no '='
// (equals is npos) and an empty key.
struct LineParts {
    std::string key;
    size_t equals = std::string::npos;
    size_t value_begin = 0, value_end = 0;
};

// Nothing in a value can contain '#', so it always starts a comment.
LineParts Split(const std::string &line);

// The lines of a text, without their line ends ("\n" or "\r\n"), and where
// each starts.
struct Lines {
    std::vector<std::string> text;
    std::vector<size_t> start;
};

Lines SplitLines(const std::string &text, size_t from);

// Where the lines start: after a byte order mark, if there is one.
size_t BodyStart(const std::string &text);

// The line end of the text's first line, for the lines added to it. A text
// whose only line end is the bare CR of its last line (the parser takes it
// as one) is a CR LF text that lost its last LF.
std::string LineEnd(const std::string &text);

#endif
