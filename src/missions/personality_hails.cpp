// Personality hails; empty until the personalities' missions are built.
#include "missions/personality_hails.hpp"

namespace game {

void System_MaybeSpawnSpecialPersonality(GameState& /*game*/) {}

void Mission_ReplaceLinkedPersonalityShip(GameState& /*game*/, std::int16_t /*slot*/) {}

void Personality_MaybeHailPlayer(GameState& /*game*/, Ship& /*ship*/, std::uint32_t /*tick*/) {}

}  // namespace game
