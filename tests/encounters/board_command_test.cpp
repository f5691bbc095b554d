// The board key's rules with a recording host: who may be boarded, how close and how slow the
// player must be, the heading test, mission pickups and rescues, and what boarding does with
// escorts, fighters, personalities and every other ship.
#include "encounters/board_command.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ai/ai_codes.hpp"
#include "ai/ship_queries.hpp"
#include "encounters/boarding_fixture.hpp"
#include "flight/targeting_queries.hpp"
#include "kit/ship_writers.hpp"
#include "missions/mission_availability.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/string_archive.hpp"

namespace {

using testkit::BoardingWorld;
using testkit::kBoardedSlot;

// Slot of the patrol that witnesses a boarding. It must stay clear of the target's slot 5 and of
// the escorts, which the outcome table puts in slots 20 to 25.
constexpr std::int16_t kGuardSlot = 12;
constexpr std::int16_t kPersonality = 4;
// The recorded event for an offer contains this number, so the tests look for "offer 2".
constexpr std::int16_t kLinkedMission = 2;
constexpr std::size_t kFighterOutfit = 30;

struct Sound {
    int index;
    int priority;
    // Lets a test compare the whole list of sounds at once, so an extra or repeated sound fails
    // too. Refusals below expect {3, 1}, a completed pickup, rescue or recovery {4, 8}.
    bool operator==(const Sound&) const = default;
};

class BoardCommandTest : public ::testing::Test, public BoardingWorld {
public:
    // The host callbacks only record. They all append to one event list, which keeps the order
    // between sounds, dialogs and windows; sounds and dialogs also go to lists of their own with
    // their details.
    BoardCommandTest() {
        target->pos_x = 0.0f;
        target->armor = 10.0f;  // well below a third of 300
        host.play_ui_sound = [this](int index, int priority) {
            sounds.push_back({index, priority});
            events.push_back("sound " + std::to_string(index));
        };
        host.mission_dialog = [this](const game::MissionDialogText& text) {
            dialogs.push_back(text.text);
            events.push_back("dialog");
        };
        host.play_boarding_sound = [this] { events.push_back("boarding sound"); };
        host.run_plunder_window = [this] { events.push_back("plunder"); };
        host.run_mission_offer = [this](std::int16_t mission) {
            events.push_back("offer " + std::to_string(mission));
            // The window runs while the offer marks are set.
            offer_slot_seen = game->offering_ship_slot;
            return offer_result;
        };
    }

    // The boarding texts, a shän for the hauler (60 × 40) and a short one for the fighter class.
    void OpenData(bool with_texts = true) {
        // With the flag off, list 2002 stays empty. Some messages then come from built-in texts,
        // while the refusal line shows no text at all.
        std::map<std::uint16_t, std::string> texts;
        if (with_texts) {
            texts = {{3, "Energy transfer complete"}, {126, "Rescued."},      {127, "Escort back."}, {128, "Fighter home."},
                     {129, "Into the bay."}, {130, "Cannot board."}, {131, "Too far."},
                     {132, "Too fast."},     {357, "Too big for the hold."}, {358, "No free space."}};
        }
        archive.List(2002, texts);
        // A ship class finds its shän under id 128 + class. This one has 80 bytes and is accepted;
        // the fighter's, cut to 53 bytes, is treated as invalid, so its 90 × 90 must not appear
        // anywhere.
        const std::vector<std::uint8_t> shan = kit::ShanWriter(80).Sprite(1000, 1).Size(60, 40).Build();
        archive.Resource(kit::ShanWriter::Type(), static_cast<std::int16_t>(128 + testkit::kAiTrader), shan);
        const std::vector<std::uint8_t> short_shan = kit::ShanWriter(53).Sprite(1000, 1).Size(90, 90).Build();
        archive.Resource(kit::ShanWriter::Type(), static_cast<std::int16_t>(128 + testkit::kAiFighter), short_shan);
        archive.Open();
    }

    void Board() { game::Player_BoardTarget(*game, host); }

    // A fresh disabled hauler in the target slot, level with the player, and nothing recorded.
    void SetUpRow() {
        // The ship is placed anew and the pointer taken again. Clearing the status text, sounds
        // and events keeps one row's result from passing for the next. Mission slots,
        // personalities, legal records and ship classes are not touched, so a test that changes
        // those has to restore them itself.
        target = &testkit::PlaceAiShip(*game, kBoardedSlot, testkit::kAiTrader, testkit::kAiMilitia, 0.0f, 0.0f);
        target->dude_index = testkit::kBoardedDude;
        target->armor = 10.0f;
        game::Ship& player = *game->player;
        // A completed boarding sets this slot to -1, so it has to be aimed again before another
        // press.
        player.primary_target_ship_slot = kBoardedSlot;
        player.armor = 600.0f;
        player.cloak_level = 0.0f;
        player.vel_x = 0.0f;
        player.vel_y = 0.0f;
        player.heading = 0.0f;
        game->status_message_active = false;
        game->status_message_text.clear();
        game->mission_status = {};
        game->offering_ship_slot = -1;
        game->mission_offer_in_space = false;
        sounds.clear();
        events.clear();
        dialogs.clear();
    }

