// The player-info window driven headless: opening checks, pages by Tab and by button, clicks that
// drag off, the jettison prompt, the player-info key's edge, the growth of the layout, the wrap
// table, and the General page read back from the canvas.
#include "pilot/windows/player_info_window.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/pict_decoder.hpp"
#include "core/resource_db.hpp"
#include "core/resource_loaders.hpp"
#include "core/string_lookup.hpp"
#include "kit/interface_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/text_writers.hpp"
#include "platform/key_map.hpp"
#include "platform/placement.hpp"
#include "platform/services_button_art.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/platform/ui_screen_fixture.hpp"
#include "support/scenario/tables_builder.hpp"
#include "ui/prompts.hpp"

namespace {

using game::GameState;
using game::PlayerInfoWindowResult;

// Size of the dialog before any growth. kHeight is also the default height for Dialog(), so the
// pixel tests read a window that did not have to grow.
constexpr std::int16_t kWidth = 440;
constexpr std::int16_t kHeight = 320;
// DITL 1017 in dialog coordinates (top, left, bottom, right).
constexpr kit::DitlRect kDone{280, 340, 304, 430};
// Order matters: index p is page p + 1 and item p + 2 of the DITL, giving General, Cargo, Extras
// and Ranks. PageShown and the click scripts both count on it.
constexpr std::array<kit::DitlRect, 4> kPageButtons = {
    kit::DitlRect{10, 10, 34, 100}, kit::DitlRect{10, 110, 34, 200}, kit::DitlRect{10, 210, 34, 300},
    kit::DitlRect{10, 310, 34, 400}};
constexpr kit::DitlRect kTextView{44, 10, 270, 430};
constexpr kit::DitlRect kJettison{280, 10, 304, 100};

// The two strips differ strongly in red and blue, so one pixel of a button tells whether it is
// drawn highlighted.
constexpr SDL_Color kNormalArt{0, 0, 200, 255};
constexpr SDL_Color kHighlightArt{200, 0, 0, 255};
// Fill of the window's placeholder backdrop. A pixel of this colour means that neither text nor a
// prompt covers that spot.
constexpr SDL_Color kDialogFill{16, 40, 72, 255};
constexpr SDL_Color kLabelGrey{192, 192, 192, 255};

// Alpha is left out of the comparison, so only the visible colour has to match.
bool Same(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Fixture that builds a one-ship, one-system game and a synthetic resource set, then drives the
// window's own blocking loop from the present hook. A test calls InstallWindow, hands Run a
// script, and afterwards judges the saved frames, the count of presents and the returned result.
class PlayerInfoWindowTest : public uitest::UiScreenTest {
protected:
    void SetUp() override {
        UiScreenTest::SetUp();
        game::KeyMap_ResetForTesting();
        // Key state is answered from held_ at the time of the call, so a script can change what is
        // held between two passes. Key events are a separate channel and still have to be queued.
        platform->seams.key_down = [this](SDL_Scancode scancode) {
            return std::find(held_.begin(), held_.end(), scancode) != held_.end();
        };
        testkit::TablesBuilder tables;
        game::ShipClass& ship = tables.Ship(128, "Courier");
        ship.max_shield = 100;
        ship.max_armor = 100;
        ship.max_fuel = 300;
        ship.cargo_space = 20;
        tables.System(128, "Home");
        game_->scenario = tables.Take();
        // The player state refers to the first ship class and the first system as 0, although both
        // were built with id 128.
        game_->player->ship_class_id = 0;
        game_->player->current_system_id = 0;
        game_->pilot = "Ada";
        game_->date_prefix = "Day";
        game_->player->ship_name = "Kestrel";
        game_->player->credits = 5000;
        ship.turn_rate = 30.0f;
        ship.acceleration = 400.0f;
        ship.speed = 300.0f;
        // Shield, armor and fuel equal the ship's maxima of 100, 100 and 300, so the pilot starts
        // undamaged and fully fuelled.
        game_->player->shield = 100.0f;
        game_->player->armor = 100.0f;
        game_->player->fuel_points = 300.0f;
    }

    // DLOG/DITL 1017 with `item_count` of its seven items, the button art (blue normal, red
    // highlighted strips), the confirm prompt and the labels and messages.
    void InstallWindow(std::size_t item_count = 7, bool with_dialog = true) {
        kit::DitlWriter items;
        const std::vector<std::pair<kit::DitlRect, const char*>> all = {
            {kDone, "Done"},           {kPageButtons[0], "General"}, {kPageButtons[1], "Cargo"},
            {kPageButtons[2], "Extras"}, {kPageButtons[3], "Ranks"},  {kTextView, ""},
            {kJettison, "Jettison"}};
        // Items go in by position, so a smaller count cuts the list from the end: 5 leaves out the
        // text view (entry 6) and the jettison button, 6 leaves out just the jettison button
        // (entry 7). The count must not exceed 7, the length of the list.
        for (std::size_t i = 0; i < item_count; ++i) {
            // Index 5 is the text view, a user item without a title; the other entries are
            // buttons.
            items.TextItem(i == 5 ? game::kDitlUserItem : game::kDitlButton, all[i].first, all[i].second);
        }
        // Without the dialog the art, prompt and labels are still installed, so a test of the
        // absent layout differs from a full one in that resource alone.
        if (with_dialog) {
            AddDialog(core_, game::kPlayerInfoDialogId, game::kPlayerInfoDialogId, kWidth, kHeight, items);
        }
        // Each button strip has three pieces with consecutive PICT ids, and the normal and
        // highlighted sets need the same piece count.
        for (int piece = 0; piece < 3; ++piece) {
            const auto normal = uitest::SolidPict(13, 24, kNormalArt);
            const auto high = uitest::SolidPict(13, 24, kHighlightArt);
            core_.Add(game::kPictResourceType, static_cast<std::int16_t>(game::kButtonStripNormalPict + piece), normal);
            core_.Add(game::kPictResourceType, static_cast<std::int16_t>(game::kButtonStripHighlightedPict + piece),
                      high);
        }
        kit::DitlWriter confirm;
        confirm.TextItem(game::kDitlButton, {160, 200, 180, 280}, "OK")
            .TextItem(game::kDitlCheckBox, {100, 10, 117, 150}, "")
            .TextItem(game::kDitlStaticText, {10, 10, 60, 290}, "")
            .ResourceItem(game::kDitlIcon, {70, 220, 90, 250}, 0)
            .TextItem(game::kDitlButton, {160, 100, 180, 180}, "Cancel");
        AddDialog(core_, game::kConfirmDialogId, 3012, 300, 200, confirm);
        kit::StrListWriter labels;
        // Entries count from 1, so label n reads "L" and its number, such as "L12"; entries 5 and
        // 37 carry real words instead.
        for (int entry = 1; entry <= 61; ++entry) {
            labels.Entry(entry == 5 ? "Done" : entry == 37 ? "Cargo" : "L" + std::to_string(entry));
        }
        core_.Add(game::kStrListResourceType, game::kUiLabelListId, labels.Build());
        Install(core_);
    }

    // Where the window should lie on the 1024 by 768 screen, worked out apart from the window's
    // own code. The tests add dialog offsets to this origin unscaled, so they count on a UI scale
    // of 1.
    game::Placement Dialog(float height = kHeight) const {
        return game::Placement_FitRect(SDL_FRect{0.0f, 0.0f, 1024.0f, 768.0f}, kWidth, height, platform->ui_scale)
            .SnapToPixels();
    }
    // Aims at the middle of the rectangle in dialog coordinates: kDone gives x (340 + 430) / 2 =
    // 385 and y (280 + 304) / 2 = 292.
    void Click(kit::DitlRect r) { PushClick(Dialog(), (r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f); }

    // Runs the window with `script[0]` before it and `script[n + 1]` at present n, keeping each
    // frame; past the script's end it asks to quit.
    PlayerInfoWindowResult Run(std::vector<std::function<void()>> script) {
        // Runs before the window opens, and the opening discards queued events, so input placed
        // here is lost. Most scripts therefore start with an empty step; held keys set before the
        // call do carry over.
        if (!script.empty()) script[0]();
        OnEveryPresent([this, script](int pass) {
            // The pass that sees the quit request still presents; its frame is not the script's.
            if (static_cast<std::size_t>(pass) < script.size()) {
                // The frame is saved before the next step runs, so frame n shows the effect of
                // steps up to n and not of the one queued during this present.
                frames_.push_back(testkit::ReadWindowFrame(platform->Renderer()));
            }
            const std::size_t next = static_cast<std::size_t>(pass) + 1;
            if (next < script.size()) {
                script[next]();
            } else if (next == script.size()) {
                // Queued on exactly one pass, so a window that ignores the script still ends. An
                // empty script never gets here, because next starts at 1; Run({}) suits just a
                // window that is expected not to open.
                ASSERT_TRUE(testkit::PushQuit());
            }
        });
        return game::TeskPlayerInfo_RunWindow(*platform, *game_, [this] {
            // Counts how often the window asks for the scene behind it. Zero after a run shows
            // that the window returned before drawing anything.
            ++behind_;
            SDL_SetRenderDrawColor(platform->Renderer(), 0, 0, 0, 255);
            SDL_RenderClear(platform->Renderer());
        });
    }

    // The page whose button is highlighted in a frame of the window (0 when none is).
    int PageShown(const testkit::WindowFrame& frame) const {
        // Uses the ungrown height, so frames of a window made taller would be sampled in the wrong
        // place.
        const game::Placement placed = Dialog();
        int page = 0;
        for (int p = 0; p < 4; ++p) {
            const kit::DitlRect r = kPageButtons[static_cast<std::size_t>(p)];
            // Three pixels in from the corner lies on the strip art and clear of the centred
            // title. The first button is sampled at dialog point (13, 13).
            const int x = static_cast<int>(placed.origin_x) + r.left + 3;
            const int y = static_cast<int>(placed.origin_y) + r.top + 3;
            if (Same(frame.At(x, y), kHighlightArt)) {
                // A second lit button turns the answer to -1, and a third leaves it there. This
                // happens while a page button is pressed, as the current page's button stays lit
                // too.
                page = page == 0 ? p + 1 : -1;
            }
        }
        return page;
    }
    std::vector<int> PagesShown() const {
        std::vector<int> pages;
        for (const auto& frame : frames_) pages.push_back(PageShown(frame));
        return pages;
    }

    // Changes the polled key state without queuing an event. Holding a key twice stores it twice,
    // but Release drops every copy.
    void Hold(SDL_Scancode scancode) { held_.push_back(scancode); }
    void Release(SDL_Scancode scancode) { held_.erase(std::remove(held_.begin(), held_.end(), scancode), held_.end()); }

    // InstallWindow adds to this writer, so a test that installs more than once has to start it
    // afresh.
    kit::QarnWriter core_;
    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
    std::vector<SDL_Scancode> held_;
    std::vector<testkit::WindowFrame> frames_;
    int behind_ = 0;
};

// Walks the timers through both sides of their limits. A jump blocks while its timer is above
// zero; a death countdown of 0.01 blocks while 0.0078125 does not, so the limit lies between those
// two and not at zero.
TEST_F(PlayerInfoWindowTest, ARunningJumpOrDyingPilotKeepsItShutWithoutDrawing) {
    InstallWindow();
    // Cargo is aboard so that the false jettison result comes from how the window ended and not
    // from an empty hold.
    game_->bins[0] = 5;
    struct Case {
        float jump_timer;
        float death_countdown;
        bool opens;
    };
    // A collapsed jump leaves the timer at -1: no jump runs, so the window opens.
    const std::vector<Case> cases = {{1.0f, -1.0f, false}, {0.5f, 0.0f, false}, {0.0f, 0.01f, false},
                                     {0.0f, 0.0078125f, true}, {-1.0f, -1.0f, true}};
    for (const Case& c : cases) {
        game_->player->hyperspace_jump_timer = c.jump_timer;
        game_->player->death_countdown = c.death_countdown;
        frames_.clear();
        // Run does not clear the counters or the saved frames, so each case resets them itself.
        presents = 0;
        behind_ = 0;
        const std::size_t depth = platform->placement_stack.size();
        const game::Placement before = platform->placement;
        // The opening drains what was queued before it: Escape comes at the first present.
        const PlayerInfoWindowResult result = Run({[] {}, [] { uitest::UiScreenTest::PushEscape(); }});
        EXPECT_FALSE(result.jettison_requested);
        // Whether the window opened or not, the placement stack and the current placement must
        // come back as they were, or the screen underneath would draw in the wrong place.
        EXPECT_EQ(platform->placement_stack.size(), depth);
        EXPECT_EQ(platform->placement.origin_x, before.origin_x);
        EXPECT_EQ(platform->placement.scale, before.scale);
        EXPECT_EQ(behind_ > 0, c.opens) << c.jump_timer << " " << c.death_countdown;
        // An opened window presents once; Escape is queued in that present and closes it on the
        // next pass, before a second one.
        EXPECT_EQ(presents, c.opens ? 1 : 0);
        testkit::DiscardPendingEvents();
    }
}

// Each case takes away one thing the window needs and expects a log line, no drawing and an
// untouched placement stack.
TEST_F(PlayerInfoWindowTest, AMissingLayoutSkipsTheWindowWithItsLine) {
    struct Case {
        std::size_t items;
        bool dialog;
        std::string line;
    };
    // 0x3f9 is 1017 in decimal. The log counts entries from 1, so five items end before entry 6
    // and six items end before entry 7.
    const std::vector<Case> cases = {
        {7, false, "[TODO(decomp)] player-info: DLOG/DITL 0x3f9 unavailable; window skipped"},
        {5, true, "[TODO(decomp)] player-info: DITL 0x3f9 entry 6 (text view) missing"},
        {6, true, "[TODO(decomp)] player-info: DITL 0x3f9 tab entry 7 missing"},
    };
    for (const Case& c : cases) {
        // A fresh writer, or the items of the case before would still be in it.
        core_ = kit::QarnWriter();
        InstallWindow(c.items, c.dialog);
        testkit::LogCapture log;
        const std::size_t depth = platform->placement_stack.size();
        behind_ = 0;
        // With an empty script no quit is ever queued, so this call returns just because the
        // window gives up by itself.
        EXPECT_FALSE(Run({}).jettison_requested);
        EXPECT_TRUE(log.Contains(c.line)) << c.line;
        EXPECT_EQ(behind_, 0);
        EXPECT_EQ(platform->placement_stack.size(), depth);
        // Drops the installed resources, so that the next case cannot find its layout in what this
        // one left behind.
        game::ResourceDb::ResetForTesting();
    }
}

TEST_F(PlayerInfoWindowTest, TabStepsThePagesAndShiftTabStepsBack) {
    InstallWindow();
    const auto tab = [] { uitest::UiScreenTest::PushKey(SDL_SCANCODE_TAB); };
    // The shift keys are held through the polled key state while Tab arrives as an event. Left
    // shift is let go before right shift is held, so each of them is shown to reverse the step on
    // its own.
    Run({[] {}, tab, tab, tab, tab,
         [&] { Hold(SDL_SCANCODE_LSHIFT); tab(); },
         [&] { Release(SDL_SCANCODE_LSHIFT); Hold(SDL_SCANCODE_RSHIFT); tab(); },
         [&] { Release(SDL_SCANCODE_RSHIFT); }});
    // Four Tabs go 1, 2, 3, 4 and wrap to 1; left shift with Tab wraps back to 4, right shift with
    // Tab goes to 3. The last step queues no Tab, so the page stays at 3.
    EXPECT_EQ(PagesShown(), (std::vector<int>{1, 2, 3, 4, 1, 4, 3, 3}));
}

TEST_F(PlayerInfoWindowTest, PageButtonsSelectTheirPagesAndReturnEscapeAndDoneClose) {
    InstallWindow();
    // A click presents its pressed button before its pass's frame; what the test queues at that
    // present would be taken by the press, so each click is followed by a step that queues nothing.
    const auto nothing = [] {};
    Run({nothing, [&] { Click(kPageButtons[2]); }, nothing, [&] { Click(kPageButtons[1]); }, nothing,
         [&] { Click(kPageButtons[3]); }, nothing, [&] { Click(kPageButtons[0]); }, nothing, [&] { Click(kDone); },
         nothing});
    // -1: the pressed button lit beside the page's.
    EXPECT_EQ(PagesShown(), (std::vector<int>{1, -1, 3, -1, 2, -1, 4, -1, 1, 1}))
        << "Done closes before its pass's own present";
    // The script's quit would come one present later, so this shows that Done itself closed the
    // window.
    EXPECT_FALSE(platform->QuitRequested());

    // Each key is queued at the first present and read on the next pass, which ends the window
    // with one present counted.
    for (const auto key : {uitest::UiScreenTest::PushReturn, uitest::UiScreenTest::PushEscape}) {
        frames_.clear();
        presents = 0;
        Run({[] {}, key});
        EXPECT_EQ(presents, 1);
        EXPECT_FALSE(platform->QuitRequested());
    }
}

TEST_F(PlayerInfoWindowTest, APressDraggedOffItsButtonActivatesNothing) {
    InstallWindow();
    const game::Placement placed = Dialog();
    // Queues a left button release at a point given in dialog coordinates; the event itself needs
    // window coordinates, hence the added origin.
    const auto release = [placed](float x, float y) {
        SDL_Event event{};
        event.type = SDL_EVENT_MOUSE_BUTTON_UP;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = placed.origin_x + x;
        event.button.y = placed.origin_y + y;
        ASSERT_TRUE(SDL_PushEvent(&event));
    };
    const kit::DitlRect ranks = kPageButtons[3];
    const auto nothing = [] {};
    Run({nothing,
         [&] {
             Click(ranks);
             // Dialog point (200, 200) lies inside the text view, away from every button, so the
             // release cannot activate a different one.
             ASSERT_TRUE(testkit::PushMouseMotion(placed.origin_x + 200.0f, placed.origin_y + 200.0f));
             release(200.0f, 200.0f);
         },
         nothing, nothing,
         [&] {
             Click(ranks);
             release((ranks.left + ranks.right) / 2.0f, (ranks.top + ranks.bottom) / 2.0f);
         },
         nothing});
    // The press lit beside the page's button, dragged off and released: nothing activated; then a
    // press released on the button selects its page.
    EXPECT_EQ(PagesShown(), (std::vector<int>{1, -1, 1, 1, -1, 4}));
}

TEST_F(PlayerInfoWindowTest, JettisonAsksOnTheCargoPageWithCargoAboard) {
    InstallWindow();
    const auto escape = [] { uitest::UiScreenTest::PushEscape(); };
    const auto enter = [] { uitest::UiScreenTest::PushReturn(); };
    const auto nothing = [] {};
    // Without cargo the place does nothing: Return then closes the window, not a prompt.
    EXPECT_FALSE(Run({nothing, [&] { Click(kPageButtons[1]); }, nothing, [&] { Click(kJettison); }, nothing, enter})
                     .jettison_requested);
    // Presents 0 to 4 show the General page, the pressed Cargo button, the cargo page and two more
    // passes; Return, queued at the last, closes the window before a sixth. A prompt would have
    // taken that Return as its own answer.
    EXPECT_EQ(presents, 5);

    // From here on cargo is aboard, so in the next run the page is the one thing that keeps the
    // prompt away.
    game_->bins[2] = 7;
    presents = 0;
    EXPECT_FALSE(Run({nothing, [&] { Click(kPageButtons[2]); }, nothing, [&] { Click(kJettison); }, nothing, enter})
                     .jettison_requested)
        << "the extras page has no jettison";
    EXPECT_EQ(presents, 5);

    // Declined: the window stays open on the cargo page; accepted: it closes asking for the jettison.
    frames_.clear();
    presents = 0;
    // The first prompt is declined with Escape and the second accepted with Return, in one run,
    // which shows that a decline leaves the window able to ask again.
    const PlayerInfoWindowResult result =
        Run({nothing, [&] { Click(kPageButtons[1]); }, nothing, [&] { Click(kJettison); }, nothing, escape,
             [&] { Click(kJettison); }, nothing, enter});
    EXPECT_TRUE(result.jettison_requested);
    std::vector<bool> prompt;
    // The middle of the screen is bare fill while the window stands alone, and the prompt covers
    // it when open. Any other colour there therefore counts as the prompt.
    for (const auto& frame : frames_) prompt.push_back(!Same(frame.At(512, 384), kDialogFill));
    // The prompt answers after its pass's present, so each answer shows it twice; the second click
    // comes in that present and is the window's next event.
    EXPECT_EQ(prompt, (std::vector<bool>{false, false, false, false, true, true, false, true, true}));
    // The page buttons lie above the prompt and stay visible, so the page can still be read while
    // it is open.
    EXPECT_EQ(PagesShown(), (std::vector<int>{1, -1, 2, 2, 2, 2, 2, 2, 2}))
        << "back on the cargo page after the decline";
    EXPECT_EQ(game_->bins[2], 7) << "the window only asks";
}

TEST_F(PlayerInfoWindowTest, ThePlayerInfoKeyClosesOnlyAfterBeingLetGo) {
    InstallWindow();
    // Held before the window opens, as when the same key press opened it. SetUp resets the key
    // map, so the test relies on P being the default for this key.
    Hold(SDL_SCANCODE_P);
    Run({[] {}, [] {}, [&] { Release(SDL_SCANCODE_P); }, [&] { Hold(SDL_SCANCODE_P); }, [] {}, [] {}});
    // The key is down at the first two presents, found released after the second, and found down
    // again after the third, which closes the window before a fourth present. No key event is
    // queued; the polled state alone decides.
    EXPECT_EQ(presents, 3) << "held from the opening it stays open; pressed again it closes";
    EXPECT_FALSE(platform->QuitRequested());
}

TEST_F(PlayerInfoWindowTest, TheLongestPageTextMakesTheWindowTaller) {
    InstallWindow();
    const std::optional<game::PlayerInfoLayout> loaded = game::PlayerInfo_LoadLayout();
    ASSERT_TRUE(loaded);
    game::PlayerInfoPageTexts texts;
    texts.ranks = "short";
    // The growth changes the layout in place, so each measurement starts from a new copy of the
    // loaded one.
    game::PlayerInfoLayout layout = *loaded;
    game::PlayerInfo_GrowToFit(*fonts, texts, layout);
    EXPECT_EQ(layout.dialog.h, loaded->dialog.h) << "a short text fits";

    // Thirty-nine lines ending in a return and one without make forty. A return after the last
    // would add an empty forty-first line, as the wrap table below shows.
    for (int line = 0; line < 39; ++line) texts.extras += "line\r";
    texts.extras += "last";
    layout = *loaded;
    game::PlayerInfo_GrowToFit(*fonts, texts, layout);
    const float view_height = static_cast<float>(kTextView.bottom - kTextView.top);
    // The text view is 270 - 44 = 226 high and the text needs 40 * 11 + 17 + 4 = 461, so
    // everything grows by 235. The dialog becomes 555 high and Done moves from 280 to 515.
    const float grow = 40.0f * 11.0f + 17.0f + 4.0f - view_height;
    EXPECT_EQ(layout.dialog.h, kHeight + grow);
    EXPECT_EQ(layout.text_view.h, view_height + grow);
    // The top of the text view and the page buttons above it keep their places; just the lower
    // edge and the two buttons below it move down.
    EXPECT_EQ(layout.text_view.y, loaded->text_view.y);
    EXPECT_EQ(layout.buttons[game::kPlayerInfoDoneButton].y, kDone.top + grow);
    EXPECT_EQ(layout.buttons[game::kPlayerInfoJettisonButton].y, kJettison.top + grow);
    for (int b = 1; b <= 4; ++b) {
        EXPECT_EQ(layout.buttons[static_cast<std::size_t>(b)].y, loaded->buttons[static_cast<std::size_t>(b)].y);
    }
}

TEST_F(PlayerInfoWindowTest, WrapBreaksParagraphsWordsAndKeepsAnOverWideWordAlone) {
    // The width is measured with the font itself, so the first two cases sit right at the limit:
    // an exact fit stays on one line and one unit less breaks it.
    const float both = static_cast<float>(fonts->TextWidth(game::kFontFamilyGeneva, 9.0f, 0, "aaa bbb"));
    ASSERT_GT(both, 0.0f);
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    // A return at the end gives a last empty line, returns in a row give empty lines, and double
    // spaces survive inside a line. At width 10 the long word fits nowhere, so it stands whole on
    // a line of its own instead of being split or dropped.
    const std::vector<Case> cases = {
        {"aaa bbb", both, {"aaa bbb"}},
        {"aaa bbb", both - 1.0f, {"aaa", "bbb"}},
        {"a\rb", 500.0f, {"a", "b"}},
        {"a\r", 500.0f, {"a", ""}},
        {"\r\rx", 500.0f, {"", "", "x"}},
        {"a  b", 500.0f, {"a  b"}},
        {"tiny enormouslylongword x", 10.0f, {"tiny", "enormouslylongword", "x"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::PlayerInfo_WrapLines(*fonts, c.text, c.width), c.lines) << c.text << " in " << c.width;
    }
}

TEST_F(PlayerInfoWindowTest, TheGeneralPageDrawsGreyLabelsAndWhiteValuesInTwoColumns) {
    InstallWindow();
    testkit::LogCapture log;
    // One empty step gives one saved frame, and the quit is queued in the same present.
    Run({[] {}});
    ASSERT_FALSE(frames_.empty());
    EXPECT_TRUE(log.Contains(
        "[TODO(decomp)] player-info: backdrop PICTs 0x2146-0x2148 incomplete; drawing a filled placeholder"));
    const testkit::WindowFrame& frame = frames_.front();
    // Setting KT_DUMP_FRAME to a path saves the frame as a BMP, which helps when a pixel check
    // below fails.
    if (const char* dump = std::getenv("KT_DUMP_FRAME")) {
        // SDL does not copy these pixels, so the surface has to be destroyed while the frame is
        // alive. The const_cast is there because SDL takes a writable pointer; saving just reads
        // it.
        SDL_Surface* surface = SDL_CreateSurfaceFrom(frame.width, frame.height, SDL_PIXELFORMAT_ABGR8888,
                                                     const_cast<std::uint8_t*>(frame.rgba.data()), frame.width * 4);
        SDL_SaveBMP(surface, dump);
        SDL_DestroySurface(surface);
    }
    const game::Placement placed = Dialog();
    const int x0 = static_cast<int>(placed.origin_x) + kTextView.left;
    const int y0 = static_cast<int>(placed.origin_y) + kTextView.top;
    // The last text row has its baseline at 12 + 16 * 8 = 140 below the view's top, so a point 200
    // down shows plain fill.
    EXPECT_TRUE(Same(frame.At(x0 + 150, y0 + 200), kDialogFill));

    // Text is smoothed over the fill, so its pixels are told by their brightest channel: only white
    // ink goes above 192, and the grey labels' ink lifts red from 16 to 120 and more where it covers.
    const auto ink = [&frame](int x, int y, bool white) {
        const SDL_Color c = frame.At(x, y);
        const int brightest = std::max({c.r, c.g, c.b});
        return white ? brightest > kLabelGrey.r : (c.r >= 120 && brightest <= kLabelGrey.r);
    };
    // The leftmost ink of row k between two x bounds, from the text view's left; -1 when none.
    const auto leftmost = [&](int row, int from, int to, bool white) {
        const int baseline = y0 + 12 + 16 * row;
        for (int x = from; x < to; ++x) {
            for (int y = baseline - 10; y <= baseline + 2; ++y) {
                if (ink(x, y, white)) return x - x0;
            }
        }
        return -1;
    };
    const bool grey = false;
    const bool white = true;
    // Row 5 is absent because the left column has a gap there. Labels start 5 from the view's edge
    // and values 80; the checks allow up to 3 more, as a glyph's ink may begin a little right of
    // its origin.
    for (const int row : {0, 1, 2, 3, 4, 6, 7, 8}) {
        const int label = leftmost(row, x0, x0 + 79, grey);
        EXPECT_GE(label, 5) << "row " << row;
        EXPECT_LE(label, 8) << "row " << row;
        EXPECT_EQ(leftmost(row, x0, x0 + 79, white), -1) << "row " << row << ": labels are grey";
        const int value = leftmost(row, x0 + 79, x0 + 200, white);
        EXPECT_GE(value, 80) << "row " << row;
        EXPECT_LE(value, 83) << "row " << row;
    }
    // The right column repeats the left one shifted by 200, so labels start at 205 and values at
    // 280. Its six rows have no gap.
    for (const int row : {0, 1, 2, 3, 4, 5}) {
        const int label = leftmost(row, x0 + 200, x0 + 279, grey);
        EXPECT_GE(label, 205) << "row " << row;
        EXPECT_LE(label, 208) << "row " << row;
        const int value = leftmost(row, x0 + 279, x0 + 420, white);
        EXPECT_GE(value, 280) << "row " << row;
        EXPECT_LE(value, 283) << "row " << row;
    }
    EXPECT_EQ(leftmost(5, x0, x0 + 200, grey), -1) << "row 5 has no left column";
    // Row 9 would be the tenth. Scanning the full width shows that neither column runs on below
    // the ninth row.
    EXPECT_EQ(leftmost(9, x0, x0 + 420, grey), -1) << "nine rows";
}

}  // namespace
