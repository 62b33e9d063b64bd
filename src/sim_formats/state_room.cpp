// The room accounting of a state text: the widest each value may be written.
#include "sim_formats/state_room.h"

#include <string.h>

#include <algorithm>
#include <vector>

#include "sim_formats/state.h"
#include "sim_formats/state_keys.h"
#include "sim_formats/state_lines.h"

namespace {

// The widest value a field is written as (a list of at most
// kMaxWrittenListBytes bytes).
size_t WidestValue(const Field &f) {
    switch (f.kind) {
        case Kind::kByte:
            return 2;
        case Kind::kWord:
            return 4;
        case Kind::kPair:
            return 5;
        case Kind::kBytes:
            return 3 * kMaxWrittenListBytes - 1;
        case Kind::kChoice: {
            size_t widest = 2;  // a value without a name, as a byte
            for (const Name *n = f.names; n->name != nullptr; ++n)
                widest = std::max(widest, strlen(n->name));
            return widest;
        }
    }
    return 0;
}

}  // namespace

size_t WriteBackRoom(const std::string &text) {
    SimMachine machine;
    std::vector<Row> rows = Rows(machine);
    std::vector<bool> in_text(rows.size(), false);
    size_t room = 0;
    Lines lines = SplitLines(text, BodyStart(text));
    for (const std::string &line : lines.text) {
        LineParts parts = Split(line);
        int k = parts.equals == std::string::npos ? -1 : RowOf(rows, parts.key);
        if (k < 0) continue;
        in_text[static_cast<size_t>(k)] = true;
        // A value rewritten in its place; one right after the '=' may get a
        // space before it (an empty one does, when it is filled).
        size_t width = parts.value_end - parts.value_begin;
        size_t widest = WidestValue(rows[static_cast<size_t>(k)].field) +
                        (parts.value_begin == parts.equals + 1 ? 1 : 0);
        if (widest > width) room += widest - width;
    }
    // A key the text leaves out may be added as UpdateState adds it.
    const size_t widest_eol = strlen("\r\n");
    for (size_t k = 0; k < rows.size(); ++k)
        if (!in_text[k])
            room += strlen(rows[k].key) + strlen(" = ") + WidestValue(rows[k].field) + widest_eol;
    // The line end that a last line without one gets before an added key.
    if (!text.empty() && text.back() != '\n') room += widest_eol;
    return room;
}

std::string TooLargeText(size_t bytes) {
    return "too large for a state file (" + std::to_string(bytes) + " bytes)";
}

bool FitsWithRoom(const std::string &text, std::string *what) {
    const size_t room = WriteBackRoom(text);
    if (text.size() + room <= kMaxStateBytes) return true;
    *what = "too large for a state file (" + std::to_string(text.size()) + " bytes, and " +
            std::to_string(room) + " kept free for what a run writes back: over " +
            std::to_string(kMaxStateBytes) + ")";
    return false;
}

bool LoadStateText(const std::string &text, SimMachine *m, std::string *what) {
    if (text.size() > kMaxStateBytes) {
        *what = TooLargeText(text.size());
        return false;
    }
    SimMachine loaded;  // into *m only once the room is checked too
    StateFault fault;
    if (!ParseState(text, &loaded, &fault)) {
        *what = FaultText(fault);
        return false;
    }
    // Refused now, before the run, rather than saved as a file that the
    // next load refuses: the limit holds for the file and what a run may
    // add to it, so that it holds for every file written back from it too.
    if (!FitsWithRoom(text, what)) return false;
    *m = loaded;
    return true;
}

bool WithinKeptRoom(const SimMachine &m) {
    SimMachine machine = m;  // the rows refer to fields they may change
    for (const Row &row : Rows(machine))
        if (row.field.kind == Kind::kBytes && row.field.bytes->size() > kMaxWrittenListBytes)
            return false;
    return true;
}
