// Text helpers of the tests: the program's bytes worked out apart from the
// code under test, and files read and written whole.
#ifndef SCRSEL_TESTS_TEST_TEXT_H
#define SCRSEL_TESTS_TEST_TEXT_H

#include <cstdio>
#include <string>

// UTF-8 text as the Shift-JIS (CP932) bytes that the program writes,
// converted at test time by iconv rather than by the compiler.
std::string Sjis(const std::string &utf8);

// Newlines as MS-DOS text mode writes them: each LF as CR LF.
std::string Crlf(const std::string &text);

// The bytes of the file at path; empty when it cannot be read.
std::string ReadFile(const std::string &path);

// The file at path holding text alone, created where it is missing.
void WriteFile(const std::string &path, const std::string &text);

// What the C library's printf writes for fmt and args.
template <typename... Args>
std::string CPrintf(const char *fmt, Args... args) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

#endif
