// The game session and its main-menu tick: the phases on the wall clock, the keys each phase takes,
// the music's start, the automatic resume of the last pilot, pilots opened with the chooser, and
// the dispatcher's actions.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_session.hpp"
#include "app/main_menu_layout.hpp"
#include "app/settings_dialog.hpp"
#include "core/file_replace.hpp"
#include "core/log.hpp"
#include "kit/interface_writers.hpp"
#include "kit/mp3_writer.hpp"
#include "kit/text_writers.hpp"
#include "main_menu_fixture.hpp"
#include "ui/prompts.hpp"

namespace {

namespace fs = std::filesystem;
using menutest::MainMenuTest;

class GameSessionTest : public MainMenuTest {
protected:
    // A core archive with one string list, so the database opens; the art is all missing.
    void InstallPlain() {
        // Tests built on this archive must expect errors about missing pictures and styles in the
        // log, so they clear or filter it before comparing lines.
        kit::QarnWriter core;
        core.Add(game::kStrListResourceType, 2002, kit::StrListWriter().Entry("").Build());
        Install(core);
    }

    void InstallMusic() { install.WriteDataFile("Tesk Music.mp3", kit::Mp3Writer::SilentFrames(40)); }

    // From the splash to the menu with as few ticks as the rules allow.
    void RunToMenu() {
        TickAt(clock_ms + game::kMenuSplashMs);  // phase 1
        // The ticks are long enough that time is not the limit: 10 seconds is more than the 160 ms
        // between art steps and the 1850 ms wait. What remains is one art step and one move of the
        // opening bar per tick, so about a dozen ticks do it; the cap of 20 stops the loop if the
        // menu does not come.
        for (int i = 0; i < 20 && Runtime().menu_phase == 1; ++i) {
            TickAt(clock_ms + 10000);
        }
        // A failed ASSERT in a helper ends the helper only, and the calling test goes on.
        ASSERT_EQ(Runtime().menu_phase, 2);
    }

    // The chooser's callback and its handle, kept when the platform opens a chooser.
    void CaptureChooser() {
        // With this seam no system dialog opens. The callback is only kept, so a chooser stays
        // open until the test answers it, as a real one would.
        Runtime().platform.seams.launch_file_dialog = [this](const game::FileDialogRequest&,
                                                             SDL_DialogFileCallback callback, void* userdata) {
            chooser_callback = callback;
            chooser_userdata = userdata;
        };
    }
    // Finishes the open chooser with one file, or with none (cancel), or fails it.
    void ChooseFile(const std::string& path) {
        // SDL passes the chosen files as a list that ends in null. A list with no file before the
        // null means cancel, and a null list means an error. The -1 says that no filter is known.
        const char* files[] = {path.c_str(), nullptr};
        ASSERT_NE(chooser_callback, nullptr);
        chooser_callback(chooser_userdata, files, -1);
        chooser_callback = nullptr;
    }
    void FailChooser(const char* error) {
        ASSERT_NE(chooser_callback, nullptr);
        // SDL's error text belongs to the thread and can be overwritten, so it is set just before
        // the callback, where a handler would read it.
        SDL_SetError("%s", error);
        chooser_callback(chooser_userdata, nullptr, -1);
        chooser_callback = nullptr;
    }

