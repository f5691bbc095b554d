// Fuzz target of the 'STR#' entry reader: the first two bytes are the index asked for, big-endian,
// the rest is the list.
#include "core/string_lookup.hpp"
#include "fuzz_support.hpp"

namespace {

int FuzzOne(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const auto index = static_cast<std::uint16_t>((data[0] << 8) | data[1]);
    const game::ByteSpan list = fuzz::Input(data + 2, size - 2);
    if (const std::optional<std::string> entry = game::Str_ParseListEntry(list, index)) {
        fuzz::Expect(entry->size() <= 255 && entry->size() < list.size());
        fuzz::TouchText(*entry);
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WithinHeapBudget(size, [&] { FuzzOne(data, size); });
    return 0;
}
