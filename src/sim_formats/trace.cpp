// The trace: the text line of each platform operation, its bytes escaped.
#include "sim_formats/trace.h"

#include <cstdio>

#include "sim_formats/quote.h"

namespace {

// REGPACK order: the four general registers the trace shows.
const char *const kRegNames[] = {"ax", "bx", "cx", "dx"};

std::string Regs(const unsigned short *regs) {
    std::string out;
    char buf[16];
    for (int i = 0; i < 4; ++i) {
        snprintf(buf, sizeof buf, "%s%s=%04x", i == 0 ? "" : " ", kRegNames[i], regs[i]);
        out += buf;
    }
    return out;
}

std::string Buf(const std::string &bytes) { return " buf=\"" + TraceQuote(bytes) + "\""; }

}  // namespace

std::string TraceLine(const SimOp &op) {
    char head[48];
    switch (op.kind) {
        case SimOp::kInt: {
            snprintf(head, sizeof head, "int %02x ", op.number & 0xff);
            // The buffer is logged only for the 30BIOS detection query.
            bool with_buf = !op.buf_in.empty() || !op.buf_out.empty();
            return head + Regs(op.regs_in) + (with_buf ? Buf(op.buf_in) : "") + " -> " +
                   Regs(op.regs_out) + (with_buf ? Buf(op.buf_out) : "");
        }
        case SimOp::kPeek:
            snprintf(head, sizeof head, "peekb %04x:%04x -> %02x", op.seg & 0xffff, op.off & 0xffff,
                     op.value);
            return head;
        case SimOp::kPoke:
            snprintf(head, sizeof head, "pokeb %04x:%04x <- %02x", op.seg & 0xffff, op.off & 0xffff,
                     op.value);
            return head;
        case SimOp::kOut:
            snprintf(head, sizeof head, "outp %02x <- %02x", op.number & 0xffff, op.value);
            return head;
        case SimOp::kWrite:
            snprintf(head, sizeof head, "write %d \"", op.number);
            return head + TraceQuote(op.text) + "\"";
    }
    return "?";
}
