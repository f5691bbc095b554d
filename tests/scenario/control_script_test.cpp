// The control-bit set scripts: the tokenizer (pending operations, separators, the coin), every
// operation in and out of its range with its trace line, the random string-list row, and the runs
// with their recompute and current mission.
#include "scenario/control_script.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/mission_trace.hpp"
#include "scenario/game_state.hpp"
#include "scenario/outfit_effects.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

// Both trace forms in these tests pass -1 as the label's second member. A run through
// ControlScript_Run then prints the name alone, while ControlScript_RunForMission prints its own
// slot, as in "OnAccept slot 3".
constexpr game::ScriptTraceLabel kCron{"cron OnStart", -1};

// Outfit ids.
constexpr std::int16_t kPod = 200;
// Stays at a count of 0 in the D case, so removing it shows that the count does not go negative.
constexpr std::int16_t kTank = 201;
// Its effect makes each recompute of the outfit effects take one draw from the game's engine,
// which lets a test count the recomputes.
constexpr std::int16_t kBomb = 202;
// Stellar ids: one in the player's system with an explosion, one elsewhere, one that never
// comes back.
constexpr std::int16_t kStation = 300;
constexpr std::int16_t kFarStation = 301;
constexpr std::int16_t kRuin = 302;
// String lists.
constexpr std::int16_t kMessageList = 5000;  // one row
// A '*' in a row stands for the current ship name, so "Falcon" becomes "Falcon, the Bold".
constexpr std::int16_t kTitleList = 5001;    // "*, the Bold"
// Holds one row of no characters, unlike kNoRowsList, which holds no row. The first still costs a
// draw and yields "", the second yields no row and takes no draw.
constexpr std::int16_t kEmptyRowList = 5002;
constexpr std::int16_t kNoRowsList = 5003;
constexpr std::int16_t kStarsList = 5004;  // 255 stars
// Three does not divide 2^32, so choosing one of these rows evenly needs the rejection step that
// the random row test writes out.
constexpr std::int16_t kThreeRowList = 5005;

// Ids start at 128 and tables at 0, so outfit 200 is entry 72. The stellar table has the same
// base, which is why kStation (300) also goes through here, to entry 172. The id is not checked:
// one below 128 gives a negative index.
int OutfitIndex(std::int16_t id) {
    return id - 128;
}

// Gives each test opened string lists, operation tracing and a new game. Tests that loop over
// cases call Reset again for each case, so that no bit, count or slot carries over. Reset replaces
// the whole game but touches neither the string lists nor the trace level.
class ControlScriptTest : public testing::Test {
protected:
    // The string lists are opened once per test, before the game is built. Tracing is at operation
    // level because most tests compare the captured lines.
    void SetUp() override {
        strings_.List(kMessageList, {{1, "Cargo delivered."}})
            .List(kTitleList, {{1, "*, the Bold"}})
            .List(kEmptyRowList, {{1, ""}})
            .List(kNoRowsList, {})
            .List(kStarsList, {{1, std::string(255, '*')}})
            .List(kThreeRowList, {{1, "one"}, {2, "two"}, {3, "three"}})
            .Open();
        Reset();
        game::MissionTrace_SetLevelForTesting(game::kMissionTraceOperations);
    }

    // The trace level is shared state outside the fixture, so it is put back whatever level the
    // test left it at. Otherwise later tests would log operations too.
    void TearDown() override { game::MissionTrace_SetLevelForTesting(game::kMissionTraceOff); }

    // A fresh game on the same tables.
    void Reset() {
        // Builds the tables first, then moves them into a new GameState, then sets what the
        // builder does not: the systems of the stellars and the player's ship. The old game is
        // destroyed on the way, so no reference into it may be kept across a Reset.
        testkit::TablesBuilder tables;
        // The limit leaves room for the two grants of "G200 G200".
        tables.Outfit(kPod, "Cargo pod").max_count = 5;
        tables.Outfit(kTank, "Fuel tank").max_count = 5;
        game::Outfit& bomb = tables.Outfit(kBomb, "Bomb");
        bomb.max_count = 1;
        bomb.effect_kind_1 = game::EffectCode(game::OutfitEffectKind::Bomb);
        tables.Ship(128, "Shuttle").max_armor = 100;
        tables.System(128, "Home").stellars[0] = kStation;
        game::StarSystem& away = tables.System(129, "Away");
        away.stellars[0] = kFarStation;
        away.stellars[1] = kRuin;
        game::Stellar& station = tables.Stellar(kStation, "Station");
        station.x = 40;
        station.y = -60;
        // Full and current strength differ, so a restore is visible as a change from 200 to 500.
        station.strength = 500;
        station.current_strength = 200;
        // This value comes back as the third field of the explosion that Y300 creates.
        station.value_570 = 7;
        station.regen_days = 12;
        game::Stellar& far = tables.Stellar(kFarStation, "Far station");
        far.x = 77;
        far.strength = 100;
        far.current_strength = 100;
        // Set as for the near station, so the missing explosion in the Y301 case comes from the
        // system it is in and not from a missing value.
        far.value_570 = 7;
        far.regen_days = 3;
        game::Stellar& ruin = tables.Stellar(kRuin, "Ruin");
        ruin.strength = 100;
        ruin.current_strength = 100;
        // A negative number of days, for the case where destroying this stellar must start a
        // countdown of 1.
        ruin.regen_days = -5;
        tables.Rank(128, "Captain").loaded = true;
        // Missions 130, 131 and 132 are definitions 2, 3 and 4. Scripts use the ids, while
        // template_id and the acceptance sink use the indexes.
        tables.Mission(130, "Courier");
        tables.Mission(131, "Escort");
        tables.Mission(132, "Patrol");
        tables.FinishGalaxy();

        game_ = std::make_unique<GameState>();
        game_->scenario = tables.Take();
        // Index 0 is Home, the same as the player's current_system_id below, so only this stellar
        // is in sight. The other two get index 1, Away.
        game_->scenario.stellars[OutfitIndex(kStation)].system_index = 0;
        game_->scenario.stellars[OutfitIndex(kFarStation)].system_index = 1;
        game_->scenario.stellars[OutfitIndex(kRuin)].system_index = 1;
        game::Ship& player = *game_->player;
        player.in_use = true;
        player.ship_instance_id = 0;
        player.ship_class_id = 0;
        player.current_system_id = 0;
        player.armor = 100.0f;
        // Six letters long; the expected name in the longest-row test is worked out from that
        // length.
        player.ship_name = "Falcon";
    }

