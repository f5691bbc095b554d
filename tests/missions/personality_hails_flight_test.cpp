// Personality ships hailing the player in flight, the special personality's revenge and the ship a
// linked mission brings in place of the personality's.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ai/ai_codes.hpp"
#include "missions/mission_availability.hpp"
#include "missions/personality_hails.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::Personality;
using game::Ship;

// Slot index that doubles as the ship's instance id in BuildGame. It differs from slot 0, which
// the attack rows use as the target.
constexpr std::size_t kShip = 5;
// The "now" handed to the hail call. It is well above 2700, so a row can place an earlier hail at
// 10000 - 2701 = 7299 without the unsigned value wrapping.
constexpr std::uint32_t kTick = 10000;
constexpr std::int16_t kLinked = 0;  // definition index of the linked mission

// A seed of the game's generator whose first draw of U(140) is (`hit`) or is not 0.
std::uint32_t SeedFor(bool hit) {
    // The search has no upper bound because both outcomes turn up among small seeds: a hit is
    // expected about once in 140. Each seed gets a new generator, so only its first draw is
    // judged.
    for (std::uint32_t seed = 1;; ++seed) {
        std::mt19937 probe(seed);
        if ((game::Random_UniformBelow(probe, 140) == 0) == hit) {
            return seed;
        }
    }
}

class PersonalityHailTest : public ::testing::Test {
protected:
    // The archive is opened once per test and outlives every rebuild of the game. Text 5002 is the
    // one that quote id 3 resolves to, and <PSN> becomes the player's ship name, giving "Hello,
    // Wren.".
    void SetUp() override {
        strings_.String(5002, "Hello, <PSN>.");
        strings_.Open();
        BuildGame();
    }

    // Replaces the whole game with a state in which the ship is able to hail, so each row only has
    // to spoil or add one condition. References taken from Pers() or TheShip() before a rebuild
    // dangle afterwards.
    void BuildGame() {
        testkit::TablesBuilder t;
        t.System(128, "Home").stellars[0] = 128;
        t.Stellar(128, "Home Port").system_index = 0;
        // Resource ids start at 128 while table indices start at 0, so class index n has behaviour
        // n. A row can therefore pick the player's behaviour just by setting ship_class_id.
        for (std::int16_t id = 128; id <= 131; ++id) {
            game::ShipClass& ship_class = t.Ship(id, "Hull");
            ship_class.max_armor = 100;
            ship_class.default_ai_behavior = static_cast<std::int16_t>(id - 128);  // 0..3
        }
        Personality& personality = t.Personality(128, "Vess");
        // This is the alive flag: the "0x0004 once dead" row sets it to 0 to silence the ship.
        personality.value_fixed_1 = 1;
        personality.value_46 = 3;
        personality.index_48 = kLinked;
        game::MissionDef& linked = t.Mission(128, "Linked");
        linked.value_4 = game::kOfferShip;
        linked.value_10 = 100;
        // The cached availability result, set by hand because no visibility pass runs here. The
        // 0x0400 rows depend on it.
        linked.runtime_byte = true;
        game_ = std::make_unique<GameState>();
        game_->scenario = t.Take();
        game_->player->in_use = true;
        game_->player->ship_class_id = 0;
        game_->player->ship_name = "Wren";
        Ship& ship = game_->ships[kShip];
        ship.in_use = true;
        // Index into the personality table, not a resource id; 0 is the record made with id 128
        // above.
        ship.pers_def_slot = 0;
        ship.ship_instance_id = static_cast<std::int16_t>(kShip);
        ship.ship_class_id = 0;
        // Equal to the class's max_armor, so the ship starts undamaged and the disabled rows have
        // to lower it.
        ship.armor = 100.0f;
    }

    Personality& Pers() { return game_->scenario.personalities[0]; }
    Ship& TheShip() { return game_->ships[kShip]; }

    testkit::StringArchive strings_;
    std::unique_ptr<GameState> game_;
};

struct HailRow {
    std::string name;
    std::uint16_t flags;
    // Runs after the game is rebuilt and the flags are set, so it may override either.
    std::function<void(GameState&, Ship&)> setup;
    bool hails;
    bool draws = true;  // whether the 1-in-140 chance is asked (false also for rows stopped before it)
};

