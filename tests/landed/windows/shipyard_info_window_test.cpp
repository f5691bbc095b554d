// The shipyard information window driven headless over a drawn store: its two layouts on their
// backgrounds, the class picture in its box, the ways it closes, the input it ignores, the probe
// screen, and the placement it leaves as it found it. Also the armament wrap and the close test.
#include "landed/windows/shipyard_info_window.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "core/pict_decoder.hpp"
#include "core/resource_loaders.hpp"
#include "core/string_lookup.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/text_writers.hpp"
#include "platform/services_button_art.hpp"
#include "scenario/game_state.hpp"
#include "scenario/store_rules.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/platform/ui_screen_fixture.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::UiInputEvent;
using game::UiInputKind;

// The three colours differ from one another and from the blue store behind, so one pixel tells
// which layer is showing.
constexpr SDL_Color kSmallBackground{200, 40, 40, 255};
constexpr SDL_Color kLargeBackground{40, 200, 40, 255};
constexpr SDL_Color kShowcase{230, 200, 20, 255};
constexpr std::int16_t kPictured = 128;
constexpr std::int16_t kPlain = 129;

UiInputEvent Event(UiInputKind kind, char c = 0) {
    UiInputEvent event;
    event.kind = kind;
    // Going through unsigned char keeps a character above 127 from turning negative. Kinds that
    // carry no character leave it at 0.
    event.character = static_cast<unsigned char>(c);
    return event;
}

TEST(ShipyardInfoWindowTest, ArmamentIsJoinedAndWrappedAtSixtyCharacters) {
    // No armament gives no lines at all, not one blank line.
    EXPECT_TRUE(game::ShipyardInfo_WrapArmament({}).empty());
    EXPECT_EQ(game::ShipyardInfo_WrapArmament({"2 Blasters", "1 Launcher + 8 rounds"}),
              (std::vector<std::string>{"2 Blasters, 1 Launcher + 8 rounds"}));
    // 28 + 2 + 27 + 2 + 1 = 60 characters fit on a line; the next word starts the next one.
    const std::string a(28, 'a');
    const std::string b(27, 'b');
    // Adding " Pods" would make 65 characters. The break falls between words, so a single weapon's
    // text can be split over two lines.
    EXPECT_EQ(game::ShipyardInfo_WrapArmament({a, b, "3 Pods"}),
              (std::vector<std::string>{a + ", " + b + ", 3", "Pods"}));
    const std::string c(59, 'c');
    // The comma stays with the text before it: 59 + 1 fills the line to exactly 60, and " 1" would
    // take it to 62.
    EXPECT_EQ(game::ShipyardInfo_WrapArmament({c, "1 Pod"}), (std::vector<std::string>{c + ",", "1 Pod"}));
}

TEST(ShipyardInfoWindowTest, EscapeTheLKeyAndDoneClose) {
    // With its left and top edges included and the others not, the button takes x from 86 up to
    // but not including 160, and y from 253 up to but not including 278.
    const game::ShipyardInfoLayout small = game::ShipyardInfo_MakeLayout(false);  // Done 86, 253, 74 x 25
    struct Case {
        UiInputEvent event;
        SDL_FPoint mouse;
        bool closes;
    };
    const std::vector<Case> cases = {
        {Event(UiInputKind::Escape), {0, 0}, true},
        {Event(UiInputKind::Char, 'l'), {0, 0}, true},
        {Event(UiInputKind::Char, 'L'), {0, 0}, true},
        {Event(UiInputKind::Char, 'i'), {0, 0}, false},
        {Event(UiInputKind::Return), {0, 0}, false},
        {Event(UiInputKind::Backspace), {0, 0}, false},
        {Event(UiInputKind::Click), {86, 253}, true},  // the left and top edges belong to it
        {Event(UiInputKind::Click), {159.9f, 277.9f}, true},
        {Event(UiInputKind::Click), {160, 260}, false},  // the right and bottom ones do not
        {Event(UiInputKind::Click), {100, 278}, false},
        {Event(UiInputKind::Click), {85.9f, 260}, false},
        {Event(UiInputKind::Click), {503, 507}, false},  // the other layout's Done
    };
    for (const Case& c : cases) {
        // The loop shares one expectation, so the trace is what names the failing case.
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.event.kind) << " '" << c.event.character << "' at "
                                        << c.mouse.x << ", " << c.mouse.y);
        EXPECT_EQ(game::ShipyardInfo_ClosesOn(c.event, c.mouse, small), c.closes);
    }
    // The same point was refused under the small layout, which shows that the hit test follows the
    // layout it is given.
    EXPECT_TRUE(game::ShipyardInfo_ClosesOn(Event(UiInputKind::Click), {503, 507}, game::ShipyardInfo_MakeLayout(true)));
}

