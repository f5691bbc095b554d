// The player's hyperspace sequence.
#include "flight/hyperspace_jump.hpp"

#include "scenario/game_state.hpp"
#include "scenario/table_index.hpp"

namespace game {

bool Player_IsJumpingOut(const GameState& /*game*/) {
    return false;
}

float Player_HyperspaceSpeedFactor(GameState& game) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, game.player->ship_class_id);
    return ship_class != nullptr ? ship_class->size_factor : 1.0f;
}

float Hyperspace_SoundTicks(GameState& game) {
    return static_cast<float>(game.hyperspace_sound_ticks[game.x2_mode_active ? 1 : 0]);
}

float Gameplay_InverseSpeedMultiplier(GameState& game) {
    if (game.gameplay_speed_multiplier == 0) {
        return 1.0f;
    }
    return 1.0f / static_cast<float>(game.gameplay_speed_multiplier);
}

void Hyperspace_StepSequence(GameState& /*game*/, bool /*jump_pressed*/, float /*step_ms*/, bool /*sound_playing*/) {}

}  // namespace game
