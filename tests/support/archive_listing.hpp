// An archive's entries as comparable values, for tests that check what a reader found.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/resource_archive.hpp"

namespace testkit {

struct ListedResource {
    game::ResType type = 0;
    std::int16_t id = 0;
    std::string name;
    std::vector<std::uint8_t> data;
    bool operator==(const ListedResource&) const = default;
};

void PrintTo(const ListedResource& resource, std::ostream* os);

// Every entry in map order, with a copy of its bytes.
std::vector<ListedResource> ListArchive(const game::ResourceArchive& archive);

}  // namespace testkit
