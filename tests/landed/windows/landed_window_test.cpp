// The landed window driven headless: the layout from DITL 1000 or the built-in grid, the input
// decisions, the ambience against a reference generator, the docked service frame, and the modal
// loop with synthetic events and the canvas read back.
#include "landed/windows/landed_window.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "core/decoded_sound.hpp"
#include "core/pict_decoder.hpp"
#include "kit/interface_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/text_writers.hpp"
#include "landed/windows/docked_frame.hpp"
#include "platform/preferences.hpp"
#include "platform/sdl_audio.hpp"
#include "platform/services_button_art.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/platform/ui_screen_fixture.hpp"
#include "support/scenario/tables_builder.hpp"
#include "view/hud_renderer.hpp"

namespace {

using game::DockedItemRole;
using game::LandedExit;
using game::UiInputEvent;
using game::UiInputKind;

constexpr std::int16_t kPort = 150;
// The picture is stored under 10000 plus this number, so 3 gives 10003, which the log prints as
// 0x2713.
constexpr std::int16_t kGraphic = 3;
// Two distinct solid colours, so that a single pixel tells which of the two pictures lies there.
constexpr SDL_Color kBackdrop{90, 30, 30, 255};
constexpr SDL_Color kPicture{20, 200, 40, 255};

// Exact comparison is enough: the expected coordinates are small whole numbers, which a float
// holds without rounding.
bool SameRect(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

UiInputEvent Char(char c) {
    UiInputEvent event;
    event.kind = UiInputKind::Char;
    // Going through unsigned char keeps a character above 127 from turning negative on the way
    // into the event.
    event.character = static_cast<unsigned char>(c);
    return event;
}

UiInputEvent Kind(UiInputKind kind) {
    UiInputEvent event;
    event.kind = kind;
    return event;
}

// A test calls InstallData, registers its present callback and then calls Run, which blocks until
// the window closes. The callback is the only source of input during that time, and pixels have to
// be read there, while the window's canvas is in place.
class LandedWindowTest : public uitest::UiScreenTest {
protected:
    void SetUp() override {
        UiScreenTest::SetUp();
        testkit::TablesBuilder tables;
        // Resource id 128 is the first class and the first system; the game state refers to both
        // by index, hence the zeros below.
        tables.Ship(128, "Courier").max_fuel = 300;
        tables.System(128, "Home").colour = 0x102030;
        game::Stellar& port = tables.Stellar(kPort, "Harbor");
        port.flags = 0x01 | 0x02;  // trade center
        port.graphic = kGraphic;
        port.present = true;
        port.system_index = 0;
        game_->scenario = tables.Take();
        game_->random.seed(42);
        game_->player->ship_class_id = 0;
        game_->player->current_system_id = 0;
        // With 100 of 300 points in the tank a full refuel takes 200 points at a credit each and
        // leaves 800 credits.
        game_->player->credits = 1000;
        game_->player->fuel_points = 100.0f;
        context_.stellarId = kPort;
        context_.landed = 1;
    }

    // The core archive: the backdrop and the stellar's picture in solid colours, with or without a
    // spaceport layout of the full canvas (picture at 4, Leave at 11, Refuel at 3, Trade center at 6).
    void InstallData(bool with_layout) {
        kit::QarnWriter core;
        // 8500 is the 0x2134 of the backdrop's log line.
        core.Add(game::kPictResourceType, 8500, uitest::SolidPict(618, 517, kBackdrop));
        core.Add(game::kPictResourceType, 10000 + kGraphic, uitest::SolidPict(40, 30, kPicture));
        if (with_layout) {
            kit::DitlWriter items;
            // Rectangles run top, left, bottom, right: {374, 3, 399, 148} is 145 wide and 25 high
            // at (3, 374). An item's place in the list decides its role, so the empty items must
            // stay to keep the later ones at positions 3 to 7 and 11.
            items.OtherItem(game::kDitlUserItem, {0, 0, 0, 0})
                .OtherItem(game::kDitlUserItem, {0, 0, 0, 0})
                .OtherItem(game::kDitlUserItem, {10, 10, 30, 600})
                .TextItem(game::kDitlButton, {374, 3, 399, 148}, "Refuel")
                .OtherItem(game::kDitlUserItem, {40, 10, 300, 300})
                .OtherItem(game::kDitlUserItem, {40, 320, 300, 600})
                .TextItem(game::kDitlButton, {415, 3, 440, 148}, "Trade")
                .TextItem(game::kDitlButton, {456, 3, 486, 148}, "Outfit")  // 145 x 30: no button
                .OtherItem(game::kDitlUserItem, {0, 0, 0, 0})
                .OtherItem(game::kDitlUserItem, {0, 0, 0, 0})
                .OtherItem(game::kDitlUserItem, {0, 0, 0, 0})
                .TextItem(game::kDitlButton, {333, 3, 358, 148}, "Leave");
            AddDialog(core, 1000, 1000, 618, 517, items);
        }
        Install(core);
    }

    // Register the callback before calling this: the loop needs a key, a click or a quit to end.
    LandedExit Run() { return game::TeskLanded_RunWindow(*platform, audio_, *game_, context_, prefs_, hud_); }

    // A logical point of the current canvas in window pixels.
    SDL_Color At(float x, float y) const {
        // Uses the placement in force at the moment of the call. With an origin of 100 and a scale
        // of 2, logical x 70 is window pixel 240; after Run has returned, the window's own
        // placement is gone and the same point would land elsewhere.
        const game::Placement& p = platform->placement;
        return Pixel(static_cast<int>(p.origin_x + x * p.scale), static_cast<int>(p.origin_y + y * p.scale));
    }

    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    game::LandedContext context_;
    game::SdlAudio audio_;
    game::TeskPreferences prefs_;
    game::HudRenderer hud_;
};

// Positions 2, 4 and 5 have a fixed role whatever their size. Elsewhere a button must measure
// exactly 145 by 25, and an item that fails this at a later position is judged by its size alone.
TEST(DockedLayoutTest, ItemsTakeTheirRoleByPositionThenBySize) {
    struct Case {
        std::uint64_t position;
        float w;
        float h;
        DockedItemRole role;
    };
    // The sizes sit on both sides of each limit. At position 8, 501 by 201 is a picture but 500 by
    // 201 only text; a height of 29 makes a title band, 30 to 150 nothing, 151 text; and a width
    // of 250 is too narrow even at height 300.
    const std::vector<Case> cases = {
        {2, 10, 10, DockedItemRole::TitleBand},      {4, 145, 25, DockedItemRole::PicturePanel},
        {5, 10, 10, DockedItemRole::TextPanel},      {3, 145, 25, DockedItemRole::Button},
        {7, 145, 30, DockedItemRole::Other},         {9, 145, 24, DockedItemRole::Other},
        {8, 501, 201, DockedItemRole::PicturePanel}, {8, 500, 201, DockedItemRole::TextPanel},
        {8, 251, 151, DockedItemRole::TextPanel},    {8, 251, 29, DockedItemRole::TitleBand},
        {8, 251, 30, DockedItemRole::Other},         {8, 251, 150, DockedItemRole::Other},
        {8, 250, 300, DockedItemRole::Other},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::DockedLayout_ClassifyItem(c.position, c.w, c.h), c.role)
            << c.position << ": " << c.w << " x " << c.h;
    }
}

TEST_F(LandedWindowTest, WithoutTheLayoutTheBuiltInGridStands) {
    InstallData(false);
    testkit::LogCapture log;
    game::DockedLayout layout;
    // A false return is no dead end: the layout is still filled in, and the buttons below are
    // built from it.
    EXPECT_FALSE(game::DockedLayout_Load(SDL_FRect{0, 0, 618, 517}, layout));
    EXPECT_TRUE(log.Contains("[TODO(decomp)] Spaceport DLOG/DITL 0x3e8 not usable; using hardcoded dock grid layout"));
    EXPECT_FALSE(layout.fromDitl);
    const std::vector<game::ServiceButton> buttons = game::DockedLayout_BuildServiceButtons(layout);
    // Must stop the test on a mismatch, because the loop below indexes the list by the expected
    // count.
    ASSERT_EQ(buttons.size(), 7u);
    // Two columns with rows 41 apart: 333, 374, 415, 456. The right column ends at 471 + 145 =
    // 616, just inside the 618 wide canvas.
    const std::vector<std::pair<std::uint8_t, SDL_FRect>> expected = {
        {0, {3, 333, 145, 25}},   {1, {3, 374, 145, 25}},   {2, {3, 415, 145, 25}},   {3, {3, 456, 145, 25}},
        {4, {471, 333, 145, 25}}, {5, {471, 374, 145, 25}}, {6, {471, 415, 145, 25}},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(buttons[i].id, expected[i].first);
        EXPECT_TRUE(SameRect(buttons[i].rect, expected[i].second)) << i;
    }
}

TEST_F(LandedWindowTest, TheDataLayoutIsCentredAndOnlyFullSizeButtonsCount) {
    InstallData(true);
    game::DockedLayout layout;
    // The area is larger than the 618 by 517 dialog by 200 and 100. Half of each goes before it,
    // so its corner is at 10 + 100 = 110 and 20 + 50 = 70.
    ASSERT_TRUE(game::DockedLayout_Load(SDL_FRect{10, 20, 818, 617}, layout));
    EXPECT_TRUE(SameRect(layout.rect, SDL_FRect{110, 70, 618, 517}));
    // Items of no size are kept, so an index here is still the position in the data.
    ASSERT_EQ(layout.items.size(), 12u);
    EXPECT_EQ(layout.items[2].role, DockedItemRole::TitleBand);
    EXPECT_EQ(layout.items[4].role, DockedItemRole::PicturePanel);
    // Items move with the dialog: left 10 + 110 = 120, top 40 + 70 = 110, size unchanged.
    EXPECT_TRUE(SameRect(layout.items[4].rect, SDL_FRect{120, 110, 290, 260}));
    // 145 by 30 misses the button size, so the outfitter gets no button although its item is
    // there.
    EXPECT_EQ(layout.items[7].role, DockedItemRole::Other);
    const std::vector<game::ServiceButton> buttons = game::DockedLayout_BuildServiceButtons(layout);
    ASSERT_EQ(buttons.size(), 3u);
    // Buttons follow the order of the items, not of their ids: item 3 is service 1, item 6 is
    // service 2 and item 11 is service 0.
    EXPECT_EQ(buttons[0].id, 1);
    EXPECT_EQ(buttons[1].id, 2);
    EXPECT_EQ(buttons[2].id, 0);
    EXPECT_TRUE(SameRect(buttons[2].rect, SDL_FRect{113, 403, 145, 25}));
}

// There are two ways out. The leave flag closes the window without a service, while a click on the
// Leave button selects service 0 and runs it like any other. A service that is not offered is
// still recorded as selected but does not run.
TEST(LandedInputTest, KeysAndClicksPickServicesAndOnlyOfferedOnesRun) {
    // Plays the port's part: only the trade center (2) and Leave (0) are on offer.
    const auto offered = [](std::uint8_t service) { return service == 2 || service == 0; };
    struct Case {
        const char* name;
        UiInputEvent event;
        // The service under the pointer, worked out beforehand; the decision itself looks at no
        // coordinates.
        std::optional<std::uint8_t> clicked;
        bool leave;
        // A plain int lets "nothing selected" be written as -1, apart from service 0.
        int selected;  // -1 none
        bool run;
    };
    const std::vector<Case> cases = {
        {"T runs the trade center", Char('T'), std::nullopt, false, 2, true},
        {"c too", Char('c'), std::nullopt, false, 2, true},
        {"o without an outfitter only records it", Char('o'), std::nullopt, false, 3, false},
        {"Return leaves", Kind(UiInputKind::Return), std::nullopt, true, -1, false},
        {"Escape leaves", Kind(UiInputKind::Escape), std::nullopt, true, -1, false},
        {"l leaves", Char('l'), std::nullopt, true, -1, false},
        {"L leaves", Char('L'), std::nullopt, true, -1, false},
        {"a click on Leave runs Launch", Kind(UiInputKind::Click), std::uint8_t{0}, false, 0, true},
        {"a click on Refuel, not offered", Kind(UiInputKind::Click), std::uint8_t{1}, false, 1, false},
        {"a click beside the buttons", Kind(UiInputKind::Click), std::nullopt, false, -1, false},
        {"another key", Char('z'), std::nullopt, false, -1, false},
        {"backspace", Kind(UiInputKind::Backspace), std::nullopt, false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const game::LandedInputDecision decision = game::LandedInput_Decide(c.event, c.clicked, offered);
        EXPECT_EQ(decision.leave, c.leave);
        EXPECT_EQ(decision.selected ? static_cast<int>(*decision.selected) : -1, c.selected);
        EXPECT_EQ(decision.run, c.run);
    }
}

// The test keeps a second generator with the same seed and makes the same draws on it, so equal
// states at the end prove that the ambience took exactly one draw per play and no more.
TEST(LandedAmbienceTest, RetriggersEightToSixteenSecondsApartOnTheGamesDraws) {
    // SDL starts afresh in this test's environment and forgets it afterwards, so that later tests
    // read their own.
    const testkit::SdlQuitGuard quit_sdl;
    // Locals are destroyed in reverse order: the audio first, then this environment, and the quit
    // guard declared above them last.
    testkit::HeadlessEnvironment environment;
    game::SdlAudio audio;
    ASSERT_TRUE(audio.Initialize()) << SDL_GetError();
    std::vector<std::pair<std::int32_t, std::int32_t>> plays;  // id, priority
    audio.play_observer = [&plays](std::int32_t id, float, float, std::int32_t priority) {
        plays.emplace_back(id, priority);
    };
    auto game = std::make_unique<game::GameState>();
    game->random.seed(42);
    std::mt19937 reference(42);
    game::LandedAmbience ambience;
    // 100 samples at 22050 Hz last about 5 ms, far less than the shortest gap, so the voice is
    // long over when the next play is due.
    ambience.sound = game::DecodedSound{22050, 1, std::vector<std::int16_t>(100, 0)};

    // A fresh ambience plays on its first step and sets the time of the next play in the same
    // step.
    game::LandedAmbience_Step(ambience, audio, *game, 0);
    const int first = game::Random_UniformBelow(reference, 480);
    // The gap is counted in sixtieths of a second, 480 plus a draw below 480. Here 480 + 179 =
    // 659, and 659 * 1000 / 60 is 10983 in whole milliseconds.
    EXPECT_EQ(first, 179);
    EXPECT_EQ(ambience.next_play_ms, 10983u);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0], (std::pair<std::int32_t, std::int32_t>{1512, 32000}));

