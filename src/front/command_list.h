// The commands, one row each in the order of the help screen: everything
// that is said of a command in one place. Dispatch (front/commands.cpp),
// the help screen (front/help.cpp) and the command table that the page and
// the tests read (tools/command_table) are made from these rows.
#ifndef SCRSEL_FRONT_COMMAND_LIST_H
#define SCRSEL_FRONT_COMMAND_LIST_H

#include "display/recipes.h"
#include "front/commands.h"
#include "front/help.h"
#include "info/report.h"

struct CommandRow {
    // Its line of the help screen as the user sees it, the letter in the
    // tenth column; the letter that runs it is the folded one.
    const char *help;
    Gate needs;          // what the machine must have, else the not-available message
    unsigned char scan;  // the scan mode it sets, kScan24 or kScan31; 0 for i and ?
    RecipeRow recipe;    // what it runs: its common mode recipe (display/recipes.h)...
    int (*run)();        // ...unless it runs a routine of its own
};

// The help screen's line above the commands.
inline constexpr char kUsageLine[] = "Usage: scrsel <command>\n";

// A new mode command of the common pattern is a row here, its recipe row in
// display/recipes.h and its line in tests/expect/help.txt.
// clang-format off
inline constexpr CommandRow kCommandList[] = {
//   the help screen's line                                               needs               scan     recipe        or routine
    {"Command: n Graphics 640*400 8/16colors Text 80*25  24 kHz mode\n", kNeedsExGraphics,   kScan24, kRecipe25,    nullptr},
    {"         h Graphics 640*400 8/16colors Text 80*25  31 kHz mode\n", kNeedsExGraphics,   kScan31, kRecipe25hi,  nullptr},
    {"         t Graphics 640*400 8/16colors Text 80*30n 24 kHz mode\n", kNeedsExGraphics,   kScan24, kRecipe3n,    nullptr},
    {"         u Graphics 640*400 8/16colors Text 80*30n 31 kHz mode\n", kNeedsExGraphics,   kScan31, kRecipe3nhi,  nullptr},
    {"         v Graphics 640*480 256 colors Text 80*30  31 kHz mode\n", kNeedsExGraphics,   kScan31, {},           SetMode30},
    {"         x Graphics 640*480 8/16colors Text 80*30  31 kHz mode\n", kNeedsExGraphics,   kScan31, {},           SetMode30X},
    {"         w Graphics 640*480 256 colors Text 80*25  31 kHz mode\n", kNeedsExGraphics,   kScan31, kRecipe25W,   nullptr},
    {"         m Graphics 640*400 256 colors Text 80*25  24 kHz mode\n", kNeedsExGraphics21, kScan24, kRecipe25M,   nullptr},
    {"         o Graphics 640*400 256 colors Text 80*25  31 kHz mode\n", kNeedsExGraphics21, kScan31, kRecipe25Mhi, nullptr},
    {"         i System information\n",                                  kNeedsNothing,      0,       {},           GetInformation},
    {"         ? Help message\n",                                        kNeedsNothing,      0,       {},           RunHelp},
};
// clang-format on

// The help screen's line below them.
inline constexpr char kHelpEndLine[] = "\n";

inline constexpr int kCommandCount = sizeof kCommandList / sizeof kCommandList[0];

// What a reader of the list keeps of each row, made by make(row) when the
// program is compiled, so that nothing else of the row is stored.
template <typename T>
struct CommandTable {
    T rows[kCommandCount];
};

template <typename T, typename Make>
constexpr CommandTable<T> MakeCommandTable(Make make) {
    CommandTable<T> table{};
    for (int i = 0; i < kCommandCount; ++i) table.rows[i] = make(kCommandList[i]);
    return table;
}

// The letter that a row runs for: "n" folded as the command line's letter
// is (front/main.cpp), upper case, and "?" as it is.
constexpr int CommandLetter(const CommandRow &row) { return FoldedCommand(row.help[9]); }

#endif
