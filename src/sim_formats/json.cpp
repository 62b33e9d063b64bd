// JSON of the trace's operations and of a machine.
#include "sim_formats/json.h"

#include "sim_formats/quote.h"
#include "sim_formats/state_keys.h"
#include "sim_formats/trace.h"

namespace {

// Trace lines and the state file's words are printable ASCII, of which
// TraceQuote escapes just what JSON escapes: '"' and '\'.
std::string String(const std::string &s) { return "\"" + TraceQuote(s) + "\""; }

std::string Bytes(const std::string &bytes) {
    std::string out = "[";
    for (char ch : bytes) {
        if (out.size() > 1) out += ",";
        out += std::to_string(static_cast<unsigned char>(ch));
    }
    return out + "]";
}

std::string Number(const char *name, unsigned value) {
    return std::string(",\"") + name + "\":" + std::to_string(value);
}

std::string Regs(const unsigned short *regs) {
    return Number("ax", regs[0]) + Number("bx", regs[1]) + Number("cx", regs[2]) +
           Number("dx", regs[3]);
}

std::string Op(const SimOp &op) {
    std::string out = "{\"line\":" + String(TraceLine(op));
    switch (op.kind) {
        case SimOp::kInt: {
            std::string regs_out = Regs(op.regs_out);
            out += ",\"kind\":\"int\"" + Number("number", static_cast<unsigned>(op.number & 0xff)) +
                   Regs(op.regs_in) + ",\"out\":{" + regs_out.substr(1) + "}";
            if (!op.buf_in.empty() || !op.buf_out.empty())
                out += ",\"bufIn\":" + Bytes(op.buf_in) + ",\"bufOut\":" + Bytes(op.buf_out);
            break;
        }
        case SimOp::kPeek:
        case SimOp::kPoke:
            out += std::string(",\"kind\":\"") + (op.kind == SimOp::kPeek ? "peekb" : "pokeb") +
                   "\"" + Number("seg", op.seg & 0xffff) + Number("off", op.off & 0xffff) +
                   Number("value", op.value);
            break;
        case SimOp::kOut:
            out += ",\"kind\":\"outp\"" +
                   Number("port", static_cast<unsigned>(op.number) & 0xffff) +
                   Number("value", op.value);
            break;
        case SimOp::kWrite:
            out += ",\"kind\":\"write\"" + Number("handle", static_cast<unsigned>(op.number)) +
                   ",\"bytes\":" + Bytes(op.text);
            break;
    }
    return out + "}";
}

}  // namespace

std::string TraceJson(const std::vector<SimOp> &ops) {
    std::string out = "[";
    for (const SimOp &op : ops) out += (out.size() > 1 ? ",\n" : "\n") + Op(op);
    return out + "\n]";
}

std::string MachineJson(const SimMachine &m) {
    SimMachine machine = m;  // the rows refer to fields they may change
    std::string keys;
    for (const Row &row : Rows(machine))
        keys += (keys.empty() ? "" : ",") + String(row.key) + ":" + String(FormatValue(row.field));
    const bool extended = HasExtendedCrtBios(m);
    return "{\"keys\":{" + keys + "}" + Number("khz", m.crt_scan == 0x0c ? 31 : 24) +
           ",\"extendedCrtBios\":" + (extended ? "true" : "false") +
           ",\"mode\":" + (extended ? std::to_string(m.crt_mode) : "null") +
           Number("lines", m.dos_0112 + 1u) + "}";
}
