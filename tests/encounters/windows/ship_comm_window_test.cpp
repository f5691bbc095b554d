// The ship communication window and the escort management window driven headless: their layouts
// from the data or built in, the drawn frame read back, and the loops run with synthetic keys and
// clicks.
#include "encounters/windows/ship_comm_window.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "ai/ai_codes.hpp"
#include "core/string_lookup.hpp"
#include "kit/interface_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/text_writers.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/platform/ui_screen_fixture.hpp"
#include "support/scenario/ai_world.hpp"
#include "view/hud_renderer.hpp"
#include "view/spaceflight_view.hpp"

namespace {

using game::AiBehavior;
using game::AiCode;

constexpr std::int16_t kSlot = 5;
constexpr SDL_Color kPlaceholderFill{8, 24, 44, 255};
// The fill of the window where no frame picture is installed. The escort window shows the same
// colour as its backdrop.
constexpr SDL_Color kFrameFill{16, 40, 72, 255};
// The colour of the word Escort on the status line, used to see whether that line is still drawn.
constexpr SDL_Color kOrange{255, 102, 0, 255};

// Exact float comparison is fine here, since the expected rectangles are all whole numbers.
bool SameRect(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Builds a string list whose entries are found by position, counted from 1. The map yields its
// keys in ascending order, and gaps are filled with empty entries. Keys 23 and 25, for example,
// get one blank for 24 between them. A key of 0 would land at position 1 and push the later
// entries along, so keys start at 1.
std::vector<std::uint8_t> List(const std::map<std::uint16_t, std::string>& entries) {
    kit::StrListWriter list;
    std::uint16_t next = 1;
    for (const auto& [index, text] : entries) {
        for (; next < index; ++next) {
            list.Entry("");
        }
        list.Entry(text);
        ++next;
    }
    return list.Build();
}

// Each test installs just the resources it needs, puts a ship in kSlot and drives the modal loop
// from the present callback. The callback for pass n sees the frame drawn after the input of pass
// n - 1, so samples are taken before new input is pushed.
class ShipCommWindowTest : public uitest::UiScreenTest {
protected:
    void SetUp() override {
        UiScreenTest::SetUp();
        game_->player->credits = 10000;
        game::ShipClass& hauler = game_->scenario.ship_classes[testkit::kAiTrader];
        hauler.upgrade_class = testkit::kAiWarship;
        // Above the 10000 credits given to the player. Marking an escort for upgrade is expected
        // to work all the same.
        hauler.upgrade_price = 25000;
        hauler.escort_sell_price = 40000;
        hauler.price = 150000;
        // The release tests expect this value, 2, in ai_behavior_code once the escort is let go.
        hauler.default_ai_behavior = 2;
    }

    // The core archive: the answer lists (entry k reads "Answer k"), the labels and, when asked,
    // the dialog layouts.
    void InstallData(bool with_layouts) {
        // No pictures or button art are added in either case, so the windows fall back to drawn
        // placeholders, whose flat colours the tests can compare exactly.
        kit::QarnWriter core;
        std::map<std::uint16_t, std::string> answers;
        for (std::uint16_t k = 1; k <= 200; ++k) {
            // Number and length vary from entry to entry, so that two different answers leave
            // visibly different pixels in the reply area.
            answers[k] = "Answer " + std::to_string(k) + (k % 2 == 0 ? " with more words in it" : "");
        }
        core.Add(game::kStrListResourceType, 3000, List(answers));
        core.Add(game::kStrListResourceType, 3001, List({{1, "Released 1"}, {2, "Released 2"}, {3, "Released 3"}}));
        core.Add(game::kStrListResourceType, 150,
                 List({{21, "Close"}, {22, "Greet"}, {23, "Request"}, {25, "Bribe"}, {32, "Release"}}));
        if (with_layouts) {
            kit::DitlWriter comm;
            // Item rectangles are written top, left, bottom, right. {190, 30, 216, 180} is
            // therefore read back as x 30, y 190, width 180 - 30 = 150 and height 216 - 190 = 26.
            comm.TextItem(game::kDitlButton, {190, 30, 216, 180}, "Close")
                .TextItem(game::kDitlButton, {160, 30, 186, 180}, "Request")
                .TextItem(game::kDitlButton, {130, 30, 156, 180}, "Greet");
            // Items are found by position. The three buttons are items 0 to 2, and these six
            // fillers take 3 to 8, so that the reply and picture areas land on 9 and 10. Item 11
            // is left out on purpose for the partial layout test.
            for (int i = 3; i < 9; ++i) {
                comm.TextItem(game::kDitlStaticText, {0, 0, 1, 1}, "");
            }
            comm.TextItem(game::kDitlStaticText, {10, 12, 70, 210}, "")
                .TextItem(game::kDitlStaticText, {8, 220, 208, 420}, "");
            AddDialog(core, game::kShipCommDialogId, 3100, 430, 230, comm);
            kit::DitlWriter escort;
            // Only the first two buttons are given, so the other escort rectangles have to come
            // from the built-in layout.
            escort.TextItem(game::kDitlButton, {220, 20, 246, 170}, "Close")
                .TextItem(game::kDitlButton, {190, 20, 216, 170}, "Release");
            AddDialog(core, game::kEscortDialogId, 3101, 440, 270, escort);
        }
        Install(core);
    }

    game::Ship& Put(std::int16_t government = testkit::kAiNavy) {
        game::Ship& ship = testkit::PlaceAiShip(*game_, kSlot, testkit::kAiTrader, government, 150.0f, 0.0f);
        ship.ai_behavior_code = AiCode(AiBehavior::Trader);
        return ship;
    }

    // Leader slot 0 is the player. Together with the escort behavior this leads Run to the escort
    // window, unless a test also sets mission_fleet_slot, which keeps the ship on the
    // communication window.
    game::Ship& PutEscort() {
        game::Ship& ship = Put();
        ship.squad_leader_ship_slot = 0;
        ship.ai_behavior_code = AiCode(AiBehavior::Escort);
        return ship;
    }

    std::uint8_t Run(short slot = kSlot) { return game::TeskShipComm_RunDialog(*platform, *game_, slot, view_, hud_); }

    // A logical point of the current canvas in window pixels.
    SDL_Color At(float x, float y) const {
        const game::Placement& p = platform->placement;
        return Pixel(static_cast<int>(p.origin_x + x * p.scale), static_cast<int>(p.origin_y + y * p.scale));
    }

    // A fingerprint of what a logical rectangle shows.
    std::uint64_t Fingerprint(const SDL_FRect& area) const {
        // Hashes the area point by point. The multiplication after each point makes the order
        // count, so the same colours in other places give another value, and black points change
        // the sum too. Overflow wraps, as defined for unsigned arithmetic. The values are only
        // compared with each other, so none is written down as expected.
        std::uint64_t sum = 1469598103934665603ull;
        for (float y = area.y; y < area.y + area.h; y += 1.0f) {
            for (float x = area.x; x < area.x + area.w; x += 1.0f) {
                const SDL_Color c = At(x, y);
                sum = (sum ^ (c.r + 3u * c.g + 7u * c.b)) * 1099511628211ull;
            }
        }
        return sum;
    }

    // Counts sampled logical points, one per unit, not window pixels. The colour must match
    // exactly, so blended text edges are left out, and callers compare with small thresholds.
    int CountColour(const SDL_FRect& area, SDL_Color colour) const {
        int count = 0;
        for (float y = area.y; y < area.y + area.h; y += 1.0f) {
            for (float x = area.x; x < area.x + area.w; x += 1.0f) {
                count += uitest::SameRgb(At(x, y), colour) ? 1 : 0;
            }
        }
        return count;
    }

    std::unique_ptr<game::GameState> game_ = testkit::MakeAiGame();
    game::SpaceflightView view_;
    game::HudRenderer hud_;
    // A default-constructed layout holds the built-in geometry. It serves as the expected value
    // and tells the tests where to sample when no layout is installed.
    const game::CommFrameLayout builtin_;
};

TEST_F(ShipCommWindowTest, LayoutsFromTheDataReplaceOnlyTheItemsTheyHave) {
    InstallData(true);
    testkit::LogCapture log;
    const game::CommFrameLayout comm = game::CommFrameLayout_Load();
    EXPECT_TRUE(SameRect(comm.window_rect, SDL_FRect{0, 0, 430, 230}));
    EXPECT_TRUE(SameRect(comm.button_rects[0], SDL_FRect{30, 190, 150, 26}));
    EXPECT_TRUE(SameRect(comm.button_rects[2], SDL_FRect{30, 130, 150, 26}));
    EXPECT_TRUE(SameRect(comm.reply_rect, SDL_FRect{12, 10, 198, 60})) << "item 9";
    EXPECT_TRUE(SameRect(comm.picture_rect, SDL_FRect{220, 8, 200, 200})) << "item 10";
    // An item missing from the data keeps its own default, while the items around it are replaced.
    EXPECT_TRUE(SameRect(comm.info_rect, builtin_.info_rect)) << "item 11 is missing";

    const game::EscortWindowLayout escort = game::EscortWindowLayout_Load();
    const game::EscortWindowLayout escort_builtin;
    EXPECT_TRUE(SameRect(escort.window_rect, SDL_FRect{0, 0, 440, 270}));
    EXPECT_TRUE(SameRect(escort.button_rects[1], SDL_FRect{20, 190, 150, 26}));
    EXPECT_TRUE(SameRect(escort.button_rects[2], escort_builtin.button_rects[2]));
    EXPECT_TRUE(SameRect(escort.text_rect, escort_builtin.text_rect));
    // A layout that is merely short of items is not reported. Only a missing one logs the
    // fallback, as the next test shows.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ShipCommWindowTest, WithoutLayoutsTheBuiltInGeometryStands) {
    InstallData(false);
    testkit::LogCapture log;
    const game::CommFrameLayout comm = game::CommFrameLayout_Load();
    EXPECT_TRUE(SameRect(comm.window_rect, SDL_FRect{0, 0, 423, 215}));
    EXPECT_TRUE(SameRect(comm.button_rects[1], SDL_FRect{21, 153, 166, 26}));
    EXPECT_TRUE(SameRect(comm.info_rect, SDL_FRect{40, 73, 134, 46}));
    const game::EscortWindowLayout escort = game::EscortWindowLayout_Load();
    EXPECT_TRUE(SameRect(escort.window_rect, SDL_FRect{0, 0, 424, 259}));
    EXPECT_TRUE(SameRect(escort.button_rects[3], SDL_FRect{29, 169, 146, 26}));
    EXPECT_TRUE(log.Contains("[TODO(decomp)] DLOG/DITL 0x3ef unavailable; using the shipped-geometry fallback for "
                             "the ship-comm window"));
    EXPECT_TRUE(log.Contains("[TODO(decomp)] DLOG/DITL 0x3fe unavailable; using shipped escort-management geometry"));
}

TEST_F(ShipCommWindowTest, TheWindowDrawsItsPartsAndAnswersGRAndE) {
    InstallData(false);
    Put();
    // A fixed clock makes the two time checks at the end exact.
    platform->seams.game_ticks = [] { return std::uint64_t{5000}; };
    testkit::LogCapture log;
    const std::size_t depth = platform->placement_stack.size();
    SDL_Color frame{}, picture{}, reply{}, info{};
    std::vector<std::uint64_t> replies;
    float canvas_width = 0.0f;
    OnEveryPresent([&](int pass) {
        // Taken before the key is pushed, so replies[0] is the opening text, replies[1] the result
        // of G and replies[2] the result of R.
        replies.push_back(Fingerprint(builtin_.reply_rect));
        if (pass == 0) {
            canvas_width = platform->placement.logical_width;
            // The points lie near the edges of their areas, away from the text, so each reads a
            // plain fill. For example, (170, 114) is just inside the information area, which ends
            // at x 174 and y 119.
            frame = At(5, 100);
            picture = At(300, 30);
            reply = At(15, 12);
            info = At(170, 114);
            PushText("g");
        } else if (pass == 1) {
            PushText("r");
        } else {
            PushText("e");
        }
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(presents, 3);
    EXPECT_EQ(canvas_width, 423.0f);
    EXPECT_TRUE(uitest::SameRgb(frame, kFrameFill)) << uitest::Describe(frame);
    EXPECT_TRUE(uitest::SameRgb(picture, kPlaceholderFill)) << uitest::Describe(picture);
    EXPECT_TRUE(uitest::SameRgb(reply, uitest::kBlack)) << uitest::Describe(reply);
    EXPECT_TRUE(uitest::SameRgb(info, uitest::kBlack)) << uitest::Describe(info);
    // Fatal, because the comparisons below index the vector and would read past its end if the
    // window had closed early.
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_NE(replies[0], replies[1]) << "the greeting answered";
    EXPECT_NE(replies[1], replies[2]) << "the request answered";
    // The window has to take its canvas off the placement stack on the way out, or whatever is
    // drawn next would use the wrong one.
    EXPECT_EQ(platform->placement_stack.size(), depth);
    EXPECT_EQ(game_->last_frame_clock_ms, 5000u) << "the window's time does not count in flight";
    // 5000 ms at 60 ticks a second is 5000 * 60 / 1000 = 300.
    EXPECT_EQ(game_->tick_60hz, 300u);
    EXPECT_TRUE(log.Contains("[INFO] opening ship-comm dialog 0x3ef for ship slot 5"));
    EXPECT_TRUE(log.Contains("[TODO(decomp)] ship-comm: frame PICT 0x213f unavailable; drawing a bordered placeholder"));
    EXPECT_TRUE(log.Contains("[WARN] three-state button art unavailable for the comm dialog buttons"));
}

TEST_F(ShipCommWindowTest, TheCommWindowKeepsItsCanvasTheEscortWindowFollowsItsLayout) {
    InstallData(true);
    Put();
    float comm_width = 0.0f;
    int placeholder_ink = 0;
    OnEveryPresent([&](int) {
        comm_width = platform->placement.logical_width;
        // "[no picture]" in light grey across the middle of the data's picture area.
        for (float x = 280; x < 360; x += 1.0f) {
            for (float y = 98; y < 110; y += 1.0f) {
                const SDL_Color c = At(x, y);
                // Counts neutral grey brighter than 100. The placeholder fill (8, 24, 44) has
                // unequal channels and black is too dark, so only the lettering is counted.
                placeholder_ink += c.r > 100 && c.r == c.g && c.g == c.b ? 1 : 0;
            }
        }
        PushEscape();
    });
    EXPECT_EQ(Run(), 1);
    // Loading a layout does not resize this window's canvas. Code that places things by
    // window_rect would be off by 7 units in width here.
    EXPECT_EQ(comm_width, 423.0f) << "the data's layout is 430 wide; the window draws on 423 x 215";
    EXPECT_GT(placeholder_ink, 10);

    PutEscort();
    float escort_width = 0.0f;
    OnEveryPresent([&](int) {
        escort_width = platform->placement.logical_width;
        PushEscape();
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(escort_width, 440.0f) << "the escort window takes the layout's size";
}

TEST_F(ShipCommWindowTest, RefusedSlotsOpenNothing) {
    InstallData(false);
    testkit::LogCapture log;
    const std::size_t depth = platform->placement_stack.size();
    // Any frame at all fails the test, so a refused slot has to return before drawing.
    OnEveryPresent([&](int) { ADD_FAILURE() << "nothing is drawn"; });
    // Slot 0 is the player and 64 is past the last slot, so both are out of range. Slot 9 is a
    // valid number with no ship in it, which gives a different warning.
    EXPECT_EQ(Run(0), 0);
    EXPECT_EQ(Run(64), 0);
    EXPECT_EQ(Run(9), 0);
    EXPECT_TRUE(log.Contains("[WARN] ship-comm: slot 0 out of range"));
    EXPECT_TRUE(log.Contains("[WARN] ship-comm: slot 64 out of range"));
    EXPECT_TRUE(log.Contains("[WARN] ship-comm: slot 9 inactive"));
    EXPECT_EQ(platform->placement_stack.size(), depth);

    // An escort of the player without a ship class shows nothing either.
    PutEscort().ship_class_id = 3000;
    // The class index 3000 has no entry, so the escort path must also return 0 and leave the
    // placement stack as it was.
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(platform->placement_stack.size(), depth);
}

TEST_F(ShipCommWindowTest, WithoutRequestsTheGreetButtonTakesTheRequestPlace) {
    InstallData(false);
    Put();
    // This flag on the ship's government takes the request away. The Greet button then moves into
    // rectangle 1.
    game_->scenario.governments[testkit::kAiNavy].flags2 = 0x01;
    std::vector<std::uint64_t> replies;
    OnEveryPresent([&](int pass) {
        replies.push_back(Fingerprint(builtin_.reply_rect));
        if (pass == 0) {
            PushText("r");
        } else if (pass == 1) {
            // Rectangle 1 is {21, 153, 166, 26}, so y 166 is its middle, 153 + 13. The click is
            // given in logical units together with the placement.
            PushClick(platform->placement, 100, 166);  // the request button's place
        } else {
            PushEscape();
        }
    });
    EXPECT_EQ(Run(), 1);
    ASSERT_EQ(replies.size(), 3u);
    // A second frame was drawn after R, so equal fingerprints mean that the key had no effect, not
    // that nothing was redrawn.
    EXPECT_EQ(replies[0], replies[1]) << "R does nothing";
    EXPECT_NE(replies[1], replies[2]) << "the button in rectangle 1 greets";
}

TEST_F(ShipCommWindowTest, AMissionEscortIsReleasedWhenTheWindowCloses) {
    InstallData(false);
    game::Ship& ship = PutEscort();
    ship.mission_fleet_slot = 2;  // an inactive slot: not a joiner
    // The status line within the information area: with the built-in {40, 73, 134, 46} this is
    // {40, 103, 134, 14}.
    const SDL_FRect status{builtin_.info_rect.x, builtin_.info_rect.y + 30, builtin_.info_rect.w, 14};
    std::vector<int> orange;
    OnEveryPresent([&](int pass) {
        orange.push_back(CountColour(status, kOrange));
        if (pass == 0) {
            PushText("r");
        } else {
            // R only notes the release and clears the status line. The ship itself changes when
            // the loop ends, so code inside the window still sees an escort.
            EXPECT_EQ(ship.squad_leader_ship_slot, 0) << "not before the window closes";
            PushText("e");
        }
    });
    EXPECT_EQ(Run(), 1);
    ASSERT_EQ(orange.size(), 2u);
    EXPECT_GT(orange[0], 5) << "the status line shows Escort";
    EXPECT_EQ(orange[1], 0) << "and goes at once";
    EXPECT_EQ(ship.squad_leader_ship_slot, -1);
    EXPECT_EQ(ship.ai_behavior_code, 2);

    // A quit after the release applies it too.
    game::Ship& again = PutEscort();
    again.mission_fleet_slot = 2;
    presents = 0;
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            // Both events are queued in the same pass, the key first. The release is therefore
            // already noted when the quit ends the loop, and it must not be lost.
            PushText("r");
            ASSERT_TRUE(testkit::PushQuit());
        }
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(again.squad_leader_ship_slot, -1);
}

TEST_F(ShipCommWindowTest, AnEscortOfThePlayerGetsTheEscortWindow) {
    InstallData(false);
    // The class the escort would become asks for "b7", so bit 7 is set to make the upgrade
    // available.
    game::ControlBit_Write(*game_, 7, true);
    game_->scenario.ship_classes[testkit::kAiWarship].availability = "b7";
    game::Ship& escort = PutEscort();
    testkit::LogCapture log;
    const std::size_t depth = platform->placement_stack.size();
    const game::EscortWindowLayout layout;
    SDL_Color backdrop{}, terms{};
    std::vector<std::uint64_t> texts;
    OnEveryPresent([&](int pass) {
        // Read before the key, as above: texts[0] is the unmarked state, texts[1] follows U and
        // texts[2] follows S.
        texts.push_back(Fingerprint(layout.text_rect));
        if (pass == 0) {
            EXPECT_EQ(platform->placement.logical_width, 424.0f);
            backdrop = At(300, 5);
            terms = At(200, 60);
            PushText("u");
        } else if (pass == 1) {
            EXPECT_TRUE(escort.escort_upgrade_requested);
            PushText("s");
        } else if (pass == 2) {
            EXPECT_TRUE(escort.escort_sell_requested);
            // The two marks exclude each other: asking for a sale withdraws the upgrade asked for
            // one pass earlier.
            EXPECT_FALSE(escort.escort_upgrade_requested);
            PushText("c");
        } else {
            // C was sent in pass 2, so a fourth frame would mean that the key did not close the
            // window.
            ADD_FAILURE() << "C closes";
        }
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(presents, 3);
    EXPECT_TRUE(uitest::SameRgb(backdrop, kFrameFill)) << uitest::Describe(backdrop);
    EXPECT_TRUE(uitest::SameRgb(terms, uitest::kBlack)) << uitest::Describe(terms);
    EXPECT_NE(texts[0], texts[1]) << "Marked for upgrade";
    EXPECT_NE(texts[1], texts[2]) << "Marked for sale";
    EXPECT_EQ(platform->placement_stack.size(), depth);
    // The opening message is the same for both windows and names 0x3ef even here. What tells them
    // apart is the 0x3fe message and the absence of the communication frame's placeholder message.
    EXPECT_TRUE(log.Contains("[INFO] opening ship-comm dialog 0x3ef for ship slot 5"));
    EXPECT_TRUE(log.Contains("[TODO(decomp)] DLOG/DITL 0x3fe unavailable; using shipped escort-management geometry"));
    EXPECT_FALSE(log.Contains("[TODO(decomp)] ship-comm: frame PICT 0x213f unavailable; drawing a bordered "
                              "placeholder"));
}

TEST_F(ShipCommWindowTest, ReleaseClosesAtOnceAndLeavesTheRestQueued) {
    InstallData(false);
    game::Ship& escort = PutEscort();
    escort.hired_escort = true;
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            PushText("s");  // a hired escort is not for sale
        } else {
            EXPECT_FALSE(escort.escort_sell_requested);
            // Two characters in one push: R must end the loop before X is read, so that X is left
            // for whoever polls next.
            PushText("rx");
        }
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(presents, 2);
    EXPECT_EQ(escort.squad_leader_ship_slot, -1);
    EXPECT_EQ(escort.ai_behavior_code, 2);
    std::optional<game::UiInputEvent> left;
    // Drains the queue and keeps the last character found, passing over events of other kinds.
    while (const std::optional<game::UiInputEvent> event = platform->PollEvent()) {
        if (event->kind == game::UiInputKind::Char) {
            left = event;
        }
    }
    // Fatal, because the next line dereferences the optional.
    ASSERT_TRUE(left.has_value()) << "the event after the release stays queued";
    EXPECT_EQ(left->character, 'x');

    // The release button does the same.
    game::Ship& again = PutEscort();
    presents = 0;
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            PushClick(platform->placement, 100, 210);
        }
    });
    EXPECT_EQ(Run(), 1);
    // The click closes the window without another frame. Together with the unset leader, this
    // shows that the button releases at once, unlike the communication window, which waits until
    // it closes.
    EXPECT_EQ(presents, 1);
    EXPECT_EQ(again.squad_leader_ship_slot, -1);
}

}  // namespace
