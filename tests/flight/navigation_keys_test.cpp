// The navigation keys (stellar tab, clear navigation and the ship target, route hop, destination
// cycling), the nearest selectable stellar, the mini-map's showing and the new pilot's hints.
#include "flight/navigation_keys.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "flight/flight_controls.hpp"
#include "flight/minimap_keys.hpp"
#include "flight/targeting_queries.hpp"
#include "platform/key_map.hpp"
#include "platform/preferences.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::FlightPollResult;
using game::GameState;
using game::UiSoundEvent;

// A system index, counted from 0, unlike the stellar ids below it, which start at 128 and need 128
// subtracted to index the table.
constexpr std::int16_t kHome = 0;
constexpr std::int16_t kPlanet = 128;     // (500, 0)
constexpr std::int16_t kStation = 129;    // (0, 300), a station
constexpr std::int16_t kGate = 130;       // (900, 0) or moved, a hypergate
constexpr std::int16_t kRock = 131;       // cannot be landed on
constexpr std::int16_t kElsewhere = 132;  // in the neighbouring system

// Stands in for the key name lookup the hints use. An unbound slot yields an empty string, so the
// hint is still built, just without a name in that place.
std::string TestKeyName(const game::TeskPreferences& prefs, std::size_t slot) {
    const game::PcKeyCode code = prefs.key_map[slot];
    return code == game::kPcKeyUnbound || code == game::kPcKeyNone ? std::string() : game::KeyMap_GetKeyName(code);
}

// A home system with four listed stellars and two links, and a player who starts at the origin.
// Tests feed controls through Press and read the result from the game state. Key latches live in
// that state too, so whether a key counts as held depends on the calls made before.
class NavigationKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables;
        game::StarSystem& home = tables.System(128, "Home");
        // The order of these entries matters: Tab walks them in this order, and a tie in distance
        // goes to the earlier one. The rock sits between station and gate so that cycling has to
        // skip an entry.
        home.stellars[0] = kPlanet;
        home.stellars[1] = kStation;
        home.stellars[2] = kRock;
        home.stellars[3] = kGate;
        // Link 0 leads to system index 1 and link 1 to index 2. The route and destination tests
        // rely on this order.
        home.links[0] = 129;
        home.links[1] = 130;
        home.explored_level = 1;
        game::StarSystem& next = tables.System(129, "Next");
        next.stellars[0] = kElsewhere;
        next.links[0] = 128;
        next.x = 10;
        tables.System(130, "Beyond").x = -10;
        game::Stellar& planet = tables.Stellar(kPlanet, "Terra");
        planet.flags = game::kStellarFlagCanLand;
        planet.x = 500;
        game::Stellar& station = tables.Stellar(kStation, "Dock");
        station.flags = game::kStellarFlagCanLand | game::kStellarFlagStation;
        station.y = 300;
        game::Stellar& gate = tables.Stellar(kGate, "Gate");
        gate.flags = game::kStellarFlagCanLand | game::kStellarFlagUninhabited;
        gate.flags2 = game::kStellarFlag2Hypergate;
        gate.x = 900;
        tables.Stellar(kRock, "Rock").x = 10;
        tables.Stellar(kElsewhere, "Far").flags = game::kStellarFlagCanLand;
        tables.FinishGalaxy();
        game_->scenario = tables.Take();
        game::Ship& player = *game_->player;
        player.in_use = true;
        player.armor = 100.0f;
        player.current_system_id = kHome;
        // Needs the scenario already in place, so it cannot move above the assignment from the
        // builder.
        game::Stellar_RebuildSystemLinks(*game_);
        prefs_.key_map = game::KeyMap_DefaultKeys();
        game::Player_SetFlightKeyNameLookup(&TestKeyName);
    }
    // The lookup is set without a game argument and so outlives the fixture's state. Resetting it
    // keeps later tests from using this one.
    void TearDown() override { game::Player_SetFlightKeyNameLookup(nullptr); }

    game::Stellar& Stellar(std::int16_t id) { return game_->scenario.stellars[static_cast<std::size_t>(id - 128)]; }

    // One step of key handling. Calling it twice with the same controls means the key is held,
    // since the latch set by the first call is still there.
    void Press(const FlightPollResult& controls, bool option = false) {
        game::Player_HandleNavigationKeys(*game_, controls, option);
    }
    // A step with no key down clears the latches, so the next Press counts as a new one.
    void Release() { Press(FlightPollResult{}); }
    static FlightPollResult Tab(bool shift = false) {
        FlightPollResult controls;
        (shift ? controls.tab_with_shift : controls.tab_without_shift) = true;
        return controls;
    }
    // Returns the selection after each press. The release in between is essential: without it the
    // latch would swallow every press but the first.
    std::vector<std::int16_t> TabThrough(int presses, bool shift = false) {
        std::vector<std::int16_t> seen;
        for (int i = 0; i < presses; ++i) {
            Press(Tab(shift));
            seen.push_back(game_->selected_stellar_id);
            Release();
        }
        return seen;
    }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
    game::TeskPreferences prefs_;
};

