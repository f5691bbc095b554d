// The settings dialogs and the intro over the demo data, as a player meets them: every layout,
// picture and text they read is there, so nothing is logged beyond the demo's own expected lines.
#include <algorithm>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "app/extra_prefs_dialog.hpp"
#include "app/intro_cinematic.hpp"
#include "app/key_settings_dialog.hpp"
#include "app/settings_dialog.hpp"
#include "core/resource_db.hpp"
#include "demo_data/demo_data.hpp"
#include "pilot/intro_setup.hpp"
#include "prefs_dialog_fixture.hpp"

namespace {

// Adds the demo archive to the dialog fixture, whose Drive script and log capture do the rest: a
// test plays its input, then asks UnexpectedLines for what was logged on the way.
class PrefsDemoTest : public prefstest::PrefsDialogTest {
protected:
    void SetUp() override {
        PrefsDialogTest::SetUp();
        contents = demo::DemoData_Write(install.Root());
        // When this fails GoogleTest skips the test body, so the tests can read the contents
        // without checking them again.
        ASSERT_TRUE(contents.has_value());
        install.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
        // Lines logged while the archive was written and opened are dropped; what remains comes
        // from the dialogs.
        log.Clear();
    }

    // Every Warn, Error or Todo line that the demo's manifest does not expect.
    std::vector<std::string> UnexpectedLines() const {
        std::vector<std::string> unexpected;
        const std::string todo = "[TODO(decomp)] ";
        for (const std::string& line : log.Lines()) {
            if (line.rfind("[WARN]", 0) == 0 || line.rfind("[ERROR]", 0) == 0) {
                unexpected.push_back(line);
            } else if (line.rfind(todo, 0) == 0) {
                const auto& expected = contents->expected_todo_lines;
                // The text after the prefix must equal a manifest entry in full, so a line that
                // differs by one character is reported.
                if (std::find(expected.begin(), expected.end(), line.substr(todo.size())) == expected.end()) {
                    unexpected.push_back(line);
                }
            }
        }
        return unexpected;
    }

