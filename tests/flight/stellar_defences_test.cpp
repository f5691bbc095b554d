// Armed stellars: when they fire (reload, bursts, the step scale), whom they pick, how they lead a
// moving target, what the shot carries and the full shot list.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "flight/flight_sounds.hpp"
#include "flight/stellar_combat.hpp"
#include "flight/world_step.hpp"
#include "platform/preferences.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "weapon_test_fixture.hpp"

namespace {

using game::Ship;
using game::Shot;
using game::Stellar;

constexpr int kTurret = 9;                 // weapon index; id 137
constexpr std::int16_t kTurretId = 128 + kTurret;
constexpr std::int16_t kStellarId = 140;   // stellar slot 12
constexpr std::int16_t kOtherStellarId = 141;

class StellarDefenceTest : public weapontest::WeaponTest {
protected:
    void SetUp() override {
        WeaponTest::SetUp();
        for (std::size_t i = 1; i < game_->ships.size(); ++i) {
            game_->ships[i] = Ship{};
        }
        game_->shots.clear();
        game_->weapon_sound_requests.clear();
        game_->selected_stellar_id = -1;
        // Government 0 counts anyone on the player's side as a criminal (record 0 + tolerance -1 < 0).
        game_->scenario.governments.at(0).crime_tol = -1;
        game::StarSystem& system = game_->scenario.systems.at(weapontest::kSystem);
        system.stellars = {};
        system.stellars.fill(-1);
        system.stellars[2] = kStellarId;
        stellar_ = &MakeStellar(kStellarId, 0, 0);
        stellar_->value_568 = kTurretId;
        turret_ = &Weapon(kTurret, "Battery");
        turret_->range = 300.0f;
        turret_->value_4 = 5;  // mass damage: the turret can kill
        turret_->speed = 500.0f;
        turret_->sound = 3;
        turret_->flags = 0x0004;  // fixed frame: no animation draw
        // The player is far away unless a test brings it near.
        Player().pos_x = 5000.0f;
    }

    Stellar& MakeStellar(std::int16_t id, std::int16_t x, std::int16_t y) {
        Stellar& stellar = game_->scenario.stellars.at(static_cast<std::size_t>(id - 128));
        stellar = Stellar{};
        stellar.name = "Battery " + std::to_string(id);
        stellar.loaded = true;
        stellar.present = true;
        stellar.government = 0;
        stellar.x = x;
        stellar.y = y;
        return stellar;
    }

    // An escort of the player (so judged by the player's record) at (x, y).
    Ship& Escort(int slot, float x, float y) {
        Ship& ship = Put(slot, x, y);
        ship.squad_leader_ship_slot = 0;
        return ship;
    }

    // The steps, out of `steps`, on which the stellar fired; the shots are cleared after each step.
    std::vector<int> FireSteps(int steps, std::vector<int>* counters = nullptr) {
        std::vector<int> fired;
        for (int step = 0; step < steps; ++step) {
            game::Stellar_FireDefences(*game_);
            if (!game_->shots.empty()) {
                fired.push_back(step);
                if (counters != nullptr) {
                    counters->push_back(stellar_->defence_burst_counter);
                }
                game_->shots.clear();
            }
        }
        return fired;
    }

    Stellar* stellar_ = nullptr;
    game::Weapon* turret_ = nullptr;
};

TEST_F(StellarDefenceTest, FireTimeline) {
    struct Case {
        std::int16_t reload, burst, burst_reload;
        float s;
        int steps;
        std::vector<int> fired;
    };
    const std::vector<Case> cases = {
        // The timer counts down while above 0; the stellar fires on the step after it runs out.
        {30, 3, 200, 1.0f, 264, {0, 31, 62, 263}},
        {10, 0, 0, 1.0f, 40, {0, 11, 22, 33}},
        {30, 0, 0, 0.63f, 100, {0, 49, 98}},  // 30 - 0.63 x 48 < 0
        {0, 0, 0, 1.0f, 3, {0, 1, 2}},
        {5, 1, 8, 1.0f, 30, {0, 9, 18, 27}},  // a burst of one: every reload is the burst reload
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("reload {} burst {} / {} at s {}", c.reload, c.burst, c.burst_reload, c.s));
        turret_->value_0 = c.reload;
        turret_->value_90 = c.burst;
        turret_->value_92 = c.burst_reload;
        stellar_->defence_reload_timer = 0.0f;
        stellar_->defence_burst_counter = 0;
        game_->step_scale = c.s;
        Escort(4, 0.0f, -100.0f);
        std::vector<int> counters;
        EXPECT_EQ(FireSteps(c.steps, &counters), c.fired);
        if (c.burst == 3) {
            EXPECT_EQ(counters, (std::vector<int>{1, 2, 0, 1}));
        }
    }
}