TEST_F(NavigationKeysTest, TabCyclesTheSelectableStellarsAndThenNone) {
    // The rock cannot be landed on; the gate at 900 px lies within the jump distance of 1000.
    EXPECT_EQ(TabThrough(5), (std::vector<std::int16_t>{kPlanet, kStation, kGate, -1, kPlanet}));
    EXPECT_TRUE(game_->selected_stellar_is_manual);
    EXPECT_EQ(game_->player->nav_mode, 2);
    // The forward pass ended on the planet, so the selection is emptied to start the backward pass
    // from none. Going backward from none picks the last selectable entry, the gate.
    game_->selected_stellar_id = -1;
    EXPECT_EQ(TabThrough(4, true), (std::vector<std::int16_t>{kGate, kStation, kPlanet, -1}));
    // The manual mark follows the selection: it was set when cycling ended on the planet and is
    // gone now that it ended on none.
    EXPECT_FALSE(game_->selected_stellar_is_manual);
}

TEST_F(NavigationKeysTest, AHeldTabActsOnce) {
    Press(Tab());
    Press(Tab());
    Press(Tab());
    EXPECT_EQ(game_->selected_stellar_id, kPlanet);
}

TEST_F(NavigationKeysTest, TabWithOneSelectableStellarAlternatesWithNone) {
    // Two different reasons to be skipped: the station is not present, and the gate has lost its
    // landable flag.
    Stellar(kStation).present = false;
    Stellar(kGate).flags = 0;
    EXPECT_EQ(TabThrough(4), (std::vector<std::int16_t>{kPlanet, -1, kPlanet, -1}));
    Stellar(kPlanet).flags = 0;
    game_->selected_stellar_id = kPlanet;
    // With nothing selectable the call reports false, yet it still drops the old selection, so a
    // stellar that no longer qualifies does not stay selected.
    EXPECT_FALSE(game::Player_CycleSelectedStellar(*game_, true));
    EXPECT_EQ(game_->selected_stellar_id, -1);
}

TEST_F(NavigationKeysTest, AGateCountsOnlyWithinJumpDistance) {
    Stellar(kPlanet).flags = 0;
    Stellar(kStation).flags = 0;
    struct Case {
        float gate_x;
        std::int16_t selected;
    };
    // The limit is inclusive: a gate at exactly 1000 px counts and one at 1100 px does not. The
    // nearest search and the cycling must agree on it, so both run for each distance.
    for (const Case c : {Case{1100.0f, -1}, Case{1000.0f, kGate}, Case{900.0f, kGate}}) {
        SCOPED_TRACE(c.gate_x);
        Stellar(kGate).x = static_cast<std::int16_t>(c.gate_x);
        game_->selected_stellar_id = -1;
        EXPECT_EQ(game::Player_NearestSelectableStellar(*game_), c.selected);
        game::Player_CycleSelectedStellar(*game_, true);
        EXPECT_EQ(game_->selected_stellar_id, c.selected);
    }
}

TEST_F(NavigationKeysTest, NearestSelectableStellar) {
    game::Ship& player = *game_->player;
    player.pos_x = 400.0f;
    EXPECT_EQ(game::Player_NearestSelectableStellar(*game_), kPlanet);
    player.pos_x = 0.0f;
    player.pos_y = 250.0f;
    EXPECT_EQ(game::Player_NearestSelectableStellar(*game_), kStation);
    // A tie keeps the earlier entry: the planet at (500, 0) and the station moved to (0, 500).
    player.pos_y = 0.0f;
    // From the origin both candidates are 500 px away. The rock is only 10 px away but cannot be
    // landed on, so it does not win.
    Stellar(kStation).y = 500;
    EXPECT_EQ(game::Player_NearestSelectableStellar(*game_), kPlanet);
    player.current_system_id = 7;  // a system without a record lists nothing
    EXPECT_EQ(game::Player_NearestSelectableStellar(*game_), -1);
}

