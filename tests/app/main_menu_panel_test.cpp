// The main menu's pilot panel and loading bar: the legal-status text of the current system, the
// panel's texts and where they go, the ship picture, the death line, the line shown without a
// game, and the bar's colours as they reach the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_session.hpp"
#include "app/main_menu_draw.hpp"
#include "app/main_menu_panel.hpp"
#include "main_menu_fixture.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using menutest::MainMenuTest;

// Text pixels of the panel's colours inside a window rectangle: how many, and their extent.
struct InkBox {
    // With no ink found, left stays at 100000 and right at -1, values that the first matching
    // pixel replaces through min and max. A centre taken from left and right therefore means
    // something only when count is above 0.
    int count = 0;
    int left = 100000;
    int right = -1;
    int max_red = 0;
};

// Takes in x0 to x1 - 1 and y0 to y1 - 1. The loops are clamped to the frame, so a rectangle that
// reaches past the window counts just the part inside it.
InkBox Ink(const testkit::WindowFrame& frame, int x0, int y0, int x1, int y1) {
    InkBox box;
    for (int y = std::max(0, y0); y < std::min(frame.height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(frame.width, x1); ++x) {
            const SDL_Color c = frame.At(x, y);
            // Red above 40 with almost no green or blue keeps the dim and bright red texts, and
            // leaves out black, the bar's grey (64, 64, 64) and the green and blue ship pictures.
            // Glyph edges blended down to red 40 or less are not counted.
            if (c.r > 40 && c.g < 20 && c.b < 20) {
                ++box.count;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.max_red = std::max<int>(box.max_red, c.r);
            }
        }
    }
    return box;
}

// Gives the tests two independent halves, resources through InstallTexts and scenario tables
// through BuildGalaxy. A test can thus have texts without a galaxy, as the loading bar and the
// no-game line do.
class PilotPanelTest : public MainMenuTest {
protected:
    // Data texts: the panel's labels, the legal-status words and the combat ranks.
    void InstallTexts(bool with_labels) {
        kit::QarnWriter core;
        // Without labels the list ends before them, so each falls back to its English text.
        std::map<std::uint16_t, std::string> messages;
        if (with_labels) {
            messages[276] = "Choose NEW PILOT to begin";
            messages[396] = "No legal status";
            messages[251] = "Pilot:";
            messages[252] = "Date:";
            messages[254] = "Rating:";
            messages[255] = "Ship:";
            messages[256] = "Class:";
            messages[278] = "";  // present and empty: left out
            messages[279] = "Here:";
        }
        core.Add(game::kStrListResourceType, 2002, menutest::StrList(messages));
        std::map<std::uint16_t, std::string> legal;
        // List entries count from 1, so "status N" sits in entry N + 1. An expected "status 3"
        // therefore means that entry 4 was read.
        for (std::uint16_t c = 0; c <= 17; ++c)
            legal[static_cast<std::uint16_t>(c + 1)] = "status " + std::to_string(c);
        core.Add(game::kStrListResourceType, 134, menutest::StrList(legal));
        // Ranks count from 0 and entries from 1: rank 2 reads entry 3, "Fair".
        core.Add(game::kStrListResourceType, 138, menutest::StrList({{1, "Harmless"}, {2, "Novice"}, {3, "Fair"}}));
        // Holds just what the tested date needs: month 4 reads entry 16, and 25 to 28 are the day
        // endings, so day 2 takes entry 26, "nd".
        core.Add(game::kStrListResourceType, 137,
                 menutest::StrList({{16, "Duodecember"}, {25, "st"}, {26, "nd"}, {27, "rd"}, {28, "th"}}));
        // The two pictures differ in colour and in size, so a frame tells which one was drawn and
        // whether its left edge moved with its width.
        core.Add(game::kPictResourceType, 3005, menutest::SolidPict(100, 50, {0, 200, 0, 255}));
        core.Add(game::kPictResourceType, 3003, menutest::SolidPict(60, 30, {0, 0, 200, 255}));
        Install(core);
    }

