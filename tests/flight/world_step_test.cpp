// The world update step: its 60 Hz ticks, the non-player ships' per-step pass (freed slots, repaired
// references, ships kept at full strength, the death ticks with pods and eject bays), the AI stop of
// wrecks and the floating origin.
#include "flight/world_step.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "flight/flight_sounds.hpp"
#include "platform/preferences.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::Ship;

// The player and each ship that Put places share this system, because the non-player pass leaves
// ships in other systems untouched.
constexpr std::int16_t kSystem = 2;
// These are resource ids, which start at 128. Ships and tables hold the index instead, so the code
// subtracts 128: class 130 is stored in a ship as 2.
constexpr std::int16_t kShipClass = 128;       // death delay 60 ticks, two pods, default behaviour 1
constexpr std::int16_t kMarkedClass = 129;     // the "no class" marker
constexpr std::int16_t kPodClass = 130;        // carried by eject bays
constexpr std::int16_t kBayWeapon = 140;       // an eject bay of the pod class
constexpr std::int16_t kGuardian = 128;        // personality with a negative shield multiplier
constexpr std::int16_t kPodPersonality = 129;  // personality flag 0x2
constexpr std::int16_t kNoPodGovernment = 130;

// Builds a small scenario and replaces the audio calls with stubs, so that a test can place ships
// by hand, run one step and read the state back. One stub doubles as a tick counter.
class WorldStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables;
        auto& ship_class = tables.Ship(kShipClass, "Freighter");
        ship_class.death_delay = 60;
        ship_class.value_76 = 2;
        ship_class.default_ai_behavior = 1;
        ship_class.max_shield = 200;
        ship_class.max_armor = 300;
        // The marker sits in the tech level: a ship of this class has its slot freed although the
        // class record exists.
        tables.Ship(kMarkedClass, "Marked").tech_level = -9999;
        auto& pod = tables.Ship(kPodClass, "Pod");
        pod.flags = 0x8000;
        pod.max_armor = 20;  // a craft with armour, so that it is not a wreck the moment it leaves
        auto& bay = tables.Weapon(kBayWeapon, "Pod bay");
        // The test below expects a weapon with this guidance to release a craft, whose class is
        // given by the ammo type as an id, not an index.
        bay.guidance = 99;
        bay.ammo_type = kPodClass;
        tables.Personality(kGuardian, "Guardian").factor_40 = -1.0f;
        tables.Personality(kPodPersonality, "Runner").value_50 = 0x0002;
        tables.Government(kNoPodGovernment, "Crewless").flags_primary = 0x0100;
        game_->scenario = tables.Take();
        game_->player->in_use = true;
        game_->player->current_system_id = kSystem;
        audio_.play = [](const game::DecodedSound&, float, float, std::int32_t, std::int32_t) {};
        // Reporting one playing voice keeps the chatter line alive, so the code asks again on the
        // next tick and the number of queries equals the number of ticks run.
        audio_.count_playing = [this](std::int32_t) {
            ++voice_queries_;
            return 1u;
        };
        audio_.stop = [](std::int32_t) {};
        audio_.load_interface_sounds = [](GameState&) {};
    }

    // Resets the slot first, so a loop can reuse the same one without values left by the previous
    // case. The shield of 50 is well under the class's 200, so a refill to full strength shows up.
    // The reference points into the game state and sees what later steps change.
    Ship& Put(int slot) {
        Ship& ship = game_->ships[static_cast<std::size_t>(slot)];
        ship = Ship{};
        ship.in_use = true;
        ship.ship_instance_id = static_cast<std::int16_t>(slot);
        ship.ship_class_id = kShipClass - 128;
        ship.current_system_id = kSystem;
        ship.armor = 100.0f;
        ship.shield = 50.0f;
        return ship;
    }

    // A wreck counting down its death, with its class's two pods.
    Ship& PutWreck(int slot, float countdown) {
        // Zero armour is what makes the ship a wreck. The pods are set by hand because the slot is
        // filled directly, and cases without class pods set the count back to 0.
        Ship& ship = Put(slot);
        ship.armor = 0.0f;
        ship.death_countdown = countdown;
        ship.escape_pods_left = 2;
        return ship;
    }

    // Runs the full step; the true argument is what lets the 60 Hz ticks run, as the status line
    // test shows by passing false.
    void WorldStep(float s) { game::Spaceflight_UpdateWorldStep(*game_, audio_, true, s, prefs_, {}); }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
    game::FlightAudio audio_;
    game::TeskPreferences prefs_;
    int voice_queries_ = 0;
};

