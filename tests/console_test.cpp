// The host formatter, against the C library's printf.
#include "machine/platform.h"
#include "sim_fixture.h"
#include "test_text.h"

namespace {

using ConsoleTest = SimTest;

TEST_F(ConsoleTest, ConversionsMatchPrintf) {
    const int ints[] = {0, 1, -1, 9, 10, 255, 32767, -32768, 65535, 2147483647, -2147483647 - 1};
    for (int v : ints) {
        ResetAll();
        FPrint(kStdout, "[%d|%x]", v, static_cast<unsigned>(v));
        EXPECT_EQ(SimStdout(), CPrintf("[%d|%x]", v, static_cast<unsigned>(v))) << v;
    }
    ResetAll();
    FPrint(kStdout, "a%sb%%c%s", "xyz", "");
    EXPECT_EQ(SimStdout(), CPrintf("a%sb%%c%s", "xyz", ""));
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
