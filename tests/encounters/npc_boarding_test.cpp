// Ships boarding other ships: the boarding score, the theft from the player and its message, the
// failed missions, and the take-over of other ships.
#include "encounters/npc_boarding.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "encounters/boarding_fixture.hpp"
#include "scenario/game_random.hpp"
#include "support/scenario/string_archive.hpp"

namespace {

using testkit::BoardingWorld;

constexpr std::int16_t kBoarderSlot = 7;
constexpr std::size_t kMarinePodOutfit = 23;
constexpr std::size_t kMilitiaOutfit = 24;

// Deriving from BoardingWorld as well gives the tests its game, target and class access directly.
// Tests that need an untouched state for each row or seed build their own BoardingWorld inside the
// loop.
class NpcBoardingTest : public ::testing::Test, public BoardingWorld {
protected:
    NpcBoardingTest() {
        boarder = &testkit::PlaceAiShip(*game, kBoarderSlot, testkit::kAiTrader, testkit::kAiPirates, 0.0f, 0.0f);
        // The boarder starts at 0 and the target at 777, a value that shows at once whether a
        // boarding touched it.
        boarder->credits = 0;
        target->credits = 777;
    }

    // The boarding score t for this seed: score - U(21) + 10 within 10..100, and the take-over roll.
    struct Replay {
        int t = 0;
        bool take_over = false;
    };
    // Repeats the draws in the order the boarding makes them. The second is made only from t 41
    // up, so its presence can be read from the engine state. Score 50 gives t from 50 - 20 + 10 =
    // 40 to 50 - 0 + 10 = 60.
    static Replay ReplayBoarding(std::uint32_t seed, int score, bool with_take_over_roll) {
        std::mt19937 ref(seed);
        Replay replay;
        replay.t = std::clamp(score - game::Random_UniformBelow(ref, 21) + 10, 10, 100);
        if (with_take_over_roll && replay.t >= 41) {
            // At t 60 the roll of 0 to 100 must be at most 30, which 31 of 101 values meet.
            replay.take_over = game::Random_UniformBelow(ref, 101) <= replay.t * 0.5;
        }
        return replay;
    }

    // Seeding right before the boarding makes each call independent of earlier draws and
    // repeatable by ReplayBoarding.
    void Board(std::uint32_t seed, game::Ship& victim) {
        game->random.seed(seed);
        game::Ship_BoardTarget(*game, *boarder, victim);
    }

    // Gives the class an outfit whose third effect, kind 25, carries the marines. It writes the
    // class's default outfit place 2, so a second call for the same class replaces the first.
    void GiveClassOutfit(std::int16_t ship_class, std::size_t outfit, std::int16_t value, std::int16_t count) {
        game::Outfit& record = OutfitAt(outfit);
        record.effect_kind_3 = 25;
        record.effect_value_3 = value;
        // Classes name outfits by resource id, which is the index plus 128: index 23 becomes 151.
        Class(ship_class).default_outfit_ids[2] = static_cast<std::int16_t>(outfit + 128);
        Class(ship_class).default_outfit_counts[2] = count;
    }

    game::Ship* boarder = nullptr;
};

TEST_F(NpcBoardingTest, EqualStrengthsTakeOverOnlyAboveFortyAndHalfTheRoll) {
    int take_overs = 0;
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        // A take-over changes leader, government and armor, so each seed needs a new world.
        BoardingWorld world;
        game::Ship& pirate = testkit::PlaceAiShip(*world.game, kBoarderSlot, testkit::kAiTrader, testkit::kAiPirates, 0, 0);
        world.target->credits = 500;
        world.target->fleet_recovery_hint = -1;
        world.game->random.seed(seed);
        game::Ship_BoardTarget(*world.game, pirate, *world.target);
        // Equal strengths give score 50. A first draw of 20 makes t exactly 40, and then there is
        // no second roll.
        const Replay replay = ReplayBoarding(seed, 50, true);
        // Holds for every seed: the credits are lost whether or not the ship is taken over.
        EXPECT_EQ(world.target->credits, 0) << "the boarded ship's credits are gone";
        EXPECT_GE(replay.t, 40);
        EXPECT_LE(replay.t, 60);
        if (replay.take_over) {
            ++take_overs;
            EXPECT_EQ(world.target->squad_leader_ship_slot, kBoarderSlot) << "seed " << seed;
            EXPECT_EQ(world.target->government_id, testkit::kAiPirates);
            EXPECT_EQ(world.target->ai_behavior_code, game::AiCode(game::AiBehavior::Escort));
            // A captured ship is left with 66 % of 300 armor, which is 198, and with no shield.
            EXPECT_FLOAT_EQ(world.target->armor, 0.66f * 300.0f);
            EXPECT_FLOAT_EQ(world.target->ai_maneuver_timer, 150.0f);
            EXPECT_EQ(world.target->shield, 0.0f);
            EXPECT_EQ(world.target->fleet_recovery_hint, -1);
        } else {
            EXPECT_EQ(world.target->squad_leader_ship_slot, -1) << "seed " << seed;
            EXPECT_EQ(world.target->government_id, testkit::kAiMilitia);
        }
        EXPECT_TRUE(world.game->ui_sound_requests.empty()) << "nobody of the player's was involved";
    }
    // Both limits together make sure that the seeds cover both branches above.
    EXPECT_GT(take_overs, 0);
    EXPECT_LT(take_overs, 40);
}