TEST_F(WorldStepTest, SixtyHertzTicksFollowTheStepScale) {
    // A chatter line that keeps playing asks for its voice once per tick.
    game_->chatter_sound = game::DecodedSound{};
    // This is 0.63, the scale that makes exactly one 60 Hz tick. A thousand such steps must give a
    // thousand ticks, so rounding in the accumulator may neither lose nor add one.
    const float normal = 21.0f / 33.333332f;
    for (int i = 0; i < 1000; ++i) {
        WorldStep(normal);
    }
    EXPECT_EQ(voice_queries_, 1000);

    voice_queries_ = 0;
    // A fraction of a tick left from the first loop could push the next count to 159, so the
    // accumulator starts again from zero.
    game_->subtick_accumulator = 0.0f;
    for (int i = 0; i < 100; ++i) {
        WorldStep(1.0f);
    }
    // 100 steps of scale 1.0 hold 100 / 0.63 = 158.7 ticks, and the unfinished one stays in the
    // accumulator.
    EXPECT_EQ(voice_queries_, 158);

    voice_queries_ = 0;
    WorldStep(-1.0f);
    EXPECT_EQ(voice_queries_, 0) << "a negative scale runs no tick";
    EXPECT_EQ(game_->step_scale, 0.0f);
}

TEST_F(WorldStepTest, OnlyTheFullStepRunsTheTicksAndTheStatusLineExpiresInThem) {
    game_->chatter_sound = game::DecodedSound{};
    game_->status_message_active = true;
    game_->status_message_expiry_ms = 100;
    // The message is already 100 ms past its expiry, so it stays up after the first call only
    // because that call runs no ticks.
    game_->sim_time_ms = 200;
    game::Spaceflight_UpdateWorldStep(*game_, audio_, false, 1.0f, prefs_, {});
    EXPECT_EQ(voice_queries_, 0);
    EXPECT_TRUE(game_->status_message_active);
    WorldStep(1.0f);
    // A scale of 1.0 is worth about 1.59 ticks, so one runs and the rest is carried over.
    EXPECT_EQ(voice_queries_, 1);
    EXPECT_FALSE(game_->status_message_active);
}