    // Runs a script outside any mission. With the default empty sink, missions that the script
    // starts are reported to no one.
    void Run(std::string_view script, const game::MissionAcceptanceSink& sink = {}) {
        game::ControlScript_Run(*game_, script, kCron, sink);
    }

    // Mission definition `definition` active in `slot`, with an abort script.
    void Activate(std::size_t slot, std::int16_t definition, std::string_view on_abort = {}) {
        // Takes the zero-based definition, not the id: mission 130 is passed as 2. Only the active
        // flag, the definition and the abort script are written; the rest of the slot stays as it
        // was.
        game_->mission_status[slot].active = true;
        game_->mission_slots[slot].template_id = definition;
        auto& script = game_->mission_slots[slot].event_scripts[static_cast<std::size_t>(game::MissionEvent::Abort)];
        // Clearing first ends the new text with NULs and removes the tail of a longer script from
        // before. The copy does not check the length, so on_abort must fit the array.
        script.fill('\0');
        std::copy(on_abort.begin(), on_abort.end(), script.begin());
    }

    testkit::StringArchive strings_;
    // Replaced by every Reset, so tests reach the game through this pointer each time.
    std::unique_ptr<GameState> game_;
};

// Builds a whole captured line for a run labelled kCron. The text passed in starts with "+" and
// the offset of the operation in the script.
std::string Info(std::string_view text) {
    return "[INFO] mission-trace cron OnStart " + std::string(text);
}

// One row per operation: what it changes and the trace it leaves, in and out of range.
struct OperationCase {
    std::string name;
    std::string script;
    // Runs on the new game before logging is captured; null when the plain fixture will do.
    std::function<void(GameState&)> setup;
    // Null when the case is only about the trace and about surviving the operand.
    std::function<void(const GameState&)> check;
    // The complete log in order, so an unexpected extra line fails the case as well as a missing
    // one.
    std::vector<std::string> trace;
};

