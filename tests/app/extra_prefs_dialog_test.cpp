// The Extra Prefs dialog: the scale steps and hit zones, what each way out stores and saves, the
// scales applied at once, the drawing and the description box, and the missing chrome.
#include <cmath>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "app/extra_prefs_dialog.hpp"
#include "app/settings_dialog.hpp"
#include "prefs_dialog_fixture.hpp"

namespace {

using prefstest::PrefsDialogTest;

// The expected values fit two steps: the old scale is first rounded to the nearest multiple of
// 0.05, then moved by 0.05 and held within 0.5 to 4. So 1.07 counts as 1.05 and goes up to 1.10 or
// down to 1.00, and 1.03 also counts as 1.05 and goes up to 1.10, not to 1.05.
TEST(ExtraPrefsStepTest, StepsOnTheGridOfFiveHundredthsWithinTheBounds) {
    struct Case {
        float old_value;
        bool up;
        float expected;
    };
    const Case cases[] = {
        {1.0f, true, 1.05f},  {1.05f, true, 1.10f}, {1.10f, true, 1.15f}, {1.07f, true, 1.10f},
        {1.07f, false, 1.0f}, {1.0f, false, 0.95f}, {0.5f, false, 0.5f},  {0.52f, false, 0.5f},
        {4.0f, true, 4.0f},   {3.98f, true, 4.0f},  {3.96f, true, 4.0f},  {1.03f, true, 1.1f},
        {0.55f, false, 0.5f}, {2.0f, false, 1.95f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(game::ExtraPrefsDialog_StepScale(c.old_value, c.up), c.expected, 1e-5)
            << c.old_value << (c.up ? " up" : " down");
    }
}

TEST(ExtraPrefsHitTest, ZonesOfTheOkButtonArrowsAndOptionRows) {
    game::ExtraPrefsDialogLayout layout;
    layout.rect = {0.0f, 0.0f, 420.0f, 372.0f};
    layout.ok_rect = {175.0f, 339.0f, 70.0f, 20.0f};
    layout.valid = true;
    struct Case {
        float x;
        float y;
        int code;
    };
    // The arrow rows have r = 48, 79 and 110. Codes do not run down the screen: the second row has
    // 6 and 7 and the third 4 and 5. The options have the tops 184, 220, 242, 264, 286 and 308;
    // the second lies 36 units below the first, the others follow by 22. Near misses such as 205.9
    // beside 206 pin down which edge belongs to a zone.
    const Case cases[] = {
        // OK: left and top inside, right and bottom outside.
        {175.0f, 339.0f, 1},
        {244.9f, 358.9f, 1},
        {245.0f, 345.0f, 0},
        {200.0f, 359.0f, 0},
        // Arrows: x from 206 up to 233; up from r - 5 to r + 9, down to r + 23.
        {206.0f, 43.0f, 2},
        {232.9f, 56.9f, 2},
        {220.0f, 57.0f, 3},
        {220.0f, 70.9f, 3},
        {205.9f, 50.0f, 0},
        {233.0f, 50.0f, 0},
        {220.0f, 42.9f, 0},
        {220.0f, 74.0f, 6},
        {220.0f, 88.0f, 7},
        {220.0f, 105.0f, 4},
        {220.0f, 119.0f, 5},
        {220.0f, 133.0f, 0},
        // Option rows: x from 24 up to 316, from top - 1 to top + 18.
        {24.0f, 183.0f, 8},
        {315.9f, 201.9f, 8},
        {23.9f, 190.0f, 0},
        {316.0f, 190.0f, 0},
        {100.0f, 202.0f, 0},  // the gap below the first row
        {100.0f, 218.9f, 0},
        {100.0f, 219.0f, 9},
        {100.0f, 241.0f, 10},
        {100.0f, 263.0f, 11},
        {100.0f, 285.0f, 12},
        {100.0f, 307.0f, 13},
        {100.0f, 325.9f, 13},
        {100.0f, 326.0f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::ExtraPrefsDialog_HitTest(layout, c.x, c.y), c.code) << c.x << "," << c.y;
    }
    EXPECT_EQ(game::ExtraPrefsDialog_OptionTop(0), 184.0f);
    EXPECT_EQ(game::ExtraPrefsDialog_OptionTop(5), 308.0f);
}

class ExtraPrefsDialogTest : public PrefsDialogTest {
protected:
    // OK and Return give true. Escape and a quit request give false, yet both still store and
    // save, so false must not be read as "nothing changed". The dialog edits extra_prefs in place.
    bool Run() { return game::Menu_RunExtraPrefsDialog(*platform, *fonts, extra_prefs, {}); }
    // A click on a point of the dialog at the scale it is drawn at now.
    void Click(float x, float y) { ClickExtraPrefs(x, y, platform->ui_scale); }
};

// Each step works out its window position when it runs, because Click reads the current ui_scale.
// The dialog has grown since the click before, so the same dialog point may lie elsewhere in the
// window.
TEST_F(ExtraPrefsDialogTest, ThreeUpsGrowTheDialogAtOnceAndOkSavesTheScale) {
    InstallArt();
    std::vector<float> widths;  // the dialog's white box in window pixels, per frame
    on_present = [&](int) {
        const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
        int white = 0;
        for (int x = 0; x < frame.width; ++x) {
            white += uitest::SameRgb(frame.At(x, 300), uitest::kWhite) ? 1 : 0;
        }
        widths.push_back(static_cast<float>(white));
    };
    Drive({[this] { Click(220.0f, 50.0f); }, [this] { Click(220.0f, 50.0f); }, [this] { Click(220.0f, 50.0f); },
           [] {}, [this] { Click(210.0f, 349.0f); }});
    EXPECT_TRUE(Run());
    EXPECT_NEAR(extra_prefs.ui_scale, 1.15f, 1e-5);
    EXPECT_NEAR(platform->ui_scale, 1.15f, 1e-5);
    EXPECT_TRUE(log.Contains("[INFO] opening Extra Prefs dialog (port-only)"));
    EXPECT_TRUE(log.Contains("[INFO] extra prefs: applied ui=1.05 flight=1.00 mission=1.00"));
    EXPECT_TRUE(log.Contains("[INFO] extra prefs: applied ui=1.15 flight=1.00 mission=1.00"));
    ASSERT_GE(widths.size(), 4u);
    // A limit of 1.1 tells the third step from the second: a width of 420 units would be 462 at
    // scale 1.10 and 483 at 1.15.
    EXPECT_GT(widths[3], widths[0] * 1.1f) << "redrawn larger";
    EXPECT_NE(ExtraPrefsText().find("ui_scale=1.15"), std::string::npos) << ExtraPrefsText();
    EXPECT_TRUE(platform->placement_stack.empty());
}

TEST_F(ExtraPrefsDialogTest, EachRowStepsItsOwnScaleAndTheBoundsHold) {
    InstallArt();
    extra_prefs.flight_scene_scale = 0.5f;
    extra_prefs.mission_scale = 1.07f;
    // Screen order is ui, mission, flight: y 119 is the down arrow of flight, y 74 the up arrow of
    // mission and y 105 the up arrow of flight. Flight goes 0.5, 0.5, 0.55, 0.6, and mission goes
    // from 1.07 to 1.1.
    Drive({[this] { Click(220.0f, 119.0f); }, [this] { Click(220.0f, 74.0f); }, [this] { Click(220.0f, 105.0f); },
           [this] { Click(220.0f, 105.0f); }, [this] { PushReturn(); }});
    EXPECT_TRUE(Run());
    EXPECT_NEAR(extra_prefs.flight_scene_scale, 0.6f, 1e-5);
    EXPECT_NEAR(extra_prefs.mission_scale, 1.1f, 1e-5);
    EXPECT_NEAR(platform->flight_scene_scale, 0.6f, 1e-5);
    EXPECT_NEAR(platform->mission_scale, 1.1f, 1e-5);
    EXPECT_TRUE(log.Contains("[INFO] extra prefs: applied ui=1.00 flight=0.50 mission=1.07"))
        << "the down click at 0.5 still applies and logs";
    EXPECT_TRUE(log.Contains("[INFO] extra prefs: applied ui=1.00 flight=0.60 mission=1.10"));
}

TEST_F(ExtraPrefsDialogTest, OpeningAppliesTheWorkingScales) {
    InstallArt();
    extra_prefs.ui_scale = 1.25f;
    extra_prefs.flight_scene_scale = 2.0f;
    extra_prefs.mission_scale = 0.75f;
    // Escape is the sole input, so the platform can have the scales only from the opening of the
    // dialog itself. Three different numbers catch scales that are mixed up.
    Drive({[this] { PushEscape(); }});
    EXPECT_FALSE(Run());
    EXPECT_FLOAT_EQ(platform->ui_scale, 1.25f);
    EXPECT_FLOAT_EQ(platform->flight_scene_scale, 2.0f);
    EXPECT_FLOAT_EQ(platform->mission_scale, 0.75f);
}

TEST_F(ExtraPrefsDialogTest, EscapeAfterAToggleStillStoresAndSaves) {
    InstallArt();
    ASSERT_TRUE(extra_prefs.safe);
    Drive({[this] { Click(100.0f, 190.0f); }, [this] { PushEscape(); }});
    EXPECT_FALSE(Run());
    EXPECT_FALSE(extra_prefs.safe);
    EXPECT_NE(ExtraPrefsText().find("safe=0"), std::string::npos) << ExtraPrefsText();
}

TEST_F(ExtraPrefsDialogTest, EveryOptionRowFlipsItsOwnSwitch) {
    InstallArt();
    const game::TeskExtraPrefs before = extra_prefs;
    std::vector<std::function<void()>> steps;
    for (std::size_t i = 0; i < game::kBugFixOptions.size(); ++i) {
        // The index is copied into the step because Drive gets the steps after this loop has
        // ended.
        steps.push_back([this, i] { Click(200.0f, game::ExtraPrefsDialog_OptionTop(i) + 5.0f); });
    }
    // A second click on row 3 turns cron_events back on, which shows that a click flips the value
    // and does not merely clear it.
    steps.push_back([this] { Click(200.0f, game::ExtraPrefsDialog_OptionTop(3) + 5.0f); });
    steps.push_back([this] { Click(100.0f, 210.0f); });  // the gap: nothing
    steps.push_back([this] { PushReturn(); });
    Drive(steps);
    EXPECT_TRUE(Run());
    EXPECT_FALSE(extra_prefs.safe);
    EXPECT_FALSE(extra_prefs.outfit_slot_balance);
    EXPECT_FALSE(extra_prefs.outfit_prices);
    EXPECT_TRUE(extra_prefs.cron_events) << "clicked twice";
    EXPECT_FALSE(extra_prefs.particle_fog);
    EXPECT_FALSE(extra_prefs.weapon_cadence);
    EXPECT_EQ(extra_prefs.install_root, before.install_root);
    EXPECT_EQ(extra_prefs.run_in_window, before.run_in_window);
}

TEST_F(ExtraPrefsDialogTest, AQuitRequestStoresAndSaves) {
    InstallArt();
    Drive({[this] { Click(100.0f, 307.0f); }, [] { ASSERT_TRUE(testkit::PushQuit()); }});
    EXPECT_FALSE(Run());
    EXPECT_FALSE(extra_prefs.weapon_cadence);
    EXPECT_NE(ExtraPrefsText().find("weapon_cadence=0"), std::string::npos) << ExtraPrefsText();
}

TEST_F(ExtraPrefsDialogTest, WithoutTheSettingsChromeNothingIsShownOrSaved) {
    InstallArt(prefstest::PrefsArt{.settings = false});
    log.Clear();
    Drive({});
    EXPECT_FALSE(Run());
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[TODO(decomp)] DLOG 0x0fa3 could not be located",
                                                     "[TODO(decomp)] Extra Prefs: Settings DLOG/DITL 0x0fa3 unavailable",
                                                     "[TODO(decomp)] cancelled: Extra Prefs dialog chrome unavailable"}));
    // Without the chrome the dialog gives up before its first frame, and it must not write the
    // file, although Escape and a quit request do.
    EXPECT_EQ(presents, 0);
    EXPECT_FALSE(ExtraPrefsFileWritten());
    EXPECT_TRUE(platform->placement_stack.empty());
}

