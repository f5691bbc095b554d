// The behaviour tests' world.
#include "support/scenario/behavior_world.hpp"

#include <cstddef>
#include <string>

namespace testkit {

namespace {

// Builds the game state that the behaviour tests run in. MakeBehaviorGame takes the state from
// MakeAiGame and extends its scenario tables in place. The order of its steps matters: behaviours
// and crew of the base classes are set first, then further classes are cloned from them and
// adjusted. The helpers write straight into table slots, and AddStellar also enters its record in
// the arena system's list.
constexpr std::int16_t kFirstId = 128;

// The index is a table slot, not a resource id. The first class id is 40 plus the slot, so slots 4
// to 10 get 44 to 50 and no two governments added here share one. The returned reference lets the
// caller set the flag under test.
game::Government& AddGovernment(game::GameState& game, std::int16_t index, const char* name) {
    game::Government& government = game.scenario.governments[static_cast<std::size_t>(index)];
    government.name = name;
    government.loaded = true;
    government.class_ids[0] = static_cast<std::int16_t>(40 + index);
    government.max_odds = 1.0f;
    return government;
}

// Copies the whole record before renaming it, so whatever the source class holds at that moment
// carries over. Changes made to the source later do not reach the copy.
game::ShipClass& CopyClass(game::GameState& game, std::int16_t index, std::int16_t from, const char* name) {
    game::ShipClass& ship_class = game.scenario.ship_classes[static_cast<std::size_t>(index)];
    ship_class = game.scenario.ship_classes[static_cast<std::size_t>(from)];
    ship_class.name = name;
    return ship_class;
}

// Takes a resource id and fills slot id - 128, so 140 goes to slot 12. The system's list stores
// the id itself, at position entry.
void AddStellar(game::GameState& game, std::size_t entry, std::int16_t id, std::int16_t x, std::int16_t y,
                std::int32_t flags, std::uint16_t flags2, std::int16_t government) {
    game::Stellar& stellar = game.scenario.stellars[static_cast<std::size_t>(id - kFirstId)];
    stellar.name = "Stellar " + std::to_string(id);
    stellar.loaded = true;
    stellar.present = true;
    stellar.x = x;
    stellar.y = y;
    stellar.flags = flags;
    stellar.flags2 = flags2;
    stellar.government = government;
    stellar.system_index = kAiSystem;
    game.scenario.systems[static_cast<std::size_t>(kAiSystem)].stellars[entry] = id;
}

}  // namespace

std::unique_ptr<game::GameState> MakeBehaviorGame() {
    auto game = MakeAiGame();
    game::GameState& g = *game;
    AddGovernment(g, kBhZealots, "Zealots").flags_primary = 0x0004;
    AddGovernment(g, kBhGuild, "Guild").flags_primary = 0x0040;
    AddGovernment(g, kBhCautious, "Cautious").flags_primary = 0x0010;
    AddGovernment(g, kBhWary, "Wary").flags_primary = 0x0100;
    AddGovernment(g, kBhNoGates, "Groundlings").flags2 = 0x0020;
    AddGovernment(g, kBhGateFolk, "Gate folk").flags2 = 0x0040;
    AddGovernment(g, kBhWormFolk, "Worm folk").flags2 = 0x0080;

    auto& classes = g.scenario.ship_classes;
    classes[kAiWarship].default_ai_behavior = 3;
    classes[kAiFighter].default_ai_behavior = 5;
    classes[kAiTrader].default_ai_behavior = 1;
    // Crew is set before the CopyClass calls below, so the copies of the trader and the warship
    // start with 10 as well.
    for (const std::int16_t index : {kAiPlayerHull, kAiWarship, kAiFighter, kAiTrader, kAiDreadnought, kAiCarrier}) {
        classes[static_cast<std::size_t>(index)].crew = 10;
    }
    CopyClass(g, kBhArmedTrader, kAiTrader, "Armed hauler").default_ai_behavior = 2;
    CopyClass(g, kBhPatrol, kAiWarship, "Cutter").default_ai_behavior = 4;
    game::ShipClass& escort = CopyClass(g, kBhEscort, kAiWarship, "Guard");
    escort.default_ai_behavior = 6;
    escort.escort_group = 0;
    escort.government = kAiNavy;
    game::ShipClass& gunboat = CopyClass(g, kBhGunboat, kAiWarship, "Gunboat");
    gunboat.escort_group = 2;
    gunboat.flags2 = 0x0080;

    game::Personality& brave = g.scenario.personalities[kBhBrave];
    brave.loaded = true;
    brave.name = "Brave";
    brave.value_8 = 30;
    brave.government = kAiNavy;
    brave.ship_class = kAiWarship;

    constexpr std::int32_t kCanLand = 0x01;
    constexpr std::int32_t kUninhabited = 0x20;
    AddStellar(g, 0, kBhPlainA, 100, 100, kCanLand, 0, -1);
    AddStellar(g, 1, kBhPlainB, -200, 50, kCanLand, 0, -1);
    AddStellar(g, 2, kBhBarren, 300, -300, kCanLand | kUninhabited, 0, -1);
    AddStellar(g, 3, kBhGate, -600, -600, kCanLand, 0x1000, -1);
    AddStellar(g, 4, kBhWormhole, 700, 0, kCanLand, 0x2000, -1);
    AddStellar(g, 5, kBhPirateBase, 0, 800, kCanLand, 0, kAiPirates);
    AddStellar(g, 6, kBhFar, 1000, 0, kCanLand, 0, -1);
    AddStellar(g, 7, kBhEdge, 999, -999, kCanLand, 0, -1);

    // No AddStellar call names this system, since the helper fills kAiSystem.
    game::StarSystem& empty = g.scenario.systems[static_cast<std::size_t>(kBhEmptySystem)];
    empty.name = "Void";
    empty.present = true;
    empty.visible = true;
    return game;
}

}  // namespace testkit
