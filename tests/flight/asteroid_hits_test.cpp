// Shots against rocks: the chipping, the push, the blast of the player's shot, the break into
// debris and fragments, and ships scooping the debris up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "flight/stellar_combat.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "weapon_test_fixture.hpp"

namespace {

using game::Asteroid;
using game::Debris;
using game::Ship;
using game::Shot;

constexpr int kGun = 4;
constexpr int kRockType = 6;  // fragments A = 2, B = 3
constexpr int kScoopOutfit = 30;

// Sets up one gun, sixteen plain rock types and a single rock in slot 0 at (100, 50). Several
// tests call SetUp again for each case, so it has to put back everything that a case may change.
// Anything a case sets, including its changes to the gun or the types, must come after that call.
class AsteroidHitsTest : public weapontest::WeaponTest {
protected:
    void SetUp() override {
        WeaponTest::SetUp();
        // Slot 0 is the player and is kept; the other ships are emptied so that only those a test
        // adds with Put can be struck or scoop.
        for (std::size_t i = 1; i < game_->ships.size(); ++i) {
            game_->ships[i] = Ship{};
        }
        game_->shots.clear();
        game_->debris = {};
        game_->asteroids = {};
        game_->explosions = {};
        game::Weapon& gun = Weapon(kGun, "Mining laser");
        gun.value_6 = 10;  // energy damage
        gun.value_22 = 2;  // explosion type
        for (int t = 0; t < 16; ++t) {
            game::AsteroidType& type = Type(t);
            // Starts from a default record, so yields and fragment types set by an earlier case do
            // not carry over.
            type = game::AsteroidType{};
            type.loaded = true;
            type.value_0 = 50;    // strength
            type.value_22 = 10;   // mass
            type.value_20 = -1;   // no explosion
        }
        rock_ = &Rock(0, kRockType, 10, 100.0f, 50.0f);
    }

    game::AsteroidType& Type(int t) { return game_->scenario.asteroid_types.at(static_cast<std::size_t>(t)); }

    Asteroid& Rock(int slot, std::int16_t type, std::int16_t strength, float x, float y) {
        Asteroid& rock = game_->asteroids[static_cast<std::size_t>(slot)];
        // Clears the slot first, so speed, spin and phase do not survive from the rock that was
        // there.
        rock = Asteroid{};
        rock.in_use = true;
        rock.type = type;
        rock.strength = strength;
        rock.x = x;
        rock.y = y;
        return rock;
    }

    // A live shot of the gun from `owner` at the rock, heading `heading` degrees.
    Shot& GunShot(int owner, float heading = 90.5f) {
        Shot shot;
        shot.weapon_index = kGun;
        shot.owner_slot = static_cast<std::int16_t>(owner);
        shot.system_id = weapontest::kSystem;
        shot.pos_x = rock_->x;
        shot.pos_y = rock_->y;
        shot.heading = heading;
        shot.life = 10.0f;
        game_->shots.push_back(shot);
        return game_->shots.back();
    }

    game::Weapon& Gun() { return game_->scenario.weapons[kGun]; }

    int LiveDebris() const {
        // A negative life marks a free debris slot, so a piece with a life of exactly 0 still
        // counts.
        return static_cast<int>(std::count_if(game_->debris.begin(), game_->debris.end(),
                                              [](const Debris& piece) { return piece.life >= 0.0f; }));
    }

