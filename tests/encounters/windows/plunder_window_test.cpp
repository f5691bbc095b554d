// The plunder window's loop driven headless: the button table, hover and hit tests, Escape, a quit,
// and a missed click followed by a hit.
#include "encounters/windows/plunder_window.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/ai_codes.hpp"
#include "core/pict_decoder.hpp"
#include "core/string_lookup.hpp"
#include "kit/qarn_writer.hpp"
#include "platform/services_button_art.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/platform/ui_screen_fixture.hpp"
#include "support/scenario/ai_world.hpp"
#include "view/hud_renderer.hpp"
#include "view/spaceflight_view.hpp"
#include "platform/sdl_audio.hpp"

namespace {

// Checks the plunder window and the capture choice on two levels. Plain tests call the button
// table, hit test, value texts, button art and line wrapping directly, with offers built by hand.
// Fixture tests run the real window loops against a small AI world, feeding input from
// OnEveryPresent and sampling pixels there, because the window's placement is gone once the loop
// returns. Several of them compare the depth of the placement stack before and after, since a
// window must give back the canvas it pushed.
constexpr std::int16_t kTargetSlot = 5;

// Six pixels per character.
int FixedWidth(std::string_view text) {
    return static_cast<int>(text.size()) * 6;
}

class PlunderWindowTest : public uitest::UiScreenTest {
protected:
    // Installs a core file that holds the backdrop picture or nothing, then makes a trader worth
    // 60,000 with credits aboard the player's target. The tests rely on these figures, above all
    // on the player's starting 100 credits.
    void SetUp() override {
        UiScreenTest::SetUp();
        kit::QarnWriter core;
        if (with_backdrop) {
            core.Add(game::kPictResourceType, game::kPlunderBackdropPict,
                     uitest::SolidPict(309, 198, uitest::kRed));
        }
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

    // A logical point of the current canvas in window pixels.
    SDL_Color At(float x, float y) const {
        const game::Placement& p = platform->placement;
        // Scales the logical point, adds the canvas origin and cuts off the fraction. With origin
        // (10, 20) and scale 2, the point (5, 105) is read at pixel (20, 230).
        return Pixel(static_cast<int>(p.origin_x + x * p.scale), static_cast<int>(p.origin_y + y * p.scale));
    }

    // Opens the choice dialog directly, without a plunder window or a capture roll before it. The
    // result is true for "use as my ship" and false for the escort choice.
    bool RunChoice() {
        game::ServicesButtonArt art;
        const game::PlunderButtons buttons = game::PlunderButtons_Build();
        game::BoardingOffer offer;
        offer.capture_odds = 40;
        return game::RunCaptureChoiceDialog(*platform, audio_, *game_, view_, hud_, *fonts, art, buttons.data(), offer,
                                            nullptr);
    }

    // Read by SetUp, so a derived fixture has to set it before calling the base version.
    bool with_backdrop = false;

    game::BoardingWindowResult Run() {
        return game::TeskUi_RunBoardingPlunderWindow(*platform, audio_, *game_, view_, hud_);
    }

    // Declared as a member, so it exists before SetUp fills in the ship classes and the target.
    std::unique_ptr<game::GameState> game_ = testkit::MakeAiGame();
    game::SdlAudio audio_;
    game::SpaceflightView view_;
    game::HudRenderer hud_;
};

TEST(PlunderButtons, TableHoverAndHits) {
    const game::PlunderButtons buttons = game::PlunderButtons_Build();
    // Position and action number are different things: positions 0, 4 and 5 carry actions 1, 6 and
    // 7. The hit test returns an action, the hover returns a position.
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
    // The same point now hovers, because odds of 5 make the capture available; 5 here is the
    // button's position, which happens to equal the odds.
    EXPECT_EQ(game::PlunderButtons_Hovered(buttons, offer, 275.0f, 163.0f), 5);
    EXPECT_EQ(game::PlunderButtons_Hovered(buttons, offer, 100.0f, 170.0f), 0) << "Abort is always offered";
    // A point outside the buttons gives an empty optional, where the hover reports -1.
    EXPECT_EQ(game::PlunderButtons_HitTest(buttons, 5.0f, 5.0f), std::nullopt);
    EXPECT_EQ(game::PlunderButtons_HitTest(buttons, 20.0f, 120.0f), 6);
}

TEST_F(PlunderWindowTest, EscapeClosesAndRestoresThePlacement) {
    testkit::LogCapture log;
    // Taken before the window opens, to be compared after it has closed.
    const std::size_t depth = platform->placement_stack.size();
    // Tests that input left over from flight cannot act on the window; the Escape pushed on the
    // first frame is the one that closes it.
    PushEscape();  // queued before opening: discarded
    int presents = 0;
    OnEveryPresent([&](int pass) {
        presents = pass + 1;
        if (pass == 0) {
            PushEscape();
        }
    });
    const game::BoardingWindowResult result = Run();
    // A plain abort must report nothing done, which is the default-constructed result.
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
    // A quit sets no reason of its own, so the log shows the one the window starts with; Escape
    // would have changed it to abort.
    EXPECT_TRUE(log.Contains("[INFO] board: window closed (target lost)"));
    EXPECT_EQ(platform->placement_stack.size(), depth);
}

TEST_F(PlunderWindowTest, AMissedClickThenAHit) {
    testkit::LogCapture log;
    // One input per frame, so the miss is handled and logged before the hit arrives, and Escape
    // comes after the credits have moved.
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
    // The 100 credits from SetUp plus 1,500 taken from the trader.
    EXPECT_EQ(game_->player->credits, 1600);
    EXPECT_TRUE(log.Contains("[INFO] board: window closed (abort)"));
}

TEST(PlunderWindowTexts, ValuesAndNone) {
    const auto game = testkit::MakeAiGame();
    game::BoardingOffer offer;
    // Commodity 0 is a real cargo, food in this world; the value for no cargo is -1, tested at the
    // end.
    offer.commodity = 0;
    offer.cargo_tons = 1;
    offer.credits = 1234567;
    offer.fuel = 30;
    offer.capture_odds = 0;
    game::PlunderValueTexts texts = game::PlunderWindow_ValueTexts(*game, offer);
    // The flag beside the text is true for a real value and false for "none". A single ton takes
    // the singular; two tons below take the plural.
    EXPECT_EQ(texts.cargo, (game::PlunderValueText{"1 ton of food", true}));
    EXPECT_EQ(texts.credits, (game::PlunderValueText{"1,234,567", true}));
    EXPECT_EQ(texts.ammo, (game::PlunderValueText{"none", false}));
    EXPECT_EQ(texts.fuel, (game::PlunderValueText{"30", true}));
    EXPECT_EQ(texts.odds, "0%.");
    offer.cargo_tons = 2;
    offer.credits = 0;
    offer.fuel = 0;
    offer.capture_odds = -1;
    texts = game::PlunderWindow_ValueTexts(*game, offer);
    EXPECT_EQ(texts.cargo.text, "2 tons of food");
    EXPECT_EQ(texts.credits, (game::PlunderValueText{"none", false}));
    EXPECT_EQ(texts.fuel, (game::PlunderValueText{"none", false}));
    EXPECT_EQ(texts.odds, "-1%.") << "the odds show whatever they are";
    // The two tons are still set, so this shows that the commodity alone is enough to turn the
    // cargo into "none".
    offer.commodity = -1;
    EXPECT_EQ(game::PlunderWindow_ValueTexts(*game, offer).cargo, (game::PlunderValueText{"none", false}));
}

TEST(PlunderWindowTexts, ButtonArtFollowsTheOfferAndTheHover) {
    const game::PlunderButtons buttons = game::PlunderButtons_Build();
    game::BoardingOffer offer;
    offer.credits = 500;
    offer.capture_odds = 0;
    using game::ButtonState;
    // The last two arguments are the button's own position and the hovered one, with -1 for no
    // hover. A button lights up when they match, provided that the offer includes it.
    EXPECT_EQ(game::PlunderButton_ArtState(buttons[0], offer, 0, -1), ButtonState::Normal);
    EXPECT_EQ(game::PlunderButton_ArtState(buttons[0], offer, 0, 0), ButtonState::Highlighted);
    EXPECT_EQ(game::PlunderButton_ArtState(buttons[2], offer, 2, 2), ButtonState::Highlighted);
    EXPECT_EQ(game::PlunderButton_ArtState(buttons[2], offer, 2, 0), ButtonState::Normal);
    // Hovering does not help here: the missing offer wins over the matching position.
    EXPECT_EQ(game::PlunderButton_ArtState(buttons[5], offer, 5, 5), ButtonState::Disabled) << "odds 0: never pressed";
    EXPECT_EQ(game::PlunderButton_ArtState(buttons[1], offer, 1, -1), ButtonState::Disabled);
    const game::CaptureChoiceButtons choices = game::CaptureChoiceButtons_Build();
    EXPECT_EQ(choices[0].action, 1);
    // Labels run against the actions: action 1 uses label 47 and action 2 uses label 46.
    EXPECT_EQ(choices[0].label_id, 47);
    EXPECT_EQ(choices[1].action, 2);
    EXPECT_EQ(choices[1].label_id, 46);
    EXPECT_FLOAT_EQ(choices[1].rect.y, 83.0f);
}

TEST(TextWrapToWidth, BreaksBeforeTheLastSpace) {
    struct Row {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // At six pixels per character "aa bb" is exactly 30 wide: it stays on one line at width 30 and
    // splits at 29, so a line may fill the width completely. A word wider than the limit, such as
    // the 72-pixel "abcdefghijkl", is kept whole on its own line, and an empty text gives no
    // lines.
    const Row rows[] = {
        {"", 60.0f, {}},
        {"abc", 60.0f, {"abc"}},
        {"abcdefghijklmnop", 60.0f, {"abcdefghijklmnop"}},
        {"aa bb cc dd ee", 30.0f, {"aa bb", "cc dd", "ee"}},
        {"aa bb cc dd ee", 29.0f, {"aa", "bb", "cc", "dd", "ee"}},
        {"aa abcdefghijkl bb", 30.0f, {"aa", "abcdefghijkl", "bb"}},
        {"abcdefghijkl bb cc", 30.0f, {"abcdefghijkl", "bb cc"}},
        {"abcdefghijkl", 30.0f, {"abcdefghijkl"}},
    };
    for (const Row& row : rows) {
        // Adds the row's text to a failure message, since the rows share one expectation.
        SCOPED_TRACE(row.text);
        EXPECT_EQ(game::Text_WrapToWidth(row.text, row.width, FixedWidth), row.lines);
    }
}

TEST_F(PlunderWindowTest, PlaceholderAndPanelAreDrawn) {
    testkit::LogCapture log;
    SDL_Color fill{}, outline{}, panel{};
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            // Read during the frame, at one point each in the fill, the outline corner and the
            // black panel. The first two also prove that a frame was drawn, as the unset colour is
            // black and would satisfy the panel check by itself.
            fill = At(5.0f, 105.0f);
            outline = At(0.0f, 0.0f);
            panel = At(250.0f, 95.0f);
            PushEscape();
        }
    });
    Run();
    EXPECT_TRUE(uitest::SameRgb(fill, SDL_Color{16, 40, 72, 255})) << uitest::Describe(fill);
    EXPECT_TRUE(uitest::SameRgb(outline, SDL_Color{80, 140, 190, 255})) << uitest::Describe(outline);
    EXPECT_TRUE(uitest::SameRgb(panel, uitest::kBlack)) << uitest::Describe(panel);
}