    // A system (index 2) with three landable stellars, under government index 0.
    void BuildGalaxy() {
        // Record ids start at 128 and the tables are indexed from 0: system 130 is index 2,
        // stellar 140 is index 12, ship 130 is class 2 and ship 131 is class 3. The tests use the
        // indexes.
        testkit::TablesBuilder tables;
        game::Government& government = tables.Government(128, "Union");
        government.crime_tol = 10;
        game::StarSystem& system = tables.System(130, "Vessa");
        system.government = 0;
        for (std::int16_t i = 0; i < 3; ++i) {
            game::Stellar& stellar = tables.Stellar(static_cast<std::int16_t>(140 + i));
            stellar.flags = 0x1;
            stellar.present = true;
            system.stellars[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(140 + i);
        }
        tables.Ship(130, "Corvette").texts[4] = "Light escort";
        tables.Ship(130).pict3000_index = 5;
        tables.Ship(131, "Hauler");
        // Replaces the whole scenario, so edits made to an earlier one are gone after this.
        Runtime().game.scenario = tables.Take();
        // One clean record for each system. It has to follow the line above, because its length
        // comes from the new scenario.
        Runtime().game.legal_status.assign(Runtime().game.scenario.systems.size(), 0);
    }

    game::GameState& Game() { return Runtime().game; }
    game::Stellar& StellarOf(int n) { return Game().scenario.stellars[static_cast<std::size_t>(12 + n)]; }
};

TEST_F(PilotPanelTest, LegalStatusTextOfTheCurrentSystem) {
    InstallTexts(true);
    BuildGalaxy();
    game::GameState& game = Game();
    struct Case {
        const char* name;
        std::function<void(game::GameState&)> setup;
        std::int16_t system;
        std::string text;
    };
    // A system index outside the table gives an empty text, while a system that exists but has no
    // status to show gives "No legal status". The cases keep these two results apart.
    const Case cases[] = {
        {"clean record", [](game::GameState&) {}, 2, "status 1"},
        {"minor crime", [](game::GameState& g) { g.legal_status[2] = -25; }, 2, "status 3"},
        {"good standing", [](game::GameState& g) { g.legal_status[2] = 200; }, 2, "status 12"},
        {"outside the table", [](game::GameState&) {}, 5000, ""},
        {"negative index", [](game::GameState&) {}, -1, ""},
        {"uninhabited system",
         [](game::GameState& g) {
             for (int i = 0; i < 3; ++i)
                 g.scenario.stellars[static_cast<std::size_t>(12 + i)].flags |= 0x20;
         },
         2, "No legal status"},
        {"only gates",
         [](game::GameState& g) {
             for (int i = 0; i < 3; ++i)
                 g.scenario.stellars[static_cast<std::size_t>(12 + i)].flags2 = 0x1000;
         },
         2, "No legal status"},
        {"one held, two free", [](game::GameState& g) { g.scenario.stellars[12].dominated = true; }, 2, "status 16"},
        {"all held",
         [](game::GameState& g) {
             // Holding all three stellars gives 17, where holding one of the three gave 16.
             for (int i = 0; i < 3; ++i)
                 g.scenario.stellars[static_cast<std::size_t>(12 + i)].dominated = true;
         },
         2, "status 17"},
        {"held but not present",
         [](game::GameState& g) {
             // A held stellar that is not present counts neither as held nor as free: the result
             // is that of a clean record, not 16.
             g.scenario.stellars[12].dominated = true;
             g.scenario.stellars[12].present = false;
         },
         2, "status 1"},
        {"government without legal status", [](game::GameState& g) { g.scenario.governments[0].flags_primary = 0x01; },
         2, "No legal status"},
        // Without its own government the first government record's tolerance (10) applies:
        // -25 is then worse than -10 but not than -40.
        {"no government",
         [](game::GameState& g) {
             g.scenario.systems[2].government = -1;
             g.legal_status[2] = -25;
         },
         2, "status 3"},
        {"no record for the system", [](game::GameState& g) { g.legal_status.clear(); }, 2, "status 1"},
    };
    for (const Case& c : cases) {
        // Undoes the previous case's edits to scenario and records, so the order of the cases does
        // not matter. The reference to the game stays good because its members are assigned, not
        // the game itself.
        BuildGalaxy();
        c.setup(game);
        EXPECT_EQ(game::MainMenu_LegalStatusText(game, c.system), c.text) << c.name;
    }
}

TEST_F(PilotPanelTest, PanelTextsSitAtTheirPlacesWithDataLabelsOrTheirFallbacks) {
    for (const bool with_labels : {true, false}) {
        SCOPED_TRACE(with_labels ? "data labels" : "fallbacks");
        // Each round starts from a new runtime, and the reference to the game is taken after this
        // for that reason.
        RestartRuntime();
        InstallTexts(with_labels);
        BuildGalaxy();
        game::GameState& game = Game();
        game.pilot = "Mara Voss";
        game.player->ship_name = "Kestrel";
        // Class 2 is the "Corvette", whose text "Light escort" becomes the extra third line of the
        // class block.
        game.player->ship_class_id = 2;
        game.player->current_system_id = 2;
        game.combat_rating = 150;  // above 0 and at least 100: rank 2
        game.date = {1201, 4, 2};
        game.date_prefix = "";
        // The suffix brings its own leading space, hence "1201 NE" in the expected date.
        game.date_suffix = " NE";
        std::vector<std::pair<std::string, float>> seen;
        // Each text is flattened to one string with its kind and x, so a mismatch prints readably.
        // The x is cut to a whole number, while the baseline is compared as it is.
        for (const game::PilotPanelText& text : game::MainMenu_PilotPanelTexts(game)) {
            seen.emplace_back((text.label ? "label " : "value ") + text.text + " @" + std::to_string(int(text.x)),
                              text.baseline);
        }
        // Left column: labels at x 322 and values 5 further in. Lines are 12 apart and a new block
        // starts 24 below the last line, as in 646 to 670.
        const std::vector<std::pair<std::string, float>> expected = {
            {with_labels ? "label Pilot: @322" : "label Pilot Name: @322", 634},
            {"value Mara Voss @327", 646},
            {with_labels ? "label Ship: @322" : "label Ship Name: @322", 670},
            {"value Kestrel @327", 682},
            {with_labels ? "label Class: @322" : "label Ship Class: @322", 706},
            {"value Corvette @327", 718},
            {"value Light escort @327", 730},
        };
        // The first seven texts are the left column. The minimum keeps the iterator within the
        // list when fewer texts came back, and the copy has to be made before seen is cut to seven
        // below.
        std::vector<std::pair<std::string, float>> rest(seen.begin() + std::min<std::ptrdiff_t>(7, seen.size()),
                                                        seen.end());
        seen.resize(std::min<std::size_t>(7, seen.size()));
        EXPECT_EQ(seen, expected);
        std::vector<std::pair<std::string, float>> right = {
            {with_labels ? "label Here: @637" : "label current system: @637", 646},
            {"value status 1 @637", 658},
            {with_labels ? "label Rating: @632" : "label Combat Rating: @632", 682},
            {"value Fair @637", 694},
            {with_labels ? "label Date: @632" : "label Current Date: @632", 718},
            {"value Duodecember 2nd, 1201 NE @637", 730},
        };
        // With data labels, entry 278 is empty and its line is dropped. Without them its fallback
        // appears at 634, and the other lines keep their baselines either way.
        if (!with_labels)
            right.insert(right.begin(), {"label Legal status in @632", 634});
        EXPECT_EQ(rest, right);
    }
}

TEST_F(PilotPanelTest, PanelIsDrawnWithTheShipPictureAndReloadsItForANewClass) {
    InstallTexts(true);
    game::App_PrepareSession(Runtime());
    // Built after the session is prepared, so the tables the panel draws from are the test's own.
    BuildGalaxy();
    game::GameState& game = Game();
    game.game_active = true;
    game.pilot = "Mara Voss";
    game.player->in_use = true;
    game.player->armor = 100.0f;
    game.player->ship_class_id = 2;  // PICT 3000 + its index 5
    game::TeskRuntime& r = Runtime();
    // The phase is set by hand and no tick runs, so the frame depends just on the fields set here.
    r.menu_phase = 2;
    game::MainMenu_Draw(r, false);
    testkit::WindowFrame frame = testkit::ReadWindowFrame(r.platform.Renderer());
    const InkBox label = Ink(frame, 320, 620, 420, 637);
    // This rectangle begins at the label's baseline, but label ink stays at 128 or below, so a red
    // above 200 can come from the value alone.
    const InkBox value = Ink(frame, 325, 634, 460, 649);
    EXPECT_GT(label.count, 10);
    EXPECT_LE(label.max_red, 128) << "labels in the label colour";
    EXPECT_GT(value.count, 10);
    EXPECT_GT(value.max_red, 200) << "values in the value colour";
    EXPECT_EQ(Ink(frame, 0, 0, 300, 768).count, 0) << "nothing left of the panel";
    // 100 × 50 green at (512 - 50, 664).
    EXPECT_TRUE(menutest::SameRgb(frame.At(463, 665), {0, 200, 0, 255}));
    // The last pixel of the picture: 462 + 99 = 561 and 664 + 49 = 713.
    EXPECT_TRUE(menutest::SameRgb(frame.At(561, 713), {0, 200, 0, 255}));
    EXPECT_TRUE(menutest::SameRgb(frame.At(461, 665), {0, 0, 0, 255}));
    // The id kept is the ship class, not the picture number: 2 here although PICT 3005 is shown.
    EXPECT_EQ(r.menu_ship_picture_id, 2);

    game.player->ship_class_id = 3;  // no index of its own: PICT 3000 + 3, 60 × 30
    game::MainMenu_Draw(r, false);
    frame = testkit::ReadWindowFrame(r.platform.Renderer());
    // The narrower picture starts at 512 - 30 = 482. Column 480 lay inside the old one, which
    // covered 462 to 561, so black there shows that the green picture is gone.
    EXPECT_TRUE(menutest::SameRgb(frame.At(483, 665), {0, 0, 200, 255}));
    EXPECT_TRUE(menutest::SameRgb(frame.At(480, 665), {0, 0, 0, 255}));
    EXPECT_EQ(r.menu_ship_picture_id, 3);
}

TEST_F(PilotPanelTest, KilledPilotGetsOnlyTheCentredDeathLine) {
    InstallTexts(true);
    game::App_PrepareSession(Runtime());
    BuildGalaxy();
    game::GameState& game = Game();
    game.game_active = true;
    game.pilot = "Mara";
    game.player->ship_class_id = 2;
    // The game is active and the ship class has a picture, as in the test above, so it is the
    // armour of 0 that replaces panel and picture with the line.
    game.player->armor = 0.0f;  // destroyed
    game::TeskRuntime& r = Runtime();
    r.menu_phase = 2;
    game::MainMenu_Draw(r, false);
    const testkit::WindowFrame frame = testkit::ReadWindowFrame(r.platform.Renderer());
    const InkBox line = Ink(frame, 300, 680, 724, 698);
    EXPECT_GT(line.count, 20);
    EXPECT_NEAR((line.left + line.right) / 2.0, 512.0, 3.0) << "centred between 362 and 662";
    // Panel lines with baselines from 634 to 670 would leave ink in these rows; the death line
    // lies below them.
    EXPECT_EQ(Ink(frame, 0, 600, 1024, 679).count, 0) << "no panel texts";
    EXPECT_EQ(r.menu_ship_picture_id, -1) << "no ship picture";
}

TEST_F(PilotPanelTest, WithoutAGameTheDataLineIsCentredNearTheBottom) {
    InstallTexts(true);
    game::App_PrepareSession(Runtime());
    game::TeskRuntime& r = Runtime();
    r.menu_phase = 2;
    game::MainMenu_Draw(r, false);
    const testkit::WindowFrame frame = testkit::ReadWindowFrame(r.platform.Renderer());
    const InkBox line = Ink(frame, 300, 680, 724, 698);
    EXPECT_GT(line.count, 20);
    // The line, entry 276 of the message list, is in the darker label colour, not the value
    // colour.
    EXPECT_LE(line.max_red, 128);
    EXPECT_NEAR((line.left + line.right) / 2.0, 512.0, 3.0);
    EXPECT_EQ(Ink(frame, 0, 0, 1024, 679).count, 0);
}

TEST_F(PilotPanelTest, LoadingBarWithoutStyleOrPictureHasItsBuiltInPlaceAndColours) {
    InstallTexts(false);
    game::App_PrepareSession(Runtime());
    game::TeskRuntime& r = Runtime();
    TickAt(850);
    // Five more ticks, 10 ms apart, take the inset from 5 down to 0, when the bar is fully open.
    for (std::uint64_t at = 860; at <= 900; at += 10)
        TickAt(at);
    // Stops the test here if the bar is not open, since each probe below assumes its full height.
    ASSERT_EQ(r.menu_bar_inset, 0);
    r.menu_progress = 1.0;  // one sixth: the fill ends at 412 + 1 + 33 = 446
    game::MainMenu_Draw(r, false);
    const testkit::WindowFrame frame = testkit::ReadWindowFrame(r.platform.Renderer());
    const SDL_Color frame_colour{64, 64, 64, 255};
    const SDL_Color edge{128, 0, 0, 255};
    const SDL_Color fill{255, 0, 0, 255};
    const SDL_Color black{0, 0, 0, 255};
    // The bar covers x 412 to 611 and y 664 to 673. The probes take its grey frame, then one pixel
    // outside each side, then the fill with its darker edge, and last the empty part right of 446.
    const struct {
        int x;
        int y;
        SDL_Color colour;
    } probes[] = {
        {412, 664, frame_colour}, {500, 664, frame_colour}, {611, 670, frame_colour}, {412, 673, frame_colour},
        {411, 668, black},        {612, 668, black},        {500, 663, black},        {500, 674, black},
        {413, 665, edge},         {430, 665, edge},         {420, 668, fill},         {440, 670, fill},
        {500, 668, black},        {600, 668, black},
    };
    for (const auto& probe : probes) {
        EXPECT_TRUE(menutest::SameRgb(frame.At(probe.x, probe.y), probe.colour))
            << probe.x << "," << probe.y << ": " << menutest::Describe(frame.At(probe.x, probe.y));
    }
}

TEST_F(PilotPanelTest, LoadingBarOpensFromItsMiddle) {
    InstallTexts(false);
    game::App_PrepareSession(Runtime());
    game::TeskRuntime& r = Runtime();
    TickAt(850);
    TickAt(860);  // inset 4 of 5: only the middle two rows of the bar
    // Ten rows less 4 at the top and 4 at the bottom leave 668 and 669. Two rows have room for
    // just the frame, so the middle is grey, and 666 and 671 are still black.
    ASSERT_EQ(r.menu_bar_inset, 4);
    game::MainMenu_Draw(r, false);
    const testkit::WindowFrame frame = testkit::ReadWindowFrame(r.platform.Renderer());
    EXPECT_TRUE(menutest::SameRgb(frame.At(500, 668), {64, 64, 64, 255}));
    EXPECT_TRUE(menutest::SameRgb(frame.At(500, 666), {0, 0, 0, 255}));
    EXPECT_TRUE(menutest::SameRgb(frame.At(500, 671), {0, 0, 0, 255}));
}

}  // namespace