    // A patrol of the target's government that turns on the player when the boarding is reported.
    game::Ship& AddGuard() {
        // The guard shares the target's government. Whether it ends up targeting slot 0, the
        // player, is how the outcome table sees that the boarding was reported as aggression.
        game::Ship& guard = testkit::PlaceAiShip(*game, kGuardSlot, testkit::kAiWarship, testkit::kAiMilitia, 500.0f, 0.0f);
        guard.ai_behavior_code = game::AiCode(game::AiBehavior::Patrol);
        return guard;
    }

    // A bay on the player launching the target's class, with room.
    void MountBayFor(std::int16_t ship_class) {
        game::Weapon& bay = game->scenario.weapons[static_cast<std::size_t>(testkit::kAiBay)];
        // The bay names the ship class it launches by its resource id, 128 + class. With ammo 0 of
        // 4 there is room for the boarded fighter.
        bay.ammo_type = static_cast<std::int16_t>(128 + ship_class);
        bay.max_ammo = 4;
        game->player->weapon_banks[static_cast<std::size_t>(testkit::kAiBay)].mounted = 1;
        game->player->weapon_banks[static_cast<std::size_t>(testkit::kAiBay)].ammo = 0;
        // The outfit points back at the bay weapon through its effect value and allows four of
        // them.
        game::Outfit& fighters = OutfitAt(kFighterOutfit);
        fighters.effect_kind_1 = 3;
        fighters.effect_value_1 = static_cast<std::int16_t>(testkit::kAiBay);
        fighters.max_count = 4;
    }

    // Mission slot `slot` is active (and failed when asked); the target belongs to it.
    game::MissionSlot& JoinMission(std::int16_t slot, bool failed) {
        // Call this after SetUpRow, which clears the mission status. The returned slot lets the
        // test fill in the goal or the cargo.
        game->mission_status[static_cast<std::size_t>(slot)].active = true;
        game->mission_status[static_cast<std::size_t>(slot)].failed = failed;
        target->mission_fleet_slot = slot;
        return game->mission_slots[static_cast<std::size_t>(slot)];
    }

    // A personality with a linked mission that the ship offers when boarded.
    game::Personality& GivePersonality(std::int16_t flags, std::int16_t link) {
        // Both tables are grown just far enough for the fixed indices. The returned reference
        // points into the vector, so it is lost if the table is later cleared or enlarged.
        game->scenario.personalities.resize(kPersonality + 1);
        game::Personality& personality = game->scenario.personalities[kPersonality];
        personality.loaded = true;
        // In these tests 0x0200 makes the ship offer its linked mission, and 0x0100 on top of it
        // uses the personality up once the offer has been made.
        personality.value_50 = flags;
        personality.index_48 = link;
        target->pers_def_slot = kPersonality;
        game->scenario.missions.resize(kLinkedMission + 1);
        game::MissionDef& def = game->scenario.missions[kLinkedMission];
        def.loaded = true;
        def.value_4 = game::kOfferShip;
        def.value_10 = 100;
        return personality;
    }

    // Searches all events since the last clear, so a plunder from an earlier press would still
    // count.
    bool Plundered() const { return std::find(events.begin(), events.end(), "plunder") != events.end(); }

