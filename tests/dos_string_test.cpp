// The .COM run-time's string functions (built here under Dos* names)
// against the C library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

extern "C" {
size_t DosStrlen(const char *s);
int DosStrcmp(const char *a, const char *b);
void *DosMemcpy(void *dst, const void *src, size_t n);
void *DosMemmove(void *dst, const void *src, size_t n);
void *DosMemset(void *dst, int c, size_t n);
int DosMemcmp(const void *a, const void *b, size_t n);
}

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// Bytes from 80h up compare as unsigned, as C requires.
const char *const kStrings[] = {"", "a", "b", "ab", "abc", "30BIOS_EXIST=0", "30BIOS_EXIST=1", "30BIOS",
                                "\x80", "\xff", "a\x80", "\x7f"};

TEST(DosString, StrlenAndStrcmpMatchLibc) {
    for (const char *a : kStrings) {
        EXPECT_EQ(DosStrlen(a), std::strlen(a)) << a;
        for (const char *b : kStrings) {
            SCOPED_TRACE(std::string(a) + " vs " + b);
            EXPECT_EQ(Sign(DosStrcmp(a, b)), Sign(std::strcmp(a, b)));
            size_t n = std::strlen(a) + 1;
            if (n <= std::strlen(b) + 1) {
                EXPECT_EQ(Sign(DosMemcmp(a, b, n)), Sign(std::memcmp(a, b, n)));
            }
        }
    }
}

TEST(DosString, MemoryFunctions) {
    char buf[32], want[32];
    for (size_t n : {0u, 1u, 15u, 20u}) {
        SCOPED_TRACE(n);
        std::memset(buf, '.', sizeof buf);
        std::memset(want, '.', sizeof want);
        EXPECT_EQ(DosMemset(buf + 1, 0x80, n), buf + 1);
        std::memset(want + 1, 0x80, n);
        EXPECT_EQ(std::memcmp(buf, want, sizeof buf), 0);

        EXPECT_EQ(DosMemcpy(buf + 2, "0123456789abcdefghij", n), buf + 2);
        std::memcpy(want + 2, "0123456789abcdefghij", n);
        EXPECT_EQ(std::memcmp(buf, want, sizeof buf), 0);

        // Overlapping both ways.
        for (int shift : {-3, 3}) {
            EXPECT_EQ(DosMemmove(buf + 5 + shift, buf + 5, n), buf + 5 + shift);
            std::memmove(want + 5 + shift, want + 5, n);
            EXPECT_EQ(std::memcmp(buf, want, sizeof buf), 0) << shift;
        }
    }
}

}  // namespace
