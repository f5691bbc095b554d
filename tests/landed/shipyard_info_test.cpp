// The shipyard information window's rules: the layout and title a class's picture picks, the
// statistics with their none words and units, the rating words in both precisions, the free
// outfit space and the armament texts.
#include "landed/shipyard_info.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/resource_loaders.hpp"
#include "kit/text_writers.hpp"
#include "scenario/game_state.hpp"
#include "scenario/outfit_values.hpp"
#include "scenario/ship_class.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::ShipyardStatLine;

// STR# 2002 with every entry the window reads named after its number ("e229"), and the unit and
// rating words spelt out.
std::map<std::uint16_t, std::string> ServiceTexts() {
    std::map<std::uint16_t, std::string> entries;
    // A text such as "e229" in an expected line shows directly which entry was read, so a swapped
    // label is easy to find.
    for (const std::uint16_t k : {7, 11, 16, 110, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 241, 242}) {
        entries[k] = "e" + std::to_string(k);
    }
    entries[1] = "ton";
    entries[2] = "tons";
    entries[239] = "jump";
    entries[240] = "jumps";
    entries[243] = "missiles";
    entries[244] = "cr";
    entries[335] = "none";
    // Six rating words stand in a row from the best, 245, down to 250. The seventh, for no rating
    // at all, is entry 396, outside the run.
    for (std::uint16_t k = 245; k <= 250; ++k) {
        entries[k] = "r" + std::to_string(k);
    }
    entries[396] = "r396";
    return entries;
}

TEST(ShipyardInfoTest, LayoutsHoldTheirRectangles) {
    const game::ShipyardInfoLayout large = game::ShipyardInfo_MakeLayout(true);
    EXPECT_TRUE(large.hasPicture);
    // The numbers are left, top, width and height. The done button, for example, ends at 503 + 99
    // = 602, inside the window's 614.
    EXPECT_EQ(large.window, (game::ShipyardInfoRect{0, 0, 614, 537}));
    EXPECT_EQ(large.doneButton, (game::ShipyardInfoRect{503, 507, 99, 25}));
    EXPECT_EQ(large.titleBar, (game::ShipyardInfoRect{7, 413, 600, 24}));
    EXPECT_EQ(large.statsBox, (game::ShipyardInfoRect{11, 442, 256, 92}));
    EXPECT_EQ(large.pictureBox, (game::ShipyardInfoRect{7, 6, 600, 400}));
    EXPECT_EQ(large.armamentBox, (game::ShipyardInfoRect{266, 442, 342, 59}));
    const game::ShipyardInfoLayout small = game::ShipyardInfo_MakeLayout(false);
    EXPECT_FALSE(small.hasPicture);
    EXPECT_EQ(small.window, (game::ShipyardInfoRect{0, 0, 250, 285}));
    EXPECT_EQ(small.doneButton, (game::ShipyardInfoRect{86, 253, 74, 25}));
    EXPECT_EQ(small.titleBar, (game::ShipyardInfoRect{3, 3, 240, 24}));
    EXPECT_EQ(small.statsBox, (game::ShipyardInfoRect{9, 32, 234, 214}));
    // Without a picture these two boxes are empty, so drawing code has to look at hasPicture
    // before using them.
    EXPECT_EQ(small.pictureBox, game::ShipyardInfoRect{});
    EXPECT_EQ(small.armamentBox, game::ShipyardInfoRect{});
}

TEST(ShipyardInfoTest, TheClassDescriptionNamesThePicture) {
    testkit::StringArchive archive;
    // Class 128 has none; 129 a value of 127; 130 one of 128; 131 only a hire description.
    const auto desc = [&](std::int16_t id, std::int16_t value) {
        archive.Resource(game::kDescResourceType, id, kit::DescWriter::Build("text", value, ""));
    };
    desc(12872 + 129, 127);
    desc(12872 + 130, 128);
    desc(13872 + 131, 20003);
    desc(12872 + 131, -5);
    archive.Open();
    struct Case {
        std::int16_t id;
        bool hire;
        std::optional<std::int16_t> pict;
    };
    // A picture id counts from 128 up, so 127 and -5 give none. The two descriptions do not stand
    // in for each other: 130 has a picture for sale only and 131 for hire only. Class ids below
    // 128 give none either.
    const std::vector<Case> cases = {
        {128, false, std::nullopt}, {129, false, std::nullopt}, {130, false, 128},
        {131, true, 20003},         {131, false, std::nullopt}, {130, true, std::nullopt},
        {127, false, std::nullopt}, {-1, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + (c.hire ? " hire" : ""));
        EXPECT_EQ(game::ShipyardInfo_PictureId(c.id, c.hire), c.pict);
    }
    game::ShipClass ship_class;
    ship_class.name = "Aster";
    ship_class.texts[2] = "Aster Freighter";
    // The flag says whether there is a picture. With one, the title is the longer texts[2],
    // otherwise the plain name.
    EXPECT_EQ(game::ShipyardInfo_Title(ship_class, true), "Aster Freighter");
    EXPECT_EQ(game::ShipyardInfo_Title(ship_class, false), "Aster");
}

