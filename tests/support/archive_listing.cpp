// Archive listings for tests.
#include "support/archive_listing.hpp"

#include <fmt/format.h>

namespace testkit {

// Turns archive entries into values that tests can compare with == and that GoogleTest prints
// through PrintTo on a mismatch, giving the data's size instead of its bytes.
void PrintTo(const ListedResource& resource, std::ostream* os) {
    *os << fmt::format("{:08x}/{} name={:?} {} bytes", resource.type, resource.id, resource.name,
                       resource.data.size());
}

std::vector<ListedResource> ListArchive(const game::ResourceArchive& archive) {
    std::vector<ListedResource> listed;
    for (const game::ResourceEntry& entry : archive.entries) {
        const game::ByteSpan data = game::ResourceArchive_EntryBytes(archive, entry);
        // Copying the bytes keeps the listing independent of the archive's storage.
        listed.push_back({entry.type, entry.id, entry.name, {data.begin(), data.end()}});
    }
    return listed;
}

}  // namespace testkit
