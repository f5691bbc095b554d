// The registration table: one line per group of subcommands.
#include <vector>

#include "tesk_data/command.hpp"

namespace tesk_data {

namespace {

using CommandGroup = std::span<const DataCommand> (*)();

// Joins the groups' tables into one list; the order here is also the order of the usage text and
// of the dispatcher's search.
constexpr CommandGroup kGroups[] = {
    ArchiveCommands,
    StringCommands,
    ImageCommands,
    MediaCommands,
};

}  // namespace

std::span<const DataCommand> AllCommands() {
    // Built on the first call and kept for the life of the program, so the returned spans stay
    // valid.
    static const std::vector<DataCommand> commands = [] {
        std::vector<DataCommand> all;
        for (CommandGroup group : kGroups) {
            const std::span<const DataCommand> table = group();
            all.insert(all.end(), table.begin(), table.end());
        }
        return all;
    }();
    return commands;
}

}  // namespace tesk_data
