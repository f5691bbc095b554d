// Cloak, scanner, jump, scoop, inertialess, afterburner and ion abilities from a ship's outfits.
#include "scenario/ship_abilities.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::Ship;

// Class constants are slots, as `ship_class_id` holds them. The builder takes resource ids, hence
// the 128 added in MakeGame.
constexpr std::int16_t kPlayerClass = 0;
constexpr std::int16_t kCloakedClass = 1;  // default outfits: a cloak with no count, then a cloak
constexpr std::int16_t kPlainClass = 2;

// Outfit indexes.
constexpr int kCloak = 0;         // 0x1A3D: fades fast, zeroes shields, breaks on hit, drains 3 and 10
// Lacks the 0x1000 bit that kCarrierCloak has, so it hides only the ship that carries it.
constexpr int kPlainCloak = 1;    // 0x0002
constexpr int kCarrierCloak = 2;  // 0x1000
constexpr int kScanner = 3;       // scanner bit 0x0001
constexpr int kBurnerA = 4;       // afterburner 30
// Its index must stay above kBurnerA's, because the afterburner test relies on this one being met
// last.
constexpr int kBurnerB = 9;       // afterburner 90
constexpr int kJumpDrive = 5;
constexpr int kScoop = 6;
constexpr int kInertia = 7;
// One outfit with two ion effects, so both have to be read from the same record.
constexpr int kIonSink = 8;  // dissipation 3, capacity 50

// Builds a fresh game for each test or case, so outfit counts and the ion caches cannot leak from
// one to the next. The player starts with no outfits; tests add them through `outfit_counts`,
// which is indexed by slot.
std::unique_ptr<GameState> MakeGame() {
    testkit::TablesBuilder tables;
    game::ShipClass& player = tables.Ship(128 + kPlayerClass, "Courier");
    // Round numbers for the ion sums below. The Barge gets no ion values, which provides the case
    // of zero capacity.
    player.ion_capacity = 100;
    player.ion_dissipation_factor = 0.5f;
    game::ShipClass& cloaked = tables.Ship(128 + kCloakedClass, "Shade");
    // Default outfits are resource ids, with -1 for an empty entry. The first entry has a count of
    // 0, and 900 lies past the last outfit id, 639, so a search has to pass over both before it
    // reaches kCloak in the third.
    cloaked.default_outfit_ids = {128 + kPlainCloak, 900, 128 + kCloak, -1, -1, -1, -1, -1};
    cloaked.default_outfit_counts = {0, 1, 1, 0, 0, 0, 0, 0};
    tables.Ship(128 + kPlainClass, "Barge");
    // Writes the second effect, not the first, so an ability that looked only at an outfit's first
    // effect would fail these tests. The first effect stays free for the rounding test at the end.
    const auto outfit = [&](int index, std::int16_t kind, std::int16_t value) -> game::Outfit& {
        game::Outfit& record = tables.Outfit(static_cast<std::int16_t>(128 + index));
        record.effect_kind_2 = kind;
        record.effect_value_2 = value;
        return record;
    };
    outfit(kCloak, 17, 0x1A3D);
    outfit(kPlainCloak, 17, 0x0002);
    outfit(kCarrierCloak, 17, 0x1000);
    outfit(kScanner, 30, 0x0001);
    outfit(kBurnerA, 15, 30);
    outfit(kBurnerB, 15, 90);
    outfit(kJumpDrive, 37, 1);
    outfit(kScoop, 31, 1);
    outfit(kInertia, 38, 1);
    game::Outfit& sink = outfit(kIonSink, 39, 3);
    sink.effect_kind_3 = 40;
    sink.effect_value_3 = 50;
    auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    game->player->ship_class_id = kPlayerClass;
    game->player->in_use = true;
    return game;
}

// A ship other than the player, standing outside the game's ship list. What it can do comes from
// its class, because `outfit_counts` belongs to the player alone.
Ship Other(std::int16_t ship_class) {
    Ship ship;
    ship.in_use = true;
    ship.ship_instance_id = 4;
    ship.ship_class_id = ship_class;
    return ship;
}

