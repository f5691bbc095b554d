// Hits and ship damage: the one routine every shot, beam and blast ends in, and the hit handlers
// that prepare its arguments.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;
struct Weapon;

// A hit on slot `victim_slot` (ship `victim`) at (x, y) by `attacker_slot` (above 63 or -1: none):
// energy damage on the shields and mass damage through them to the armour (all of it to the armour
// with `pierce`); a shield driven below 0 stops at -10% of its maximum. Mass or energy -32000 marks
// a warning that deals nothing. `provocation` is the weapon's reload, 0 for blasts. For now only the
// damage itself: the push, disabling and destruction and the reactions come with the hit rules.
void Ship_ApplyDamage(GameState& game, std::int16_t victim_slot, Ship& victim, float x, float y, std::int16_t impact,
                      std::int16_t mass_damage, std::int16_t energy_damage, std::int16_t attacker_slot, bool direct,
                      bool intended, bool no_kill, bool pierce, std::int16_t provocation, bool set_disable_armor);

// Takes `amount` (nothing when 0 or less) from the armour; with `no_kill` a ship that still has
// armour keeps 1.
void Ship_DamageArmor(Ship& ship, float amount, bool no_kill);

// How a blast's ionization reaches a ship: all of it, or falling off with the squared distance from
// the blast's centre to nothing at its radius.
enum class BlastIonization { Full, ByDistance };

// Adds the weapon's ionization to the ship and ORs in its ion colour. `x`, `y` is the blast's
// centre for `ByDistance`.
void Ship_AddBlastIonization(Ship& ship, const Weapon& weapon, BlastIonization mode, float x = 0.0f, float y = 0.0f);

// One damage tick of beam weapon `weapon_index` from slot `owner_slot` on slot `victim_slot` at
// (x, y). Both ships must be in use, different and in the player's system. For now the damage only:
// the hit's explosion, ionization, sparks and tractor pull come with the hit rules (a pulling beam
// pushes nothing meanwhile).
void Beam_HitShip(GameState& game, std::int16_t owner_slot, std::int16_t victim_slot, std::int16_t weapon_index,
                  float x, float y, bool no_kill, bool intended);

}  // namespace game
