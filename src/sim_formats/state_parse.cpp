// The state text's parser: each line checked as text, split, and its value
// stored in the field of its key.
#include <vector>

#include "sim_formats/quote.h"
#include "sim_formats/state.h"
#include "sim_formats/state_keys.h"
#include "sim_formats/state_lines.h"
#include "sim_formats/utf8.h"

namespace {

bool ParseLine(const std::string &line, const std::vector<Row> &rows, std::vector<int> *seen,
               int number, std::string *what) {
    if (!CheckText(line, what)) return false;
    LineParts parts = Split(line);
    if (parts.equals == std::string::npos) {
        if (parts.key.empty()) return true;  // blank or comment
        *what = "expected \"key = value\", not " + QuotePiece(parts.key);
        return false;
    }
    if (parts.key.empty()) {
        *what = "no key before '='";
        return false;
    }
    int k = RowOf(rows, parts.key);
    if (k < 0) {
        *what = "unknown key " + QuotePiece(parts.key);
        return false;
    }
    const Row &row = rows[static_cast<size_t>(k)];
    int &first = (*seen)[static_cast<size_t>(k)];
    if (first != 0) {
        *what = "key " + parts.key + " set twice (first on line " + std::to_string(first) + ")";
        return false;
    }
    first = number;
    std::string value = line.substr(parts.value_begin, parts.value_end - parts.value_begin);
    if (value.empty() && row.field.kind != Kind::kBytes) {
        *what = "no value for " + parts.key;
        return false;
    }
    if (!ParseValue(row.field, value, what)) {
        *what = parts.key + ": " + *what;
        return false;
    }
    return true;
}

}  // namespace

std::string FaultText(const StateFault &fault) {
    return fault.line > 0 ? "line " + std::to_string(fault.line) + ": " + fault.what : fault.what;
}

bool ParseState(const std::string &text, SimMachine *m, StateFault *fault) {
    SimMachine machine;
    std::vector<Row> rows = Rows(machine);
    std::vector<int> seen(rows.size(), 0);
    Lines lines = SplitLines(text, BodyStart(text));
    for (size_t i = 0; i < lines.text.size(); ++i) {
        int number = static_cast<int>(i) + 1;
        std::string what;
        if (!ParseLine(lines.text[i], rows, &seen, number, &what)) {
            fault->line = number;
            fault->what = what;
            return false;
        }
    }
    bool any = false;
    for (int line : seen) any = any || line != 0;
    if (!any) {
        // A state file that sets nothing is a file cut short or a wrong
        // path, not a request for the default machine.
        fault->line = 0;
        fault->what = text.empty() ? "empty file" : "no key is set";
        return false;
    }
    *m = machine;
    return true;
}

bool Writable(const SimMachine &m, std::string *what) {
    SimMachine machine = m, scratch;  // the rows refer to fields they may change
    std::vector<Row> rows = Rows(machine), again = Rows(scratch);
    for (size_t k = 0; k < rows.size(); ++k) {
        if (!ParseValue(again[k].field, FormatValue(rows[k].field), what)) {
            *what = std::string(rows[k].key) + ": " + *what;
            return false;
        }
    }
    return true;
}