    // One millisecond early does nothing; the play falls due exactly at the stored time.
    game::LandedAmbience_Step(ambience, audio, *game, 10982);
    EXPECT_EQ(plays.size(), 1u);
    game::LandedAmbience_Step(ambience, audio, *game, 10983);
    EXPECT_EQ(plays.size(), 2u);
    const int second = game::Random_UniformBelow(reference, 480);
    EXPECT_EQ(ambience.next_play_ms, 10983u + static_cast<std::uint64_t>((480 + second) * 1000 / 60));
    // The gap of 14366 ms comes from a draw of 382: 862 * 1000 / 60, rounded down. It is added to
    // the time of the second play.
    EXPECT_EQ(ambience.next_play_ms, 25349u);
    EXPECT_TRUE(game->random == reference);

    // Without a sound nothing plays and nothing is drawn.
    game::LandedAmbience silent;
    game::LandedAmbience_Step(silent, audio, *game, 30000);
    EXPECT_EQ(plays.size(), 2u);
    EXPECT_TRUE(game->random == reference);
}

// A gapless sound has no timer. Each step asks whether a voice still plays it and starts it again
// only if none does, so the game's generator is left alone.
TEST(LandedAmbienceTest, AGaplessSoundReplaysOnlyWhenNoVoicePlaysIt) {
    // SDL starts afresh in this test's environment and forgets it afterwards, so that later tests
    // read their own.
    const testkit::SdlQuitGuard quit_sdl;
    testkit::HeadlessEnvironment environment;
    game::SdlAudio audio;
    ASSERT_TRUE(audio.Initialize()) << SDL_GetError();
    int plays = 0;
    audio.play_observer = [&plays](std::int32_t, float, float, std::int32_t) { ++plays; };
    auto game = std::make_unique<game::GameState>();
    game::LandedAmbience ambience;
    ambience.gapless = true;
    // Four seconds of sound. The step's clock is just an argument, so the jump to 20000 takes no
    // real time and the voice is still running then.
    ambience.sound = game::DecodedSound{22050, 1, std::vector<std::int16_t>(22050 * 4, 1000)};
    // A copy of the generator as it stands; no seed is needed, since only a change would matter.
    const std::mt19937 before = game->random;
    game::LandedAmbience_Step(ambience, audio, *game, 0);
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(audio.CountPlaying(1512), 1u);
    // 20000 ms is beyond the longest timed gap of 16 seconds, so only the running voice holds the
    // replay back.
    game::LandedAmbience_Step(ambience, audio, *game, 20000);
    EXPECT_EQ(plays, 1) << "still playing";
    audio.Stop(1512);
    game::LandedAmbience_Step(ambience, audio, *game, 20001);
    EXPECT_EQ(plays, 2);
    EXPECT_TRUE(game->random == before) << "gapless replays draw nothing";
}

