// The display primitives: each one BIOS, driver or work-area operation.
#include "display/primitives.h"

#include "expect.h"
#include "machine/drivers.h"
#include "machine/probe.h"
#include "sim_fixture.h"

namespace {

using PrimitivesTest = SimTest;

TEST_F(PrimitivesTest, RegistersOfEachCall) {
    struct Row {
        void (*call)();
        unsigned short ax, bx, cx;
    };
    const Row rows[] = {
        {[] { SetScrnMode(0x08, 0x21); }, 0x3008, 0x2100, 0},
        {[] { SetScrnMode(0x0C, 0x32); }, 0x300C, 0x3200, 0},
        {[] { SetPalMode(1); }, 0x4D00, 0, 0x0100},
        {[] { SetPalMode(0); }, 0x4D00, 0, 0x0000},
        {[] { EnableDisplay(); }, 0x0C00, 0, 0},
        {[] { (void)GetScrnMode(); }, 0x3100, 0, 0},
        {[] { SetTTline30(); }, 0x181E, 0x5454, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.ax);
        ResetAll();
        r.call();
        ASSERT_EQ(SimLog().size(), 1u);
        const SimOp &op = SimLog()[0];
        EXPECT_EQ(op.number, 0x18);
        EXPECT_EQ(op.regs_in[0], r.ax);
        EXPECT_EQ(op.regs_in[1], r.bx);
        EXPECT_EQ(op.regs_in[2], r.cx);
    }
}

TEST_F(PrimitivesTest, TtApiSelectionsFollowTheProbe) {
    g_machine.tt.resident = true;
    // Without the probe's word, no call and 0, even with the driver there.
    EXPECT_EQ(SetStandardMode(), 0);
    EXPECT_EQ(SetExtendedMode(), 0);
    EXPECT_EQ(Tokens(), "");
    SetTTline30();  // asks regardless
    EXPECT_EQ(Tokens(), "tt30");
    bExistTT = 1;
    g_machine.tt.resident = false;  // 1 means "asked", not "obeyed"
    EXPECT_EQ(SetStandardMode(), 1);
    EXPECT_EQ(SetExtendedMode(), 1);
    EXPECT_EQ(Tokens(), "tt30 std ext");
}

TEST_F(PrimitivesTest, ScreenModeIsBhUnsigned) {
    for (unsigned mode : {0x00u, 0x21u, 0x32u, 0x80u, 0xFFu}) {
        ResetAll();
        g_machine.crt_mode = static_cast<unsigned char>(mode);
        g_machine.crt_scan = 0xFF;  // AL on return plays no part
        EXPECT_EQ(GetScrnMode(), static_cast<int>(mode));
    }
}

TEST_F(PrimitivesTest, DosTextLineBytes) {
    struct Row {
        void (*call)();
        unsigned char last_line;
    };
    for (const Row &r : {Row{SetDos25, 0x18}, Row{SetDos30, 0x1D}}) {
        ResetAll();
        r.call();
        const unsigned offsets[] = {0x111, 0x112, 0x113};
        const unsigned char values[] = {0x00, r.last_line, 0x01};
        ASSERT_EQ(SimLog().size(), 3u);
        for (int i = 0; i < 3; ++i) {
            const SimOp &op = SimLog()[static_cast<size_t>(i)];
            EXPECT_EQ(op.kind, SimOp::kPoke);
            EXPECT_EQ(op.seg, 0x60u);
            EXPECT_EQ(op.off, offsets[i]);
            EXPECT_EQ(op.value, values[i]);
        }
        EXPECT_EQ(g_machine.dos_0112, r.last_line);
    }
}

TEST_F(PrimitivesTest, NotAvailableMessageOnStderrOnly) {
    ErrNoFunction();
    EXPECT_EQ(SimStderr(), ExpectedSjis("messages/not-available.txt"));
    EXPECT_EQ(SimStdout(), "");
    ClearScreen();
    EXPECT_EQ(SimStdout(), Expected("clear-screen.txt"));
}

}  // namespace
