// Command-line splitting for the .COM start-up, kept free of DOS so that the
// host tests can run it.
#ifndef SCRSEL_DOS_ARGS_H
#define SCRSEL_DOS_ARGS_H

// The PSP holds at most 127 bytes of command tail (80h: length, 81h..FFh:
// text), so an argument vector needs at most one slot per two bytes, plus
// argument 0 and the closing null pointer.
const unsigned kTailMax = 127;
const unsigned kArgMax = (kTailMax + 1) / 2 + 2;

// Splits the command tail at src (len bytes, or up to a CR if one comes
// first) the way MS-DOS C start-ups do: spaces and tabs separate arguments;
// a double quote opens or closes a group in which they do not, and is
// dropped; "" is an empty argument. An unclosed group runs to the end.
// Writes the arguments, each ended by NUL, to dst (room for len + 1 bytes),
// stores a pointer to each in argv (room for (len + 1) / 2 entries) and
// returns their number.
int SplitTail(const char *src, unsigned len, char *dst, char **argv);

// Copies the program's path from an MS-DOS environment block into out
// (cap bytes, cap > 0), always NUL-terminated and cut to fit. The block is a
// run of NUL-terminated strings closed by an empty one; DOS 3 and later put a
// word count (1) after it and then the path. With a count of 0 (DOS 2 has
// none) the path is empty. read(off) returns the byte at offset off of the
// block: far memory on DOS, an array in the tests.
template <class Read>
void CopyProgramPath(Read read, char *out, unsigned cap) {
    unsigned off = 0;
    // Up to the empty string: a NUL at the start or right after another.
    for (char prev = 0, c; (c = static_cast<char>(read(off++))) != 0 || prev != 0; prev = c) {
    }
    if (read(off) != 0) {
        off += 2;
        while (--cap != 0 && (*out = static_cast<char>(read(off++))) != 0) ++out;
    }
    *out = '\0';
}

#endif
