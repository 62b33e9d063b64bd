// The start-up probe and the three presence tests.
#include "machine/probe.h"

#include <cstring>

#include "machine/drivers.h"
#include "machine/platform.h"
#include "sim_fixture.h"

namespace {

using ProbeTest = SimTest;

TEST_F(ProbeTest, FlagsFromTheWorkAreaAndTtApi) {
    struct Row {
        unsigned char b045c, b0458;
        bool tt;
        int ex21, exgs, ex, tt_flag;
    };
    const Row rows[] = {
        {0x40, 0x00, false, 1, 0, 1, 0},
        {0x00, 0x00, false, 0, 0, 0, 0},
        {0x00, 0x01, false, 0, 1, 1, 0},
        {0x80, 0xFF, true, 1, 1, 1, 1},  // any bit counts, the flag is 1
        {0x01, 0x00, true, 1, 0, 1, 1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::to_string(r.b045c) + "/" + std::to_string(r.b0458));
        ResetAll();
        g_machine.bios_045c = r.b045c;
        g_machine.bios_0458 = r.b0458;
        g_machine.tt.resident = r.tt;
        g_machine.bios30.resident = true;  // never asked by the probe
        g_machine.xs.resident = true;
        CheckEnviron();
        CheckMachine();
        EXPECT_EQ(bExGraphics21, r.ex21);
        EXPECT_EQ(bExGraphicsGS, r.exgs);
        EXPECT_EQ(bExGraphics, r.ex);
        EXPECT_EQ(bExistTT, r.tt_flag);
        EXPECT_EQ(Tokens(), "peek(045c) peek(0458) ttq");
        EXPECT_EQ(SimLog()[0].seg, 0u);
        EXPECT_EQ(SimLog()[2].regs_in[1], 0x5454);
    }
}

TEST_F(ProbeTest, PresenceCountsOnlyTheWholeAnswer) {
    // A driver's call, and the presence answer of the simulated one.
    struct Driver {
        const char *name;
        int intno;
        unsigned short ax;
        int (*exists)();
        void (*install)(bool resident, unsigned short answer);
    };
    const Driver kTt = {"TT-API", 0x18, 0x1800, isExistTT, [](bool resident, unsigned short a) {
                            g_machine.tt.resident = resident;
                            g_machine.tt.presence = a;
                        }};
    const Driver kXs = {"XS-API", 0x2F, 0x8769, isExistXS, [](bool resident, unsigned short a) {
                            g_machine.xs.resident = resident;
                            g_machine.xs.presence = a;
                        }};
    struct Row {
        const Driver &driver;
        bool resident;
        unsigned short answer;
        int want;
    };
    // A driver is there on its whole answer and on no other; one that is
    // not there leaves AX as it went in.
    const Row rows[] = {
        // TT-API: 5454h
        {kTt, true, 0x5454, 1},
        {kTt, true, 0x5400, 0},
        {kTt, true, 0x0054, 0},
        {kTt, true, 0x5455, 0},
        {kTt, false, 0x5454, 0},
        // XS-API: 0000h
        {kXs, true, 0x0000, 1},
        {kXs, true, 0x0001, 0},
        {kXs, true, 0x8000, 0},
        {kXs, false, 0x0000, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.driver.name) + (r.resident ? " answering " : " absent, ") +
                     std::to_string(r.answer));
        ResetAll();
        r.driver.install(r.resident, r.answer);
        EXPECT_EQ(r.driver.exists(), r.want);
        const SimOp &op = SimLog().back();
        EXPECT_EQ(op.number, r.driver.intno);
        EXPECT_EQ(op.regs_in[0], r.driver.ax);
        EXPECT_EQ(op.regs_out[0], r.resident ? r.answer : r.driver.ax);
    }
}

TEST_F(ProbeTest, Bios30DetectionByTheBuffer) {
    struct Row {
        bool resident;
        Bios30Detect detect;
        int want;
        const char *after;
    };
    const Row rows[] = {
        {false, Bios30Detect::kLast, 0, "30BIOS_EXIST=0"},
        {true, Bios30Detect::kLast, 1, "30BIOS_EXIST=1"},
        {true, Bios30Detect::kShorten, 1, "30BIOS"},
        {true, Bios30Detect::kSame, 0, "30BIOS_EXIST=0"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.after);
        ResetAll();
        g_machine.bios30.resident = r.resident;
        g_machine.bios30.detect = r.detect;
        EXPECT_EQ(isExist30bios(), r.want);
        const SimOp &op = SimLog().back();
        EXPECT_EQ(op.regs_in[0], 0x0B00);
        EXPECT_EQ(op.regs_in[1], 0xC0A3);
        EXPECT_EQ(op.buf_in, std::string("30BIOS_EXIST=0\0", 15));
        EXPECT_STREQ(op.buf_out.c_str(), r.after);
        EXPECT_EQ(op.buf_out.size(), 15u);
    }
}

}  // namespace

namespace {

// The simulated far addresses are slots; a ninth object must not share one.
TEST(FarAddrDeathTest, RunningOutOfFarAddressesStopsTheRun) {
    SimReset();
    static char objects[9];
    for (unsigned i = 0; i < 8; ++i) FarAddr(&objects[i]);
    EXPECT_EQ(FarAddr(&objects[3]), FarAddr(&objects[3]));  // the same object, the same slot
    EXPECT_DEATH(FarAddr(&objects[8]), "far addresses are taken");
    SimReset();
}

}  // namespace
