// The death sequence: how many ticks a destroyed ship takes to end, the small explosions it tries
// on the way (every draw replayed on a second engine), the blast of a heavy hull, and the missions,
// escorts and personalities that its loss affects.
#include "flight/death_sequence.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::Ship;

// Class indexes count from 0 while the tables take ids from 128 up, so class 0 is built as id 128
// and class 767 as id 895.
constexpr std::int16_t kHull = 0;       // class index
constexpr std::int16_t kHeavy = 1;      // mass 100, a cluster as final explosion
constexpr std::int16_t kTrader = 2;     // AI type 1
constexpr std::int16_t kSystem = 4;
constexpr std::int16_t kPodClass = 767;

// The fixture holds two random engines with the same seed: the game draws from its own, and a test
// repeats on reference_ the draws it expects. Comparing the engines at the end compares their
// whole state, so one draw too many or too few fails the test even when the visible results are
// right.
class DeathSequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables;
        auto& hull = tables.Ship(128 + kHull, "Hull");
        hull.death_delay = 30;
        hull.small_explosion_type = 5;
        hull.final_explosion_type = 7;
        // One below the mass of 100 at which a dying hull damages its neighbours, so the end of
        // this class leaves other ships alone.
        hull.mass = 99;
        hull.max_armor = 100;
        hull.max_shield = 100;
        auto& heavy = tables.Ship(128 + kHeavy, "Heavy");
        heavy.death_delay = 10;
        heavy.mass = 100;
        // With a mass of 100 this type gives a whole cluster; the blast test shows that the same
        // type on a mass of 99 gives a single explosion.
        heavy.final_explosion_type = 1007;
        heavy.max_armor = 100;
        heavy.max_shield = 100;
        auto& trader = tables.Ship(128 + kTrader, "Trader");
        trader.death_delay = 10;
        trader.default_ai_behavior = 1;
        tables.Ship(128 + kPodClass, "Pod").death_delay = 10;
        tables.Personality(128 + 5, "Hunted");
        // This bit marks a personality that escapes in a pod and so outlives its ship; Hunted,
        // without it, is the counterpart.
        tables.Personality(128 + 6, "Runner").value_50 = 0x0002;
        tables.Personality(128 + 1022, "Rare");
        game_->scenario = tables.Take();
        // All personalities start in play, so a test can tell from value_fixed_1 and active which
        // loss took one out.
        for (auto& personality : game_->scenario.personalities) {
            personality.value_fixed_1 = 1;
            personality.active = true;
        }
        game_->random.seed(42);
        reference_.seed(42);
    }

    // Overwrites the whole slot before filling it, so nothing carries over from an earlier case.
    // The result refers to the slot inside game_->ships, so a second Put on the same slot also
    // changes what an older reference sees.
    Ship& Put(int slot, std::int16_t ship_class = kHull, float x = 0.0f, float y = 0.0f) {
        Ship& ship = game_->ships[static_cast<std::size_t>(slot)];
        ship = Ship{};
        ship.in_use = true;
        ship.ship_instance_id = static_cast<std::int16_t>(slot);
        ship.ship_class_id = ship_class;
        ship.current_system_id = kSystem;
        ship.pos_x = x;
        ship.pos_y = y;
        ship.shield = 100.0f;
        ship.armor = 100.0f;
        ship.death_countdown = 0.0f;  // as a newly allocated slot
        return ship;
    }

    // Zero armour alone makes the wreck: the shield stays at 100 and does not keep the ship alive.
    // The countdown is still 0, so the first tick has to arm the sequence.
    Ship& Wreck(int slot, std::int16_t ship_class = kHull) {
        Ship& ship = Put(slot, ship_class);
        ship.armor = 0.0f;
        return ship;
    }

    // One small-explosion try at countdown `c` over a hull of 32 px (radius 16, no shän): the
    // thinning draw, then two offsets within 8 px and the sound's draw.
    void ReplayTry(float c) {
        // The chance rises as the end nears: a countdown of 89 gives 1 in 8, 45 gives 1 in 4, 25
        // gives 1 in 2. Below 20 the try always succeeds; the test at countdown 10 replays without
        // this draw, so the two agree only if a limit of 1 takes nothing from the engine.
        const int odds = c < 20.0f ? 1 : c < 40.0f ? 2 : c < 60.0f ? 4 : 8;
        // The offsets and the sound are drawn only after the thinning draw passes. Drawing them
        // regardless would put reference_ ahead of the game from the first skipped try on.
        if (game::Random_UniformBelow(reference_, odds) == 0) {
            game::Random_UniformBelow(reference_, 16);
            game::Random_UniformBelow(reference_, 16);
            reference_();
        }
    }

    // The NPC's loop for one tick (the countdown counts down first), as the non-player step runs it.
    static void NpcTick(GameState& game, Ship& ship) {
        // A countdown of 0 is left alone, so a new wreck reaches the sequence unarmed and gets its
        // full delay on the first tick, 30 and not 29.
        if (ship.death_countdown > 0.0f) {
            ship.death_countdown -= 1.0f;
        }
        game::Ship_DeathSequenceTick(game, ship);
    }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
    std::mt19937 reference_{42};
};

