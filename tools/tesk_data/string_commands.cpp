// Subcommands over the data's texts: the entries of one string list, as the game reads them.
#include <string>

#include <fmt/format.h>

#include "core/string_lookup.hpp"
#include "tesk_data/command.hpp"
#include "tesk_data/data_source.hpp"

namespace tesk_data {

namespace {

std::string BytesHex(const std::string& text) {
    std::string hex;
    for (char c : text) {
        hex += fmt::format("{:02x}", static_cast<unsigned char>(c));
    }
    return hex;
}

// One line per entry: its number from 1 and its bytes in hex (empty for an empty entry),
// tab-separated. Entries past the end of the data are absent, and so is every later one.
int RunStrings(CommandArguments arguments) {
    const std::optional<std::int16_t> list_id = ParseResourceId(arguments[1]);
    if (!list_id) {
        fmt::print(stderr, "tesk-data: LISTID must be a number from -32768 to 32767\n");
        return kExitUsage;
    }
    const std::optional<DataSource> source = DataSource_Open(arguments[0]);
    if (!source) {
        return kExitAbsent;
    }
    const std::optional<std::vector<std::uint8_t>> bytes =
        DataSource_GetBytes(*source, game::kStrListResourceType, *list_id);
    if (!bytes) {
        fmt::print(stderr, "tesk-data: no STR# {} in '{}'\n", *list_id, arguments[0]);
        return kExitAbsent;
    }
    const std::uint16_t count = game::Bytes_ReadBe16(*bytes, 0);
    for (std::uint32_t index = 1; index <= count; ++index) {
        const std::optional<std::string> entry = game::Str_ParseListEntry(*bytes, static_cast<std::uint16_t>(index));
        if (!entry) {
            fmt::print(stderr, "tesk-data: STR# {} declares {} entries; entry {} runs past its end\n", *list_id,
                       count, index);
            break;
        }
        fmt::print("{}\t{}\n", index, BytesHex(*entry));
    }
    return kExitOk;
}

constexpr DataCommand kCommands[] = {
    {"strings", "PATH LISTID", "every entry of STR# LISTID: number and bytes (hex), tab-separated", 2, RunStrings},
};

}  // namespace

std::span<const DataCommand> StringCommands() {
    return kCommands;
}

}  // namespace tesk_data