    // Null until the platform opens a chooser, and again after ChooseFile or FailChooser.
    SDL_DialogFileCallback chooser_callback = nullptr;
    void* chooser_userdata = nullptr;
};

// One tick every 10 ms. The splash holds 850 ms; the bar opens over five ticks (its inset starts at
// (602 - 592 + 1) / 2 = 5 and the first tick takes one off); the six steps come 160 ms apart from
// the first loading tick; the bar moves 0.05 a tick but never past the steps loaded; the menu
// comes when all that is done and 1850 ms have passed since the splash ended.
TEST_F(GameSessionTest, PhasesFollowTheWallClock) {
    InstallPlain();
    game::App_PrepareSession(Runtime());
    struct Row {
        std::uint64_t at;
        int phase;
        int steps;
        int inset;
        double progress;
    };
    // The first loading tick is at 860, so step n comes at 860 + 160 n: 1020 for the first and
    // 1820 for the sixth. The bar starts with the first step and gains 0.05 a tick; by 1820 it has
    // moved 81 times, 81 * 0.05 = 4.05. It is full soon after 2200, but the menu waits for 850 +
    // 1850 = 2700.
    const Row rows[] = {
        {0, 0, 0, 0, 0.0},     {840, 0, 0, 0, 0.0},   {850, 1, 0, 0, 0.0},   {860, 1, 0, 4, 0.0},
        {900, 1, 0, 0, 0.0},   {1010, 1, 0, 0, 0.0},  {1020, 1, 1, 0, 0.05}, {1170, 1, 1, 0, 0.8},
        {1180, 1, 2, 0, 0.85}, {1340, 1, 3, 0, 1.65}, {1820, 1, 6, 0, 4.05}, {2200, 1, 6, 0, 5.95},
        {2690, 1, 6, 0, 6.0},  {2700, 2, 6, 0, 6.0},
    };
    std::uint64_t at = 0;
    double last_progress = 0.0;
    std::uint64_t last_step_at = 0;
    int last_steps = 0;
    for (const Row& row : rows) {
        // The variable at lives outside the loop over the rows, so the ticks go on every 10 ms
        // without a gap or repeat and each row is checked right after its own tick.
        for (; at <= row.at; at += 10) {
            TickAt(at);
            const game::TeskRuntime& r = Runtime();
            // Checked at each tick and not just at the rows; 1e-9 allows for rounding in the sum
            // of many small moves.
            ASSERT_LE(r.menu_progress, r.menu_steps_loaded + 1e-9) << at;
            ASSERT_LE(r.menu_progress - last_progress, 10 * game::kMenuProgressPerMs + 1e-9) << at;
            if (r.menu_steps_done != last_steps) {
                ASSERT_TRUE(last_steps == 0 || at - last_step_at >= game::kMenuArtStepMs) << at;
                last_step_at = at;
                last_steps = r.menu_steps_done;
            }
            last_progress = r.menu_progress;
        }
        const game::TeskRuntime& r = Runtime();
        EXPECT_EQ(r.menu_phase, row.phase) << "at " << row.at;
        EXPECT_EQ(r.menu_steps_done, row.steps) << "at " << row.at;
        EXPECT_EQ(r.menu_bar_inset, row.inset) << "at " << row.at;
        EXPECT_NEAR(r.menu_progress, row.progress, 1e-6) << "at " << row.at;
    }
}

// A slow machine: one step per tick however long the gap, and the bar never ahead of the steps.
TEST_F(GameSessionTest, LongGapsLoadOneStepPerTickAndTheBarCatchesUpBeforeTheMenu) {
    InstallPlain();
    game::App_PrepareSession(Runtime());
    TickAt(850);
    for (std::uint64_t at = 860; at <= 900; at += 10)
        TickAt(at);
    ASSERT_EQ(Runtime().menu_bar_inset, 0);
    // The gap of 9100 ms would allow the bar 45.5 units at 0.005 per ms, but one step is loaded in
    // the tick and the bar stops there.
    TickAt(10000);
    EXPECT_EQ(Runtime().menu_steps_done, 1);
    EXPECT_DOUBLE_EQ(Runtime().menu_progress, 1.0) << "held at the steps loaded";
    // Five ticks load steps 2 to 6, and each moves the bar by 160 * 0.005 = 0.8, so it stands at 1
    // + 5 * 0.8 = 5.
    for (std::uint64_t at = 10160; at <= 10800; at += 160)
        TickAt(at);
    EXPECT_EQ(Runtime().menu_steps_done, 6);
    EXPECT_NEAR(Runtime().menu_progress, 5.0, 1e-9);
    EXPECT_EQ(Runtime().menu_phase, 1) << "the bar has not caught up";
    // The 199 ms add 0.995, which leaves the bar at 5.995 and the menu still waiting. The next 101
    // ms would add 0.505; the bar stops at 6 and the menu comes.
    TickAt(10999);
    EXPECT_EQ(Runtime().menu_phase, 1);
    TickAt(11100);
    EXPECT_EQ(Runtime().menu_phase, 2);
}

TEST_F(GameSessionTest, QDuringTheSplashEndsTheSessionInTheSameTick) {
    InstallPlain();
    game::App_PrepareSession(Runtime());
    PushLetter('q');
    TickAt(10);
    EXPECT_TRUE(Runtime().quit_requested);
    EXPECT_EQ(Runtime().menu_phase, 0);
}

TEST_F(GameSessionTest, OtherLettersAndClicksWaitForTheMenu) {
    InstallPlain();
    std::vector<std::string> calls;
    game::SessionServices services;
    // False stands for a creation that was cancelled, which gives the log line checked below. With
    // no game active, the session asks no question first.
    services.create_pilot = [&](game::SdlPlatform&, game::GameState&, bool, const std::function<void()>&) {
        calls.push_back("create");
        return false;
    };
    game::Session_SetServicesForTesting(services);
    game::App_PrepareSession(Runtime());
    PushLetter('n');
    TickAt(10);
    TickAt(850);
    PushLetter('n');
    TickAt(900);
    Click(10, 10);
    TickAt(910);
    // Input from the splash and the loading phase is thrown away, not kept for later: once the
    // menu is there, exactly one call comes from the one new key.
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(Runtime().menu_pending_action);

    RunToMenu();
    PushLetter('n');
    TickAt(clock_ms + 16);
    EXPECT_EQ(calls, std::vector<std::string>{"create"});
    EXPECT_TRUE(log.Contains("[INFO] new game cancelled"));
    EXPECT_FALSE(Runtime().menu_pending_action) << "a dispatched action is forgotten";
}

TEST_F(GameSessionTest, MusicIsLoadedQuietlyAndStartsAfterTheSplashOnlyWhenOn) {
    InstallPlain();
    InstallMusic();
    for (const bool music_on : {true, false}) {
        SCOPED_TRACE(music_on ? "music on" : "music off");
        RestartRuntime();
        Runtime().prefs.music_on = music_on;
        game::App_PrepareSession(Runtime());
        // Loading does not depend on the preference, so the track is there even if the music is
        // switched on later.
        ASSERT_FALSE(Runtime().music.Samples().empty()) << "the track is loaded";
        EXPECT_FLOAT_EQ(Runtime().music.Volume(), 0.8f);
        TickAt(849);
        EXPECT_FALSE(Runtime().music.IsPlaying()) << "not during the splash";
        TickAt(850);
        EXPECT_EQ(Runtime().music.IsPlaying(), music_on);
        // Stopped by hand so that a second start on the way to the menu would be seen.
        Runtime().music.Stop();
        RunToMenu();
        EXPECT_FALSE(Runtime().music.IsPlaying()) << "started once, not again";
    }
}

TEST_F(GameSessionTest, SoundVolumeSetsTheMasterVolume) {
    InstallPlain();
    // The setting is not used as the volume itself: 4 gives a master volume of 0.25, set while the
    // session is prepared.
    Runtime().prefs.sound_volume = 4;
    game::App_PrepareSession(Runtime());
    ASSERT_TRUE(Runtime().audio.IsInitialized());
    EXPECT_FLOAT_EQ(Runtime().audio.MasterVolume(), 0.25f);
}

TEST_F(GameSessionTest, SessionCopiesTheOptionSwitchesAndResetsTheWorld) {
    InstallPlain();
    // Three switches are turned off and three left on, so a switch copied to the wrong field can
    // show.
    Runtime().extra_prefs.safe = false;
    Runtime().extra_prefs.cron_events = false;
    Runtime().extra_prefs.weapon_cadence = false;
    Runtime().game.combat_rating = 500;
    Runtime().game.control_bits.set(17);
    game::App_PrepareSession(Runtime());
    const game::GameState& game = Runtime().game;
    EXPECT_FALSE(game.safe);
    EXPECT_TRUE(game.outfit_slot_balance);
    EXPECT_TRUE(game.outfit_prices);
    EXPECT_FALSE(game.cron_events);
    EXPECT_TRUE(game.particle_fog);
    EXPECT_FALSE(game.weapon_cadence);
    EXPECT_EQ(game.combat_rating, 0);
    EXPECT_FALSE(game.control_bits.test(17));
    // Legal status is held per system, so the list must have as many entries as the scenario has
    // systems.
    EXPECT_EQ(game.legal_status.size(), game.scenario.systems.size());
    EXPECT_TRUE(
        log.Contains("[TODO(decomp)] main-menu c\x9a"
                     "lr style could not be loaded; using provisional layout"));
    EXPECT_TRUE(log.Contains("[ERROR] PICT 0x1fa4 could not be loaded"));
    EXPECT_TRUE(log.Contains("[ERROR] PICT 0x0083 could not be loaded"));
}

struct ResumeCase {
    // What the loader returns: 0 for a clean load, -46 when the file needed repairs, other
    // negative values for a failure.
    int result;
    bool active;
    std::vector<std::string> lines;
};

TEST_F(GameSessionTest, LastPilotIsResumedOnlyWhenItLoadedCleanly) {
    // A repaired pilot is not resumed although it has been loaded, and the player is told to open
    // it by hand. Other failures are silent here, unlike with Open Pilot, where they are logged as
    // errors.
    const ResumeCase cases[] = {
        {0, true, {"[INFO] auto-resumed pilot 'Mara Voss'"}},
        {-46,
         false,
         {"[WARN] startup pilot required repairs and was not auto-resumed; use Open Pilot to load it explicitly"}},
        {-43, false, {}},
        {-5, false, {}},
    };
    InstallPlain();
    for (const ResumeCase& c : cases) {
        SCOPED_TRACE(c.result);
        RestartRuntime();
        int opened = 0;
        game::SessionServices services;
        services.open_last_pilot = [&](game::GameState& game) {
            ++opened;
            // The stub fills in the name because the log line must quote the pilot that was
            // loaded.
            game.pilot = "Mara Voss";
            return c.result;
        };
        game::Session_SetServicesForTesting(services);
        game::App_PrepareSession(Runtime());
        // Cleared after the preparation, so the lines compared come from the ticks; the resume
        // happens on the way to the menu and once only.
        log.Clear();
        RunToMenu();
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(Runtime().game.game_active, c.active);
        EXPECT_EQ(Runtime().game.player->in_use, c.active);
        std::vector<std::string> resume_lines;
        for (const std::string& line : log.Lines()) {
            // The session may log other things on its way, such as missing art; only lines about
            // the pilot matter.
            if (line.find("pilot") != std::string::npos)
                resume_lines.push_back(line);
        }
        EXPECT_EQ(resume_lines, c.lines);
    }
}

struct ChooserCase {
    int result;
    bool active;
    std::vector<std::string> calls;
    std::vector<std::string> lines;
};

TEST_F(GameSessionTest, ChosenPilotFileIsLoadedAndItsSystemPopulatedInOrder) {
    const std::string path = (install.Sandbox() / "pilots" / "Mara.plt").string();
    // Both resets come before the load, so a load that fails does not bring the old game back; the
    // calls then stop here.
    const std::vector<std::string> resets = {"reset player", "reset world", "load " + path};
    std::vector<std::string> loaded = resets;
    // After the load the old ships are removed first, since fleets and personalities are then
    // placed in the pilot's system, 5. The nebula events come last.
    for (const char* call : {"clear npcs escorts=0", "mission fleets system=5 arrival=1", "personalities system=5",
                             "nebula 3", "nebula 7"}) {
        loaded.push_back(call);
    }
    const ChooserCase cases[] = {
        {0, true, loaded, {"[INFO] opened pilot file '" + path + "'"}},
        {-46,
         true,
         loaded,
         {"[INFO] opened pilot file '" + path + "' (repairs applied)",
          "[TODO(decomp)] Open Pilot repair warning dialog (original STR# 0x8c entry 0x34) is not ported; repair "
          "details "
          "were written to the log"}},
        {-43, false, resets, {"[ERROR] could not open pilot file '" + path + "': loader error -43"}},
    };
    InstallPlain();
    game::App_PrepareSession(Runtime());
    CaptureChooser();
    for (const ChooserCase& c : cases) {
        SCOPED_TRACE(c.result);
        std::vector<std::string> calls;
        game::SessionServices services;
        services.reset_player = [&](game::GameState&) { calls.push_back("reset player"); };
        services.reset_world_state = [&](game::GameState&, bool) { calls.push_back("reset world"); };
        services.load_pilot_file = [&](const fs::path& file, game::GameState& game) {
            calls.push_back("load " + file.string());
            game.player->current_system_id = 5;
            // The pilot's system is one of the data's, so the visibility pass keeps it as it is.
            game.scenario.systems[5].present = true;
            // Only 3 and 7 get nebula events: system 1 has the level 0, and 9 is not present,
            // though its level is 3.
            for (const auto& [index, level] : {std::pair{1, 0}, {3, 1}, {7, 2}, {9, 3}}) {
                game.scenario.systems[index].present = index != 9;
                game.scenario.systems[index].explored_level = static_cast<std::int16_t>(level);
            }
            return c.result;
        };
        services.clear_npc_slots = [&](game::GameState&, bool escorts) {
            calls.push_back("clear npcs escorts=" + std::to_string(escorts));
        };
        services.spawn_mission_fleets = [&](game::GameState&, std::int16_t system, bool arrival, std::uint64_t) {
            calls.push_back("mission fleets system=" + std::to_string(system) + " arrival=" + std::to_string(arrival));
        };
        services.spawn_system_personalities = [&](game::GameState&, std::int16_t system) {
            calls.push_back("personalities system=" + std::to_string(system));
        };
        services.trigger_nebula_events = [&](game::GameState&, std::int16_t system) {
            calls.push_back("nebula " + std::to_string(system));
        };
        game::Session_SetServicesForTesting(services);
        // A game was going on; the picture of its ship is to be reloaded for the new pilot.
        Runtime().game.game_active = true;
        // The -1 expected after the load makes the menu fetch the picture again; a leftover 12
        // would keep the old pilot's ship.
        Runtime().menu_ship_picture_id = 12;
        // The dispatch opens the chooser and returns. SDL may call back on another thread, so the
        // load does not run inside the callback but waits for the next tick.
        game::TeskGameMode_DispatchAction(Runtime(), game::GameModeAction::OpenPilot);
        ChooseFile(path);
        log.Clear();
        TickAt(clock_ms + 1);  // in the splash: a chosen pilot is taken in any phase
        EXPECT_EQ(Runtime().menu_phase, 0);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(log.Lines(), c.lines);
        EXPECT_EQ(Runtime().game.game_active, c.active);
        if (c.active) {
            EXPECT_TRUE(Runtime().game.player->in_use);
            EXPECT_EQ(Runtime().menu_ship_picture_id, -1);
        }
    }
}

TEST_F(GameSessionTest, FailedChooserIsLoggedAndACancelIsNot) {
    InstallPlain();
    game::App_PrepareSession(Runtime());
    CaptureChooser();
    bool loaded = false;
    game::SessionServices services;
    services.load_pilot_file = [&](const fs::path&, game::GameState&) {
        loaded = true;
        return 0;
    };
    game::Session_SetServicesForTesting(services);

    // This chooser is left open on purpose, so the second request finds it and is refused.
    game::TeskGameMode_DispatchAction(Runtime(), game::GameModeAction::OpenPilot);
    log.Clear();
    game::TeskGameMode_DispatchAction(Runtime(), game::GameModeAction::OpenPilot);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"[INFO] Open Pilot file dialog is already active"});
    FailChooser("portal went away");
    // The log is cleared after the callback and before the tick, which shows that the error is
    // reported by the tick.
    log.Clear();
    TickAt(1);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"[ERROR] Open Pilot file dialog failed: portal went away"});

    game::TeskGameMode_DispatchAction(Runtime(), game::GameModeAction::OpenPilot);
    // FailChooser had set it to null, so a value here proves that a chooser can be opened again
    // after a failure.
    ASSERT_NE(chooser_callback, nullptr);
    // ChooseFile always passes a path, so the cancel is sent by hand: a list with no file in it.
    const char* none[] = {nullptr};
    chooser_callback(chooser_userdata, none, -1);
    log.Clear();
    TickAt(2);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(loaded);
}

