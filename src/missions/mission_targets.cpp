// Mission target resolution.
#include "missions/mission_targets.hpp"

namespace game {

void Mission_ResolveDefinitionTargets(GameState& /*game*/, std::int16_t /*definition*/) {}

}  // namespace game
