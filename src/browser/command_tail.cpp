// SCRSEL.COM's command-tail split, one byte at a time, and the shell's cut.
#include "browser/command_tail.h"

std::string TailAsShellPasses(const std::string &line_tail) {
    return line_tail.substr(0, kShellTailMax);
}

std::vector<std::string> SplitCommandTail(const std::string &tail) {
    std::vector<std::string> args;
    bool in_arg = false, quoted = false;
    for (char c : tail) {
        if (c == '\r') break;
        if (!quoted && (c == ' ' || c == '\t')) {
            in_arg = false;
            continue;
        }
        if (!in_arg) {
            args.emplace_back();
            in_arg = true;
        }
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        args.back() += c;
    }
    for (std::string &a : args) a = a.substr(0, a.find('\0'));
    return args;
}
