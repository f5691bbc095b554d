// The player's hyperspace sequence.
#include "flight/hyperspace_jump.hpp"

#include "scenario/game_state.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

constexpr float kJumpFuel = 100.0f;
constexpr std::int16_t kPersonalityNeedsFuelToJump = 0x0001;

}  // namespace

bool Ship_CanJumpOut(const GameState& game, const Ship& ship) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    if (ship_class == nullptr || static_cast<float>(ship_class->max_fuel) < kJumpFuel) {
        return false;
    }
    if (ship.velocity_match_target_ship_slot != -1 && ship.velocity_match_target_ship_slot != ship.ship_instance_id) {
        return false;
    }
    const Personality* personality = Table_AtIndex(game.scenario.personalities, ship.pers_def_slot);
    if (personality != nullptr && (personality->value_50 & kPersonalityNeedsFuelToJump) != 0) {
        return ship.fuel_points >= kJumpFuel;
    }
    return true;
}

bool Player_IsJumpingOut(const GameState& /*game*/) {
    return false;
}

bool Player_IsClearForJump(GameState& game) {
    return Table_AtIndex(game.scenario.systems, game.player->current_system_id) != nullptr;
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
