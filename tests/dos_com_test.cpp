// Whole runs of SCRSEL.COM in x86emu, from 0100h to INT 21h 4Ch: the help
// screen and the bad-command message as the bytes that reach DOS, on the
// console and redirected, with the BIOS and driver calls of the probe
// returning unchanged, as on a machine without the extended BIOS or
// drivers; and v, x and i on a model PC-9821 of the test's own (not a
// machine state: tests/expect/README.md), so that the DOS backend's
// memory, port and far-address operations run too.
#include <gtest/gtest.h>

#include <string>

#include "dos_x86emu.h"
#include "expect.h"

namespace {

struct RunCase {
    const char *tail;
    int status;
    std::string out, err;  // before CR LF conversion
};

TEST(DosCom, WholeRuns) {
    const std::string help = ExpectedSjis("help.txt");
    const std::string bad = ExpectedSjis("messages/bad-command.txt");
    const RunCase cases[] = {
        {"", 0, help, ""},
        {" ?\r", 0, help, ""},
        {" _ -t\r", 0, help, ""},
        {" nn\r", 1, "", Fill(bad, "nn")},
        {" \"\"\r", 1, "", Fill(bad, "")},
        {" \x82\xa0\r", 1, "", Fill(bad, "\x82\xa0")},
    };
    for (const RunCase &c : cases) {
        for (bool console : {true, false}) {
            SCOPED_TRACE(std::string(c.tail) + (console ? " (console)" : " (redirected)"));
            Dos16 dos(SCRSEL_COM, SCRSEL_ELF);
            dos.SetTail(c.tail);
            dos.SetStdoutIsConsole(console);
            EXPECT_EQ(dos.Run(), c.status);
            EXPECT_EQ(dos.Output(1), Crlf(c.out));
            EXPECT_EQ(dos.Output(2), Crlf(c.err));
            // Redirected, stdout leaves in full buffers, the rest at exit.
            if (!console) {
                for (size_t i = 0; i + 1 < dos.writes().size(); ++i) {
                    EXPECT_GE(dos.writes()[i].bytes.size(), 511u) << i;
                }
            }
            // The probe asks TT-API whether it is resident.
            EXPECT_FALSE(dos.interrupts().empty());
        }
    }
}

// A PC-9821 written afresh for these runs, by default with the extended
// CRT BIOS, 30BIOS and XS-API resident and no TT-API: the CRT BIOS keeps
// its mode byte, 30BIOS changes the last character of the detection text.
struct Pc9821 {
    uint8_t mode = 0x21;
    bool extended_bios = true;  // 0000:045Ch, and the CRT BIOS's functions
    uint8_t last_line = 0x18;   // 0060:0112h: 25 lines
    bool bios30 = true, xs = true;

    void Install(Dos16 &dos) {
        dos.PokeLinear(0x045c, extended_bios ? 0x40 : 0x00);
        const uint8_t dos_bytes[] = {0x00, last_line, 0x01};  // no line spacing
        for (int i = 0; i < 3; ++i) dos.PokeLinear(0x0711 + i, dos_bytes[i]);
        dos.SetBiosHandler([this, &dos](int number, Regs &r) { Answer(dos, number, r); });
    }

    void Answer(Dos16 &dos, int number, Regs &r) {
        const uint16_t ax = static_cast<uint16_t>(r.eax), bx = static_cast<uint16_t>(r.ebx);
        if (number == 0x2f) {
            if (xs && ax == 0x8769) r.eax = 0;
            return;
        }
        if (bios30 && ax == 0x0b00 && bx == 0xc0a3) {
            dos.PokeLinear((uint32_t{r.es} << 4) + (r.edi & 0xffff) + 13, '1');
        } else if (bios30 && ax == 0xff05) {
            r.eax = 0x1a1f;
            r.ebx = 0x1400;
        } else if (bios30 && ax == 0xff04) {
            r.eax = 0x2214;
        } else if (extended_bios && (ax >> 8) == 0x30) {
            mode = static_cast<uint8_t>(bx >> 8);
        } else if (extended_bios && (ax >> 8) == 0x31) {
            r.ebx = uint32_t{mode} << 8;
        }
    }
};

std::string DosBytes(const Dos16 &dos) {
    std::string out;
    for (int i = 0; i < 3; ++i) out += static_cast<char>(dos.PeekLinear(0x0711 + i));
    return out;
}

TEST(DosCom, ModesAndReportOnAPc9821) {
    Pc9821 pc;
    {
        SCOPED_TRACE("v");
        Dos16 dos(SCRSEL_COM, SCRSEL_ELF);
        pc.Install(dos);
        dos.SetTail(" v\r");
        EXPECT_EQ(dos.Run(), 0);
        EXPECT_EQ(pc.mode, 0x32);
        EXPECT_EQ(DosBytes(dos), std::string("\x00\x1d\x01", 3));  // 30 lines, by SCRSEL
        EXPECT_EQ(dos.Output(1), Expected("clear-screen.txt"));
        EXPECT_TRUE(dos.port_writes().empty());
    }
    {
        SCOPED_TRACE("x");
        Dos16 dos(SCRSEL_COM, SCRSEL_ELF);
        pc.Install(dos);
        dos.SetTail(" x\r");
        EXPECT_EQ(dos.Run(), 0);
        const std::vector<Dos16::PortWrite> want = {
            {0x6a, 0x07}, {0x6a, 0x20}, {0x6a, 0x68}, {0x6a, 0x06}};
        EXPECT_EQ(dos.port_writes(), want);
    }
    {
        SCOPED_TRACE("i");
        Dos16 dos(SCRSEL_COM, SCRSEL_ELF);
        pc.Install(dos);
        dos.SetTail(" i\r");
        EXPECT_EQ(dos.Run(), 0);
        // In the mode that v left, and with 30BIOS's answers above.
        EXPECT_EQ(dos.Output(1), Crlf(ExpectedSjis("report/640x480-30bios-xs.txt")));
    }
}

// The work area's last-line byte is read signed (FFh: 0 lines), and a
// mode byte from 80h up is printed as the byte it is: both as the host
// build reads them, so that a peekb or a mode read that extends the other
// way shows here.
TEST(DosCom, ReportReadsTheBytesSignedAndTheModeUnsigned) {
    Pc9821 no_bios_ff;
    no_bios_ff.extended_bios = false;
    no_bios_ff.last_line = 0xff;
    no_bios_ff.bios30 = no_bios_ff.xs = false;
    Pc9821 mode_c4;
    mode_c4.mode = 0xc4;
    mode_c4.bios30 = mode_c4.xs = false;
    const struct {
        Pc9821 pc;
        const char *report;
    } cases[] = {
        {no_bios_ff, "report/no-extended-bios-ff.txt"},
        {mode_c4, "report/mode-c4-30bios-writes-back.txt"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.report);
        Dos16 dos(SCRSEL_COM, SCRSEL_ELF);
        c.pc.Install(dos);
        dos.SetTail(" i\r");
        EXPECT_EQ(dos.Run(), 0);
        EXPECT_EQ(dos.Output(1), Crlf(ExpectedSjis(c.report)));
    }
}

}  // namespace
