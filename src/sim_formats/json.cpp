// JSON of the trace's operations and of a machine.
#include "sim_formats/json.h"

#include <stdarg.h>

#include <cstdio>

#include "sim_formats/quote.h"
#include "sim_formats/state_keys.h"
#include "sim_formats/trace.h"

namespace {

// printf's conversions on the end of out. The longest call, an operation
// with every field as wide as its type lets it be, takes 178 bytes.
__attribute__((format(printf, 2, 3))) void Append(std::string *out, const char *format, ...) {
    char buf[256];
    va_list args;
    va_start(args, format);
    vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    *out += buf;
}

// Trace lines and the state file's words are printable ASCII, of which
// TraceQuote escapes just what JSON escapes: '"' and '\'.
void String(std::string *out, const std::string &s) { *out += "\"" + TraceQuote(s) + "\""; }

void Bytes(std::string *out, const char *name, const std::string &bytes) {
    Append(out, ",\"%s\":[", name);
    for (size_t i = 0; i < bytes.size(); ++i)
        Append(out, i == 0 ? "%u" : ",%u", static_cast<unsigned char>(bytes[i]));
    *out += "]";
}

// Every field of the operation as the call log keeps it, whatever its kind.
void Op(std::string *out, const SimOp &op) {
    static const char *const kKinds[] = {"int", "peekb", "pokeb", "outp", "write"};
    const unsigned short *in = op.regs_in, *done = op.regs_out;
    *out += "{\"line\":";
    String(out, TraceLine(op));
    Append(out,
           ",\"kind\":\"%s\",\"number\":%d,\"ax\":%u,\"bx\":%u,\"cx\":%u,\"dx\":%u,"
           "\"out\":{\"ax\":%u,\"bx\":%u,\"cx\":%u,\"dx\":%u},\"seg\":%u,\"off\":%u,\"value\":%u",
           kKinds[op.kind], op.number, in[0], in[1], in[2], in[3], done[0], done[1], done[2],
           done[3], op.seg, op.off, op.value);
    Bytes(out, "bufIn", op.buf_in);
    Bytes(out, "bufOut", op.buf_out);
    Bytes(out, "bytes", op.text);
    *out += "}";
}

}  // namespace

std::string TraceJson(const std::vector<SimOp> &ops) {
    std::string out = "[";
    for (const SimOp &op : ops) {
        out += out.size() > 1 ? ",\n" : "\n";
        Op(&out, op);
    }
    return out + "\n]";
}

std::string MachineJson(const SimMachine &m) {
    SimMachine machine = m;  // the rows refer to fields they may change
    std::string out = "{\"keys\":{";
    for (const Row &row : Rows(machine)) {
        if (out.back() != '{') out += ",";
        String(&out, row.key);
        out += ":";
        String(&out, FormatValue(row.field));
    }
    const bool extended = HasExtendedCrtBios(m);
    Append(&out, "},\"khz\":%d,\"extendedCrtBios\":%s,\"lines\":%u", m.crt_scan == 0x0c ? 31 : 24,
           extended ? "true" : "false", m.dos_0112 + 1u);
    if (extended)
        Append(&out, ",\"mode\":%u}", m.crt_mode);
    else
        out += ",\"mode\":null}";
    return out;
}