TEST_F(StellarDefenceTest, NoTargetOrNoWeaponLeavesTheTimerRunOut) {
    Escort(4, 0.0f, -301.0f);  // just out of range
    EXPECT_TRUE(FireSteps(5).empty());
    EXPECT_EQ(stellar_->defence_reload_timer, 0.0f);
    game_->ships[4].pos_y = -300.0f;  // 90,000 px squared is in range
    EXPECT_EQ(FireSteps(1), (std::vector<int>{0}));
    EXPECT_EQ(stellar_->defence_reload_timer, 30.0f);

    stellar_->defence_reload_timer = 0.0f;
    stellar_->value_568 = 127;  // below the first weapon id: unarmed
    EXPECT_TRUE(FireSteps(3).empty());
    stellar_->value_568 = 128 + 200;  // names no weapon
    EXPECT_TRUE(FireSteps(3).empty());
    EXPECT_EQ(stellar_->defence_reload_timer, 0.0f);

    // A destroyed or absent stellar neither fires nor counts down.
    stellar_->value_568 = kTurretId;
    stellar_->defence_reload_timer = 5.0f;
    stellar_->strength = 100;
    stellar_->current_strength = -1;
    EXPECT_TRUE(FireSteps(3).empty());
    EXPECT_EQ(stellar_->defence_reload_timer, 5.0f);
    stellar_->current_strength = 100;
    stellar_->present = false;
    EXPECT_TRUE(FireSteps(3).empty());
    EXPECT_EQ(stellar_->defence_reload_timer, 5.0f);
}

TEST_F(StellarDefenceTest, Targeting) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int target;
    };
    const std::vector<Case> cases = {
        {"equal distance: the lower slot", [this] {
             Escort(7, 100.0f, 0.0f);
             Escort(5, 0.0f, 100.0f);
         }, 5},
        {"the nearer wins", [this] {
             Escort(5, 0.0f, 200.0f);
             Escort(7, 0.0f, 150.0f);
         }, 7},
        {"cloaked ships are not seen", [this] {
             Escort(5, 0.0f, 50.0f).cloak_level = 32.0f;
             Escort(7, 0.0f, 150.0f);
         }, 7},
        {"a disabled ship is a target for a weapon that can kill", [this] {
             Escort(5, 0.0f, 50.0f).armor = 1.0f;
             Escort(7, 0.0f, 150.0f);
         }, 5},
        {"a no-kill weapon ignores a disabled ship", [this] {
             turret_->flags2 = 0x1000;
             Escort(5, 0.0f, 50.0f).armor = 1.0f;
             Escort(7, 0.0f, 150.0f);
         }, 7},
        {"so does a weapon without mass damage", [this] {
             turret_->value_4 = 0;
             Escort(5, 0.0f, 50.0f).armor = 1.0f;
             Escort(7, 0.0f, 150.0f);
         }, 7},
        {"a ship the stellar does not object to", [this] {
             Put(5, 0.0f, 50.0f);  // no leader, same government as the stellar's side
             Escort(7, 0.0f, 150.0f);
         }, 7},
        {"the selected stellar holds its fire", [this] {
             game_->selected_stellar_id = kStellarId;
             Escort(5, 0.0f, 50.0f);
         }, -1},
        {"a ship of another system at the same place is not filtered out", [this] {
             Escort(5, 0.0f, 50.0f).current_system_id = weapontest::kSystem + 1;
             Escort(7, 0.0f, 150.0f);
         }, 5},
        {"the player itself", [this] {
             Player().pos_x = 0.0f;
             Player().pos_y = 120.0f;
             Escort(7, 0.0f, 150.0f);
         }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.arrange();
        game::Stellar_FireDefences(*game_);
        if (c.target < 0) {
            EXPECT_TRUE(game_->shots.empty());
            continue;
        }
        ASSERT_EQ(game_->shots.size(), 1u);
        EXPECT_EQ(game_->shots[0].target_slot, c.target);
    }
}