class ShipyardInfoDialogTest : public uitest::UiScreenTest {
protected:
    void SetUp() override {
        UiScreenTest::SetUp();
        testkit::TablesBuilder tables;
        // The writes through this reference are finished before the next class is added and before
        // Take hands the tables over.
        game::ShipClass& pictured = tables.Ship(kPictured, "Aster");
        pictured.texts[2] = "Aster-class Freighter";
        pictured.speed = 300.0f;
        pictured.max_armor = 50;
        tables.Ship(kPlain, "Needle").texts[2] = "Needle-class Fighter";
        game_->scenario = tables.Take();
        session_.kind = game::kStoreKindShipyard;
        // The selected item and cell agree with this list, class 128 being in cell 0. Tests for
        // the plain class change only the selected item.
        session_.items = {kPictured, kPlain};
        session_.selected_item = kPictured;
        session_.selected_cell = 0;
    }

    // The backgrounds in solid colours; class 128's shipyard description names its picture, its
    // hire description none; class 129 has a description whose value is below 128.
    void InstallData(bool with_showcase = true) {
        kit::QarnWriter core;
        core.Add(game::kPictResourceType, game::kShipyardInfoSmallBackground,
                 uitest::SolidPict(250, 285, kSmallBackground));
        core.Add(game::kPictResourceType, game::kShipyardInfoLargeBackground,
                 uitest::SolidPict(614, 537, kLargeBackground));
        // Leaving out the picture does not change the description, which still names 20000. That
        // is how a test gets a reference that leads nowhere.
        if (with_showcase) {
            core.Add(game::kPictResourceType, 20000, uitest::SolidPict(60, 40, kShowcase));
        }
        // Description ids follow the class index: 13000 + (129 - 128) = 13001 for the second class
        // in the shipyard, while the hire texts start at 14000.
        core.Add(game::kDescResourceType, 13000, kit::DescWriter::Build("A freighter.", 20000, {}));
        core.Add(game::kDescResourceType, 14000, kit::DescWriter::Build("For hire.", 0, {}));
        // The value 127 is just below the limit of 128, so it tests the boundary of what counts as
        // a picture id.
        core.Add(game::kDescResourceType, 13001, kit::DescWriter::Build("A fighter.", 127, {}));
        Install(core);
    }

    // The selection and the mode are read from session_, so a test sets them before calling this.
    void Run() {
        game::RunShipyardInfoDialog(*platform, *game_, session_, 150, Behind(), nullptr, nullptr, cache_, *fonts, art_,
                                    "A freighter.", game::TeskRgbColor{90, 90, 90}, game::TeskRgbColor{250, 250, 0});
    }

    std::function<void()> Behind() {
        return [this] {
            ++behind_;
            SDL_SetRenderDrawColor(platform->Renderer(), 0, 0, 255, 255);
            SDL_RenderClear(platform->Renderer());
        };
    }

    // A logical point of the current placement in window pixels.
    SDL_Color At(float x, float y) const {
        const game::Placement& p = platform->placement;
        // A logical point is scaled first and then shifted by the origin: with scale 2 and origin
        // 10, x = 4 reads pixel 18. The placement is the one in force at the call, so the window's
        // own points can be read only from inside a present handler.
        return Pixel(static_cast<int>(p.origin_x + x * p.scale), static_cast<int>(p.origin_y + y * p.scale));
    }

    void ExpectAt(float x, float y, SDL_Color expected, const std::string& what) const {
        const SDL_Color seen = At(x, y);
        EXPECT_TRUE(uitest::SameRgb(seen, expected)) << what << ": " << uitest::Describe(seen);
    }

    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    game::LandedStoreSession session_;
    game::StoreTextureCache cache_;
    game::ServicesButtonArt art_;
    int behind_ = 0;
};

