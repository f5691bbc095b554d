// The program's own key codes: the PC set-1 scan code of a key, which the key bindings store.
#pragma once

#include <cstdint>

#include <SDL3/SDL_scancode.h>

namespace game {

// A PC set-1 scan code; the keys the PC set marks as extended have codes of their own in 0x60..0x6F.
using PcKeyCode = std::uint16_t;

inline constexpr PcKeyCode kPcKeyNone = 0xFFFF;

// The code of an SDL scancode; kPcKeyNone for a key the game has no code for (and for any value
// outside 0..511).
PcKeyCode PcKeyCode_FromScancode(SDL_Scancode scancode);

}  // namespace game
