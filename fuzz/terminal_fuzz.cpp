// libFuzzer target: what a terminal gets for SCRSEL's console writes does
// not depend on how the text was split into writes. The input chooses the
// terminal's character set, the text, and where the writes end. Property:
// TerminalText (and so CharsetConverter) gives the same bytes for the
// text written whole as for the text written in those pieces.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "check.h"
#include "host/terminal.h"

namespace {

// A terminal's sets, and one iconv does not know (the bytes pass).
const char *const kCharsets[] = {"UTF-8", "EUC-JP", "ANSI_X3.4-1968", "NO-SUCH-CHARSET"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    const char *charset = in.PickValueInArray(kCharsets);
    std::string text = in.ConsumeRandomLengthString(1024);

    TerminalText whole(charset);
    std::string once = whole.Write(text.data(), text.size());
    once += whole.Finish();

    TerminalText split(charset);
    std::string pieces;
    size_t done = 0;
    while (done < text.size()) {
        size_t len =
            in.remaining_bytes() > 0 ? in.ConsumeIntegralInRange<size_t>(0, 8) : text.size();
        if (len > text.size() - done) len = text.size() - done;
        pieces += split.Write(text.data() + done, len);
        done += len;
    }
    pieces += split.Finish();
    CHECK(pieces == once);
    return 0;
}
