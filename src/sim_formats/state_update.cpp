// The rewrite that keeps a state text's own lines: only the values that
// changed are written, in their places.
#include <vector>

#include "sim_formats/state.h"
#include "sim_formats/state_keys.h"
#include "sim_formats/state_lines.h"

std::string UpdateState(const std::string &text, const SimMachine &before,
                        const SimMachine &after) {
    SimMachine old_machine = before,
               new_machine = after;  // the rows refer to fields they may change
    std::vector<Row> old_rows = Rows(old_machine), new_rows = Rows(new_machine);
    std::vector<bool> in_text(new_rows.size(), false);

    std::string out = text.substr(0, BodyStart(text));
    Lines lines = SplitLines(text, out.size());
    for (size_t i = 0; i < lines.text.size(); ++i) {
        const std::string &line = lines.text[i];
        size_t next = i + 1 < lines.start.size() ? lines.start[i + 1] : text.size();
        std::string line_end =
            text.substr(lines.start[i] + line.size(), next - lines.start[i] - line.size());
        LineParts parts = Split(line);
        int k = parts.equals == std::string::npos ? -1 : RowOf(new_rows, parts.key);
        if (k < 0) {
            out += line + line_end;
            continue;
        }
        size_t row = static_cast<size_t>(k);
        in_text[row] = true;
        std::string value = FormatValue(new_rows[row].field);
        if (value == FormatValue(old_rows[row].field)) {
            out += line + line_end;  // the same value, in the file's own words
            continue;
        }
        std::string gap = line.substr(parts.equals + 1, parts.value_begin - parts.equals - 1);
        if (gap.empty() && parts.value_begin == parts.value_end) gap = " ";
        out += line.substr(0, parts.equals + 1) + (value.empty() ? "" : gap + value) +
               line.substr(parts.value_end) + line_end;
    }

    // Keys the text leaves out hold the default machine's values; one that
    // has changed goes at the end, in the file's line ends.
    const std::string eol = LineEnd(text);
    for (size_t k = 0; k < new_rows.size(); ++k) {
        if (in_text[k] || FormatValue(new_rows[k].field) == FormatValue(old_rows[k].field))
            continue;
        // A last line that ends in a bare CR gets its LF, not another line end.
        if (!out.empty() && out.back() != '\n') out += out.back() == '\r' ? "\n" : eol;
        out += KeyLine(new_rows[k]) + eol;
    }
    return out;
}
