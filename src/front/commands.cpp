// The dispatch table, made from the command list (front/command_list.h)
// when the program is compiled, and the dispatch through it. What a
// command runs returns the exit status, 0 or 1.
#include "front/commands.h"

#include "display/primitives.h"
#include "display/recipes.h"
#include "front/command_list.h"

namespace {

// A row of the command list as dispatch reads it: no help line, and a
// common recipe with its command's gate and scan mode in it.
struct __attribute__((packed)) Command {
    char letter;          // as folded: upper case, and "?" (which "_" folds to)
    CommonRecipe recipe;  // the common mode recipe that it runs, unless...
    int (*run)();         // ...it runs a routine of its own
};

constexpr auto kCommands = MakeCommandTable<Command>([](const CommandRow &row) {
    return Command{
        static_cast<char>(CommandLetter(row)),
        {row.needs, row.recipe.tt_api, row.scan, row.recipe.scrnmode, row.recipe.colours},
        row.run};
});

}  // namespace

int RunCommand(int cmd) {
    for (const Command &command : kCommands.rows) {
        if (command.letter != cmd) continue;
        if (command.run == nullptr) return RunCommonRecipe(command.recipe);
        if (!Capable(command.recipe.gate)) {
            ErrNoFunction();
            return 1;
        }
        return command.run();
    }
    return -1;
}
