// Filling a mission slot from its definition and the events that start and end missions, on a small
// galaxy: Home (Concord), Near (League, allied), Far (Reavers, hostile) and Wild (no government),
// one port in each of the first three. A recording script runner shows the order inside each event.
#include "missions/mission_events.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ai/ship_slots.hpp"
#include "core/resource_loaders.hpp"
#include "flight/targeting_queries.hpp"
#include "missions/mission_targets.hpp"
#include "scenario/calendar.hpp"
#include "scenario/control_script.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::MissionDef;
using game::MissionDialogText;
using game::MissionSlot;

// Systems, ports, governments and mission definitions are named by their zero-based table index,
// while kDude and kFreighter below are resource ids. An id is the index plus 128, so dude 130 is
// entry 2 and ship 140 is entry 12. Mixing the two forms compiles without complaint, since both
// are plain integers.
constexpr int kHome = 0;
constexpr int kNear = 1;
constexpr int kFar = 2;
constexpr int kWild = 3;
constexpr int kHomePort = 0;
constexpr int kNearPort = 1;
constexpr int kFarPort = 2;
constexpr std::int16_t kConcord = 0;
constexpr std::int16_t kLeague = 1;
constexpr std::int16_t kReavers = 2;
constexpr std::int16_t kDude = 130;  // dude index 2
constexpr std::int16_t kFreighter = 140;
constexpr std::int16_t kNameList = 5000;
constexpr std::int16_t kSubtitleList = 5001;
// Text ids are used as they are, with no 128 taken off. SetUp stores a text under each of these
// four, and the tests use 4999 where a text or list has to be missing.
constexpr std::int16_t kCompletionDesc = 4100;
constexpr std::int16_t kFailureDesc = 4200;
constexpr std::int16_t kMovieDesc = 4300;
constexpr std::int16_t kEmptyDesc = 4400;
constexpr std::int16_t kDefinition = 2;  // mission id 130
constexpr std::int16_t kFollowUp = 3;    // mission id 131

// Turns a table index into the resource id that definitions carry, for example 2 into 130. The
// value -1 for "none" must not go through it, as it would come out as 127.
std::int16_t Id(int index) {
    return static_cast<std::int16_t>(index + 128);
}

// Writes a script where population reads it from, the event's fixed field in the definition's raw
// block. The text may be at most kMissionScriptSize bytes long, because nothing here checks it and
// a longer one would run into the bytes after the field. A text of exactly that size has no NUL
// behind it inside the field.
void SetRawScript(MissionDef& def, game::MissionEvent event, std::string_view text) {
    const std::size_t offset = game::kMissionScriptOffsets[static_cast<std::size_t>(event)];
    // The whole field is zeroed before the copy, so a short script does not keep the tail of a
    // longer one written earlier, and the zeros left over end the text.
    std::fill_n(def.raw.begin() + static_cast<std::ptrdiff_t>(offset), game::kMissionScriptSize, 0);
    std::copy(text.begin(), text.end(), def.raw.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Builds the bytes of a description resource: the text, a NUL, the graphic number as two bytes
// with the high one first, then the movie name and its NUL. Graphic 7 becomes 00 07, and without a
// movie only the last NUL follows it.
std::vector<std::uint8_t> DescBytes(std::string_view text, std::int16_t graphic, std::string_view movie = {}) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(graphic) >> 8));
    bytes.push_back(static_cast<std::uint8_t>(graphic & 0xFF));
    bytes.insert(bytes.end(), movie.begin(), movie.end());
    bytes.push_back(0);
    return bytes;
}

// One script run as the recording runner saw it, with the state the event had reached then.
struct ScriptCall {
    std::string label;
    std::int16_t slot;
    std::int32_t credits;
    bool carrying;
    bool travel_done;
    bool active;
    game::GameDate date;
    // Legal record in the Home system, which Concord governs. A mission with Concord as its
    // completion government changes this value, so it tells whether the script ran before or after
    // the legal change.
    std::int16_t home_record;
};

// Shared ground for the tests: a string archive, a small scenario and a player at Home with 1000
// credits and an empty 20-ton freighter. Tests shape a definition through Def, fill a slot through
// Activate or Mission_Accept, and then read the slot, its status and the recorded scripts. The
// test framework builds a new fixture for each test, so changes do not carry over from one to the
// next.
class MissionSlotEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // List entries count from 1. The four names and three subtitles set the ranges the draws
        // are checked against, 1 to 4 and 1 to 3. Message 359 is present but empty, which the
        // denial test tells apart from an entry that is missing altogether.
        strings_.List(kNameList, {{1, "Kestrel"}, {2, "Osprey"}, {3, "Merlin"}, {4, "Harrier"}})
            .List(kSubtitleList, {{1, "courier"}, {2, "tender"}, {3, "runner"}})
            .List(game::kGameMessageListId, {{357, "Your ship cannot carry that much."},
                                             {358, "You have no room for that cargo."},
                                             {359, ""}})
            .Resource(game::kDescResourceType, kCompletionDesc, DescBytes("Paid <PAY> at <DST>.", 7))
            .Resource(game::kDescResourceType, kFailureDesc, DescBytes("You failed <DST>.", 8))
            .Resource(game::kDescResourceType, kMovieDesc, DescBytes("Watch this.", 0, "Ending"))
            .Resource(game::kDescResourceType, kEmptyDesc, DescBytes("", 0));
        strings_.Open();

        testkit::TablesBuilder t;
        // Adds one system and, when port is not negative, the stellar in it under the same
        // government. The link is stored from both sides in different forms: the system lists the
        // stellar by resource id, while the stellar names its system by index.
        const auto system = [&](int index, const char* name, std::int16_t government, int port) {
            game::StarSystem& s = t.System(Id(index), name);
            s.government = government;
            s.x = static_cast<std::int16_t>(index * 100);
            if (port >= 0) {
                s.stellars[0] = Id(port);
                game::Stellar& stellar = t.Stellar(Id(port), std::string(name) + " Port");
                stellar.government = government;
                stellar.system_index = static_cast<std::int16_t>(index);
            }
        };
        system(kHome, "Home", kConcord, kHomePort);
        system(kNear, "Near", kLeague, kNearPort);
        system(kFar, "Far", kReavers, kFarPort);
        system(kWild, "Wild", -1, -1);
        // Home and Near link only to each other, and Far and Wild have no links. A choice among
        // the systems linked to Home can therefore only give Near.
        t.System(Id(kHome)).links[0] = Id(kNear);
        t.System(Id(kNear)).links[0] = Id(kHome);
        game::Government& concord = t.Government(Id(kConcord), "Concord");
        // Governments refer to one another by class, not by index. Concord is class 1 and counts
        // class 2, the League, as an ally; the Reavers are class 3 and count class 1, Concord, as
        // an enemy. The League and the Reavers have no relation to each other, so a change with
        // one leaves the other alone.
        concord.class_ids[0] = 1;
        concord.ally_ids[0] = 2;
        t.Government(Id(kLeague), "League").class_ids[0] = 2;
        game::Government& reavers = t.Government(Id(kReavers), "Reavers");
        reavers.class_ids[0] = 3;
        reavers.enemy_ids[0] = 1;
        game::ShipClass& freighter = t.Ship(kFreighter, "Freighter");
        // The last test expects this behaviour code on a released mission ship. The 20 tons in the
        // next line are the capacity behind the cargo tests.
        freighter.default_ai_behavior = 2;
        freighter.cargo_space = 20;
        t.Ship(141, "Cutter");
        game::DudeDef& dude = t.Dude(kDude);
        // Two classes at 60 and 40 percent make a class pick either 0 or 1. The pick is a position
        // in this list, not a ship class index.
        dude.ship_classes[0] = kFreighter;
        dude.probabilities[0] = 60;
        dude.ship_classes[1] = 141;
        dude.probabilities[1] = 40;
        t.Mission(Id(kDefinition), "Courier");
        t.Mission(Id(kFollowUp), "Follow-up");
        game_->scenario = t.FinishGalaxy().Take();
        for (game::ShipClass& ship_class : game_->scenario.ship_classes) {
            ship_class.runtime_flag = true;  // every class available
        }
        // One record is needed per system, so the table can be sized only after the finished
        // scenario has been taken over.
        game_->legal_status.assign(game_->scenario.systems.size(), 0);
        game_->player->ship_class_id = kFreighter - 128;
        game_->player->current_system_id = kHome;
        game_->player->credits = 1000;
        game_->date = {1187, 6, 14};
    }

    // The script runner is set without naming a game, so it would outlive the test. The recording
    // one captures the fixture and would point to a destroyed object if a later test ran a script
    // through it.
    void TearDown() override { game::Mission_SetScriptRunnerForTesting({}); }

    // Takes a definition index, not a mission id, and returns a reference into the scenario.
    // Changes reach a slot only when it is populated afterwards, because a slot holds its own
    // copies of the definition's values.
    MissionDef& Def(std::int16_t index = kDefinition) {
        return game_->scenario.missions[static_cast<std::size_t>(index)];
    }
    MissionSlot& Slot(std::size_t slot) { return game_->mission_slots[slot]; }
    game::MissionSlotStatus& Status(std::size_t slot) { return game_->mission_status[slot]; }

    // Records every script run, then runs it for real.
    void RecordScripts() {
        game::Mission_SetScriptRunnerForTesting([this](GameState& game, std::string_view script, std::int16_t slot,
                                                       const game::ScriptTraceLabel& label,
                                                       const game::MissionAcceptanceSink& sink) {
            const auto index = static_cast<std::size_t>(slot);
            // The snapshot is stored before the script runs, so it shows what the event itself had
            // done by then and none of the script's effects. It also puts an outer script ahead of
            // the ones it sets off.
            calls_.push_back({std::string(label.name), slot, game.player->credits,
                              game.mission_slots[index].carrying_resources, game.mission_status[index].travel_done,
                              game.mission_status[index].active, game.date, game.legal_status[kHome]});
            events_.push_back(std::string(label.name));
            game::ControlScript_RunForMission(game, script, slot, label, sink);
        });
    }

    // Puts a mission of the given definition into `slot` as an acceptance would.
    void Activate(std::size_t slot, std::int16_t definition = kDefinition) {
        // Population fills the slot but does not make it active, so the helper sets that mark
        // itself. No acceptance script, price, cargo loading, travel test or deadline is applied,
        // and other status flags stay as they were. Tests that need those set them by hand after
        // this call.
        ASSERT_TRUE(game::Mission_PopulateMissionSlotFromDef(*game_, definition, static_cast<std::int16_t>(slot)));
        Status(slot).active = true;
    }

    testkit::StringArchive strings_;
    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
    std::vector<ScriptCall> calls_;
    // Script labels and the marks pushed by sinks and callbacks go into one list, which gives
    // their order relative to each other. The state at each script run is kept apart, in calls_.
    std::vector<std::string> events_;
};

