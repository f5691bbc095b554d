// Fuzz target of the typed resource loaders: the first byte picks the type, the rest is the
// resource, read by the byte-level parser where there is one and through a database of one archive
// otherwise, just as the screens load them.
#include "core/resource_loaders.hpp"
#include "core/string_lookup.hpp"
#include "one_archive_db.hpp"

namespace {

// The database's one resource is stored under this id and the loaders that take an id ask for the
// same one, so a lookup can't miss for want of a matching number.
constexpr std::int16_t kId = 128;

void OpenDatabaseWith(game::ResType type, game::ByteSpan resource) {
    fuzz::OneArchiveDb_Open(type, kId, resource);
}

void CheckText(const std::optional<std::string>& text) {
    if (text)
        fuzz::TouchText(*text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::OneArchiveDb_Prepare();
    return 0;
}

namespace {

int FuzzOne(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The empty input has returned already, so size - 1 can't wrap. The selector byte is left out:
    // the parser and the database see the bytes from data[1] on.
    const game::ByteSpan resource = fuzz::Input(data + 1, size - 1);
    // The remainder gives each of the 256 selector values a case: 0x0F picks the string list, as
    // 15 % 8 = 7. The seed writer's selectors 0 to 7 depend on these case numbers.
    switch (data[0] % 8) {
        case 0:
            OpenDatabaseWith(game::kDescResourceType, resource);
            if (const auto desc = game::Resource_LoadDesc(kId)) {
                fuzz::TouchText(desc->text);
                fuzz::Expect(desc->tail_text.size() <= 32);
            }
            break;
        case 1:
            OpenDatabaseWith(game::kDlogResourceType, resource);
            game::Resource_LoadDlog(kId);
            break;
        case 2:
            OpenDatabaseWith(game::kDitlResourceType, resource);
            if (const auto items = game::Resource_LoadDitl(kId)) {
                // An item takes up at least one byte of the resource, so a count that claims more
                // than the data holds must not turn into items.
                fuzz::Expect(items->size() <= resource.size());
                for (const game::DitlItem& item : *items)
                    fuzz::TouchText(item.text);
            }
            break;
        case 3:
            OpenDatabaseWith(game::kMenuResourceType, resource);
            if (const auto menu = game::Resource_LoadMenu(kId)) {
                fuzz::TouchText(menu->title);
                for (const std::string& item : menu->items)
                    fuzz::TouchText(item);
            }
            break;
        case 4:
            // The byte-level parser runs first so that its numbers can be checked. The load
            // through the database follows even when the parser has rejected the bytes.
            if (const auto spin = game::Resource_ParseSpin(resource)) {
                fuzz::Expect(spin->frame_width >= 1 && spin->frame_width <= 1024);
                fuzz::Expect(spin->tiles_across >= 1 && spin->tiles_across <= 64);
            }
            OpenDatabaseWith(game::kSpinResourceType, resource);
            game::Resource_LoadSpin(static_cast<std::uint16_t>(kId));
            break;
        case 5:
            game::Resource_ParseColr(resource);
            OpenDatabaseWith(game::kColrResourceType, resource);
            game::Resource_LoadColr();
            break;
        case 6:
            OpenDatabaseWith(game::kStrResourceType, resource);
            CheckText(game::Str_GetString(kId));
            break;
        case 7: {
            OpenDatabaseWith(game::kStrListResourceType, resource);
            // With a count of 0 the indexes tried below are 1, 0 and 1. With 65535 the sum is cut
            // back to 16 bits and the last index is 0.
            const std::uint16_t count = game::Str_CountListEntries(kId);
            // The last entries and one past them, and a string of the same number.
            for (std::uint16_t index : {std::uint16_t{1}, count, static_cast<std::uint16_t>(count + 1)}) {
                CheckText(game::Str_GetListEntry(kId, index));
                CheckText(game::Str_GetStringOrListEntry(kId, index, kId));
            }
            break;
        }
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WithinHeapBudget(size, [&] { FuzzOne(data, size); });
    return 0;
}
