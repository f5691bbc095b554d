// The binary preferences file.
#include "platform/preferences.hpp"

#include <fstream>
#include <system_error>

#include "core/file_replace.hpp"
#include "core/install_root.hpp"
#include "core/log.hpp"

namespace game {

namespace fs = std::filesystem;

namespace {

// Byte offsets of the words the file holds besides the tag and the stored key slots.
constexpr std::size_t kMusicOnOffset = 2;
// These offsets are the file format: changing one makes existing files read wrongly. Each is the
// position of the low byte of a two-byte word.
constexpr std::size_t kSoundVolumeOffset = 6;
// The 34 key words fill bytes 8 to 75, well short of the next named word at 98.
constexpr std::size_t kFirstKeyOffset = 8;
// The greyed options are laid out in an order of their own, not the order of the fields.
constexpr std::size_t kGreyedOption8Offset = 98;
constexpr std::size_t kGreyedOption1Offset = 100;
constexpr std::size_t kGreyedOption9Offset = 102;
constexpr std::size_t kShipAnimationSetsOffset = 106;
constexpr std::size_t kGreyedOption12Offset = 108;
constexpr std::size_t kGreyedOption14Offset = 110;
constexpr std::size_t kGreyedOption13Offset = 112;
constexpr std::size_t kGreyedOption17Offset = 114;
constexpr std::size_t kLandingSoundOffset = 116;
constexpr std::size_t kStarmapBordersOffset = 118;
constexpr std::size_t kFadeToBlackOffset = 120;
constexpr std::size_t kGreyedOption21Offset = 122;
constexpr std::size_t kGreyedLevelOffset = 124;

using PrefsBytes = std::array<std::uint8_t, kPrefsFileSize>;

// Stores the low byte first whatever the machine's byte order: 0x0148 becomes 0x48, 0x01. The
// offset is not checked, so offset + 1 must lie inside the array.
void PutWord(PrefsBytes& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The inverse of PutWord. The span's length is not checked here, so the caller must have done
// that.
std::uint16_t GetWord(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

}  // namespace

void Prefs_SetDefaultKeyMap(TeskPreferences& prefs) {
    prefs.key_map = KeyMap_DefaultKeys();
}

void Prefs_SetDefaults(TeskPreferences& prefs) {
    // Built in a fresh struct and assigned whole, so a field added later is reset as well, by its
    // own initialiser.
    TeskPreferences defaults;
    Prefs_SetDefaultKeyMap(defaults);
    prefs = defaults;
}

std::array<std::uint8_t, kPrefsFileSize> Prefs_Encode(const TeskPreferences& prefs) {
    // Zero-filled first, because some words, such as those at 4, 104 and from 126 on, are not
    // written below and must still have a fixed value.
    PrefsBytes bytes{};
    PutWord(bytes, 0, kPrefsFormatTag);
    PutWord(bytes, kMusicOnOffset, prefs.music_on ? 1 : 0);
    // Only the low 16 bits fit in the word, so a value outside 0..65535 does not come back as it
    // was.
    PutWord(bytes, kSoundVolumeOffset, static_cast<std::uint16_t>(prefs.sound_volume & 0xFFFF));
    for (std::size_t i = 0; i < kStoredKeySlotOrder.size(); ++i) {
        // The loop index gives the place in the file and the table gives the slot: i = 0 writes
        // slot 21 at offset 8, i = 33 writes slot 52 at offset 74. Slots missing from the table
        // are not saved.
        PutWord(bytes, kFirstKeyOffset + 2 * i, prefs.key_map[kStoredKeySlotOrder[i]]);
    }
    PutWord(bytes, kGreyedOption8Offset, prefs.greyed_option_8 ? 1 : 0);
    PutWord(bytes, kGreyedOption1Offset, prefs.greyed_option_1 ? 1 : 0);
    PutWord(bytes, kGreyedOption9Offset, prefs.greyed_option_9 ? 1 : 0);
    PutWord(bytes, kShipAnimationSetsOffset, prefs.ship_animation_sets ? 1 : 0);
    PutWord(bytes, kGreyedOption12Offset, prefs.greyed_option_12 ? 1 : 0);
    PutWord(bytes, kGreyedOption14Offset, prefs.greyed_option_14 ? 1 : 0);
    PutWord(bytes, kGreyedOption13Offset, prefs.greyed_option_13 ? 1 : 0);
    PutWord(bytes, kGreyedOption17Offset, prefs.greyed_option_17 ? 1 : 0);
    PutWord(bytes, kLandingSoundOffset, prefs.landing_sound ? 1 : 0);
    PutWord(bytes, kStarmapBordersOffset, prefs.starmap_borders ? 1 : 0);
    PutWord(bytes, kFadeToBlackOffset, prefs.fade_to_black ? 1 : 0);
    PutWord(bytes, kGreyedOption21Offset, prefs.greyed_option_21 ? 1 : 0);
    PutWord(bytes, kGreyedLevelOffset, static_cast<std::uint16_t>(prefs.greyed_level & 0xFFFF));
    return bytes;
}

bool Prefs_Decode(std::span<const std::uint8_t> bytes, TeskPreferences& out) {
    // The size test has to stand first: GetWord reads bytes 0 and 1 unchecked, and a shorter span
    // must be refused before that.
    if (bytes.size() != kPrefsFileSize || GetWord(bytes, 0) != kPrefsFormatTag) {
        return false;
    }
    // Every field the file does not honour comes back at its default.
    TeskPreferences prefs;
    Prefs_SetDefaultKeyMap(prefs);
    // Any nonzero word counts as on, although Prefs_Encode writes just 0 or 1.
    prefs.music_on = GetWord(bytes, kMusicOnOffset) != 0;
    // Taken without narrowing, so it can be anything up to 65535.
    prefs.sound_volume = GetWord(bytes, kSoundVolumeOffset);
    // Any code is taken as stored, unbound codes and duplicates included.
    for (std::size_t i = 0; i < kStoredKeySlotOrder.size(); ++i) {
        prefs.key_map[kStoredKeySlotOrder[i]] = GetWord(bytes, kFirstKeyOffset + 2 * i);
    }
    prefs.landing_sound = GetWord(bytes, kLandingSoundOffset) != 0;
    prefs.starmap_borders = GetWord(bytes, kStarmapBordersOffset) != 0;
    prefs.fade_to_black = GetWord(bytes, kFadeToBlackOffset) != 0;
    // Replaces the whole struct, fields without a word in the file included: run_in_window is true
    // after every successful decode, whatever it was before.
    out = prefs;
    return true;
}

std::optional<fs::path> Prefs_GetPath() {
    const std::optional<fs::path> support = SupportFolder_Resolve();
    if (!support) {
        return std::nullopt;
    }
    return *support / kPrefsFileName;
}

bool Prefs_Parse(const fs::path& path, TeskPreferences& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    // One byte more than the file may hold, so a longer file is refused without reading it all.
    std::array<char, kPrefsFileSize + 1> buffer{};
    // Asking for 141 bytes makes a proper 140-byte file hit its end, which sets the stream's fail
    // bit. That is why the test below asks for bad() and not for any failure.
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (in.bad()) {
        return false;
    }
    // The count does the length check: 140 passes in Prefs_Decode, while 141 means the file is
    // longer and is refused there.
    const auto count = static_cast<std::size_t>(in.gcount());
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(buffer.data()), count);
    return Prefs_Decode(bytes, out);
}

bool Prefs_Load(TeskPreferences& prefs) {
    const std::optional<fs::path> path = Prefs_GetPath();
    if (!path) {
        return false;
    }
    return Prefs_Parse(*path, prefs);
}

bool Prefs_Write(const fs::path& path, const TeskPreferences& prefs) {
    const PrefsBytes bytes = Prefs_Encode(prefs);
    const fs::path folder = path.parent_path();
    // A bare file name has no parent folder, and there is nothing to create for it.
    if (!folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        // A folder that already exists is not an error here, so repeated saves pass.
        if (ec) {
            Log_Error("preferences: cannot create '{}': {}", folder.string(), ec.message());
            return false;
        }
    }
    if (File_ReplaceContents(path, bytes) != FileReplaceStatus::Replaced) {
        Log_Error("preferences: failed writing '{}'", path.string());
        return false;
    }
    return true;
}

bool Prefs_Save(const TeskPreferences& prefs) {
    const std::optional<fs::path> path = Prefs_GetPath();
    if (!path) {
        return false;
    }
    // Prefs_Write has already logged the reason, so no second line is added.
    if (!Prefs_Write(*path, prefs)) {
        return false;
    }
    Log_Info("preferences: saved '{}'", path->string());
    return true;
}

}  // namespace game
