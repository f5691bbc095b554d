// Switching the player's ship class: the outfits each mode keeps, adds and cuts, and the repair of
// a ship the switch leaves disabled.
#include "scenario/player_ship_class.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ai/ship_queries.hpp"
#include "scenario/game_state.hpp"
#include "scenario/outfit_effects.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

// Switches the player from an old ship class to a new one and checks the outfits, armour and
// cached values that the switch leaves. The mode letter settles the outfits: 'C' leaves them
// alone, 'E' adds the new class's defaults, and 'H' first drops the outfits that no flag protects.
// The ship's armour is then judged by the new class, and a disabled ship is raised until it is no
// longer disabled or has reached its maximum. Classes and outfits are named here by id, while
// counts and the stored class are indexes, so Index() stands between the two.
constexpr int kOldClass = 140;
constexpr int kNewClass = 141;
constexpr std::int16_t kKeptByFlag4 = 210;
constexpr std::int16_t kKeptByFlag20 = 211;
constexpr std::int16_t kLimitedToThree = 212;
constexpr std::int16_t kPlain = 213;
constexpr std::int16_t kLaserOutfit = 220;
constexpr std::int16_t kDerelicts = 0;  // government index

// Meant for ids from 128 up; a smaller one would wrap to a huge unsigned index.
std::size_t Index(int id) {
    return static_cast<std::size_t>(id - 128);
}

// Builds the game that the tests start from and then adjust. Each outfit stands for one rule of
// the switch, and the held counts are chosen so that keeping, adding and cutting give different
// totals.
std::unique_ptr<GameState> MakeGame() {
    testkit::TablesBuilder tables;
    tables.Ship(kOldClass, "Old").max_armor = 100;
    game::ShipClass& next = tables.Ship(kNewClass, "New");
    next.max_armor = 200;
    // The two lists are read in parallel: one 210, five 212, three 700 and minus two 213.
    next.default_outfit_ids = {kKeptByFlag4, kLimitedToThree, 700, kPlain, -1, -1, -1, -1};
    next.default_outfit_counts = {1, 5, 3, -2, 0, 0, 0, 0};
    // Two mounted weapons of id 128. The switch can turn them into outfits because the laser
    // outfit below names weapon index 0, the same weapon.
    next.default_weapons[0] = {128, 2, 0};
    tables.Weapon(128, "Laser");
    auto outfit = [&](std::int16_t id, std::uint16_t flags, std::int16_t max_count) -> game::Outfit& {
        game::Outfit& record = tables.Outfit(id, "Outfit " + std::to_string(id));
        record.flags = flags;
        record.max_count = max_count;
        return record;
    };
    outfit(kKeptByFlag4, 0x0004, 10);
    outfit(kKeptByFlag20, 0x0020, 10);
    outfit(kLimitedToThree, 0x0008, 3);
    outfit(kPlain, 0, 10);
    game::Outfit& laser = outfit(kLaserOutfit, 0, 10);
    laser.effect_kind_1 = game::kOutfitEffectWeapon;
    laser.effect_value_1 = 0;
    tables.Government(128, "Derelicts").flags_primary = 0x0800;

    auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    game::Ship& player = *game->player;
    player.in_use = true;
    player.ship_class_id = static_cast<std::int16_t>(Index(kOldClass));
    // Well above a third of the new class's 200, so the ship is not disabled and the outfit tests
    // see no repair.
    player.armor = 150.0f;
    game->outfit_counts[Index(kKeptByFlag4)] = 1;
    game->outfit_counts[Index(kKeptByFlag20)] = 2;
    game->outfit_counts[Index(kLimitedToThree)] = 1;
    game->outfit_counts[Index(kPlain)] = 4;
    // The flag and both caches start with values a valid cache could have, so that clearing them
    // is visible after the switch.
    game->player_stats_valid = true;
    game->ion_capacity_cache = 3.0f;
    game->ion_dissipation_cache = 4.0f;
    return game;
}

// Leaves out zero counts, so comparing the map also catches an outfit that should not be there.
std::map<int, int> HeldOutfits(const GameState& game) {
    std::map<int, int> held;
    for (std::size_t i = 0; i < game.outfit_counts.size(); ++i) {
        if (game.outfit_counts[i] != 0) {
            held[static_cast<int>(i) + 128] = game.outfit_counts[i];
        }
    }
    return held;
}

