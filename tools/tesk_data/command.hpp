// The subcommands of tesk-data. Each group of subcommands lives in its own file and exposes one
// table; command_table.cpp lists the groups. A new group is a new file and one line there.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tesk_data {

inline constexpr int kExitOk = 0;
inline constexpr int kExitAbsent = 1;  // the resource is absent, or the data were refused
inline constexpr int kExitUsage = 2;

using CommandArguments = std::span<const std::string>;

struct DataCommand {
    std::string_view name;
    std::string_view arguments;    // for the usage text, e.g. "PATH TYPE ID OUT"
    std::string_view description;  // one line for the usage text
    std::size_t argument_count;    // checked by the dispatcher before `run`
    int (*run)(CommandArguments arguments);
};

// The groups. Each returns its own table.
std::span<const DataCommand> ArchiveCommands();
std::span<const DataCommand> StringCommands();
std::span<const DataCommand> ImageCommands();
std::span<const DataCommand> MediaCommands();

// Every subcommand of every group, in the order of the groups.
std::span<const DataCommand> AllCommands();

}  // namespace tesk_data