TEST_F(StellarDefenceTest, RocketLeadTimes) {
    EXPECT_NEAR(game::Stellar_DefenceLeadTicks(50.0, 5.0, 6), 31.65, 0.005);
    EXPECT_NEAR(game::Stellar_DefenceLeadTicks(200.0, 5.0, 6), 22.48, 0.005);
    // At the end of the boost both forms agree to within the rounding of their constants.
    // The boost form holds up to speed x 19.59 px, the cruise form beyond.
    EXPECT_NEAR(game::Stellar_DefenceLeadTicks(97.9, 5.0, 6), 97.9 / 1.58, 1e-9);
    EXPECT_NEAR(game::Stellar_DefenceLeadTicks(98.0, 5.0, 6), 0.05 / 5.0 + 2.06667, 1e-9);
    EXPECT_DOUBLE_EQ(game::Stellar_DefenceLeadTicks(50.0, 5.0, 1), 10.0);
}

// The stellar leads a ship moving across its line of fire: a rocket of 5 px per tick leads a ship
// 50 px away by 31.65 ticks, so a ship moving 1 px per tick sideways is aimed 31.65 px ahead.
TEST_F(StellarDefenceTest, ShotAimsAtTheLeadPointAndCarriesTheWeapon) {
    turret_->guidance = 6;
    turret_->duration = 41;
    turret_->value_34 = 3;      // decay
    turret_->flags2 = 0x1000;   // cannot kill ...
    turret_->value_4 = 5;       // ... even with mass damage
    turret_->value_104 = -4;    // durability below 0 counts as 0
    turret_->flags = 0x0010;    // sound only if silent; animated (draws a frame)
    turret_->percents = {0, 3, 0, 7};
    turret_->value_16 = 4;      // inaccuracy
    Ship& target = Escort(4, 0.0f, -50.0f);
    target.vel_x = 1.0f;
    stellar_->x = 0;
    stellar_->y = 0;

    ASSERT_EQ(game::Stellar_SpawnDefenceShot(*game_, *stellar_, 4, kTurretId), 0);
    const Shot& shot = game_->shots[0];
    std::mt19937 replica(42);
    const int frame = game::Random_UniformBelow(replica, 36);
    const int jam1 = game::Random_UniformBelow(replica, 4);
    const int jam3 = game::Random_UniformBelow(replica, 8);
    const int spread = game::Random_UniformBelow(replica, 8);
    EXPECT_EQ(game_->random(), replica());

    // atan2(31.65, 50) = 32.33 degrees: whole 32, then the inaccuracy 32 - 4 + U(8).
    const int heading = ((32 - 4 + spread) % 360 + 360) % 360;
    EXPECT_EQ(shot.heading, static_cast<float>(heading));
    const double radians = heading * 3.14159265358979323846 / 180.0;
    EXPECT_NEAR(shot.vel_x, std::sin(radians) * 5.0, 1e-5);
    EXPECT_NEAR(shot.vel_y, -std::cos(radians) * 5.0, 1e-5);
    EXPECT_EQ(shot.anim_frame, frame);
    EXPECT_EQ(shot.jam_susceptibility, (std::array<std::int16_t, 4>{0, static_cast<std::int16_t>(jam1), 0,
                                                                     static_cast<std::int16_t>(jam3)}));
    EXPECT_EQ(shot.weapon_index, kTurret);
    EXPECT_EQ(shot.owner_slot, -1);
    EXPECT_EQ(shot.target_slot, 4);
    EXPECT_EQ(shot.system_id, weapontest::kSystem);
    EXPECT_EQ(shot.pos_x, 0.0f);
    EXPECT_EQ(shot.life, 41.0f);
    EXPECT_EQ(shot.life_ticks, 41);
    EXPECT_EQ(shot.mask_frame, -1.0f);
    EXPECT_EQ(shot.decay_timer, 0.0f);
    EXPECT_TRUE(shot.no_kill);
    EXPECT_EQ(shot.durability, 0);
    ASSERT_EQ(game_->weapon_sound_requests.size(), 1u);
    EXPECT_EQ(game_->weapon_sound_requests[0], (game::FlightSoundEvent{3, 0.0f, 0.0f, 5, true}));
}

