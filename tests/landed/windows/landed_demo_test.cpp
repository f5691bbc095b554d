// The spaceport on the demo data, reached through the land key: the data's layout, picture and
// description, a refuel, and the take-off a day later with the pilot saved; the mission board, the
// bar with its first offer and the Holovid news.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <SDL3/SDL.h>
#include <fmt/format.h>

#include "core/resource_db.hpp"
#include "demo_data/demo_data.hpp"
#include "flight/targeting_queries.hpp"
#include "flight_view/land_key.hpp"
#include "pilot/char_template.hpp"
#include "platform/preferences.hpp"
#include "platform/sdl_audio.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "support/log_capture.hpp"
#include "support/platform/ui_screen_fixture.hpp"
#include "view/hud_renderer.hpp"
#include "view/spaceflight_view.hpp"

namespace {

// Each test sets up a state beside the start port, registers a callback with OnEveryPresent, and
// then makes one blocking call to Player_UseStellarOrGate. The callback runs inside that call: it
// looks at the screen just presented and queues the key the game's own loop reads later. Nothing
// else feeds the loop, so a callback that stopped pushing keys would leave the call waiting.
class LandedDemoTest : public uitest::UiScreenTest {
protected:
    void SetUp() override {
        UiScreenTest::SetUp();
        const auto written = demo::DemoData_Write(install.Root());
        ASSERT_TRUE(written.has_value());
        // Ids and names come from what the writer reports, so the tests follow the demo data and
        // hold no copies of its numbers.
        contents_ = *written;
        // The order matters: the files exist first, then the root points at them, then the
        // database opens, and the tables load last.
        install.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
        ASSERT_TRUE(game::Scenario_LoadTables(game_->scenario, nullptr, true));
        // One entry per system, so this can only be sized once the tables are loaded.
        game_->legal_status.assign(game_->scenario.systems.size(), 0);
        // CharTemplate_ApplyToGame takes nothing but the game, so the template's name has to be
        // stored in it beforehand.
        game_->pilot_template_name = contents_.char_templates.front().name;
        game::CharTemplate_ApplyToGame(*game_);
        // This name becomes the file name of the saved pilot, which the first test looks for as
        // "Dock Tester.plt".
        game_->pilot = "Dock Tester";
        game_->player->in_use = true;
        game::Stellar_RebuildSystemLinks(*game_);
    }

    // Saves the whole window as a PAM image when KT_SAVE_CANVAS names a folder, for a person to
    // look at.
    void Save(const char* name) const {
        const char* folder = std::getenv("KT_SAVE_CANVAS");
        if (folder == nullptr)
            return;
        // Reads back what the renderer holds now, so it belongs in a present callback, while the
        // wanted screen is up.
        const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
        // Binary mode keeps pixel bytes that equal a line feed from being rewritten on Windows.
        std::ofstream out(std::string(folder) + "/" + name + ".pam", std::ios::binary);
        out << "P7\nWIDTH " << frame.width << "\nHEIGHT " << frame.height
            << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        out.write(reinterpret_cast<const char*>(frame.rgba.data()), static_cast<std::streamsize>(frame.rgba.size()));
    }

