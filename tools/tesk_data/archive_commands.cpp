// Subcommands over the archives themselves: list every resource, and extract one resource's bytes.
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "tesk_data/command.hpp"
#include "tesk_data/data_source.hpp"

namespace tesk_data {

namespace {

// Prints a listing of the resources behind a PATH, or copies the bytes of one of them to a file.
// Both commands open PATH as a DataSource, but the listing walks the archives entry by entry,
// while extraction goes through DataSource_GetBytes and gets the single match that lookup picks.
// The handlers index their arguments without testing the size, so they rely on the counts in the
// table at the end, which the dispatcher compares first.
std::string NameHex(const std::string& name) {
    if (name.empty()) {
        return "-";
    }
    std::string hex;
    for (char c : name) {
        // The cast gives the byte its value from 0 to 255 even where char is signed, so byte 0x8E
        // comes out as 8e.
        hex += fmt::format("{:02x}", static_cast<unsigned char>(c));
    }
    return hex;
}

// One line per resource: type, id, length, name bytes and the archive's path, tab-separated.
int RunList(CommandArguments arguments) {
    const std::optional<DataSource> source = DataSource_Open(arguments[0]);
    if (!source) {
        return kExitAbsent;
    }
    for (const game::ResourceArchive* archive : DataSource_Archives(*source)) {
        const std::string path = archive->path.string();
        for (const game::ResourceEntry& entry : archive->entries) {
            const game::ByteSpan bytes = game::ResourceArchive_EntryBytes(*archive, entry);
            fmt::print("{:08x}\t{}\t{}\t{}\t{}\n", entry.type, entry.id, bytes.size(), NameHex(entry.name), path);
        }
    }
    return kExitOk;
}

int RunRaw(CommandArguments arguments) {
    const std::optional<game::ResType> type = ParseTypeCode(arguments[1]);
    const std::optional<std::int16_t> id = ParseResourceId(arguments[2]);
    // Tested before PATH is opened, so a malformed TYPE or ID gives the usage status even when
    // PATH does not exist.
    if (!type || !id) {
        fmt::print(stderr, "tesk-data: TYPE must be 8 hex digits and ID a number from -32768 to 32767\n");
        return kExitUsage;
    }
    const std::optional<DataSource> source = DataSource_Open(arguments[0]);
    if (!source) {
        return kExitAbsent;
    }
    const std::optional<std::vector<std::uint8_t>> bytes = DataSource_GetBytes(*source, *type, *id);
    if (!bytes) {
        fmt::print(stderr, "tesk-data: no resource {:08x} {} in '{}'\n", *type, *id, arguments[0]);
        return kExitAbsent;
    }
    std::ofstream out(arguments[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    // Closing flushes what is still buffered, so the one test below covers a failed open, write or
    // flush.
    out.close();
    if (!out) {
        fmt::print(stderr, "tesk-data: could not write '{}'\n", arguments[3]);
        return kExitAbsent;
    }
    return kExitOk;
}

constexpr DataCommand kCommands[] = {
    {"list", "PATH", "every resource: type, id, length, name (hex) and archive, tab-separated", 1, RunList},
    {"raw", "PATH TYPE ID OUT", "write the bytes of resource TYPE (8 hex digits) ID to OUT", 4, RunRaw},
};

}  // namespace

std::span<const DataCommand> ArchiveCommands() {
    return kCommands;
}

}  // namespace tesk_data