// Runs each wreck until its slot is freed and checks the tick, the number of tries and the random
// draws. Arming happens on tick 1 and the countdown then falls by 1 a tick, so a value armed at N
// reaches 2, the end, on tick N - 1.
TEST_F(DeathSequenceTest, TicksToFinishAndExplosionsTried) {
    struct Case {
        std::int16_t delay;
        // Decides what very short delays do: with it on, an NPC with delay 0 or 1 ends on its
        // first tick; with it off, such a wreck never ends and its started flag stays clear.
        bool safe;
        bool player;
        int finish_tick;  // 0: never within 400 ticks
    };
    const std::vector<Case> cases = {
        // Delay 30: armed on the first tick, 27 tries at 29..3, the end on the tick the countdown is 2.
        {30, true, false, 29}, {30, false, false, 29}, {30, true, true, 89}, {0, true, false, 1},
        {1, true, false, 1},   {1, true, true, 2},     {0, false, false, 0}, {1, false, false, 0},
        {0, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " safe " << c.safe << " player " << c.player);
        game_->random.seed(42);
        reference_.seed(42);
        game_->explosions.fill(game::Explosion{});
        game_->safe = c.safe;
        game_->scenario.ship_classes[kHull].death_delay = c.delay;
        Ship& ship = Wreck(c.player ? 0 : 9);
        // The player's sequence lasts three times the class delay: 30 becomes 90, which reaches 2
        // on tick 89.
        const float armed = static_cast<float>(c.delay) * (c.player ? 3.0f : 1.0f);

        int finished = 0;
        int tries = 0;
        for (int tick = 1; tick <= 400 && finished == 0; ++tick) {
            if (c.player) {
                // The player's step counts down by itself, so no decrement is made here. The 0.63
                // passed in does not scale the count: 89 ticks for an armed 90 means a whole unit
                // per call.
                game::Ship_StepDeathSequence(*game_, ship, 0.63f);
            } else {
                NpcTick(*game_, ship);
            }
            if (tick == 1) {
                EXPECT_TRUE(ship.death_sequence_started || !c.safe);
                // With a short delay the ship may be gone on the very tick that would arm it, so
                // either outcome passes here and the finish tick below decides.
                EXPECT_TRUE(ship.death_countdown == armed || !ship.in_use);
            } else if (ship.in_use && ship.death_countdown > 2.0f) {
                // Replayed only above 2, since at 2 the ship ends without another small explosion.
                ReplayTry(ship.death_countdown);
                ++tries;
            }
            if (!ship.in_use) {
                finished = tick;
            }
        }
        // Delay 1 for the player is armed at 3 and runs like a delay of 3.
        const int expected = c.finish_tick;
        EXPECT_EQ(finished, expected);
        if (expected > 1) {
            // The first tick only arms and the last only ends, so 29 ticks hold 27 tries and 89
            // hold 87. A finish on tick 1 is left out because the formula would give -1.
            EXPECT_EQ(tries, expected - 2);
        }
        if (expected == 0) {
            EXPECT_TRUE(ship.in_use);
            EXPECT_FALSE(ship.death_sequence_started);
        } else {
            EXPECT_TRUE(ship.final_blast_done);
            EXPECT_EQ(ship.squad_leader_ship_slot, -1);
        }
        // Also shows that the final explosion of this hull draws nothing, as the replay has no
        // step for it.
        EXPECT_EQ(game_->random, reference_);
    }
}

