// Sorted resource collection, written through the kit's archive writers.
#include "demo_data/demo_archive.hpp"

#include <stdexcept>

#include "kit/fork_writer.hpp"
#include "kit/qarn_writer.hpp"

namespace demo {

// Stores a resource under its type and id, the key that both builders iterate in order: by type,
// then by signed id, so a negative id precedes 128 of the same type.
void DemoArchive::Add(game::ResType type, std::int16_t id, std::vector<std::uint8_t> bytes, std::string name) {
    // try_emplace leaves an existing entry untouched, so a duplicate throws with the first
    // resource still in place. The passed bytes and name are already moved into the temporary
    // Entry by then.
    const auto [it, inserted] = entries_.try_emplace({type, id}, Entry{std::move(bytes), std::move(name)});
    if (!inserted) {
        throw std::logic_error("demo data: resource " + std::to_string(type) + "/" + std::to_string(id) +
                               " added twice");
    }
}

std::vector<std::uint8_t> DemoArchive::BuildQarn() const {
    kit::QarnWriter writer;
    writer.MapFirst();
    for (const auto& [key, entry] : entries_) writer.Add(key.first, key.second, entry.bytes, entry.name);
    return writer.Build();
}

std::vector<std::uint8_t> DemoArchive::BuildFork() const {
    kit::ForkWriter writer;
    for (const auto& [key, entry] : entries_) writer.Add(key.first, key.second, entry.bytes, entry.name);
    return writer.Build();
}

}  // namespace demo
