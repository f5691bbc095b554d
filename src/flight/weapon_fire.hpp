// Weapon fire: the player's fire controls, the weapons' cooldowns, the volley planner that keeps the
// fire rate independent of the step length, the fire the AI requests, the muzzle points taken from
// the ship animation, and the spawners of shots and beams.
#pragma once

#include <cstdint>
#include <optional>

namespace game {

struct GameState;
struct Ship;
struct ShipClass;

// The player's weapon keys of one step.
struct PlayerFireControls {
    bool fire_primary = false;
    bool fire_secondary = false;
    bool next_secondary_pressed = false;
    bool previous_secondary = false;  // Shift held with the next-secondary key
    bool clear_secondary_pressed = false;
};

// How many volleys a weapon fires this step: `count` 1..64, `interval` ticks between volleys and the
// `lag` in ticks by which the cooldown is overdue.
struct VolleyPlan {
    std::int32_t count = 1;
    float interval = 0.0f;
    float lag = 0.0f;

    bool operator==(const VolleyPlan&) const = default;
};

// A point to aim an exit point at.
struct AimPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// Once per step unless the hyperspace sequence runs: point defence, the primaries, the secondary,
// then cycling and clearing the secondary selection.
void Player_HandleWeaponControls(GameState& game, const PlayerFireControls& controls);

// The cooldown of every mounted weapon, once per step of scale `s`. Ion weapons (seeker flag 0x20)
// are held at 1 while the ship carries ion charge; an NPC without a target keeps its bays reloading.
void Player_TickWeaponCooldowns(GameState& game, float s);
void Npc_TickWeaponCooldowns(GameState& game, Ship& ship, float s);

// Fires the player's weapon `index` (0..255) when it is ready: every volley this step owes.
void Player_FireWeapon(GameState& game, int index);

// Fires the non-player ship's `active_weapon_bank_slot` when its AI pulled the trigger
// (`ai_fire_trigger_latch`). A secondary weapon's request stands; any other is cleared after the try.
void Npc_FireActiveWeapon(GameState& game, Ship& ship);

// The volleys weapon `index` of the ship owes this step; the cooldown multiplier stretches the
// interval. {1, 0, 0} unless the `weapon_cadence` switch is on.
VolleyPlan Weapon_PlanVolleys(const GameState& game, const Ship& ship, int index, float multiplier);

// The NPC cooldown multiplier against the player: by the player's combat rating, 1.75 for a novice
// down to 1.0 for a veteran.
float Weapon_CooldownMultiplierAgainstPlayer(std::int32_t combat_rating);

// Appends a shot of weapon `index` fired by ship slot `owner` at slot `target` (-1 none): its index in
// `game.shots`, or -1 for an index of 256 or more, a missing weapon, a graphic outside 0..255, an
// owner outside 0..63 (unless a submunition, which its spawner places itself) or a full shot list.
// The list may reallocate: hold no reference to a shot across this call.
int Shot_Spawn(GameState& game, int owner, int target, int index, bool as_submunition, bool apply_inaccuracy);

// Moves shot `shot_index` on by `ticks` (> 0) of its flight: the sub-step timing of volleys.
void Shot_Advance(GameState& game, int shot_index, float ticks);

// Starts a beam of weapon `index` from ship slot `owner` at slot `target` (-1 none) in the first free
// beam slot. `kind` -1 ordinary, 1 point defence; `angle` in degrees; `lag` the ticks already owed.
// False for an invalid owner, index or weapon, or no free slot.
bool Beam_Spawn(GameState& game, int owner, int target, int index, int kind, int angle, float lag);

// Moves (x, y) to the muzzle of the ship's weapon `index`, stepping the ship's exit cycle of the
// weapon's exit type: the exit point 0..3 used, or -1 (position unchanged) without a weapon, class
// or exit type 0..3.
int Ship_WeaponExitPoint(GameState& game, Ship& ship, int index, float& x, float& y,
                         const std::optional<AimPoint>& aim);

// Moves (x, y) by exit point `point` of exit type `type` of the class as seen at `heading_degrees`;
// nothing for a type or point outside 0..3.
void ShipAnimation_ApplyExitOffset(const ShipClass& ship_class, float& x, float& y, int heading_degrees, int type,
                                   int point);

// The exit point 0..3 of `type` nearest the aim point once placed at the ship; the first of equals.
int ShipAnimation_NearestExitPoint(const ShipClass& ship_class, float ship_x, float ship_y, int heading_degrees,
                                   int type, float aim_x, float aim_y);

// The heading in whole degrees of the sprite frame the ship shows with `frames` frames per turn
// (below 1: 36).
int Ship_FrameHeadingDegrees(const Ship& ship, int frames);

// Bearing in degrees [0, 360) from (x1, y1) to (x2, y2): 0 up, clockwise, y growing downward.
float Angle_BearingDegrees(float x1, float y1, float x2, float y2);

// Brings an angle in degrees into [0, 360).
float Angle_NormalizeDegrees(float degrees);

// The angle truncated to whole degrees and wrapped into 0..359.
int Angle_WrapWholeDegrees(float degrees);

}  // namespace game