// Each row checks two things: whether a hail appears, and whether the random chance was consulted.
// The showing message and the recent hail refuse only after the draw, so those rows keep draws
// true; the other refusals come before it.
TEST_F(PersonalityHailTest, FlagsDecideWhetherTheShipHails) {
    // 5 of 100 armor is low enough to count as disabled.
    const auto disable = [](GameState&, Ship& s) { s.armor = 5.0f; };
    // Both fields matter: the ship must be in the attack state and its target must be slot 0.
    const auto attack = [](GameState&, Ship& s) {
        s.ai_state_code = game::AiCode(game::AiState::Attack);
        s.primary_target_ship_slot = 0;
    };
    const std::vector<HailRow> rows = {
        {"plain ship, the chance hits", 0, [](GameState&, Ship&) {}, true},
        {"no personality quote", 0, [](GameState& g, Ship&) { g.scenario.personalities[0].value_46 = -1; }, false,
         false},
        {"personality not loaded", 0, [](GameState& g, Ship&) { g.scenario.personalities[0].loaded = false; }, false,
         false},
        {"the player is jumping", 0, [](GameState& g, Ship&) { g.player->hyperspace_jump_timer = 3.0f; }, false,
         false},
        {"the ship is jumping", 0,
         [](GameState&, Ship& s) { s.ai_control_mode = game::AiCode(game::AiControlMode::Jump); }, false, false},
        {"a status message is showing", 0, [](GameState& g, Ship&) { g.status_message_active = true; }, false},
        {"hailed less than 2700 ticks ago", 0, [](GameState&, Ship& s) { s.hail_tick = kTick - 2700; }, false},
        {"hailed 2701 ticks ago", 0, [](GameState&, Ship& s) { s.hail_tick = kTick - 2701; }, true},
        {"0x0004 while alive", 0x0004, [](GameState&, Ship&) {}, true},
        {"0x0004 once dead", 0x0004, [](GameState& g, Ship&) { g.scenario.personalities[0].value_fixed_1 = 0; },
         false, false},
        {"0x0008 friendly", 0x0008, [](GameState&, Ship&) {}, true},
        {"0x0008 not friendly", 0x0008, [](GameState&, Ship& s) { s.mission_fleet_slot = 3; }, false, false},
        {"0x0010 attacking hails at once", 0x0010, attack, true, false},
        {"0x0010 not attacking", 0x0010, [](GameState&, Ship&) {}, false, false},
        {"0x0010 attacking, already hailed", 0x0010,
         [&](GameState& g, Ship& s) {
             // Reuses the attack setup, then marks the hail as shown, so the only difference from
             // the row that hails is that mark.
             attack(g, s);
             s.pers_hail_shown = true;
         },
         false, false},
        {"0x0020 while disabled", 0x0020, disable, true},
        {"0x0020 while not disabled", 0x0020, [](GameState&, Ship&) {}, false, false},
        {"disabled without 0x0020", 0, disable, false, false},
        {"0x0080 once only", 0x0080, [](GameState&, Ship& s) { s.pers_hail_shown = true; }, false, false},
        {"0x0400 linked mission on offer", 0x0400, [](GameState&, Ship&) {}, true},
        {"0x0400 linked mission not on offer", 0x0400,
         [](GameState& g, Ship&) { g.scenario.missions[kLinked].runtime_byte = false; }, false, false},
        {"0x0800 while departing", 0x0800,
         [](GameState&, Ship& s) { s.ai_state_code = game::AiCode(game::AiState::Depart); }, false, false},
        {"0x1000 against behaviour 1", 0x1000, [](GameState& g, Ship&) { g.player->ship_class_id = 1; }, false,
         false},
        {"0x1000 against behaviour 2", 0x1000, [](GameState& g, Ship&) { g.player->ship_class_id = 2; }, true},
        {"0x2000 against behaviour 2", 0x2000, [](GameState& g, Ship&) { g.player->ship_class_id = 2; }, false,
         false},
        {"0x4000 against behaviour 3", 0x4000, [](GameState& g, Ship&) { g.player->ship_class_id = 3; }, false,
         false},
        {"0x4000 against behaviour 0", 0x4000, [](GameState&, Ship&) {}, true},
    };
    // With a seed whose chance succeeds, a row that stays silent was stopped by its condition and
    // not by bad luck.
    const std::uint32_t hit = SeedFor(true);
    for (const HailRow& row : rows) {
        SCOPED_TRACE(row.name);
        BuildGame();
        Pers().value_50 = static_cast<std::int16_t>(row.flags);
        row.setup(*game_, TheShip());
        game_->random.seed(hit);
        // A twin generator that makes just the draws the row expects. Comparing full generator
        // states at the end catches a missing or an extra draw, which the hail result alone would
        // not show.
        std::mt19937 replay(hit);
        if (row.draws) {
            game::Random_UniformBelow(replay, 140);
        }
        game::Personality_MaybeHailPlayer(*game_, TheShip(), kTick);
        EXPECT_EQ(game_->status_message_text == "Hello, Wren.", row.hails);
        // The two named rows set the mark in their own setup, so it stays true there although no
        // hail follows.
        EXPECT_EQ(TheShip().pers_hail_shown, row.hails || row.name == "0x0080 once only" ||
                                                 row.name == "0x0010 attacking, already hailed");
        // Only a hail stamps the current tick; the rows that preset hail_tick use 7300 or 7299, so
        // they cannot match by accident.
        EXPECT_EQ(TheShip().hail_tick == kTick, row.hails);
        EXPECT_EQ(game_->random, replay);
        // A hail is only a message: even with a linked mission on offer, no offer is opened.
        EXPECT_EQ(game_->offering_ship_slot, -1);
        EXPECT_FALSE(game_->mission_offer_in_space);
    }
}

