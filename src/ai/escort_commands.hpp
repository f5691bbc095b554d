// The player's commands to its escorts: the escort menu, the group keys and the four command keys.
#pragma once

#include <array>
#include <cstdint>

namespace game {

struct GameState;

// An order to escorts; a ship's `escort_command_code` is -1 until one is given (read as None).
enum class EscortCommand : std::int16_t {
    None = 0,
    EngageNearby = 1,
    AttackTarget = 2,
    RecallFighters = 3,
    Hold = 4,
};

// The escort keys of one frame: [0] the menu key, [1] all escorts, [2..5] groups 0..3, [6..9] the four
// command keys, [10] an Alt key held. The first ten act on a press, through the escort key latches.
using EscortCommandInput = std::array<bool, 11>;

// The escort keys of one frame at `now` (60 Hz ticks). For now only the latches follow the keys;
// the menu, the group selection and the commands come with the escort commands.
void Escort_HandleCommandKeys(GameState& game, const EscortCommandInput& input, std::uint64_t now);

// The player has an escort (in use, led by the player) whose class is of escort group `group` (0..3);
// with bit 0x8000 set (-1: all escorts), any escort.
bool Hud_EscortGroupHasMembers(const GameState& game, std::int16_t group);

// Queues interface sound `index` (snd 150 + index) at priority 1 for the flight loop to play.
void UiSound_Queue(GameState& game, std::int16_t index);

}  // namespace game