TEST_F(ExtraPrefsDialogTest, LayoutBorrowsTheSettingsWidthAndTitleBox) {
    // Eighteen items have the indexes 0 to 17. The missing title item leaves an empty box but the
    // layout stays valid. An x of 175 centres an OK button 70 wide: (420 - 70) / 2.
    InstallArt(prefstest::PrefsArt{.settings_items = 18});  // no item of index 18
    game::ExtraPrefsDialogLayout layout = game::ExtraPrefsDialog_BuildLayout();
    ASSERT_TRUE(layout.valid);
    EXPECT_EQ(layout.rect.w, 420.0f);
    EXPECT_EQ(layout.rect.h, 372.0f);
    EXPECT_EQ(layout.title_rect.w, 0.0f) << "no title box";
    EXPECT_EQ(layout.ok_rect.x, 175.0f);
    EXPECT_EQ(layout.ok_rect.y, 339.0f);
}

// Window pixels of a point of the dialog drawn at scale 1.
struct DialogPixels {
    // The origin is in window pixels already, so only the offset within the dialog is scaled; the
    // casts then drop the fraction.
    game::Placement placed;
    int X(float x) const { return static_cast<int>(placed.origin_x + x * placed.scale); }
    int Y(float y) const { return static_cast<int>(placed.origin_y + y * placed.scale); }
};