// Whatever a service does in its own frame, the caller must get back the same placement and stack
// depth, or the dock behind it would be drawn in the wrong place.
TEST_F(LandedWindowTest, TheDockedFrameRunsTheDialogsAndKeepsThePlacement) {
    InstallData(false);
    platform->PushPlacement(game::Placement_FitLogicalCanvas(618, 517, 1024, 768, 1.0f));
    const game::Placement before = platform->placement;
    const std::size_t depth = platform->placement_stack.size();
    // The dialogs that run a loop of their own are left at their first frame.
    OnEveryPresent([](int) { PushEscape(); });
    // Services 2 to 6 have a dialog of their own. 0, 1, 7 and 8 have none and return after logging
    // that their frame art is missing.
    for (std::uint8_t service = 0; service < 9; ++service) {
        // The cast prints a number; an 8-bit value would be printed as a character.
        SCOPED_TRACE(static_cast<int>(service));
        // Made anew for each service, so that a line logged by one cannot satisfy the check of the
        // next.
        testkit::LogCapture log;
        EXPECT_EQ(game::TeskLanded_RunDockedSubWindow(*platform, audio_, *game_, service, kPort, [] {}),
                  LandedExit::BackToMenu);
        const bool dialog = service >= 2 && service <= 6;
        EXPECT_EQ(log.Contains("[INFO] opening docked sub-window dialog 'Services' at stellar 150"), !dialog);
        EXPECT_EQ(
            log.Contains("[TODO(decomp)] service 'Services' has no sub-window frame art; returning to the dock menu"),
            !dialog);
        EXPECT_EQ(platform->placement_stack.size(), depth);
        EXPECT_EQ(platform->placement.origin_x, before.origin_x);
        EXPECT_EQ(platform->placement.logical_width, before.logical_width);
    }
    // Takes off the placement pushed at the top of this test, which the service calls left in
    // place.
    platform->PopPlacement();
}

