// The binary preferences file and the published key map.
#include "app/preferences.hpp"

#include <fstream>
#include <system_error>

#include "core/file_replace.hpp"
#include "core/install_root.hpp"
#include "core/log.hpp"
#include "platform/sdl_platform.hpp"

namespace game {

namespace fs = std::filesystem;

namespace {

// Slots 0..52; the rest of the map is 0.
constexpr std::array<PcKeyCode, 53> kDefaultKeys = {
    0x0011, 0x001F, 0x0039, 0x001D, 0x0015, 0x0026, 0x001C, 0x001E, 0x0031, 0x0032,  // 0..9
    0x0029, 0x0013, 0x0023, 0x002B, 0x0024, 0x0025, 0x0030, 0x002D, 0x000C, 0x0063,  // 10..19
    0x0064, 0x0061, 0x0066, 0x0001, 0x002C, 0x0019, 0x003B, 0x003C, 0x003D, 0x003E,  // 20..29
    0x0068, 0x0069, 0x0060, 0x00FF, 0x00FF, 0x0040, 0x0005, 0x0065, 0x0062, 0x0067,  // 30..39
    0x0017, 0x0016, 0x0012, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0021, 0x0020,  // 40..49
    0x002F, 0x002E, 0x0058,                                                          // 50..52
};

// Byte offsets of the words the file holds besides the tag and the stored key slots.
constexpr std::size_t kMusicOnOffset = 2;
constexpr std::size_t kSoundVolumeOffset = 6;
// The stored keys take two bytes each and must end before offset 98, which leaves room for 45
// slots.
constexpr std::size_t kFirstKeyOffset = 8;
// The greyed options are laid out in an order of their own, not the order of the fields.
constexpr std::size_t kGreyedOption8Offset = 98;
constexpr std::size_t kGreyedOption1Offset = 100;
constexpr std::size_t kGreyedOption9Offset = 102;
// The word at 104, just before this one, has no field and is written as 0.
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

// Stores the low byte first whatever the machine's byte order: 0x0138 becomes 0x38, 0x01. The
// caller must keep offset + 1 inside the array.
void PutWord(PrefsBytes& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The inverse of PutWord. It checks no bounds, so Prefs_Decode tests the size before calling it.
std::uint16_t GetWord(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// Two different codes mean that a slot has no key; lookups and key names must treat them alike.
bool IsUnbound(PcKeyCode code) {
    return code == kPcKeyUnbound || code == kPcKeyNone;
}

// Key names by code, 0x00..0x6F; an empty name marks a code that no key has.
constexpr std::array<std::string_view, 0x70> kKeyNames = {
    "",       "Escape", "1",       "2",      "3",     "4",      "5",         "6",          // 0x00
    "7",      "8",      "9",       "0",      "-",     "=",      "Backspace", "Tab",        // 0x08
    "Q",      "W",      "E",       "R",      "T",     "Y",      "U",         "I",          // 0x10
    "O",      "P",      "[",       "]",      "Return", "Ctrl",  "A",         "S",          // 0x18
    "D",      "F",      "G",       "H",      "J",     "K",      "L",         ";",          // 0x20
    "'",      "`",      "LShift",  "\\",     "Z",     "X",      "C",         "V",          // 0x28
    "B",      "N",      "M",       ",",      ".",     "/",      "RShift",    "KPad*",      // 0x30
    "LAlt",   "Space",  "Caps Lock", "F1",   "F2",    "F3",     "F4",        "F5",         // 0x38
    "F6",     "F7",     "F8",      "F9",     "F10",   "NumLck", "ScrLck",    "KPad7",      // 0x40
    "KPad8",  "KPad9",  "KPad-",   "KPad4",  "KPad5", "KPad6",  "KPad+",     "KPad1",      // 0x48
    "KPad2",  "KPad3",  "KPad0",   "KPad.",  "",      "",       "",          "F11",        // 0x50
    "F12",    "",       "",        "",       "",      "",       "",          "",           // 0x58
    "Home",   "Up",     "Page Up", "Left",   "Right", "End",    "Down",      "Page Down",  // 0x60
    "Insert", "Delete", "KPadEnter", "RCtrl", "KPad/", "PrtScn", "Pause",    "RAlt",       // 0x68
};

// Borrowed, not owned: the published map must outlive its use here and hold kKeyMapSlotCount
// codes. Null selects the default map.
const PcKeyCode* g_active_keys = nullptr;

// Returns the map itself rather than a copy, so changes made to a published map show at the next
// lookup.
const PcKeyCode* ActiveKeys() {
    if (g_active_keys != nullptr) {
        return g_active_keys;
    }
    // Built once, thread-safely, for lookups that run before the runtime publishes its map.
    static const TeskPreferences fallback = [] {
        TeskPreferences prefs;
        Prefs_SetDefaultKeyMap(prefs);
        return prefs;
    }();
    // The fallback is static, so this pointer stays valid after the return.
    return fallback.key_map.data();
}

}  // namespace

void Prefs_SetDefaultKeyMap(TeskPreferences& prefs) {
    // Cleared first, because the defaults cover only the first 53 slots and older bindings would
    // otherwise remain in the rest.
    prefs.key_map.fill(0);
    std::copy(kDefaultKeys.begin(), kDefaultKeys.end(), prefs.key_map.begin());
}

// Fields other than the key map take the initial values TeskPreferences gives them.
void Prefs_SetDefaults(TeskPreferences& prefs) {
    TeskPreferences defaults;
    Prefs_SetDefaultKeyMap(defaults);
    prefs = defaults;
}

std::array<std::uint8_t, kPrefsFileSize> Prefs_Encode(const TeskPreferences& prefs) {
    // Zeroed at the start, so words that no field claims are written as 0 and equal preferences
    // give equal bytes.
    PrefsBytes bytes{};
    PutWord(bytes, 0, kPrefsFormatTag);
    PutWord(bytes, kMusicOnOffset, prefs.music_on ? 1 : 0);
    // Only the low 16 bits of the volume are kept.
    PutWord(bytes, kSoundVolumeOffset, static_cast<std::uint16_t>(prefs.sound_volume & 0xFFFF));
    for (std::size_t i = 0; i < kStoredKeySlotOrder.size(); ++i) {
        // The position in the file and the slot number differ: the fourth stored word, at offset
        // 14, holds the slot that kStoredKeySlotOrder[3] names.
        PutWord(bytes, kFirstKeyOffset + 2 * i, prefs.key_map[kStoredKeySlotOrder[i]]);
    }
    // The greyed options, the greyed level and the ship animation sets are written but not read
    // back by Prefs_Decode, so a changed value lasts only until the next load.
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

// On false, out is left untouched. The size is tested before the tag, since reading the tag needs
// at least two bytes.
bool Prefs_Decode(std::span<const std::uint8_t> bytes, TeskPreferences& out) {
    if (bytes.size() != kPrefsFileSize || GetWord(bytes, 0) != kPrefsFormatTag) {
        return false;
    }
    // Every field the file does not honour comes back at its default.
    TeskPreferences prefs;
    Prefs_SetDefaultKeyMap(prefs);
    // Any word other than 0 counts as on, although Prefs_Encode writes only 0 or 1.
    prefs.music_on = GetWord(bytes, kMusicOnOffset) != 0;
    prefs.sound_volume = GetWord(bytes, kSoundVolumeOffset);
    // Any code is taken as stored, unbound codes and duplicates included.
    for (std::size_t i = 0; i < kStoredKeySlotOrder.size(); ++i) {
        prefs.key_map[kStoredKeySlotOrder[i]] = GetWord(bytes, kFirstKeyOffset + 2 * i);
    }
    prefs.landing_sound = GetWord(bytes, kLandingSoundOffset) != 0;
    prefs.starmap_borders = GetWord(bytes, kStarmapBordersOffset) != 0;
    prefs.fade_to_black = GetWord(bytes, kFadeToBlackOffset) != 0;
    // Assigned in one step after everything is read, so the caller does not see a half-filled
    // result.
    out = prefs;
    return true;
}

// Empty when no support folder can be resolved; loading and saving then return false.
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
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // Only bad() is tested: a file of the right size is shorter than the buffer, so the read hits
    // the end and sets the fail state even though all went well.
    if (in.bad()) {
        return false;
    }
    // The count of bytes really read carries the size check: a short file gives fewer than
    // kPrefsFileSize and a longer one exactly one more, and Prefs_Decode refuses both.
    const auto count = static_cast<std::size_t>(in.gcount());
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(buffer.data()), count);
    return Prefs_Decode(bytes, out);
}

// On false, prefs keeps what it held, so a caller that wants defaults must set them beforehand.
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
    // A bare file name has no parent folder, and there is then nothing to create.
    if (!folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        // The error code is tested, not the return value, because create_directories also returns
        // false when the folder already exists.
        if (ec) {
            Log_Error("preferences: cannot create '{}': {}", folder.string(), ec.message());
            return false;
        }
    }
    // Every status other than Replaced counts as a failed write.
    if (File_ReplaceContents(path, bytes) != FileReplaceStatus::Replaced) {
        Log_Error("preferences: failed writing '{}'", path.string());
        return false;
    }
    return true;
}

// Prefs_Write logs its own failures, so this adds only the message for success; a missing path
// returns false without a message here.
bool Prefs_Save(const TeskPreferences& prefs) {
    const std::optional<fs::path> path = Prefs_GetPath();
    if (!path) {
        return false;
    }
    if (!Prefs_Write(*path, prefs)) {
        return false;
    }
    Log_Info("preferences: saved '{}'", path->string());
    return true;
}

// Keeps the pointer, not the codes. Publish null before the map is destroyed, which brings the
// lookups back to the defaults.
void KeyMap_SetActive(const PcKeyCode* keys) {
    g_active_keys = keys;
}

PcKeyCode KeyMap_GetActionKey(std::size_t slot) {
    // Tested before the map is indexed, since the map is a plain pointer without a length.
    if (slot >= kKeyMapSlotCount) {
        return kPcKeyNone;
    }
    const PcKeyCode code = ActiveKeys()[slot];
    // Both unbound codes come out as kPcKeyNone, so callers compare with one value.
    return IsUnbound(code) ? kPcKeyNone : code;
}

bool KeyMap_IsActionDown(const SdlPlatform& platform, std::size_t slot) {
    const PcKeyCode code = KeyMap_GetActionKey(slot);
    // A slot without a key is never down, and the platform is not asked about it.
    if (code == kPcKeyNone) {
        return false;
    }
    return platform.IsKeyHeld(code);
}

std::string KeyMap_FormatKeyName(PcKeyCode code) {
    if (IsUnbound(code)) {
        return "none";
    }
    // The size test must come first, as codes can lie beyond the table.
    if (code < kKeyNames.size() && !kKeyNames[code].empty()) {
        return std::string(kKeyNames[code]);
    }
    // Codes without a name are shown in decimal: 0x54, if it is not an unbound code, gives "Key
    // 84".
    return "Key " + std::to_string(code);
}

std::string KeyMap_GetKeyName(PcKeyCode code) {
    return KeyMap_FormatKeyName(code);
}

// Drops only the published map; the default map, once built, is kept and used again.
void KeyMap_ResetForTesting() {
    g_active_keys = nullptr;
}

}  // namespace game
