// Runs a helper program with a chosen environment and captures its output and exit status.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testkit {

struct ChildResult {
    int exit_status = -1;  // the exit code, or 128 + signal number when the child was killed
    std::string standard_output;
    std::string standard_error;
};

struct ChildOptions {
    std::vector<std::string> arguments;
    // Each entry sets (value present) or removes (std::nullopt) one variable of the inherited environment.
    std::map<std::string, std::optional<std::string>> environment;
    std::optional<std::filesystem::path> working_directory;
};

ChildResult RunChild(const std::filesystem::path& program, const ChildOptions& options = {});

// The path of a helper program built under tests/helpers.
std::filesystem::path HelperPath(const std::string& name);

}  // namespace testkit