TEST_F(ControlScriptTest, EveryOperationInAndOutOfItsRange) {
    // The return type is written out because a lambda would otherwise deduce a plain Stellar and
    // copy it. The checks below capture this lambda by reference, which holds because it lives
    // until the end of the test.
    const auto& stellar = [](const GameState& game, std::int16_t id) -> const game::Stellar& {
        return game.scenario.stellars[static_cast<std::size_t>(id - 128)];
    };
    // The offset in a trace line is that of the letter that stayed pending. In "^B123 ^B124" the
    // two B's are at 1 and 7, and in "!123" the '!' itself is at 0. Bit operations out of range
    // leave no line, but the letter operations are traced even when their operand makes them do
    // nothing.
    const std::vector<OperationCase> cases = {
        {"set bit",
         "B123",
         nullptr,
         [](const GameState& g) { EXPECT_TRUE(game::ControlBit_Test(g, 123)); },
         {Info("+0: b123 false -> true")}},
        {"set bit in lower case",
         "b123",
         nullptr,
         [](const GameState& g) { EXPECT_TRUE(game::ControlBit_Test(g, 123)); },
         {Info("+0: b123 false -> true")}},
        {"clear bit, B kept behind '!'",
         "!B123",
         [](GameState& g) { game::ControlBit_Write(g, 123, true); },
         [](const GameState& g) { EXPECT_FALSE(game::ControlBit_Test(g, 123)); },
         {Info("+1: !b123 true -> false")}},
        {"clear bit without B",
         "!123",
         [](GameState& g) { game::ControlBit_Write(g, 123, true); },
         [](const GameState& g) {
             EXPECT_FALSE(game::ControlBit_Test(g, 123));
             // Each bit also has a byte of its own, which must follow the value that
             // ControlBit_Test reports.
             EXPECT_EQ(g.control_bit_bytes[123], 0);
         },
         {Info("+0: !b123 true -> false")}},
        {"toggle bit",
         "^B123 ^B124",
         [](GameState& g) { game::ControlBit_Write(g, 124, true); },
         [](const GameState& g) {
             EXPECT_TRUE(game::ControlBit_Test(g, 123));
             EXPECT_EQ(g.control_bit_bytes[123], 1);
             EXPECT_FALSE(game::ControlBit_Test(g, 124));
         },
         {Info("+1: ^b123 false -> true"), Info("+7: ^b124 true -> false")}},
        {"last bit",
         "B9999",
         nullptr,
         [](const GameState& g) { EXPECT_TRUE(game::ControlBit_Test(g, 9999)); },
         {Info("+0: b9999 false -> true")}},
        {"bits out of range change nothing and are not traced",
         "B10000 !10000 ^B40000",
         nullptr,
         [](const GameState& g) { EXPECT_EQ(g.control_bits.count(), 0u); },
         {}},
        {"abort",
         "A130",
         [](GameState& g) {
             // Slot 2 holds mission 130 and slot 5 holds mission 131. Only the first may be reset
             // by A130.
             g.mission_status[2] = {true, false, false, false, 0, {}};
             g.mission_slots[2].template_id = 2;
             g.mission_status[5] = {true, false, false, false, 0, {}};
             g.mission_slots[5].template_id = 3;
         },
         [](const GameState& g) {
             EXPECT_FALSE(g.mission_status[2].active);
             EXPECT_TRUE(g.mission_status[5].active);
         },
         {Info("+0: A130 -> reset active mission")}},
        {"abort out of range",
         "A1128",
         [](GameState& g) {
             // 1128 - 128 = 1000, exactly the definition planted in this slot. If the range were
             // not checked, the search would match and reset it.
             g.mission_status[0].active = true;
             g.mission_slots[0].template_id = 1000;
         },
         [](const GameState& g) { EXPECT_TRUE(g.mission_status[0].active); },
         {Info("+0: A1128 -> reset active mission")}},
        {"fail",
         "F131",
         [](GameState& g) {
             // Slot 4 is active with mission 131. Slot 3 below names the same mission without
             // being active and must be passed over.
             g.mission_status[4].active = true;
             g.mission_slots[4].template_id = 3;
             g.mission_slots[3].template_id = 3;  // not active
         },
         [](const GameState& g) {
             // Failing only marks the mission: the slot stays active, unlike after an abort.
             EXPECT_TRUE(g.mission_status[4].failed);
             EXPECT_TRUE(g.mission_status[4].active);
             EXPECT_FALSE(g.mission_status[3].failed);
         },
         {Info("+0: F131 -> fail active mission")}},
        {"fail out of range",
         "F127",
         [](GameState& g) { g.mission_status[0].active = true; },
         [](const GameState& g) { EXPECT_FALSE(g.mission_status[0].failed); },
         {Info("+0: F127 -> fail active mission")}},
        {"start",
         "S131",
         nullptr,
         [](const GameState& g) {
             // The first free slot is taken, and it stores 131 - 128 = 3.
             EXPECT_TRUE(g.mission_status[0].active);
             EXPECT_EQ(g.mission_slots[0].template_id, 3);
         },
         {Info("+0: S131 -> activate mission")}},
        {"start out of range",
         "S100",
         nullptr,
         [](const GameState& g) { EXPECT_FALSE(g.mission_status[0].active); },
         {Info("+0: S100 -> activate mission")}},
        {"remove outfit",
         "D200 D201",
         [](GameState& g) { g.outfit_counts[OutfitIndex(kPod)] = 2; },
         [](const GameState& g) {
             EXPECT_EQ(g.outfit_counts[OutfitIndex(kPod)], 1);
             EXPECT_EQ(g.outfit_counts[OutfitIndex(kTank)], 0);  // never below 0
         },
         {Info("+0: D200 -> remove outfit"), Info("+5: D201 -> remove outfit")}},
        {"remove outfit out of range", "D640", nullptr, nullptr, {Info("+0: D640 -> remove outfit")}},
        {"grant outfit",
         "G200 G200",
         nullptr,
         [](const GameState& g) { EXPECT_EQ(g.outfit_counts[OutfitIndex(kPod)], 2); },
         {Info("+0: G200 -> grant outfit"), Info("+5: G200 -> grant outfit")}},
        {"grant outfit out of range",
         "G127 G640",
         nullptr,
         nullptr,
         {Info("+0: G127 -> grant outfit"), Info("+5: G640 -> grant outfit")}},
        {"keep loadout",
         "C128",
         [](GameState& g) { g.player->ship_class_id = 5; },
         [](const GameState& g) {
             // C128 means class index 0. The setup put the player in class 5, so the change can be
             // seen.
             EXPECT_EQ(g.player->ship_class_id, 0);
             EXPECT_TRUE(g.ship_class_changed);
         },
         {Info("+0: C128 -> switch ship class (keep loadout)")}},
        {"add defaults to a class that does not exist",
         "E2000",
         [](GameState& g) { g.player->ship_class_id = 5; },
         [](const GameState& g) {
             // The class must be found before anything is written: neither the class nor the
             // changed flag may move.
             EXPECT_EQ(g.player->ship_class_id, 5);
             EXPECT_FALSE(g.ship_class_changed);
         },
         {Info("+0: E2000 -> switch ship class (add default outfits)")}},
        {"drop outfits, class below the table",
         "H127",
         nullptr,
         [](const GameState& g) { EXPECT_FALSE(g.ship_class_changed); },
         {Info("+0: H127 -> switch ship class (defaults, drop non-persistent)")}},
        {"activate rank",
         "K128",
         nullptr,
         [](const GameState& g) {
             // Activating a rank marks it as held and also records its index as the current one.
             // K256, index 128, must leave that index at -1.
             EXPECT_TRUE(g.scenario.ranks[0].held);
             EXPECT_EQ(g.rank_index, 0);
         },
         {Info("+0: K128 -> activate rank")}},
        {"activate rank out of range",
         "K256",
         nullptr,
         [](const GameState& g) { EXPECT_EQ(g.rank_index, -1); },
         {Info("+0: K256 -> activate rank")}},
        {"deactivate rank",
         "L128",
         [](GameState& g) { g.scenario.ranks[0].held = true; },
         [](const GameState& g) { EXPECT_FALSE(g.scenario.ranks[0].held); },
         {Info("+0: L128 -> deactivate rank")}},
        {"deactivate rank out of range",
         "L127",
         [](GameState& g) { g.scenario.ranks[0].held = true; },
         [](const GameState& g) { EXPECT_TRUE(g.scenario.ranks[0].held); },
         {Info("+0: L127 -> deactivate rank")}},
        {"move to the first stellar",
         "M129",
         nullptr,
         [&stellar](const GameState& g) {
             // M changes the system and also takes the position of its first stellar, x = 77 here.
             // N, tested further on, leaves the position alone.
             EXPECT_EQ(g.player->current_system_id, 1);
             EXPECT_EQ(g.player->pos_x, stellar(g, kFarStation).x);
         },
         {Info("+0: M129 -> move player to system, center on first nav")}},
        {"move to a system that does not exist",
         "M999",
         nullptr,
         [](const GameState& g) { EXPECT_EQ(g.player->current_system_id, 0); },
         {Info("+0: M999 -> move player to system, center on first nav")}},
        {"move to a system",
         "N129",
         [](GameState& g) { g.player->pos_x = 12.0f; },
         [](const GameState& g) {
             EXPECT_EQ(g.player->current_system_id, 1);
             // Still the value from the setup: N does not move the ship within the system.
             EXPECT_EQ(g.player->pos_x, 12.0f);
         },
         {Info("+0: N129 -> move player to system center")}},
        {"move out of range refreshes the current system",
         "N2176",
         [](GameState& g) { g.player->primary_target_ship_slot = 4; },
         [](const GameState& g) {
             // 2176 - 128 = 2048 is no valid system, so the player stays where they are. The
             // operation still has an effect, as the target chosen in the setup is dropped to -1.
             EXPECT_EQ(g.player->current_system_id, 0);
             EXPECT_EQ(g.player->primary_target_ship_slot, -1);
         },
         {Info("+0: N2176 -> move player to system center")}},
        {"queue sound",
         "P152",
         nullptr,
         [](const GameState& g) { EXPECT_EQ(g.pending_transient_sound, 152); },
         {Info("+0: P152 -> queue transient sound")}},
        {"queue sound past 32767",
         "P65535",
         nullptr,
         [](const GameState& g) { EXPECT_EQ(g.pending_transient_sound, -1); },
         {Info("+0: P65535 -> queue transient sound")}},
        {"stage message",
         "Q5000",
         nullptr,
         [](const GameState& g) { EXPECT_EQ(g.staged_message, "Cargo delivered."); },
         {Info("+0: Q5000 -> stage pending overlay message")}},
        {"stage message from a missing or empty list",
         "Q5099 Q5003",
         [](GameState& g) { g.staged_message = "before"; },
         [](const GameState& g) { EXPECT_EQ(g.staged_message, "before"); },
         {Info("+0: Q5099 -> stage pending overlay message"), Info("+6: Q5003 -> stage pending overlay message")}},
        {"rename",
         "T5001",
         nullptr,
         [](const GameState& g) { EXPECT_EQ(g.player->ship_name, "Falcon, the Bold"); },
         {Info("+0: T5001 -> rename ship from string list")}},
        {"rename twice: the inserted name is not scanned again",
         "T5001 T5001",
         nullptr,
         [](const GameState& g) { EXPECT_EQ(g.player->ship_name, "Falcon, the Bold, the Bold"); },
         {Info("+0: T5001 -> rename ship from string list"), Info("+6: T5001 -> rename ship from string list")}},
        {"rename with an empty row or a missing list",
         "T5002 T6000",
         nullptr,
         [](const GameState& g) { EXPECT_EQ(g.player->ship_name, "Falcon"); },
         {Info("+0: T5002 -> rename ship from string list"), Info("+6: T6000 -> rename ship from string list")}},
        {"restore stellar",
         "U300",
         [](GameState& g) { g.scenario.stellars[OutfitIndex(kStation)].regen_countdown = 4; },
         [&stellar](const GameState& g) {
             // -1 means that no countdown is running. The setup started one at 4, and the restore
             // must cancel it as well as refill the strength.
             EXPECT_EQ(stellar(g, kStation).regen_countdown, -1);
             EXPECT_EQ(stellar(g, kStation).current_strength, 500);
         },
         {Info("+0: U300 -> restore stellar")}},
        {"restore stellar out of range",
         "U2176 U2175",
         nullptr,
         nullptr,
         {Info("+0: U2176 -> restore stellar"), Info("+6: U2175 -> restore stellar")}},
        {"reveal system",
         "X129",
         nullptr,
         [](const GameState& g) { EXPECT_EQ(g.scenario.systems[1].explored_level, 1); },
         {Info("+0: X129 -> reveal system")}},
        {"reveal system out of range", "X2176", nullptr, nullptr, {Info("+0: X2176 -> reveal system")}},
        {"destroy a stellar in sight",
         "Y300",
         nullptr,
         [&stellar](const GameState& g) {
             // Position and kind come from the station (40, -60 and 7). A phase of 0 marks an
             // explosion that has just begun, while a negative phase marks an unused entry.
             EXPECT_EQ(g.explosions[0], (game::Explosion{40.0f, -60.0f, 7, 0.0f, 0.0f}));
             EXPECT_EQ(stellar(g, kStation).regen_countdown, 12);
             // A current strength of -1, not 0, is the mark of a destroyed stellar.
             EXPECT_EQ(stellar(g, kStation).current_strength, -1);
         },
         {Info("+0: Y300 -> destroy stellar")}},
        {"destroy stellars out of sight",
         "Y301 Y302",
         nullptr,
         [&stellar](const GameState& g) {
             // A phase below 0 shows that the entry was not used: stellars in another system are
             // destroyed without an explosion.
             EXPECT_LT(g.explosions[0].phase, 0.0f);
             EXPECT_EQ(stellar(g, kFarStation).regen_countdown, 3);
             EXPECT_EQ(stellar(g, kFarStation).current_strength, -1);
             EXPECT_EQ(stellar(g, kRuin).regen_countdown, 1);  // negative days count as 1
         },
         {Info("+0: Y301 -> destroy stellar"), Info("+5: Y302 -> destroy stellar")}},
        {"destroy a stellar already destroyed",
         "Y300",
         [](GameState& g) { g.scenario.stellars[OutfitIndex(kStation)].current_strength = -1; },
         [&stellar](const GameState& g) {
             // Destroying it a second time starts no new explosion, yet the countdown is set to
             // the full 12 days again.
             EXPECT_LT(g.explosions[0].phase, 0.0f);
             EXPECT_EQ(stellar(g, kStation).regen_countdown, 12);
         },
         {Info("+0: Y300 -> destroy stellar")}},
        {"destroy stellar out of range", "Y2176", nullptr, nullptr, {Info("+0: Y2176 -> destroy stellar")}},
    };
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        if (c.setup) {
            c.setup(*game_);
        }
        // Capture starts after the setup, so only lines written by the script and the check are
        // compared.
        testkit::LogCapture log;
        Run(c.script);
        if (c.check) {
            c.check(*game_);
        }
        EXPECT_EQ(log.Lines(), c.trace);
    }
}

