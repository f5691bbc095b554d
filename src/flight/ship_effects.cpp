// Ship tint colours and the per-step ship effects.
#include "flight/ship_effects.hpp"

#include <algorithm>

#include "scenario/game_state.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

constexpr ShipTintColor kNeutralTint = {32, 32, 32};

// A byte shifted into a 16-bit level; bytes of 128 and more would turn negative (a dark tint) when
// shifted by 8, so the level stops at the largest positive value, which tints as fully as any.
std::int16_t Level(std::uint8_t byte, int shift) {
    return static_cast<std::int16_t>(std::min(byte << shift, 32767));
}

ShipTintColor FromBytes(const TeskRgbColor& colour, int shift) {
    return {Level(colour.red, shift), Level(colour.green, shift), Level(colour.blue, shift)};
}

}  // namespace

ShipTintColor Ship_GetTintColor(const GameState& game, const Ship& ship) {
    ShipTintColor tint = {static_cast<std::int16_t>(game.player_tint[0]),
                          static_cast<std::int16_t>(game.player_tint[1]),
                          static_cast<std::int16_t>(game.player_tint[2])};
    if (ship.ship_instance_id != 0) {
        if (ship.pers_def_slot == -1) {
            const Government* government = Scenario_FindGovernmentByIndex(game.scenario, ship.government_id);
            tint = government != nullptr ? FromBytes(government->colour, 8) : kNeutralTint;
        } else if (const Personality* personality = Table_AtIndex(game.scenario.personalities, ship.pers_def_slot)) {
            tint = FromBytes(personality->colour_5bit, 0);
        }
    }
    if (tint == ShipTintColor{0, 0, 0}) {
        tint = kNeutralTint;
    }
    return tint;
}

void Ship_StepEffects(GameState& /*game*/, Ship& /*ship*/, float /*s*/) {}

void Ship_StepSpriteAnimation(GameState& /*game*/, Ship& /*ship*/, float /*s*/) {}

void Ship_StepCloak(GameState& /*game*/, Ship& /*ship*/, float /*s*/) {}

void Ship_RefreshCloakCaches(GameState& /*game*/, Ship& /*ship*/) {}

}  // namespace game
