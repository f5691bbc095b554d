// Weapon fire.
#include "flight/weapon_fire.hpp"

namespace game {

void Player_HandleWeaponControls(GameState& /*game*/, const PlayerFireControls& /*controls*/) {}

void Player_TickWeaponCooldowns(GameState& /*game*/, float /*s*/) {}

void Npc_TickWeaponCooldowns(GameState& /*game*/, Ship& /*ship*/, float /*s*/) {}

void Npc_FireActiveWeapon(GameState& /*game*/, Ship& /*ship*/) {}

}  // namespace game