// How the letters, digits and separators of a text make operations.
TEST_F(ControlScriptTest, TokenizerJoinsAndSeparatesOperations) {
    struct TokenCase {
        std::string script;
        std::vector<int> bits;  // set afterwards
        std::int16_t pods;      // held afterwards
    };
    // An operation runs when a separator or the end of the text is reached. In "B1B2" no separator
    // comes between, so the second B only resets the number and bit 2 alone is set. In "G200B5"
    // the G stays pending with a new number 5, which is below the first outfit id. 65541 - 65536 =
    // 5 explains the wrapped operand.
    const std::vector<TokenCase> cases = {
        {"B1 B2", {1, 2}, 0},
        {"B1,B2;B3", {1, 2, 3}, 0},
        {"B1IB2JB3", {1, 2, 3}, 0},  // I, J, O, V, W and Z separate
        {"B1\xA5"
         "B2",
         {1, 2},
         0},                    // so do bytes from 0x80
        {"B1B2", {2}, 0},       // B keeps the pending B and only clears the operand
        {"B5G200", {}, 1},      // G replaces the pending B
        {"G200B5", {}, 0},      // B keeps the pending G: G5 runs and is out of range
        {"B5R", {}, 0},         // an operation right before R is dropped
        {"B65541", {5}, 0},     // the operand wraps in 16 bits
        {"B7 9 G200", {7}, 1},  // digits with nothing pending run nothing
        {"", {}, 0},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.script);
        Reset();
        Run(c.script);
        std::vector<int> bits;
        // Walks over every valid bit, 0 to 9999, and not just the expected ones, so a bit set by
        // mistake shows up as well.
        for (int bit = 0; bit < 10000; ++bit) {
            if (game::ControlBit_Test(*game_, bit)) {
                bits.push_back(bit);
            }
        }
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(game_->outfit_counts[OutfitIndex(kPod)], c.pods);
    }
}

