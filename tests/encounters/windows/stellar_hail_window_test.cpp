// The stellar hail window and its payment window driven headless: the layouts from the data or the
// built-in geometry, the drawn frame read back, and the loops run with synthetic input.
#include "encounters/windows/stellar_hail_window.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/interface_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/text_writers.hpp"
#include "core/pict_decoder.hpp"
#include "core/string_lookup.hpp"
#include "platform/services_button_art.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/platform/ui_screen_fixture.hpp"
#include "support/scenario/tables_builder.hpp"
#include "view/hud_renderer.hpp"
#include "view/spaceflight_view.hpp"

namespace {

using game::NegotiationExit;
using game::PaymentChoice;

// The index of the system built below under id 132. The tables count such records from 128, so 132
// gives 4, and the government with id 130 is likewise index 2.
constexpr std::int16_t kHome = 4;
constexpr std::int16_t kFort = 150;
constexpr SDL_Color kBackdropBlue{20, 40, 160, 255};

// Exact float comparison is enough here, since the rectangles hold whole numbers that are copied
// or subtracted without rounding.
bool SameRect(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// The scenario holds a single stellar, the Fort, in the system where the player is, with 10,000
// credits to spend. A test picks its data with InstallData, sets a present callback as the user,
// and calls Run, which blocks until the dialog ends. A callback that never closes the window would
// therefore hang the test.
class HailWindowTest : public uitest::UiScreenTest {
protected:
    void SetUp() override {
        UiScreenTest::SetUp();
        testkit::TablesBuilder tables;
        tables.Government(130, "Concord").flags_primary = 0x4000;
        auto& fort = tables.Stellar(kFort, "Fort");
        fort.government = 2;
        fort.value_22 = 10;
        fort.system_index = kHome;
        // The graphic number leads to the destination picture: 3 gives PICT 10003, the one named
        // in the log when it cannot be found.
        fort.graphic = 3;
        tables.System(132, "Home").stellars[0] = kFort;
        game_->scenario = tables.Take();
        game_->legal_status.assign(game::kSystemSlots, 0);
        game_->player->in_use = true;
        game_->player->current_system_id = kHome;
        game_->player->credits = 10000;
        game_->hail_roll = 80;  // willing
    }

    // The core archive: the backdrop in blue, with or without the dialog layouts.
    void InstallData(bool with_layouts) {
        kit::QarnWriter core;
        core.Add(game::kPictResourceType, game::kNegotiationBackdropPict, uitest::SolidPict(540, 295, kBackdropBlue));
        // The backdrop is installed either way. Without layouts the loaders find no dialog to read
        // and must fall back on the built-in geometry.
        if (with_layouts) {
            kit::DitlWriter items;
            // Item rectangles are given as top, left, bottom, right. {250, 30, 276, 180} therefore
            // loads as x 30, y 250, width 150, height 26. The order of the items decides which
            // button each one becomes.
            items.TextItem(game::kDitlButton, {250, 30, 276, 180}, "Close")
                .TextItem(game::kDitlButton, {190, 30, 216, 180}, "Hail")
                .TextItem(game::kDitlButton, {220, 30, 246, 180}, "Tribute");
            AddDialog(core, game::kNegotiationDialogId, 3000, 600, 320, items);
            kit::DitlWriter payment;
            payment.TextItem(game::kDitlButton, {80, 60, 106, 200}, "Accept")
                .TextItem(game::kDitlButton, {40, 60, 66, 200}, "Lower");
            AddDialog(core, game::kPaymentDialogId, 3001, 300, 120, payment);
        }
        Install(core);
    }

    NegotiationExit Run() { return game::TeskNegotiation_RunDestinationDialog(*platform, *game_, kFort, view_, hud_); }

    // A logical point of the window's current canvas in window pixels.
    SDL_Color At(float x, float y) const {
        const game::Placement& p = platform->placement;
        return Pixel(static_cast<int>(p.origin_x + x * p.scale), static_cast<int>(p.origin_y + y * p.scale));
    }

    game::Stellar& Fort() { return *game::Scenario_FindStellar(game_->scenario, kFort); }

    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    game::SpaceflightView view_;
    game::HudRenderer hud_;
};

// Each layout differs from the built-in geometry on purpose, so a rectangle that matches the data
// can only have come from the data.
TEST_F(HailWindowTest, LayoutsFromTheDataReplaceOnlyTheItemsTheyHave) {
    InstallData(true);
    game::NegotiationFrame frame;
    // An untouched frame holds the built-in geometry and serves as the reference for the items
    // that the layout leaves out.
    const game::NegotiationFrame builtin;
    ASSERT_TRUE(game::NegotiationFrame_LoadFromDitl(frame));
    EXPECT_TRUE(SameRect(frame.window_rect, SDL_FRect{0, 0, 600, 320}));
    EXPECT_TRUE(SameRect(frame.button_rects[0], SDL_FRect{30, 250, 150, 26}));
    EXPECT_TRUE(SameRect(frame.button_rects[1], SDL_FRect{30, 190, 150, 26}));
    EXPECT_TRUE(SameRect(frame.button_rects[2], SDL_FRect{30, 220, 150, 26}));
    EXPECT_TRUE(SameRect(frame.reply_rect, builtin.reply_rect)) << "items 3..5 are missing and keep their places";
    EXPECT_TRUE(SameRect(frame.picture_rect, builtin.picture_rect));
    EXPECT_TRUE(SameRect(frame.info_rect, builtin.info_rect));

    testkit::LogCapture log;
    const game::PaymentFrame payment = game::PaymentFrame_Load();
    EXPECT_TRUE(SameRect(payment.window_rect, SDL_FRect{0, 0, 300, 120}));
    EXPECT_TRUE(SameRect(payment.accept_rect, SDL_FRect{60, 80, 140, 26}));
    EXPECT_TRUE(SameRect(payment.lower_rect, SDL_FRect{60, 40, 140, 26}));
    // The payment layout has two items only, so the text box keeps its built-in rectangle while
    // both buttons move.
    EXPECT_TRUE(SameRect(payment.text_rect, SDL_FRect{7, 6, 248, 25}));
    EXPECT_EQ(
        log.Count(
            "[TODO(decomp)] DLOG/DITL 0x3f0 unavailable; using the shipped-geometry fallback for the payment window"),
        0u);
}

TEST_F(HailWindowTest, WithoutLayoutsTheBuiltInGeometryStands) {
    InstallData(false);
    game::NegotiationFrame frame;
    // Odd values that neither the data nor the built-in geometry would give, so that a partial
    // write by the failed load would show.
    frame.window_rect = SDL_FRect{1, 2, 3, 4};
    EXPECT_FALSE(game::NegotiationFrame_LoadFromDitl(frame));
    EXPECT_TRUE(SameRect(frame.window_rect, SDL_FRect{1, 2, 3, 4})) << "a failed load leaves the frame alone";
    // Unlike the hail frame's loader, PaymentFrame_Load returns a usable frame even without data
    // and reports the fallback only through the log, hence the capture.
    testkit::LogCapture log;
    const game::PaymentFrame payment = game::PaymentFrame_Load();
    EXPECT_TRUE(SameRect(payment.window_rect, SDL_FRect{0, 0, 262, 107}));
    EXPECT_TRUE(SameRect(payment.accept_rect, SDL_FRect{58, 74, 146, 26}));
    EXPECT_TRUE(log.Contains(
        "[TODO(decomp)] DLOG/DITL 0x3f0 unavailable; using the shipped-geometry fallback for the payment window"));
}

// No window is opened here: the hit test works on a plain frame in logical coordinates. It returns
// the button's index, or -1 when the point is on none of them or on a disabled one.
TEST_F(HailWindowTest, HoverSkipsADisabledButtonAndCountsEdges) {
    game::NegotiationFrame frame;
    EXPECT_EQ(game::Negotiation_HoverButton(frame, 27, 244), 0) << "the corner is inside";
    // Right and bottom edges count as inside: x 173 still hits, while x 174 misses further down.
    EXPECT_EQ(game::Negotiation_HoverButton(frame, 173, 270), 0);
    EXPECT_EQ(game::Negotiation_HoverButton(frame, 100, 200), 1);
    EXPECT_EQ(game::Negotiation_HoverButton(frame, 100, 220), 2);
    EXPECT_EQ(game::Negotiation_HoverButton(frame, 174, 220), -1);
    frame.action2_enabled = false;
    EXPECT_EQ(game::Negotiation_HoverButton(frame, 100, 220), -1);
    // Amounts are grouped by thousands, and exactly one credit takes the singular.
    EXPECT_EQ(game::Payment_OfferText(3000), "I'll pay you 3,000 credits.");
    EXPECT_EQ(game::Payment_OfferText(1), "I'll pay you 1 credit.");
    EXPECT_EQ(game::Payment_OfferText(1350000), "I'll pay you 1,350,000 credits.");
}

TEST_F(HailWindowTest, TheWindowDrawsItsPartsAndEscapeCloses) {
    InstallData(false);
    testkit::LogCapture log;
    // The window puts its own placement on the stack while it runs. Comparing the depth before and
    // after shows that it takes it off again on the way out.
    const std::size_t depth = platform->placement_stack.size();
    SDL_Color backdrop{}, reply{}, picture{}, outline{};
    int reply_ink = 0;
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            backdrop = At(300, 2);
            // The corner of the reply box, one pixel in, is clear of the text, so it shows the
            // box's own fill.
            reply = At(7, 7);
            picture = At(230, 20);
            outline = At(222, 100);
            // Counts bright pixels over the inside of the reply box instead of comparing glyphs,
            // so the check survives a change of font or wording as long as something is written
            // there.
            for (int y = 6; y < 64; ++y) {
                for (int x = 6; x < 200; ++x)
                    reply_ink += At(static_cast<float>(x), static_cast<float>(y)).r > 128 ? 1 : 0;
            }
            PushEscape();
        }
    });
    EXPECT_EQ(Run(), NegotiationExit::Closed);
    EXPECT_TRUE(uitest::SameRgb(backdrop, kBackdropBlue)) << uitest::Describe(backdrop);
    EXPECT_TRUE(uitest::SameRgb(reply, uitest::kBlack)) << "the reply box is black: " << uitest::Describe(reply);
    EXPECT_GT(reply_ink, 20) << "the opening answer is written in the reply box";
    EXPECT_TRUE(uitest::SameRgb(picture, SDL_Color{8, 24, 44, 255})) << uitest::Describe(picture);
    EXPECT_TRUE(uitest::SameRgb(outline, SDL_Color{80, 140, 190, 255})) << uitest::Describe(outline);
    EXPECT_EQ(platform->placement_stack.size(), depth);
    EXPECT_TRUE(log.Contains("[INFO] opening destination-interaction dialog 0x3f1 for stellar 150"));
    EXPECT_TRUE(
        log.Contains("[TODO(decomp)] DLOG/DITL 0x3f1 unavailable; using the shipped-geometry fallback for the "
                     "destination-interaction window"));
    EXPECT_TRUE(log.Contains("[TODO(decomp)] payment backdrop PICT 0x2142 unavailable; drawing a flat background"));
    EXPECT_TRUE(
        log.Contains("[TODO(decomp)] no negotiation destination PICT 10003 for stellar 'Fort'; the image frame stays "
                     "a flat placeholder"));
    EXPECT_TRUE(log.Contains("[WARN] three-state button art unavailable for the negotiation dialog buttons"));
}

