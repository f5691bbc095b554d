// Carriers launching and docking fighters, and the draws a fighter's spawn makes.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "ai/ai_codes.hpp"
#include "ai/carried_fighters.hpp"
#include "ai/escort_commands.hpp"
#include "ai/ship_slots.hpp"
#include "flight/ship_dynamics.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/ai_world.hpp"

namespace {

using game::AiBehavior;
using game::AiCode;
using game::GameState;
using game::Ship;
using namespace testkit;

// The second bay sits at index 9, past the bay at kAiBay, so a search through the banks in index
// order meets kAiBay first.
constexpr int kSecondBay = 9;
// Carrier and target sit high in the table, which leaves slot 1 free for the first fighter
// launched.
constexpr std::int16_t kCarrierSlot = 20;
constexpr std::int16_t kTargetSlot = 21;

// The fixture sets up a pirate carrier with two bays for the same fighter class and a navy warship
// as its target. Tests that replace the game call SetUp again, because the new game has neither
// the ships nor the bay values.
class FighterLaunchTest : public ::testing::Test {
protected:
    std::unique_ptr<GameState> game = MakeAiGame();

    void SetUp() override {
        auto& weapons = game->scenario.weapons;
        // A bay names the class it launches by resource id, which is the class index plus 128. Of
        // the other values, value_0 is the reload time and duration becomes the fighter's first
        // maneuver timer.
        weapons[kAiBay].ammo_type = 128 + kAiFighter;
        weapons[kAiBay].value_0 = 60;
        weapons[kAiBay].duration = 45;
        weapons[kAiBay].sound = 7;
        weapons[kAiBay].speed = 250.0f;
        // The table is grown before the copy so that index 9 exists. The copy is made after the
        // first bay is filled in, so both bays launch the same class with the same reload.
        weapons.resize(kSecondBay + 1);
        weapons[kSecondBay] = weapons[kAiBay];
        weapons[kSecondBay].name = "Second bay";
        Ship& carrier = PlaceAiShip(*game, kCarrierSlot, kAiCarrier, kAiPirates, 300.0f, -200.0f);
        carrier.vel_x = 1.5f;
        // The bank values start with the number mounted, the ammunition and the cooldown. This bay
        // is mounted twice and holds three fighters, and the other is mounted once and holds two.
        carrier.weapon_banks[kAiBay] = {2, 3, 0.0f, 0};
        carrier.weapon_banks[kSecondBay] = {1, 2, 0.0f, 0};
        carrier.primary_target_ship_slot = kTargetSlot;
        PlaceAiShip(*game, kTargetSlot, kAiWarship, kAiNavy, 0.0f, 0.0f);
    }