// ---------------------------------------------------------------------------------------------
// Population

TEST_F(MissionSlotEventsTest, PopulationFieldsPerDefinitionShape) {
    struct Case {
        const char* name;
        std::function<void(MissionDef&, GameState&)> shape;
        std::function<void(const MissionSlot&)> check;
        const char* todo = nullptr;
    };
    const std::vector<Case> cases = {
        {"special ships",
         [](MissionDef& d, GameState&) {
             d.ship_count = 3;
             // A dude id of 128 or more is turned into an index, so 130 is stored as 2. The next
             // row shows that a value below 128, such as 5, is stored as it stands.
             d.ship_dude = Id(2);
             d.ship_goal = 1;
             d.ship_behavior = 4;
             // With start 0 there is no spawn timer: the delay is -1 and all three ships count as
             // remaining at once. With start 1, in the next row, a delay is drawn and the
             // remaining count begins at 0, while the target count already holds the full number.
             d.ship_start = 0;
             d.ship_system = Id(kNear);
         },
         [](const MissionSlot& s) {
             EXPECT_EQ(s.ship_count, 3);
             EXPECT_EQ(s.ship_dude_index, 2);
             EXPECT_EQ(s.ship_goal, 1);
             EXPECT_EQ(s.ship_behavior, 4);
             EXPECT_EQ(s.goal_count_remaining, 3);
             EXPECT_EQ(s.goal_target_count, 3);
             EXPECT_EQ(s.ship_spawn_delay, -1);
             EXPECT_EQ(s.ship_system, kNear);
             EXPECT_EQ(s.ship_class_choice, -1);
         }},
        {"dude below 128 kept, ships on the spawn timer",
         [](MissionDef& d, GameState&) {
             d.ship_count = 2;
             d.ship_dude = 5;
             d.ship_start = 1;
         },
         [](const MissionSlot& s) {
             EXPECT_EQ(s.ship_dude_index, 5);
             EXPECT_EQ(s.goal_count_remaining, 0);
             EXPECT_EQ(s.goal_target_count, 2);
             EXPECT_GE(s.ship_spawn_delay, 100);
             // The delay is 100 plus a draw below 96, so 195 is the highest value it can take.
             EXPECT_LE(s.ship_spawn_delay, 195);
         }},
        {"escort on the timer waits 30 steps",
         [](MissionDef& d, GameState&) {
             // This combination of start, behaviour and goal gets a fixed delay of 30 in place of
             // the random 100 to 195.
             d.ship_start = 4;
             d.ship_behavior = 1;
             d.ship_goal = 3;
         },
         [](const MissionSlot& s) { EXPECT_EQ(s.ship_spawn_delay, 30); }},
        {"auxiliary ships -1",
         [](MissionDef& d, GameState&) {
             d.second_ship_count = -1;
             d.second_ship_dude = kDude;
             d.value_76 = -6;
         },
         [](const MissionSlot& s) {
             EXPECT_EQ(s.aux_ship_count, -1);
             EXPECT_EQ(s.aux_ships_remaining, -1);
             EXPECT_EQ(s.aux_ship_dude_index, 2);
             EXPECT_EQ(s.aux_ship_system, -6);
         }},
        {"auxiliary ships 0",
         [](MissionDef& d, GameState&) {
             // A count of 0 means no auxiliary ships and is stored as -1, just like a count of -1
             // in the row above.
             d.second_ship_count = 0;
             d.second_ship_dude = kDude;
         },
         [](const MissionSlot& s) {
             EXPECT_EQ(s.aux_ship_count, -1);
             EXPECT_EQ(s.aux_ships_remaining, -1);
         }},
        {"auxiliary ships 3",
         [](MissionDef& d, GameState&) {
             d.second_ship_count = 3;
             d.second_ship_dude = kDude;
             d.value_76 = 25000;
         },
         [](const MissionSlot& s) {
             EXPECT_EQ(s.aux_ship_count, 3);
             EXPECT_EQ(s.aux_ships_remaining, 3);
             EXPECT_EQ(s.aux_ship_dude_index, 2);
             EXPECT_EQ(s.aux_ship_system, 25000);  // the code, unresolved
             EXPECT_EQ(s.aux_ships_spawned, 0);
         }},
        {"auxiliary dude out of range",
         [](MissionDef& d, GameState&) {
             d.second_ship_count = 3;
             // Id 640 would be index 512, which is outside the dude table. The count is dropped
             // together with the dude, so the slot never asks for three ships of no kind.
             d.second_ship_dude = 640;
         },
         [](const MissionSlot& s) {
             EXPECT_EQ(s.aux_ship_count, -1);
             EXPECT_EQ(s.aux_ship_dude_index, -1);
         }},
        {"code -3 from the travel stellar",
         [](MissionDef& d, GameState& g) {
             // Code -3 means the system of the travel stellar, and the return stellar is used only
             // when there is no travel stellar. Both are set here, so Far must win over Near; the
             // next row leaves the travel stellar out and gets Near.
             d.ship_system = -3;
             g.mission_def_state[kDefinition].travel_stellar_id = kFarPort;
             g.mission_def_state[kDefinition].return_stellar_id = kNearPort;
         },
         [](const MissionSlot& s) {
             EXPECT_EQ(s.ship_system, kFar);
             EXPECT_EQ(s.travel_stellar_id, kFarPort);
             EXPECT_EQ(s.return_stellar_id, kNearPort);
         }},
        {"code -3 from the return stellar",
         [](MissionDef& d, GameState& g) {
             d.ship_system = -3;
             g.mission_def_state[kDefinition].return_stellar_id = kNearPort;
         },
         [](const MissionSlot& s) { EXPECT_EQ(s.ship_system, kNear); }},
        {"code -3 without stellars", [](MissionDef& d, GameState&) { d.ship_system = -3; },
         [](const MissionSlot& s) { EXPECT_EQ(s.ship_system, -1); },
         "[TODO(decomp)] Mission_PopulateMissionSlotFromDef ShipSyst -3 has no travel/return stellar"},
        {"code -4 without a return stellar",
         [](MissionDef& d, GameState& g) {
             // Code -4 looks at the return stellar alone. The travel stellar set here is no
             // fallback, so the result is -1 together with a log line.
             d.ship_system = -4;
             g.mission_def_state[kDefinition].travel_stellar_id = kFarPort;
         },
         [](const MissionSlot& s) { EXPECT_EQ(s.ship_system, -1); },
         "[TODO(decomp)] Mission_PopulateMissionSlotFromDef ShipSyst -4 has no return stellar"},
        {"code -4",
         [](MissionDef& d, GameState& g) {
             d.ship_system = -4;
             g.mission_def_state[kDefinition].return_stellar_id = kFarPort;
         },
         [](const MissionSlot& s) { EXPECT_EQ(s.ship_system, kFar); }},
        {"code -1 the current system", [](MissionDef& d, GameState&) { d.ship_system = -1; },
         [](const MissionSlot& s) { EXPECT_EQ(s.ship_system, kHome); }},
        {"code -6 kept", [](MissionDef& d, GameState&) { d.ship_system = -6; },
         [](const MissionSlot& s) { EXPECT_EQ(s.ship_system, -6); }},
        {"code 50 none", [](MissionDef& d, GameState&) { d.ship_system = 50; },
         [](const MissionSlot& s) { EXPECT_EQ(s.ship_system, -1); }},
        {"code -7 none", [](MissionDef& d, GameState&) { d.ship_system = -7; },
         [](const MissionSlot& s) { EXPECT_EQ(s.ship_system, -1); }},
        {"code -5 a linked system", [](MissionDef& d, GameState&) { d.ship_system = -5; },
         [](const MissionSlot& s) { EXPECT_EQ(s.ship_system, kNear); }},
        {"cargo, pay, government and counters",
         [](MissionDef& d, GameState& g) {
             auto& targets = g.mission_def_state[kDefinition];
             targets.cargo_type_id = 3;
             targets.cargo_qty_tons = 12;
             targets.reward = 99;  // the offer's figure; the slot takes the definition's pay
             d.pickup_mode = 1;
             d.drop_off_mode = 0;
             d.scan_mask = 0x0202;
             // The government is given as an id and stored as an index, 129 becoming 1. The amount
             // in the next line is kept only when that government is valid: the row with id 400,
             // which would be index 272, ends up with -1 and an amount of 0.
             d.value_46 = Id(kLeague);
             d.value_48 = 40;
             d.value_1630 = 3;
             d.pay = -40050;
             // The value has its top bit set, so it is negative in the definition's signed field.
             // The slot must give back 0x8401 as a positive number, without sign extension, or
             // tests of single flags would see extra high bits.
             d.flags_primary = static_cast<std::int16_t>(0x8401);
             d.flags_secondary = 3;
             d.can_abort = true;
         },
         [](const MissionSlot& s) {
             EXPECT_EQ(s.cargo_type_id, 3);
             EXPECT_EQ(s.cargo_qty_tons, 12);
             EXPECT_EQ(s.pickup_mode, 1);
             EXPECT_EQ(s.drop_off_mode, 0);
             EXPECT_EQ(s.scan_mask, 0x0202);
             EXPECT_EQ(s.completion_government, kLeague);
             EXPECT_EQ(s.completion_reward, 40);
             EXPECT_EQ(s.date_post_increment, 3);
             EXPECT_EQ(s.reward, -40050);
             EXPECT_EQ(s.flags_primary, 0x8401);
             EXPECT_EQ(s.flags_secondary, 3);
             EXPECT_TRUE(s.can_abort);
             EXPECT_FALSE(s.carrying_resources);
             EXPECT_EQ(s.template_id, kDefinition);
         }},
        {"completion government out of range",
         [](MissionDef& d, GameState&) {
             d.value_46 = 400;
             d.value_48 = 40;
         },
         [](const MissionSlot& s) {
             EXPECT_EQ(s.completion_government, -1);
             EXPECT_EQ(s.completion_reward, 0);
         }},
        {"texts and deadline",
         [](MissionDef& d, GameState&) {
             // Text ids of 0 or below mean no text and become -1, while positive ids are kept,
             // even one as low as 1. The raw copy of the brief id is exempt and keeps its 0.
             d.value_52_copy = 0;
             d.value_52 = 0;
             d.value_54 = 4001;
             d.cargo_loaded_text = -5;
             d.cargo_dropped_text = 4003;
             d.value_60 = 4004;
             d.value_62 = 1;
             d.value_88 = 0;
             d.value_68 = 4008;
             d.time_limit = 15;
         },
         [](const MissionSlot& s) {
             EXPECT_EQ(s.brief_text_raw, 0);  // unchanged
             EXPECT_EQ(s.brief_text_id, -1);
             EXPECT_EQ(s.quick_brief_text_id, 4001);
             EXPECT_EQ(s.cargo_loaded_text_id, -1);
             EXPECT_EQ(s.cargo_dropped_text_id, 4003);
             EXPECT_EQ(s.completion_text_id, 4004);
             EXPECT_EQ(s.failure_text_id, 1);
             EXPECT_EQ(s.refuse_text_id, -1);
             EXPECT_EQ(s.ship_done_text_id, 4008);
             EXPECT_EQ(s.time_limit_days_remaining, 15);
         }},
        {"no time limit", [](MissionDef& d, GameState&) { d.time_limit = 0; },
         [](const MissionSlot& s) { EXPECT_EQ(s.time_limit_days_remaining, game::kNoTimeLimit); }},
        {"name lists",
         [](MissionDef& d, GameState&) {
             d.value_42 = kSubtitleList;
             d.value_50 = 4999;  // missing list
         },
         [](const MissionSlot& s) {
             // The slot keeps the list id and the number of the drawn entry. A missing list keeps
             // its id too but gets entry -1, and the display name is still empty after population.
             EXPECT_EQ(s.ship_name_list_id, kSubtitleList);
             EXPECT_GE(s.ship_name_index, 1);
             EXPECT_LE(s.ship_name_index, 3);
             EXPECT_EQ(s.ship_subtitle_list_id, 4999);
             EXPECT_EQ(s.ship_subtitle_index, -1);
             EXPECT_TRUE(s.ship_display_name.empty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows write into the resolved targets and the definition, so both are put back to blank
        // before each one. The blank definition must then be marked as loaded, because population
        // refuses one that is not. The random engine runs on from row to row, which is why drawn
        // values are checked as ranges.
        game_->mission_def_state[kDefinition] = {};
        Def() = MissionDef{};
        Def().loaded = true;
        c.shape(Def(), *game_);
        // A slot left over from an earlier mission: population starts from the empty slot.
        Slot(5).ship_display_name = "Old";
        Slot(5).ships_destroyed = 4;
        Slot(5).carrying_resources = true;
        testkit::LogCapture log;
        ASSERT_TRUE(game::Mission_PopulateMissionSlotFromDef(*game_, kDefinition, 5));
        EXPECT_EQ(Slot(5).ships_destroyed, 0);
        EXPECT_TRUE(Slot(5).ship_display_name.empty());
        c.check(Slot(5));
        if (c.todo != nullptr) {
            EXPECT_EQ(log.Count(c.todo), 1u);
        }
    }
}

TEST_F(MissionSlotEventsTest, PopulationCopiesTheScriptsAndTheRawBlock) {
    MissionDef& def = Def();
    SetRawScript(def, game::MissionEvent::Accept, "B1");
    SetRawScript(def, game::MissionEvent::Refuse, "B2");
    SetRawScript(def, game::MissionEvent::Success, "B3");
    SetRawScript(def, game::MissionEvent::Failure, "B4");
    SetRawScript(def, game::MissionEvent::Abort, "B5");
    // The ship-done script fills its 255 bytes: no NUL ends it inside the field.
    std::fill_n(def.raw.begin() + 1632, game::kMissionScriptSize, 'B');
    // This byte directly follows the ship-done field, at 1632 + 255 = 1887. A reader that looked
    // for a NUL without stopping at the field size would take the X into the script.
    def.raw[1632 + 255] = 'X';  // outside the field
    def.raw.back() = 0x7E;
    // The slot's raw block is longer than a definition. Leftover bytes past the copied part must
    // be cleared, so one is planted here and expected to be 0 below.
    Slot(1).raw_definition.back() = 0x55;

    ASSERT_TRUE(game::Mission_PopulateMissionSlotFromDef(*game_, kDefinition, 1));
    const MissionSlot& s = Slot(1);
    // The texts stand in the numeric order of the events, since the loop uses the event number as
    // the index for both lists.
    const std::vector<std::string> expected = {"B1", "B2", "B3", "B4", "B5", std::string(255, 'B')};
    for (std::size_t event = 0; event < game::kMissionEventCount; ++event) {
        EXPECT_EQ(game::ScriptText_View(s.event_scripts[event]), expected[event]) << event;
    }
    EXPECT_TRUE(std::equal(def.raw.begin(), def.raw.end(), s.raw_definition.begin()));
    EXPECT_EQ(s.raw_definition[game::kMissionRawSize - 1], 0x7E);
    EXPECT_EQ(s.raw_definition.back(), 0);  // the block past the definition is zero
}

TEST_F(MissionSlotEventsTest, PopulationRefusals) {
    // The refused calls cover one past either end of the slot range, one past either end of the
    // definition table, and a definition that is not loaded. Slot 0 is compared whole afterwards,
    // so a refusal has to come before the first write to the slot.
    const MissionSlot before = Slot(0);
    EXPECT_FALSE(game::Mission_PopulateMissionSlotFromDef(*game_, kDefinition, 16));
    EXPECT_FALSE(game::Mission_PopulateMissionSlotFromDef(*game_, kDefinition, -1));
    EXPECT_FALSE(game::Mission_PopulateMissionSlotFromDef(*game_, -1, 0));
    EXPECT_FALSE(game::Mission_PopulateMissionSlotFromDef(*game_, 7, 0));  // not loaded
    EXPECT_FALSE(game::Mission_PopulateMissionSlotFromDef(
        *game_, static_cast<std::int16_t>(game_->scenario.missions.size()), 0));
    EXPECT_EQ(Slot(0), before);
}

// Every draw of a population, replayed in its order on the game's plain engine from the same state.
TEST_F(MissionSlotEventsTest, PopulationDrawsInItsOrder) {
    // These settings switch on the draws: flag 0x0800 fixes a ship class, start 3 uses the timer,
    // system code -2 is resolved with the engine, and each list needs an entry number.
    MissionDef& def = Def();
    def.flags_primary = 0x0800;
    def.ship_dude = Id(kDude - 128);
    def.ship_count = 2;
    def.ship_start = 3;
    def.ship_behavior = 0;
    def.ship_system = -2;
    def.value_42 = kNameList;
    def.value_50 = kSubtitleList;
    for (const std::uint32_t seed : {1u, 2u, 77u}) {
        SCOPED_TRACE(seed);
        game_->random.seed(seed);
        // The engine is copied before and after the population. Setting it back to the first copy
        // lets the expectations below make the same draws again and compare the outcomes.
        const std::mt19937 start = game_->random;
        ASSERT_TRUE(game::Mission_PopulateMissionSlotFromDef(*game_, kDefinition, 0));
        const std::mt19937 after = game_->random;
        const MissionSlot& s = Slot(0);

        game_->random = start;
        const game::DudeDef& dude = game_->scenario.dude_defs[kDude - 128];
        // From here each expectation uses up the draws of one population step, so the order of
        // these lines is itself what is tested. Swapping two of them, or adding a draw to the
        // population, shifts the values after that point.
        EXPECT_EQ(s.ship_class_choice, game::Dude_PickShipClassIndex(dude, game_->scenario, false, game_->random));
        EXPECT_EQ(s.aux_spawn_countdown, 70 + game::Random_UniformBelow(game_->random, 70));
        EXPECT_EQ(s.ship_spawn_delay, 100 + game::Random_UniformBelow(game_->random, 96));
        EXPECT_EQ(s.ship_system, game::Mission_ResolveShipSystemCode(*game_, -2));
        EXPECT_EQ(s.ship_name_index, 1 + game::Random_UniformBelow(game_->random, 4));
        EXPECT_EQ(s.ship_subtitle_index, 1 + game::Random_UniformBelow(game_->random, 3));
        // Equal engine states prove that the population made no draw beyond those replayed above.
        EXPECT_EQ(game_->random, after);
    }
}

TEST_F(MissionSlotEventsTest, ClassPickFallsBackToUnavailableClasses) {
    Def().flags_primary = 0x0800;
    Def().ship_dude = kDude;
    for (game::ShipClass& ship_class : game_->scenario.ship_classes) {
        // With no class available, the pick must still return one of the dude's two entries
        // instead of -1.
        ship_class.runtime_flag = false;
    }
    ASSERT_TRUE(game::Mission_PopulateMissionSlotFromDef(*game_, kDefinition, 0));
    EXPECT_GE(Slot(0).ship_class_choice, 0);
    EXPECT_LE(Slot(0).ship_class_choice, 1);
    // Without the flag no class is fixed.
    Def().flags_primary = 0;
    ASSERT_TRUE(game::Mission_PopulateMissionSlotFromDef(*game_, kDefinition, 0));
    EXPECT_EQ(Slot(0).ship_class_choice, -1);
}

// ---------------------------------------------------------------------------------------------
// Acceptance

TEST_F(MissionSlotEventsTest, AcceptanceWithEverySlotActiveChangesNothing) {
    for (auto& status : game_->mission_status) {
        status.active = true;
    }
    // A successful acceptance sets the roll to 0. The 40 must therefore survive a refusal, or the
    // mission would lose its roll without having been taken.
    game_->mission_availability_rolls[kDefinition] = 40;
    const auto slots = std::make_unique<std::array<MissionSlot, game::kMissionSlotCount>>(game_->mission_slots);
    const auto statuses = game_->mission_status;
    bool called = false;
    EXPECT_FALSE(game::Mission_Accept(*game_, kDefinition, [&](short) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(game_->mission_slots, *slots);
    EXPECT_EQ(game_->mission_status, statuses);
    EXPECT_EQ(game_->mission_availability_rolls[kDefinition], 40);
}

TEST_F(MissionSlotEventsTest, AcceptanceCargoRoom) {
    struct Case {
        const char* name;
        std::int16_t tons;
        std::int16_t held;       // commodity tons aboard
        std::int16_t class_id;   // the player's ship class (-1 none)
        bool accepted;
    };
    // The freighter holds 20 tons. With 15 aboard, 5 more just fit and 6 do not, while 21 exceed
    // the capacity even of an empty hold. Zero or negative tons skip the test, and so does a
    // player without a ship class.
    const std::vector<Case> cases = {
        {"no cargo, no test", 0, 20, kFreighter - 128, true},
        {"negative tons, no test", -4, 20, kFreighter - 128, true},
        {"fits", 5, 15, kFreighter - 128, true},
        {"capacity too small", 21, 0, kFreighter - 128, false},
        {"free space too small", 6, 15, kFreighter - 128, false},
        {"no ship class, no test", 50, 0, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An accepted row leaves its slot active, so the marks are cleared for the next row to
        // land in slot 0 again.
        for (auto& status : game_->mission_status) {
            status.active = false;
        }
        game_->mission_def_state[kDefinition].cargo_qty_tons = c.tons;
        game_->bins.fill(0);
        game_->bins[0] = c.held;
        game_->player->ship_class_id = c.class_id;
        EXPECT_EQ(game::Mission_Accept(*game_, kDefinition, {}), c.accepted);
        EXPECT_EQ(Status(0).active, c.accepted);
    }
}

TEST_F(MissionSlotEventsTest, AcceptancePriceNeverLeavesNegativeCredits) {
    struct Case {
        std::int32_t reward;
        std::int32_t credits;
        std::int32_t after;
    };
    // A pay of -50000 or less is a price: the amount beyond -50000 is charged at acceptance. So
    // -50100 costs 100 and turns 1000 credits into 900, and -50000 costs nothing. With only 40
    // credits the balance stops at 0. A pay of -40050 lies outside that range and leaves the
    // credits alone.
    for (const Case c : {Case{-50100, 40, 0}, Case{-50100, 1000, 900}, Case{-50000, 1000, 1000},
                         Case{-50100, 100, 0}, Case{-40050, 1000, 1000}}) {
        SCOPED_TRACE(c.reward);
        Status(0).active = false;
        Def().pay = c.reward;
        game_->player->credits = c.credits;
        ASSERT_TRUE(game::Mission_Accept(*game_, kDefinition, {}));
        EXPECT_EQ(game_->player->credits, c.after);
    }
}

TEST_F(MissionSlotEventsTest, AcceptanceTravelDone) {
    struct Case {
        const char* name;
        std::int16_t travel;
        bool dialog;
        bool landed;
        bool safe;
        bool done;
    };
    // Without a travel stellar the travel part counts as done at once. Otherwise a mission window
    // must be open and the stellar must be the player's current target. When landed that is
    // enough; in space it counts only with the safe switch off.
    const std::vector<Case> cases = {
        {"no travel stellar", -1, false, false, true, true},
        {"offer window, landed at the travel stellar", kNearPort, true, true, true, true},
        {"offer window, landed, safe off", kNearPort, true, true, false, true},
        {"ship offer in space, safe on", kNearPort, true, false, true, false},
        {"ship offer in space, safe off", kNearPort, true, false, false, true},
        {"no mission window", kNearPort, false, true, true, false},
        {"elsewhere", kFarPort, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Status(0).active = false;
        game_->mission_def_state[kDefinition].travel_stellar_id = c.travel;
        // The player's target is stored as a resource id, 129 here, whereas the travel stellar is
        // an index, 1. The acceptance has to convert one of them before comparing.
        game_->player->ai_secondary_target_slot = Id(kNearPort);
        game_->player_landed = c.landed;
        game_->safe = c.safe;
        // The scope must last through the acceptance, since it is what marks a mission window as
        // open. It ends with the row, so the next row starts without one.
        std::optional<game::MissionDialogScope> scope;
        if (c.dialog) {
            scope.emplace(*game_);
        }
        ASSERT_TRUE(game::Mission_Accept(*game_, kDefinition, {}));
        EXPECT_EQ(Status(0).travel_done, c.done);
    }
}

TEST_F(MissionSlotEventsTest, AcceptanceFillsTheStatusAndClearsTheRoll) {
    Status(0).active = true;
    // Slot 0 is taken, so the mission goes to slot 1. That slot is free but still carries marks
    // from an earlier mission, and the acceptance must clear them or the new mission would begin
    // as completed or failed.
    Status(1) = {false, true, true, true, 0, {}};
    Def().time_limit = 10;
    Def().flags_primary = 0x0400;
    Def().pickup_mode = 0;
    game_->mission_availability_rolls[kDefinition] = 55;
    std::vector<short> accepted;
    ASSERT_TRUE(game::Mission_Accept(*game_, kDefinition, [&](short index) { accepted.push_back(index); }));
    EXPECT_EQ(accepted, std::vector<short>{kDefinition});
    EXPECT_TRUE(Status(1).active);
    EXPECT_FALSE(Status(1).objective_complete);
    EXPECT_FALSE(Status(1).failed);
    EXPECT_EQ(Status(1).flags_primary, 0x0400);
    EXPECT_EQ(Status(1).deadline, game::GameDate_DaysFromToday(*game_, 10));
    EXPECT_TRUE(Slot(1).carrying_resources);
    // Rolls are drawn from 1 to 100, so 0 cannot be mistaken for a drawn one.
    EXPECT_EQ(game_->mission_availability_rolls[kDefinition], 0);
}

TEST_F(MissionSlotEventsTest, AcceptanceOfAMissionWithNothingLeftEndsIt) {
    RecordScripts();
    // Flag 0x0001 ends a mission right after its acceptance when it has no ships and no return
    // stellar, the player is landed and the offer was not made in space.
    Def().flags_primary = 0x0001;
    SetRawScript(Def(), game::MissionEvent::Abort, "B70");
    game_->player_landed = true;
    std::vector<short> accepted;
    ASSERT_TRUE(game::Mission_Accept(*game_, kDefinition, [&](short index) {
        accepted.push_back(index);
        events_.push_back("callback");
    }));
    EXPECT_EQ(accepted, std::vector<short>{kDefinition});
    EXPECT_FALSE(Status(0).active);
    EXPECT_TRUE(game::ControlBit_Test(*game_, 70));
    // The acceptance is reported before the automatic abort starts, so the callback hears of the
    // mission even though it is over when the call returns. OnAccept is recorded although this
    // test sets no acceptance script.
    EXPECT_EQ(events_, (std::vector<std::string>{"OnAccept", "callback", "OnAbort (auto)"}));

    // With ships, a return stellar, in space or from a script's offer in space it stays.
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Case> stays = {
        {"ships", [&] { Def().ship_count = 1; }},
        {"return stellar", [&] { game_->mission_def_state[kDefinition].return_stellar_id = kHomePort; }},
        {"in space", [&] { game_->player_landed = false; }},
        {"offer from space", [&] { game_->mission_offer_in_space = true; }},
        {"no flag", [&] { Def().flags_primary = 0; }},
    };
    for (const Case& c : stays) {
        SCOPED_TRACE(c.name);
        // Each row starts from the state in which the mission would end and then changes one
        // condition. Since the mission stays active in each row, any single condition is enough to
        // keep it.
        Status(0).active = false;
        Def().ship_count = 0;
        Def().flags_primary = 0x0001;
        game_->mission_def_state[kDefinition].return_stellar_id = -1;
        game_->player_landed = true;
        game_->mission_offer_in_space = false;
        c.change();
        ASSERT_TRUE(game::Mission_Accept(*game_, kDefinition, {}));
        EXPECT_TRUE(Status(0).active);
    }
}

TEST_F(MissionSlotEventsTest, AcceptanceOrder) {
    RecordScripts();
    SetRawScript(Def(), game::MissionEvent::Accept, "B71");
    Def().pay = -50100;
    Def().pickup_mode = 0;
    Def().value_46 = Id(kConcord);
    ASSERT_TRUE(game::Mission_Accept(*game_, kDefinition, [&](short) {
        events_.push_back("callback");
        // Price, cargo and travel test all came before the callback.
        EXPECT_EQ(game_->player->credits, 900);
        EXPECT_TRUE(Slot(0).carrying_resources);
        EXPECT_TRUE(Status(0).travel_done);
    }));
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].label, "OnAccept");
    EXPECT_EQ(calls_[0].slot, 0);
    EXPECT_TRUE(calls_[0].active);  // the slot is taken before its script runs
    // The script sees the state before the price, the cargo and the travel test: still 1000
    // credits, nothing aboard. The callback above, which comes last, already finds 900 credits and
    // the cargo loaded.
    EXPECT_EQ(calls_[0].credits, 1000);
    EXPECT_FALSE(calls_[0].carrying);
    EXPECT_FALSE(calls_[0].travel_done);
    EXPECT_EQ(events_, (std::vector<std::string>{"OnAccept", "callback"}));
    EXPECT_TRUE(game::ControlBit_Test(*game_, 71));
}

// An acceptance script that accepts its own mission again fills the next slots until all 16 are
// taken: each slot is active before its script runs.
TEST_F(MissionSlotEventsTest, NestedAcceptancesStopAtSixteenSlots) {
    // Scripts name missions by resource id, so S130 accepts the definition at index 2 again. The
    // recursion ends when an acceptance finds no free slot and refuses.
    SetRawScript(Def(), game::MissionEvent::Accept, "S130");
    std::vector<short> accepted;
    ASSERT_TRUE(game::Mission_Accept(*game_, kDefinition, [&](short index) { accepted.push_back(index); }));
    EXPECT_EQ(accepted.size(), game::kMissionSlotCount);
    for (const auto& status : game_->mission_status) {
        EXPECT_TRUE(status.active);
    }
}

TEST_F(MissionSlotEventsTest, DialogScopeRestoresTheValueItFound) {
    // The outer scope is tried over both starting values. One that simply wrote false at its end
    // would close a window that was open before it, and an inner scope would do the same to the
    // outer one.
    for (const bool before : {false, true}) {
        game_->mission_dialog_open = before;
        {
            const game::MissionDialogScope outer(*game_);
            EXPECT_TRUE(game_->mission_dialog_open);
            {
                const game::MissionDialogScope inner(*game_);
                EXPECT_TRUE(game_->mission_dialog_open);
            }
            EXPECT_TRUE(game_->mission_dialog_open);
        }
        EXPECT_EQ(game_->mission_dialog_open, before);
    }
}

// ---------------------------------------------------------------------------------------------
// The end events

TEST_F(MissionSlotEventsTest, SuccessOrder) {
    RecordScripts();
    // Success takes its parts from these fields: value_60 is the text, value_46 the government,
    // value_48 the change in its record, value_1630 the days that pass, and pay the credits.
    Def().value_60 = kCompletionDesc;
    Def().value_46 = Id(kConcord);
    Def().value_48 = 10;
    Def().value_1630 = 2;
    Def().pay = 5000;
    SetRawScript(Def(), game::MissionEvent::Success, "B72");
    // The target must be set before Activate, because population copies it into the slot and the
    // text takes its destination from there.
    game_->mission_def_state[kDefinition].travel_stellar_id = kNearPort;
    Activate(3);
    Slot(3).carrying_resources = true;
    game_->mission_last_roll_stellar = 4;
    std::vector<MissionDialogText> texts;
    game::Mission_Succeed(*game_, 3, [&](const MissionDialogText& text) {
        texts.push_back(text);
        events_.push_back("sink");
        // The text is shown while the slot is still active; the slot is freed afterwards, before
        // the success script runs.
        EXPECT_TRUE(Status(3).active);
    });
    EXPECT_EQ(events_, (std::vector<std::string>{"sink", "OnSuccess"}));
    ASSERT_EQ(texts.size(), 1u);
    // The pay of 5000 is written with a thousands separator, the destination is the name of the
    // travel stellar, and 7 is the graphic number stored with the text.
    EXPECT_EQ(texts[0], (MissionDialogText{"Paid 5,000 at Near Port.", 7}));
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_FALSE(calls_[0].active);
    EXPECT_EQ(calls_[0].date, (game::GameDate{1187, 6, 14}));  // days, record and pay follow
    EXPECT_EQ(calls_[0].home_record, 0);
    EXPECT_EQ(calls_[0].credits, 1000);
    EXPECT_EQ(game_->date, (game::GameDate{1187, 6, 16}));
    EXPECT_EQ(game_->legal_status[kHome], 10);
    EXPECT_EQ(game_->player->credits, 6000);
    EXPECT_EQ(game_->mission_last_roll_stellar, -1);
    EXPECT_TRUE(game::ControlBit_Test(*game_, 72));
    EXPECT_FALSE(Status(3).active);
    EXPECT_TRUE(Slot(3).carrying_resources);  // the success leaves the cargo flag
}

TEST_F(MissionSlotEventsTest, SuccessLeavesTheMissionShips) {
    Activate(3);
    game::Ship& ship = game_->ships[4];
    ship.in_use = true;
    ship.mission_fleet_slot = 3;
    ship.squad_leader_ship_slot = 0;
    game::Mission_Succeed(*game_, 3, {});
    // A success does not release the mission's ships. Failure and abort do, setting this field to
    // -1.
    EXPECT_EQ(ship.mission_fleet_slot, 3);
    EXPECT_EQ(ship.squad_leader_ship_slot, 0);
}

TEST_F(MissionSlotEventsTest, FailureOrder) {
    RecordScripts();
    Def().value_62 = kFailureDesc;
    Def().value_46 = Id(kConcord);
    // Given as a negative amount, so the failure improves the record: losing -3 takes it from 20
    // to 23.
    Def().value_48 = -7;  // a failure loses half of it: -7 / 2 toward zero is -3
    SetRawScript(Def(), game::MissionEvent::Failure, "B73");
    game_->mission_def_state[kDefinition].travel_stellar_id = kFarPort;
    Activate(2);
    Slot(2).carrying_resources = true;
    game::Ship& ship = game_->ships[6];
    ship.in_use = true;
    ship.mission_fleet_slot = 2;
    game_->legal_status[kHome] = 20;
    game_->legal_status[kNear] = 20;
    game::Mission_Fail(*game_, 2, [&](const MissionDialogText& text) {
        // The order in a failure is the script, the legal change, the freeing of the slot, the
        // text, and last the release of the ships. Success differs in showing its text before its
        // script runs.
        events_.push_back("sink");
        EXPECT_EQ(text, (MissionDialogText{"You failed Far Port.", 8}));
        EXPECT_EQ(game_->legal_status[kHome], 23);  // the record changed first
        EXPECT_EQ(ship.mission_fleet_slot, 2);        // the ships are released after the text
        EXPECT_FALSE(Status(2).active);
    });
    EXPECT_EQ(events_, (std::vector<std::string>{"OnFailure", "sink"}));
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_TRUE(calls_[0].active);
    EXPECT_EQ(calls_[0].home_record, 20);
    EXPECT_EQ(game_->legal_status[kHome], 23);
    EXPECT_EQ(game_->legal_status[kNear], 20);  // only the government's own systems
    EXPECT_EQ(ship.mission_fleet_slot, -1);
    // Failure drops the cargo mark, whereas success leaves it set.
    EXPECT_FALSE(Slot(2).carrying_resources);
    EXPECT_FALSE(Status(2).active);
    EXPECT_TRUE(game::ControlBit_Test(*game_, 73));
}

TEST_F(MissionSlotEventsTest, DebriefTextsThatCannotBeShown) {
    struct Case {
        const char* name;
        bool success;
        std::int16_t desc;
        bool sink;
        // A text that is missing, empty or has no sink is logged and not shown. One that names a
        // movie is shown all the same, and the log notes that the movie was not played.
        std::vector<std::string> lines;  // the event's own Todo lines
        int shown;
    };
    const std::vector<Case> cases = {
        {"failure, dësc missing", false, 4999, true, {"[TODO(decomp)] mission failure debrief dësc 4999 loaded empty"}, 0},
        {"failure, dësc empty", false, kEmptyDesc, true, {"[TODO(decomp)] mission failure debrief dësc 4400 loaded empty"}, 0},
        {"failure, no sink", false, kFailureDesc, false,
         {"[TODO(decomp)] mission failure debrief dialog (misn 2 id 4200) has no UI sink"}, 0},
        {"success, dësc missing", true, 4999, true, {"[TODO(decomp)] mission success debrief dësc 4999 loaded empty"}, 0},
        {"success, no sink", true, kCompletionDesc, false,
         {"[TODO(decomp)] mission success debrief dialog (misn 2 id 4100) has no UI sink"}, 0},
        {"success, movie", true, kMovieDesc, true,
         {"[TODO(decomp)] mission debrief dësc 4300 names movie 'Ending', which is not played"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the text of the event under test is set. The other id is 0, meaning no text, so it
        // cannot add a log line or a call of the sink.
        Def().value_60 = c.success ? c.desc : 0;
        Def().value_62 = c.success ? 0 : c.desc;
        Def().value_46 = Id(kConcord);
        Def().value_48 = 10;
        game_->legal_status[kHome] = 0;
        Activate(0);
        int shown = 0;
        game::MissionDialogSink sink;
        if (c.sink) {
            sink = [&](const MissionDialogText&) { ++shown; };
        }
        testkit::LogCapture log;
        if (c.success) {
            game::Mission_Succeed(*game_, 0, sink);
        } else {
            game::Mission_Fail(*game_, 0, sink);
        }
        for (const std::string& line : c.lines) {
            EXPECT_EQ(log.Count(line), 1u) << line;
        }
        EXPECT_EQ(shown, c.shown);
        // The event goes on without its text.
        EXPECT_FALSE(Status(0).active);
        // The rest of the event must not depend on the text. Success adds the full 10 to the
        // record, and failure takes away half of it, 5.
        EXPECT_EQ(game_->legal_status[kHome], c.success ? 10 : -5);
    }
}

TEST_F(MissionSlotEventsTest, AbortRunsItsScriptAfterReleasingTheShips) {
    RecordScripts();
    SetRawScript(Def(), game::MissionEvent::Abort, "B74");
    Activate(1);
    Status(1).travel_done = true;
    Status(1).failed = true;
    game::Ship& ship = game_->ships[8];
    ship.in_use = true;
    ship.mission_fleet_slot = 1;
    // Replaces the runner set by RecordScripts with one that looks at the ship from inside the
    // script run. By then the ship must be released while the slot is still active, so the script
    // can still refer to its own mission.
    game::Mission_SetScriptRunnerForTesting([&](GameState& game, std::string_view script, std::int16_t slot,
                                               const game::ScriptTraceLabel& label,
                                               const game::MissionAcceptanceSink& sink) {
        events_.push_back(std::string(label.name));
        EXPECT_EQ(ship.mission_fleet_slot, -1);
        EXPECT_TRUE(game.mission_status[1].active);
        game::ControlScript_RunForMission(game, script, slot, label, sink);
    });
    game::Mission_Abort(*game_, 1, true, {});
    EXPECT_EQ(events_, std::vector<std::string>{"OnAbort"});
    EXPECT_TRUE(game::ControlBit_Test(*game_, 74));
    EXPECT_FALSE(Status(1).active);
    EXPECT_TRUE(Status(1).travel_done);  // the other flags stay
    EXPECT_TRUE(Status(1).failed);
}

TEST_F(MissionSlotEventsTest, AutomaticAbortOrder) {
    RecordScripts();
    SetRawScript(Def(), game::MissionEvent::Abort, "B75");
    Def().value_1630 = 1;
    // In the primary flags 0x0008 takes 100 fuel, here from 300 down to 200, and 0x0040 costs five
    // times value_48 in legal record. The secondary flag 0x0002 pays out the mission's reward, so
    // 1000 credits become 4000.
    Def().flags_primary = 0x0008 | 0x0040;
    Def().flags_secondary = 0x0002;
    Def().pay = 3000;
    Def().value_46 = Id(kConcord);
    Def().value_48 = 4;
    Activate(6);
    Slot(6).carrying_resources = true;
    game_->player->fuel_points = 300.0f;
    game::Ship& ship = game_->ships[9];
    ship.in_use = true;
    ship.mission_fleet_slot = 6;
    game_->mission_last_roll_stellar = 3;

    game::Mission_AutoAbort(*game_, 6);

    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].label, "OnAbort (auto)");
    EXPECT_TRUE(calls_[0].active);
    // The script runs before the day passes and before the pay, and the slot is still active at
    // that point, unlike in a success.
    EXPECT_EQ(calls_[0].date, (game::GameDate{1187, 6, 14}));
    EXPECT_EQ(calls_[0].credits, 1000);
    EXPECT_EQ(game_->date, (game::GameDate{1187, 6, 15}));
    EXPECT_EQ(game_->player->fuel_points, 200.0f);
    EXPECT_EQ(game_->player->credits, 4000);
    EXPECT_EQ(game_->legal_status[kHome], -20);  // -5 x 4, not spread
    EXPECT_EQ(game_->legal_status[kNear], 0);
    EXPECT_EQ(ship.mission_fleet_slot, -1);
    EXPECT_FALSE(Slot(6).carrying_resources);
    EXPECT_FALSE(Status(6).active);
    EXPECT_EQ(game_->mission_last_roll_stellar, -1);
    EXPECT_TRUE(game::ControlBit_Test(*game_, 75));
}

TEST_F(MissionSlotEventsTest, AutomaticAbortLegalChange) {
    struct Case {
        std::uint16_t primary;
        std::uint16_t secondary;
        bool safe;
        std::int16_t home;
        std::int16_t near;
        std::int32_t credits;
    };
    // With 0x0040 the loss of 30 takes the place of the gain of 6, and it stays with Concord's own
    // systems. The gain spreads, giving the allied Near half, 3. The pay of 600 depends on 0x0002
    // alone, so it arrives even with the switch off.
    const std::vector<Case> cases = {
        {0x0040, 0, true, -30, 0, 1000},        // costs record: -5 x 6, only the own systems
        {0, 0x0002, true, 6, 3, 1600},          // pays and changes the record, spread
        {0x0040, 0x0002, true, -30, 0, 1600},
        {0x0040, 0x0002, false, 0, 0, 1600},    // the record changes only with the switch
        {0, 0, true, 0, 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.primary << " " << c.secondary << " " << c.safe);
        Def().flags_primary = static_cast<std::int16_t>(c.primary);
        Def().flags_secondary = static_cast<std::int16_t>(c.secondary);
        Def().pay = 600;
        Def().value_46 = Id(kConcord);
        Def().value_48 = 6;
        game_->safe = c.safe;
        game_->legal_status.assign(game_->legal_status.size(), 0);
        game_->player->credits = 1000;
        Activate(0);
        game::Mission_AutoAbort(*game_, 0);
        EXPECT_EQ(game_->legal_status[kHome], c.home);
        EXPECT_EQ(game_->legal_status[kNear], c.near);
        EXPECT_EQ(game_->player->credits, c.credits);
    }
}

TEST_F(MissionSlotEventsTest, QuickFailure) {
    for (const bool can_abort : {true, false}) {
        SCOPED_TRACE(can_abort);
        RecordScripts();
        events_.clear();
        SetRawScript(Def(), game::MissionEvent::Failure, "B76");
        SetRawScript(Def(), game::MissionEvent::Abort, "B77");
        // Only an abortable mission loses its slot here. One that cannot be aborted stays active
        // and is marked as failed.
        Def().can_abort = can_abort;
        Activate(0);
        // Activate leaves the failed mark alone, so the first pass would otherwise hand its mark
        // to the second one and hide a missing write.
        Status(0).failed = false;
        game::ControlBit_Write(*game_, 77, false);
        game::Mission_FailQuick(*game_, 0);
        EXPECT_EQ(events_, std::vector<std::string>{"OnFailure (quick)"});
        EXPECT_TRUE(Status(0).failed);
        EXPECT_EQ(Status(0).active, !can_abort);
        // The slot is freed without the abort script, whose B77 would have set this bit.
        EXPECT_FALSE(game::ControlBit_Test(*game_, 77));
    }
}

// ---------------------------------------------------------------------------------------------
// Legal changes, denials and cargo room

TEST_F(MissionSlotEventsTest, LegalChangeRows) {
    struct Case {
        const char* name;
        std::int16_t government;
        std::int16_t amount;
        bool propagate;
        std::array<std::int16_t, 4> records;  // Home, Near, Far, Wild
    };
    // Allies get half the amount and enemies half with the sign turned, rounded toward zero: 3
    // gives Near 1 and Far -1, and -3 gives -1 and 1. Hostility works from either side, so 8 with
    // the Reavers costs Home 4. Numbers outside the government table change nothing.
    const std::vector<Case> cases = {
        {"government 256", 256, 10, true, {0, 0, 0, 0}},
        {"government -1", -1, 10, true, {0, 0, 0, 0}},
        {"odd amount spread", kConcord, 3, true, {3, 1, -1, 0}},
        {"negative amount spread", kConcord, -3, true, {-3, -1, 1, 0}},
        {"not spread", kConcord, 3, false, {3, 0, 0, 0}},
        {"from the hostile side", kReavers, 8, true, {-4, 0, 8, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game_->legal_status.assign(game_->legal_status.size(), 0);
        game::Player_ApplyMissionLegalChange(*game_, c.government, c.amount, c.propagate);
        for (int system = 0; system < 4; ++system) {
            EXPECT_EQ(game_->legal_status[static_cast<std::size_t>(system)],
                      c.records[static_cast<std::size_t>(system)])
                << system;
        }
    }
}

TEST_F(MissionSlotEventsTest, LegalChangeWithAShortRecordTable) {
    // The Reavers' own system is index 2 and has no record here, so their gain of 8 is left out.
    // Home is still in the table and gets its -4, and the table does not grow.
    game_->legal_status.assign(2, 0);  // a table shorter than the systems: no read past its end
    game::Player_ApplyMissionLegalChange(*game_, kReavers, 8, true);
    EXPECT_EQ(game_->legal_status, (std::vector<std::int16_t>{-4, 0}));
}

TEST_F(MissionSlotEventsTest, DenialRows) {
    struct Case {
        const char* name;
        std::int16_t entry;
        bool sink;
        std::vector<MissionDialogText> shown;
        const char* todo;
    };
    // Empty and missing entries are both passed over silently, without a call of the sink. Without
    // a sink the log line names the entry in hexadecimal, 0x166 being 358.
    const std::vector<Case> cases = {
        {"present", 357, true, {{"Your ship cannot carry that much.", 0}}, nullptr},
        {"empty entry", 359, true, {}, nullptr},
        {"missing entry", 400, true, {}, nullptr},
        {"no sink", 358, false, {}, "[TODO(decomp)] mission interaction denial STR# 0x7d2 0x166 has no UI sink"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MissionDialogText> shown;
        game::MissionDialogSink sink;
        if (c.sink) {
            sink = [&](const MissionDialogText& text) { shown.push_back(text); };
        }
        testkit::LogCapture log;
        game::Mission_ShowDenialText(*game_, sink, c.entry);
        EXPECT_EQ(shown, c.shown);
        if (c.todo != nullptr) {
            EXPECT_EQ(log.Count(c.todo), 1u);
        }
    }
}

TEST_F(MissionSlotEventsTest, CargoRoomRows) {
    struct Case {
        const char* name;
        std::int16_t tons;
        std::int16_t held;
        bool fits;
        std::vector<std::string> shown;
    };
    // Capacity is tested before free space, and only one message is shown. In the third row 21
    // tons exceed both, yet the player reads just the capacity text. In the fourth, 6 tons would
    // suit an empty hold but not the 5 tons left beside the cargo.
    const std::vector<Case> cases = {
        {"no cargo", 0, 20, true, {}},
        {"fits", 5, 15, true, {}},
        {"capacity below", 21, 0, false, {"Your ship cannot carry that much."}},
        {"free space below", 6, 15, false, {"You have no room for that cargo."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game_->bins.fill(0);
        game_->bins[1] = c.held;
        // Set to true in each row, because a cargo that fits marks the stats as stale and the next
        // row would otherwise inherit that. A row with 0 tons counts as fitting too.
        game_->player_stats_valid = true;
        std::vector<std::string> shown;
        EXPECT_EQ(game::Mission_CheckCargoRoom(*game_, c.tons,
                                               [&](const MissionDialogText& text) { shown.push_back(text.text); }),
                  c.fits);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(game_->player_stats_valid, !c.fits);  // stale only when the cargo fits
    }
}

// ---------------------------------------------------------------------------------------------
// The sound forms

TEST_F(MissionSlotEventsTest, LegalRecordsSaturateInSixteenBits) {
    game_->legal_status[kHome] = 32000;
    game_->legal_status[kNear] = -32000;
    game::Player_ApplyMissionLegalChange(*game_, kConcord, 1000, false);
    game::Player_ApplyMissionLegalChange(*game_, kLeague, -1000, false);
    // The sum is 33000, which would wrap to -32536 in 16 bits. The other way, -33000 stops at
    // -32768.
    EXPECT_EQ(game_->legal_status[kHome], 32767);  // not wrapped to a criminal record
    EXPECT_EQ(game_->legal_status[kNear], -32768);

    // -5 x 7000 is a loss at the floor, not a 16-bit wrap into a bonus.
    game_->legal_status.assign(game_->legal_status.size(), 0);
    Def().flags_primary = 0x0040;
    Def().value_46 = Id(kConcord);
    // Five times 7000 is 35000, more than a 16-bit value can hold even before it is added;
    // wrapped, the loss of 35000 would read as a gain of 30536.
    Def().value_48 = 7000;
    Activate(0);
    game::Mission_AutoAbort(*game_, 0);
    EXPECT_EQ(game_->legal_status[kHome], -32768);
}

TEST_F(MissionSlotEventsTest, AutomaticAbortFuelStopsAtZero) {
    Def().flags_primary = 0x0008;
    Activate(0);
    game_->player->fuel_points = 60.0f;
    game::Mission_AutoAbort(*game_, 0);
    // The abort takes 100 fuel, but only 60 are left, so the tank ends at 0 and not at -40.
    EXPECT_EQ(game_->player->fuel_points, 0.0f);
}

// The success frees its slot before its script: a follow-up the script accepts lands in that slot,
// and the success still passes its own days, standing and pay and leaves the follow-up alone.
TEST_F(MissionSlotEventsTest, AFollowUpAcceptedBySuccessKeepsItsSlot) {
    SetRawScript(Def(), game::MissionEvent::Success, "S131");
    Def().value_1630 = 1;
    Def().value_46 = Id(kConcord);
    Def().value_48 = 5;
    Def().pay = 700;
    MissionDef& follow_up = Def(kFollowUp);
    // The follow-up's days, government, amount and pay all differ from those of the first mission.
    // If the success read them from the slot after its script had run, it would apply these and
    // the sums below would be far off.
    follow_up.value_1630 = 9;
    follow_up.value_46 = Id(kReavers);
    follow_up.value_48 = 90;
    follow_up.pay = 90000;
    follow_up.pickup_mode = 0;
    Activate(0);
    game::Mission_Succeed(*game_, 0, {});
    EXPECT_TRUE(Status(0).active);
    EXPECT_EQ(Slot(0).template_id, kFollowUp);
    // Loaded by the follow-up's own acceptance, since its pickup mode is 0. The success must not
    // touch the slot after its script, or this mark could be lost.
    EXPECT_TRUE(Slot(0).carrying_resources);
    EXPECT_EQ(game_->date, (game::GameDate{1187, 6, 15}));
    EXPECT_EQ(game_->legal_status[kHome], 5);
    // Half of 5 rounds to 2, and the Reavers are hostile to Concord, so Far loses 2. The 90 from
    // the follow-up's definition must not show up here.
    EXPECT_EQ(game_->legal_status[kFar], -2);
    EXPECT_EQ(game_->player->credits, 1700);
}

// The same for an automatic abort whose script ends the mission and accepts another.
TEST_F(MissionSlotEventsTest, AFollowUpAcceptedByAnAutomaticAbortKeepsItsSlot) {
    SetRawScript(Def(), game::MissionEvent::Abort, "A130 S131");
    Def().flags_secondary = 0x0002;
    Def().pay = 700;
    Activate(0);
    game::Mission_AutoAbort(*game_, 0);
    // The mark of the running abort keeps A from ending the slot inside its own script; the
    // follow-up takes the next free slot.
    EXPECT_FALSE(Status(0).active);
    EXPECT_TRUE(Status(1).active);
    EXPECT_EQ(Slot(1).template_id, kFollowUp);
    EXPECT_EQ(game_->player->credits, 1700);

    // A failure whose script aborts its own mission and accepts another into the freed slot.
    SetRawScript(Def(), game::MissionEvent::Failure, "A130 S131");
    Def().value_46 = Id(kConcord);
    Def().value_48 = 10;
    // Clearing the mark frees slot 1 without running any event, so the second half begins with the
    // mission in slot 0 alone.
    Status(1).active = false;
    Activate(0);
    game_->ships[5].in_use = true;
    game_->ships[5].mission_fleet_slot = 0;
    game::Mission_Fail(*game_, 0, {});
    // The failure must not clear the active mark after its script when the slot already holds
    // another mission.
    EXPECT_TRUE(Status(0).active);
    EXPECT_EQ(Slot(0).template_id, kFollowUp);
    // Half of the failed mission's 10 is lost, although the slot belongs to the follow-up by the
    // time the record changes.
    EXPECT_EQ(game_->legal_status[kHome], -5);
}

// An acceptance script that ends its own mission and accepts another into the freed slot: the
// first acceptance still charges its price, and leaves the second mission's cargo and travel alone.
TEST_F(MissionSlotEventsTest, AFollowUpAcceptedByAnAcceptanceScriptKeepsItsSlot) {
    SetRawScript(Def(), game::MissionEvent::Accept, "A130 S131");
    Def().pickup_mode = 0;
    // A price of 300, which takes the credits from 1000 to 700. It is due even though the script
    // has already ended the mission it belongs to.
    Def().pay = -50300;
    MissionDef& follow_up = Def(kFollowUp);
    // The follow-up loads nothing at acceptance, while the first mission's pickup mode 0 would. A
    // cargo mark in slot 0 would therefore mean that the first acceptance had written into the
    // wrong mission; the travel mark shows the same, as only the follow-up has a travel stellar.
    follow_up.pickup_mode = 1;
    follow_up.travel_locator = Id(kFarPort);  // the script resolves the targets anew
    std::vector<short> accepted;
    ASSERT_TRUE(game::Mission_Accept(*game_, kDefinition, [&](short index) { accepted.push_back(index); }));
    // The inner acceptance finishes inside the outer one's script, so its callback comes first.
    EXPECT_EQ(accepted, (std::vector<short>{kFollowUp, kDefinition}));
    EXPECT_TRUE(Status(0).active);
    EXPECT_EQ(Slot(0).template_id, kFollowUp);
    EXPECT_FALSE(Slot(0).carrying_resources);
    EXPECT_FALSE(Status(0).travel_done);
    EXPECT_EQ(game_->player->credits, 700);
    EXPECT_FALSE(Status(1).active);
}

TEST_F(MissionSlotEventsTest, ShipsLeavingPlayInTheLandingPassAreNobodysTarget) {
    Activate(2);
    game::Ship& mission_ship = game_->ships[3];
    mission_ship.in_use = true;
    mission_ship.mission_fleet_slot = 2;
    mission_ship.squad_leader_ship_slot = 0;
    mission_ship.ship_class_id = kFreighter - 128;
    game::Ship& hunter = game_->ships[7];
    hunter.in_use = true;
    hunter.primary_target_ship_slot = 3;
    game_->player->primary_target_ship_slot = 3;
    // With this mark set, releasing a mission ship also takes it out of play. Ships that still aim
    // at slot 3 would then point to an empty slot, or to whichever ship fills it next, so both the
    // hunter's and the player's target must be cleared.
    game_->mission_landing_pass = true;
    game::Mission_Abort(*game_, 2, false, {});
    EXPECT_FALSE(mission_ship.in_use);
    // The released ship falls back to the default behaviour of its class, which SetUp gave the
    // freighter as 2.
    EXPECT_EQ(mission_ship.ai_behavior_code, 2);
    EXPECT_EQ(hunter.primary_target_ship_slot, -1);
    EXPECT_EQ(game_->player->primary_target_ship_slot, -1);
}

}  // namespace
