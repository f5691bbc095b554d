// Deadly stellars and planet-busting shots, with the masks of real sprite sheets: who a deadly
// stellar destroys and who is immune, and how a destructible stellar is worn down and destroyed.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "flight/shot_collisions.hpp"
#include "flight/stellar_combat.hpp"
#include "flight/targeting_queries.hpp"
#include "hit_test_fixture.hpp"
#include "scenario/game_state.hpp"

namespace {

using game::Ship;
using game::Shot;
using game::Stellar;

constexpr std::int16_t kFirstStellar = 150;  // slots 22, 23
constexpr std::int16_t kSecondStellar = 151;
constexpr int kBuster = 12;
constexpr int kImmunityOutfit = 40;

class StellarHitsTest : public hittest::HitTest {
protected:
    // The table tests call this again for every row, so whatever a row changes and a later one
    // relies on has to be reset here. Rows take their ship and shot references only after the
    // call.
    void SetUp() override {
        HitTest::SetUp();
        // Slot 0 is the player and is left as the base fixture made it.
        for (std::size_t i = 1; i < game_->ships.size(); ++i) {
            game_->ships[i] = Ship{};
        }
        game_->shots.clear();
        // A cleared explosion entry has a phase below 0, which the tests read as a free slot.
        game_->explosions = {};
        game_->outfit_counts = {};
        // The planet buster tests use this bit to see whether the destruction script ran, so it
        // must start off in each row.
        game::ControlBit_Write(*game_, 40, false);
        game::StarSystem& system = game_->scenario.systems.at(weapontest::kSystem);
        // The order in this list matters: a shot over both stellars strikes the one listed first.
        system.stellars.fill(-1);
        system.stellars[0] = kFirstStellar;
        system.stellars[1] = kSecondStellar;
        system.visible = true;
        system.government = 0;
        game_->legal_status.assign(game::kSystemSlots, 0);
        // The system and both stellars belong to government 0. Only the penalty at index 3 is not
        // zero, so a change in legal status can come from that crime alone.
        game_->scenario.governments.at(0).crime_penalties = {0, 0, 0, 7, 0};
        // Both stellars show the 24-px filled square of graphic 0; the first at (200, 0).
        first_ = &MakeStellar(kFirstStellar, 200, 0);
        // The second stellar lies 4 px from the first and overlaps it. It stays absent unless a
        // test wants two candidates under one shot.
        second_ = &MakeStellar(kSecondStellar, 204, 0);
        second_->present = false;
        // The explosion types 5, 7 and 9 differ for ship, shot and stellar, so a test can tell
        // which of them blew up.
        game_->scenario.ship_classes[weapontest::kHull].final_explosion_type = 5;
        Player().pos_x = -2000.0f;
    }

    // The whole record is replaced, which drops the mask, flags and damage of an earlier row. A
    // mask refresh is therefore needed before any contact test.
    Stellar& MakeStellar(std::int16_t id, std::int16_t x, std::int16_t y) {
        Stellar& stellar = game_->scenario.stellars.at(static_cast<std::size_t>(id - 128));
        stellar = Stellar{};
        stellar.name = "Stellar " + std::to_string(id);
        stellar.loaded = true;
        stellar.present = true;
        stellar.government = 0;
        stellar.x = x;
        stellar.y = y;
        return stellar;
    }

