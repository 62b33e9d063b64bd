// Standard output and standard error of the .COM program, as MS-DOS C
// run-times do them in text mode: each newline goes out as CR LF; stdout is
// unbuffered on the console and fully buffered when redirected; stderr is
// never buffered. The logic is plain C++ so that the host tests can run it
// over a recording DosWrite.
#ifndef SCRSEL_DOS_OUTPUT_H
#define SCRSEL_DOS_OUTPUT_H

// Bytes gathered before they are written: all of one ConWrite on the
// console, up to this many while stdout is redirected.
const unsigned kOutBuffer = 512;

// Chooses buffering for stdout: on (redirected) or off (the console).
// Off until called.
void OutSetBuffered(bool buffered);

// Writes what the buffer still holds. The start-up calls it before it exits.
void OutFlush();

// Provided below: the raw write of len bytes to a DOS handle (INT 21h
// function 40h on DOS, a recorder in the tests).
void DosWrite(int handle, const char *buf, unsigned len);

#endif