// The first seed from 1 whose first output has the given top bit.
std::uint32_t SeedWithCoin(std::uint32_t coin) {
    // The top bit of a 32-bit output is 0 or 1, so coin must be one of these; with another value
    // the loop would never return. About every second seed fits, so the search is short.
    for (std::uint32_t seed = 1;; ++seed) {
        std::mt19937 reference(seed);
        if ((reference() >> 31) == coin) {
            return seed;
        }
    }
}

TEST_F(ControlScriptTest, TheCoinRunsOneOfTheTwoOperationsThatFollow) {
    struct CoinCase {
        std::uint32_t coin;
        std::string script;
        std::vector<bool> bits;  // bits 1, 2, 3
        std::vector<std::string> trace;
    };
    // A coin of 1 keeps the first of the two operations and 0 keeps the second. The offsets show
    // which one ran: in "R B1 B2 B3" the B's are at 2, 5 and 8.
    const std::vector<CoinCase> cases = {
        {1, "R B1 B2", {true, false, false}, {Info("+2: b1 false -> true")}},
        {0, "R B1 B2", {false, true, false}, {Info("+5: b2 false -> true")}},
        // The coin covers two operations; the third always runs.
        {1, "R B1 B2 B3", {true, false, true}, {Info("+2: b1 false -> true"), Info("+8: b3 false -> true")}},
        {0, "R B1 B2 B3", {false, true, true}, {Info("+5: b2 false -> true"), Info("+8: b3 false -> true")}},
    };
    for (const CoinCase& c : cases) {
        SCOPED_TRACE(c.script + " with the coin " + std::to_string(c.coin));
        Reset();
        const std::uint32_t seed = SeedWithCoin(c.coin);
        // Must follow Reset, which creates a new game and with it a new engine.
        game_->random.seed(seed);
        testkit::LogCapture log;
        Run(c.script);
        EXPECT_EQ((std::vector<bool>{game::ControlBit_Test(*game_, 1), game::ControlBit_Test(*game_, 2),
                                     game::ControlBit_Test(*game_, 3)}),
                  c.bits);
        EXPECT_EQ(log.Lines(), c.trace);
        // The coin took one output.
        std::mt19937 reference(seed);
        // Comparing the next output of both engines shows how many draws were made: they agree
        // here if the script took exactly one, whichever operation it chose.
        reference.discard(1);
        EXPECT_EQ(game_->random(), reference());
    }
}