TEST_F(LandedWindowTest, TheFirstFrameShowsThePortAndKeysRefuelThenLeave) {
    InstallData(true);
    RecordScreens();
    testkit::LogCapture log;
    const std::size_t depth = platform->placement_stack.size();
    SDL_Color backdrop{}, picture{}, leave{}, refuel_before{}, refuel_after{};
    float canvas_width = 0.0f;
    // Pass 0 is the opening frame, and a key pushed there is read only after the loop has drawn
    // once more. So pass 1 still shows the old state and pass 2 is the first to show the refuel.
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            canvas_width = platform->placement.logical_width;
            // (612, 5) lies right of the text panel, which ends at 600, and above the title band,
            // which starts at 10, so only the backdrop is there.
            backdrop = At(612, 5);
            picture = At(150, 150);
            // One row below the button's top edge: Leave covers 333 to 358. The Refuel probe at
            // 375 does the same for 374 to 399.
            leave = At(70, 334);
            refuel_before = At(70, 375);
            PushText("r");
        } else if (pass == 2) {
            refuel_after = At(70, 375);
            PushText("l");
        }
    });
    // The opening frame, the loop's first (the r is read after it) and the one after the refuel.
    EXPECT_EQ(Run(), LandedExit::Launch);
    EXPECT_EQ(presents, 3);
    EXPECT_EQ(canvas_width, 618.0f);
    EXPECT_TRUE(uitest::SameRgb(backdrop, kBackdrop)) << uitest::Describe(backdrop);
    EXPECT_TRUE(uitest::SameRgb(picture, kPicture)) << uitest::Describe(picture);
    EXPECT_TRUE(uitest::SameRgb(leave, game::kButtonFlatFill)) << "the Leave strip: " << uitest::Describe(leave);
    EXPECT_TRUE(uitest::SameRgb(refuel_before, game::kButtonFlatFill)) << uitest::Describe(refuel_before);
    // A service no longer offered is not drawn at all, so the backdrop shows where its button was.
    EXPECT_TRUE(uitest::SameRgb(refuel_after, kBackdrop)) << "a full tank offers no Refuel";
    EXPECT_EQ(game_->player->fuel_points, 300.0f);
    EXPECT_EQ(game_->player->credits, 800);
    // Still the refuel: leaving with l does not touch the recorded service.
    EXPECT_EQ(context_.selectedService, 1);
    EXPECT_EQ(platform->placement_stack.size(), depth);
    EXPECT_TRUE(log.Contains("[INFO] opening landed services window at stellar 150"));
    EXPECT_TRUE(log.Contains("[INFO] destination planet PICT 0x2713 (Harbor) for stellar 150"));
    EXPECT_TRUE(log.Contains("[INFO] landed dock backdrop PICT 0x2134"));
    // InstallData adds no description for the port, so the panel has to fall back.
    EXPECT_TRUE(log.Contains(
        "[TODO(decomp)] no landing description desc for stellar 150; docked inner panel falls back to the status "
        "lines"));
    // front() on an empty list is undefined, so the test must stop here if nothing was published.
    ASSERT_FALSE(screens.empty());
    const uitest::PublishedScreen& screen = screens.front();
    EXPECT_EQ(screen.id, "spaceport");
    const game::ProbeScreenElement leave_element = screen.Element("launch");
    // Published sizes are in window pixels, hence the scale on the logical width of 145.
    EXPECT_EQ(leave_element.width, 145.0f * platform->placement.scale);
    screen.Element("window");
    screen.Element("refuel");
    screen.Element("trade_center");
}