TEST_F(ExtraPrefsDialogTest, DrawsRowsChecksHighlightAndTheDescriptionBox) {
    InstallArt();
    extra_prefs.outfit_prices = false;
    const DialogPixels at{Centred(420.0f, 372.0f)};
    const float row2 = game::ExtraPrefsDialog_OptionTop(2);
    int tooltip = 0;
    // Pass 0 is the frame before the mouse moves and pass 1 the one after it. The two option
    // checks look at the same spot, 8 units below the row's top: 184 + 8 = 192 and 242 + 8 = 250.
    on_present = [&](int pass) {
        if (pass == 0) {
            ExpectPixel(at.X(10), at.Y(29), uitest::kBlack, "title rule");
            ExpectPixel(at.X(219), at.Y(52), prefstest::kUpArrowColour, "up arrow");
            ExpectPixel(at.X(219), at.Y(61), prefstest::kDownArrowColour, "down arrow");
            ExpectPixel(at.X(100), at.Y(146), SDL_Color{222, 222, 222, 255}, "separator");
            ExpectPixel(at.X(32), at.Y(192), uitest::kWhite, "safe: checked, white cross");
            ExpectPixel(at.X(32), at.Y(row2 + 8.0f), uitest::kMidGrey, "outfit prices: unchecked");
            ExpectPixel(at.X(250), at.Y(row2 + 5.0f), uitest::kWhite, "no highlight yet");
        }
        if (pass == 1) {
            ExpectPixel(at.X(300), at.Y(row2 + 5.0f), SDL_Color{226, 226, 226, 255}, "hovered row highlight");
            // The description box below and right of the mouse: (255, 255, 225) at alpha 245.
            const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
            // The search starts 14 units right of and below the mouse, which is put at (240, row2
            // + 5).
            for (int y = at.Y(row2 + 19.0f); y < at.Y(row2 + 60.0f); ++y) {
                for (int x = at.X(254); x < at.X(440); ++x) {
                    const SDL_Color c = frame.At(x, y);
                    // At alpha 245 the blue over white becomes 225 * 245 / 255 + 10, about 226,
                    // inside 220 to 230. Over black the red would be 245, so box pixels beyond the
                    // dialog do not count.
                    tooltip += (c.r >= 250 && c.g >= 250 && c.b >= 220 && c.b <= 230) ? 1 : 0;
                }
            }
        }
    };
    Drive({[&] {
               testkit::PushMouseMotion(static_cast<float>(at.X(240)), static_cast<float>(at.Y(row2 + 5.0f)));
           },
           [] {}, [this] { PushEscape(); }});
    EXPECT_FALSE(Run());
    EXPECT_GT(tooltip, 500) << "the pale description box by the mouse";
}

