// The board key on the demo data: the castaway's hulk offers her mission when boarded, and a
// disabled ship is plundered and captured through the plunder window and the capture choice, all
// driven with synthetic input. KT_SAVE_CANVAS=<folder> keeps the frames for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "ai/ship_slots.hpp"
#include "core/resource_db.hpp"
#include "demo_data/demo_areas.hpp"
#include "demo_data/demo_data.hpp"
#include "encounters/windows/encounter_windows.hpp"
#include "encounters/windows/plunder_window.hpp"
#include "flight/targeting_queries.hpp"
#include "missions/mission_availability.hpp"
#include "pilot/char_template.hpp"
#include "platform/sdl_audio.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "support/log_capture.hpp"
#include "support/platform/ui_screen_fixture.hpp"
#include "view/hud_renderer.hpp"
#include "view/spaceflight_view.hpp"

namespace {

// Drives the board command end to end on freshly written demo data, with a real renderer behind it
// and key presses or clicks as the input. The fixture loads the scenario and the pilot,
// PlaceTarget puts a ship beside the player, and Board runs the command. The windows run their own
// loops inside that call, so a test must register its OnEveryPresent callback first: the callback
// supplies input frame by frame, and the game state and the log are checked once Board returns.
constexpr std::int16_t kSlot = 9;
constexpr std::int16_t kHulkClass = 2;  // class id 130
// Callbacks push a quit from pass 40 on, so a window that ignores the scripted input still ends
// instead of hanging the test.
constexpr int kMaxPasses = 40;

class BoardDemoTest : public uitest::UiScreenTest {
protected:
    // The order matters: the demo files must exist before the install root is configured and the
    // resources are opened, and the tables must be loaded before their sizes or the pilot template
    // are used. The player's own values are set after the template, so that the template cannot
    // overwrite them.
    void SetUp() override {
        UiScreenTest::SetUp();
        const auto written = demo::DemoData_Write(install.Root());
        ASSERT_TRUE(written.has_value());
        contents_ = *written;
        install.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
        ASSERT_TRUE(game::Scenario_LoadTables(game_->scenario, nullptr, true));
        // Sized from the loaded systems, one zeroed entry per system, so it has to follow
        // Scenario_LoadTables.
        game_->legal_status.assign(game_->scenario.systems.size(), 0);
        game_->pilot_template_name = "Demo Veteran";
        game::CharTemplate_ApplyToGame(*game_);
        game_->player->in_use = true;
        game_->player->ship_name = "Far Lantern";
        game_->player->armor = 300.0f;
        game_->player->shield = 300.0f;
        game::Stellar_RebuildSystemLinks(*game_);
    }

    // Writes the current frame as a PAM image: a text header, then the raw RGBA bytes, hence DEPTH
    // 4. Without the environment variable it does nothing, so normal runs leave no files. The
    // stream does not create the folder, which must already exist.
    void Save(const char* name) const {
        const char* folder = std::getenv("KT_SAVE_CANVAS");
        if (folder == nullptr) {
            return;
        }
        const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
        std::ofstream out(std::string(folder) + "/" + name + ".pam", std::ios::binary);
        out << "P7\nWIDTH " << frame.width << "\nHEIGHT " << frame.height
            << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        out.write(reinterpret_cast<const char*>(frame.rgba.data()), static_cast<std::streamsize>(frame.rgba.size()));
    }

    // A disabled ship level with the player, as its target.
    game::Ship& PlaceTarget(std::int16_t government, std::int16_t personality) {
        game::Ship& ship = game_->ships[static_cast<std::size_t>(kSlot)];
        // Resets the slot to defaults first, so nothing from an earlier boarding, such as the
        // boarded latch, survives when the seed loop reuses it.
        ship = game::Ship{};
        ship.in_use = true;
        ship.ship_instance_id = kSlot;
        ship.ship_class_id = kHulkClass;
        ship.government_id = government;
        ship.pers_def_slot = personality;
        ship.current_system_id = game_->player->current_system_id;
        ship.pos_x = game_->player->pos_x + 4.0f;
        ship.pos_y = game_->player->pos_y;
        ship.armor = 1.0f;
        ship.death_countdown = 0.0f;
        game_->player->primary_target_ship_slot = kSlot;
        // Refers to the live slot in the game state, so a test can adjust the ship before boarding
        // and read its flags afterwards.
        return ship;
    }

    void Board() { game::Player_HandleBoardTargetCommand(*platform, audio_, *game_, view_, hud_); }