// Runs the same fixture with the backdrop picture installed. The flag is set before the base
// SetUp, which reads it while building the core file.
class PlunderWindowBackdropTest : public PlunderWindowTest {
protected:
    void SetUp() override {
        with_backdrop = true;
        PlunderWindowTest::SetUp();
    }
};

TEST_F(PlunderWindowBackdropTest, TheBackdropLiesUnderThePanelAndTheTexts) {
    testkit::LogCapture log;
    SDL_Color backdrop{}, panel{};
    int bright_in_credits = 0;
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            // The same point that shows the placeholder's fill when no picture is installed.
            backdrop = At(5.0f, 105.0f);
            panel = At(250.0f, 95.0f);
            // The credits value (60,000 × ... at least 1,000) is drawn in white at x 61, baseline 49.
            for (float y = 41.0f; y < 50.0f; y += 1.0f) {
                for (float x = 61.0f; x < 100.0f; x += 1.0f) {
                    const SDL_Color c = At(x, y);
                    // Requires all three channels to be high, so the red backdrop does not count
                    // as text. The loops take 39 by 9, or 351, samples; more than three bright
                    // ones are enough, which leaves room for the shape of the glyphs.
                    bright_in_credits += c.r > 200 && c.g > 200 && c.b > 200 ? 1 : 0;
                }
            }
            PushEscape();
        }
    });
    Run();
    EXPECT_FALSE(log.Contains("[TODO(decomp)] board: window backdrop PICT 0x2143 unavailable; drawing a bordered placeholder"));
    EXPECT_TRUE(uitest::SameRgb(backdrop, uitest::kRed)) << uitest::Describe(backdrop);
    EXPECT_TRUE(uitest::SameRgb(panel, uitest::kBlack)) << uitest::Describe(panel);
    EXPECT_GT(bright_in_credits, 3) << "the credits value is drawn in white";
}