TEST_F(NpcBoardingTest, NoStrengthOnEitherSideNeverTakesOver) {
    // Score 0 gives at most 0 - 0 + 10 = 10, and lower results are raised to 10, so t is 10 for
    // any draw.
    Class(testkit::kAiTrader).strength = 0;
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        game->random.seed(seed);
        std::mt19937 ref(seed);
        game::Random_UniformBelow(ref, 21);
        game::Ship_BoardTarget(*game, *boarder, *target);
        // Equal engines mean that the boarding made exactly one draw.
        EXPECT_EQ(game->random, ref) << "t is 10: no take-over roll";
        EXPECT_EQ(target->squad_leader_ship_slot, -1);
    }
}

TEST_F(NpcBoardingTest, MarinesOnBothSides) {
    // Negative marines on the target's class lower the score by their sum: 50 - 20 = 30, never 41.
    GiveClassOutfit(testkit::kAiFighter, kMilitiaOutfit, -20, 1);
    // The class change makes the outfit given to the fighter class count for the target. The best
    // t is 30 + 10 = 40, one short of the 41 needed for a roll.
    target->ship_class_id = testkit::kAiFighter;
    Class(testkit::kAiFighter).strength = 50;
    for (std::uint32_t seed = 0; seed < 30; ++seed) {
        Board(seed, *target);
        EXPECT_EQ(target->squad_leader_ship_slot, -1) << "seed " << seed;
        std::mt19937 ref(seed);
        game::Random_UniformBelow(ref, 21);
        EXPECT_EQ(game->random, ref);
    }
    // Positive marines add to the boarder's strength: 50 + 2 x 25 against 50 gives 100.
    GiveClassOutfit(testkit::kAiTrader, kMarinePodOutfit, 25, 2);
    // The new class has none of the negative marines, so 100 against 100 brings the score back to
    // 50.
    target->ship_class_id = testkit::kAiDreadnought;
    Class(testkit::kAiDreadnought).strength = 100;
    Class(testkit::kAiDreadnought).max_armor = 1000;
    int take_overs = 0;
    for (std::uint32_t seed = 0; seed < 30; ++seed) {
        // A take-over in an earlier round would leave the boarder's slot here and pass for a new
        // success.
        target->squad_leader_ship_slot = -1;
        Board(seed, *target);
        const Replay replay = ReplayBoarding(seed, 50, true);
        EXPECT_EQ(target->squad_leader_ship_slot == kBoarderSlot, replay.take_over) << "seed " << seed;
        take_overs += replay.take_over ? 1 : 0;
    }
    EXPECT_GT(take_overs, 0);
}