struct EnterShipCase {
    const char* name;
    bool active;
    bool in_use;
    // Below zero means alive. From 0 upward the pilot is dying or dead, and 0 itself already
    // counts.
    float death_countdown;
    bool flies;
};

TEST_F(GameSessionTest, EnterShipFliesOnlyAnActiveLivingPilotAndBringsTheMusicBack) {
    // Each refusal breaks a single condition and leaves the others met, so each of the three
    // checks is shown to be needed.
    const EnterShipCase cases[] = {
        {"living", true, true, -1.0f, true},
        {"no game", false, true, -1.0f, false},
        {"ship not in use", true, false, -1.0f, false},
        {"dying", true, true, 0.0f, false},
        {"dead", true, true, 30.0f, false},
    };
    InstallPlain();
    InstallMusic();
    game::App_PrepareSession(Runtime());
    int flights = 0;
    bool music_during_flight = true;
    game::SessionServices services;
    services.run_spaceflight = [&](game::SdlPlatform&, game::SdlAudio&, game::GameState&,
                                   const game::TeskPreferences&) {
        ++flights;
        music_during_flight = Runtime().music.IsPlaying();
    };
    game::Session_SetServicesForTesting(services);
    for (const EnterShipCase& c : cases) {
        SCOPED_TRACE(c.name);
        game::GameState& game = Runtime().game;
        game.game_active = c.active;
        game.player->in_use = c.in_use;
        game.player->death_countdown = c.death_countdown;
        flights = 0;
        // Starts as true so that the false expected below can come only from the stub.
        music_during_flight = true;
        Runtime().music.Play();
        log.Clear();
        game::TeskGameMode_DispatchAction(Runtime(), game::GameModeAction::EnterShip);
        EXPECT_EQ(flights, c.flies ? 1 : 0);
        if (c.flies) {
            EXPECT_FALSE(music_during_flight);
            EXPECT_TRUE(Runtime().music.IsPlaying()) << "music_on: the music comes back";
            EXPECT_TRUE(log.Lines().empty());
        } else {
            EXPECT_EQ(log.Lines(), std::vector<std::string>{"[INFO] ENTER SHIP ignored: no active living pilot"});
        }
    }

    // With the music off in the preferences it stays off after flight.
    Runtime().prefs.music_on = false;
    // The cases leave the music playing; it is stopped so that a start after the flight would
    // show.
    Runtime().music.Stop();
    Runtime().game.game_active = true;
    Runtime().game.player->in_use = true;
    Runtime().game.player->death_countdown = -1.0f;
    flights = 0;
    game::TeskGameMode_DispatchAction(Runtime(), game::GameModeAction::EnterShip);
    EXPECT_EQ(flights, 1);
    EXPECT_FALSE(Runtime().music.IsPlaying());
}