TEST_F(PlunderWindowTest, TheCaptureChoiceTakesAClickOnUseAsMyShip) {
    testkit::LogCapture log;
    const std::size_t depth = platform->placement_stack.size();
    SDL_Color dialog_fill{}, dialog_panel{};
    game::Placement dialog{};
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            // Copied while the dialog is open, since its placement is popped before RunChoice
            // returns.
            dialog = platform->placement;
            dialog_fill = At(4.0f, 100.0f);
            dialog_panel = At(10.0f, 44.0f);
            PushClick(platform->placement, 100.0f, 60.0f);
        }
    });
    EXPECT_TRUE(RunChoice());
    EXPECT_FLOAT_EQ(dialog.logical_width, 257.0f) << "the dialog's canvas is current when it presents";
    EXPECT_TRUE(uitest::SameRgb(dialog_fill, SDL_Color{16, 40, 72, 255})) << uitest::Describe(dialog_fill);
    EXPECT_TRUE(uitest::SameRgb(dialog_panel, uitest::kBlack)) << uitest::Describe(dialog_panel);
    EXPECT_TRUE(log.Contains("[INFO] board: capture decision — use as my ship"));
    EXPECT_TRUE(log.Contains(
        "[TODO(decomp)] board: capture-dialog backdrop PICT 0x2144 unavailable; drawing a bordered placeholder"));
    EXPECT_EQ(platform->placement_stack.size(), depth);
}

TEST_F(PlunderWindowTest, EscapeAndReturnDoNothingInTheCaptureChoice) {
    testkit::LogCapture log;
    const std::size_t depth = platform->placement_stack.size();
    int passes = 0;
    // Three steps, one per frame: the keys that must be ignored, a click beside both buttons, then
    // a quit to end the loop.
    OnEveryPresent([&](int pass) {
        passes = pass + 1;
        if (pass == 0) {
            PushEscape();
            PushReturn();
        } else if (pass == 1) {
            PushClick(platform->placement, 5.0f, 5.0f);
        } else if (pass == 2) {
            testkit::PushQuit();
        }
    });
    // Leaving by a quit counts as the escort choice, hence false and the log line below.
    EXPECT_FALSE(RunChoice());
    // Had either key closed the dialog, the later frames would not have been presented and the
    // count would stay below 3.
    EXPECT_GE(passes, 3) << "Escape and Return left the dialog open";
    EXPECT_TRUE(log.Contains("[INFO] board: capture-dialog click at (5, 5) missed both buttons"));
    EXPECT_TRUE(log.Contains("[INFO] board: capture decision — use as escort"));
    EXPECT_EQ(platform->placement_stack.size(), depth);
}

}  // namespace