TEST_F(NpcBoardingTest, TheftFromThePlayer) {
    struct Row {
        const char* what;
        std::int16_t boarder_strength;  // against the player's 100
        // Cargo space of the boarder's class, which limits the tons it can take.
        std::int16_t room;
        std::array<std::int16_t, 6> bins;
        std::int32_t credits;
        // Total over the six bins; how the loss is spread among them is left open.
        int expected_stolen;
        std::int32_t expected_credits_taken;
        const char* text;  // nullptr: no message
    };
    // The credit share is 0.29 % per point of t, cut to whole credits: 4 x 0.29 = 1.16 gives 1,
    // and 5173 x 0.29 = 1500.17 gives 1,500. The tons are the least of the boarder's room, the
    // tons held and a cap of 30 from the player's own capacity.
    const Row rows[] = {
        {"t 100 takes 29 %", 2000, 0, {}, 10000, 0, 2900, "2,900 credits stolen!"},
        {"t 10 takes 2.9 %", 0, 0, {}, 10000, 0, 290, "290 credits stolen!"},
        {"one credit", 2000, 0, {}, 4, 0, 1, "1 credit stolen!"},
        {"one ton", 2000, 5, {0, 0, 1, 0, 0, 0}, 0, 1, 0, "1 ton of cargo stolen!"},
        {"tons and credits", 2000, 12, {10, 10, 10, 0, 0, 0}, 5173, 12, 1500, "12 tons of cargo and 1,500 credits stolen!"},
        {"the player's own capacity caps it", 2000, 100, {20, 20, 20, 0, 0, 0}, 0, 30, 0, "30 tons of cargo stolen!"},
        {"the tons held cap it", 2000, 100, {2, 0, 0, 0, 3, 0}, 0, 5, 0, "5 tons of cargo stolen!"},
        {"a boarder without room takes none", 2000, 0, {9, 0, 0, 0, 0, 0}, 0, 0, 0, nullptr},
        {"negative credits lose nothing", 2000, 0, {}, -500, 0, 0, nullptr},
    };
    for (const Row& row : rows) {
        BoardingWorld world;
        world.Class(testkit::kAiPlayerHull).strength = 100;
        world.Class(testkit::kAiWarship).strength = row.boarder_strength;
        world.Class(testkit::kAiWarship).cargo_space = row.room;
        game::Ship& pirate = testkit::PlaceAiShip(*world.game, kBoarderSlot, testkit::kAiWarship, testkit::kAiPirates, 0, 0);
        // Starting at 100 shows that the loot is added to the boarder's credits and does not
        // replace them.
        pirate.credits = 100;
        game::GameState& g = *world.game;
        g.bins = row.bins;
        g.junk[0] = 7;
        g.player->credits = row.credits;
        // Set to true so that the false checked later must come from the boarding, even in rows
        // where nothing is stolen.
        g.player_stats_valid = true;
        g.random.seed(11);
        game::Ship_BoardTarget(g, pirate, *g.player);
        const int before = std::accumulate(row.bins.begin(), row.bins.end(), 0);
        const int after = std::accumulate(g.bins.begin(), g.bins.end(), 0);
        EXPECT_EQ(before - after, row.expected_stolen) << row.what;
        // The total alone would miss tons moved between bins, so each bin must stay between zero
        // and its old content.
        for (std::size_t c = 0; c < 6; ++c) {
            EXPECT_LE(g.bins[c], row.bins[c]) << row.what;
            EXPECT_GE(g.bins[c], 0) << row.what;
        }
        EXPECT_EQ(g.junk[0], 7) << row.what << ": junk is never stolen";
        EXPECT_EQ(g.player->credits, row.credits - row.expected_credits_taken) << row.what;
        EXPECT_EQ(pirate.credits, 100 + row.expected_credits_taken) << row.what;
        EXPECT_FALSE(g.player_stats_valid) << row.what;
        // Message and sound go together: a boarding that takes nothing gives neither.
        if (row.text != nullptr) {
            EXPECT_EQ(g.status_message_text, row.text) << row.what;
            EXPECT_EQ(g.ui_sound_requests, (std::vector<game::UiSoundEvent>{{1, 1}})) << row.what;
        } else {
            EXPECT_FALSE(g.status_message_active) << row.what;
            EXPECT_TRUE(g.ui_sound_requests.empty()) << row.what;
        }
        EXPECT_EQ(g.player->squad_leader_ship_slot, -1) << "the player is never taken over";
    }
}

TEST_F(NpcBoardingTest, BoardingThePlayerFailsTheMissionsThatForbidIt) {
    for (const std::size_t slot : {2u, 3u, 4u}) {
        game->mission_status[slot].active = true;
    }
    // Bit 0x8000 marks a mission that fails when the player is boarded. Slot 3 has another bit
    // set, so it must stay active and unfailed.
    game->mission_slots[2].flags_primary = 0x8000;
    game->mission_slots[3].flags_primary = 0x0001;
    game->mission_slots[4].flags_primary = 0x8000;
    game->mission_status[4].failed = true;
    Board(1, *game->player);
    // Passes if the mission is marked failed or is no longer active.
    EXPECT_FALSE(game->mission_status[2].active && !game->mission_status[2].failed) << "failed";
    EXPECT_TRUE(game->mission_status[3].active);
    EXPECT_FALSE(game->mission_status[3].failed);
}