TEST_F(GameSessionTest, RealFlightEntryLogsItsWayInAndOut) {
    InstallPlain();
    game::App_PrepareSession(Runtime());
    Runtime().game.game_active = true;
    Runtime().game.player->in_use = true;
    Runtime().game.player->armor = 100.0f;  // a ship with no armour would be a wreck that blows up
    // Flight's own lines of the way in and out, and the intro's; flight is left at its first step.
    const auto flight_lines = [this] {
        std::vector<std::string> lines;
        for (const std::string& line : log.Lines()) {
            if (line.find("spaceflight mode") != std::string::npos || line.find("intro") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    };
    log.Clear();
    // A game whose template set no intro: the intro has no picture and no text, and plays once.
    Runtime().game.leave_flight_requested = true;
    game::TeskGameMode_DispatchAction(Runtime(), game::GameModeAction::EnterShip);
    EXPECT_EQ(flight_lines(),
              (std::vector<std::string>{"[INFO] entering spaceflight mode",
                                        "[INFO] intro cinematic finished (input may have advanced individual frames)",
                                        "[INFO] leaving spaceflight mode to the main menu"}));
    EXPECT_TRUE(Runtime().game.intro_shown);
    log.Clear();
    // The request is made before entry, so this flight also ends at its first step. With
    // intro_shown now true, the intro's line is missing from the log.
    Runtime().game.leave_flight_requested = true;
    game::TeskGameMode_DispatchAction(Runtime(), game::GameModeAction::EnterShip);
    EXPECT_EQ(flight_lines(), (std::vector<std::string>{"[INFO] entering spaceflight mode",
                                                        "[INFO] leaving spaceflight mode to the main menu"}));
}

TEST_F(GameSessionTest, FailedLoadEndsTheGameSoEnterShipRefuses) {
    InstallPlain();
    game::App_PrepareSession(Runtime());
    CaptureChooser();
    Runtime().game.game_active = true;
    game::TeskGameMode_DispatchAction(Runtime(), game::GameModeAction::OpenPilot);
    // No services are set, so the real loader runs and -43 is its own code for a missing file.
    ChooseFile("/nowhere/pilot");
    TickAt(1);  // the real loader finds no such file
    EXPECT_TRUE(log.Contains("[ERROR] could not open pilot file '/nowhere/pilot': loader error -43"));
    // The game that was active is gone: the resets come before the load, and a failed load does
    // not bring it back.
    EXPECT_FALSE(Runtime().game.game_active);
    log.Clear();
    game::TeskGameMode_DispatchAction(Runtime(), game::GameModeAction::EnterShip);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"[INFO] ENTER SHIP ignored: no active living pilot"});
}