// Id 5000 matches no stellar. The dialog must return before it presents a frame, which is why the
// callback itself is the failure.
TEST_F(HailWindowTest, AnUnknownStellarClosesAtOnce) {
    InstallData(false);
    const std::size_t depth = platform->placement_stack.size();
    OnEveryPresent([&](int) { ADD_FAILURE() << "nothing is drawn"; });
    EXPECT_EQ(game::TeskNegotiation_RunDestinationDialog(*platform, *game_, 5000, view_, hud_),
              NegotiationExit::Closed);
    EXPECT_EQ(platform->placement_stack.size(), depth);
}

TEST_F(HailWindowTest, ABribeIsPaidThroughThePaymentWindow) {
    InstallData(true);
    // The data's layout places the bribe button at (30, 190, 150, 26) and Accept at (60, 80, 140, 26).
    std::vector<float> canvas_widths;
    OnEveryPresent([&](int pass) {
        // One width is recorded for each frame, which shows whose canvas was in front: 600 for the
        // hail window, then 300 for the payment window. PushClick goes through the same placement,
        // so each click lands in the current window.
        canvas_widths.push_back(platform->placement.logical_width);
        if (pass == 0) {
            PushClick(platform->placement, 100, 200);
        } else if (pass == 1) {
            PushClick(platform->placement, 100, 90);
        } else if (pass == 2) {
            // The third frame is the hail window again, after the payment has closed, and Return
            // dismisses it.
            PushReturn();
        }
    });
    const std::size_t depth = platform->placement_stack.size();
    EXPECT_EQ(Run(), NegotiationExit::Closed);
    // The assertion stops the test before the indexing below could read past the end when a window
    // closed too early.
    ASSERT_EQ(canvas_widths.size(), 3u);
    EXPECT_EQ(canvas_widths[0], 600.0f) << "the data's window size";
    EXPECT_EQ(canvas_widths[1], 300.0f) << "the payment window on its own canvas";
    // The agreed price was 3,000 of the 10,000 credits.
    EXPECT_EQ(game_->player->credits, 7000);
    EXPECT_EQ(game_->landing_clearance, 751);
    EXPECT_EQ(game_->selected_stellar_id, kFort);
    EXPECT_EQ(platform->placement_stack.size(), depth);
}

