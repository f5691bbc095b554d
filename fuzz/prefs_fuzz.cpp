// Fuzz target of the classic preferences file: the bytes decoded in memory and read from a file
// agree, and whatever was accepted writes back to bytes that read back the same.
#include "platform/preferences.hpp"
#include "fuzz_support.hpp"

namespace {

int FuzzOne(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    game::TeskPreferences decoded;
    const bool accepted = game::Prefs_Decode(bytes, decoded);

    const std::filesystem::path file = fuzz::ScratchFolder() / std::string(game::kPrefsFileName);
    fuzz::WriteScratchFile(file, bytes);
    game::TeskPreferences parsed;
    fuzz::Expect(game::Prefs_Parse(file, parsed) == accepted);
    if (!accepted)
        return 0;
    fuzz::Expect(parsed == decoded);

    const std::array<std::uint8_t, game::kPrefsFileSize> encoded = game::Prefs_Encode(decoded);
    game::TeskPreferences again;
    fuzz::Expect(game::Prefs_Decode(encoded, again));
    fuzz::Expect(again == decoded);
    for (std::size_t slot = 0; slot < game::kKeyMapSlotCount + 2; ++slot) {
        fuzz::TouchText(game::KeyMap_FormatKeyName(decoded.key_map[slot % game::kKeyMapSlotCount]));
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WithinHeapBudget(size, [&] { FuzzOne(data, size); });
    return 0;
}
