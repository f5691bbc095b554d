// One step of a stellar's sprite animation: plain loops, loops that fall back to frame 0 between
// frames, random frame orders, and doors that open towards a frame, loop while open and close.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Stellar;

// The second flags word's animation bits.
inline constexpr std::uint16_t kStellarAnimBackToZero = 0x0001;
inline constexpr std::uint16_t kStellarAnimRandom = 0x0002;
inline constexpr std::uint16_t kStellarAnimWhileDestroyed = 0x0080;
inline constexpr std::uint16_t kStellarAnimDoor = 0x1000;

// A door's open frame: the stellar's own when it lies in 1..count - 2, else half the count.
std::int32_t Stellar_DoorOpenFrame(std::int16_t open_frame, std::int32_t frame_count);

// Advances the stellar's animation block (`anim_frame`, `anim_next_frame`, `anim_timer`) by `step`
// (1/30 s) over a sheet of `frame_count` frames; `open` matters to doors only. Random frame orders
// draw from the game random; a random choice that no frame can meet takes the sequential rule
// instead, without a draw.
void Stellar_StepAnimation(GameState& game, Stellar& stellar, std::int32_t frame_count, bool open, float step);

}  // namespace game
