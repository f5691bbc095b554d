// The plunder window's loop driven headless: the button table, hover and hit tests, Escape, a quit,
// and a missed click followed by a hit.
#include "encounters/windows/plunder_window.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "ai/ai_codes.hpp"
#include "kit/qarn_writer.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/platform/ui_screen_fixture.hpp"
#include "support/scenario/ai_world.hpp"
#include "view/hud_renderer.hpp"
#include "view/spaceflight_view.hpp"
#include "platform/sdl_audio.hpp"

namespace {

constexpr std::int16_t kTargetSlot = 5;

class PlunderWindowTest : public uitest::UiScreenTest {
protected:
    void SetUp() override {
        UiScreenTest::SetUp();
        kit::QarnWriter core;
        Install(core);
        game_->scenario.ship_classes[static_cast<std::size_t>(testkit::kAiTrader)].crew = 20;
        game_->scenario.ship_classes[static_cast<std::size_t>(testkit::kAiPlayerHull)].crew = 10;
        game::Ship& target =
            testkit::PlaceAiShip(*game_, kTargetSlot, testkit::kAiTrader, testkit::kAiMilitia, 40.0f, 0.0f);
        target.dude_index = 2;
        game_->scenario.dude_defs[2].value_4 = 0x0040;  // credits
        game_->scenario.ship_classes[static_cast<std::size_t>(testkit::kAiTrader)].price = 60000;
        game_->player->primary_target_ship_slot = kTargetSlot;
        game_->player->credits = 100;
    }

    game::BoardingWindowResult Run() {
        return game::TeskUi_RunBoardingPlunderWindow(*platform, audio_, *game_, view_, hud_);
    }

    std::unique_ptr<game::GameState> game_ = testkit::MakeAiGame();
    game::SdlAudio audio_;
    game::SpaceflightView view_;
    game::HudRenderer hud_;
};

TEST(PlunderButtons, TableHoverAndHits) {
    const game::PlunderButtons buttons = game::PlunderButtons_Build();
    EXPECT_EQ(buttons[0].action, 1);
    EXPECT_EQ(buttons[5].action, 7);
    EXPECT_EQ(buttons[4].action, 6);
    EXPECT_EQ(buttons[2].label_id, 41);
    EXPECT_EQ(buttons[3].label, "?") << "no data: the label is ?";
    game::BoardingOffer offer;  // nothing offered
    // The Capture button's right and bottom edges: a click hits it, the hover skips it while not offered.
    EXPECT_EQ(game::PlunderButtons_HitTest(buttons, 275.0f, 163.0f), 7);
    EXPECT_EQ(game::PlunderButtons_Hovered(buttons, offer, 275.0f, 163.0f), -1);
    offer.capture_odds = 5;
    EXPECT_EQ(game::PlunderButtons_Hovered(buttons, offer, 275.0f, 163.0f), 5);
    EXPECT_EQ(game::PlunderButtons_Hovered(buttons, offer, 100.0f, 170.0f), 0) << "Abort is always offered";
    EXPECT_EQ(game::PlunderButtons_HitTest(buttons, 5.0f, 5.0f), std::nullopt);
    EXPECT_EQ(game::PlunderButtons_HitTest(buttons, 20.0f, 120.0f), 6);
}

TEST_F(PlunderWindowTest, EscapeClosesAndRestoresThePlacement) {
    testkit::LogCapture log;
    const std::size_t depth = platform->placement_stack.size();
    PushEscape();  // queued before opening: discarded
    int presents = 0;
    OnEveryPresent([&](int pass) {
        presents = pass + 1;
        if (pass == 0) {
            PushEscape();
        }
    });
    const game::BoardingWindowResult result = Run();
    EXPECT_EQ(result, game::BoardingWindowResult{});
    EXPECT_EQ(presents, 1) << "Escape is read on the first frame; the window closes at the top of the next";
    EXPECT_TRUE(log.Contains("[INFO] board: window closed (abort)"));
    EXPECT_TRUE(log.Contains("[TODO(decomp)] board: window backdrop PICT 0x2143 unavailable; drawing a bordered placeholder"));
    EXPECT_EQ(platform->placement_stack.size(), depth);
}

TEST_F(PlunderWindowTest, AQuitClosesWithTheCurrentReason) {
    testkit::LogCapture log;
    const std::size_t depth = platform->placement_stack.size();
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            testkit::PushQuit();
        }
    });
    Run();
    EXPECT_TRUE(log.Contains("[INFO] board: window closed (target lost)"));
    EXPECT_EQ(platform->placement_stack.size(), depth);
}

TEST_F(PlunderWindowTest, AMissedClickThenAHit) {
    testkit::LogCapture log;
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            PushClick(platform->placement, 5.0f, 5.0f);
        } else if (pass == 1) {
            PushClick(platform->placement, 60.0f, 150.0f);  // Credits
        } else if (pass == 2) {
            PushEscape();
        }
    });
    Run();
    EXPECT_TRUE(log.Contains("[INFO] board: click at (5, 5) missed every button"));
    EXPECT_TRUE(log.Contains("[INFO] board: action 3 (Credits) armed=false"));
    EXPECT_EQ(game_->player->credits, 1600);
    EXPECT_TRUE(log.Contains("[INFO] board: window closed (abort)"));
}

}  // namespace