    testkit::StringArchive archive;
    game::BoardCommandHost host;
    std::vector<Sound> sounds;
    std::vector<std::string> dialogs;
    std::vector<std::string> events;
    game::MissionOfferResult offer_result = game::MissionOfferResult::Accepted;
    // Stays at -1 until an offer window has run.
    std::int16_t offer_slot_seen = -1;
};

TEST(BoardHeadingTest, SameOrOppositeWithinThirtyDegrees) {
    constexpr float kRadiansPerDegree = 1.0f / 57.295776f;
    struct Row {
        float player_degrees;
        float target_degrees;
        bool boards;
    };
    // A small margin keeps each product on the intended whole degree after truncation.
    const Row rows[] = {
        {0.0f, 0.0f, true},        {30.2f, 0.0f, true},     {31.2f, 0.0f, false},    {149.2f, 0.0f, false},
        {150.2f, 0.0f, true},      {180.2f, 0.0f, true},    {211.2f, 0.0f, false},   {0.0f, 330.2f, true},
        {350.2f, 10.2f, true},     {5.2f, 355.2f, true},    {90.2f, 270.2f, true},   {90.2f, 301.2f, false},
        {-150.2f, 0.0f, true},     {-149.2f, 0.0f, false},  {720.2f, 0.0f, true},    {200.2f, 20.2f, true},
    };
    // The difference is judged in whole degrees, around the circle, against 0 and against 180.
    // 30.2 counts as 30 and boards, 31.2 as 31 and does not; 149.2 is 31 away from opposite, 150.2
    // is 30. 0 against 330.2 is 30 across the wrap, and 90.2 against 301.2 differs by 211, or 149
    // the other way, which misses both.
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.player_degrees << " vs " << row.target_degrees);
        EXPECT_EQ(game::Board_HeadingsLineUp(row.player_degrees * kRadiansPerDegree, row.target_degrees * kRadiansPerDegree),
                  row.boards);
    }
}

TEST_F(BoardCommandTest, SpriteSizeFromTheShanOrThirtyTwo) {
    OpenData();
    EXPECT_EQ(game::Board_TargetSpriteSize(testkit::kAiTrader), (game::BoardSpriteSize{60, 40}));
    EXPECT_EQ(game::Board_TargetSpriteSize(testkit::kAiFighter), (game::BoardSpriteSize{32, 32})) << "53 bytes: invalid";
    EXPECT_EQ(game::Board_TargetSpriteSize(testkit::kAiWarship), (game::BoardSpriteSize{32, 32})) << "missing";
    EXPECT_EQ(game::Board_TargetSpriteSize(-1), (game::BoardSpriteSize{32, 32}));
}