TEST_F(StellarDefenceTest, ShotWithoutSpreadOrSoundAndAStraightLead) {
    turret_->sound = -1;
    turret_->speed = 1000.0f;  // 10 px per tick
    Ship& target = Escort(4, 100.0f, 0.0f);
    target.vel_y = 2.0f;  // 10 ticks away: aimed 20 px below it
    ASSERT_EQ(game::Stellar_SpawnDefenceShot(*game_, *stellar_, 4, kTurretId), 0);
    const Shot& shot = game_->shots[0];
    EXPECT_EQ(shot.heading, 101.0f);  // atan2(100, -20) = 101.31 degrees
    EXPECT_EQ(shot.decay_timer, -1.0f);
    EXPECT_FALSE(shot.no_kill);
    EXPECT_TRUE(game_->weapon_sound_requests.empty());
    EXPECT_EQ(game_->random(), std::mt19937(42)()) << "no draw: fixed frame, no jamming, no spread";

    EXPECT_EQ(game::Stellar_SpawnDefenceShot(*game_, *stellar_, 64, kTurretId), -1);
    EXPECT_EQ(game::Stellar_SpawnDefenceShot(*game_, *stellar_, 4, 128 + 201), -1);
}

TEST_F(StellarDefenceTest, AFullShotListHoldsFireAndKeepsTheTimer) {
    Escort(4, 0.0f, -100.0f);
    game_->shots.assign(128, Shot{});
    game::Stellar_FireDefences(*game_);
    EXPECT_EQ(game_->shots.size(), 128u);
    EXPECT_EQ(stellar_->defence_reload_timer, 0.0f);
    game_->shots.pop_back();
    game::Stellar_FireDefences(*game_);
    EXPECT_EQ(game_->shots.size(), 128u);
    EXPECT_EQ(game_->shots.back().target_slot, 4);
    EXPECT_EQ(stellar_->defence_reload_timer, 30.0f);
}

// Through the world step: the stellar's shot flies, strikes the player and is gone; the stellar
// keeps firing on its reload.
TEST_F(StellarDefenceTest, TheWorldStepFiresAndTheShotStrikes) {
    Player().pos_x = 0.0f;
    Player().pos_y = -100.0f;
    turret_->duration = 40;
    turret_->value_6 = 10;  // energy damage, taken by the shield
    game::FlightAudio audio;
    audio.play = [](const game::DecodedSound&, float, float, std::int32_t, std::int32_t) {};
    audio.count_playing = [](std::int32_t) { return 0u; };
    audio.stop = [](std::int32_t) {};
    audio.load_interface_sounds = [](game::GameState&) {};
    game::TeskPreferences prefs;
    int fired = 0;
    int first_hit = -1;
    for (int step = 0; step < 70 && first_hit < 0; ++step) {
        const std::size_t before = game_->shots.size();
        game::Spaceflight_UpdateWorldStep(*game_, audio, true, 1.0f, prefs, {});
        fired += game_->shots.size() > before ? 1 : 0;
        if (Player().shield < 100.0f) {
            first_hit = step;
        }
    }
    // Fired on the first step, 100 px at 5 px per tick: the shot arrives some 20 steps later.
    ASSERT_GE(first_hit, 15);
    EXPECT_LE(first_hit, 25);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(game_->shots.empty());
}

}  // namespace
