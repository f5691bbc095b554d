// The world of the goal machine and steering tests: the AI tables plus a small galaxy (the
// player's system with a planet, a hypergate to a second system that has a gate back, and a gate
// to a third system that has none), a stand-off class, a slow-turning barge (class flag 0x0040),
// and the player's fighter bay. Header-only: both test files of the folder share it.
#pragma once

#include <cstdint>
#include <memory>

#include "ai/goal_machine.hpp"
#include "ai/steering.hpp"
#include "flight/ship_dynamics.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/ai_world.hpp"

namespace goalworld {

inline constexpr std::int16_t kPlanet = 140;      // the player's system, at the centre
inline constexpr std::int16_t kGate = 141;        // to the second system, which has a gate back
inline constexpr std::int16_t kOneWayGate = 142;  // to the third system, which has no way back
inline constexpr std::int16_t kFarPlanet = 150;
inline constexpr std::int16_t kBackGate = 151;
inline constexpr std::int16_t kDeadEndPlanet = 160;
inline constexpr std::int16_t kGateSystem = 4;
inline constexpr std::int16_t kDeadEndSystem = 5;
inline constexpr std::int16_t kStandOffClass = 8;
inline constexpr std::int16_t kBargeClass = 9;
inline constexpr std::int16_t kBayOutfit = 0;

inline game::Stellar& PlaceStellar(game::GameState& game, std::int16_t id, std::int16_t x, std::int16_t y,
                                   std::uint16_t flags2) {
    game::Stellar& stellar = game.scenario.stellars[static_cast<std::size_t>(id - 128)];
    stellar.name = "Stellar " + std::to_string(id);
    stellar.loaded = true;
    stellar.present = true;
    stellar.x = x;
    stellar.y = y;
    stellar.flags2 = flags2;
    return stellar;
}

inline game::StarSystem& AddSystem(game::GameState& game, std::int16_t index) {
    game::StarSystem& system = game.scenario.systems[static_cast<std::size_t>(index)];
    system.present = true;
    system.visible = true;
    return system;
}

inline game::ShipClass& CopyClass(game::GameState& game, std::int16_t index, std::int16_t from, const char* name) {
    auto& classes = game.scenario.ship_classes;
    classes[static_cast<std::size_t>(index)] = classes[static_cast<std::size_t>(from)];
    classes[static_cast<std::size_t>(index)].name = name;
    return classes[static_cast<std::size_t>(index)];
}

inline std::unique_ptr<game::GameState> MakeGoalGame() {
    auto game = testkit::MakeAiGame();
    game::GameState& g = *game;
    constexpr std::uint16_t kHypergate = 0x1000;
    game::StarSystem& home = g.scenario.systems[testkit::kAiSystem];
    home.stellars[0] = kPlanet;
    home.stellars[1] = kGate;
    home.links[1] = 128 + kGateSystem;
    home.stellars[2] = kOneWayGate;
    home.links[2] = 128 + kDeadEndSystem;
    PlaceStellar(g, kPlanet, 0, 0, 0);
    PlaceStellar(g, kGate, 800, -400, kHypergate);
    PlaceStellar(g, kOneWayGate, -900, 500, kHypergate);
    game::StarSystem& second = AddSystem(g, kGateSystem);
    second.stellars[0] = kFarPlanet;
    second.links[0] = 128 + kDeadEndSystem;  // the first entry leads elsewhere
    second.stellars[1] = kBackGate;
    second.links[1] = 128 + testkit::kAiSystem;
    PlaceStellar(g, kFarPlanet, 0, 0, 0);
    PlaceStellar(g, kBackGate, -300, 700, kHypergate);
    game::StarSystem& third = AddSystem(g, kDeadEndSystem);
    third.stellars[0] = kDeadEndPlanet;
    PlaceStellar(g, kDeadEndPlanet, 50, 50, 0);

    CopyClass(g, kStandOffClass, testkit::kAiWarship, "Lancer").flags2 = 0x0002;
    game::ShipClass& barge = CopyClass(g, kBargeClass, testkit::kAiWarship, "Barge");
    barge.flags2 = 0x0040;
    barge.mass = 150;

    // The player's bay takes darts: four at most, and an outfit that names the bay.
    game::Weapon& bay = g.scenario.weapons[testkit::kAiBay];
    bay.ammo_type = 128 + testkit::kAiFighter;
    bay.max_ammo = 4;
    game::Outfit& fighters = g.scenario.outfits[kBayOutfit];
    fighters.name = "Darts";
    fighters.effect_kind_3 = 3;
    fighters.effect_value_3 = testkit::kAiBay;
    fighters.max_count = 4;
    game::StellarSpriteSizeCache_ResetForTesting();
    return game;
}

// The ship's acceleration, top speed and turn rate, as the steering computes them.
inline game::ShipPerformance PerformanceOf(const game::GameState& game, const game::Ship& ship) {
    return game::Ship_ComputePerformance(game, ship,
                                         game.scenario.ship_classes[static_cast<std::size_t>(ship.ship_class_id)]);
}

// One AI step's goal and steering, then the flight dynamics' movement, as the world step runs them.
inline void FlyOneStep(game::GameState& game, game::Ship& ship, float s) {
    game::Ship_StepGoal(game, ship, 0, s);
    game::Ship_StepSteering(game, ship, s);
    if (ship.in_use) {
        game::Ship_UpdateMovement(game, ship,
                                  game.scenario.ship_classes[static_cast<std::size_t>(ship.ship_class_id)], s);
    }
}

}  // namespace goalworld