TEST_F(DeathSequenceTest, ShipsWithoutASequence) {
    // A living ship, an escape pod and a class marked -9999 do nothing and draw nothing.
    Ship& living = Put(5);
    Ship& pod = Wreck(6, kPodClass);
    Ship& marked = Wreck(7, 3);
    game_->scenario.ship_classes[3].tech_level = -9999;
    Ship& unknown = Wreck(8);
    // A class index past the pod's 767, which SetUp never fills; the step must pass over such a
    // ship without starting its sequence.
    unknown.ship_class_id = 900;
    // Fifty ticks outlast the longest delay set up here, 30, so a sequence started by mistake
    // would have time to finish and free the slot.
    for (int tick = 0; tick < 50; ++tick) {
        for (Ship* ship : {&living, &pod, &marked, &unknown}) {
            NpcTick(*game_, *ship);
        }
    }
    for (const Ship* ship : {&living, &pod, &marked, &unknown}) {
        EXPECT_TRUE(ship->in_use);
        EXPECT_FALSE(ship->death_sequence_started);
    }
    EXPECT_EQ(game_->random, reference_);
}

TEST_F(DeathSequenceTest, SmallExplosionsLandOverTheHullWithTheClassType) {
    // A countdown below 20 always tries; the offsets stay within a quarter of the sprite width.
    game_->scenario.ship_classes[kHull].sprite_width = 40;  // g = 10
    Ship& ship = Wreck(3);
    ship.pos_x = 100.0f;
    ship.pos_y = 50.0f;
    int sounds = 0;
    for (int k = 0; k < 40; ++k) {
        // Emptying the list each round makes the new explosion land in entry 0, where it is
        // compared below.
        game_->explosions.fill(game::Explosion{});
        game_->explosion_sound_requests.clear();
        // Gives effect 5 a sound to request.
        game_->scenario.impact_effects[5].value_2 = 3;
        ship.death_countdown = 10.0f;
        game::Ship_SpawnDeathExplosion(*game_, ship);
        // A width of 40 gives a quarter of 10, so the draw below 20 minus 10 runs from -10 to 9; x
        // is drawn before y.
        const int ox = game::Random_UniformBelow(reference_, 20) - 10;
        const int oy = game::Random_UniformBelow(reference_, 20) - 10;
        // The top two bits of a 32-bit draw are both zero one time in four, so about 10 of the 40
        // rounds ask for a sound. The bounds after the loop catch a sound that comes always or
        // never.
        const bool sound = (reference_() >> 30) == 0;
        EXPECT_EQ(game_->explosions[0], (game::Explosion{100.0f + ox, 50.0f + oy, 5, 0.0f, 0.0f}));
        EXPECT_EQ(game_->explosion_sound_requests.size(), sound ? 1u : 0u);
        sounds += sound ? 1 : 0;
    }
    EXPECT_GT(sounds, 0);
    EXPECT_LT(sounds, 40);
    ship.death_countdown = 2.0f;  // nothing at 2 or less
    game::Ship_SpawnDeathExplosion(*game_, ship);
    EXPECT_EQ(game_->random, reference_);
}