TEST_F(ControlScriptTest, TraceLevelsDecideWhatIsLogged) {
    // Off logs nothing, the middle level logs one line per operation, and the full level puts the
    // script's text in front of them as a debug line.
    const struct {
        int level;
        std::vector<std::string> lines;
    } cases[] = {
        {game::kMissionTraceOff, {}},
        {game::kMissionTraceOperations,
         {"[INFO] mission-trace OnAccept slot 3 +0: b12 false -> true",
          "[INFO] mission-trace OnAccept slot 3 +4: P7 -> queue transient sound"}},
        {game::kMissionTraceFull,
         {"[DEBUG] mission-trace OnAccept slot 3: \"B12 P7 {}\"",
          "[INFO] mission-trace OnAccept slot 3 +0: b12 false -> true",
          "[INFO] mission-trace OnAccept slot 3 +4: P7 -> queue transient sound"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Reset();
        // Set for each case after Reset, which leaves the level alone; TearDown turns it off at
        // the end.
        game::MissionTrace_SetLevelForTesting(c.level);
        testkit::LogCapture log;
        // The braces would be a format field if the text were ever used as a format.
        game::ControlScript_RunForMission(*game_, "B12 P7 {}", 3, {"OnAccept", -1}, {});
        EXPECT_EQ(log.Lines(), c.lines);
        // The level affects only the log: the bit is set even with tracing off.
        EXPECT_TRUE(game::ControlBit_Test(*game_, 12));
    }
}

TEST_F(ControlScriptTest, AScriptRunForAMissionNamesItWhileItRuns) {
    // A value other than -1 and 3, so that the check after the run can tell a reset to -1 from a
    // return to the old value.
    game_->current_script_mission = 7;
    std::vector<std::int16_t> seen;
    std::vector<bool> in_space;
    game_->player_landed = false;
    game_->mission_offer_in_space = false;
    // The sink is called in the middle of the script, which is the only moment when the temporary
    // values can be seen. It therefore records them for comparison after the run.
    const game::MissionAcceptanceSink sink = [&](short definition) {
        EXPECT_EQ(definition, 2);
        seen.push_back(game_->current_script_mission);
        in_space.push_back(game_->mission_offer_in_space);
    };
    game::ControlScript_RunForMission(*game_, "S130", 3, {"OnSuccess", -1}, sink);
    EXPECT_EQ(seen, std::vector<std::int16_t>{3});
    EXPECT_EQ(in_space, std::vector<bool>{true});  // offered in space while not landed
    EXPECT_FALSE(game_->mission_offer_in_space);   // and put back afterwards
    EXPECT_EQ(game_->current_script_mission, -1);  // -1, not the value from before

    // A script outside any mission, started while landed.
    game_->player_landed = true;
    // The opposite of the first half: landed, with the flag set beforehand. The sink must see
    // false and the flag must be true again after the run.
    game_->mission_offer_in_space = true;
    Run("S130", sink);
    EXPECT_EQ(seen, (std::vector<std::int16_t>{3, -1}));
    EXPECT_EQ(in_space, (std::vector<bool>{true, false}));
    EXPECT_TRUE(game_->mission_offer_in_space);
}

// The recompute draws a new bomb countdown each time it runs, so the engine counts the recomputes.
TEST_F(ControlScriptTest, ANonEmptyScriptRecomputesTheOutfitEffectsOnce) {
    // Without a bomb on board the recompute would take no draw and could not be counted.
    game_->outfit_counts[OutfitIndex(kBomb)] = 1;
    game_->random.seed(9);
    game_->player_stats_valid = true;
    // An empty script returns without a recompute: the stats stay valid and the engine has not
    // moved.
    Run("");
    EXPECT_TRUE(game_->player_stats_valid);
    std::mt19937 reference(9);
    EXPECT_EQ(game_->random(), reference());

    game_->random.seed(9);
    Run("P5 Z");
    // The recompute leaves the player's stats marked as out of date.
    EXPECT_FALSE(game_->player_stats_valid);
    EXPECT_EQ(game_->bomb_timer, 1);
    reference.seed(9);
    // One output skipped stands for one recompute. A second one would leave the two engines at
    // different positions.
    reference.discard(1);
    EXPECT_EQ(game_->random(), reference());

    game_->random.seed(9);
    game::ControlScript_RunForMission(*game_, "P5", 2, {"OnAccept", -1}, {});
    reference.seed(9);
    reference.discard(1);
    EXPECT_EQ(game_->random(), reference());
    // Even an empty script run for a mission must leave no mission named afterwards.
    game::ControlScript_RunForMission(*game_, "", 2, {"OnAccept", -1}, {});
    EXPECT_EQ(game_->current_script_mission, -1);
}

// Stars that stand for the name grow it with every rename; it stops at the longest row.
TEST_F(ControlScriptTest, RenamesStopAtTheLongestRow) {
    // 42 names of 6 letters make 252, and "Fal" fills up to 255, the limit asserted below.
    std::string expected;
    for (int i = 0; i < 42; ++i) {
        expected += "Falcon";
    }
    expected += "Fal";
    ASSERT_EQ(expected.size(), game::kMaxRenamedShipName);
    // 255 stars would give 255 * 6 = 1530 characters, so the insertion has to stop inside the 43rd
    // name.
    Run("T5004");
    EXPECT_EQ(game_->player->ship_name, expected);
    // Each further rename starts from a name already at the limit. The first star then fills the
    // row by itself and the result no longer changes.
    Run("T5004 T5004 T5004");
    EXPECT_EQ(game_->player->ship_name, expected);
}

// Aborts from scripts run the OnAbort scripts, pass the sink on, and end each slot once.
TEST_F(ControlScriptTest, AbortsRunTheirScriptsOnceEach) {
    // A script that aborts its own definition toggles bit 20 once.
    Activate(2, 2, "^B20 A130");
    // Both slots hold definition 2, so A130 ends both. The scripts toggle their bits instead of
    // setting them because a second run of either would clear its bit again.
    Activate(6, 2, "^B21");
    Run("A130");
    EXPECT_TRUE(game::ControlBit_Test(*game_, 20));
    EXPECT_TRUE(game::ControlBit_Test(*game_, 21));
    EXPECT_FALSE(game_->mission_status[2].active);
    EXPECT_FALSE(game_->mission_status[6].active);

    // Two definitions that abort each other; an abort script that starts a mission reports it.
    Reset();
    // A130 runs this script, its A131 runs the script in slot 1, and the A130 there finds slot 0
    // already being aborted and does not run it again. The S132 that follows then starts
    // definition 4.
    Activate(0, 2, "^B30 A131");
    Activate(1, 3, "^B31 A130 S132");
    std::vector<short> accepted;
    Run("A130", [&](short definition) { accepted.push_back(definition); });
    EXPECT_TRUE(game::ControlBit_Test(*game_, 30));
    EXPECT_TRUE(game::ControlBit_Test(*game_, 31));
    EXPECT_EQ(accepted, std::vector<short>{4});
    EXPECT_FALSE(game_->mission_status[0].active);
    EXPECT_FALSE(game_->mission_status[1].active);
    // Both slots were still taken while the scripts ran: the S took the next one.
    EXPECT_TRUE(game_->mission_status[2].active);
    EXPECT_EQ(game_->mission_slots[2].template_id, 4);
    // A flag left set would keep the abort script of that slot from running in a later game turn.
    for (const bool running : game_->mission_abort_running) {
        EXPECT_FALSE(running);
    }
}

// Abort scripts that start their mission anew and abort it again branch at every level: without a
// bound the run would take longer than the age of the game. It stops at the operation budget.
TEST_F(ControlScriptTest, ScriptsThatRestartAndAbortEachOtherStopAtTheBudget) {
    // The run performs thousands of operations; with tracing on, each would add a line to the log.
    game::MissionTrace_SetLevelForTesting(game::kMissionTraceOff);
    // A mission started anew takes its scripts from its definition: the same abort script.
    const std::string_view restart = "S130 A130 S130 A130 S130 A130";
    // Entry 2 is mission 130. Its raw data needs the script as well, because S130 fills a slot
    // from the definition and not from what Activate wrote.
    auto& raw = game_->scenario.missions[2].raw;
    const auto abort_offset = static_cast<std::ptrdiff_t>(game::kMissionScriptOffsets[4]);
    std::copy(restart.begin(), restart.end(), raw.begin() + abort_offset);
    for (std::size_t slot = 0; slot < game::kMissionSlotCount; ++slot) {
        Activate(slot, 2, restart);
        // Activate switches the slot on, so this switches all but the first off again. One mission
        // is there to abort, and the other slots are free for the restarts.
        game_->mission_status[slot].active = slot == 0;
    }
    testkit::LogCapture log;
    Run("A130");
    // The count is shared by all the nested scripts of one run, and the warning comes once, not
    // once for every level that stops. It names OnAbort because the limit is passed inside an
    // abort script.
    EXPECT_EQ(log.Count("[WARN] control script OnAbort: more than 10000 operations in one run; the rest is skipped"),
              1u);
    // Stopping early must still unwind every nested run, both the depth and the flags checked
    // below.
    EXPECT_EQ(game_->script_run_depth, 0);
    for (const bool running : game_->mission_abort_running) {
        EXPECT_FALSE(running);
    }
    // The next run has its own budget.
    Run("B1");
    EXPECT_TRUE(game::ControlBit_Test(*game_, 1));
}

// Calls the operation directly, without the tokenizer. The result tells whether the letter is
// known, not whether it did anything: X with 5 is out of range and still answers true with its
// description.
TEST_F(ControlScriptTest, ApplyOperationAnswersForKnownOperationsOnly) {
    std::string_view description;
    EXPECT_TRUE(game::ControlScript_ApplyOperation(*game_, 'P', 9, kCron, {}, 4, description));
    EXPECT_EQ(description, "queue transient sound");
    EXPECT_TRUE(game::ControlScript_ApplyOperation(*game_, 'X', 5, kCron, {}, 0, description));
    EXPECT_EQ(description, "reveal system");
    testkit::LogCapture log;
    EXPECT_FALSE(game::ControlScript_ApplyOperation(*game_, 'R', 9, kCron, {}, 4, description));
    // The variable still held "reveal system" from the call before, so an unknown letter must
    // actively empty it.
    EXPECT_TRUE(description.empty());
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"[INFO] mission script cron OnStart +4: opcode R (operand 9) is not modelled"});
}

