// The platform door on the simulated PC-9821: every operation is logged,
// then carried out on g_machine.
#include "machine/platform.h"

#include <cstring>
#include <string>
#include <vector>

#include "machine/sim/console.h"
#include "machine/sim/control.h"
#include "machine/sim/far.h"
#include "machine/sim/handlers.h"

SimMachine g_machine;

namespace {

std::vector<SimOp> g_log;
std::string g_stdout, g_stderr;
SimOpObserver g_observer = nullptr;

void Capture(int handle, const char *buf, unsigned len) {
    (handle == kStderr ? g_stderr : g_stdout).append(buf, len);
}

SimOutputSink g_sink = Capture;

void Record(const SimOp &op) {
    g_log.push_back(op);
    if (g_observer != nullptr) g_observer(op);
}

void ToArray(const REGPACK &reg, unsigned short out[10]) {
    const unsigned short fields[10] = {reg.r_ax, reg.r_bx, reg.r_cx, reg.r_dx, reg.r_bp,
                                       reg.r_si, reg.r_di, reg.r_ds, reg.r_es, reg.r_flags};
    std::memcpy(out, fields, sizeof fields);
}

// The 30BIOS detection buffer, when reg (as the call went in) is the
// detection query.
std::string DetectionBuffer(const REGPACK &reg) {
    if (!IsBios30Detection(reg)) return std::string();
    const char *buf = SimFarObject(reg.r_es, reg.r_di);
    return buf == nullptr ? std::string() : std::string(buf, kBios30DetectBytes);
}

// The few bytes of real-mode memory that the machine models; the rest
// reads as zero and ignores writes.
unsigned char *MemoryByte(unsigned seg, unsigned off) {
    switch (seg * 16 + off) {
        case 0x045C:
            return &g_machine.bios_045c;
        case 0x0458:
            return &g_machine.bios_0458;
        case 0x0711:
            return &g_machine.dos_0111;
        case 0x0712:
            return &g_machine.dos_0112;
        case 0x0713:
            return &g_machine.dos_0113;
        default:
            return nullptr;
    }
}

SimOp MemoryOp(SimOp::Kind kind, unsigned seg, unsigned off, unsigned char value) {
    SimOp op{};
    op.kind = kind;
    op.seg = seg;
    op.off = off;
    op.value = value;
    return op;
}

}  // namespace

void intr(int intno, REGPACK *reg) {
    SimOp op{};
    op.kind = SimOp::kInt;
    op.number = intno;
    ToArray(*reg, op.regs_in);
    const REGPACK in = *reg;
    op.buf_in = DetectionBuffer(in);

    REGPACK r = in;
    bool answered = false;
    if (intno == 0x18) {
        answered = Bios30Int18(r) || TtApiInt18(r) || CrtBiosInt18(r);
    } else if (intno == 0x2F) {
        answered = XsApiInt2f(r);
    }
    // An unanswered call runs off the end of the chain with every
    // register as it went in.
    if (answered) *reg = r;

    ToArray(*reg, op.regs_out);
    op.buf_out = DetectionBuffer(in);
    Record(op);
}

signed char peekb(unsigned seg, unsigned off) {
    const unsigned char *byte = MemoryByte(seg, off);
    unsigned char value = byte != nullptr ? *byte : 0;
    Record(MemoryOp(SimOp::kPeek, seg, off, value));
    return static_cast<signed char>(value);
}

void pokeb(unsigned seg, unsigned off, unsigned char value) {
    unsigned char *byte = MemoryByte(seg, off);
    if (byte != nullptr) *byte = value;
    Record(MemoryOp(SimOp::kPoke, seg, off, value));
}

void outp(unsigned port, unsigned char value) {
    if (port == 0x6A) g_machine.port_6a.push_back(value);
    SimOp op{};
    op.kind = SimOp::kOut;
    op.number = static_cast<int>(port);
    op.value = value;
    Record(op);
}

void ConWrite(int handle, const char *buf, unsigned len) {
    SimOp op{};
    op.kind = SimOp::kWrite;
    op.number = handle;
    op.text.assign(buf, len);
    Record(op);
    g_sink(handle, buf, len);
}

void SimReset() {
    g_machine = SimMachine();
    g_log.clear();
    g_stdout.clear();
    g_stderr.clear();
    g_sink = Capture;
    g_observer = nullptr;
    SimFarReset();
}

void SimStartRun() { g_machine.port_6a.clear(); }

const std::vector<SimOp> &SimLog() { return g_log; }
const std::string &SimStdout() { return g_stdout; }
const std::string &SimStderr() { return g_stderr; }
void SimSetOutputSink(SimOutputSink sink) { g_sink = sink != nullptr ? sink : Capture; }
void SimSetObserver(SimOpObserver observer) { g_observer = observer; }
