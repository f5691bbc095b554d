// Fuzz target of the text conversions at the font library's boundary: whatever the bytes, the
// result is valid UTF-8, and text that already is UTF-8 passes unchanged.
#include "core/text_encoding.hpp"
#include "fuzz_support.hpp"

namespace {

int FuzzOne(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::InputText(data, size);
    const std::string from_roman = game::Text_MacRomanToUtf8(text);
    fuzz::Expect(game::Text_IsValidUtf8(from_roman));
    fuzz::Expect(from_roman.size() >= size && from_roman.size() <= 3 * size);
    const std::string converted = game::Text_ToUtf8(text);
    fuzz::Expect(game::Text_IsValidUtf8(converted));
    if (game::Text_IsValidUtf8(text)) {
        fuzz::Expect(converted == text);
    } else {
        fuzz::Expect(converted == from_roman);
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WithinHeapBudget(size, [&] { FuzzOne(data, size); });
    return 0;
}