    Asteroid* rock_ = nullptr;
};

// The loss is the gun's energy damage, ten times as much with the crushing bit, and a rock breaks
// only below 0: 10 - 10 leaves 0 and a whole rock, while 10 - 100 gives -90 and breaks it. The
// push is impact over mass, 5 / 10 = 0.5, along the shot's heading, with each axis held to 2.
TEST_F(AsteroidHitsTest, EnergyChipsAndPushesOrBreaks) {
    struct Case {
        const char* what;
        std::int16_t strength;
        std::int16_t energy;
        std::uint16_t flags2;
        std::int16_t impact;
        std::int16_t mass;
        float vx;
        bool broken;
        // Strength after the hit, checked for broken rocks too, since freeing a slot leaves its
        // values in place.
        std::int16_t after;
        float vx_after;
    };
    const std::vector<Case> cases = {
        {"strength 10, 10 energy: 0 and pushed", 10, 10, 0, 5, 10, 0.0f, false, 0, 0.5f},
        {"with the crushing bit ten times the loss breaks it", 10, 10, 0x8000, 5, 10, 0.0f, true, -90, 0.0f},
        {"mass damage plays no part", 10, 0, 0, 5, 10, 0.0f, false, 10, 0.5f},
        {"no impact: no push", 10, 1, 0, 0, 10, 0.0f, false, 9, 0.0f},
        {"no mass: no push", 10, 1, 0, 5, 0, 0.0f, false, 9, 0.0f},
        {"a pull toward the shooter", 10, 1, 0, -5, 10, 0.0f, false, 9, -0.5f},
        {"a push beyond 2 is clamped to 2", 10, 1, 0, 30, 10, 1.0f, false, 9, 2.0f},
        {"an axis already past its cap gets no push, only the clamp", 10, 1, 0, 5, 10, 2.5f, false, 9, 2.0f},
        // Held to 16 bits: the wrapped result (110) would have left a strong rock.
        {"a huge hit saturates instead of wrapping", 100, 32767, 0x8000, 0, 10, 0.0f, true, -32768, 0.0f},
        {"negative damage from data saturates high", 20000, -20000, 0, 5, 10, 0.0f, false, 32767, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Makes a fresh rock, gun and random state. It has to come before the changes below, which
        // it would otherwise undo, and it sets rock_ again.
        SetUp();
        rock_->strength = c.strength;
        rock_->vx = c.vx;
        Type(kRockType).value_22 = c.mass;
        Gun().value_6 = c.energy;
        // A large mass damage in every case, so that it would show if it ever counted against a
        // rock.
        Gun().value_4 = 99;
        Gun().flags2 = c.flags2;
        // The impact is signed: a negative one pulls the rock back toward the shooter.
        Gun().value_20 = c.impact;
        Shot& shot = GunShot(3);
        game::Shot_HitAsteroid(*game_, shot, *rock_);
        EXPECT_TRUE(shot.dead);
        EXPECT_EQ(rock_->in_use, !c.broken);
        EXPECT_EQ(rock_->strength, c.after);
        if (!c.broken) {
            EXPECT_FLOAT_EQ(rock_->vx, c.vx_after);  // heading 90.5 is taken as a whole 90 degrees
            EXPECT_NEAR(rock_->vy, 0.0f, 1e-6f);
        }
        // The explosion type comes from the gun, not from the rock, whose own type is set to none.
        // It appears whether or not the rock breaks.
        EXPECT_EQ(game_->explosions[0].type, 2);
        EXPECT_EQ(game_->explosions[0].x, 100.0f);
    }
}

// The shot is used up even when its weapon cannot be found, but the rock keeps its strength and no
// explosion starts. A negative phase marks an explosion slot that is not in use.
TEST_F(AsteroidHitsTest, AShotWithoutAWeaponOnlyDies) {
    Shot& missing = GunShot(0);
    missing.weapon_index = 77;  // no weapon there
    game::Shot_HitAsteroid(*game_, missing, *rock_);
    EXPECT_TRUE(missing.dead);
    EXPECT_EQ(rock_->strength, 10);
    EXPECT_LT(game_->explosions[0].phase, 0.0f);
    Shot& beyond = GunShot(0);
    beyond.weapon_index = 256;
    game::Shot_HitAsteroid(*game_, beyond, *rock_);
    EXPECT_TRUE(beyond.dead);
    EXPECT_EQ(rock_->strength, 10);
}

// The blast of the player's shot strikes every ship in the square around the hit (any system), not
// scaled by distance; ionization falls off with the squared distance.
TEST_F(AsteroidHitsTest, ThePlayersBlast) {
    struct Case {
        const char* what;
        int owner;
        std::uint16_t flags;
        std::uint16_t flags2;
        std::vector<int> struck;  // of slots 0 (the player, 30 px right), 4, 5, 6, 7, 8
    };
    const std::vector<Case> cases = {
        {"the player's shot", 0, 0, 0, {0, 4, 6, 8}},
        {"sparing the player's own ship", 0, 0x0100, 0, {4, 6, 8}},
        {"another ship's shot has no blast", 3, 0, 0, {}},
        {"a planet buster has no blast here", 0, 0, 0x0400, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The blast covers a square reaching 50 px from the hit on each axis, edges included. The
        // ships below are placed on, just beyond and well inside that edge.
        Gun().value_26 = 50;    // blast radius
        Gun().value_74 = 100;   // ionization
        Gun().colour_114 = 0x00FF00;
        Gun().flags = c.flags;
        Gun().flags2 = c.flags2;
        // 30 px to the right of the hit: inside the blast, and far enough from the centre for
        // ionization to be reduced.
        Player().pos_x = 130.0f;
        Player().pos_y = 50.0f;
        Ship& corner = Put(4, 150.0f, 100.0f);         // (50, 50): inside the square
        Put(5, 151.0f, 50.0f);                          // 51 px right: outside
        Ship& elsewhere = Put(6, 100.0f, 10.0f);        // another system, 40 px above
        elsewhere.current_system_id = weapontest::kSystem + 2;
        Put(7, 100.0f, 50.0f).ship_class_id = weapontest::kOtherHull;  // a class blasts do not move
        game_->scenario.ship_classes[weapontest::kOtherHull].flags = 0x0400;
        Ship& centre = Put(8, 100.0f, 50.0f);
        Shot& shot = GunShot(c.owner);
        game::Shot_HitAsteroid(*game_, shot, *rock_);
        // Slots that should be spared are checked as well. Any loss from the full shield of 100
        // counts as struck, so the test does not depend on the amount of damage.
        for (const int slot : {0, 4, 5, 6, 7, 8}) {
            const bool struck = std::find(c.struck.begin(), c.struck.end(), slot) != c.struck.end();
            const Ship& ship = game_->ships[static_cast<std::size_t>(slot)];
            EXPECT_EQ(ship.shield < 100.0f, struck) << "slot " << slot;
        }
        // Without a blast there is no ionization to compare.
        if (c.struck.empty()) {
            continue;
        }
        EXPECT_EQ(centre.ionization_points, 100.0f);
        EXPECT_EQ(centre.ionization_color, 0x00FF00u);
        EXPECT_EQ(corner.ionization_points, 0.0f);  // (1 - 5000 / 2500) x 100 is below 0
        EXPECT_EQ(elsewhere.ionization_points, 36.0f);  // (1 - 1600 / 2500) x 100
        // With the sparing flag set the player gets no blast at all, so the falloff at 30 px is
        // checked only in the case without it.
        if (c.flags == 0) {
            EXPECT_EQ(Player().ionization_points, 64.0f);  // (1 - 900 / 2500) x 100
        }
    }
}

// The safe switch decides whether a broken rock leaves fragments. With it off, the rock still
// goes, but no fragment appears and the generator is not touched.
TEST_F(AsteroidHitsTest, FragmentCountAndTheSafeSwitch) {
    Type(kRockType).index_14 = 2;
    Type(kRockType).index_16 = -1;
    Type(kRockType).value_8 = 1;
    for (const bool safe : {true, false}) {
        SCOPED_TRACE(safe);
        SetUp();
        Type(kRockType).index_14 = 2;
        Type(kRockType).value_8 = 1;
        game_->safe = safe;
        // A copy taken before the break, to show later whether the game's generator has moved.
        std::mt19937 before = game_->random;
        game::Asteroid_Break(*game_, *rock_);
        EXPECT_FALSE(rock_->in_use);
        // The fragment is in slot 1, not 0: the broken rock still holds its own slot while the
        // fragments are placed and is freed afterwards.
        const Asteroid& fragment = game_->asteroids[1];
        EXPECT_EQ(fragment.in_use, safe);
        if (safe) {
            EXPECT_EQ(fragment.type, 2);
            EXPECT_EQ(fragment.x, 100.0f);
            EXPECT_EQ(fragment.strength, 50);
        } else {
            EXPECT_EQ(game_->random(), before()) << "a count of 1 draws nothing";
        }
    }
}

// With value_8 at 4, the count is 2 plus a draw of 0 to 3, so 2 to 5 fragments. The first half
// collects the outcomes over 200 seeds and needs every one to turn up, with nothing outside them;
// the second half follows the draws of one break.
TEST_F(AsteroidHitsTest, FragmentsOfBothTypesByACoinFlip) {
    std::set<int> counts;
    std::set<int> types;
    Type(kRockType).index_14 = 2;
    Type(kRockType).index_16 = 3;
    Type(kRockType).value_8 = 4;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        // Fragments of the previous seed would fill the slots and be counted again, so the field
        // is emptied and the rock put back each time.
        game_->asteroids = {};
        rock_ = &Rock(0, kRockType, -1, 100.0f, 50.0f);
        game_->random.seed(seed);
        game::Asteroid_Break(*game_, *rock_);
        int fragments = 0;
        for (const Asteroid& rock : game_->asteroids) {
            if (rock.in_use) {
                ++fragments;
                types.insert(rock.type);
            }
        }
        counts.insert(fragments);
    }
    EXPECT_EQ(counts, (std::set<int>{2, 3, 4, 5}));
    EXPECT_EQ(types, (std::set<int>{2, 3}));

    // The draws in order: the fragment count, then per fragment the coin flip and its own draws.
    SetUp();
    Type(kRockType).index_14 = 2;
    Type(kRockType).index_16 = 3;
    Type(kRockType).value_8 = 4;
    // Copied after SetUp and before the break, so that it starts at the same state as the game's
    // generator.
    std::mt19937 replica = game_->random;
    game::Asteroid_Break(*game_, *rock_);
    const int k = 2 + game::Random_UniformBelow(replica, 4);
    for (int n = 0; n < k; ++n) {
        // A clear top bit picks the type from index_14 and a set one the type from index_16. This
        // flip comes before the fragment's own draws.
        const int type = (replica() & 0x80000000u) == 0 ? 2 : 3;
        EXPECT_EQ(game_->asteroids[static_cast<std::size_t>(n + 1)].type, type) << "fragment " << n;
        // Its own draws: vx, vy, (no phase range) the spin and its sign.
        game::Random_UniformBelow(replica, 200);
        game::Random_UniformBelow(replica, 200);
        game::Random_UniformBelow(replica, 41);
        replica();
    }
    // The slot after the last fragment must be empty, which pins the count exactly.
    EXPECT_FALSE(game_->asteroids[static_cast<std::size_t>(k + 1)].in_use);
    EXPECT_EQ(game_->random(), replica());
}

TEST_F(AsteroidHitsTest, YieldAndTheMissingTypeRecord) {
    std::set<int> pieces;
    Type(kRockType).value_6 = 2;     // quantity
    Type(kRockType).value_4 = 1003;  // a junk item
    Type(kRockType).value_20 = 4;    // explosion
    // U = 100 gives 3 pieces, 1 time in 101: 2,000 seeds miss it once in 10^8 runs.
    for (std::uint32_t seed = 1; seed <= 2000; ++seed) {
        game_->debris = {};
        game_->explosions = {};
        // The break clears this flag, so the same rock is put back for each seed.
        rock_->in_use = true;
        game_->random.seed(seed);
        game::Asteroid_Break(*game_, *rock_);
        pieces.insert(LiveDebris());
        for (const Debris& piece : game_->debris) {
            if (piece.life >= 0.0f) {
                EXPECT_EQ(piece.item, 1003);
                // Four neighbouring rock types share a debris kind: types 4 to 7 give 2, as 6 does
                // here.
                EXPECT_EQ(piece.kind, (kRockType >> 2) + 1);
                EXPECT_TRUE(piece.collectable);
                EXPECT_EQ(piece.system, weapontest::kSystem);
            }
        }
        EXPECT_EQ(game_->explosions[0].type, 4);
    }
    // A quantity of 2 is an average of sorts: a break yields 1, 2 or 3 pieces and never none.
    EXPECT_EQ(pieces, (std::set<int>{1, 2, 3}));

    SetUp();
    // The yield and fragment values below are filled in although the record is not loaded. The
    // break must go by the flag, free the rock and leave nothing else behind.
    Type(kRockType).loaded = false;
    Type(kRockType).value_6 = 2;
    Type(kRockType).value_8 = 3;
    Type(kRockType).index_14 = 1;
    const std::mt19937 before = game_->random;
    game::Asteroid_Break(*game_, *rock_);
    EXPECT_FALSE(rock_->in_use);
    EXPECT_EQ(LiveDebris(), 0);
    EXPECT_EQ(std::count_if(game_->asteroids.begin(), game_->asteroids.end(),
                            [](const Asteroid& rock) { return rock.in_use; }),
              0);
    // Compares the whole state of the generator, so even a draw whose result went unused would
    // show.
    EXPECT_TRUE(game_->random == before);
}

// Adds a player at the origin with a working scoop, a hold of three tons and nothing aboard. The
// tests put pieces down with Piece and run one Ship_ScoopDebris pass, and then look at the debris
// life and the cargo counts.
class ScoopTest : public AsteroidHitsTest {
protected:
    void SetUp() override {
        AsteroidHitsTest::SetUp();
        game_->shared_object_enabled = false;  // circles: radius 16 and 16 touch within 32 px
        game_->scenario.ship_classes[weapontest::kHull].cargo_space = 3;
        game::Outfit& scoop = game_->scenario.outfits.at(kScoopOutfit);
        scoop.name = "Scoop";
        scoop.effect_kind_2 = 31;
        // The outfit has to be owned as well as the ready flag set: taking cargo makes the game
        // work out the flag again, and without the outfit there would be nothing to base it on.
        game_->outfit_counts[kScoopOutfit] = 1;
        Player().pos_x = 0.0f;
        Player().pos_y = 0.0f;
        Player().cargo_pickup_ready = true;
        game_->bins = {};
        game_->junk = {};
    }

    // By default the piece lies 10 px from the origin, well within the 32 px reach, so a test has
    // to change only what it is about.
    Debris& Piece(int slot, std::int16_t item, float x = 10.0f, float y = 0.0f) {
        Debris& piece = game_->debris[static_cast<std::size_t>(slot)];
        piece = Debris{};
        piece.x = x;
        piece.y = y;
        piece.life = 100.0f;
        piece.system = weapontest::kSystem;
        piece.item = item;
        piece.collectable = true;
        return piece;
    }
};

TEST_F(ScoopTest, ThePlayerScoopsUntilTheHoldIsFull) {
    for (int slot = 0; slot < 5; ++slot) {
        Piece(slot, 2);
    }
    // One ton is already aboard, which leaves room for two of the five pieces. They are taken in
    // slot order, so slots 0 and 1 go and the rest stay.
    game_->bins[0] = 1;
    game::Ship_ScoopDebris(*game_);
    // Two tons fill the hold of three: the recompute after the second clears the scoop.
    EXPECT_EQ(game_->bins[2], 2);
    EXPECT_EQ(LiveDebris(), 3);
    EXPECT_FALSE(Player().cargo_pickup_ready);
    EXPECT_LT(game_->debris[0].life, 0.0f);
    EXPECT_LT(game_->debris[1].life, 0.0f);
    EXPECT_EQ(game_->debris[2].life, 100.0f);
}

TEST_F(ScoopTest, WhatEachShipTakes) {
    struct Case {
        const char* what;
        int slot;               // 0 the player, else a ship at the player's place
        std::int16_t ai_state;
        // Item numbers below the commodity count go to bins, and 1005 goes to junk[5], since junk
        // items are numbered from 1000.
        std::int16_t item;
        bool ready;
        bool taken;
        int bin, junk, share;   // tons added to bins[1], junk[5], the ship's cargo_share[1]
    };
    const std::vector<Case> cases = {
        {"the player takes a commodity", 0, 0, 1, true, true, 1, 0, 0},
        {"the player takes junk", 0, 0, 1005, true, true, 0, 1, 0},
        {"the player takes an unknown item for nothing", 0, 0, 700, true, true, 0, 0, 0},
        {"the player without a ready scoop", 0, 0, 1, false, false, 0, 0, 0},
        {"a ship collecting cargo takes a commodity", 9, 17, 1, true, true, 0, 0, 1},
        {"a ship collecting cargo takes junk but gets nothing", 9, 17, 1005, true, true, 0, 0, 0},
        {"a ship doing something else", 9, 3, 1, true, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Has to follow SetUp, which makes the scoop ready again.
        Player().cargo_pickup_ready = c.ready;
        if (c.slot != 0) {
            // Both would otherwise reach the piece, and the test could not tell which of them took
            // it.
            Player().pos_x = -500.0f;  // out of reach
            Put(c.slot, 0.0f, 0.0f).ai_state_code = c.ai_state;
        }
        Piece(7, c.item);
        game::Ship_ScoopDebris(*game_);
        // A piece can be taken without any gain, as with the unknown item, so its removal is
        // checked apart from the cargo.
        EXPECT_EQ(game_->debris[7].life < 0.0f, c.taken);
        EXPECT_EQ(game_->bins[1], c.bin);
        EXPECT_EQ(game_->junk[5], c.junk);
        if (c.slot != 0) {
            EXPECT_EQ(game_->ships[static_cast<std::size_t>(c.slot)].cargo_share[1], c.share);
        }
    }
}

// Every piece but one fails a single condition, so only slot 3, exactly at the limit of reach, may
// be taken and the bin gains one ton.
TEST_F(ScoopTest, OnlyLiveCollectablePiecesOfThisSystemWithinReach) {
    Piece(0, 1).collectable = false;            // jettisoned cargo
    Piece(1, 1).system = weapontest::kSystem + 1;
    Piece(2, 1, 33.0f, 0.0f);                   // 33 px: beyond 16 + 16
    Piece(3, 1, 32.0f, 0.0f);                   // 32 px: touching
    Piece(4, 1).life = -1.0f;
    game::Ship_ScoopDebris(*game_);
    EXPECT_EQ(game_->bins[1], 1);
    EXPECT_EQ(game_->debris[0].life, 100.0f);
    EXPECT_EQ(game_->debris[1].life, 100.0f);
    EXPECT_EQ(game_->debris[2].life, 100.0f);
    EXPECT_LT(game_->debris[3].life, 0.0f);

    // The player's scoop in another system does not reach here.
    Player().current_system_id = weapontest::kSystem + 1;
    Player().cargo_pickup_ready = true;
    Piece(1, 1, 10.0f, 0.0f).system = weapontest::kSystem + 1;
    // A collecting ship left behind in the old system is not simulated, even beside a piece here.
    Put(9, 300.0f, 0.0f).ai_state_code = 17;
    Piece(5, 1, 300.0f, 0.0f).system = weapontest::kSystem + 1;
    game::Ship_ScoopDebris(*game_);
    EXPECT_LT(game_->debris[1].life, 0.0f);
    EXPECT_EQ(game_->debris[0].life, 100.0f);
    EXPECT_EQ(game_->debris[5].life, 100.0f);
    EXPECT_EQ(game_->ships[9].cargo_share[1], 0);
}

}  // namespace