TEST_F(HailWindowTest, EscapeInThePaymentWindowWithdrawsAndQuitEndsBoth) {
    InstallData(false);
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            PushClick(platform->placement, 100, 190);  // Offer Bribe
        } else if (pass == 1) {
            // Escape closes the payment window only. The hail window then draws the third frame,
            // and the quit pushed there ends the whole dialog.
            PushEscape();
        } else if (pass == 2) {
            // ASSERT_TRUE in a lambda leaves only the lambda. A failed push would be reported, but
            // the dialog would keep running.
            ASSERT_TRUE(testkit::PushQuit());
        }
    });
    const std::size_t depth = platform->placement_stack.size();
    EXPECT_EQ(Run(), NegotiationExit::Quit);
    EXPECT_EQ(presents, 3);
    // Nothing is charged for an offer that was withdrawn.
    EXPECT_EQ(game_->player->credits, 10000);
    EXPECT_EQ(game_->hail_roll, 0) << "a withdrawn offer ends the bribes of this stay";
    EXPECT_EQ(platform->placement_stack.size(), depth);
}

// Calls the payment dialog directly, without the hail window, to see the result it hands back. The
// quit arrives with the first frame, so the window behind is drawn once and the price, which is
// passed by reference, comes back unchanged.
TEST_F(HailWindowTest, AQuitInsideThePaymentWindowWithdrawsUnlessLowered) {
    InstallData(false);
    game::ServicesButtonArt art;
    int behind = 0;
    OnEveryPresent([&](int) { ASSERT_TRUE(testkit::PushQuit()); });
    std::int32_t price = 4300;
    const std::size_t depth = platform->placement_stack.size();
    EXPECT_EQ(game::RunPaymentDialog(
                  *platform, *game_, *fonts, art, nullptr, [&] { ++behind; }, price),
              PaymentChoice::Withdrawn);
    EXPECT_EQ(behind, 1) << "the window behind is drawn under every frame";
    EXPECT_EQ(price, 4300);
    EXPECT_EQ(platform->placement_stack.size(), depth);
}

}  // namespace