// The row drawn as the multiply-and-reject draw gives it, written out here.
TEST_F(ControlScriptTest, RandomRowFollowsTheWrittenOutDraw) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 engine(seed);
        std::mt19937 reference(seed);
        // The upper 32 bits of the product are the row, 0 to 2, and the lower 32 decide on
        // rejection. A draw of 0x80000000 gives 0x180000000, so row 1, "two".
        std::uint64_t m = std::uint64_t{reference()} * 3u;
        if (static_cast<std::uint32_t>(m) < 3u) {
            // Unsigned arithmetic makes this (2^32 - 3) % 3 = 1, so only a lower half of 0 is
            // drawn again. That removes the one surplus value and leaves the three rows equally
            // likely.
            const std::uint32_t threshold = (0u - 3u) % 3u;
            while (static_cast<std::uint32_t>(m) < threshold) {
                m = std::uint64_t{reference()} * 3u;
            }
        }
        const char* const rows[] = {"one", "two", "three"};
        EXPECT_EQ(game::Str_RandomRow(engine, kThreeRowList), rows[m >> 32]);
        // Equal next outputs show that the function took as many draws as the version written out
        // here, rejections included.
        EXPECT_EQ(engine(), reference());
    }
}

TEST_F(ControlScriptTest, RandomRowOfNothingTakesNoDraw) {
    // The last case adds 0x10000 to a valid id. It must find nothing; cutting the id to 16 bits
    // would turn it into list 5000.
    const struct {
        std::uint32_t id;
        std::optional<std::string> row;
        int draws;
    } cases[] = {
        {kMessageList, "Cargo delivered.", 1},  // one row still takes one draw
        {kEmptyRowList, "", 1},
        {kNoRowsList, std::nullopt, 0},
        {6000, std::nullopt, 0},
        {0x10000u + kMessageList, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        std::mt19937 engine(5);
        std::mt19937 reference(5);
        EXPECT_EQ(game::Str_RandomRow(engine, c.id), c.row);
        // Skipping 0 outputs does nothing, so for the missing lists the next line requires an
        // engine that was not touched.
        reference.discard(static_cast<unsigned long long>(c.draws));
        EXPECT_EQ(engine(), reference());
    }
}

}  // namespace
