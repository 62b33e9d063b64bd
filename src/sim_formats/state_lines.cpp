// Lines and their "key = value" parts, as the parser and both writers see them.
#include "sim_formats/state_lines.h"

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b])) ++b;
    while (e > b && IsSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

LineParts Split(const std::string &line) {
    LineParts parts;
    size_t end = line.find('#');
    if (end == std::string::npos) end = line.size();
    while (end > 0 && IsSpace(line[end - 1])) --end;
    size_t eq = line.find('=');
    if (eq >= end) {
        parts.key = Trim(line.substr(0, end));
        return parts;
    }
    parts.key = Trim(line.substr(0, eq));
    parts.equals = eq;
    size_t begin = eq + 1;
    while (begin < end && IsSpace(line[begin])) ++begin;
    parts.value_begin = begin < end ? begin : eq + 1;
    parts.value_end = begin < end ? end : eq + 1;
    return parts;
}

Lines SplitLines(const std::string &text, size_t from) {
    Lines lines;
    size_t start = from;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.text.push_back(line);
        lines.start.push_back(start);
        start = end + 1;
    }
    return lines;
}

size_t BodyStart(const std::string &text) {
    const char kByteOrderMark[] = "\xef\xbb\xbf";
    return text.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
}

std::string LineEnd(const std::string &text) {
    size_t nl = text.find('\n');
    if (nl == std::string::npos) return !text.empty() && text.back() == '\r' ? "\r\n" : "\n";
    return nl > 0 && text[nl - 1] == '\r' ? "\r\n" : "\n";
}
