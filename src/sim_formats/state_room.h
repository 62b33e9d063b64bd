// How large a state text may be, for the host program and the browser
// build alike: the text and the room that writing any machine back into it
// may take stay within one limit, so that every text written back from a
// text that was let in is let in again.
#ifndef SCRSEL_SIM_FORMATS_STATE_ROOM_H
#define SCRSEL_SIM_FORMATS_STATE_ROOM_H

#include <stddef.h>

#include <string>

#include "machine/sim/machine.h"

// Far more than any state file needs; keeps a mistaken path (a disk image,
// a log) from being read whole, and a page's memory from growing with it.
const size_t kMaxStateBytes = 64 * 1024;

// The longest list (port.6a) that the room counts on; a run writes a few
// bytes to port 6Ah.
const size_t kMaxWrittenListBytes = 64;

// The most that UpdateState can add to text, whatever the machine, as long
// as its lists hold at most kMaxWrittenListBytes bytes. UpdateState never
// gives a text more room than it took: the size of its result plus that
// result's room is at most the size of text plus text's room.
size_t WriteBackRoom(const std::string &text);

// "too large for a state file (N bytes)": a text over kMaxStateBytes
// before it is read any further.
std::string TooLargeText(size_t bytes);

// Whether text and its room fit in kMaxStateBytes; when not, why, in *what.
bool FitsWithRoom(const std::string &text, std::string *what);

// The machine of a state text, as every run loads one: a text over
// kMaxStateBytes, one that ParseState refuses and one that leaves too
// little room (FitsWithRoom) are refused, with the words after the file's
// name in *what, and *m is left alone.
bool LoadStateText(const std::string &text, SimMachine *m, std::string *what);

// Whether the room that a text let in kept is enough for m: every list of m
// holds at most kMaxWrittenListBytes bytes.
bool WithinKeptRoom(const SimMachine &m);

#endif