    // Looks the carrier up again on each call, so it stays right after a test has replaced the
    // game.
    Ship& Carrier() { return game->ships[kCarrierSlot]; }
};

TEST_F(FighterLaunchTest, LaunchSetsReloadCountAndSoundAndLocksOtherBanks) {
    // Flag 0x0020 makes a launch hold up the carrier's other banks too. The second half of the
    // test leaves the flag out for comparison.
    game->scenario.weapons[kAiBay].flags3 = 0x0020;
    // The turret's wait of 40 is longer than the 32 the lock gives. The lock may lengthen a
    // cooldown but must not shorten it.
    Carrier().weapon_banks[kAiTurret].cooldown = 40.0f;
    ASSERT_TRUE(game::Carrier_LaunchFighter(*game, Carrier()));
    const auto& bank = Carrier().weapon_banks[kAiBay];
    EXPECT_EQ(bank.cooldown, 30.0f) << "reload 60 over two bays";
    EXPECT_EQ(bank.ammo, 2);
    EXPECT_EQ(Carrier().active_weapon_bank_slot, kAiBay);
    // The launching bay waits 60 / 2 = 30 and the locked banks 32, so they come free slightly
    // after it.
    EXPECT_EQ(Carrier().weapon_banks[kSecondBay].cooldown, 32.0f);
    EXPECT_EQ(Carrier().weapon_banks[kAiGun].cooldown, 32.0f);
    EXPECT_EQ(Carrier().weapon_banks[kAiTurret].cooldown, 40.0f) << "a longer wait is kept";
    ASSERT_EQ(game->weapon_sound_requests.size(), 1u);
    // The sound comes from the bay's own number, 7, and is placed at the carrier's position.
    EXPECT_EQ(game->weapon_sound_requests[0], (game::FlightSoundEvent{7, 300.0f, -200.0f, 5, false}));

    // Slot 1 is the lowest slot open to ships other than the player. The fighter takes its
    // government, target and position from the carrier, and its maneuver timer of 45 from the
    // bay's duration.
    const Ship& fighter = game->ships[1];
    ASSERT_TRUE(fighter.in_use);
    EXPECT_EQ(fighter.ship_class_id, kAiFighter);
    EXPECT_EQ(fighter.ai_behavior_code, AiCode(AiBehavior::CarriedFighter));
    EXPECT_EQ(fighter.squad_leader_ship_slot, kCarrierSlot);
    EXPECT_EQ(fighter.government_id, kAiPirates);
    EXPECT_EQ(fighter.primary_target_ship_slot, kTargetSlot);
    EXPECT_EQ(fighter.ai_maneuver_timer, 45.0f);
    EXPECT_EQ(fighter.pos_x, 300.0f);
    EXPECT_EQ(fighter.jump_destination_stellar_id, -2);
    EXPECT_GT(fighter.weapon_banks[kAiGun].mounted, 0) << "armed from its class";
    EXPECT_GT(fighter.shield, 0.0f);

    // Without the lock the other banks keep their timers.
    game = MakeAiGame();
    SetUp();
    ASSERT_TRUE(game::Carrier_LaunchFighter(*game, Carrier()));
    EXPECT_EQ(Carrier().weapon_banks[kSecondBay].cooldown, 0.0f);
}

TEST_F(FighterLaunchTest, NoLaunchWithoutTargetOrWhileTheFirstBayReloads) {
    struct Row {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. They get the
        // game as an argument since it is rebuilt for each row.
        void (*arrange)(GameState&);
        bool launched;
        int bay;
    };
    // The first bay decides in two different ways. If it is reloading, the launch is off even
    // though the second bay is ready. If it is empty or reserved for the player, it is passed over
    // and the second bay launches.
    const std::vector<Row> rows = {
        {"no target", [](GameState& g) { g.ships[kCarrierSlot].primary_target_ship_slot = -1; }, false, -1},
        {"target gone", [](GameState& g) { g.ships[kTargetSlot].in_use = false; }, false, -1},
        {"target elsewhere", [](GameState& g) { g.ships[kTargetSlot].current_system_id = 9; }, false, -1},
        {"first bay reloading", [](GameState& g) { g.ships[kCarrierSlot].weapon_banks[kAiBay].cooldown = 5.0f; },
         false, -1},
        {"first bay empty", [](GameState& g) { g.ships[kCarrierSlot].weapon_banks[kAiBay].ammo = 0; }, true,
         kSecondBay},
        {"first bay player-only", [](GameState& g) { g.scenario.weapons[kAiBay].flags2 = 0x0100; }, true, kSecondBay},
        {"no free slot",
         [](GameState& g) {
             // Takes slots 1 to 63, which leaves a new fighter nowhere to go. The launch must
             // notice this before it spends ammunition or starts a reload.
             for (std::int16_t s = 1; s <= 63; ++s) {
                 g.ships[static_cast<std::size_t>(s)].in_use = true;
             }
         },
         false, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        game = MakeAiGame();
        SetUp();
        // The change has to come after SetUp, which would otherwise overwrite the bank values.
        row.arrange(*game);
        // A copy, not a reference, so it still holds the old ammunition and timers after the
        // launch.
        const auto before = Carrier().weapon_banks;
        EXPECT_EQ(game::Carrier_LaunchFighter(*game, Carrier()), row.launched);
        if (row.launched) {
            EXPECT_EQ(Carrier().weapon_banks[static_cast<std::size_t>(row.bay)].ammo + 1,
                      before[static_cast<std::size_t>(row.bay)].ammo);
        } else {
            // A refused launch must leave no trace: the banks are compared as a whole, so a
            // changed cooldown or ammunition count in another bank would fail as well.
            EXPECT_EQ(Carrier().weapon_banks, before);
            EXPECT_TRUE(game->weapon_sound_requests.empty());
        }
    }
}

TEST_F(FighterLaunchTest, DockingRefillsTheBayAndFreesTheSlot) {
    struct Row {
        const char* name;
        std::int16_t aboard;
        float cooldown;
        std::int16_t fighter_class;
        std::int16_t family;  // the fighter class's family; the bay launches kAiFighter
        std::int16_t leader;
        bool docked;
        float expect_cooldown;
    };
    // An empty bay takes the longer of its own wait and a full reload of 60: 10 becomes 60 and 70
    // stays 70. With fighters already aboard, the timer is left alone. The miner fits the bay only
    // in the last row, where its family is the fighter class.
    const std::vector<Row> rows = {
        {"empty bay waits a full reload", 0, 10.0f, kAiFighter, -1, kCarrierSlot, true, 60.0f},
        {"empty bay keeps a longer wait", 0, 70.0f, kAiFighter, -1, kCarrierSlot, true, 70.0f},
        {"loaded bay keeps its timer", 2, 10.0f, kAiFighter, -1, kCarrierSlot, true, 10.0f},
        {"carrier gone", 2, 10.0f, kAiFighter, -1, -1, false, 10.0f},
        {"no bay for the class", 2, 10.0f, kAiMiner, -1, kCarrierSlot, false, 10.0f},
        {"family bay", 2, 10.0f, kAiMiner, kAiFighter, kCarrierSlot, true, 10.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        game = MakeAiGame();
        SetUp();
        game->scenario.ship_classes[row.fighter_class].family_class = row.family;
        Carrier().weapon_banks[kAiBay] = {1, row.aboard, row.cooldown, 0};
        // Emptying the second bay leaves one place to dock, so the refusals and the ammunition
        // count below depend on the first bay alone.
        Carrier().weapon_banks[kSecondBay] = {};
        Ship& fighter = PlaceAiShip(*game, 5, row.fighter_class, kAiPirates, 0.0f, 0.0f);
        fighter.squad_leader_ship_slot = row.leader;
        fighter.ai_behavior_code = AiCode(AiBehavior::CarriedFighter);
        // The warship aims at the fighter's slot. If docking left that target in place, the
        // warship would go on to aim at whatever ship takes slot 5 next.
        game->ships[kTargetSlot].primary_target_ship_slot = 5;
        game::Ship_DockFighter(*game, fighter);
        EXPECT_EQ(fighter.in_use, !row.docked);
        // The fighter goes back as one unit of ammunition. A refused docking leaves both the count
        // and the ship as they were.
        EXPECT_EQ(Carrier().weapon_banks[kAiBay].ammo, row.aboard + (row.docked ? 1 : 0));
        EXPECT_EQ(Carrier().weapon_banks[kAiBay].cooldown, row.expect_cooldown);
        if (row.docked) {
            EXPECT_EQ(fighter.squad_leader_ship_slot, -1);
            EXPECT_EQ(fighter.ai_behavior_code, -1);
            EXPECT_EQ(game->ships[kTargetSlot].primary_target_ship_slot, -1) << "nobody aims at a freed slot";
        }
    }
}

TEST_F(FighterLaunchTest, PlayersFirstFighterIntoAnEmptySkyCancelsARecall) {
    Ship& player = *game->player;
    player.weapon_banks[kAiBay] = {1, 3, 0.0f, 0};
    game->scenario.ship_classes[kAiFighter].escort_group = 0;
    // The carrier is not the player's, but it is taken out so that no other carrier is flying when
    // the first fighter appears.
    Carrier().in_use = false;
    game->escort_group_commands[0] = 3;  // recall fighters
    // The spawn is called directly, so the launch checks for a target and a ready bay play no
    // part. The result is the new ship's slot, and 1 is the lowest valid one because slot 0 is the
    // player's.
    ASSERT_GE(game::Npc_SpawnCarriedFighter(*game, player, kAiBay), 1);
    // Under a standing recall the new fighter would turn round at once. With nobody out to bring
    // home the order is dropped to -1.
    EXPECT_EQ(game->escort_group_commands[0], -1);
    EXPECT_EQ(game->ships[1].primary_target_ship_slot, -1) << "the player's fighters choose their own";

    // With an escort in space the recall still has ships to bring home.
    game->escort_group_commands[0] = 3;
    ASSERT_GE(game::Npc_SpawnCarriedFighter(*game, player, kAiBay), 1);
    EXPECT_EQ(game->escort_group_commands[0], 3);
}

TEST_F(FighterLaunchTest, FighterTakesTheStandingOrderOfItsGroup) {
    // The sibling has the same leader and class as the fighter to be launched. The test sets the 4
    // on this ship alone, so finding it on the new fighter shows that the order was taken over
    // from the sibling.
    Ship& sibling = PlaceAiShip(*game, 3, kAiFighter, kAiPirates, 0.0f, 0.0f);
    sibling.squad_leader_ship_slot = kCarrierSlot;
    sibling.escort_command_code = 4;
    const std::int16_t slot = game::Npc_SpawnCarriedFighter(*game, Carrier(), kAiBay);
    ASSERT_GE(slot, 1);
    EXPECT_EQ(game->ships[static_cast<std::size_t>(slot)].escort_command_code, 4);
}

TEST_F(FighterLaunchTest, SpawnDrawsReplayAReferenceEngine) {
    auto& fighter_class = game->scenario.ship_classes[kAiFighter];
    // The bit is added to the class's flags, so the others stay. It brings the hostility roll into
    // the sequence of draws replayed below.
    fighter_class.flags |= 0x0020;  // hostile by a roll
    fighter_class.animation_sets = 4;
    fighter_class.alt_sprite_sets = 3;
    // With a spread of 10, a draw below 20 less 10 turns the fighter by -10 to 9 whole degrees
    // from the carrier's heading.
    game->scenario.weapons[kAiBay].value_16 = 10;
    Carrier().heading = 1.0f;

    // The allocation's own draws are replayed by allocating in a twin game at the same engine state.
    auto copy = MakeAiGame();
    // Finding a slot consumes random numbers too. The twin gets the same ships and the same engine
    // state, so its allocation makes the same draws and leaves its engine where the real spawn
    // goes on.
    copy->ships = game->ships;
    copy->random = game->random;
    ASSERT_EQ(game::Npc_AllocateSlot(*copy, Carrier().current_system_id, 8), 1);
    // The order of the draws below is part of what is tested. Swapping two of them, or leaving out
    // one whose result isn't used, would shift the values after it.
    std::mt19937 reference = copy->random;
    game::Random_UniformBelow(reference, 1344);  // the hostility roll
    const int frame = game::Random_UniformBelow(reference, 4);
    const int timer = game::Random_UniformBelow(reference, 3);
    reference();  // the government variant's raw draw
    const int turn = game::Random_UniformBelow(reference, 20) - 10;

    const std::int16_t slot = game::Npc_SpawnCarriedFighter(*game, Carrier(), kAiBay);
    ASSERT_EQ(slot, 1);
    const Ship& fighter = game->ships[1];
    EXPECT_EQ(fighter.animation_frame, frame);
    EXPECT_EQ(fighter.animation_timer, static_cast<float>(timer));
    EXPECT_FLOAT_EQ(fighter.heading, 1.0f + static_cast<float>(turn) * 0.017453292f);
    // Comparing the engines compares their whole state, so one extra or missing draw fails even if
    // the values above happen to agree.
    EXPECT_EQ(game->random, reference) << "no draw more or less";
    // The push: 2.5 px per step along the drawn heading, on top of the carrier's velocity.
    float vx = 1.5f;
    float vy = 0.0f;
    // The expected velocity comes from the flight code's own functions. The test therefore pins
    // what goes into the push, which is the heading after the turn, the 2.5 and the top speed, and
    // not the formula itself.
    const float top = game::Ship_ComputePerformance(*game, fighter, fighter_class).top_speed;
    game::Velocity_ThrustAlongHeading(fighter.heading, 2.5f, top, vx, vy);
    EXPECT_FLOAT_EQ(fighter.vel_x, vx);
    EXPECT_FLOAT_EQ(fighter.vel_y, vy);
}

}  // namespace
