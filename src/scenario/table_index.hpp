// Records by the 0-based index that ships, stellars and systems store (resource id - 128), for the
// tables whose lookups otherwise go by resource id. An index outside the table gives null.
#pragma once

#include <cstddef>
#include <vector>

namespace game {

template <typename Record>
const Record* Table_AtIndex(const std::vector<Record>& table, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) {
        return nullptr;
    }
    return &table[static_cast<std::size_t>(index)];
}

template <typename Record>
Record* Table_AtIndex(std::vector<Record>& table, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) {
        return nullptr;
    }
    return &table[static_cast<std::size_t>(index)];
}

}  // namespace game