    demo::DemoContents contents_;
    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    game::SdlAudio audio_;
    game::SpaceflightView view_;
    game::HudRenderer hud_;
};

TEST_F(BoardDemoTest, TheCastawayOffersHerMissionWhenBoarded) {
    testkit::LogCapture log;
    // Demo constants are resource ids, while the tables are indexed from zero, hence the
    // subtraction of kFirstId here and in the checks below.
    const std::int16_t castaway = demo::kPersonalityCastaway - demo::kFirstId;
    ASSERT_LT(static_cast<std::size_t>(castaway), game_->scenario.personalities.size());
    // A reference rather than a copy: loaded is true here and is read again after boarding, when
    // the offer must have cleared it.
    const game::Personality& personality = game_->scenario.personalities[static_cast<std::size_t>(castaway)];
    ASSERT_TRUE(personality.loaded);
    EXPECT_EQ(personality.index_48, demo::kCastawayMissionId - demo::kFirstId);
    // Comparing with the mask itself demands both bits; a value holding just 0x0100 would give
    // 0x0100 and fail.
    EXPECT_EQ(personality.value_50 & 0x0300, 0x0300);

    // Her hulk drifts one jump from the start, where her passage to the start port is a journey.
    ASSERT_GE(contents_.castaway_system, demo::kFirstId);
    game_->player->current_system_id = static_cast<std::int16_t>(contents_.castaway_system - demo::kFirstId);
    game::Ship& hulk = PlaceTarget(demo::kGovernmentHulks - demo::kFirstId, castaway);
    // A landing earlier in the game worked out where the missions lead.
    game::Mission_EvaluateAvailableMissions(*game_);
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            // Saved before the key is pushed, so the picture shows the offer still open.
            Save("board-castaway-offer");
        }
        if (pass < kMaxPasses) {
            PushReturn();  // accepts the offer, then closes whatever text follows
        } else {
            testkit::PushQuit();
        }
    });
    Board();
    bool accepted = false;
    // The mission may land in whichever slot is free, so the whole table is searched. The active
    // flag is tested first, so a stale template id in an idle slot does not count.
    for (std::size_t slot = 0; slot < game::kMissionSlotCount; ++slot) {
        accepted |= game_->mission_status[slot].active &&
                    game_->mission_slots[slot].template_id == demo::kCastawayMissionId - demo::kFirstId;
    }
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(hulk.boarded_target_latch);
    EXPECT_FALSE(personality.loaded) << "she offers once";
    EXPECT_EQ(game_->offering_ship_slot, -1);
    EXPECT_FALSE(game_->mission_offer_in_space);
}

TEST_F(BoardDemoTest, MissionCargoThatDoesNotFitIsExplainedInTheReader) {
    testkit::LogCapture log;
    game::Ship& ship = PlaceTarget(demo::kGovernmentGuild - demo::kFirstId, -1);
    // Ties the ship to mission slot 2, whose 30,000 tons of cargo are far more than the hold
    // takes.
    ship.mission_fleet_slot = 2;
    game_->mission_status[2].active = true;
    game_->mission_slots[2].pickup_mode = 2;
    game_->mission_slots[2].cargo_type_id = 0;
    game_->mission_slots[2].cargo_qty_tons = 30000;
    int passes = 0;
    OnEveryPresent([&](int pass) {
        // Counts frames as pass + 1, so it stays 0 if nothing was presented and the check below
        // fails.
        passes = pass + 1;
        if (pass == 0) {
            Save("board-cargo-refusal");
        }
        if (pass < kMaxPasses) {
            PushReturn();
        } else {
            testkit::PushQuit();
        }
    });
    Board();
    EXPECT_GE(passes, 1) << "the refusal was shown over the flight scene";
    EXPECT_EQ(game_->status_message_text, "You cannot board that ship.");
    // A refused boarding must leave no trace: neither the mission's count nor the ship's latch may
    // change.
    EXPECT_EQ(game_->mission_slots[2].ships_boarded, 0);
    EXPECT_FALSE(ship.boarded_target_latch);
}

TEST_F(BoardDemoTest, ADisabledShipIsPlunderedAndCaptured) {
    const std::int16_t guild = demo::kGovernmentGuild - demo::kFirstId;
    game_->scenario.ship_classes[kHulkClass].crew = 1;  // easy odds
    bool captured = false;
    const std::int16_t first_class = game_->player->ship_class_id;
    // The capture roll is random: a few seeds find one that takes the ship.
    for (std::uint32_t seed = 1; seed <= 20 && !captured; ++seed) {
        testkit::LogCapture log;
        game_->random.seed(seed);
        PlaceTarget(guild, -1).dude_index = demo::kDudeTraders - demo::kFirstId;
        game_->ships[kSlot].ship_name.clear();
        bool clicked_capture = false;
        bool saved_window = false;
        OnEveryPresent([&](int pass) {
            // The canvas width tells which window is presenting, so one callback can serve the
            // plunder window, the choice dialog and the prompts.
            const float canvas = platform->placement.logical_width;
            if (pass >= kMaxPasses) {
                testkit::PushQuit();
            } else if (canvas == game::kPlunderCanvasWidth) {
                if (!saved_window) {
                    Save("board-plunder-window");
                    saved_window = true;
                }
                // Capture is clicked once; on later frames Escape closes the plunder window if it
                // is still open, so a failed roll moves on to the next seed.
                if (!clicked_capture) {
                    PushClick(platform->placement, 200.0f, 150.0f);  // Capture
                    clicked_capture = true;
                } else {
                    PushEscape();
                }
            } else if (canvas == game::kCaptureDialogWidth) {
                Save("board-capture-choice");
                // Falls in the upper button, as the second one starts at y 83.
                PushClick(platform->placement, 128.0f, 64.0f);  // use as my ship
            } else {
                PushReturn();  // the rename prompt keeps the offered name
            }
        });
        Board();
        captured = log.Contains("[INFO] board: capture decision — use as my ship");
    }
    ASSERT_TRUE(captured);
    // Guards the next check: had the player started in this class, it would pass without a
    // capture.
    EXPECT_NE(first_class, kHulkClass);
    EXPECT_EQ(game_->player->ship_class_id, kHulkClass) << "the player flies the captured hull";
}

}  // namespace
