// The promises every archive reader keeps, checked on whatever it gave back: each region inside the
// bytes, each entry pointing at a region, each fork entry's data inside the fork.
#pragma once

#include "core/resource_archive.hpp"
#include "core/resource_fork.hpp"
#include "fuzz_support.hpp"

namespace fuzz {

inline void CheckArchive(const game::ResourceArchive& archive) {
    const game::ByteSpan bytes(archive.bytes);
    for (const game::ResourceRegion& region : archive.regions) {
        Expect(game::Bytes_Fits(bytes, region.offset, region.length));
    }
    for (const game::ResourceEntry& entry : archive.entries) {
        Expect(entry.region < archive.regions.size());
        const game::ByteSpan data = game::ResourceArchive_EntryBytes(archive, entry);
        Expect(data.size() == archive.regions[entry.region].length);
        Touch(data);
        TouchText(entry.name);
    }
}

inline void CheckFork(const game::ResourceForkImage& image) {
    const game::ByteSpan bytes(image.bytes);
    for (const game::ForkEntry& entry : image.entries) {
        Expect(game::Bytes_Fits(bytes, entry.data_offset, entry.data_length));
        Touch(game::Bytes_Slice(bytes, entry.data_offset, entry.data_length));
        TouchText(entry.name);
    }
}

}  // namespace fuzz
