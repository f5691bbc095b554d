// Hits and ship damage: the one routine every shot, beam and blast ends in.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;

// A hit on slot `victim_slot` (ship `victim`) at (x, y) by `attacker_slot` (above 63 or -1: none):
// the push of `impact`, energy damage on the shields and mass damage through them to the armour, and
// what disabling or destroying the ship brings. `provocation` is the weapon's reload, 0 for blasts.
// For now it does nothing: the damage rules come with shot collisions.
void Ship_ApplyDamage(GameState& game, std::int16_t victim_slot, Ship& victim, float x, float y, std::int16_t impact,
                      std::int16_t mass_damage, std::int16_t energy_damage, std::int16_t attacker_slot, bool direct,
                      bool intended, bool no_kill, bool pierce, std::int16_t provocation, bool set_disable_armor);

}  // namespace game
