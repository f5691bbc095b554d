// System fonts and the fonttools cross-check for tests.
#include "support/fonts.hpp"

#include <sstream>

#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

namespace testkit {

namespace {

const std::filesystem::path kPython = "/usr/bin/python3";

}  // namespace

std::vector<std::uint8_t> ReadSystemFont(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return {};
    }
    return ReadFileBytes(path);
}

std::optional<std::vector<std::string>> FontTools_ListTables(const std::filesystem::path& font) {
    if (!std::filesystem::exists(kPython)) {
        return std::nullopt;
    }
    ChildOptions probe;
    probe.arguments = {"-c", "import fontTools.ttx"};
    if (RunChild(kPython, probe).exit_status != 0) {
        return std::nullopt;
    }
    ChildOptions list;
    list.arguments = {"-m", "fontTools.ttx", "-l", font.string()};
    const ChildResult listing = RunChild(kPython, list);
    std::vector<std::string> tags;
    if (listing.exit_status != 0) {
        return tags;
    }
    // Rows after the two heading lines: "    tag  0xCHECKSUM  length  offset"; a tag may hold a
    // blank ("cvt "), so the row is read from its end.
    std::istringstream lines(listing.standard_output);
    std::string line;
    bool in_rows = false;
    while (std::getline(lines, line)) {
        if (line.find("----") != std::string::npos) {
            in_rows = true;
            continue;
        }
        if (!in_rows || line.find("0x") == std::string::npos) {
            continue;
        }
        const std::size_t checksum = line.find("0x");
        std::string tag = line.substr(0, checksum);
        const std::size_t first = tag.find_first_not_of(' ');
        tag = first == std::string::npos ? std::string() : tag.substr(first);
        while (tag.size() > 4 && tag.back() == ' ') tag.pop_back();
        while (tag.size() < 4) tag.push_back(' ');
        tags.push_back(tag);
    }
    return tags;
}

}  // namespace testkit