TEST_F(NavigationKeysTest, ClearNavigation) {
    GameState& game = *game_;
    // Every field the key resets first gets a value other than its cleared one, so a reset that is
    // left out shows up below.
    game.selected_stellar_id = kPlanet;
    game.selected_stellar_is_manual = true;
    game.landing_clearance = 750;
    game.hyperspace_mode = true;
    game.travel_slot = 1;
    game.player->nav_mode = 3;
    FlightPollResult clear;
    clear.clear_navigation = true;
    Press(clear);
    EXPECT_EQ(game.ui_sound_requests, (std::vector<UiSoundEvent>{{1, 1}}));
    EXPECT_EQ(game.selected_stellar_id, -1);
    EXPECT_FALSE(game.selected_stellar_is_manual);
    EXPECT_EQ(game.landing_clearance, -1);
    EXPECT_EQ(game.player->nav_mode, -1);
    EXPECT_EQ(game.travel_slot, -1);
    EXPECT_FALSE(game.hyperspace_mode);
    EXPECT_FALSE(game.minimap_shown);
    Press(clear);  // held: once per press
    EXPECT_EQ(game.ui_sound_requests.size(), 1u);
}

TEST_F(NavigationKeysTest, OptionClearNavigationClearsOnlyTheShipTarget) {
    GameState& game = *game_;
    game.selected_stellar_id = kPlanet;
    game.landing_clearance = 750;
    game.player->primary_target_ship_slot = 5;
    FlightPollResult clear;
    clear.clear_navigation = true;
    Press(clear, true);
    EXPECT_EQ(game.player->primary_target_ship_slot, -1);
    EXPECT_EQ(game.ui_sound_requests, (std::vector<UiSoundEvent>{{1, 1}}));
    EXPECT_EQ(game.selected_stellar_id, kPlanet);
    EXPECT_EQ(game.landing_clearance, 750);
    // The latch is cleared again, so a still-held key repeats, harmlessly without a target.
    EXPECT_FALSE(game.flight_latches[game::kFlightLatchClearNavigation]);
    game.player->primary_target_ship_slot = 7;
    Press(clear, true);
    EXPECT_EQ(game.player->primary_target_ship_slot, -1);
    // The third press finds no target and makes no sound. The two sounds counted come from
    // clearing slots 5 and 7.
    Press(clear, true);
    EXPECT_EQ(game.ui_sound_requests.size(), 2u);
}

TEST_F(NavigationKeysTest, RouteHop) {
    GameState& game = *game_;
    game.route = {};
    // The route holds system indices. Its next entry, 2, is the system with id 130, which is
    // home's link 1, hence the travel slot of 1 expected below.
    game.route.fill(-1);
    game.route[0] = kHome;
    game.route[1] = 2;  // through the second link
    game.selected_stellar_id = kPlanet;
    game.landing_clearance = 0;
    game.tick_60hz = 77;
    // Below the value showing the map accepts, so the hop has to bring the zoom back to 1.
    game.minimap_zoom = 0.5f;
    FlightPollResult hop;
    hop.route_hop = true;
    Press(hop);
    EXPECT_EQ(game.ui_sound_requests, (std::vector<UiSoundEvent>{{1, 1}}));
    EXPECT_EQ(game.selected_stellar_id, -1);
    EXPECT_EQ(game.landing_clearance, -1);
    EXPECT_TRUE(game.hyperspace_mode);
    EXPECT_EQ(game.player->nav_mode, 3);
    EXPECT_EQ(game.travel_slot, 1);
    EXPECT_TRUE(game.minimap_shown);
    EXPECT_EQ(game.minimap_last_use_tick, 77u);
    EXPECT_FLOAT_EQ(game.minimap_zoom, 1.0f);
    // Still held: the mini-map stays in use.
    game.tick_60hz = 90;
    Press(hop);
    EXPECT_EQ(game.minimap_last_use_tick, 90u);
    EXPECT_EQ(game.ui_sound_requests.size(), 1u);
    Release();

    // In mode 3 already: the sound and the cleared selection, but the route state stays.
    game.travel_slot = 0;
    game.hyperspace_mode = false;
    game.selected_stellar_id = kStation;
    game.landing_clearance = 750;
    Press(hop);
    EXPECT_EQ(game.ui_sound_requests.size(), 2u);
    EXPECT_EQ(game.selected_stellar_id, -1);
    EXPECT_EQ(game.landing_clearance, -1);
    EXPECT_EQ(game.travel_slot, 0);
    EXPECT_FALSE(game.hyperspace_mode);
}