    demo::DemoContents contents_;
    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    game::SdlAudio audio_;
    game::TeskPreferences prefs_;
    game::SpaceflightView view_;
    game::HudRenderer hud_;
};

TEST_F(LandedDemoTest, ANewPilotLandsRefuelsAndTakesOffADayLater) {
    const game::Stellar* port = game::Scenario_FindStellar(game_->scenario, contents_.start_stellar);
    ASSERT_NE(port, nullptr);
    game::Ship& player = *game_->player;
    player.pos_x = port->x + 10.0f;
    player.pos_y = port->y;
    // A part-filled tank gives the refuel something to buy. The price checked below is one credit
    // a point, so a capacity of 300 would cost 260.
    player.fuel_points = 40.0f;
    // Selection and clearance are set by hand, so a single call below goes all the way to the
    // dock.
    game_->selected_stellar_id = contents_.start_stellar;
    game_->landing_clearance = 750;
    // Credits and date are copied now because the call changes the game state in place.
    const std::int32_t credits = player.credits;
    const game::GameDate date = game_->date;

    RecordScreens();
    testkit::LogCapture log;
    SDL_Color picture{};
    std::int32_t credits_refuelled = 0;
    // Counts presents of the spaceport screen only. The r queued at the first is read after the
    // loop's own first frame, so the second still shows the old tank; the third shows the result
    // and sends the l.
    int stage = 0;
    OnEveryPresent([&](int) {
        // Presents can come before any screen is published, hence the guard against an empty list.
        const std::string id = screens.empty() ? std::string() : screens.back().id;
        // The start port may offer a mission on landing: declined, it costs nothing.
        if (id == "mission_offer" && game_->mission_dialog_open) {
            PushEscape();
            return;
        }
        if (id != "spaceport") {
            return;
        }
        const game::Placement& p = platform->placement;
        if (stage == 0) {
            Save("spaceport");
            // The middle of the data's picture panel, (10, 40, 300, 240).
            picture = Pixel(static_cast<int>(p.origin_x + 160 * p.scale), static_cast<int>(p.origin_y + 230 * p.scale));
            PushText("r");
        } else if (stage == 2) {
            Save("refuelled");
            // Read before the l goes out, so the sum holds the refuel alone and nothing that
            // take-off might change.
            credits_refuelled = game_->player->credits;
            PushText("l");
        }
        ++stage;
    });
    EXPECT_EQ(game::Player_UseStellarOrGate(*platform, audio_, view_, hud_, *game_, prefs_), 2);
    // Exactly three spaceport frames: a fourth would mean that the l was not read right after the
    // third.
    EXPECT_EQ(stage, 3);
    EXPECT_FALSE(game_->player_landed);
    EXPECT_NE(game_->date, date) << "a day passed";
    EXPECT_EQ(player.fuel_points, game_->fuel_capacity);
    EXPECT_EQ(credits_refuelled, credits - static_cast<std::int32_t>(game_->fuel_capacity - 40.0f));
    EXPECT_TRUE(std::filesystem::exists(install.Support() / "Pilots" / "Dock Tester.plt"));
    EXPECT_FALSE(uitest::SameRgb(picture, SDL_Color{16, 40, 72, 255})) << "the port's own picture, not a flat fill";
    EXPECT_TRUE(log.Contains(fmt::format("[INFO] destination planet PICT 0x{:x} ({}) for stellar {}",
                                         contents_.start_port_picture, port->name, contents_.start_stellar)));
    // 0x3e8 is 1000. No such line in the log shows that the dock was laid out from the demo data
    // and not from the built-in grid.
    EXPECT_EQ(log.Count("[TODO(decomp)] Spaceport DLOG/DITL 0x3e8 not usable; using hardcoded dock grid layout"), 0u);
    EXPECT_EQ(log.Count("[WARN] service button art unavailable"), 0u);
    EXPECT_TRUE(
        log.Contains(fmt::format("[INFO] docked ambient snd 400 for stellar '{}' (8..16s retrigger)", port->name)));
}

// Walks through the dock in one visit: board, back, bar, news, wait for the offer, back, take-off.
// Each step needs both its screen and its stage, so a key is queued once however many frames a
// screen stays up.
TEST_F(LandedDemoTest, TheBoardTheBarAndItsNews) {
    const game::Stellar* port = game::Scenario_FindStellar(game_->scenario, contents_.start_stellar);
    ASSERT_NE(port, nullptr);
    game_->player->pos_x = port->x + 10.0f;
    game_->player->pos_y = port->y;
    game_->selected_stellar_id = contents_.start_stellar;
    game_->landing_clearance = 750;
    RecordScreens();
    testkit::LogCapture log;
    int stage = 0;
    // Counts presents in stage 5 without an offer. At the 301st the test leaves the bar anyway, so
    // a missing offer fails the check on it and does not hang the loop.
    int waited = 0;
    int board_rows = 0;
    int headline_ink = 0;
    bool offered = false;
    OnEveryPresent([&](int) {
        const std::string id = screens.empty() ? std::string() : screens.back().id;
        // Handled ahead of the stages and without advancing them, because an offer can cover
        // whatever screen the walk has reached.
        if (id == "mission_offer" && game_->mission_dialog_open) {
            offered = true;
            Save("bar_offer");
            PushEscape();
            return;
        }
        if (id == "spaceport" && stage == 0) {
            PushText("n");
            stage = 1;
        } else if (id == "mission_bbs" && stage == 1) {
            for (const game::ProbeScreenElement& e : screens.back().elements) {
                // rfind from position 0 can match only at the start, so this counts ids that begin
                // with "mission." and skips the board's other elements.
                board_rows += e.id.rfind("mission.", 0) == 0 ? 1 : 0;
            }
            Save("board");
            PushEscape();
            stage = 2;
        } else if (id == "spaceport" && stage == 2) {
            PushText("b");
            stage = 3;
        } else if (id == "bar" && stage == 3) {
            Save("bar");
            PushText("w");
            stage = 4;
        } else if (id == "bar_news" && stage == 4) {
            Save("news");
            // The element is already in window pixels while the offsets below are logical, so only
            // the offsets are scaled.
            const game::ProbeScreenElement window = screens.back().Element("window");
            const float scale = platform->placement.scale;
            // The strip is 380 by 40 logical points; at scale 2 that is 760 by 80 pixels, each of
            // them looked at.
            for (int y = 0; y < static_cast<int>(40 * scale); ++y) {
                for (int x = 0; x < static_cast<int>(380 * scale); ++x) {
                    const SDL_Color c = Pixel(static_cast<int>(window.x + 10 * scale) + x,
                                              static_cast<int>(window.y + 140 * scale) + y);
                    // Near-white in all three channels counts as lettering, which leaves out
                    // strongly coloured pixels of the window.
                    headline_ink += c.r > 200 && c.g > 200 && c.b > 200 ? 1 : 0;
                }
            }
            // Closes the news and leaves the bar beneath it running, where the offer is awaited.
            PushReturn();
            stage = 5;
        } else if (stage == 5 && (offered || ++waited > 300)) {
            PushEscape();
            stage = 6;
        } else if (id == "spaceport" && stage == 6) {
            PushText("l");
            stage = 7;
        }
    });
    EXPECT_EQ(game::Player_UseStellarOrGate(*platform, audio_, view_, hud_, *game_, prefs_), 2);
    // The last stage is reached only if each screen came up in its turn.
    EXPECT_EQ(stage, 7);
    EXPECT_GE(board_rows, 2) << "the demo's board missions are listed";
    EXPECT_TRUE(offered) << "the bar's mission is offered a quarter second in";
    EXPECT_GT(headline_ink, 20) << "a headline is shown";
    EXPECT_EQ(game_->mission_offer_location, -1);
    EXPECT_EQ(log.Count(fmt::format("[TODO(decomp)] bar DLOG/DITL 0x{:x} unavailable; returning to the dock menu", 0x3fd)),
              0u);
    EXPECT_EQ(log.Count("[TODO(decomp)] news DLOG 0x3f6 unavailable; skipping the Holovid window"), 0u);
    // Only the start of the line is compared, since the text after the colon is not fixed here.
    bool board_opened = false;
    for (const std::string& line : log.Lines()) {
        board_opened = board_opened || line.rfind(fmt::format("[INFO] mission BBS opened at stellar {}: ", contents_.start_stellar), 0) == 0;
    }
    EXPECT_TRUE(board_opened);
}

}  // namespace
