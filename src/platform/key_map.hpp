// The key map every reader of the controls asks: the default bindings, the bindings published by the
// runtime, whether an action's key is held, and the display names of the key codes.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/pc_key_code.hpp"

namespace game {

class SdlPlatform;

inline constexpr std::size_t kKeyMapSlotCount = 82;

// Both mean "no key" in a binding; the lookups fold them to kPcKeyNone.
inline constexpr PcKeyCode kPcKeyUnbound = 0x00FF;

// The default bindings: slots 0..52 hold their keys, the rest 0.
std::array<PcKeyCode, kKeyMapSlotCount> KeyMap_DefaultKeys();

// Publishes the bindings every lookup reads from now on: the runtime's preferences, so that later
// edits are seen at once. The array (kKeyMapSlotCount codes) must outlive every reader; the pointer
// is never cleared.
void KeyMap_SetActive(const PcKeyCode* keys);
// The code bound to an action slot: kPcKeyNone for a slot of 82 or more or an unbound slot. Before
// a map is published the default map answers.
PcKeyCode KeyMap_GetActionKey(std::size_t slot);
// Whether the key of an action slot is held now; false for an unbound slot without asking the
// platform. Acting once per press is the caller's business.
bool KeyMap_IsActionDown(const SdlPlatform& platform, std::size_t slot);
// The display name of a code: "Up", "F12", "none" for an unbound code, "Key 84" for a code no key has.
std::string KeyMap_FormatKeyName(PcKeyCode code);
std::string KeyMap_GetKeyName(PcKeyCode code);

// Forgets the published map, as at program start.
void KeyMap_ResetForTesting();

}  // namespace game