class NewPilotPromptTest : public GameSessionTest {
protected:
    void InstallPrompt() {
        kit::QarnWriter core;
        kit::DitlWriter items;
        items.TextItem(game::kDitlButton, {160, 200, 180, 280}, "OK")
            .TextItem(game::kDitlStaticText, {10, 10, 20, 20}, "")
            .TextItem(game::kDitlStaticText, {10, 10, 60, 290}, "")
            .TextItem(game::kDitlStaticText, {70, 10, 80, 20}, "")
            .TextItem(game::kDitlButton, {160, 20, 180, 100}, "Cancel");
        // The dialog's template has its own id, while its items are under 3012; the published
        // screen is named after the items, as the test checks.
        core.Add(game::kDlogResourceType, game::kConfirmDialogId,
                 kit::DlogWriter::Build(game::DlogResource{40, 60, 240, 360, 3012}));
        core.Add(game::kDitlResourceType, 3012, items.Build());
        Install(core);
    }
};

TEST_F(NewPilotPromptTest, ActiveGameIsOnlyReplacedWhenThePlayerConfirms) {
    InstallPrompt();
    game::App_PrepareSession(Runtime());
    game::TeskFontCache().GetFont(game::kFontFamilyGeneva, 12, 0);  // the font's choice is logged here
    Runtime().menu_phase = 2;
    int created = 0;
    game::SessionServices services;
    services.create_pilot = [&](game::SdlPlatform&, game::GameState&, bool, const std::function<void()>&) {
        ++created;
        return true;
    };
    game::Session_SetServicesForTesting(services);
    std::vector<std::string> screens;
    // Records which screens come up, so the test can tell a question asked from a question
    // skipped.
    Runtime().platform.seams.screen_published = [&](const std::string& id, const auto&) { screens.push_back(id); };

    for (const SDL_Keycode answer : {SDLK_ESCAPE, SDLK_RETURN}) {
        Runtime().game.game_active = true;
        // The answer is typed once, when the prompt first shows.
        Runtime().platform.seams.before_present = [answer, typed = false](game::SdlPlatform&) mutable {
            if (!typed) {
                // SDL puts a sentinel in its queue to end a round of polling. One left in front of
                // the key could end the round before the key is read, so it is taken out first.
                SDL_FlushEvent(SDL_EVENT_POLL_SENTINEL);
                testkit::PushKeyDown(SDL_GetScancodeFromKey(answer, nullptr), answer);
                typed = true;
            }
        };
        testkit::DiscardPendingEvents();
        log.Clear();
        screens.clear();
        game::TeskGameMode_DispatchAction(Runtime(), game::GameModeAction::NewPilot);
        ASSERT_FALSE(screens.empty());
        EXPECT_EQ(screens.front(), "ui_dialog_ditl_3012");
        if (answer == SDLK_ESCAPE) {
            EXPECT_EQ(created, 0);
            EXPECT_EQ(log.Lines(), std::vector<std::string>{"[INFO] new game declined: active game kept"});
        } else {
            EXPECT_EQ(created, 1);
            EXPECT_EQ(log.Lines(), std::vector<std::string>{"[INFO] new pilot created; choose ENTER SHIP to fly"});
        }
    }

    // Without a game nothing is asked.
    Runtime().game.game_active = false;
    screens.clear();
    game::TeskGameMode_DispatchAction(Runtime(), game::GameModeAction::NewPilot);
    EXPECT_TRUE(screens.empty());
    // The second creation comes without a prompt; the first was the confirmed one.
    EXPECT_EQ(created, 2);
}

