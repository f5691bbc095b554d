// Hits and ship damage: the one routine every shot, beam and blast ends in, and the hit handlers
// that prepare its arguments.
#pragma once

#include <cstddef>
#include <cstdint>

namespace game {

struct GameState;
struct Ship;
struct Weapon;

// A hit on slot `victim_slot` (ship `victim`) at (x, y) by `attacker_slot` (above 63 or -1: none):
// the push away from the point (toward it for a negative impact), energy damage on the shields and
// mass damage through them to the armour (all of it to the armour with `pierce`; a shield driven
// below 0 stops at -10% of its maximum), the crimes and combat rating of disabling and destroying,
// released escorts, failed missions, the player's own messages, and the victim's reaction to a
// direct hit. Mass or energy -32000 marks a lock warning: it deals nothing but provokes.
// `provocation` is the weapon's reload, 0 for blasts.
void Ship_ApplyDamage(GameState& game, std::int16_t victim_slot, Ship& victim, float x, float y, std::int16_t impact,
                      std::int16_t mass_damage, std::int16_t energy_damage, std::int16_t attacker_slot, bool direct,
                      bool intended, bool no_kill, bool pierce, std::int16_t provocation, bool set_disable_armor);

// The victim's side answers an attack by the player: every guard ship (behaviour 3 or 4, not yet
// attacking) that sides with the victim's government and is outside the player's fleet attacks the
// player, unless the victim's government keeps its guards out of it. Nothing when suppressed.
void Ship_HandleAggression(GameState& game, Ship& victim, bool suppressed);

// An attack by the player reported from outside the damage routine (boarding, for one).
void Ship_ReportAggression(GameState& game, Ship& victim, bool suppressed);

// The player went down: the first mission in progress that fails on that fails, with its message.
void Mission_FailOnPlayerDown(GameState& game);

// Takes `amount` (nothing when 0 or less) from the armour; with `no_kill` a ship that still has
// armour keeps 1.
void Ship_DamageArmor(Ship& ship, float amount, bool no_kill);

// How a blast's ionization reaches a ship: all of it, or falling off with the squared distance from
// the blast's centre to nothing at its radius.
enum class BlastIonization { Full, ByDistance };

// Adds the weapon's ionization to the ship and ORs in its ion colour. `x`, `y` is the blast's
// centre for `ByDistance`.
void Ship_AddBlastIonization(Ship& ship, const Weapon& weapon, BlastIonization mode, float x = 0.0f, float y = 0.0f);

// Shot `shot_index` striking ship `victim` (slot `victim_slot`): its explosion and sparks, its
// ionization, the damage (less what decay took), the blast on the ships around, escort chatter
// when the hit brought the ship down, submunitions for a proximity hit; the shot dies.
void Shot_HitShip(GameState& game, std::size_t shot_index, Ship& victim, std::int16_t victim_slot, bool by_proximity);

// One damage tick of beam weapon `weapon_index` from slot `owner_slot` on slot `victim_slot` at
// (x, y). Both ships must be in use, different and in the player's system. A pulling beam (negative
// impact) drags the victim when the owner is at least 0.75 of its mass, else drags the owner toward
// the victim. Beams do not decay: every tick deals the weapon's full damage.
void Beam_HitShip(GameState& game, std::int16_t owner_slot, std::int16_t victim_slot, std::int16_t weapon_index,
                  float x, float y, bool no_kill, bool intended);

}  // namespace game
