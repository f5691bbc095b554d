// Room in the player's fighter bays.
#include "ai/carried_fighters.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

constexpr std::int16_t kFighterClass = 5;
constexpr std::int16_t kBayWeapon = 3;
constexpr std::int16_t kBayOutfit = 4;

std::unique_ptr<GameState> MakeGame() {
    testkit::TablesBuilder tables;
    // A decoy: it comes one slot before the real bay but carries class 6, so a lookup that took
    // the first bay it met, without comparing the fighter class, would pick the wrong one.
    auto& other_bay = tables.Weapon(128 + 2, "Other bay");
    other_bay.guidance = 99;
    other_bay.ammo_type = 128 + 6;
    auto& bay = tables.Weapon(128 + kBayWeapon, "Bay");
    bay.guidance = 99;
    bay.ammo_type = 128 + kFighterClass;
    auto& fighters = tables.Outfit(128 + kBayOutfit, "Fighters");
    fighters.effect_kind_3 = 3;  // any pair of the outfit names the bay
    // The bay is named by its bare index here, while ammo_type above names the fighter class with
    // 128 added.
    fighters.effect_value_3 = kBayWeapon;
    fighters.max_count = 12;
    auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    // Seven fighters are aboard by both records, the bank's ammo and the outfit count below, so
    // the given and the looked-up rows reach the same sums against the maximum of 12.
    game->player->weapon_banks[kBayWeapon] = {3, 7, 0.0f, 0};
    game->outfit_counts[kBayOutfit] = 7;
    return game;
}

// Puts `count` of the player's fighters into slots 10 and up. Five fill slots 10 to 14, which is
// why the exclusion rows alter slot 14: losing that one fighter turns 7 + 5 = 12, full, into 7 + 4
// = 11, room for one more.
void LaunchFighters(GameState& game, int count) {
    for (int i = 0; i < count; ++i) {
        game::Ship& fighter = game.ships[static_cast<std::size_t>(10 + i)];
        fighter.in_use = true;
        fighter.ship_class_id = kFighterClass;
        fighter.squad_leader_ship_slot = 0;
        fighter.ai_behavior_code = 5;
        fighter.mission_fleet_slot = -1;
    }
}

// An outfit and bay of -1 ask the function to find them from the fighter class; giving just one of
// the two is refused. The limit is strict, and a looked-up bay counts its own ammo: with 6 aboard
// and 5 in space, 11 is below 12 although the outfit count still says 7.
TEST(FighterBayHasRoomTest, AboardPlusInSpaceBelowTheCapacity) {
    struct Case {
        const char* name;
        std::int16_t outfit;
        std::int16_t bay;
        int in_space;
        std::function<void(GameState&)> set_up;
        bool room;
    };
    const auto none = [](GameState&) {};
    const std::vector<Case> cases = {
        {"given: 7 + 4 < 12", kBayOutfit, kBayWeapon, 4, none, true},
        {"given: 7 + 5", kBayOutfit, kBayWeapon, 5, none, false},
        {"looked up: 7 aboard the bay", -1, -1, 4, none, true},
        {"looked up: 7 + 5", -1, -1, 5, none, false},
        {"looked up, fewer aboard", -1, -1, 5, [](GameState& g) { g.player->weapon_banks[kBayWeapon].ammo = 6; }, true},
        {"looked up, bay not mounted", -1, -1, 0, [](GameState& g) { g.player->weapon_banks[kBayWeapon].mounted = 0; },
         false},
        {"outfit alone", kBayOutfit, -1, 0, none, false},
        {"bay alone", -1, kBayWeapon, 0, none, false},
        {"outfit outside the table", 600, kBayWeapon, 0, none, false},
        // Ships that are not the player's fighters of the class in space do not count.
        {"other class", kBayOutfit, kBayWeapon, 5, [](GameState& g) { g.ships[14].ship_class_id = 6; }, true},
        {"led by another ship", kBayOutfit, kBayWeapon, 5, [](GameState& g) { g.ships[14].squad_leader_ship_slot = 3; },
         true},
        {"an escort", kBayOutfit, kBayWeapon, 5, [](GameState& g) { g.ships[14].ai_behavior_code = 6; }, true},
        {"a mission ship", kBayOutfit, kBayWeapon, 5, [](GameState& g) { g.ships[14].mission_fleet_slot = 2; }, true},
        {"a free slot", kBayOutfit, kBayWeapon, 5, [](GameState& g) { g.ships[14].in_use = false; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = MakeGame();
        LaunchFighters(*game, c.in_space);
        // Runs after the launch, since the rows that spoil a fighter in slot 14 would otherwise be
        // overwritten.
        c.set_up(*game);
        EXPECT_EQ(game::Player_FighterBayHasRoom(*game, kFighterClass, c.outfit, c.bay), c.room);
    }
}

}  // namespace