TEST(ShipyardInfoTest, RatingsUseOnePrecisionThroughout) {
    struct Case {
        float acceleration;
        std::uint16_t entry;
    };
    // Each threshold belongs to the word below it: 731 is still 245, but 730 is already 246. The
    // other limits are 550, 380, 250 and 130, and anything at or below 0 takes 396.
    const std::vector<Case> acceleration = {
        {731, 245}, {730, 246}, {551, 246}, {550, 247}, {381, 247}, {380, 248}, {251, 248},
        {250, 249}, {131, 249}, {130, 250}, {1, 250},   {0, 396},   {-100, 396},
    };
    for (const Case& c : acceleration) {
        SCOPED_TRACE(c.acceleration);
        EXPECT_EQ(game::ShipRating_AccelerationEntry<float>(c.acceleration), c.entry);
        EXPECT_EQ(game::ShipRating_AccelerationEntry<double>(c.acceleration), c.entry);
    }
    // The same struct is used again, with the turn rate in its acceleration field. The limits here
    // are 50, 40, 30, 20 and 10.
    const std::vector<Case> turn = {
        {51, 245}, {50, 246}, {41, 246}, {40, 247}, {31, 247}, {30, 248}, {21, 248},
        {20, 249}, {11, 249}, {10, 250}, {1, 250},  {0, 396},  {-3, 396},
    };
    for (const Case& c : turn) {
        SCOPED_TRACE(c.acceleration);
        EXPECT_EQ(game::ShipRating_TurnEntry<float>(c.acceleration), c.entry);
        EXPECT_EQ(game::ShipRating_TurnEntry<double>(c.acceleration), c.entry);
    }
    // Why the widths must match: a single-precision quotient against a double threshold lands
    // one word too high at the boundaries.
    EXPECT_GT(static_cast<double>(250.0f / 10000.0f), 0.025);
    EXPECT_GT(static_cast<double>(130.0f / 10000.0f), 0.013);
}

// The service texts are opened before each test body. A test then fills the table builder and
// calls Finish, which hands the tables to the game that the rules read.
class ShipyardInfoTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        strings_.List(2002, ServiceTexts()).Open();
        // With safe set, the free outfit mass comes from the listed figure and not from the
        // loadout, so the tests start with it off.
        game_->safe = false;
    }

    game::ShipClass& Class() { return tables_.Ship(128, "Aster"); }

    // Call this after the last change to the builder. From then on the live data is in the game's
    // scenario, and later changes have to be made there. The reference is const, so tests that
    // change something go through game_.
    const game::GameState& Finish() {
        game_->scenario = tables_.Take();
        return *game_;
    }

    testkit::StringArchive strings_;
    testkit::TablesBuilder tables_;
    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
};

TEST_F(ShipyardInfoTablesTest, StatLinesShowTheClassWithNoneWordsAndUnits) {
    game::ShipClass& ship_class = Class();
    ship_class.speed = 299.5f;
    ship_class.acceleration = 730.0f;
    ship_class.turn_rate = 51.0f;
    ship_class.max_shield = 0;
    ship_class.max_armor = 120;
    ship_class.max_guns = 2;
    ship_class.max_turrets = 0;
    ship_class.free_mass = 1;
    ship_class.cargo_space = 20;
    // A jump takes 100 units and the remainder is dropped, so 350 makes 3 jumps.
    ship_class.max_fuel = 350;
    ship_class.value_64 = 12;
    ship_class.mass = 1;
    // A class without crew gets no crew line at all, which is why 12 lines are expected here and
    // 13 in the next test.
    ship_class.crew = 0;
    // Each line holds a column, an offset that grows by 12 per row, a label and a value. Speed is
    // rounded, 299.5 to 300. Shield and turrets at 0 show the none word, and a mass of exactly 1
    // takes the singular unit.
    const std::vector<ShipyardStatLine> expected = {
        {1, 12, "e229", "300"},          {1, 24, "e230", "r246"},   {1, 36, "e231", "r245"},
        {1, 48, "e11", "none"},          {1, 60, "e16", "120"},     {1, 72, "e232", "e238 2"},
        {1, 84, "e233", "none"},         {2, 12, "e234", "1 ton"},  {2, 24, "e110", "20 tons"},
        {2, 36, "e7", "3 jumps"},        {2, 48, "e235", "12 cr"},  {2, 60, "e236", "1 ton"},
    };
    const game::GameState& game = Finish();
    EXPECT_EQ(game::ShipyardInfo_StatLines(game, game.scenario.ship_classes[0]), expected);
}

