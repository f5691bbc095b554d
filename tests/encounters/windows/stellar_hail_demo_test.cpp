// The hail window on the demo data: the data's layouts, backdrops and spin sheets, and a whole
// bribe, domination and release played through the window with synthetic clicks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <memory>

#include <SDL3/SDL.h>

#include "core/resource_db.hpp"
#include "demo_data/demo_data.hpp"
#include "encounters/windows/stellar_hail_window.hpp"
#include "flight/targeting_queries.hpp"
#include "pilot/char_template.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "support/log_capture.hpp"
#include "support/platform/ui_screen_fixture.hpp"
#include "view/hud_renderer.hpp"
#include "view/spaceflight_view.hpp"

namespace {

// Each test starts from freshly written demo data and a veteran pilot, and then runs the real
// dialog loop. OnEveryPresent plays the user: its callback gets the number of the frame just
// shown, reads pixels from it and pushes the input that moves the dialog on.
class HailDemoTest : public uitest::UiScreenTest {
protected:
    void SetUp() override {
        UiScreenTest::SetUp();
        // The order matters: the files must exist before the root is configured and the resource
        // database opens them. The scenario tables must be loaded before legal_status can take its
        // size from them and before the pilot template is applied.
        const auto written = demo::DemoData_Write(install.Root());
        ASSERT_TRUE(written.has_value());
        contents_ = *written;
        install.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
        ASSERT_TRUE(game::Scenario_LoadTables(game_->scenario, nullptr, true));
        game_->legal_status.assign(game_->scenario.systems.size(), 0);
        game_->pilot_template_name = "Demo Veteran";
        game::CharTemplate_ApplyToGame(*game_);
        game_->player->in_use = true;
        game::Stellar_RebuildSystemLinks(*game_);
        // A fixed roll keeps the destination's answer to a bribe out of the hands of chance.
        game_->hail_roll = 80;
    }

    // Saves the whole window as a PAM image when KT_SAVE_CANVAS names a folder, for a person to
    // look at.
    void Save(const char* name) const {
        const char* folder = std::getenv("KT_SAVE_CANVAS");
        if (folder == nullptr)
            return;
        // The frame is read back from the renderer, so it holds whatever was drawn last. Call this
        // from inside a present callback, as the tests do.
        const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
        std::ofstream out(std::string(folder) + "/" + name + ".pam", std::ios::binary);
        // The PAM header ends at ENDHDR and its newline, and raw four-byte pixels follow at once.
        // Binary mode keeps bytes equal to a newline from being translated.
        out << "P7\nWIDTH " << frame.width << "\nHEIGHT " << frame.height
            << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        out.write(reinterpret_cast<const char*>(frame.rgba.data()), static_cast<std::streamsize>(frame.rgba.size()));
    }

    game::NegotiationExit Run(std::int16_t stellar) {
        return game::TeskNegotiation_RunDestinationDialog(*platform, *game_, stellar, view_, hud_);
    }

    demo::DemoContents contents_;
    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    game::SpaceflightView view_;
    game::HudRenderer hud_;
};

TEST_F(HailDemoTest, TheVeteranBribesDominatesAndReleases) {
    testkit::LogCapture log;
    // The demo's layout matches the built-in geometry: Offer Bribe at (27, 184), the second button
    // at (27, 214), Accept Price at (58, 74) in the payment window.
    SDL_Color picture_centre{};
    OnEveryPresent([&](int pass) {
        const game::Placement& p = platform->placement;
        if (pass == 0) {
            Save("hail");
            // (377, 146) is a point on the window's logical canvas. Scaling it and adding the
            // origin gives the window pixel, whatever size the canvas is shown at.
            picture_centre =
                Pixel(static_cast<int>(p.origin_x + 377 * p.scale), static_cast<int>(p.origin_y + 146 * p.scale));
            PushClick(p, 100, 195);
        } else if (pass == 1) {
            Save("payment");
            PushClick(p, 100, 85);
        } else {
            Save("paid");
            PushEscape();
        }
    });
    const std::int32_t credits = game_->player->credits;
    EXPECT_EQ(Run(contents_.bribe_stellar), game::NegotiationExit::Closed);
    EXPECT_LT(game_->player->credits, credits);
    EXPECT_EQ(game_->landing_clearance, 751);
    // This colour is the flat placeholder's, which the window test expects when a stellar has no
    // picture, so any other colour here means that art was drawn.
    EXPECT_FALSE(uitest::SameRgb(picture_centre, SDL_Color{8, 24, 44, 255})) << "the spin sheet, not the placeholder";
    EXPECT_EQ(log.Count("[WARN] three-state button art unavailable for the negotiation dialog buttons"), 0u);
    EXPECT_EQ(log.Count("[TODO(decomp)] DLOG/DITL 0x3f1 unavailable; using the shipped-geometry fallback for the "
                        "destination-interaction window"),
              0u);

    // Starts the count again, so that the total of 3 checked below covers the second run alone.
    presents = 0;
    bool dominated_bit = false;
    OnEveryPresent([&](int pass) {
        const game::Placement& p = platform->placement;
        // Both clicks hit the same spot in the second button, whose top left is (27, 214). What
        // the click does depends on whether the stellar is dominated by then.
        if (pass == 0 || pass == 1) {
            PushClick(p, 100, 225);  // demand tribute, then release
        } else {
            if (pass == 2)
                Save("released");
            PushEscape();
        }
        if (pass == 1) {
            Save("dominated");
            // The bit has to be read between the two clicks, because the release clears it and
            // nothing would be left to see after Run returns.
            dominated_bit = game_->control_bits[40];
        }
    });
    const game::Stellar* tribute = game::Scenario_FindStellar(game_->scenario, contents_.tribute_stellar);
    EXPECT_EQ(Run(contents_.tribute_stellar), game::NegotiationExit::Closed);
    EXPECT_FALSE(tribute->dominated);
    EXPECT_EQ(presents, 3);
    EXPECT_TRUE(dominated_bit) << "the dominate script ran";
    EXPECT_FALSE(game_->control_bits[40]) << "the release script clears what domination set";
}

}  // namespace