// The dying ship lies at the origin, so each neighbour's position is its offset from the blast. A
// mass below 100 or the class flag 0x0400 stops both damage and cluster, while personality 1023
// stops the damage alone.
TEST_F(DeathSequenceTest, TheBlastOfAHeavyHull) {
    struct Case {
        std::int16_t mass;
        std::uint16_t flags;
        std::int16_t personality;
        bool blasts;
        std::size_t explosions;  // the final one and its cluster
    };
    // Mass 100: reach 57, damage 28; the final cluster of size 57 makes 2 + 9 pieces.
    const std::vector<Case> cases = {
        {100, 0, -1, true, 12}, {99, 0, -1, false, 1}, {100, 0x0400, -1, false, 1}, {100, 0, 1023, false, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mass " << c.mass << " flags " << c.flags << " pers " << c.personality);
        game_->explosions.fill(game::Explosion{});
        auto& heavy = game_->scenario.ship_classes[kHeavy];
        heavy.mass = c.mass;
        heavy.flags = c.flags;
        Ship& dying = Wreck(10, kHeavy);
        dying.pers_def_slot = c.personality;
        // Both offsets are exactly 57, so the edge of the reach counts as inside, and the player's
        // own ship is not spared.
        Ship& player = Put(0, kHull, 57.0f, -57.0f);
        // Reach is tested on each axis, not as a circle: 50 and 50 lie within 57 although the
        // distance is 71, while the next ship, at 58 on one axis, is missed.
        Ship& near = Put(11, kHull, 50.0f, 50.0f);  // 71 px away on the diagonal
        Ship& far = Put(12, kHull, 58.0f, 0.0f);
        Ship& elsewhere = Put(13, kHull, -10.0f, 10.0f);
        elsewhere.current_system_id = kSystem + 1;  // the blast does not look at systems

        game::Ship_FinishDestruction(*game_, dying);

        EXPECT_FALSE(dying.in_use);
        // A hit takes the 28 points from the shield, 100 - 28 = 72.
        const float hit = c.blasts ? 72.0f : 100.0f;
        EXPECT_EQ(player.shield, hit);
        EXPECT_EQ(near.shield, hit);
        EXPECT_EQ(elsewhere.shield, hit);
        EXPECT_EQ(far.shield, 100.0f);
        std::size_t live = 0;
        for (const auto& explosion : game_->explosions) {
            // A negative phase marks a free entry, so only entries from 0 up are counted.
            live += explosion.phase >= 0.0f ? 1u : 0u;
        }
        EXPECT_EQ(live, c.explosions);
    }
}

TEST_F(DeathSequenceTest, TheFinalExplosionComesOnce) {
    Ship& ship = Wreck(3);
    // Pretends the final blast has already happened; finishing must then add no second one. This
    // ship goes first, while entry 0 is still free to show it.
    ship.final_blast_done = true;
    game::Ship_FinishDestruction(*game_, ship);
    EXPECT_LT(game_->explosions[0].phase, 0.0f);
    Ship& other = Wreck(4);
    game::Ship_FinishDestruction(*game_, other);
    EXPECT_EQ(game_->explosions[0].type, 7);
    ASSERT_EQ(game_->explosion_sound_requests.size(), 0u);  // effect 7 has no sound
}

// Goals 1, 2, 3 and 5 fail with the first loss, goals 0 and 4 do not. The latch exempts the ship
// under goals 2 and 5, yet the loss is still counted.
TEST_F(DeathSequenceTest, MissionLosses) {
    struct Case {
        std::int16_t goal;
        bool exempt;
        bool fails;
    };
    const std::vector<Case> cases = {
        {1, false, true}, {3, false, true}, {2, false, true}, {2, true, false},
        {5, false, true}, {5, true, false}, {4, false, false}, {0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "goal " << c.goal << " exempt " << c.exempt);
        game_->ui_sound_requests.clear();
        game_->mission_slots[2] = game::MissionSlot{};
        game_->mission_slots[2].ship_goal = c.goal;
        // Two ships expected and three lost: the count goes 2, 1, 0 and then stays at 0.
        game_->mission_slots[2].ship_count = 2;
        game_->mission_status[2] = game::MissionSlotStatus{};
        game_->mission_status[2].active = true;
        Ship& first = Wreck(20);
        first.mission_fleet_slot = 2;
        first.boarded_target_latch = c.exempt;
        game::Ship_FinishDestruction(*game_, first);
        EXPECT_EQ(game_->mission_status[2].failed, c.fails);
        EXPECT_EQ(game_->ui_sound_requests.size(), c.fails ? 1u : 0u);
        EXPECT_EQ(game_->mission_slots[2].ships_destroyed, 1);
        EXPECT_EQ(game_->mission_slots[2].ship_count, 1);

        // A second loss only counts; it does not fail the mission again.
        Ship& second = Wreck(21);
        second.mission_fleet_slot = 2;
        game::Ship_FinishDestruction(*game_, second);
        EXPECT_EQ(game_->ui_sound_requests.size(), c.fails ? 1u : 0u);
        EXPECT_EQ(game_->mission_slots[2].ships_destroyed, 2);
        EXPECT_EQ(game_->mission_slots[2].ship_count, 0);
        Ship& third = Wreck(22);
        third.mission_fleet_slot = 2;
        game::Ship_FinishDestruction(*game_, third);
        EXPECT_EQ(game_->mission_slots[2].ship_count, 0);  // not below 0
    }
    // A hidden mission (status flag 0x400) is not failed by a loss, and the player's ship never counts.
    game_->mission_slots[3].ship_goal = 1;
    game_->mission_status[3] = game::MissionSlotStatus{};
    game_->mission_status[3].active = true;
    game_->mission_status[3].flags_primary = 0x0400;
    Ship& hidden = Wreck(23);
    hidden.mission_fleet_slot = 3;
    game::Ship_FinishDestruction(*game_, hidden);
    EXPECT_FALSE(game_->mission_status[3].failed);
    EXPECT_EQ(game_->mission_slots[3].ships_destroyed, 1);
    Ship& player = Wreck(0);
    player.mission_fleet_slot = 3;
    game::Ship_FinishDestruction(*game_, player);
    EXPECT_EQ(game_->mission_slots[3].ships_destroyed, 1);
}

TEST_F(DeathSequenceTest, AnEscortTradersCargoShareGoesDownWithIt) {
    game_->bins[1] = 10;
    struct Case {
        std::int16_t ship_class;
        std::int16_t leader;
        std::int16_t behavior;
        std::int16_t mission;
        bool detaches;
    };
    // The first row meets all the conditions: a trader class, the player in slot 0 as leader,
    // behaviour 6 and no mission. Each further row breaks exactly one of them, and the share then
    // stays.
    const std::vector<Case> cases = {
        {kTrader, 0, 6, -1, true},  {kHull, 0, 6, -1, false},  {kTrader, 1, 6, -1, false},
        {kTrader, 0, 5, -1, false}, {kTrader, 0, 6, 2, false},
    };
    game_->scenario.ship_classes[kHull].default_ai_behavior = 3;  // a combat class keeps no cargo
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.ship_class << " leader " << c.leader << " behaviour "
                                        << c.behavior << " mission " << c.mission);
        game_->bins[1] = 10;
        Ship& escort = Wreck(30, c.ship_class);
        escort.squad_leader_ship_slot = c.leader;
        escort.ai_behavior_code = c.behavior;
        escort.mission_fleet_slot = c.mission;
        escort.cargo_share[1] = 4;
        game_->player_stats_valid = true;
        game::Ship_FinishDestruction(*game_, escort);
        EXPECT_EQ(game_->bins[1] < 10, c.detaches);  // the share it carried is gone
        // Losing the share also marks the player's derived values as stale; the other cases leave
        // them valid.
        EXPECT_EQ(game_->player_stats_valid, !c.detaches);
    }
}