// Running a service ends the reading of events for that frame. What is queued behind it stays in
// the queue until the window has been drawn with the new state.
TEST_F(LandedWindowTest, EventsBehindAServiceWaitAFrame) {
    InstallData(false);
    std::vector<float> fuel;
    OnEveryPresent([&](int pass) {
        // Sampled at each present before anything is pushed, so the list shows the tank as each
        // frame was drawn.
        fuel.push_back(game_->player->fuel_points);
        if (pass == 0) {
            // Both keys are queued together. If the l were read along with the r, the window would
            // close after two frames.
            PushText("rl");
        }
    });
    EXPECT_EQ(Run(), LandedExit::Launch);
    // The opening frame, the loop's first (after which r and l are queued), and one more: the l
    // behind the refuel is read in the next frame.
    ASSERT_EQ(fuel.size(), 3u);
    EXPECT_EQ(fuel[1], 100.0f);
    EXPECT_EQ(fuel[2], 300.0f);
    EXPECT_EQ(context_.selectedService, 1) << "leaving by key runs no service";
}

TEST_F(LandedWindowTest, AClickOnLeaveRunsTheLaunchService) {
    InstallData(false);
    testkit::LogCapture log;
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            // Leave spans 3 to 148 across and 333 to 358 down, so (10, 340) is inside it. The
            // placement is the one the window has just been drawn with.
            PushClick(platform->placement, 10, 340);  // Leave at (3, 333) of the built-in grid
        }
    });
    EXPECT_EQ(Run(), LandedExit::Launch);
    EXPECT_EQ(presents, 2) << "the opening frame and the loop's first";
    // This sets the click apart from the l key: both return Launch, but only the click records
    // service 0 and runs it.
    EXPECT_EQ(context_.selectedService, 0);
    EXPECT_TRUE(log.Contains("[INFO] launching from stellar 150 back into space"));
    EXPECT_TRUE(log.Contains("[TODO(decomp)] Spaceport DLOG/DITL 0x3e8 not usable; using hardcoded dock grid layout"));
}

TEST_F(LandedWindowTest, AQuitRequestEndsTheWindow) {
    InstallData(false);
    const std::size_t depth = platform->placement_stack.size();
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            // A failed assertion here leaves only the callback, not the test.
            ASSERT_TRUE(testkit::PushQuit());
        }
    });
    EXPECT_EQ(Run(), LandedExit::Quit);
    EXPECT_EQ(platform->placement_stack.size(), depth);
}

}  // namespace
