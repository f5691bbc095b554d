// The published key map and the key names.
#include "platform/key_map.hpp"

#include <algorithm>
#include <string_view>

#include "platform/sdl_platform.hpp"

namespace game {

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

// Two codes mean that a slot has no key; lookups and key names both test through here so that they
// agree on it.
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

// Not owned. Null means that no map is published and the defaults apply.
const PcKeyCode* g_active_keys = nullptr;

const PcKeyCode* ActiveKeys() {
    if (g_active_keys != nullptr) {
        return g_active_keys;
    }
    // Built once, thread-safely, for lookups that run before the runtime publishes its map.
    static const std::array<PcKeyCode, kKeyMapSlotCount> fallback = KeyMap_DefaultKeys();
    return fallback.data();
}

}  // namespace

// The array starts zeroed and the copy overwrites only the first 53 slots, so the map must have at
// least that many.
std::array<PcKeyCode, kKeyMapSlotCount> KeyMap_DefaultKeys() {
    std::array<PcKeyCode, kKeyMapSlotCount> keys{};
    std::copy(kDefaultKeys.begin(), kDefaultKeys.end(), keys.begin());
    return keys;
}

// Keeps the pointer, not a copy: the array must hold kKeyMapSlotCount codes and outlive its use
// here. Later edits to it show up in the next lookup, and null brings back the defaults.
void KeyMap_SetActive(const PcKeyCode* keys) {
    g_active_keys = keys;
}

PcKeyCode KeyMap_GetActionKey(std::size_t slot) {
    // Checked before indexing, because the published map is a bare pointer without a length.
    if (slot >= kKeyMapSlotCount) {
        return kPcKeyNone;
    }
    const PcKeyCode code = ActiveKeys()[slot];
    // Folds both unbound codes into kPcKeyNone, so callers have one value to test for. With the
    // default map, slot 25 gives 0x19.
    return IsUnbound(code) ? kPcKeyNone : code;
}

bool KeyMap_IsActionDown(const SdlPlatform& platform, std::size_t slot) {
    const PcKeyCode code = KeyMap_GetActionKey(slot);
    // An unbound slot is never down; without this test its marker would be passed to the platform
    // as if it were a key.
    if (code == kPcKeyNone) {
        return false;
    }
    return platform.IsKeyHeld(code);
}

// Examples: 0x19 gives "P"; 0x54 has an empty table entry and gives "Key 84", in decimal; 0x70
// lies just past the table and gives "Key 112".
std::string KeyMap_FormatKeyName(PcKeyCode code) {
    if (IsUnbound(code)) {
        return "none";
    }
    // The size test must come first, since codes can be larger than the table.
    if (code < kKeyNames.size() && !kKeyNames[code].empty()) {
        return std::string(kKeyNames[code]);
    }
    return "Key " + std::to_string(code);
}

std::string KeyMap_GetKeyName(PcKeyCode code) {
    return KeyMap_FormatKeyName(code);
}

void KeyMap_ResetForTesting() {
    // The published array itself is untouched; lookups go back to the fallback map.
    g_active_keys = nullptr;
}

}  // namespace game
