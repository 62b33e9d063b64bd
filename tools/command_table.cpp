// command_table OUT: writes SCRSEL's command list (src/front/command_list.h)
// as JSON, for the web page and the tests, which read no C++. A build step
// of the DOS build runs it; it is compiled with the host's compiler alone,
// since it reads the list where the compiler evaluates it and links none
// of the program.
//
// OUT holds {"commands": [...]}, one object per command in the help
// screen's order:
//   letter    what SCRSEL takes, in lower case ("n", "?")
//   line      its line of the help screen after the letter
//   khz       the scan rate it sets, 24 or 31; null for i and ?
//   needs     what the machine must have: "bios" the extended CRT BIOS,
//             "256" 0000:045Ch nonzero (the 640x400 256-colour modes),
//             "tt" TT-API (for the 30 lines of "80*30n")
//   ttApiFirst  true where the command asks TT-API for its standard mode
//             before it checks the machine (o)
//   mode      what the line says it sets: {width, height, colours (16 or
//             256), lines, byDriver (the "n" of "80*30n")}; null for i and ?
#include <cstdio>
#include <regex>
#include <string>

#include "front/command_list.h"

namespace {

// What the tool reads of a row: no routine, which is no object of its own.
struct Facts {
    const char *help;
    Gate needs;
    unsigned char scan;
    bool common;
    TtApiCall tt_api;
};

constexpr auto kList = MakeCommandTable<Facts>([](const CommandRow &row) {
    return Facts{row.help, row.needs, row.scan, row.run == nullptr, row.recipe.tt_api};
});

std::string Quoted(const std::string &text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

const char *Bool(bool b) { return b ? "true" : "false"; }

// The row as JSON; "" with the reason in *error where its columns
// disagree with its help line.
std::string Json(const Facts &row, std::string *error) {
    static const std::regex kLine(R"(^(?:Command:| {8}) (\S) (.+)\n$)");
    static const std::regex kMode(
        R"(^Graphics (\d+)\*(\d+) (8/16colors|256 colors) Text 80\*(\d+)(n?) +(\d+) kHz mode$)");
    std::smatch line, mode;
    const std::string help = row.help;
    if (!std::regex_match(help, line, kLine)) {
        *error = "a help line of another form: " + help;
        return "";
    }
    const std::string letter = line[1], text = line[2];
    const int khz = row.scan == kScan24 ? 24 : row.scan == kScan31 ? 31 : 0;
    const bool tt = row.common && row.tt_api == kExtendedAfterMode;
    std::string json = "{\"letter\": " + Quoted(letter) + ", \"line\": " + Quoted(text) +
                       ", \"khz\": " + (khz ? std::to_string(khz) : "null") + ", \"needs\": [";
    if (row.needs != kNeedsNothing) json += "\"bios\"";
    if (row.needs == kNeedsExGraphics21) json += ", \"256\"";
    if (tt) json += ", \"tt\"";
    json += std::string("], \"ttApiFirst\": ") +
            Bool(row.common && row.tt_api == kStandardBeforeGate) + ", \"mode\": ";
    if (!std::regex_match(text, mode, kMode)) {
        if (khz != 0) *error = letter + ": sets a scan rate, but its line names no mode";
        return json + "null}";
    }
    if (std::stoi(mode[6]) != khz) *error = letter + ": its line and its scan column disagree";
    if ((mode[5] == "n") != tt) *error = letter + ": \"80*30n\" is TT-API's extended mode";
    return json + "{\"width\": " + mode[1].str() + ", \"height\": " + mode[2].str() +
           ", \"colours\": " + (mode[3] == "256 colors" ? "256" : "16") +
           ", \"lines\": " + mode[4].str() + ", \"byDriver\": " + Bool(mode[5] == "n") + "}}";
}

}  // namespace

int main(int argc, char *argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: command_table OUT\n");
        return 2;
    }
    std::string out = "{\"commands\": [\n";
    for (int i = 0; i < kCommandCount; ++i) {
        std::string error;
        const std::string json = Json(kList.rows[i], &error);
        if (!error.empty()) {
            std::fprintf(stderr, "command_table: src/front/command_list.h: %s\n", error.c_str());
            return 1;
        }
        out += "  " + json + (i + 1 < kCommandCount ? ",\n" : "\n");
    }
    out += "]}\n";
    FILE *f = std::fopen(argv[1], "w");
    if (f == nullptr || std::fputs(out.c_str(), f) < 0 || std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