TEST_F(PersonalityHailTest, WithoutTheChanceNoHailAndTheAttackHailComesOnce) {
    // The opposite seed: nothing but the failed draw keeps this otherwise eligible ship quiet.
    game_->random.seed(SeedFor(false));
    game::Personality_MaybeHailPlayer(*game_, TheShip(), kTick);
    EXPECT_FALSE(game_->status_message_active);
    EXPECT_TRUE(game_->ui_sound_requests.empty());

    // Flag 0x0010 bypasses the chance, so the generator's state no longer matters from here on.
    Pers().value_50 = 0x0010;
    TheShip().ai_state_code = game::AiCode(game::AiState::Attack);
    TheShip().primary_target_ship_slot = 0;
    game::Personality_MaybeHailPlayer(*game_, TheShip(), kTick);
    // 5000 ticks later the 2700-tick wait is over, so the shown mark is what blocks the second
    // hail.
    game::Personality_MaybeHailPlayer(*game_, TheShip(), kTick + 5000);
    const std::vector<game::UiSoundEvent> one_hail = {{4, 1}};
    EXPECT_EQ(game_->ui_sound_requests, one_hail);
}

TEST_F(PersonalityHailTest, TheSpecialPersonalityNeverComesWithoutADominatedInhabitedStellar) {
    testkit::TablesBuilder t;
    // The special personality is recognised by its place in the table: id 1150 lands at index
    // 1022.
    Personality& special = t.Personality(128 + 1022, "Avenger");
    special.value_fixed_1 = 1;
    special.value_46 = 3;
    // Only the personality table is swapped, so the stellar built by the fixture stays in place
    // for the reference below.
    game_->scenario.personalities = t.Take().personalities;
    game::Stellar& port = game_->scenario.stellars[0];
    port.present = true;
    for (const bool dominated : {false, true}) {
        SCOPED_TRACE(dominated);
        port.dominated = dominated;
        port.flags = 0x20;  // uninhabited
        game_->random.seed(3);
        // Left undrawn on purpose: equality after the call proves that an uninhabited stellar,
        // dominated or not, stops the routine before it touches the generator.
        std::mt19937 replay(3);
        game::System_MaybeSpawnSpecialPersonality(*game_);
        EXPECT_EQ(game_->random, replay);
    }
    // Inhabited and dominated: one draw of U(10).
    port.flags = 0;
    game_->random.seed(3);
    std::mt19937 replay(3);
    // Predicts the routine's own draw from the same seed and leaves replay one step on. The states
    // are compared only when the draw fails.
    const bool comes = game::Random_UniformBelow(replay, 10) == 0;
    game::System_MaybeSpawnSpecialPersonality(*game_);
    if (!comes) {
        EXPECT_EQ(game_->random, replay);
    }
}

TEST_F(PersonalityHailTest, ALinkedMissionWhoseSpawnFailsLogsAndTheOldShipStays) {
    // 0x0040 asks for the ship to be replaced and 0x0100 retires the personality; the second takes
    // effect even though the replacement fails.
    Pers().value_50 = 0x0040 | 0x0100;
    // Status and slot data are parallel arrays, so index 2 must be filled in both. template_id
    // matches the personality's index_48, which ties this active mission to the ship.
    game_->mission_status[2].active = true;
    game_->mission_slots[2].template_id = kLinked;
    game_->mission_slots[2].ship_count = 1;
    game_->mission_slots[2].ship_dude_index = 40;  // no such dude: nothing can be spawned
    const testkit::LogCapture log;
    for (std::size_t i = 1; i < game_->ships.size(); ++i) {
        if (i != kShip) {
            game_->ships[i].in_use = true;  // no free slot either
        }
    }
    EXPECT_FALSE(game::Mission_ReplaceLinkedPersonalityShip(*game_, static_cast<std::int16_t>(kShip)));
    // In the message, 5 is kShip and 0 is kLinked.
    EXPECT_TRUE(log.Contains("[TODO(decomp)] mission ship 5 accepted linked mission 0 but replacement spawn failed"));
    EXPECT_TRUE(TheShip().in_use);
    EXPECT_FALSE(Pers().loaded);  // 0x0100: retired from every spawn
    // Out-of-range slots and a personality without 0x0040 answer false.
    EXPECT_FALSE(game::Mission_ReplaceLinkedPersonalityShip(*game_, 0));
    EXPECT_FALSE(game::Mission_ReplaceLinkedPersonalityShip(*game_, 64));
}

}  // namespace
