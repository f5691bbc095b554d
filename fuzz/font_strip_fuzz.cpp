// Fuzz target of the bitmap-table removal from sfnt font files.
#include <vector>

#include "core/font_file.hpp"
#include "fuzz_support.hpp"

namespace {

int FuzzOne(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    const game::FontStripOutcome outcome = game::Font_StripBitmapTables(bytes);
    if (outcome != game::FontStripOutcome::Stripped) {
        fuzz::Expect(bytes.size() == size && std::equal(bytes.begin(), bytes.end(), data));
        return 0;
    }
    // The rebuilt directory and the kept tables each fit in the old file.
    fuzz::Expect(bytes.size() <= 2 * size);
    fuzz::Touch(bytes);
    // A rebuilt file has nothing left to strip.
    std::vector<std::uint8_t> again = bytes;
    fuzz::Expect(game::Font_StripBitmapTables(again) == game::FontStripOutcome::Unchanged);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WithinHeapBudget(size, [&] { FuzzOne(data, size); });
    return 0;
}
