// The run-time's string functions, 16-bit code of DOSRT.COM run in x86emu,
// against the C library; Dos16::Call checks the calling convention on
// every call.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dos_x86emu.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }
int Sign32(uint32_t v) { return Sign(static_cast<int32_t>(v)); }

const uint16_t kA = Dos16::kScratch, kB = Dos16::kScratch + 0x100;

// Bytes from 80h up compare as unsigned, as C requires.
const char *const kStrings[] = {
    "",       "a",    "b",    "ab",    "abc", "30BIOS_EXIST=0", "30BIOS_EXIST=1",
    "30BIOS", "\x80", "\xff", "a\x80", "\x7f"};

TEST(DosString, StrlenAndStrcmpMatchLibc) {
    Dos16 dos(DOSRT_COM, DOSRT_ELF);
    for (const char *a : kStrings) {
        dos.Poke(kA, std::string(a) + '\0');
        ASSERT_TRUE(dos.Call("strlen", kA));
        EXPECT_EQ(dos.regs().eax, std::strlen(a)) << a;
        for (const char *b : kStrings) {
            SCOPED_TRACE(std::string(a) + " vs " + b);
            dos.Poke(kB, std::string(b) + '\0');
            ASSERT_TRUE(dos.Call("strcmp", kA, kB));
            EXPECT_EQ(Sign32(dos.regs().eax), Sign(std::strcmp(a, b)));
            size_t n = std::min(std::strlen(a), std::strlen(b)) + 1;
            ASSERT_TRUE(dos.Call("memcmp", kA, kB, static_cast<uint32_t>(n)));
            EXPECT_EQ(Sign32(dos.regs().eax), Sign(std::memcmp(a, b, n)));
        }
    }
}

TEST(DosString, MemoryFunctions) {
    Dos16 dos(DOSRT_COM, DOSRT_ELF);
    const std::string digits = "0123456789abcdefghij";
    for (uint32_t n : {0u, 1u, 15u, 20u}) {
        SCOPED_TRACE(n);
        std::string want(32, '.');
        dos.Poke(kA, want);
        dos.Poke(kB, digits);
        ASSERT_TRUE(dos.Call("memset", kA + 1, 0x1280, n));
        EXPECT_EQ(dos.regs().eax, kA + 1u);
        std::memset(&want[1], 0x80, n);
        EXPECT_EQ(dos.Peek(kA, 32), want);

        ASSERT_TRUE(dos.Call("memcpy", kA + 2, kB, n));
        EXPECT_EQ(dos.regs().eax, kA + 2u);
        std::memcpy(&want[2], digits.data(), n);
        EXPECT_EQ(dos.Peek(kA, 32), want);

        // Overlapping both ways.
        for (int shift : {-3, 3}) {
            ASSERT_TRUE(dos.Call("memmove", static_cast<uint32_t>(kA + 5 + shift), kA + 5, n));
            EXPECT_EQ(dos.regs().eax, static_cast<uint32_t>(kA + 5 + shift));
            std::memmove(&want[static_cast<size_t>(5 + shift)], &want[5], n);
            EXPECT_EQ(dos.Peek(kA, 32), want) << shift;
        }
    }
}

}  // namespace