TEST_F(BoardCommandTest, SpeedAndDistanceEdgesBoard) {
    OpenData();
    struct Row {
        const char* name;
        float dvx, dvy, dx, dy;
        std::string message;  // empty: boarded
    };
    // The limits are inclusive and apply to each axis by itself: 0.5 for the speed difference, and
    // half of the 60 × 40 sprite, so 30 and 20, for the distance. The last row breaks both and
    // must report the speed.
    const Row rows[] = {
        {"both exactly at the edges", 0.5f, -0.5f, 30.0f, -20.0f, ""},
        {"x speed 0.51", 0.51f, 0.0f, 0.0f, 0.0f, "Too fast."},
        {"y speed 0.51", 0.0f, -0.51f, 0.0f, 0.0f, "Too fast."},
        {"x past half the width", 0.0f, 0.0f, 30.5f, 0.0f, "Too far."},
        {"y past half the height", 0.0f, 0.0f, 0.0f, 20.5f, "Too far."},
        {"too fast wins over too far", 0.6f, 0.0f, 90.0f, 0.0f, "Too fast."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one ship. A row that boards latches it and clears the player's target,
        // and without undoing that the next row would be refused for the wrong reason.
        target->boarded_target_latch = false;
        game->player->primary_target_ship_slot = kBoardedSlot;
        game->status_message_active = false;
        sounds.clear();
        events.clear();
        // The player moves at (2, -1) and the row's values are added to that, so only a test of
        // relative speed passes.
        target->vel_x = 2.0f + row.dvx;
        target->vel_y = -1.0f + row.dvy;
        game->player->vel_x = 2.0f;
        game->player->vel_y = -1.0f;
        target->pos_x = row.dx;
        target->pos_y = row.dy;
        Board();
        if (row.message.empty()) {
            EXPECT_TRUE(Plundered());
            EXPECT_TRUE(target->boarded_target_latch);
            EXPECT_FLOAT_EQ(game->player->vel_x, target->vel_x) << "the player matched the target's speed";
        } else {
            EXPECT_FALSE(Plundered());
            EXPECT_EQ(game->status_message_text, row.message);
            EXPECT_EQ(sounds, (std::vector<Sound>{{3, 1}}));
            EXPECT_FALSE(target->boarded_target_latch);
        }
    }
    // Without a shän the ship is 32 × 32: 16 boards, 16.5 does not.
    Class(testkit::kAiFighter).crew = 1;
    // The ship changes class in place. It needs a crew and armor low enough to count as disabled,
    // or it would be refused before its distance is looked at.
    target->ship_class_id = testkit::kAiFighter;
    target->boarded_target_latch = false;
    target->armor = 1.0f;
    // The last row left the target 0.6 too fast. Matching the speeds leaves the distance as the
    // only possible reason to refuse.
    target->vel_x = game->player->vel_x;
    target->vel_y = game->player->vel_y;
    target->pos_x = 16.5f;
    target->pos_y = 0.0f;
    game->player->primary_target_ship_slot = kBoardedSlot;
    Board();
    EXPECT_EQ(game->status_message_text, "Too far.");
    // A refusal keeps the player's target, so the second press needs no new aim.
    target->pos_x = 16.0f;
    events.clear();
    Board();
    EXPECT_TRUE(Plundered());
}

TEST_F(BoardCommandTest, AWrongHeadingStopsSilently) {
    OpenData();
    // 31.5 degrees, just outside the 30 allowed. Unlike the other refusals this one gives neither
    // a sound nor a message.
    game->player->heading = 31.5f / 57.295776f;
    Board();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(game->status_message_active);
    EXPECT_FALSE(target->boarded_target_latch);
    // 3.1416 radians is half a turn, which counts as lined up. The press works without any reset
    // because the failed one changed nothing on the target.
    game->player->heading = 3.1416f;  // nose to nose
    Board();
    EXPECT_TRUE(Plundered());
}

TEST_F(BoardCommandTest, WhatCannotBeBoardedIsRefused) {
    OpenData();
    struct Row {
        const char* name;
        std::function<void(game::GameState&, game::Ship&)> change;
        bool boards;
    };
    // A ship boarded once is latched and refused from then on, unless its recovery hint says it
    // was the player's own. The armor limit here is a third of 300, so 200 is not disabled.
    const Row rows[] = {
        {"fresh disabled ship", [](game::GameState&, game::Ship&) {}, true},
        {"latched, no mission, hint -1", [](game::GameState&, game::Ship& t) { t.boarded_target_latch = true; }, false},
        {"latched former fighter (hint 0)",
         [](game::GameState&, game::Ship& t) {
             t.boarded_target_latch = true;
             t.fleet_recovery_hint = 0;
         },
         true},
        {"latched mission ship with a hint",
         [](game::GameState& g, game::Ship& t) {
             // Hint 1 would let a latched ship be boarded again. Belonging to a mission cancels
             // that, even when the mission has failed.
             t.boarded_target_latch = true;
             t.fleet_recovery_hint = 1;
             t.mission_fleet_slot = 3;
             g.mission_status[3].active = true;
             g.mission_status[3].failed = true;
         },
         false},
        {"not disabled", [](game::GameState&, game::Ship& t) { t.armor = 200.0f; }, false},
        {"not in use", [](game::GameState&, game::Ship& t) { t.in_use = false; }, false},
        {"another system", [](game::GameState&, game::Ship& t) { t.current_system_id = 1; }, false},
        {"the all-seeing personality", [](game::GameState&, game::Ship& t) { t.pers_def_slot = 1023; }, false},
        {"player destroyed", [](game::GameState& g, game::Ship&) { g.player->armor = 0.0f; }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each change spoils the target or the player in some way, so each row starts from a fresh
        // setup.
        SetUpRow();
        row.change(*game, *target);
        Board();
        EXPECT_EQ(Plundered(), row.boards);
        if (!row.boards) {
            EXPECT_EQ(game->status_message_text, "Cannot board.");
            EXPECT_EQ(sounds, (std::vector<Sound>{{3, 1}}));
        }
    }
}

TEST_F(BoardCommandTest, TheDenialLineNamesEveryTest) {
    OpenData(false);  // no texts: the sound still plays
    testkit::LogCapture log;
    target->boarded_target_latch = true;
    Board();
    // The line is compared in full, so renaming a field or changing the number format breaks the
    // test. The limit is 300 / 3 = 100.00, and a mission slot of -1 is printed as signed hex.
    EXPECT_TRUE(log.Contains("[INFO] board: target slot 5 (Hauler) denied — rehired_mark=1 fire_restricted=true "
                             "active=true same_system=true mission_ship=-0x1 player_destroyed=false armor=10/300 "
                             "(boardable when armor < 100.00)"))
        << testing::PrintToString(log.Lines());
    EXPECT_EQ(sounds, (std::vector<Sound>{{3, 1}}));
    // This refusal has no built-in text to fall back on. Without data the player gets the sound
    // only.
    EXPECT_FALSE(game->status_message_active);
    // This class flag lowers the limit from a third to a tenth of full armor, 300 / 10 = 30.00.
    // The armor changes to 5 so that the second line differs from the first in that value too.
    Class(testkit::kAiTrader).flags = 0x0010;
    target->armor = 5.0f;
    Board();
    EXPECT_TRUE(log.Contains("[INFO] board: target slot 5 (Hauler) denied — rehired_mark=1 fire_restricted=true "
                             "active=true same_system=true mission_ship=-0x1 player_destroyed=false armor=5/300 "
                             "(boardable when armor < 30.00)"));
}

TEST_F(BoardCommandTest, NothingHappensWithoutAUsableTarget) {
    OpenData();
    // The change is applied after the setup, which would otherwise overwrite it. Sounds are
    // recorded as events as well, so an empty event list also means silence.
    const auto run = [&](const char* name, const std::function<void()>& change) {
        SCOPED_TRACE(name);
        SetUpRow();
        change();
        Board();
        EXPECT_TRUE(events.empty());
        EXPECT_FALSE(game->status_message_active);
        EXPECT_FALSE(target->boarded_target_latch);
    };
    run("no target", [&] { game->player->primary_target_ship_slot = -1; });
    run("cloaked", [&] { game->player->cloak_level = 100.0f; });
    // Slot 64 stands for an index outside the ship table and slot 0 for the player's own ship.
    // Neither may be looked up as a target.
    run("slot 64", [&] { game->player->primary_target_ship_slot = 64; });
    run("slot 0", [&] { game->player->primary_target_ship_slot = 0; });
    // A class number without an entry has to be caught before the class is read for its crew or
    // its size.
    run("class outside the table", [&] { target->ship_class_id = 900; });
}

TEST_F(BoardCommandTest, ACrewlessShipIsRefusedUnlessItServesAMission) {
    OpenData();
    testkit::LogCapture log;
    // The crew is a property of the class, and SetUpRow leaves classes alone, so the mission ship
    // in the second half has no crew either.
    Class(testkit::kAiTrader).crew = 0;
    Board();
    EXPECT_TRUE(log.Contains("[INFO] board: target slot 5 (Hauler) denied — crew 0"));
    EXPECT_EQ(game->status_message_text, "Cannot board.");
    EXPECT_EQ(sounds, (std::vector<Sound>{{3, 1}}));
    EXPECT_FALSE(Plundered());
    EXPECT_FLOAT_EQ(game->player->vel_x, 0.0f);
    // A mission ship without crew is boarded (tail only).
    SetUpRow();
    // An active mission lifts the crew rule. The ship is latched as boarded, but there is no
    // plunder window.
    JoinMission(2, false);
    Board();
    EXPECT_TRUE(target->boarded_target_latch);
    EXPECT_FALSE(Plundered());
}

TEST_F(BoardCommandTest, MissionCargoIsPickedUpWhenItFits) {
    OpenData(false);  // the built-in texts
    game::MissionSlot& mission = JoinMission(1, false);
    // With this mode the cargo is taken aboard when the ship is boarded. Cargo type 0 is the food
    // named in the message, and 5 tons fit the player's hold.
    mission.pickup_mode = 2;
    mission.cargo_type_id = 0;
    mission.cargo_qty_tons = 5;
    Board();
    EXPECT_EQ(mission.ships_boarded, 1);
    EXPECT_TRUE(mission.carrying_resources);
    // The comparison is exact, and the two spaces after "retrieved" belong to the built-in
    // wording.
    EXPECT_EQ(game->status_message_text, "You retrieved  the food from this ship.");
    EXPECT_EQ(sounds, (std::vector<Sound>{{4, 8}}));
    EXPECT_TRUE(target->boarded_target_latch);
    EXPECT_FALSE(Plundered()) << "an active mission's ship is not plundered";
}

TEST_F(BoardCommandTest, MissionCargoThatDoesNotFitIsRefusedThroughTheSink) {
    OpenData();
    game::MissionSlot& mission = JoinMission(1, false);
    mission.pickup_mode = 2;
    mission.cargo_type_id = 0;
    // 500 tons are more than the hold takes. The mission then stays as it was, with no ship
    // counted and no latch, so the same ship can be boarded again later.
    mission.cargo_qty_tons = 500;
    Board();
    EXPECT_EQ(mission.ships_boarded, 0);
    EXPECT_FALSE(mission.carrying_resources);
    EXPECT_EQ(dialogs, (std::vector<std::string>{"Too big for the hold."}));
    EXPECT_EQ(events.front(), "dialog") << "the refusal text comes before the sound";
    EXPECT_EQ(game->status_message_text, "Cannot board.");
    EXPECT_EQ(sounds, (std::vector<Sound>{{3, 1}}));
    EXPECT_FALSE(target->boarded_target_latch);
}

TEST_F(BoardCommandTest, PickupTextsUseTheDataAndDropTheStar) {
    archive.List(2002, {{106, "Got"}, {107, "some"}, {108, "here."}});
    archive.List(4001, {{1, "grain"}, {2, "*widgets"}});
    archive.Open();
    // Cargo types count from 0 and list entries from 1, so type 0 reads entry 1.
    EXPECT_EQ(game::Board_MissionPickupText(*game, 0), "Got some grain here.");
    // A leading star marks a name that takes no article: the star goes, and the middle word "some"
    // goes with it.
    EXPECT_EQ(game::Board_MissionPickupText(*game, 1), "Got widgets here.");
}

TEST_F(BoardCommandTest, RescueShipsOfOneShipMissions) {
    OpenData();
    game->player->ship_name = "Lark";
    struct Row {
        std::int16_t goal;
        std::uint16_t flags;
        std::int16_t count;
        std::string text;  // empty: no special
    };
    // The first two rows meet all conditions: goal 2 or 5, flag 0x0001 and a mission of exactly
    // one ship. Each of the other three breaks one of them, with two ships, the flag missing or
    // goal 3. Goal 5 builds its text from the ship's name, entry 3 and the player's ship name.
    const Row rows[] = {
        {2, 0x0001, 1, "Rescued."},
        {5, 0x0009, 1, "Hauler:  Energy transfer complete, Lark."},
        {2, 0x0001, 2, ""},
        {2, 0x0000, 1, ""},
        {3, 0x0001, 1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        SetUpRow();
        game::MissionSlot& mission = JoinMission(0, false);
        mission.ship_goal = row.goal;
        mission.flags_primary = row.flags;
        mission.ship_count = row.count;
        // The rows share mission slot 0, whose contents survive SetUpRow, so the count of an
        // earlier rescue has to be removed.
        mission.ships_boarded = 0;
        // Starts at 0 so that the 100 checked below can only come from this boarding.
        target->ai_maneuver_timer = 0.0f;
        Board();
        EXPECT_TRUE(target->boarded_target_latch);
        EXPECT_FALSE(Plundered());
        // Without the special case the ship still ends up latched, as any active mission ship
        // does, but nothing is counted and nothing is heard.
        if (row.text.empty()) {
            EXPECT_EQ(mission.ships_boarded, 0);
            EXPECT_TRUE(sounds.empty());
        } else {
            EXPECT_EQ(game->status_message_text, row.text);
            EXPECT_EQ(mission.ships_boarded, 1);
            EXPECT_FLOAT_EQ(target->ai_maneuver_timer, 100.0f);
            EXPECT_EQ(sounds, (std::vector<Sound>{{4, 8}}));
        }
    }
}

TEST_F(BoardCommandTest, OutcomeTable) {
    OpenData();
    struct Row {
        const char* name;
        // Runs after the common setup and before the press. It receives the fixture, so one row
        // can combine ships, missions and personalities.
        std::function<void(BoardCommandTest&)> setup;
        // Whether the player's legal record changes. The next flag tells whether the guard turns
        // on the player; the two are independent, as the failed mission ship and the hired escort
        // show.
        bool crime;
        bool aggression;
        bool plunder;
        bool offer;
        std::string message;
        std::vector<Sound> sounds;
        // Only a declined offer leaves the ship unlatched, which is what lets the player ask
        // again.
        bool latched;
    };
    const auto escorts = [](BoardCommandTest& t, int count) {
        for (int k = 0; k < count; ++k) {
            t.AddEscort(static_cast<std::int16_t>(20 + k), testkit::kAiTrader);
        }
    };
    // A recovery that cannot happen, with six escorts already or no bay for hint 0, falls back to
    // an ordinary boarding with crime, aggression and plunder. An offer replaces the plunder
    // window. If the linked mission cannot be offered, as with link 7 in a table of three, the
    // ship is plundered, though the guard still stays calm.
    const Row rows[] = {
        {"plain ship", [](BoardCommandTest&) {}, true, true, true, false, "", {}, true},
        {"hired escort with room", [](BoardCommandTest& t) { t.target->fleet_recovery_hint = 1; }, true, false, false,
         false, "Escort back.", {{4, 8}}, true},
        {"hired escort, six escorts",
         [&](BoardCommandTest& t) {
             // Six escorts leave no room for another, so the hint has no effect.
             t.target->fleet_recovery_hint = 1;
             escorts(t, 6);
         },
         true, true, true, false, "", {}, true},
        {"captured escort with room", [](BoardCommandTest& t) { t.target->fleet_recovery_hint = 2; }, true, false,
         false, false, "Escort back.", {{4, 8}}, true},
        {"hint 0 without a bay", [](BoardCommandTest& t) { t.target->fleet_recovery_hint = 0; }, true, true, true,
         false, "", {}, true},
        {"failed mission ship",
         [](BoardCommandTest& t) { t.JoinMission(4, true); }, false, true, true, false, "", {}, true},
        {"active mission ship", [](BoardCommandTest& t) { t.JoinMission(4, false); }, false, false, false, false, "",
         {}, true},
        {"personality 1022", [](BoardCommandTest& t) { t.target->pers_def_slot = 1022; }, false, true, true, false, "",
         {}, true},
        {"personality without a link", [](BoardCommandTest& t) { t.GivePersonality(0x0200, -1); }, true, true, true,
         false, "", {}, true},
        {"personality without 0x0200", [](BoardCommandTest& t) { t.GivePersonality(0x0000, kLinkedMission); }, true,
         false, true, false, "", {}, true},
        {"personality offer accepted", [](BoardCommandTest& t) { t.GivePersonality(0x0200, kLinkedMission); }, true,
         false, false, true, "", {}, true},
        {"personality offer declined",
         [](BoardCommandTest& t) {
             t.GivePersonality(0x0200, kLinkedMission);
             t.offer_result = game::MissionOfferResult::Declined;
         },
         true, false, false, true, "", {}, false},
        {"personality offer unavailable",
         [](BoardCommandTest& t) { t.GivePersonality(0x0200, kLinkedMission).index_48 = 7; }, true, false, true,
         false, "", {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUpRow();
        // Zeroes the record so that a crime from an earlier row cannot push it to a limit and hide
        // the next change.
        game->legal_status.assign(game->legal_status.size(), 0);
        // Frees slots 20 to 25, which the row with six escorts fills. Left in use, they would deny
        // later escort rows their place.
        for (int k = 0; k < 6; ++k) {
            game->ships[static_cast<std::size_t>(20 + k)].in_use = false;
        }
        game->scenario.personalities.clear();
        target->fleet_recovery_hint = -1;
        target->mission_fleet_slot = -1;
        target->pers_def_slot = -1;
        offer_result = game::MissionOfferResult::Accepted;
        game::Ship& guard = AddGuard();
        // The system's visibility and the non-zero penalty prepare the case in which a boarding
        // counts as a crime. With a penalty of 0 the legal record could not show it.
        game->scenario.systems[static_cast<std::size_t>(testkit::kAiSystem)].visible = true;
        game->scenario.governments[static_cast<std::size_t>(testkit::kAiMilitia)].crime_penalties[2] = 10;
        row.setup(*this);
        // Taken after the row's setup, so only what boarding itself does to the record counts as a
        // crime.
        const std::vector<std::int16_t> legal_before = game->legal_status;
        Board();
        EXPECT_EQ(game->legal_status != legal_before, row.crime);
        EXPECT_EQ(guard.primary_target_ship_slot == 0, row.aggression);
        EXPECT_EQ(Plundered(), row.plunder);
        // rfind with position 0 is a test for the prefix, so any mission number counts as an
        // offer.
        const bool offered = !events.empty() && events.back().rfind("offer", 0) == 0;
        EXPECT_EQ(offered, row.offer);
        if (row.plunder || row.offer) {
            ASSERT_GE(events.size(), 2u);
            // The window is the last event and the sound stands directly before it, with nothing
            // in between.
            EXPECT_EQ(events[events.size() - 2], "boarding sound") << "the boarding sound comes before the window";
        }
        if (!row.message.empty()) {
            EXPECT_EQ(game->status_message_text, row.message);
        }
        EXPECT_EQ(sounds, row.sounds);
        EXPECT_EQ(target->boarded_target_latch, row.latched);
        // The marks that tie an offer to this ship are cleared whatever the answer was. Left set,
        // they would make a later offer look as if it came from a boarded ship.
        EXPECT_EQ(game->offering_ship_slot, -1);
        EXPECT_FALSE(game->mission_offer_in_space);
        if (row.offer) {
            EXPECT_EQ(offer_slot_seen, kBoardedSlot);
        }
        if (row.latched) {
            EXPECT_EQ(game->player->primary_target_ship_slot, -1) << "every ship forgets the boarded ship";
        }
    }
}

TEST_F(BoardCommandTest, AnOfferOnceClearsThePersonalityWhateverTheAnswer) {
    OpenData();
    for (const game::MissionOfferResult result : {game::MissionOfferResult::Accepted, game::MissionOfferResult::Declined}) {
        SetUpRow();
        // 0x0100 added to 0x0200. The personality is used up by the asking, so a declined offer
        // unloads it just as an accepted one does. The helper marks it loaded again for the second
        // pass.
        game::Personality& personality = GivePersonality(0x0300, kLinkedMission);
        offer_result = result;
        Board();
        EXPECT_FALSE(personality.loaded);
        EXPECT_EQ(events.back(), "offer 2");
    }
    // A declined offer repeats on the next press.
    SetUpRow();
    // Without 0x0100 the personality stays loaded and the declined ship stays unlatched, so both
    // presses reach the offer window.
    GivePersonality(0x0200, kLinkedMission);
    offer_result = game::MissionOfferResult::Declined;
    Board();
    game->player->primary_target_ship_slot = kBoardedSlot;
    Board();
    EXPECT_EQ(std::count(events.begin(), events.end(), "offer 2"), 2);
}

TEST_F(BoardCommandTest, AnEscortRejoinsWithItsCargoOnce) {
    OpenData();
    target->fleet_recovery_hint = 1;
    // Starts as a trader so that the change to escort behaviour is visible.
    target->ai_behavior_code = game::AiCode(game::AiBehavior::Trader);
    // The ship's share is added bin by bin: 1 + 3 = 4 and 0 + 1 = 1, while 32000 + 32000 = 64000
    // does not fit in 16 bits and stops at 32767.
    target->cargo_share = {3, 0, 32000, 0, 0, 1};
    game->bins = {1, 0, 32000, 0, 0, 0};
    // Any value other than -1 will do; boarding has to mark this cache as out of date, since the
    // cargo and the escorts have changed.
    game->ion_capacity_cache = 5.0f;
    Board();
    EXPECT_EQ(target->ai_behavior_code, game::AiCode(game::AiBehavior::Escort));
    EXPECT_EQ(target->squad_leader_ship_slot, 0);
    EXPECT_TRUE(target->hired_escort);
    EXPECT_EQ(target->fleet_recovery_hint, -1);
    // A third of full armor plus one: with 300 that is 101, just above the line of 100 under which
    // a ship counts as disabled.
    EXPECT_FLOAT_EQ(target->armor, game::Ship_GetMaxArmor(*game, *target) * 0.33333334f + 1.0f);
    EXPECT_FALSE(game::Ship_IsDisabled(*game, *target)) << "just over the disabled line";
    EXPECT_EQ(game->bins, (std::array<std::int16_t, 6>{4, 0, 32767, 0, 0, 1}));
    // The share is emptied once it has been handed over. This is what keeps the second boarding
    // from adding the same cargo again.
    EXPECT_EQ(target->cargo_share, (std::array<std::int16_t, 6>{}));
    EXPECT_FALSE(game->player_stats_valid);
    EXPECT_FLOAT_EQ(game->ion_capacity_cache, -1.0f);
    // Boarded again (it is the player's again, so latched boarding is allowed by its hint only).
    target->armor = 10.0f;
    // The repaired ship would not be disabled, which is why its armor is lowered first. Hint 2
    // stands for a captured escort, so it rejoins without the hired mark.
    target->fleet_recovery_hint = 2;
    game->player->primary_target_ship_slot = kBoardedSlot;
    Board();
    EXPECT_FALSE(target->hired_escort);
    EXPECT_EQ(game->bins, (std::array<std::int16_t, 6>{4, 0, 32767, 0, 0, 1})) << "nothing added twice";
}

TEST_F(BoardCommandTest, FightersGoIntoTheBay) {
    OpenData();
    struct Row {
        std::int16_t hint;
        std::string message;
    };
    // The hint only chooses the message. -1 is a stranger's fighter taken in, 0 is one of the
    // player's own coming back.
    for (const Row& row : {Row{-1, "Into the bay."}, Row{0, "Fighter home."}}) {
        SCOPED_TRACE(row.message);
        SetUpRow();
        // Replaces the hauler that SetUpRow has just put in this slot; the player is already
        // aiming at it.
        game::Ship& fighter = testkit::PlaceAiShip(*game, kBoardedSlot, testkit::kAiFighter, testkit::kAiMilitia, 0, 0);
        fighter.armor = 1.0f;
        fighter.fleet_recovery_hint = row.hint;
        Class(testkit::kAiFighter).crew = 1;
        // Done for each row, because it empties the bay again. The count of 1 below is then this
        // fighter alone and not the sum of both rows.
        MountBayFor(testkit::kAiFighter);
        Board();
        EXPECT_EQ(game->status_message_text, row.message);
        EXPECT_EQ(sounds, (std::vector<Sound>{{4, 8}}));
        EXPECT_FALSE(fighter.in_use) << "docked: the slot is free";
        EXPECT_EQ(game->player->weapon_banks[static_cast<std::size_t>(testkit::kAiBay)].ammo, 1);
        EXPECT_FALSE(Plundered());
    }
}

}  // namespace