TEST(PlayerSwitchShipClassTest, EachModeKeepsAddsAndCutsOutfits) {
    // Under 'H' the limited outfit loses its one copy first, since 0x0008 does not protect it; its
    // 3 then comes from the 5 defaults alone. The plain outfit disappears, and its default of -2
    // does not bring it back.
    const struct {
        char mode;
        std::map<int, int> held;
        int lasers_mounted;
    } cases[] = {
        // Every outfit stays.
        {'C', {{kKeptByFlag4, 1}, {kKeptByFlag20, 2}, {kLimitedToThree, 1}, {kPlain, 4}}, 0},
        // The defaults are added (700 is no outfit index, a negative count adds nothing), the
        // default weapons become their outfit, and 1 + 5 is cut to the limit of 3.
        {'E', {{kKeptByFlag4, 2}, {kKeptByFlag20, 2}, {kLimitedToThree, 3}, {kPlain, 4}, {kLaserOutfit, 2}}, 2},
        // Only outfits with flag 0x04 or 0x20 survive, then the defaults are added.
        {'H', {{kKeptByFlag4, 2}, {kKeptByFlag20, 2}, {kLimitedToThree, 3}, {kLaserOutfit, 2}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const auto game = MakeGame();
        EXPECT_TRUE(game::Player_SwitchShipClass(*game, kNewClass, c.mode));
        EXPECT_EQ(HeldOutfits(*game), c.held);
        EXPECT_EQ(game->player->weapon_banks[0].mounted, c.lasers_mounted);
        // The function takes the id 141, but the ship stores the index 13.
        EXPECT_EQ(game->player->ship_class_id, static_cast<std::int16_t>(Index(kNewClass)));
        EXPECT_TRUE(game->ship_class_changed);
        EXPECT_FALSE(game->player_stats_valid);
        EXPECT_EQ(game->ion_capacity_cache, -1.0f);
        EXPECT_EQ(game->ion_dissipation_cache, -1.0f);
        EXPECT_EQ(game->player->armor, 150.0f);  // not disabled: no repair
    }
}

TEST(PlayerSwitchShipClassTest, AClassThatDoesNotExistChangesNothing) {
    // 127 is one below the first id, and 128 + 768 is one past the last class.
    for (const int id : {127, 128 + 768, -1, 100000}) {
        SCOPED_TRACE(id);
        const auto game = MakeGame();
        // 'H' would drop the plain outfits, so their unchanged count of 4 shows that the class is
        // checked before anything is removed.
        EXPECT_FALSE(game::Player_SwitchShipClass(*game, id, 'H'));
        EXPECT_EQ(game->player->ship_class_id, static_cast<std::int16_t>(Index(kOldClass)));
        EXPECT_EQ(game->outfit_counts[Index(kPlain)], 4);
        EXPECT_FALSE(game->ship_class_changed);
        EXPECT_TRUE(game->player_stats_valid);
    }
}

TEST(PlayerSwitchShipClassTest, DefaultOutfitsStopAtTheSixteenBitMaximum) {
    const auto game = MakeGame();
    // The outfit's own limit is raised out of the way, so that only the range of the count can
    // stop the sum: 32760 + 20 would be 32780.
    game->scenario.outfits[Index(kPlain)].max_count = 32767;
    game->outfit_counts[Index(kPlain)] = 32760;
    game->scenario.ship_classes[Index(kNewClass)].default_outfit_counts[3] = 20;
    EXPECT_TRUE(game::Player_SwitchShipClass(*game, kNewClass, 'E'));
    EXPECT_EQ(game->outfit_counts[Index(kPlain)], 32767);
}

// The armour a switch leaves is the one that adding one point at a time would reach, counted
// here point by point.
TEST(PlayerSwitchShipClassTest, ADisabledShipIsRepairedAsThePointByPointLoopWould) {
    struct ArmorCase {
        std::string name;
        std::int16_t max_armor;
        std::uint16_t class_flags;
        bool derelict;
        float start;
        float expected;
    };
    // The usual threshold is 33.333% of the maximum, so with 100 armour a ship at 33 is still
    // disabled and gains a point. Class flag 0x0010 lowers it to 10 in 100. A derelict counts as
    // disabled at any armour, so only the maximum stops it: 99.25 is below 100 and one more point
    // gives 100.25. Without a maximum, an ordinary ship at -5 is not disabled and stays there.
    const std::vector<ArmorCase> cases = {
        {"healthy", 200, 0, false, 150.0f, 150.0f},
        {"disabled below a third", 100, 0, false, 10.0f, 34.0f},
        {"fractional armour", 100, 0, false, 10.5f, 33.5f},
        {"at the threshold", 100, 0, false, 33.0f, 34.0f},
        {"low threshold class", 100, 0x0010, false, 5.0f, 10.0f},
        {"derelict government: up to the maximum", 100, 0, true, 10.0f, 100.0f},
        {"derelict government, past the maximum", 100, 0, true, 150.0f, 150.0f},
        {"derelict, fractional", 100, 0, true, 10.25f, 100.25f},
        {"no armour at all", 0, 0, false, -5.0f, -5.0f},
        {"derelict without armour", 0, 0, true, -2.5f, 0.5f},
        {"large maximum", 3000, 0, false, 0.0f, 1000.0f},
    };
    for (const ArmorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = MakeGame();
        game::ShipClass& next = game->scenario.ship_classes[Index(kNewClass)];
        next.max_armor = c.max_armor;
        next.flags = c.class_flags;
        game::Ship& player = *game->player;
        player.government_id = c.derelict ? kDerelicts : std::int16_t{-1};
        player.armor = c.start;
        ASSERT_TRUE(game::Player_SwitchShipClass(*game, kNewClass, 'C'));
        EXPECT_EQ(player.armor, c.expected);

        player.armor = c.start;
        // Runs after the switch, so both conditions already use the new class. The starts are
        // multiples of a quarter and the steps are whole, so the sums are exact and can be
        // compared for equality.
        while (game::Ship_IsDisabled(*game, player) && player.armor < game::Ship_GetMaxArmor(*game, player)) {
            player.armor += 1.0f;
        }
        EXPECT_EQ(player.armor, c.expected);
    }
}

// Outfits that raise the maximum armour to 2^30: counting one point at a time would stop growing
// at 2^24 and never end.
TEST(PlayerSwitchShipClassTest, AHugeMaximumArmourIsReachedAtOnce) {
    for (const bool derelict : {true, false}) {
        SCOPED_TRACE(derelict);
        const auto game = MakeGame();
        game->scenario.ship_classes[Index(kNewClass)].max_armor = 0;
        for (const std::int16_t id : {kPlain, kLimitedToThree, kKeptByFlag4}) {
            game::Outfit& plating = game->scenario.outfits[Index(id)];
            plating.effect_kind_1 = game::EffectCode(game::OutfitEffectKind::Armor);
            plating.effect_value_1 = 16384;
        }
        game->outfit_counts.fill(0);
        // Three outfits are needed because one count cannot exceed 32767. Together they make 65536
        // copies, and 65536 x 16384 is 2^30. Mode 'C' must leave these counts alone although they
        // are far over the outfits' limits.
        game->outfit_counts[Index(kPlain)] = 32767;
        game->outfit_counts[Index(kLimitedToThree)] = 32767;
        game->outfit_counts[Index(kKeptByFlag4)] = 2;
        game::Ship& player = *game->player;
        player.government_id = derelict ? kDerelicts : std::int16_t{-1};
        player.armor = 0.0f;

        ASSERT_TRUE(game::Player_SwitchShipClass(*game, kNewClass, 'C'));
        const float max_armor = game::Ship_GetMaxArmor(*game, player);
        ASSERT_EQ(max_armor, 1073741824.0f);
        if (derelict) {
            EXPECT_EQ(player.armor, max_armor);
        } else {
            // The first value whose hundredfold reaches 33.333% of 2^30 (35,791,035,719.4): at this
            // size floats lie 32 apart, and 357,910,336 falls short.
            EXPECT_EQ(player.armor, 357910368.0f);
            EXPECT_FALSE(game::Ship_IsDisabled(*game, player));
            // One float lower must be disabled again, which proves that the repair stopped at the
            // smallest sufficient value.
            player.armor = std::nextafter(player.armor, 0.0f);
            EXPECT_TRUE(game::Ship_IsDisabled(*game, player));
        }
    }
}

}  // namespace