TEST_F(ShipyardInfoTablesTest, StatValuesAtTheirEdges) {
    game::ShipClass& ship_class = Class();
    ship_class.max_shield = 1;
    ship_class.max_armor = 0;
    ship_class.max_guns = 0;
    ship_class.max_turrets = 1;
    ship_class.max_fuel = 100;
    ship_class.crew = 4;
    ship_class.cargo_space = 0;
    const game::GameState& game = Finish();
    const std::vector<ShipyardStatLine> lines =
        game::ShipyardInfo_StatLines(game, *game::Scenario_FindShipClass(game.scenario, 128));
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[1].value, "r396");  // no acceleration
    EXPECT_EQ(lines[3].value, "1");
    EXPECT_EQ(lines[4].value, "none");
    EXPECT_EQ(lines[5].value, "none");
    EXPECT_EQ(lines[6].value, "e238 1");
    // Empty cargo space stays a number with the plural unit, unlike the shield, armor, guns and
    // fuel lines, which switch to the none word.
    EXPECT_EQ(lines[8].value, "0 tons");
    EXPECT_EQ(lines[9].value, "1 jump");
    EXPECT_EQ(lines[12], (ShipyardStatLine{2, 72, "e237", "4"}));

    // Fuel for less than one jump shows the none word.
    game_->scenario.ship_classes[0].max_fuel = 99;
    EXPECT_EQ(game::ShipyardInfo_StatLines(game, game.scenario.ship_classes[0])[9].value, "none");
}

TEST_F(ShipyardInfoTablesTest, FreeOutfitMassTakesTheStandardLoadoutFromTheTotal) {
    // Weapon 128 a gun, 129 a launcher whose rounds match by its own index, 130 a gun whose only
    // outfit cannot be had.
    tables_.Weapon(128, "Blaster");
    tables_.Weapon(129, "Launcher");
    tables_.Weapon(130, "Relic");
    // Kind 1 grants the weapon whose index is the value, and kind 3 supplies rounds for it, so
    // value 1 means weapon 129 in both cases.
    const auto outfit = [&](std::int16_t id, std::int16_t kind, std::int16_t value, std::int16_t mass) {
        game::Outfit& o = tables_.Outfit(id, "o" + std::to_string(id));
        o.effect_kind_1 = kind;
        o.effect_value_1 = value;
        o.mass = mass;
        return &o;
    };
    outfit(128, 1, 0, 3);                       // the gun
    outfit(129, 1, 1, 5);                       // the launcher
    outfit(130, 3, 1, 1);                       // its rounds
    outfit(131, 1, 2, 40)->tech_level = 0x7FFF;  // the relic gun, never counted
    outfit(132, 0, 0, 7);                       // a plain outfit
    outfit(133, 0, 0, 50)->tech_level = 0x7FFF;
    game::ShipClass& ship_class = Class();
    ship_class.listed_free_mass = 10;
    // This comes to 43. Taking off 6 for the guns, 5 for the launcher, 8 for its rounds and 14 for
    // the plain outfits leaves the listed 10. The relic's 40 and the 50 of outfit 133 must not be
    // taken off, or the result would fall to 0.
    ship_class.free_mass = 10 + 2 * 3 + 5 + 8 * 1 + 2 * 7;  // as the loader totals it
    // Weapon id, number of weapons, number of rounds.
    ship_class.default_weapons[0] = {128, 2, 0};
    ship_class.default_weapons[1] = {129, 1, 8};
    ship_class.default_weapons[2] = {130, 1, 0};
    ship_class.default_outfit_ids[0] = 132;
    ship_class.default_outfit_counts[0] = 2;
    ship_class.default_outfit_ids[1] = 133;
    ship_class.default_outfit_counts[1] = 1;
    game::GameState& game = *game_;
    Finish();
    game::ShipClass& aster = game.scenario.ship_classes[0];
    EXPECT_EQ(game::ShipClass_FreeOutfitMass(game, aster), 10);

    game.safe = true;
    EXPECT_EQ(game::ShipClass_FreeOutfitMass(game, aster), 10);
    // The listed figure is limited at 0 as well.
    aster.listed_free_mass = -4;
    EXPECT_EQ(game::ShipClass_FreeOutfitMass(game, aster), 0);
    aster.listed_free_mass = 10;
    game.safe = false;

    // A loadout heavier than the total gives 0, not a negative space.
    aster.free_mass = 12;
    EXPECT_EQ(game::ShipClass_FreeOutfitMass(game, aster), 0);
    // Each step stops at 0: an outfit of negative mass later on gives back its own space only.
    aster.free_mass = 4;
    aster.default_weapons[1] = {};
    aster.default_outfit_counts[0] = 1;
    // Entry 4 is outfit 132. The guns need 6 of the 4 available and leave 0, and the outfit then
    // adds 5. Limiting only the final sum would give 4 - 6 + 5 = 3.
    game.scenario.outfits[4].mass = -5;
    EXPECT_EQ(game::ShipClass_FreeOutfitMass(game, aster), 5);
}