TEST_F(NpcBoardingTest, MissionShipsOnlyLoseTheirCredits) {
    Class(testkit::kAiTrader).strength = 0;
    boarder->ship_class_id = testkit::kAiDreadnought;
    // This strength would otherwise allow the take-over roll, so the mission slot set next is the
    // only thing that prevents it.
    Class(testkit::kAiDreadnought).strength = 2000;
    target->mission_fleet_slot = 1;
    for (std::uint32_t seed = 0; seed < 10; ++seed) {
        // Refilled each round, because the boarding before has emptied it.
        target->credits = 300;
        Board(seed, *target);
        std::mt19937 ref(seed);
        game::Random_UniformBelow(ref, 21);
        EXPECT_EQ(game->random, ref) << "no take-over roll for a mission ship";
        EXPECT_EQ(target->credits, 0);
        EXPECT_EQ(target->squad_leader_ship_slot, -1);
        EXPECT_EQ(target->government_id, testkit::kAiMilitia);
    }
}

TEST_F(NpcBoardingTest, DestroyedOrFreeTargetsAreLeftAlone) {
    target->armor = 0.0f;
    Board(1, *target);
    EXPECT_EQ(target->credits, 777);
    // Armor is raised again so that the cleared in_use flag is the only reason left to skip the
    // ship.
    target->armor = 10.0f;
    target->in_use = false;
    Board(1, *target);
    EXPECT_EQ(target->credits, 777);
}

TEST_F(NpcBoardingTest, StolenEscortsAndFightersAreReported) {
    testkit::StringArchive archive;
    archive.List(2002, {{168, "Hired escort"}, {169, "Fighter"}, {374, "taken!"}});
    archive.Open();
    Class(testkit::kAiTrader).strength = 0;
    boarder->ship_class_id = testkit::kAiDreadnought;
    Class(testkit::kAiDreadnought).strength = 2000;
    // A seed whose take-over roll succeeds at t 100.
    std::uint32_t seed = 0;
    // Score 100 gives t from 90 to 100, so the roll must be at most 45 to 50, which about every
    // second seed meets; the search ends quickly.
    while (!ReplayBoarding(seed, 100, true).take_over) {
        ++seed;
    }
    struct Row {
        std::int16_t leader;
        std::int16_t hint;
        const char* text;
    };
    // Leader 0 alone makes it an escort of the player, whatever the hint says. Without that
    // leader, a hint of 0 reports a fighter.
    for (const Row row : {Row{0, 1, "Hired escort taken!"}, Row{-1, 0, "Fighter taken!"}, Row{0, -1, "Hired escort taken!"}}) {
        // Message and sounds are cleared for each row, so a report left by the row before cannot
        // satisfy the checks.
        game->status_message_active = false;
        game->ui_sound_requests.clear();
        target->squad_leader_ship_slot = row.leader;
        target->fleet_recovery_hint = row.hint;
        // Wiped so that the pirate government found later must come from this take-over and not
        // from an earlier row.
        target->government_id = -1;
        game::Ship& chaser = testkit::PlaceAiShip(*game, 9, testkit::kAiWarship, testkit::kAiNavy, 0, 0);
        // The chaser is hunting the ship about to change hands. The take-over has to drop that
        // target and set its state back to 0, or it would go on chasing under the old allegiance.
        chaser.primary_target_ship_slot = testkit::kBoardedSlot;
        chaser.ai_state_code = 3;
        // One seed serves all rows, because Board seeds the engine anew each time.
        Board(seed, *target);
        EXPECT_EQ(game->status_message_text, row.text);
        EXPECT_EQ(game->ui_sound_requests, (std::vector<game::UiSoundEvent>{{1, 1}}));
        EXPECT_EQ(chaser.primary_target_ship_slot, -1);
        EXPECT_EQ(chaser.ai_state_code, 0);
        EXPECT_EQ(target->squad_leader_ship_slot, kBoarderSlot);
        EXPECT_EQ(target->government_id, testkit::kAiPirates);
    }
}

}  // namespace