TEST(CloakingDeviceTest, TheDevicesBits) {
    const auto game = MakeGame();
    const Ship& player = *game->player;
    // Without a cloak the result equals a default-made device, and the drains and flags derived
    // from it are zero or false.
    EXPECT_EQ(game::Ship_FindCloakingDevice(*game, player), (game::CloakingDevice{}));
    EXPECT_FALSE(game::Ship_HasCloakingDevice(*game, player));
    EXPECT_EQ(game::Ship_CloakFuelDrain(*game, player), 0);
    EXPECT_FALSE(game::Ship_CloakFadesFast(*game, player));

    game->outfit_counts[kPlainCloak] = 1;
    game->outfit_counts[kCloak] = 1;  // a lower index: found first
    EXPECT_EQ(game::Ship_FindCloakingDevice(*game, player), (game::CloakingDevice{true, 0x1A3D}));
    EXPECT_TRUE(game::Ship_HasCloakingDevice(*game, player));
    // The drains of 3 and 10 match the hex digits 3 and A in the device's value 0x1A3D.
    EXPECT_EQ(game::Ship_CloakFuelDrain(*game, player), 3);
    EXPECT_EQ(game::Ship_CloakShieldDrain(*game, player), 10);
    EXPECT_TRUE(game::Ship_CloakFadesFast(*game, player));
    EXPECT_TRUE(game::Ship_CloakZeroesShields(*game, player));
    EXPECT_TRUE(game::Ship_CloakBreaksOnHit(*game, player));

    // With kCloak gone the search falls through to kPlainCloak. The ship still has a cloak, but
    // 0x0002 carries none of these properties.
    game->outfit_counts[kCloak] = 0;
    EXPECT_EQ(game::Ship_CloakFuelDrain(*game, player), 0);
    EXPECT_FALSE(game::Ship_CloakFadesFast(*game, player));
    EXPECT_FALSE(game::Ship_CloakZeroesShields(*game, player));
    EXPECT_FALSE(game::Ship_CloakBreaksOnHit(*game, player));

    // Another ship uses its class's defaults: entries with no count or no outfit are skipped.
    const Ship shade = Other(kCloakedClass);
    EXPECT_EQ(game::Ship_FindCloakingDevice(*game, shade), (game::CloakingDevice{true, 0x1A3D}));
    EXPECT_TRUE(game::Ship_HasCloakingDevice(*game, shade));
    EXPECT_FALSE(game::Ship_HasCloakingDevice(*game, Other(kPlainClass)));
    // A ship without a class must give a plain "no"; -1 must not be used as an index into the
    // class table.
    EXPECT_FALSE(game::Ship_HasCloakingDevice(*game, Other(-1)));
}

