// Shots, beams and weapon effects in flight: lifetime, movement and guidance of shots, fading,
// trails, decay, submunitions and blasts; the beams' damage ticks and point-defence use; the trail
// puffs; and the per-tick tally of the damage inbound to each ship.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;
struct Shot;
struct Weapon;
struct WeaponEffect;

// A beam's `target_shot` after `Shot_RemoveDead` removed the shot it burnt: past any list, so the
// beam ends as it would for a dead shot.
inline constexpr std::int16_t kRemovedShotTarget = 0x7FFF;

// Moves, guides and ages every shot of the player's system, once per flight step of scale `s`;
// shots of other systems stay frozen. `suppress_trails` leaves out the trail puffs and particles.
void Shot_UpdateAll(GameState& game, float s, bool suppress_trails);

// Ages and follows every beam, last in the world step.
void Beam_UpdateAll(GameState& game, float s);

// Per 60 Hz tick: each ship's `inbound_weapon_threat`, (energy + mass damage) / 2 summed over the
// live, normally guided shots among the first 128 that target it.
void Ship_TallyInboundThreats(GameState& game);

// The guidance of one step with `whole_ticks` 60 Hz sub-ticks: homing, jamming, decoys, confusion,
// rockets and dropped shots.
void Shot_Guide(GameState& game, Shot& shot, float s, int whole_ticks);

// Turns the shot's heading by `rate` x `factor` degrees toward `desired` unless it is within |rate|.
void Shot_TurnToward(Shot& shot, float desired, float rate, float factor);

// Wraps the heading and sets the velocity to the weapon's speed along its whole-degree heading.
void Shot_SetVelocityFromHeading(const Weapon& weapon, Shot& shot);

// Releases the submunitions of `parent` (a copy: the list grows) aimed at slot `target`.
void Shot_SpawnSubmunitions(GameState& game, Shot parent, int target);

// A shot whose life ran out: its explosion and blast.
void Shot_Expire(GameState& game, const Shot& shot, const Weapon& weapon);

// Removes the dead shots, keeping the order of the others. Point-defence beams follow their shot to
// its new index; a beam whose shot was removed gets `kRemovedShotTarget`.
void Shot_RemoveDead(GameState& game);

// Whether a beam of `weapon` from ship `owner` (slot `owner_slot`) may strike ship `ship` (slot
// `slot`).
bool Beam_CanHitShip(const GameState& game, const Ship& owner, int owner_slot, const Ship& ship, int slot,
                     const Weapon& weapon);

// The frame of the trail puff to draw, or -1 once it has run out (or for a free slot).
int Effect_AnimationFrame(const WeaponEffect& effect);

}  // namespace game
