// What the new-game intro shows, taken from the character template the player chose: up to four
// pictures with their display times and the intro text. The intro itself is played on entering
// flight; this only fills the game state's intro fields.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace game {

struct GameState;

inline constexpr std::int16_t kIntroDefaultPict = 8200;
inline constexpr std::int16_t kIntroDefaultTicks = 10;
inline constexpr std::int16_t kIntroDefaultTextDesc = 32765;
// Display times are ticks of 60 ms, at most 300 of them (18 seconds).
inline constexpr std::int16_t kIntroMaxTicks = 300;

// Fills intro_pict_ids, intro_pict_ticks and intro_text_desc_id from the 'chär' block of that name:
// ids of 128 and above are kept with their times clamped to 0..300, others become -1 with time 0;
// the text id is read as it stands (0 from a block too short to hold it). Without the block, the
// default intro: picture 8200 for 10 ticks and text 32765.
void IntroCinematic_Configure(GameState& game, std::string_view block_name);

}  // namespace game
