// tesk-data: looks inside the game's data for tests, reviewers and modders. The first argument
// names a subcommand; the dispatcher checks the argument count and runs it.
#include <exception>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tesk_data/command.hpp"

namespace {

// Routes the first argument to the matching entry of AllCommands and returns the handler's exit
// status. The usage text is generated from the same table, so a new entry appears in it with no
// change here. Asked-for help goes to standard output with success; a missing or unknown command
// sends it to standard error with the usage status.
void PrintUsage(std::FILE* out) {
    fmt::print(out, "usage: tesk-data COMMAND ARGUMENTS\n");
    for (const tesk_data::DataCommand& command : tesk_data::AllCommands()) {
        fmt::print(out, "  {} {}\n      {}\n", command.name, command.arguments, command.description);
    }
    fmt::print(out, "PATH is an archive file or an install root folder.\n"
                    "Exit status: 0 success, 1 absent or refused, 2 usage error.\n");
}

}  // namespace

int main(int argc, char** argv) {
    // Skips the program name; when argc is 0 there is none to skip and the list stays empty.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (arguments.empty()) {
        PrintUsage(stderr);
        return tesk_data::kExitUsage;
    }
    if (arguments[0] == "help" || arguments[0] == "--help" || arguments[0] == "-h") {
        PrintUsage(stdout);
        return tesk_data::kExitOk;
    }
    for (const tesk_data::DataCommand& command : tesk_data::AllCommands()) {
        if (command.name != arguments[0]) {
            continue;
        }
        // The subcommand's own name is not counted: raw with its four arguments makes a list of 5,
        // and 5 - 1 matches the table's 4.
        if (arguments.size() - 1 != command.argument_count) {
            fmt::print(stderr, "usage: tesk-data {} {}\n", command.name, command.arguments);
            return tesk_data::kExitUsage;
        }
        try {
            // The handler's span starts after the subcommand name, so its arguments[0] is PATH.
            return command.run(tesk_data::CommandArguments(arguments).subspan(1));
        } catch (const std::exception& error) {
            fmt::print(stderr, "tesk-data: {}\n", error.what());
            return tesk_data::kExitAbsent;
        }
    }
    fmt::print(stderr, "tesk-data: unknown command '{}'\n", arguments[0]);
    PrintUsage(stderr);
    return tesk_data::kExitUsage;
}
