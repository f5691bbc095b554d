// Helpers shared by the spawns.
#include "ai/spawn_support.hpp"

#include <cmath>

#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr std::uint16_t kDerelictGovernmentFlag = 0x0800;
constexpr std::uint16_t kClassFlagTenthArmorDisabled = 0x0010;
constexpr float kArrivalSpeed = 50.0f;

}  // namespace

const DudeDef* Spawn_FindDude(const ScenarioTables& tables, std::int16_t dude) {
    const DudeDef* record = Table_AtIndex(tables.dude_defs, dude);
    return record != nullptr && record->loaded ? record : nullptr;
}

float Spawn_RandomAngle(GameState& game) {
    // Both ends of the draw are included, so there are 360 equally likely directions and none is
    // doubled as 0 and 360.
    return static_cast<float>(Random_UniformInRange(game, 0, 359)) * kDegreesToRadians;
}

std::uint16_t Spawn_RollRenderCadence(GameState& game) {
    return static_cast<std::uint16_t>(Random_UniformInRange(game, 0, 2) ^ 2);
}

bool Spawn_IsDerelictGovernment(const ScenarioTables& tables, std::int16_t government) {
    const Government* record = Scenario_FindGovernmentByIndex(tables, government);
    return record != nullptr && (record->flags_primary & kDerelictGovernmentFlag) != 0;
}

void Spawn_SetArrivalVelocity(Ship& ship) {
    // Heading 0 points toward negative y, hence sine for x and minus cosine for y: a heading of 90
    // degrees gives (50, 0). The heading must be set before this call, and the old velocity is
    // replaced.
    ship.vel_x = std::sin(ship.heading) * kArrivalSpeed;
    ship.vel_y = -std::cos(ship.heading) * kArrivalSpeed;
}

float Spawn_DisabledArmor(const ShipClass& ship_class) {
    const auto armor = static_cast<float>(ship_class.max_armor);
    const bool tenth = (ship_class.flags & kClassFlagTenthArmorDisabled) != 0;
    // Armour 100 gives 32, or 9 with the flag. Armour 3 would give -0.01, so the fallback returns
    // 3 / 6 = 0.5. A class without armour gets -1.
    const float disabled = armor * (tenth ? 0.1f : 0.33f) - 1.0f;
    if (disabled <= 0.0f && armor > 0.0f) {
        return tenth ? armor * 0.05f : armor / 6.0f;
    }
    return disabled;
}

}  // namespace game