// Each row sets one field on or just past a limit. The ranges kept are 0 to 255 for governments, 0
// to 511 for dudes, 0 to 63 for ship slots, 0 to 15 for mission fleets and 128 to 2175 for
// stellars, which are stored as ids and so have a lower limit of 128.
TEST_F(WorldStepTest, ReferencesOutOfRangeBecomeNoneOneFieldAtATime) {
    struct Case {
        const char* name;
        // Returns a reference, so the same accessor writes the bad value into the ship and the
        // wanted value into the expected copy.
        std::function<std::int16_t&(Ship&)> field;
        std::int16_t value;
        std::int16_t expected;
    };
    const std::vector<Case> cases = {
        {"government 255", [](Ship& s) -> std::int16_t& { return s.government_id; }, 255, 255},
        {"government 256", [](Ship& s) -> std::int16_t& { return s.government_id; }, 256, -1},
        {"government -2", [](Ship& s) -> std::int16_t& { return s.government_id; }, -2, -1},
        {"dude 511", [](Ship& s) -> std::int16_t& { return s.dude_index; }, 511, 511},
        {"dude 512", [](Ship& s) -> std::int16_t& { return s.dude_index; }, 512, -1},
        {"personality 1024", [](Ship& s) -> std::int16_t& { return s.pers_def_slot; }, 1024, -1},
        {"leader 63", [](Ship& s) -> std::int16_t& { return s.squad_leader_ship_slot; }, 63, 63},
        {"leader 64", [](Ship& s) -> std::int16_t& { return s.squad_leader_ship_slot; }, 64, -1},
        {"stellar none", [](Ship& s) -> std::int16_t& { return s.origin_stellar_id; }, -1, -1},
        {"stellar 127", [](Ship& s) -> std::int16_t& { return s.origin_stellar_id; }, 127, -1},
        {"stellar 128", [](Ship& s) -> std::int16_t& { return s.origin_stellar_id; }, 128, 128},
        {"stellar 2175", [](Ship& s) -> std::int16_t& { return s.origin_stellar_id; }, 2175, 2175},
        {"stellar 2176", [](Ship& s) -> std::int16_t& { return s.origin_stellar_id; }, 2176, -1},
        {"mission fleet 15", [](Ship& s) -> std::int16_t& { return s.mission_fleet_slot; }, 15, 15},
        {"mission fleet 16", [](Ship& s) -> std::int16_t& { return s.mission_fleet_slot; }, 16, -1},
        {"target 64", [](Ship& s) -> std::int16_t& { return s.primary_target_ship_slot; }, 64, -1},
        {"target -5", [](Ship& s) -> std::int16_t& { return s.primary_target_ship_slot; }, -5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ship& ship = Put(3);
        ship.government_id = 7;
        ship.dude_index = 8;
        ship.pers_def_slot = 9;
        ship.squad_leader_ship_slot = 10;
        ship.origin_stellar_id = 300;
        ship.mission_fleet_slot = 11;
        // No ship is placed in slots 10 and 12, yet both references must survive: this repair
        // judges the number, not whether the slot is occupied.
        ship.primary_target_ship_slot = 12;
        // Copied before the field is changed, so that a repair that also disturbs a neighbouring
        // field fails the comparison.
        Ship expected = ship;
        c.field(ship) = c.value;
        c.field(expected) = c.expected;
        game::Npc_UpdateShipsStep(*game_, 0.63f);
        EXPECT_EQ(ship.government_id, expected.government_id);
        EXPECT_EQ(ship.dude_index, expected.dude_index);
        EXPECT_EQ(ship.pers_def_slot, expected.pers_def_slot);
        EXPECT_EQ(ship.squad_leader_ship_slot, expected.squad_leader_ship_slot);
        EXPECT_EQ(ship.origin_stellar_id, expected.origin_stellar_id);
        EXPECT_EQ(ship.mission_fleet_slot, expected.mission_fleet_slot);
        EXPECT_EQ(ship.primary_target_ship_slot, expected.primary_target_ship_slot);
    }
}

TEST_F(WorldStepTest, UnusableClassesFreeTheSlotAndOtherSystemsWait) {
    // Three kinds of unusable class: an index too high, one that carries the marker, and a
    // negative one.
    Put(3).ship_class_id = 768;
    Put(4).ship_class_id = kMarkedClass - 128;
    Put(5).ship_class_id = -1;
    Ship& kept = Put(6);
    Ship& elsewhere = Put(7);
    // This ship has both a bad class and a bad government, so it would be freed or repaired if the
    // pass looked at either before checking the system.
    elsewhere.ship_class_id = 768;
    elsewhere.current_system_id = kSystem + 1;
    elsewhere.government_id = 900;
    game::Npc_UpdateShipsStep(*game_, 0.63f);
    EXPECT_FALSE(game_->ships[3].in_use);
    EXPECT_FALSE(game_->ships[4].in_use);
    EXPECT_FALSE(game_->ships[5].in_use);
    EXPECT_TRUE(kept.in_use);
    EXPECT_TRUE(elsewhere.in_use);
    EXPECT_EQ(elsewhere.government_id, 900) << "ships in other systems are left untouched";
}

TEST_F(WorldStepTest, ANegativeShieldMultiplierKeepsTheShipAtFullStrength) {
    Ship& guardian = Put(3);
    guardian.pers_def_slot = kGuardian - 128;
    Ship& plain = Put(4);
    // The values are knocked down before each step, which shows that the refill happens every time
    // and not just once.
    for (int i = 0; i < 3; ++i) {
        guardian.shield = 1.0f;
        guardian.armor = 2.0f;
        game::Npc_UpdateShipsStep(*game_, 0.63f);
        EXPECT_FLOAT_EQ(guardian.shield, 200.0f);
        EXPECT_FLOAT_EQ(guardian.armor, 300.0f);
    }
    // The control ship has the same class but no such personality, and stays at 50 instead of
    // jumping to 200.
    EXPECT_FLOAT_EQ(plain.shield, 50.0f);
}

TEST_F(WorldStepTest, WrecksStopTheirAiAndEnginesWhileLivingShipsKeepThem) {
    Ship& wreck = PutWreck(3, 10.0f);
    // Every field starts away from its expected end value, so each check below proves that the
    // field was really written.
    wreck.ai_state_code = 4;
    wreck.ai_control_mode = 2;
    wreck.ai_forward_thrust_cmd = 1.0f;
    wreck.ai_desired_speed = 5.0f;
    wreck.engine_glow_steps = 20;
    wreck.engine_glow = 0.5f;
    Ship& alive = Put(4);
    // Same starting state as the wreck, so the different outcome comes from the ship being alive.
    alive.ai_state_code = 4;
    alive.primary_target_ship_slot = 5;  // an attack on a ship still there goes on
    Put(5);
    game::Npc_StepAllAi(*game_, 0.63f);
    EXPECT_EQ(wreck.ai_state_code, 22);
    EXPECT_EQ(wreck.ai_control_mode, 0);
    EXPECT_EQ(wreck.ai_forward_thrust_cmd, 0.0f);
    EXPECT_EQ(wreck.ai_desired_speed, 0.0f);
    EXPECT_EQ(wreck.engine_glow_steps, 0);
    EXPECT_EQ(wreck.engine_glow, 0.0f);
    EXPECT_EQ(alive.ai_state_code, 4);
}

TEST_F(WorldStepTest, ClassPodsLeaveHalfwayThenEveryTwelveTicks) {
    struct Row {
        float countdown;
        std::int16_t tick;
        std::int16_t pods_left;  // after the call
    };
    // Death delay 60, two pods: half = 30, gap = trunc(60 / 2 x 0.4) = 12.
    const std::vector<Row> rows = {
        {31, 7, 2}, {30, 7, 1}, {29, 8, 1}, {28, 11, 1}, {27, 12, 0}, {26, 24, 0},
    };
    // One ship goes through all rows, so the pod count carries over and the order of the rows
    // matters. The first pod leaves at countdown 30 although tick 7 is no multiple of 12; the
    // second waits past ticks 8 and 11 for tick 12; tick 24 finds none left.
    Ship& ship = PutWreck(3, 60.0f);
    for (const Row& row : rows) {
        ship.death_countdown = row.countdown;
        game::Ship_UpdateDeathEscapePods(*game_, ship, row.tick);
        EXPECT_EQ(ship.escape_pods_left, row.pods_left) << "countdown " << row.countdown << ", tick " << row.tick;
    }
    // Each pod that leaves queues one sound request, which later tests use as the sign of a
    // launch.
    EXPECT_EQ(game_->impact_sound_requests.size(), 2u);
}

TEST_F(WorldStepTest, TheDeathTicksDriveThePodsAndReleaseADyingEscort) {
    // Each step of 0.63 takes one off the countdown, so the first call ends at 31, just above half
    // of 60, and the second at 30.
    Ship& ship = PutWreck(3, 32.0f);
    ship.squad_leader_ship_slot = 0;
    ship.ai_behavior_code = 6;
    // An x other than zero shows that the sound request carries the wreck's own position.
    ship.pos_x = 40.0f;
    game_->tick_counter = 5;
    game::Npc_UpdateShipsStep(*game_, 0.63f);
    EXPECT_FLOAT_EQ(ship.death_countdown, 31.0f);
    EXPECT_EQ(ship.squad_leader_ship_slot, -1);
    EXPECT_EQ(ship.ai_behavior_code, 1) << "the class's own behaviour";
    EXPECT_TRUE(game_->impact_sound_requests.empty());
    game::Npc_UpdateShipsStep(*game_, 0.63f);
    EXPECT_EQ(ship.escape_pods_left, 1) << "the first pod leaves as the countdown reaches 30";
    // Stops the test here if the list is empty, since the next line reads its first element.
    ASSERT_EQ(game_->impact_sound_requests.size(), 1u);
    EXPECT_EQ(game_->impact_sound_requests[0], (game::ImpactSoundEvent{40.0f, 0.0f}));

    // A scale a hair short of a tick still makes one.
    ship.death_tick_accumulator = 0.0f;
    // With the accumulator emptied, no remainder can make up the difference. The tick has to come
    // from a tolerance in the comparison, or the countdown would stay at 30.
    game::Npc_UpdateShipsStep(*game_, 0.63f * 0.9999995f);
    EXPECT_FLOAT_EQ(ship.death_countdown, 29.0f);
}

// Half of 60 is 30, and 29.5 still counts as that tick while 29.0 is already the next. Half of 61
// is not a whole number, and no pod leaves. Having no government allows the pod, but id 200, index
// 72, is in range without a record and prevents it.
TEST_F(WorldStepTest, APersonalityPodLeavesOnceHalfwayThroughAnEvenDelay) {
    struct Case {
        const char* name;
        std::int16_t delay;
        std::int16_t personality;
        std::int16_t government;
        float countdown;
        bool pod;
    };
    const std::vector<Case> cases = {
        {"halfway", 60, kPodPersonality, -1, 30.0f, true},
        {"just under halfway", 60, kPodPersonality, -1, 29.5f, true},
        {"a tick before", 60, kPodPersonality, -1, 31.0f, false},
        {"a tick after", 60, kPodPersonality, -1, 29.0f, false},
        {"odd delay", 61, kPodPersonality, -1, 30.0f, false},
        {"no flag", 60, kGuardian, -1, 30.0f, false},
        {"crewless government", 60, kPodPersonality, kNoPodGovernment, 30.0f, false},
        {"government without records", 60, kPodPersonality, 200, 30.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for every case because the class record is shared, otherwise the odd delay of 61
        // would leak into the cases after it.
        game_->scenario.ship_classes[kShipClass - 128].death_delay = c.delay;
        Ship& ship = PutWreck(3, c.countdown);
        ship.escape_pods_left = 0;  // no class pods
        ship.pers_def_slot = static_cast<std::int16_t>(c.personality - 128);
        // The value -1 means no government and must pass through unchanged; subtracting 128 would
        // turn it into -129.
        ship.government_id = c.government < 0 ? c.government : static_cast<std::int16_t>(c.government - 128);
        game_->impact_sound_requests.clear();
        game::Ship_UpdateDeathEscapePods(*game_, ship, 1);
        EXPECT_EQ(game_->impact_sound_requests.size(), c.pod ? 1u : 0u);
    }
}

TEST_F(WorldStepTest, AnEjectBayGetsOneChanceLateInTheDeathDrawnFromTheGameEngine) {
    Ship& carrier = PutWreck(3, 40.0f);
    carrier.escape_pods_left = 0;
    carrier.weapon_banks[kBayWeapon - 128].mounted = 1;
    carrier.weapon_banks[kBayWeapon - 128].ammo = 3;
    carrier.weapon_banks[0].mounted = 2;
    game_->step_scale = 0.63f;  // as the world step sets it
    // A copy of the engine on which the test repeats the expected draws. The two compare equal
    // only if the code made the same number of draws, so a missing or extra one is noticed.
    std::mt19937 reference = game_->random;
    // Every step the wreck, disabled as it is, first draws its chance of an automatic repair
    // (1 in 793 at this scale) in its movement; the bay's draw comes after it.
    const auto repair_roll = [&reference] { game::Random_UniformBelow(reference, 793); };
    // Each tick of the death sequence then tries a small explosion over the 32-px hull: 1 in 2 while
    // the countdown is 20..39, two offsets within 8 px and the sound's draw.
    const auto death_roll = [&reference] {
        // The offsets and the sound are drawn only when the explosion happens, so a tick uses
        // either one draw or four.
        if (game::Random_UniformBelow(reference, 2) == 0) {
            game::Random_UniformBelow(reference, 16);
            game::Random_UniformBelow(reference, 16);
            reference();
        }
    };

    // Nine ticks bring the countdown from 40 to 31, the last value above half the delay.
    for (int tick = 0; tick < 9; ++tick) {
        game::Npc_UpdateShipsStep(*game_, 0.63f);
        repair_roll();
        death_roll();
    }
    EXPECT_EQ(game_->random, reference) << "no bay draw while the countdown is above half the delay";
    EXPECT_EQ(carrier.weapon_banks[kBayWeapon - 128].ammo, 3);

    const auto crafts = [this] {
        // The search skips slot 0 and recognises the craft by its class and by its leader, the
        // wreck in slot 3.
        return std::count_if(game_->ships.begin() + 1, game_->ships.end(), [](const Ship& s) {
            return s.in_use && s.squad_leader_ship_slot == 3 && s.ship_class_id == kPodClass - 128;
        });
    };
    game::Npc_UpdateShipsStep(*game_, 0.63f);  // the countdown reaches 30
    repair_roll();
    // The bay's draw falls between the repair draw and the explosion draw. The replay predicts the
    // outcome, so the test holds whichever way the draw goes.
    const bool ejected = game::Random_UniformBelow(reference, 3) == 0;
    if (!ejected) {
        death_roll();
    }
    if (ejected) {
        // The craft's own spawn draws follow; the carried fighters' tests replay them.
        EXPECT_EQ(crafts(), 1) << "a craft of the bay's class leaves, led by the wreck";
    } else {
        EXPECT_EQ(game_->random, reference) << "one draw of 1 in 3";
        EXPECT_EQ(crafts(), 0);
    }
    // Emptied; its cooldown is the bay's reload, as for any bay of a ship without a target.
    EXPECT_EQ(carrier.weapon_banks[kBayWeapon - 128].mounted, 0);
    // The bay loses its ammunition whether or not a craft left, so a failed draw also uses up the
    // only chance.
    EXPECT_EQ(carrier.weapon_banks[kBayWeapon - 128].ammo, 0);
    EXPECT_EQ(carrier.weapon_banks[0].mounted, 0) << "every bank is emptied";

    // A launched craft made draws that were not replayed here, so the copy is taken afresh before
    // the next step.
    reference = game_->random;
    game::Npc_UpdateShipsStep(*game_, 0.63f);
    repair_roll();
    death_roll();
    EXPECT_EQ(crafts(), ejected ? 1 : 0) << "no second chance";
    // With a craft in flight the step may draw for that ship too, so the engines are compared only
    // when none left.
    if (!ejected) {
        EXPECT_EQ(game_->random, reference) << "no second chance";
    }
}

TEST_F(WorldStepTest, RecentringMovesThePlayerAndWhatIsNearButNotWhatIsFar) {
    Ship& player = *game_->player;
    // Just over the limit of 15000 on both axes and with opposite signs, so each axis must get its
    // own direction of shift.
    player.pos_x = 15001.0f;
    player.pos_y = -15001.0f;
    Ship& near = Put(3);
    // These two bracket the window around the player: 14999 px away moves along, 16000 px away
    // stays behind.
    near.pos_x = 15001.0f + 14999.0f;
    near.pos_y = -15001.0f;
    Ship& far = Put(4);
    far.pos_x = 15001.0f + 16000.0f;
    far.pos_y = -15001.0f;
    game::Shot shot;
    shot.pos_x = 15000.0f;
    shot.pos_y = -15000.0f;
    game_->shots.push_back(shot);
    game_->explosions[0].x = 15001.0f;
    // Only y is out of the window, yet x must stay as well: an object moves on both axes or not at
    // all.
    game_->explosions[0].y = -15001.0f - 20000.0f;  // out of the window
    game_->debris[1].x = 15002.0f;
    game_->debris[1].y = -15002.0f;
    game_->beams[2].start_x = 90000.0f;  // beams move without the window test
    game_->beams[2].end_y = 1.0f;
    game::Particle spark;
    // Particle positions are in 1/256 px, so the shift of 25000 px has to be scaled to 6400000
    // before it is added.
    spark.x = 15010 * 256;
    spark.y = -15010 * 256;
    game_->particles.push_back(spark);

    const game::FlightShift shift = game::Flight_RecentreOrigin(*game_);
    EXPECT_EQ(shift, (game::FlightShift{-25000.0f, 25000.0f}));
    EXPECT_FLOAT_EQ(player.pos_x, -9999.0f);
    EXPECT_FLOAT_EQ(player.pos_y, 9999.0f);
    EXPECT_FLOAT_EQ(near.pos_x, 5000.0f);
    EXPECT_FLOAT_EQ(far.pos_x, 31001.0f);
    EXPECT_FLOAT_EQ(game_->shots[0].pos_x, -10000.0f);
    EXPECT_FLOAT_EQ(game_->shots[0].pos_y, 10000.0f);
    EXPECT_FLOAT_EQ(game_->explosions[0].x, 15001.0f);
    EXPECT_FLOAT_EQ(game_->debris[1].x, -9998.0f);
    EXPECT_FLOAT_EQ(game_->beams[2].start_x, 65000.0f);
    EXPECT_FLOAT_EQ(game_->beams[2].end_y, 25001.0f);
    // This beam was never set up and starts at 0, so unused entries are shifted too.
    EXPECT_FLOAT_EQ(game_->beams[3].start_x, -25000.0f);
    EXPECT_EQ(game_->particles[0].x, -9990 * 256) << "sparks move in their own units";
    EXPECT_EQ(game_->particles[0].y, 9990 * 256);

    EXPECT_EQ(game::Flight_RecentreOrigin(*game_), (game::FlightShift{})) << "back near the origin: no shift";
    // Exactly 15000 is still within the limit; the shift needs a position beyond it.
    player.pos_x = 15000.0f;
    EXPECT_EQ(game::Flight_RecentreOrigin(*game_), (game::FlightShift{}));
}

}  // namespace