TEST_F(NavigationKeysTest, WhileJumpingClearNavigationAndRouteHopDoNothing) {
    GameState& game = *game_;
    game.player->hyperspace_jump_timer = 2.0f;
    game.selected_stellar_id = kPlanet;
    // Both keys run against the same untouched state, and the clear latch must stay open after
    // each. If a press during the jump set it, the key still held afterwards would be ignored.
    for (const bool hop : {false, true}) {
        FlightPollResult controls;
        (hop ? controls.route_hop : controls.clear_navigation) = true;
        Press(controls);
        EXPECT_EQ(game.selected_stellar_id, kPlanet);
        EXPECT_TRUE(game.ui_sound_requests.empty());
        EXPECT_FALSE(game.flight_latches[game::kFlightLatchClearNavigation]);
    }
    // The latch stayed clear: the first step after the jump acts on the held key.
    game.player->hyperspace_jump_timer = 0.0f;
    FlightPollResult clear;
    clear.clear_navigation = true;
    Press(clear);
    EXPECT_EQ(game.selected_stellar_id, -1);
}

TEST_F(NavigationKeysTest, NextDestinationCyclesTheLinksAndLogsThem) {
    // Has to exist before the first press, because the log lines are written during the key
    // handling.
    testkit::LogCapture log;
    FlightPollResult next;
    next.next_destination = true;
    Press(next);
    // Home's first link is id 129, which is system index 1. The destination is kept as an index,
    // not as an id.
    EXPECT_EQ(game_->destination_system_id, 1);
    EXPECT_TRUE(game_->minimap_shown);
    EXPECT_TRUE(log.Contains("[INFO] backslash: destination system 1"));
    Press(next);
    EXPECT_EQ(game_->destination_system_id, 1) << "held: once per press";
    Release();
    game_->player->current_system_id = 7;  // no record: nowhere to go
    Press(next);
    EXPECT_TRUE(log.Contains("[INFO] backslash: no travelable destination from this system"));
}

TEST(MiniMapShowTest, ShowsAndResetsAZoomedInMap) {
    auto game = std::make_unique<GameState>();
    game->tick_60hz = 12;
    game->minimap_zoom = 0.56f;
    game::MiniMap_Show(*game);
    EXPECT_TRUE(game->minimap_shown);
    EXPECT_EQ(game->minimap_last_use_tick, 12u);
    EXPECT_FLOAT_EQ(game->minimap_zoom, 0.56f);
    // A zoom of 0.56 was left alone above, while 0.5 is reset to 1, so the limit lies between the
    // two.
    game->minimap_zoom = 0.5f;
    game::MiniMap_Show(*game);
    EXPECT_FLOAT_EQ(game->minimap_zoom, 1.0f);
}

// Adds the hint texts and puts the player 50 px from the planet, so the landing hint names Terra.
// The hints advance through launch_greeting_counter, from -3 for landing through -1 for jumping to
// 2 after the last one.
class FlightHintsTest : public NavigationKeysTest {
protected:
    void SetUp() override {
        NavigationKeysTest::SetUp();
        game_->player->pos_x = 450.0f;
    }
    // Entries 22, 23 and 26 open the landing and jumping hints. The others are the optional pieces
    // around the key names and the two texts for leaving, so passing false shows what a hint looks
    // like without them.
    void OpenTexts(bool with_optional = true) {
        std::map<std::uint16_t, std::string> entries = {{22, "Dock at"}, {23, "Land on"}, {26, "Press"}};
        if (with_optional) {
            entries.insert({{24, "by pressing "},
                            {25, "."},
                            {27, " for the map and "},
                            {28, " to jump."},
                            {30, "Leaving the system."},
                            {31, "Far out now."}});
        }
        strings_.List(2002, entries).Open();
    }
    // Hints are considered on steps divisible by 60, so tests pass multiples of 60 to get one and
    // 59 to see none.
    void Hint(std::int16_t step) {
        game_->step_counter = step;
        game::Player_ShowFlightHints(*game_, prefs_);
    }

    testkit::StringArchive strings_;
};