// At scale 2 the dialog nearly fills the window; hovering an option near the right keeps the box
// two units inside the window's right edge.
TEST_F(ExtraPrefsDialogTest, TheDescriptionBoxStaysTwoUnitsInsideTheWindow) {
    InstallArt();
    extra_prefs.ui_scale = 2.0f;
    // Set here as well as in extra_prefs because Centred is called before the dialog opens and
    // applies its scales.
    platform->ui_scale = 2.0f;
    const DialogPixels at{Centred(420.0f, 372.0f)};
    ASSERT_FLOAT_EQ(at.placed.scale, 2.0f);
    const float row = game::ExtraPrefsDialog_OptionTop(5);
    int rightmost = -1;
    on_present = [&](int pass) {
        if (pass != 1) {
            return;
        }
        const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                // The pale yellow over the white dialog or the black behind it.
                const SDL_Color c = frame.At(x, y);
                // The limits are wider than in the test above since the box may lie partly over
                // black, where it becomes about (245, 245, 216). Plain white stays out because its
                // blue is 255.
                if (c.r >= 240 && c.g >= 240 && c.b >= 205 && c.b <= 230) {
                    rightmost = std::max(rightmost, x);
                }
            }
        }
    };
    Drive({[&] { testkit::PushMouseMotion(static_cast<float>(at.X(310)), static_cast<float>(at.Y(row + 5.0f))); },
           [] {}, [this] { PushEscape(); }});
    EXPECT_FALSE(Run());
    // Logical right edge 512 - 2; the box's frame is its last unit, at window pixels 1016..1019.
    EXPECT_GE(rightmost, 1010);
    // The lower bound also fails when no pale pixel is found, as rightmost then stays -1; the
    // upper one fails when the box comes too close to the edge.
    EXPECT_LE(rightmost, 1017);
}

