// The shared helpers of the core tests on the simulated machine.
#include "sim_fixture.h"

#include <cstdio>

#include "expect.h"

void ResetAll() {
    SimReset();
    ResetFlags();
}

int RunScrsel(const std::vector<std::string> &args) {
    std::vector<std::string> storage{"SCRSEL"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &s : storage) argv.push_back(&s[0]);
    argv.push_back(nullptr);
    return ScrselMain(static_cast<int>(storage.size()), argv.data());
}

namespace {

std::string Hex2(unsigned v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02x", v & 0xFF);
    return b;
}

std::string Token(const SimOp &op) {
    switch (op.kind) {
        case SimOp::kInt: {
            unsigned ax = op.regs_in[0], bx = op.regs_in[1], cx = op.regs_in[2];
            if (op.number == 0x2F) return ax == 0x8769 ? "xsq" : "int2f";
            switch (ax >> 8) {
                case 0x31:
                    return "get";
                case 0x30:
                    return "scrn(" + Hex2(ax) + "," + Hex2(bx >> 8) + ")";
                case 0x4D:
                    return "pal(" + std::to_string(cx >> 8) + ")";
                case 0x0C:
                    return "enable";
                case 0x0B:
                    return "b30q";
            }
            if (ax == 0x1800) return "ttq";
            if (ax == 0x1804) return "std";
            if (ax == 0x1805) return "ext";
            if (ax == 0x181E) return "tt30";
            if (ax == 0x1812) return "ttlines";
            if (ax == 0xFF05) return "b30lines";
            if (ax == 0xFF04) return "b30limits";
            return "int18(" + Hex2(ax >> 8) + Hex2(ax) + ")";
        }
        case SimOp::kPeek:
            return "peek(" + Hex2(op.off >> 8) + Hex2(op.off) + ")";
        case SimOp::kPoke:
            return "poke(" + Hex2(op.off >> 8) + Hex2(op.off) + "=" + Hex2(op.value) + ")";
        case SimOp::kOut:
            return "out(" + Hex2(op.value) + ")";
        case SimOp::kWrite:
            if (op.number == 2) return "err";
            static const std::string kClear = Expected("clear-screen.txt");
            return op.text == kClear ? "clear" : "write";
    }
    return "?";
}

}  // namespace

std::string Tokens(size_t from) {
    std::vector<std::string> t;
    const std::vector<SimOp> &log = SimLog();
    for (size_t i = from; i < log.size(); ++i) t.push_back(Token(log[i]));
    // The three MS-DOS work-area writes always come together.
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
        std::string tok = t[i];
        if (tok == "poke(0111=00)" && i + 2 < t.size() && t[i + 2] == "poke(0113=01)") {
            if (t[i + 1] == "poke(0112=18)") tok = "dos25";
            if (t[i + 1] == "poke(0112=1d)") tok = "dos30";
            if (tok != t[i]) i += 2;
        }
        out += (out.empty() ? "" : " ") + tok;
    }
    return out;
}
