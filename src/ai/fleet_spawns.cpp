// Mission fleet and personality spawns.
#include "ai/fleet_spawns.hpp"

namespace game {

void Npc_SpawnMissionFleets(GameState& /*game*/, std::int16_t /*system*/, bool /*arrival*/,
                            std::uint64_t /*clock_ms*/) {}

void Npc_SpawnSystemPersonalities(GameState& /*game*/, std::int16_t /*system*/) {}

}  // namespace game