TEST_F(GameSessionTest, SetPrefsRunsTheSettingsAndCopiesTheSwitchesBothWays) {
    InstallPlain();
    game::App_PrepareSession(Runtime());
    Runtime().menu_phase = 2;
    int presents = 0;
    Runtime().platform.seams.before_present = [&](game::SdlPlatform&) { ++presents; };
    Runtime().game.starmap_show_borders = false;
    Runtime().extra_prefs.particle_fog = false;
    log.Clear();
    game::TeskGameMode_DispatchAction(Runtime(), game::GameModeAction::SetPrefs);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "[TODO(decomp)] DLOG 0x0fa3 could not be located",
                               "[TODO(decomp)] Settings DLOG/DITL 0x0fa3 unavailable; no dialog shown",
                               "[TODO(decomp)] cancelled: Settings dialog resources 0x0fa3 missing",
                               "[INFO] preferences cancelled"}));
    // The two copies go opposite ways: the border switch goes from the game into the preferences,
    // and the particle switch from the extra preferences into the game. Both happen even though
    // the dialog was not shown.
    EXPECT_FALSE(Runtime().prefs.starmap_borders);
    EXPECT_FALSE(Runtime().game.particle_fog);
    EXPECT_EQ(presents, 1) << "the menu is shown again";

    presents = 0;
    for (const auto action : {game::GameModeAction::About, game::GameModeAction::SecondaryText}) {
        game::TeskGameMode_DispatchAction(Runtime(), action);
    }
    EXPECT_EQ(presents, 0) << "the texts draw the menu behind them without a frame of its own";
    game::TeskGameMode_DispatchAction(Runtime(), game::GameModeAction::Quit);
    EXPECT_TRUE(Runtime().quit_requested);
}