TEST_F(ShipyardInfoDialogTest, AClassWithAPictureShowsItInTheLargeLayoutAndDoneCloses) {
    InstallData();
    RecordScreens();
    // Both values are taken before the window opens, so the checks after Run can show that it
    // removed the placement it added.
    const std::size_t depth = platform->placement_stack.size();
    const game::Placement before = platform->placement;
    OnEveryPresent([this](int pass) {
        if (pass == 0) {
            EXPECT_EQ(platform->placement.logical_width, 614.0f);
            EXPECT_EQ(platform->placement.logical_height, 537.0f);
            // The window is 614 wide, so x = 611 lies three units inside its right edge.
            ExpectAt(611, 420, kLargeBackground, "the background beside the title");
            ExpectAt(307, 206, kShowcase, "the class picture");
            // This one is in window pixels, not logical units, and falls outside the centred
            // window.
            EXPECT_TRUE(uitest::SameRgb(Pixel(1, 1), uitest::kBlue)) << "the store behind";
            // Ignored: other keys, Return, a click beside Done.
            PushText("x");
            PushReturn();
            // This point misses the button that (503, 507) hits in the next pass, so a second
            // frame proves that the click was ignored.
            PushClick(platform->placement, 500, 506);
        } else if (pass == 1) {
            PushClick(platform->placement, 503, 507);
        }
    });
    Run();
    // The ignored input leads to a second frame, but the closing click does not lead to a third:
    // the window ends without drawing again.
    EXPECT_EQ(presents, 2);
    EXPECT_GE(behind_, 2) << "the store is drawn behind every frame";
    EXPECT_EQ(platform->placement_stack.size(), depth);
    EXPECT_EQ(platform->placement.scale, before.scale);
    EXPECT_EQ(platform->placement.logical_width, before.logical_width);
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.back().id, "shipyard_info");
    const game::ProbeScreenElement done = screens.back().Element("done");
    // The probe reports window pixels, so the button's 99 logical units are multiplied by the
    // scale.
    EXPECT_EQ(done.width, 99.0f * platform->placement.scale);
    EXPECT_GT(screens.back().Element("window").width, 600.0f);
}

TEST_F(ShipyardInfoDialogTest, AClassWithoutAPictureShowsTheSmallLayoutAndEscapeCloses) {
    InstallData();
    session_.selected_item = kPlain;
    const std::size_t depth = platform->placement_stack.size();
    OnEveryPresent([this](int pass) {
        if (pass == 0) {
            EXPECT_EQ(platform->placement.logical_width, 250.0f);
            // The small background is 285 high, so y = 270 is in the strip along its bottom edge.
            ExpectAt(4, 270, kSmallBackground, "the background below the statistics");
            ExpectAt(120, 240, uitest::kBlack, "the statistics box");
            PushEscape();
        }
    });
    Run();
    EXPECT_EQ(presents, 1);
    EXPECT_EQ(platform->placement_stack.size(), depth);
}

TEST_F(ShipyardInfoDialogTest, HireModeReadsTheHireDescriptionAndTheLKeyCloses) {
    InstallData();
    // The selected class is still the pictured one. Only the mode differs, which moves the lookup
    // from description 13000 to 14000.
    session_.shipyard_mode = game::kShipyardModeForHire;
    // The hire description's value is 0: no picture, although the shipyard one has one.
    OnEveryPresent([this](int pass) {
        if (pass == 0) {
            EXPECT_EQ(platform->placement.logical_width, 250.0f);
            PushText("l");
        }
    });
    Run();
    EXPECT_EQ(presents, 1);
}

TEST_F(ShipyardInfoDialogTest, AMissingPictureFallsBackToTheSmallLayoutAndAQuitEndsIt) {
    InstallData(false);  // the description names PICT 20000, which is not there
    OnEveryPresent([this](int pass) {
        if (pass == 0) {
            // The layout depends on the picture actually loading, not just on the description
            // naming one.
            EXPECT_EQ(platform->placement.logical_width, 250.0f);
            ExpectAt(4, 270, kSmallBackground, "the small background");
            ASSERT_TRUE(testkit::PushQuit());
        }
    });
    Run();
    // A quit read after the first frame ends the window without another frame, as a closing key
    // does.
    EXPECT_EQ(presents, 1);
}

}  // namespace
