// The host formatter, against the C library's printf.
#include "machine/platform.h"
#include "sim_fixture.h"
#include "test_text.h"

namespace {

using ConsoleTest = SimTest;

TEST_F(ConsoleTest, ConversionsMatchPrintf) {
    // Within 16 bits the host's printf is the reference.
    const int ints[] = {0, 1, -1, 9, 10, 255, 4096, 32767, -32768};
    for (int v : ints) {
        ResetAll();
        FPrint(kStdout, "[%d|%x]", v, v);
        EXPECT_EQ(SimStdout(), CPrintf("[%d|%x]", v, static_cast<unsigned short>(v))) << v;
    }
    ResetAll();
    FPrint(kStdout, "a%sb%%c%s", "xyz", "");
    EXPECT_EQ(SimStdout(), CPrintf("a%sb%%c%s", "xyz", ""));
}

TEST_F(ConsoleTest, NumbersAreSixteenBitsAsOnSCRSELCOM) {
    // An int of SCRSEL.COM has 16 bits: the host prints what is left of a
    // wider value there.
    struct Row {
        int v;
        const char *want;
    };
    const Row rows[] = {
        {32768, "-32768|8000"},  {65535, "-1|ffff"},       {65536, "0|0"},  {0x12345, "9029|2345"},
        {2147483647, "-1|ffff"}, {-2147483647 - 1, "0|0"}, {-65536, "0|0"}, {-32769, "32767|7fff"},
    };
    for (const Row &r : rows) {
        ResetAll();
        FPrint(kStdout, "%d|%x", r.v, r.v);
        EXPECT_EQ(SimStdout(), r.want) << r.v;
    }
}

TEST_F(ConsoleTest, LongTextArrivesWholeInOrder) {
    std::string arg(300, 'q');
    arg[0] = 'A';
    arg[299] = 'Z';
    FPrint(kStderr, "<%s>", arg.c_str());
    EXPECT_EQ(SimStderr(), "<" + arg + ">");
    EXPECT_EQ(SimStdout(), "");
}

TEST_F(ConsoleTest, OneWritePerLine) {
    FPrint(kStdout, "abc\n");
    FPrint(kStdout, "\n");
    FPrint(kStderr, "e");
    ASSERT_EQ(SimLog().size(), 3u);
    EXPECT_EQ(SimLog()[0].text, "abc\n");
    EXPECT_EQ(SimLog()[1].text, "\n");
    EXPECT_EQ(SimLog()[2].number, kStderr);
}

}  // namespace
