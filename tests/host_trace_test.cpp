// The lines of the host's trace, one per platform operation, and the
// trace as JSON for the page.
#include <gtest/gtest.h>

#include <climits>

#include "expect.h"
#include "sim_formats/json.h"
#include "sim_formats/trace.h"

namespace {

// The lists fill the registers from the first one on, in the order ax, bx, cx, dx, and what they
// leave out keeps the SimOp default, which LineForms expects to print as 0000. std::copy checks no
// bounds, so a list must not be longer than the register array.
SimOp Int(int number, std::initializer_list<unsigned short> in,
          std::initializer_list<unsigned short> out) {
    SimOp op;
    op.kind = SimOp::kInt;
    op.number = number;
    std::copy(in.begin(), in.end(), op.regs_in);
    std::copy(out.begin(), out.end(), op.regs_out);
    return op;
}

// Serves reads and writes alike; the kind alone turns the arrow, "->" for a peek and "<-" for a
// poke.
SimOp Mem(SimOp::Kind kind, unsigned seg, unsigned off, unsigned char value) {
    SimOp op;
    op.kind = kind;
    op.seg = seg;
    op.off = off;
    op.value = value;
    return op;
}

// The port goes into number, the field that holds the interrupt in Int and the handle in Write.
SimOp Out(int port, unsigned char value) {
    SimOp op;
    op.kind = SimOp::kOut;
    op.number = port;
    op.value = value;
    return op;
}

SimOp Write(int handle, const std::string &text) {
    SimOp op;
    op.kind = SimOp::kWrite;
    op.number = handle;
    op.text = text;
    return op;
}

SimOp Detection() {
    // Only the first four registers are shown; the rest (ES:DI here) are not.
    SimOp op = Int(0x18, {0x0b00, 0xc0a3, 0, 0, 0, 0, 0x1234, 0, 0x5678},
                   {0x0b00, 0xc0a3, 0, 0, 0, 0, 0x1234, 0, 0x5678, 0x0202});
    // The length is given because the text holds a NUL: 14 characters and the NUL make 15, and
    // without the count the string would end before it, losing the \x00 that the trace line shows.
    op.buf_in = std::string("30BIOS_EXIST=0\0", 15);
    op.buf_out = std::string("30BIOS_EXIST=1\0", 15);
    return op;
}

// The quoting keeps each operation on one line: a quote or backslash gets a backslash, and control
// and high bytes become \x with two lowercase hex digits, so a newline shows as \x0a.
TEST(SimTrace, LineForms) {
    const struct {
        SimOp op;
        const char *line;
    } kCases[] = {
        {Int(0x18, {0x3000, 0x3200}, {0x0500}),
         "int 18 ax=3000 bx=3200 cx=0000 dx=0000 -> ax=0500 bx=0000 cx=0000 dx=0000"},
        {Int(0x2f, {0x8769}, {0x0000, 0xffff, 0xabcd, 0x0001}),
         "int 2f ax=8769 bx=0000 cx=0000 dx=0000 -> ax=0000 bx=ffff cx=abcd dx=0001"},
        {Detection(),
         "int 18 ax=0b00 bx=c0a3 cx=0000 dx=0000 buf=\"30BIOS_EXIST=0\\x00\" -> "
         "ax=0b00 bx=c0a3 cx=0000 dx=0000 buf=\"30BIOS_EXIST=1\\x00\""},
        {Mem(SimOp::kPeek, 0x0000, 0x045c, 0x40), "peekb 0000:045c -> 40"},
        {Mem(SimOp::kPeek, 0x0060, 0x0112, 0xff), "peekb 0060:0112 -> ff"},
        {Mem(SimOp::kPoke, 0x0060, 0x0112, 0x18), "pokeb 0060:0112 <- 18"},
        {Out(0x6a, 0x07), "outp 6a <- 07"},
        {Write(1, Expected("clear-screen.txt")), "write 1 \"\\x1b[2J\""},
        {Write(2, "a \"b\" c:\\d\n"), "write 2 \"a \\\"b\\\" c:\\\\d\\x0a\""},
        // Shift-JIS stays bytes: the trace shows what SCRSEL wrote, not the
        // terminal's rendering of it.
        {Write(1, "\x89\xe6\x96\xca: 21\n"), "write 1 \"\\x89\\xe6\\x96\\xca: 21\\x0a\""},
        {Write(1, ""), "write 1 \"\""},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(TraceLine(c.op), c.line);
    }
}

// Every field as wide as its type lets it be still comes out whole: the
// JSON of an operation is no fixed width.
TEST(SimTrace, JsonOfTheWidestOperation) {
    SimOp op = Mem(SimOp::kPoke, UINT_MAX, UINT_MAX, 0xff);
    op.number = INT_MIN;
    std::fill(op.regs_in, op.regs_in + 10, 0xffff);
    std::fill(op.regs_out, op.regs_out + 10, 0xffff);
    const std::string json = TraceJson({op});
    EXPECT_NE(json.find("\"kind\":\"pokeb\",\"number\":-2147483648,\"ax\":65535,"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find(",\"seg\":4294967295,\"off\":4294967295,\"value\":255,\"bufIn\":[],"),
              std::string::npos)
        << json;
}

}  // namespace