// What the menu logs after the Settings dialog: saved only when both files were written, "not
// saved" when OK met a failed save, "cancelled" otherwise.
TEST_F(GameSessionTest, SetPrefsReportsWhetherThePreferencesWereSaved) {
    kit::QarnWriter core;
    core.Add(game::kStrListResourceType, 2002, kit::StrListWriter().Entry("").Build());
    kit::DitlWriter items;
    items.TextItem(game::kDitlButton, kit::DitlRect{270, 300, 294, 390}, "OK");
    core.Add(game::kDlogResourceType, game::kSettingsDialogId,
             kit::DlogWriter::Build(game::DlogResource{0, 0, 320, 420, game::kSettingsDialogId}));
    core.Add(game::kDitlResourceType, game::kSettingsDialogId, items.Build());
    Install(core);
    game::App_PrepareSession(Runtime());
    Runtime().menu_phase = 2;
    struct Case {
        bool press_return;
        bool fail_save;
        std::string line;
    };
    for (const Case& c : {Case{true, false, "[INFO] preferences saved"}, Case{true, true, "[INFO] preferences not saved"},
                          Case{false, false, "[INFO] preferences cancelled"}}) {
        // The key is sent from the first frame, when the dialog is up, and once only, since later
        // frames call the hook too.
        bool pushed = false;
        Runtime().platform.seams.before_present = [&](game::SdlPlatform&) {
            if (!pushed) {
                pushed = true;
                ASSERT_TRUE(testkit::PushKeyDown(c.press_return ? SDL_SCANCODE_RETURN : SDL_SCANCODE_ESCAPE,
                                                 c.press_return ? SDLK_RETURN : SDLK_ESCAPE));
            }
        };
        // Every step of a file replacement fails in that case, so no preferences file can be
        // written.
        game::File_SetReplaceFaultForTesting([&](game::FileReplaceStep) { return c.fail_save; });
        log.Clear();
        game::TeskGameMode_DispatchAction(Runtime(), game::GameModeAction::SetPrefs);
        // Cleared before the checks, so a failed assert cannot leave the fault on for later tests.
        game::File_SetReplaceFaultForTesting({});
        const std::vector<std::string> lines = log.Lines();
        ASSERT_FALSE(lines.empty());
        // The menu's verdict is the last line; the dialog may log its own lines before it.
        EXPECT_EQ(lines.back(), c.line);
        EXPECT_EQ(log.Count(c.line), 1u);
    }
}

}  // namespace
