// The resources of one archive of the demo data, kept sorted by type code and id so that the
// files come out the same whatever order the areas add them in.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/four_cc.hpp"

namespace demo {

class DemoArchive {
public:
    // Adding a (type, id) twice is a fault of the generator and throws std::logic_error.
    void Add(game::ResType type, std::int16_t id, std::vector<std::uint8_t> bytes, std::string name = {});
    bool Has(game::ResType type, std::int16_t id) const { return entries_.count({type, id}) != 0; }
    std::size_t Count() const { return entries_.size(); }

    // A QARN archive with the map listed first.
    std::vector<std::uint8_t> BuildQarn() const;
    // A classic resource fork.
    std::vector<std::uint8_t> BuildFork() const;

private:
    struct Entry {
        std::vector<std::uint8_t> bytes;
        std::string name;
    };
    std::map<std::pair<game::ResType, std::int16_t>, Entry> entries_;
};

}  // namespace demo
