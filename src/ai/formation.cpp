// Formations and arrival placement; empty until the squads are built.
#include "ai/formation.hpp"

namespace game {

void Npc_UpdateFleetLeaders(GameState& /*game*/) {}

void Ship_PlaceEscortsInFormation(GameState& /*game*/, Ship& /*leader*/, bool /*snap*/) {}

void Npc_ProcessSystemArrival(GameState& /*game*/, bool /*restore*/, std::uint64_t /*clock_ms*/) {}

}  // namespace game