    Stellar* first_ = nullptr;
    Stellar* second_ = nullptr;
};

// The stellar's square reaches 12 px from its centre. A ship 30 px away has to bridge 18 px and
// does; one 40 px away would have to bridge 28 px and does not.
TEST_F(StellarHitsTest, DeadlyContact) {
    struct Case {
        const char* what;
        int slot;
        float y;                  // the ship's distance below the stellar's centre
        std::int16_t immunity_in;  // effect slot 1..4 of the held kind-42 outfit, 0 none
        std::uint16_t class_flags3;
        float death_countdown;
        bool gone;
    };
    const std::vector<Case> cases = {
        {"an escort touching the stellar", 4, 30.0f, 0, 0, -1.0f, true},
        {"an escort clear of it", 4, 40.0f, 0, 0, -1.0f, false},
        {"the player's outfit protects only the player", 4, 30.0f, 3, 0, -1.0f, true},
        {"the player without the outfit", 0, 30.0f, 0, 0, -1.0f, true},
        {"the player with the outfit in its first effect slot", 0, 30.0f, 1, 0, -1.0f, false},
        {"the player with the outfit in its fourth effect slot", 0, 30.0f, 4, 0, -1.0f, false},
        {"a class immune to deadly stellars", 4, 30.0f, 0, 0x0020, -1.0f, false},
        {"a dying ship is left to its death", 4, 30.0f, 0, 0, 12.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        first_->flags2 = 0x0100;
        game::Outfit& outfit = game_->scenario.outfits.at(kImmunityOutfit);
        outfit.name = "Heat shield";
        // The four effect kinds are separate fields, so the pointers let a row choose one by
        // number: slot 4 is entry 3.
        const std::array<std::int16_t*, 4> kinds = {&outfit.effect_kind_1, &outfit.effect_kind_2,
                                                     &outfit.effect_kind_3, &outfit.effect_kind_4};
        if (c.immunity_in > 0) {
            *kinds[static_cast<std::size_t>(c.immunity_in - 1)] = 42;
            // These counts are the player's own outfits, which is why the escort in the third row
            // is destroyed although the outfit is held.
            game_->outfit_counts[kImmunityOutfit] = 1;
        }
        // This is written in every row, zero included, so the immunity of one row cannot reach the
        // next.
        game_->scenario.ship_classes[weapontest::kHull].flags3 = c.class_flags3;
        Ship& ship = c.slot == 0 ? Player() : Put(c.slot);
        ship.pos_x = 200.0f;
        ship.pos_y = c.y;
        ship.death_countdown = c.death_countdown;
        // The player targets slot 4 in every row. The target must be dropped when that ship goes
        // and kept when another ship does.
        Player().primary_target_ship_slot = 4;
        game::Collision_RefreshMasks(*game_);
        // Without a mask nothing is ever touched, and the rows that expect survival would pass for
        // the wrong reason.
        ASSERT_NE(first_->mask.mask, nullptr);
        ASSERT_NE(ship.mask.mask, nullptr);

        game::Stellar_ApplyDeadlyContact(*game_);
        EXPECT_EQ(ship.in_use, !c.gone);
        if (c.gone) {
            EXPECT_EQ(ship.armor, -1000.0f);
            EXPECT_EQ(ship.death_countdown, 0.0f);
            EXPECT_EQ(game_->explosions[0].type, 5);  // the class's final explosion, nothing else
            EXPECT_EQ(game_->explosions[0].x, 200.0f);
            EXPECT_LT(game_->explosions[1].phase, 0.0f);
            EXPECT_EQ(Player().primary_target_ship_slot, c.slot == 4 ? -1 : 4);
            // The player gets neither blame nor credit for a ship lost to a stellar: legal status,
            // kill handling and combat rating stay as they were.
            EXPECT_EQ(game_->legal_status[weapontest::kSystem], 0);
            EXPECT_FALSE(ship.kill_handled);
            EXPECT_EQ(game_->combat_rating, 0);
        } else {
            EXPECT_EQ(ship.armor, 100.0f);
            EXPECT_LT(game_->explosions[0].phase, 0.0f);
            EXPECT_EQ(Player().primary_target_ship_slot, 4);
        }
    }
}

// The ship sits on the stellar's centre, so position never saves it. Each step takes away one
// condition, and the refresh before the next step restores the masks so that only one reason is
// left.
TEST_F(StellarHitsTest, DeadlyContactNeedsBothMasksAndTheFlag) {
    Ship& ship = Put(4, 200.0f, 0.0f);
    game::Collision_RefreshMasks(*game_);
    game::Stellar_ApplyDeadlyContact(*game_);  // not deadly
    EXPECT_TRUE(ship.in_use);

    first_->flags2 = 0x0100;
    ship.mask = {};  // no mask: circles never count
    game::Stellar_ApplyDeadlyContact(*game_);
    EXPECT_TRUE(ship.in_use);

    game::Collision_RefreshMasks(*game_);
    // The refresh has just given the ship its mask back, so here only the stellar's is absent.
    first_->mask = {};
    game::Stellar_ApplyDeadlyContact(*game_);
    EXPECT_TRUE(ship.in_use);

    ship.armor = 0.0f;  // already down
    game::Collision_RefreshMasks(*game_);
    game::Stellar_ApplyDeadlyContact(*game_);
    EXPECT_TRUE(ship.in_use);
}

class PlanetBusterTest : public StellarHitsTest {
protected:
    // One hit takes energy and mass damage together, 40 + 10 = 50. A strength above 0 is what
    // makes the first stellar destructible.
    void SetUp() override {
        StellarHitsTest::SetUp();
        game::Weapon& buster = Weapon(kBuster, "Planet buster");
        buster.value_6 = 40;      // energy damage
        buster.value_4 = 10;      // mass damage
        buster.flags2 = 0x0400;
        buster.value_22 = 7;      // explosion type
        first_->strength = 100;
        first_->regen_days = 25;
        first_->value_570 = 9;    // destruction explosion
        first_->on_destroy = "B40";
    }

    // The reference points into the shot list and may dangle once another shot is added, so a test
    // must finish with one shot before making the next. Masks are refreshed after the shot is
    // added, because it has none until then.
    Shot& Buster(int owner, float x, float y) {
        Shot shot;
        shot.weapon_index = kBuster;
        shot.owner_slot = static_cast<std::int16_t>(owner);
        shot.system_id = weapontest::kSystem;
        shot.pos_x = x;
        shot.pos_y = y;
        shot.life = 30.0f;
        shot.life_ticks = 30;
        game_->shots.push_back(shot);
        game::Collision_RefreshMasks(*game_);
        return game_->shots.back();
    }

    // This calls the hit test directly, so a spent shot stays in the list and its fields can still
    // be read.
    bool Hit(Shot& shot) {
        return game::Shot_HitDestructibleStellar(*game_, shot, game_->scenario.weapons[kBuster]);
    }
};

// Destruction needs a strength below 0: 50 - 50 = 0 leaves the stellar standing, while 49 - 50 =
// -1 destroys it. The player's crime then costs 7 x 10 = 70.
TEST_F(PlanetBusterTest, WearsDownAndDestroys) {
    struct Case {
        std::int32_t strength;
        int owner;
        std::int16_t explosion;
        std::int32_t after;
        bool destroyed;
        std::int16_t legal;
    };
    const std::vector<Case> cases = {
        {50, 0, 9, 0, false, 0},     // 50 - 50 = 0: intact
        {49, 0, 9, -1, true, -70},   // the player's shot: crime 3, ten times
        {49, 5, 9, -1, true, 0},     // another ship's shot: no crime
        {49, 0, -1, -1, true, -70},  // no explosion, but the script and the countdown all the same
        {1000, 0, 9, 950, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("strength {} owner {} explosion {}", c.strength, c.owner, c.explosion));
        SetUp();
        // Only the current strength varies; the full strength stays 100. The row with 1000 shows
        // that a higher value is not cut down to it: 1000 - 50 = 950.
        first_->current_strength = c.strength;
        first_->value_570 = c.explosion;
        // The shot is off the stellar's centre on purpose: an explosion at x 203 is the shot's and
        // one at 200 is the stellar's.
        Shot& shot = Buster(c.owner, 203.0f, 2.0f);
        EXPECT_TRUE(Hit(shot));
        EXPECT_TRUE(shot.dead);
        EXPECT_EQ(shot.life, -1.0f);
        EXPECT_EQ(first_->current_strength, c.after);
        EXPECT_EQ(game::Stellar_IsDestroyed(*first_), c.destroyed);
        EXPECT_EQ(game::ControlBit_Test(*game_, 40), c.destroyed);
        // The countdown starts from regen_days at the moment of destruction and stays 0 while the
        // stellar stands.
        EXPECT_EQ(first_->regen_countdown, c.destroyed ? 25 : 0);
        EXPECT_EQ(game_->legal_status[weapontest::kSystem], c.legal);
        // The shot's own explosion, then the stellar's.
        EXPECT_EQ(game_->explosions[0].type, 7);
        EXPECT_EQ(game_->explosions[0].x, 203.0f);
        const bool blows_up = c.destroyed && c.explosion != -1;
        EXPECT_EQ(game_->explosions[1].phase >= 0.0f, blows_up);
        if (blows_up) {
            EXPECT_EQ(game_->explosions[1].type, 9);
            EXPECT_EQ(game_->explosions[1].x, 200.0f);
        }
    }
}

TEST_F(PlanetBusterTest, StrikesOneStellarAtMostAndSparesTheDestroyed) {
    second_->present = true;
    second_->strength = 100;
    second_->current_strength = 100;
    first_->current_strength = 100;
    // The squares span about 188 to 212 and 192 to 216, so x 202 lies inside both.
    Shot& shot = Buster(0, 202.0f, 0.0f);  // over both
    EXPECT_TRUE(Hit(shot));
    EXPECT_EQ(first_->current_strength, 50);
    EXPECT_EQ(second_->current_strength, 100);

    // A destroyed stellar is not struck: the shot passes on to the next one.
    first_->current_strength = -1;
    Shot& next = Buster(0, 202.0f, 0.0f);
    EXPECT_TRUE(Hit(next));
    EXPECT_EQ(second_->current_strength, 50);

    // Nothing destructible under the shot.
    second_->strength = 0;
    // The first stellar is destroyed and the second now has no strength, so the shot overlaps both
    // squares and still goes on alive.
    Shot& miss = Buster(0, 202.0f, 0.0f);
    EXPECT_FALSE(Hit(miss));
    EXPECT_FALSE(miss.dead);
    Shot& far = Buster(0, 400.0f, 0.0f);
    // The second stellar is destructible again, so only the distance can explain this miss: x 400
    // is far beyond its edge near 216.
    second_->strength = 100;
    EXPECT_FALSE(Hit(far));
}

TEST_F(PlanetBusterTest, TheProximityPassSendsPlanetBustersHere) {
    first_->current_strength = 49;
    // The returned reference is not kept, because the pass below removes the spent shot from the
    // list.
    Buster(0, 200.0f, 0.0f);
    game::Shot_CheckProximityAndStellars(*game_);
    EXPECT_TRUE(game_->shots.empty());
    EXPECT_TRUE(game::Stellar_IsDestroyed(*first_));
}

}  // namespace