    std::optional<demo::DemoContents> contents;
};

// One pass counter runs through the nested dialogs. Pass 0 clicks the volume arrow, 1 opens Key
// Settings, 2 leaves it on screen, 3 closes it, 4 opens Extra Prefs, 5 leaves that on screen, 6
// closes it, and the Return at 7 confirms Settings.
TEST_F(PrefsDemoTest, SettingsWithItsKeySettingsAndExtraPrefsOpenCleanly) {
    const game::SettingsDialogLayout layout = game::SettingsDialog_BuildLayout();
    ASSERT_TRUE(layout.valid);
    ASSERT_GE(layout.items.size(), 27u);
    // Items are found by their own index field, not by their position in the list. A missing one
    // is reported with ADD_FAILURE, since ASSERT cannot be used in a lambda that returns a value.
    const auto centre = [&](std::uint64_t index) {
        for (const game::DitlItem& item : layout.items) {
            if (item.index == index) {
                const SDL_FRect r = game::SettingsDialog_ItemRect(item);
                return SDL_FPoint{r.x + r.w / 2.0f, r.y + r.h / 2.0f};
            }
        }
        ADD_FAILURE() << "no item " << index;
        return SDL_FPoint{};
    };
    const SDL_FPoint keys = centre(15);
    const SDL_FPoint extra = centre(game::kSettingsExtraPrefsIndex);
    const SDL_FPoint volume_up = centre(6);
    const std::optional<game::KeySettingsLayout> key_layout = game::KeySettings_LoadLayout();
    ASSERT_TRUE(key_layout.has_value());
    int white_key_boxes = 0;
    int black_key_boxes = 0;
    // Pass 2 is the first one drawn by Key Settings: the click pushed at pass 1 is read by the
    // Settings dialog afterwards. Adding or removing a step before it means changing this number.
    on_present = [&](int pass) {
        if (pass != 2) {
            return;
        }
        // Key Settings over the Settings dialog: 34 boxes, the first selected. A point left of
        // each box's text is its fill.
        const game::Placement placed = Centred(key_layout->rect.w, key_layout->rect.h);
        for (std::size_t n = 0; n < game::kStoredKeySlotCount; ++n) {
            const SDL_FRect r = game::SettingsDialog_ItemRect(key_layout->items[game::kKeySettingsFirstBox + n]);
            // The box is given in dialog units, so the point two units inside its corner is scaled
            // and moved by the dialog's origin to reach a window pixel.
            const SDL_Color c = Pixel(static_cast<int>(placed.origin_x + (r.x + 2.0f) * placed.scale),
                                      static_cast<int>(placed.origin_y + (r.y + 2.0f) * placed.scale));
            white_key_boxes += uitest::SameRgb(c, uitest::kWhite) ? 1 : 0;
            black_key_boxes += uitest::SameRgb(c, uitest::kBlack) ? 1 : 0;
        }
    };
    Drive({[&] { ClickSettings(volume_up.x, volume_up.y); }, [&] { ClickSettings(keys.x, keys.y); }, [] {},
           [this] { PushEscape(); }, [&] { ClickSettings(extra.x, extra.y); }, [] {},
           [this] { PushEscape(); }, [this] { PushReturn(); }});
    const game::SettingsDialogResult result =
        game::SettingsDialog_Run(*platform, audio, music, *fonts, prefs, extra_prefs, {});
    EXPECT_TRUE(result.confirmed);
    EXPECT_TRUE(result.files_saved);
    EXPECT_EQ(prefs.sound_volume, 6);
    EXPECT_TRUE(log.Contains("[INFO] opening Key Settings dialog (DLOG 0x0fa2)"));
    EXPECT_TRUE(log.Contains("[INFO] opening Extra Prefs dialog (port-only)"));
    // The two counts add up to the 34 boxes, so a box drawn in some third colour would make one of
    // them fall short.
    EXPECT_EQ(white_key_boxes, 33);
    EXPECT_EQ(black_key_boxes, 1);
    EXPECT_EQ(UnexpectedLines(), std::vector<std::string>{});
}

// The intro is played on a made-up clock, and each frame is sorted by its pixels into picture or
// text reader.
TEST_F(PrefsDemoTest, TheDefaultTemplatesIntroShowsItsPicturesThenItsText) {
    ASSERT_FALSE(contents->char_templates.empty());
    game::GameState game;
    game::IntroCinematic_Configure(game, contents->char_templates.front().name);
    ASSERT_GE(game.intro_pict_ids[0], 128);
    std::uint64_t clock_ms = 0;
    // Time moves only when a frame is presented, 500 ms each, so the pictures run their course
    // without any real waiting.
    platform->seams.game_ticks = [&] { return clock_ms; };
    audio.SetPlaybackSuppressed(true, [] { return std::size_t{0}; });
    int picture_frames = 0;
    int reader_frames = 0;
    OnEveryPresent([&](int) {
        // The corner pixel tells the reader from the pictures by its exact backdrop colour. Escape
        // is pushed only there, so the pictures are left to end by the clock.
        const bool backdrop = uitest::SameRgb(Pixel(3, 3), SDL_Color{1, 4, 12, 255});
        if (backdrop) {
            ++reader_frames;
            PushEscape();
        } else {
            const SDL_Color centre = Pixel(512, 384);
            // Dark frames are not counted: black sums to 0 and even the reader's backdrop, 1 + 4 +
            // 12, to only 17. A picture's centre has to exceed 30.
            picture_frames += (centre.r + centre.g + centre.b) > 30 ? 1 : 0;
        }
        clock_ms += 500;
    });
    EXPECT_TRUE(game::TeskIntroCinematic_Run(*platform, audio, game, prefs));
    EXPECT_GT(picture_frames, 2) << "the pictures were shown";
    EXPECT_GT(reader_frames, 0) << "then the text";
    EXPECT_TRUE(log.Contains("[INFO] intro cinematic finished (input may have advanced individual frames)"));
    EXPECT_EQ(UnexpectedLines(), std::vector<std::string>{});
}

}  // namespace