TEST_F(DeathSequenceTest, PersonalitiesLeavePlay) {
    // A personality that escapes in a pod survives; any other leaves play; 1022 leaves 1 time in 8.
    Ship& hunted = Wreck(40);
    hunted.pers_def_slot = 5;
    Ship& runner = Wreck(41);
    runner.pers_def_slot = 6;
    game::Ship_FinishDestruction(*game_, hunted);
    game::Ship_FinishDestruction(*game_, runner);
    EXPECT_EQ(game_->scenario.personalities[5].value_fixed_1, 0);
    EXPECT_FALSE(game_->scenario.personalities[5].active);
    EXPECT_EQ(game_->scenario.personalities[6].value_fixed_1, 1);
    EXPECT_EQ(game_->random, reference_);

    int left = 0;
    for (int k = 0; k < 64; ++k) {
        auto& rare = game_->scenario.personalities[1022];
        // A round may have taken the personality out, so it is put back before the next loss.
        rare.value_fixed_1 = 1;
        Ship& ship = Wreck(42);
        ship.pers_def_slot = 1022;
        game::Ship_FinishDestruction(*game_, ship);
        // 2^29 of the 2^32 possible draws is 1 in 8, about 8 departures in 64 rounds. Each loss of
        // 1022 costs one draw, while the two losses above cost none.
        const bool leaves = reference_() < (1u << 29);
        EXPECT_EQ(rare.value_fixed_1 == 0, leaves);
        left += leaves ? 1 : 0;
    }
    EXPECT_GT(left, 0);
    EXPECT_LT(left, 32);
    EXPECT_EQ(game_->random, reference_);
}

}  // namespace