TEST_F(ExtraPrefsDialogTest, OpensFromTheSettingsButton) {
    InstallArt();
    // The first Escape closes Extra Prefs and the second the Settings dialog. Extra Prefs writes
    // its own file on the way out, so cancelling Settings afterwards does not take it back.
    Drive({[this] { ClickSettingsItem(game::kSettingsExtraPrefsIndex); }, [this] { PushEscape(); },
           [this] { PushEscape(); }});
    const game::SettingsDialogResult result =
        game::SettingsDialog_Run(*platform, audio, music, *fonts, prefs, extra_prefs, {});
    EXPECT_FALSE(result.confirmed);
    EXPECT_TRUE(log.Contains("[INFO] opening Extra Prefs dialog (port-only)"));
    EXPECT_TRUE(ExtraPrefsFileWritten()) << "Extra Prefs saved on its own";
    EXPECT_FALSE(PrefsFileWritten());
}

TEST(ExtraPrefsOptionsTest, TitlesAndCodesInDisplayOrder) {
    const std::vector<std::string> titles = {"Safe bug fixes",
                                             "Stacking max-gun/turret outfits",
                                             "Rank discounts affect outfits",
                                             "Correct cr\x9a" "n events",
                                             "Apply murk to particles",
                                             "Fix weapon fire rate / X = 1 bug"};
    for (std::size_t i = 0; i < game::kBugFixOptions.size(); ++i) {
        // The codes start at 8 because 1 is OK and 2 to 7 are the arrows; the hit test returns the
        // same numbers for the option rows.
        EXPECT_EQ(game::kBugFixOptions[i].code, static_cast<int>(8 + i));
        // The comparison is by bytes: the fourth title carries the single byte 0x9a, so text
        // converted to UTF-8 would fail.
        EXPECT_EQ(std::string(game::kBugFixOptions[i].title), titles[i]);
    }
    EXPECT_NE(std::string(game::kBugFixOptions[3].description).find("cr\x9a" "n events"), std::string::npos);
}

}  // namespace
