// The packing of a text at compile time and its unpacking, on texts that
// take the paths the help screen may not: a run that repeats itself, runs
// as long as a reference holds and longer, a repeat too far back to
// reach, and a character from 80h up.
#include "front/packed_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

template <int N>
std::string RoundTrip(const PackedText<N> &packed) {
    EXPECT_TRUE(packed.ascii);
    EXPECT_LE(packed.size, N);
    EXPECT_EQ(packed.bytes[packed.size - 1], 0);
    char out[N] = {};
    Unpack(out, packed.bytes);
    return out;
}

constexpr char kOneCharacter[] =
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.";
constexpr char kLines[] =
    "Command: n Graphics 640*400\n         h Graphics 640*400\n         t Graphics";
constexpr char kShort[] = "ab ab";  // runs of two stay characters
constexpr char kNothingRepeats[] = "abcdefg";

TEST(PackedTextTest, UnpacksToTheText) {
    constexpr auto one = Pack(kOneCharacter);
    EXPECT_EQ(RoundTrip(one), kOneCharacter);
    EXPECT_EQ(one.size, 1 + 2 + 2 + 1 + 1);  // "a", two runs (the longest, then the rest), ".", end
    EXPECT_EQ(RoundTrip(Pack(kLines)), kLines);
    constexpr auto short_runs = Pack(kShort);
    EXPECT_EQ(RoundTrip(short_runs), kShort);
    EXPECT_EQ(short_runs.size, static_cast<int>(sizeof kShort));
    constexpr auto none = Pack(kNothingRepeats);
    EXPECT_EQ(RoundTrip(none), kNothingRepeats);
    EXPECT_EQ(none.size, static_cast<int>(sizeof kNothingRepeats));
}

TEST(PackedTextTest, ARepeatTooFarBackStaysCharacters) {
    // "xyz" again 300 characters on: beyond the 255 that a reference reaches.
    static constexpr struct Far {
        char text[307];
        constexpr Far() : text{} {
            text[0] = 'x', text[1] = 'y', text[2] = 'z';
            for (int i = 3; i < 303; ++i)
                text[i] = static_cast<char>('0' + (i * 7 % 10 + i % 3) % 10);
            text[303] = 'x', text[304] = 'y', text[305] = 'z';
        }
    } kFar;
    constexpr auto far = Pack(kFar.text);
    EXPECT_EQ(RoundTrip(far), kFar.text);
    EXPECT_EQ(far.bytes[far.size - 4], 'x');
}

TEST(PackedTextTest, ACharacterFrom80hUpIsRefused) {
    constexpr char kShiftJis[] = "\x82\xa0";
    static_assert(!Pack(kShiftJis).ascii);
}

}  // namespace