TEST(CloakingDeviceTest, AttachedShipsHideUnderTheirLeadersCloak) {
    struct Case {
        const char* name;
        int leader_cloak;
        float leader_cloak_level;
        std::int16_t control_mode;
        bool has_cloak;
    };
    // The first case meets all three conditions: a carrier cloak, a leader whose cloak level is
    // above zero, and control mode 12. Each later case changes just one of them, so a failure
    // points at the condition that was lost.
    const std::vector<Case> cases = {
        {"attached to a cloaked carrier", kCarrierCloak, 20.0f, 12, true},
        {"the leader's device covers only itself", kPlainCloak, 20.0f, 12, false},
        {"the leader is not cloaked", kCarrierCloak, 0.0f, 12, false},
        {"not attached", kCarrierCloak, 20.0f, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = MakeGame();
        game->outfit_counts[static_cast<std::size_t>(c.leader_cloak)] = 1;
        game->player->cloak_level = c.leader_cloak_level;
        // The plain class has no cloak among its defaults, so a positive answer can come only from
        // the leader.
        Ship escort = Other(kPlainClass);
        // Slot 0 is the player, whose device and cloak level were set just above.
        escort.squad_leader_ship_slot = 0;
        escort.ai_control_mode = c.control_mode;
        EXPECT_EQ(game::Ship_HasCloakingDevice(*game, escort), c.has_cloak);
    }
}

TEST(ShipAbilitiesTest, ScannerJumpScoopInertia) {
    const auto game = MakeGame();
    const Ship& player = *game->player;
    EXPECT_FALSE(game::Ship_HasCloakScanner(*game, player, true));
    game->outfit_counts[kScanner] = 1;
    EXPECT_TRUE(game::Ship_HasCloakScanner(*game, player, true));
    // The scanner's value 0x0001 answers only one setting of the last argument; the other needs
    // something this outfit does not give.
    EXPECT_FALSE(game::Ship_HasCloakScanner(*game, player, false));
    Ship seer = Other(kPlainClass);
    // This is the last of the 1024 personality slots. The ship has no scanner outfit, so the slot
    // alone must grant the ability.
    seer.pers_def_slot = 1023;
    EXPECT_TRUE(game::Ship_HasCloakScanner(*game, seer, false));

    EXPECT_FALSE(game::Ship_CanJumpWithoutStopping(*game, player));
    game->outfit_counts[kJumpDrive] = 1;
    EXPECT_TRUE(game::Ship_CanJumpWithoutStopping(*game, player));
    Ship barge = Other(kPlainClass);
    EXPECT_FALSE(game::Ship_CanJumpWithoutStopping(*game, barge));  // the player's outfits are not its own
    // A class flag is the second way to gain the ability, and the only one used for the Barge
    // here.
    game->scenario.ship_classes[kPlainClass].flags2 = 0x0020;
    EXPECT_TRUE(game::Ship_CanJumpWithoutStopping(*game, barge));

    EXPECT_FALSE(game::Ship_HasScoopOutfit(*game, player));
    game->outfit_counts[kScoop] = 2;
    EXPECT_TRUE(game::Ship_HasScoopOutfit(*game, player));

    EXPECT_FALSE(game::Player_ShipIsInertialess(*game));
    game->scenario.ship_classes[kPlayerClass].flags2 = 0x0040;
    EXPECT_TRUE(game::Player_ShipIsInertialess(*game));
    // Clearing the flag leaves the outfit as the sole reason for the next positive answer.
    game->scenario.ship_classes[kPlayerClass].flags2 = 0;
    game->outfit_counts[kInertia] = 1;
    EXPECT_TRUE(game::Player_ShipIsInertialess(*game));
}

TEST(ShipAbilitiesTest, TheLastAfterburnerSetsTheRate) {
    const auto game = MakeGame();
    EXPECT_FALSE(game::Player_HasAfterburner(*game));
    EXPECT_EQ(game::Player_AfterburnerFuelRate(*game), 0.0f);
    game->outfit_counts[kBurnerA] = 1;
    EXPECT_TRUE(game::Player_HasAfterburner(*game));
    EXPECT_EQ(game::Player_AfterburnerFuelRate(*game), 1.0f);
    game->outfit_counts[kBurnerB] = 1;
    // The outfit values 30 and 90 give rates of 1 and 3. The expected 3 shows that the later
    // outfit replaces the earlier rate; adding them would give 4.
    EXPECT_EQ(game::Player_AfterburnerFuelRate(*game), 3.0f);
}

TEST(ShipAbilitiesTest, IonValuesAreCachedForThePlayer) {
    const auto game = MakeGame();
    game::Ship& player = *game->player;
    player.ionization_points = 50.0f;
    game->outfit_counts[kIonSink] = 2;
    EXPECT_FLOAT_EQ(game::Ship_IonDissipationRate(*game, player), 0.56f);  // 0.5 + 2 x 3 x 0.01
    EXPECT_FLOAT_EQ(game->ion_dissipation_cache, 0.56f);
    EXPECT_FLOAT_EQ(game::Ship_IonChargeRatio(*game, player), 0.25f);  // 50 / (100 + 2 x 50)
    EXPECT_FLOAT_EQ(game->ion_capacity_cache, 200.0f);

    // Until the outfits change the caches answer.
    game->outfit_counts[kIonSink] = 0;
    EXPECT_FLOAT_EQ(game::Ship_IonDissipationRate(*game, player), 0.56f);
    EXPECT_FLOAT_EQ(game::Ship_IonChargeRatio(*game, player), 0.25f);
    // A value of -1 marks a cache as empty, so the next call computes it again: 0.5 with no sink,
    // and 50 / 100 for the ratio. Code that changes the player's outfits must reset both caches,
    // or the old values stay in force.
    game->ion_dissipation_cache = -1.0f;
    game->ion_capacity_cache = -1.0f;
    EXPECT_FLOAT_EQ(game::Ship_IonDissipationRate(*game, player), 0.5f);
    EXPECT_FLOAT_EQ(game::Ship_IonChargeRatio(*game, player), 0.5f);

    // Other ships have their class's values and no cache.
    Ship barge = Other(kPlayerClass);
    // The capacity is the class's 100, so the ratio is 25 / 100.
    barge.ionization_points = 25.0f;
    EXPECT_FLOAT_EQ(game::Ship_IonChargeRatio(*game, barge), 0.25f);
    EXPECT_FLOAT_EQ(game::Ship_IonDissipationRate(*game, barge), 0.5f);
    barge.ship_class_id = kPlainClass;  // no capacity
    // Zero capacity must give a ratio of 0 instead of a division by zero.
    EXPECT_EQ(game::Ship_IonChargeRatio(*game, barge), 0.0f);
}

TEST(ShipAbilitiesTest, IonSumsRoundToSinglePrecisionEachStep) {
    const auto game = MakeGame();
    // Removes the class's share, leaving only the three outfit additions to be compared.
    game->scenario.ship_classes[kPlayerClass].ion_dissipation_factor = 0.0f;
    // Three copies of 1 in three outfits: 0.01 three times, rounded after each addition.
    for (int index : {kBurnerA, kJumpDrive, kScoop}) {
        game->scenario.outfits[static_cast<std::size_t>(index)].effect_kind_1 = 39;
        game->scenario.outfits[static_cast<std::size_t>(index)].effect_value_1 = 1;
        game->outfit_counts[static_cast<std::size_t>(index)] = 1;
    }
    float expected = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // Each addition is made in double precision and then narrowed to float. Summing in double
        // and narrowing once at the end could differ in the last bit.
        expected = static_cast<float>(static_cast<double>(expected) + 0.01);
    }
    // Compared exactly on purpose: EXPECT_FLOAT_EQ allows a few units in the last place and would
    // hide the rounding this test is about.
    EXPECT_EQ(game::Ship_IonDissipationRate(*game, *game->player), expected);
}

}  // namespace
