// String archives for rule tests.
#include "support/scenario/string_archive.hpp"

#include "core/resource_db.hpp"
#include "core/string_lookup.hpp"
#include "kit/text_writers.hpp"

namespace testkit {

// Collects resources in a writer and publishes them as the core archive of a sandboxed install
// root. List, String and Resource return the builder so that calls can be chained. Open then
// writes what was collected, configures the sandbox as the root and opens the database, so
// resources have to be added before it.
StringArchive& StringArchive::List(std::int16_t id, const std::map<std::uint16_t, std::string>& entries) {
    kit::StrListWriter list;
    // The map is sorted, so its last key is the highest entry: keys 1 and 3 give a count of 3,
    // with entry 2 written empty.
    const std::uint16_t count = entries.empty() ? 0 : entries.rbegin()->first;
    // The counter is wider than the count, so a count of 65535 still ends the loop.
    for (std::uint32_t n = 1; n <= count; ++n) {
        const auto named = entries.find(static_cast<std::uint16_t>(n));
        list.Entry(named != entries.end() ? named->second : std::string());
    }
    writer_.Add(game::kStrListResourceType, id, list.Build());
    return *this;
}

StringArchive& StringArchive::String(std::int16_t id, std::string_view text) {
    writer_.Add(game::kStrResourceType, id, kit::StrWriter::Build(text));
    return *this;
}

StringArchive& StringArchive::Resource(game::ResType type, std::int16_t id, std::span<const std::uint8_t> bytes) {
    writer_.Add(type, id, bytes);
    return *this;
}

void StringArchive::Open() {
    writer_.MapFirst();
    sandbox_.WriteCore(writer_.Build());
    sandbox_.ConfigureRoot();
    game::ResourceDb::Instance().EnsureOpen();
}

}  // namespace testkit
