// System population; empty until the traffic spawns are built.
#include "ai/system_population.hpp"

namespace game {

void Npc_UpdateSystemPopulation(GameState& /*game*/, std::int16_t /*system*/, std::uint64_t /*clock_ms*/) {}

void System_UpdateReinforcementFleet(GameState& /*game*/, float /*step_scale*/) {}

}  // namespace game
