// Ship flight dynamics: how a ship's class, modifiers and state give its acceleration, top speed and
// turn rate; how the player's keys steer and thrust the player's ship; and the per-step movement of
// a non-player ship. Headings are radians, 0 pointing up (-y) and growing clockwise, so thrust along
// h adds (sin h, -cos h); velocities are pixels per step of scale 1 (33.333 ms), and every per-step
// change is scaled by the step scale s.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;
struct ShipClass;

// A ship's movement figures: acceleration and top speed in pixels per step of scale 1, turn rate in
// degrees per step of scale 1.
struct ShipPerformance {
    float acceleration = 0.0f;
    float top_speed = 0.0f;
    float turn_rate = 0.0f;

    bool operator==(const ShipPerformance&) const = default;
};

// The steering keys the player's steering reads.
struct SteerKeys {
    bool turn_left = false;
    bool turn_right = false;
    bool thrust = false;
    bool reverse = false;
};

// What else the player's steering depends on this step.
struct SteerModifiers {
    bool auto_turn = false;    // turn toward the ship's desired heading
    bool inertialess = false;  // the ship moves by its scalar speed along its heading
    bool disabled = false;
    float speed_cap_x = -1.0f;  // per-axis velocity caps; a negative cap stands for the top speed
    float speed_cap_y = -1.0f;
    bool afterburner = false;  // the afterburner runs this step
    bool gravity = false;      // a stellar's gravity acted on the ship this step
    bool safe = true;          // the `safe` switch of the extra preferences
};

struct SteerResult {
    float turn_step = 0.0f;  // whole degrees per step of scale 1
    float top_speed = 0.0f;
    float acceleration = 0.0f;
    int turn_direction = 0;  // -1 left, 1 right, 0 none; drives the banking frames

    bool operator==(const SteerResult&) const = default;
};

// The class's figures scaled by the ship's speed factor, its government's, a velocity match (a
// third), the all-seeing personality (twice as fast, a little more turn) and its ion charge.
// An immobile class (flag 0x0400) keeps only its turn rate.
ShipPerformance Ship_ComputePerformance(const GameState& game, const Ship& ship, const ShipClass& ship_class);

// The ship's top speed: a non-player ship's performance figure, the player's from its ship figures;
// half as fast again for the player and its direct escorts unless the pilot turned that off. Never
// below 0.
float Ship_TopSpeed(GameState& game, const Ship& ship, const ShipClass& ship_class);

// Adds `amount` along `heading` per axis while the axis has not reached `limit` times its share;
// an axis already past that stays as it is (no clamping), and an axis with no share is untouched.
void Velocity_ThrustAlongHeading(float heading, float amount, float limit, float& vel_x, float& vel_y);

// Inertialess steering: each velocity axis moves toward speed x its share of the heading, by at most
// 4 x acceleration x s.
void Ship_SteerInertialess(Ship& ship, float acceleration, float s);

// Sheds ion charge at the ship's dissipation rate and pulls any axis above the ion-reduced top speed
// back by 0.025 x s. A ship without charge has it set to 0. Returns the resulting y velocity.
float Ship_DissipateIon(GameState& game, Ship& ship, float top_speed, float s);

// The ion charge over the class's ion capacity; 0 when the capacity is not above 0.
float Ship_IonRatioByClass(const Ship& ship, const ShipClass& ship_class);

// A cloak's shield drain per 30 steps: nothing when `drain` is not above 0, and without the `safe`
// switch nothing unless the shield covers it; the shield never drops below 0.
void Ship_DrainShieldForCloak(Ship& ship, float drain, float s, bool safe);

// One step of the player's steering from the steering record `stats` (raw acceleration, speed and
// turn): turning, reverse and auto-turn, thrust, afterburner, the speed caps and the move. Sets
// `thrusting`.
SteerResult Player_SteerShip(Ship& player, const SteerKeys& keys, const ShipClass& stats, float s,
                             const SteerModifiers& modifiers);

// The per-step movement of the non-player ship `ship` of class `ship_class` at step scale `s`: arrival
// monitor, drift and repair of a disabled ship, velocity matching, cloak upkeep, the move, ion,
// turning and regeneration, the AI's thrust commands with the launch kick, the hyperspace departure
// run, banking, engine glow, the provocation timer, fuel and the velocity match's end.
void Ship_UpdateMovement(GameState& game, Ship& ship, const ShipClass& ship_class, float s);

// Turns the heading toward `target` (radians) by at most `turn_rate` degrees x s, wrapped into
// [0, 2pi).
void Ship_TurnTowardHeading(float turn_rate, Ship& ship, float target, float s);

// One step down of the engine glow, its alpha following.
void EngineGlow_StepDown(Ship& ship);

// `radians` wrapped into [0, 2pi).
float Heading_Wrap(float radians);

}  // namespace game