TEST_F(FlightHintsTest, TheLandingHintThenTheJumpingHint) {
    OpenTexts();
    GameState& game = *game_;
    Hint(59);
    EXPECT_EQ(game.launch_greeting_counter, -3) << "only every 60 steps";
    Hint(60);
    EXPECT_EQ(game.status_message_text, "Land on Terra by pressing L.");
    EXPECT_EQ(game.ui_sound_requests, (std::vector<UiSoundEvent>{{4, 1}}));
    // The hint stays for 512 * 21 = 10752 ms of simulated time.
    EXPECT_EQ(game.status_message_expiry_ms, game.sim_time_ms + 512 * 21);
    EXPECT_EQ(game.launch_greeting_counter, -2);
    Hint(120);
    EXPECT_EQ(game.ui_sound_requests.size(), 1u) << "-2 waits for the launch greeting";

    // Set by hand to the stage that follows the launch greeting, since the hints do not leave -2
    // by themselves.
    game.launch_greeting_counter = -1;
    prefs_.key_map[14] = game::kPcKeyUnbound;
    Hint(180);
    // No space is added between entry 26 and the key name, so any space must come from the text
    // itself. The unbound jump key contributes nothing, which leaves two spaces before "to jump".
    EXPECT_EQ(game.status_message_text, "PressM for the map and  to jump.");
    EXPECT_EQ(game.launch_greeting_counter, 0);
}

TEST_F(FlightHintsTest, TheStationWording) {
    OpenTexts();
    // 10 px from the station, which makes it the nearest. Its station flag picks entry 22 instead
    // of 23; the second "Dock" is its name.
    game_->player->pos_x = 0.0f;
    game_->player->pos_y = 290.0f;
    Hint(0);
    EXPECT_EQ(game_->status_message_text, "Dock at Dock by pressing L.");
}

TEST_F(FlightHintsTest, MissingPiecesAddNothingAndMissingTextsStillAdvance) {
    OpenTexts(false);
    Hint(0);
    // The spaces around the stellar's name come from the code, so they remain when entries 24 and
    // 25 are absent.
    EXPECT_EQ(game_->status_message_text, "Land on Terra L");
    game_->launch_greeting_counter = -1;
    Hint(60);
    EXPECT_EQ(game_->status_message_text, "PressMJ");
}

TEST_F(FlightHintsTest, WithoutTextsOrStellarsTheStagesStillAdvance) {
    // The list opens but holds none of the hint entries. The stage must still move from -3 to -2,
    // or the later hints would never get their turn.
    strings_.List(2002, {{1, "x"}}).Open();
    Hint(0);
    EXPECT_EQ(game_->launch_greeting_counter, -2);
    EXPECT_TRUE(game_->ui_sound_requests.empty());
    OpenTexts();
    game_->launch_greeting_counter = -1;
    game_->player->current_system_id = 7;  // nothing selectable
    Hint(60);
    EXPECT_EQ(game_->launch_greeting_counter, 0);
    EXPECT_TRUE(game_->ui_sound_requests.empty());
}

TEST_F(FlightHintsTest, LeavingTheSystem) {
    OpenTexts();
    GameState& game = *game_;
    // The stage reached after the jumping hint, from which distance from the system's center
    // decides.
    game.launch_greeting_counter = 0;
    game::Ship& player = *game.player;
    player.pos_x = 1414.0f;  // 1,999,396 px^2
    Hint(0);
    EXPECT_EQ(game.launch_greeting_counter, 0);
    // 1415 squared is 2,002,225, just past the first limit, while 1414 stays below it. For the
    // second limit, 3163 squared is 10,004,569.
    player.pos_x = 1415.0f;
    Hint(60);
    EXPECT_EQ(game.status_message_text, "Leaving the system.");
    EXPECT_EQ(game.launch_greeting_counter, 1);
    player.pos_x = 3162.0f;  // 9,998,244
    Hint(120);
    EXPECT_EQ(game.launch_greeting_counter, 1);
    player.pos_x = 3163.0f;
    Hint(180);
    EXPECT_EQ(game.status_message_text, "Far out now.");
    EXPECT_EQ(game.launch_greeting_counter, 2);
    // The player is still beyond both limits, but stage 2 has no further hint, so the sound count
    // stays at one per text.
    Hint(240);
    EXPECT_EQ(game.ui_sound_requests.size(), 2u);
}

TEST_F(FlightHintsTest, NeverAfterAJump) {
    OpenTexts();
    // This value must stay as it is. At 5000 px on a hint step both distance limits are exceeded,
    // so the counter alone keeps the hints quiet.
    game_->launch_greeting_counter = 32767;
    game_->player->pos_x = 5000.0f;
    Hint(0);
    EXPECT_EQ(game_->launch_greeting_counter, 32767);
    EXPECT_TRUE(game_->ui_sound_requests.empty());
    EXPECT_FALSE(game_->status_message_active);
}

}  // namespace