TEST_F(ShipyardInfoTablesTest, FreeOutfitMassScalesWithTheHull) {
    tables_.Weapon(128, "Blaster");
    game::Outfit& gun = tables_.Outfit(128, "Blaster");
    gun.effect_kind_1 = 1;
    gun.mass = 2;
    gun.flags = game::kOutfitFlagMassScalesWithMass;
    game::ShipClass& ship_class = Class();
    ship_class.mass = 300;
    ship_class.free_mass = 100;
    ship_class.default_weapons[0] = {128, 1, 0};
    const game::GameState& game = Finish();
    const int effective = game::Outfit_EffectiveMass(game.scenario.outfits[0], 300);
    // Ensures that the flag really changes the mass for this hull. At a plain 2 the next check
    // would pass without any scaling.
    ASSERT_GT(effective, 2);
    EXPECT_EQ(game::ShipClass_FreeOutfitMass(game, game.scenario.ship_classes[0]), 100 - effective);
}

TEST_F(ShipyardInfoTablesTest, ArmamentTexts) {
    tables_.Weapon(128, "Blaster");
    tables_.Weapon(129, "Launcher");
    // Guidance 99 makes this weapon a bay, which is described by what it carries and not by its
    // own name.
    tables_.Weapon(130, "Bay").guidance = 99;
    tables_.Weapon(131, "Pod");
    const auto outfit = [&](std::int16_t id, std::string_view name, std::int16_t kind, std::int16_t value) {
        game::Outfit& o = tables_.Outfit(id, name);
        o.effect_kind_1 = kind;
        o.effect_value_1 = value;
        return &o;
    };
    outfit(128, "Hidden Blaster", 1, 0)->tech_level = 0x7FFF;  // never matches
    outfit(129, "Blaster", 1, 0);
    outfit(130, "Launcher", 1, 1);
    outfit(131, "Bay", 1, 2);
    // Found the way rounds are: kind 3 with the bay's weapon index, 2.
    outfit(132, "Fighter", 3, 2);  // what the bay carries
    outfit(133, "Pod", 1, 3);
    game::ShipClass& ship_class = Class();
    // Listed out of weapon order, with the launcher named twice: the first entry counts.
    ship_class.default_weapons[0] = {130, 1, 1};
    ship_class.default_weapons[1] = {129, 1, 8};
    ship_class.default_weapons[2] = {129, 4, 0};
    ship_class.default_weapons[3] = {128, 2, 0};
    ship_class.default_weapons[4] = {131, 0, 5};  // no count: not shown
    ship_class.default_weapons[5] = {140, 3, 0};  // no outfit grants it
    const game::GameState& game = Finish();
    const std::vector<std::string> armament =
        game::ShipClass_DescribeArmament(game, game.scenario.ship_classes[0]);
    // The order is that of the weapons, 128 to 130, not that of the loadout entries. The launcher
    // counts 1 and not 4 or 5, and the blaster takes its name from the outfit that can be had.
    EXPECT_EQ(armament, (std::vector<std::string>{"2 Blasters", "1 Launcher + 8 missiles", "1 Fighter"}));
    EXPECT_EQ(game::ShipyardInfo_ArmamentHeading(armament), "e241");

    // Still one bay, now with three rounds: the number of fighters comes from the rounds and not
    // from the count of bays.
    game_->scenario.ship_classes[0].default_weapons[0] = {130, 1, 3};
    EXPECT_EQ(game::ShipClass_DescribeArmament(game, game.scenario.ship_classes[0])[2], "3 Fighters");

    // The class after the one built here has been given no weapons. Its empty list also switches
    // the heading to the other entry.
    const std::vector<std::string> none = game::ShipClass_DescribeArmament(game, game.scenario.ship_classes[1]);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(game::ShipyardInfo_ArmamentHeading(none), "e242");
}

}  // namespace
