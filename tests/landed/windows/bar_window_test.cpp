// The bar and its Holovid news: which buttons are usable, what each input does, the news boxes,
// and the bar driven headless (its first mission offer, the news window, the gamble notice, the
// disabled Hire button with six escorts).
#include "landed/windows/bar_window.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_codes.hpp"
#include "core/resource_loaders.hpp"
#include "core/pict_decoder.hpp"
#include "core/string_lookup.hpp"
#include "kit/interface_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/text_writers.hpp"
#include "landed/windows/holovid_news_window.hpp"
#include "missions/mission_availability.hpp"
#include "missions/mission_window_rules.hpp"
#include "platform/sdl_audio.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/platform/ui_screen_fixture.hpp"
#include "support/scenario/tables_builder.hpp"
#include "ui/text_reader.hpp"

namespace {

using game::BarAction;
using game::LandedExit;

// Plain table tests check the pure rules for button geometry, input decisions and news boxes,
// while the BarTest fixture runs the real dialogs without a user. The fixture builds a one-system
// scenario and a small resource archive, then starts a blocking dialog call. A callback run on
// each presented frame looks at the recorded screen id, queues the next key or click and, where
// time matters, moves the fake clock. The expectations after the call read what the dialogs left
// in the game state, the log, the recorded screens and the callback's own counters.
constexpr std::int16_t kPort = 128;
constexpr SDL_Color kNewsRed{200, 20, 20, 255};

TEST(BarLayoutTest, AButtonMustLieInsideTheWindow) {
    // Right and bottom edges get half a pixel of slack: 300.5 + 100 = 400.5 still passes for a
    // width of 400, while 400.6 fails. Left and top get none, so even -0.5 is refused, and a zero
    // width or height makes a button unusable.
    const SDL_FRect window{0, 0, 400, 300};
    struct Row {
        const char* what;
        SDL_FRect button;
        bool usable;
    };
    const Row rows[] = {
        {"inside", {10, 10, 100, 20}, true},
        {"right edge 0.5 past", {300.5f, 10, 100, 20}, true},
        {"right edge 0.6 past", {300.6f, 10, 100, 20}, false},
        {"bottom edge 0.5 past", {10, 280.5f, 100, 20}, true},
        {"bottom edge 0.6 past", {10, 280.6f, 100, 20}, false},
        {"negative x", {-1, 10, 100, 20}, false},
        {"negative y", {10, -0.5f, 100, 20}, false},
        {"zero width", {10, 10, 0, 20}, false},
        {"zero height", {10, 10, 100, 0}, false},
        {"the whole window", {0, 0, 400, 300}, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(game::Bar_ButtonUsable(row.button, window), row.usable) << row.what;
    }
}

// The cast through unsigned char keeps characters above 127 from becoming negative when they are
// widened.
game::UiInputEvent Char(char c) { return game::UiInputEvent{game::UiInputKind::Char, static_cast<unsigned char>(c)}; }
game::UiInputEvent Kind(game::UiInputKind kind) { return game::UiInputEvent{kind}; }

TEST(BarEventTest, KeysAndClicks) {
    // Button numbers start at 1 and array slots at 0, so buttons[3] is button 4. The loop puts the
    // left edges at 10, 70, 130, 190, 250 and 310, each 50 wide with a gap of 10; two slots are
    // then replaced.
    game::BarLayout layout;
    layout.window = SDL_FRect{0, 0, 400, 300};
    for (std::size_t i = 0; i < 6; ++i) {
        layout.buttons[i] = SDL_FRect{10.0f + 60.0f * static_cast<float>(i), 260, 50, 20};
    }
    layout.buttons[3] = SDL_FRect{10, 200, 100, 20};   // 4: no action
    // 380 + 30 = 410, past the window's 400 and far beyond the half pixel of slack, so a click
    // inside this rectangle must not count as button 2.
    layout.buttons[1] = SDL_FRect{380, 200, 30, 20};   // 2 sticks out: unusable
    const game::UiInputEvent click = Kind(game::UiInputKind::Click);
    struct Row {
        const char* what;
        game::UiInputEvent event;
        SDL_FPoint mouse;
        bool room;
        BarAction expected;
    };
    // Keys carry an empty mouse point because only clicks use the position. Left and top edges
    // belong to a button and the right edge does not: button 1 spans 10 to 60, so x = 10 hits and
    // x = 60 misses. Lack of room blocks Hire by key and by click, but not Leave.
    const Row rows[] = {
        {"Return", Kind(game::UiInputKind::Return), {}, true, BarAction::Leave},
        {"Escape", Kind(game::UiInputKind::Escape), {}, true, BarAction::Leave},
        {"g", Char('g'), {}, true, BarAction::Gamble},
        {"R", Char('R'), {}, true, BarAction::Gamble},
        {"w without a usable button 3 too", Char('w'), {}, true, BarAction::News},
        {"n", Char('n'), {}, true, BarAction::News},
        {"h", Char('h'), {}, true, BarAction::Hire},
        {"e", Char('e'), {}, true, BarAction::Hire},
        {"h without room", Char('h'), {}, false, BarAction::None},
        {"x", Char('x'), {}, true, BarAction::None},
        {"Backspace", Kind(game::UiInputKind::Backspace), {}, true, BarAction::None},
        {"click on 1", click, {10, 260}, false, BarAction::Leave},
        {"click on 1's right edge", click, {60, 270}, false, BarAction::None},
        {"click on unusable 2", click, {390, 210}, true, BarAction::None},
        {"click on 3", click, {130, 270}, true, BarAction::News},
        {"click on 4", click, {50, 210}, true, BarAction::None},
        {"click on 5", click, {250, 270}, true, BarAction::Hire},
        {"click on 5 without room", click, {250, 270}, false, BarAction::None},
        {"click on 6", click, {310, 270}, true, BarAction::None},
        {"click on nothing", click, {200, 100}, true, BarAction::None},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(game::Bar_DecideEvent(row.event, layout, row.mouse, row.room), row.expected) << row.what;
    }
    // Only the first usable button holding the point counts: 5 under a disabled 4-less overlap.
    layout.buttons[2] = SDL_FRect{240, 260, 50, 20};  // 3 over 5
    // The point (250, 270) lies in button 3 (240 to 290) and also in button 5 (250 to 300). The
    // lower number wins, so the result is News although Hire is possible.
    EXPECT_EQ(game::Bar_DecideEvent(click, layout, {250, 270}, true), BarAction::News);
    // An empty rectangle is unusable, which takes button 3 out of the hit test before the next
    // case.
    layout.buttons[2] = SDL_FRect{0, 0, 0, 0};
    layout.buttons[4] = SDL_FRect{300, 260, 60, 20};  // 5 over 6, no room: nothing, 6 is not tried
    EXPECT_EQ(game::Bar_DecideEvent(click, layout, {320, 270}, false), BarAction::None);
    // This call takes the button number counted from 1. Button 4 stays enabled without room
    // although a click on it does nothing, and button 6 is disabled even with room.
    EXPECT_EQ(game::Bar_ButtonEnabled(4, false), true);
    EXPECT_EQ(game::Bar_ButtonEnabled(6, true), false);
}

TEST(HolovidNewsBoxTest, TheBodyNeedsMoreThan174Pixels) {
    // The body is inset by 10 on the left and right, so 400 gives a width of 380, and its height
    // is the window height minus 174. At 175 one pixel is left; at 174 the height is zero.
    const SDL_FRect tall{0, 0, 400, 175};
    const SDL_FRect body = game::HolovidNews_BodyBox(tall);
    EXPECT_EQ(body.x, 10.0f);
    EXPECT_EQ(body.y, 170.0f);
    EXPECT_EQ(body.w, 380.0f);
    EXPECT_EQ(body.h, 1.0f);
    EXPECT_EQ(game::HolovidNews_BodyBox(SDL_FRect{0, 0, 400, 174}).h, 0.0f);
    // A window away from the origin shows that the box follows it: x is 5 + 10 and y is 7 + 140.
    const SDL_FRect headline = game::HolovidNews_HeadlineBox(SDL_FRect{5, 7, 400, 320});
    EXPECT_EQ(headline.x, 15.0f);
    EXPECT_EQ(headline.y, 147.0f);
    EXPECT_EQ(headline.w, 380.0f);
    EXPECT_EQ(headline.h, 40.0f);
}

// Each test gets a fresh game state landed at kPort, with one mission that can be offered in the
// bar. Tests must call InstallData before opening a dialog, since SetUp fills the scenario tables
// but installs no resources.
class BarTest : public uitest::UiScreenTest {
protected:
    void SetUp() override {
        UiScreenTest::SetUp();
        testkit::TablesBuilder t;
        game::StarSystem& home = t.System(128, "Home");
        home.government = 0;
        home.stellars[0] = kPort;
        game::Stellar& port = t.Stellar(kPort, "Home Port");
        port.government = 0;
        port.system_index = 0;
        // 9001 is the picture id the news window asks for at this government's stellars.
        // InstallData leaves that picture out, which forces the fallback to the default one.
        t.Government(128, "Concord").value_174 = 9001;
        t.Ship(128, "Hull").cargo_space = 10;
        game::MissionDef& def = t.Mission(128, "Bar job");
        def.offer_stellar = -1;
        def.value_4 = game::kOfferBar;
        def.value_10 = 100;
        def.value_52 = -1;
        def.value_88 = -1;
        def.pickup_mode = 1;
        // The builder gives up its tables here, so every record must be filled in before this
        // line. The legal status array is sized from the resulting systems and therefore has to
        // come after it.
        game_->scenario = t.Take();
        game_->legal_status.assign(game_->scenario.systems.size(), 0);
        game_->player->in_use = true;
        game_->player->current_system_id = 0;
        game_->player->ship_class_id = 0;
        game_->player->credits = 1000;
        game_->selected_stellar_id = kPort;
        game_->player_landed = true;
        game_->player->ai_secondary_target_slot = kPort;
        for (game::Stellar& stellar : game_->scenario.stellars) {
            stellar.present = true;
        }
        // Time moves only when a test changes clock_, which is in milliseconds. A tick is a
        // sixtieth of a second, so 250 ms are 15 ticks.
        platform->seams.game_ticks = [this] { return clock_; };
    }

    // Without with_bar the strings and descriptions are still installed but no dialogs or pictures
    // are, so the windows fail on their layout and not on their text. bar_picture is stored in the
    // bar description and decides which bar layout is requested.
    void InstallData(bool with_bar, std::int16_t bar_picture = 0) {
        kit::QarnWriter core;
        core.Add(game::kStrListResourceType, 150, List({{1, "Leave"}, {11, "Gamble"}, {12, "News"}, {13, "Hire"}}));
        core.Add(game::kDescResourceType, kPort + game::kBarTextOffset,
                 kit::DescWriter::Build("Smoke hangs low over the tables.", bar_picture, ""));
        core.Add(game::kDescResourceType, 4000, kit::DescWriter::Build("A quiet job for a quiet pilot.", 0, ""));
        if (with_bar) {
            kit::DitlWriter bar;
            // Rectangles are top, left, bottom, right, so this one is 80 wide and 25 high. Items
            // are found by position, so the order of these calls fixes the button numbers.
            bar.TextItem(game::kDitlButton, {260, 10, 285, 90}, "")     // 1 leave
                .TextItem(game::kDitlButton, {260, 100, 285, 180}, "")  // 2 gamble
                .TextItem(game::kDitlButton, {260, 190, 285, 270}, "")  // 3 news
                .TextItem(game::kDitlButton, {230, 10, 255, 90}, "")    // 4
                .TextItem(game::kDitlButton, {260, 280, 285, 390}, "")  // 5 hire
                .TextItem(game::kDitlButton, {230, 100, 255, 180}, "")  // 6
                .TextItem(game::kDitlUserItem, {10, 10, 220, 390}, "");  // 7 text
            AddDialog(core, game::kBarTextDialogId, 1013, 400, 300, bar);
            // The news dialog needs no items: its headline and body boxes are worked out from the
            // window rectangle.
            kit::DitlWriter news;
            AddDialog(core, game::kHolovidNewsDialogId, 1014, 400, 320, news);
            // The default news picture; the government's own (9001) is missing.
            core.Add(game::kPictResourceType, game::kHolovidNewsDefaultPict, uitest::SolidPict(40, 32, kNewsRed));
            kit::DitlWriter offer;
            offer.TextItem(game::kDitlButton, {200, 20, 220, 120}, "")
                .TextItem(game::kDitlButton, {200, 300, 220, 400}, "")
                .TextItem(game::kDitlUserItem, {20, 20, 180, 380}, "");
            AddDialog(core, game::kMissionOfferTextDialogId, 1016, 420, 240, offer);
            kit::DitlWriter reader;
            reader.TextItem(game::kDitlButton, {200, 150, 220, 250}, "")
                .TextItem(game::kDitlUserItem, {0, 0, 1, 1}, "")
                .TextItem(game::kDitlUserItem, {20, 20, 180, 380}, "");
            AddDialog(core, game::kTextReaderDialogId, 3003, 420, 240, reader);
        }
        Install(core);
    }

    // Builds a string list from sparse indices counted from 1, filling gaps with empty entries.
    // For {1, 11}, the first text goes in, positions 2 to 10 stay empty and the second text lands
    // at 11. This depends on the map handing out its keys in ascending order.
    static std::vector<std::uint8_t> List(const std::map<std::uint16_t, std::string>& entries) {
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

    // Blocks until the bar closes, so the frame callback has to be set beforehand and must sooner
    // or later queue an input that leaves. Locals captured by reference stay alive for the whole
    // run.
    LandedExit Bar() { return game::RunBarDialog(*platform, audio_, *game_, kPort, {}); }

    std::uint64_t clock_ = 1000;
    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    game::SdlAudio audio_;
};

TEST_F(BarTest, TheFirstOfferComesFifteenTicksInAndTheNewsOpensAndCloses) {
    InstallData(true);
    RecordScreens();
    testkit::LogCapture log;
    // Any value other than -1 would do; it makes the reset on leaving visible.
    game_->mission_offer_location = 3;
    const std::size_t depth = platform->placement_stack.size();
    std::uint64_t offered_at = 0;
    int news_frames = 0;
    bool news_done = false;
    bool news_asked = false;
    OnEveryPresent([&](int) {
        const std::string& id = screens.back().id;
        // The offer window is tested first because it opens on top of the bar. Only its first
        // frame sets offered_at, and the added 1000 ms are 60 ticks that must not use up the wait
        // for the next offer.
        if (game_->mission_dialog_open) {  // the offer window
            offered_at = offered_at == 0 ? clock_ : offered_at;
            clock_ += 1000;  // time in the offer window
            PushEscape();
            return;
        }
        if (id == "bar_news") {
            ++news_frames;
            if (news_frames == 1) {
                // Click positions are relative to the placement of the window now open, so
                // negative coordinates fall outside it.
                PushClick(platform->placement, -20, -20);  // outside: nothing
            } else {
                PushClick(platform->placement, 200, 160);
                news_done = true;
            }
            return;
        }
        if (offered_at == 0) {
            // Each bar frame before the offer adds 50 ms, or 3 ticks. Five frames take the clock
            // from 1000 to 1250.
            clock_ += 50;
        } else if (!news_asked) {
            // The flag makes the keys go in once. Gamble leaves the bar open, so the queued w can
            // then open the news, and Escape waits until the news has been clicked away.
            news_asked = true;
            PushText("g");
            PushText("w");
        } else if (news_done) {
            PushEscape();
        }
    });
    EXPECT_EQ(Bar(), LandedExit::BackToMenu);
    EXPECT_EQ(offered_at, 1250u) << "15 ticks after opening at 1000 ms";
    // The offer set the next one 30..59 ticks after 75, and the second in the window did not count.
    EXPECT_GE(game_->service_offer_counter, 75u + 60u + 30u);
    EXPECT_LE(game_->service_offer_counter, 75u + 60u + 59u);
    EXPECT_EQ(news_frames, 2) << "a click outside leaves the news open, one inside closes it";
    EXPECT_TRUE(log.Contains("[TODO(decomp)] bar: the gamble window is not available; nothing is played"));
    EXPECT_EQ(game_->mission_offer_location, -1) << "leaving forgets the offer location";
    EXPECT_FALSE(game_->mission_status[0].active) << "the offer was declined";
    // Every window opened during the run must have removed its own placement again.
    EXPECT_EQ(platform->placement_stack.size(), depth);
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.back().id, "bar");
}

TEST_F(BarTest, SixEscortsGreyTheHireLabelAndNoCreditsShowTheNotice) {
    InstallData(true);
    RecordScreens();
    game_->player->credits = 0;
    // Slots 1 to 6 become escorts led by slot 0 and tied to no mission fleet, which fills the room
    // for hired escorts.
    for (std::size_t slot = 1; slot <= 6; ++slot) {
        game::Ship& escort = game_->ships[slot];
        escort.in_use = true;
        escort.squad_leader_ship_slot = 0;
        escort.ai_behavior_code = game::AiCode(game::AiBehavior::Escort);
        escort.mission_fleet_slot = -1;
    }
    int grey = 0;
    int hire_bright = 0;
    int white = 0;
    bool reader_seen = false;
    OnEveryPresent([&](int pass) {
        const std::string& id = screens.back().id;
        if (id == "text_reader") {
            reader_seen = true;
            PushEscape();
            return;
        }
        // Pixels are counted on the first frame only, before any input has had an effect and while
        // both labels are in view.
        if (pass == 0) {
            const game::ProbeScreenElement hire = screens.back().Element("hire_escort");
            const game::ProbeScreenElement leave = screens.back().Element("leave");
            for (int y = static_cast<int>(hire.y); y < static_cast<int>(hire.y + hire.height); ++y) {
                for (int x = static_cast<int>(hire.x); x < static_cast<int>(hire.x + hire.width); ++x) {
                    const SDL_Color c = Pixel(x, y);
                    // Grey means red between 100 and 140 with neighbouring channels less than 8
                    // apart. Any channel above 160 counts as bright, so a Hire label drawn in the
                    // enabled colour would fail the test.
                    grey += c.r >= 100 && c.r <= 140 && std::abs(c.r - c.g) < 8 && std::abs(c.g - c.b) < 8 ? 1 : 0;
                    hire_bright += c.r > 160 || c.g > 160 || c.b > 160 ? 1 : 0;
                }
            }
            for (int y = static_cast<int>(leave.y); y < static_cast<int>(leave.y + leave.height); ++y) {
                for (int x = static_cast<int>(leave.x); x < static_cast<int>(leave.x + leave.width); ++x) {
                    const SDL_Color c = Pixel(x, y);
                    white += c.r > 200 && c.g > 200 && c.b > 200 ? 1 : 0;
                }
            }
            // Both keys are queued together. If h were accepted it would act before g, so reaching
            // the notice also shows that h was ignored.
            PushText("h");  // no room: nothing
            PushText("g");  // the notice
        } else if (reader_seen) {
            PushEscape();
        }
    });
    EXPECT_EQ(Bar(), LandedExit::BackToMenu);
    EXPECT_GT(grey, 3) << "the disabled Hire label is grey";
    EXPECT_EQ(hire_bright, 0) << "nothing of it is white";
    EXPECT_GT(white, 3) << "the Leave label is white";
    EXPECT_TRUE(reader_seen) << "with 0 credits Gamble shows the notice";
}

// Leaving normally resets the offer location to -1, but a bar that never opened returns early and
// must leave the 3 untouched.
TEST_F(BarTest, WithoutItsDialogTheBarKeepsTheOfferLocation) {
    InstallData(false);
    game_->mission_offer_location = 3;
    OnEveryPresent([&](int) {
        ADD_FAILURE() << "nothing is drawn";
        // Should a window open after all, Escape ends its loop, so the test fails instead of
        // hanging.
        PushEscape();
    });
    testkit::LogCapture log;
    EXPECT_EQ(Bar(), LandedExit::BackToMenu);
    EXPECT_TRUE(log.Contains("[TODO(decomp)] bar DLOG/DITL 0x3f5 unavailable; returning to the dock menu"));
    EXPECT_EQ(game_->mission_offer_location, 3);
}

// A picture id of 128 or more selects layout 0x3fd, which is 1021, and the archive has only the
// text layout 0x3f5, which is 1013. The bar does not fall back to the text layout.
TEST_F(BarTest, APictureOfTheBarTextAsksForThePictureLayout) {
    InstallData(true, 128);  // only DLOG 1013 is in the data
    OnEveryPresent([&](int) {
        ADD_FAILURE() << "nothing is drawn";
        PushEscape();
    });
    testkit::LogCapture log;
    EXPECT_EQ(Bar(), LandedExit::BackToMenu);
    EXPECT_TRUE(log.Contains("[TODO(decomp)] bar DLOG/DITL 0x3fd unavailable; returning to the dock menu"));
}

TEST_F(BarTest, AValueBelow128IsNoPicture) {
    // 127 is the highest value still treated as no picture, one below the value used in the test
    // above.
    InstallData(true, 127);
    RecordScreens();
    OnEveryPresent([&](int) { PushEscape(); });
    EXPECT_EQ(Bar(), LandedExit::BackToMenu);
    EXPECT_EQ(presents, 1) << "the text layout opened";
    EXPECT_EQ(screens.back().id, "bar");
}

TEST_F(BarTest, TheNewsWindowClosesOnReturnAndNeedsItsDialog) {
    InstallData(true);
    RecordScreens();
    SDL_Color picture{};
    OnEveryPresent([&](int) {
        const game::ProbeScreenElement window = screens.back().Element("window");
        // Samples a point centred across the window and 40 pixels below its top, where the news
        // picture is drawn.
        picture = Pixel(static_cast<int>(window.x + window.width / 2), static_cast<int>(window.y + 40));
        PushReturn();
    });
    game::RunHolovidNewsDialog(*platform, *game_, kPort, "Headline", "Body", {});
    EXPECT_EQ(presents, 1);
    EXPECT_EQ(screens.back().id, "bar_news");
    EXPECT_TRUE(uitest::SameRgb(picture, kNewsRed)) << "the government's picture is missing: PICT 9000, "
                                                     << uitest::Describe(picture);
    // The lookup returns the government's id without regard to whether that picture exists; the
    // fallback happens when the window draws. Stellar 140 is not in the tables, so it gets the
    // default id straight away.
    EXPECT_EQ(game::HolovidNews_PictureId(*game_, kPort), 9001);
    EXPECT_EQ(game::HolovidNews_PictureId(*game_, 140), game::kHolovidNewsDefaultPict);
}

TEST_F(BarTest, WithoutItsDialogTheNewsOpensNothing) {
    InstallData(false);
    OnEveryPresent([&](int) {
        ADD_FAILURE() << "nothing is drawn";
        PushReturn();
    });
    // The capture has to exist before the dialog runs, because the message is logged during the
    // call. 0x3f6 is 1014, the news dialog left out by InstallData(false).
    testkit::LogCapture log;
    game::RunHolovidNewsDialog(*platform, *game_, kPort, "Headline", "Body", {});
    EXPECT_TRUE(log.Contains("[TODO(decomp)] news DLOG 0x3f6 unavailable; skipping the Holovid window"));
}

}  // namespace
