// The Settings dialog: clicks by index and what they change, saving and its failures, the missing
// layout, and the drawing read back.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "app/settings_dialog.hpp"
#include "core/file_replace.hpp"
#include "core/pict_decoder.hpp"
#include "kit/mp3_writer.hpp"
#include "prefs_dialog_fixture.hpp"
#include "support/temp_dir.hpp"

namespace {

using prefstest::PrefsDialogTest;
using prefstest::SettingsItems;

// Runs the Settings dialog on a headless window and checks what it leaves behind: preferences,
// master volume, files, log lines and pixels. A test installs the dialog's resources, hands Drive
// one step per present and then calls SettingsDialog_Run, which returns once a step, or the
// fixture's fallback Escape, has closed the dialog. Input pushed by a step takes effect in the
// following pass, so frame checks sit in on_present and count passes, while checks on results
// follow the call. Additions to core must come before InstallArt, and InstallArt before the run.
struct ClickCase {
    std::string name;
    // Changes the fixture's preferences before the dialog opens. The expected set is copied after
    // this has run, so expect needs to name only what the clicks alter.
    std::function<void(game::TeskPreferences&)> start;
    std::vector<std::size_t> clicks;  // item indices, one per pass
    bool close_with_return = false;   // after the clicks; Escape otherwise
    std::function<void(game::TeskPreferences&)> expect;  // applied to the starting preferences
    float master_volume = -1.0f;                         // -1: not changed by the clicks
};

// googletest prints a failing parameter through this operator; the name says more than the bytes
// of a struct full of std::function members.
std::ostream& operator<<(std::ostream& out, const ClickCase& c) {
    return out << c.name;
}

// Volume cases rest on two rules: a click on item 6 or 5 moves the level by one within 0 to 8
// going up, and the master volume is level x 8 / 128, capped at 1. Nine clicks up from 5 therefore
// end at 8, which is 64/128 = 0.5. A level of 20 read from the file drops to 8 on a click up, but
// a click down gives 19, whose 152/128 is capped to 1.0. The nine clicks are spelled as a vector
// constructor, since {9, 6} would mean one click on item 9 and one on item 6.
std::vector<ClickCase> ClickCases() {
    const std::vector<std::size_t> greyed = {1, 8, 9, 11, 12, 13, 14, 17, 21, 22, 23, 24, 25, 2, 3, 16, 18};
    return {
        {"UpNineTimesFromFive", [](auto& p) { p.sound_volume = 5; }, std::vector<std::size_t>(9, 6), false,
         [](auto& p) { p.sound_volume = 8; }, 0.5f},
        {"DownAtZero", [](auto& p) { p.sound_volume = 0; }, {5}, false, [](auto& p) { p.sound_volume = 0; }, 0.0f},
        {"DownTwice", [](auto& p) { p.sound_volume = 3; }, {5, 5}, true, [](auto& p) { p.sound_volume = 1; },
         8.0f / 128.0f},
        {"FileValueTwentyUpOnce", [](auto& p) { p.sound_volume = 20; }, {6}, false,
         [](auto& p) { p.sound_volume = 8; }, 0.5f},
        {"FileValueTwentyDownOnce", [](auto& p) { p.sound_volume = 20; }, {5}, false,
         [](auto& p) { p.sound_volume = 19; }, 1.0f},
        {"LandingAndFade", [](auto&) {}, {19, 20}, true,
         [](auto& p) {
             p.landing_sound = false;
             p.fade_to_black = true;
         }},
        {"ToggledTwice", [](auto&) {}, {19, 19, 20, 20}, false, [](auto&) {}},
        {"GreyedAndOtherItemsChangeNothing", [](auto& p) { p.greyed_option_9 = true; }, greyed, true, [](auto&) {}},
        {"ClickOutsideEveryItem", [](auto&) {}, {}, false, [](auto&) {}},
    };
}

class SettingsClickTest : public PrefsDialogTest, public ::testing::WithParamInterface<ClickCase> {};

// Plays one case from start to close and compares the whole preference set, so a click that also
// changes a neighbouring setting fails too. Return must save both files and Escape neither, yet
// the changes in memory stay in both cases.
TEST_P(SettingsClickTest, ChangesWhatTheItemOwnsAndSavesOnlyOnReturn) {
    const ClickCase& c = GetParam();
    InstallArt();
    c.start(prefs);
    // Copied after start and before the dialog runs: expect then edits this copy while the dialog
    // edits prefs itself.
    game::TeskPreferences expected = prefs;
    c.expect(expected);
    // A marker value that none of the cases expects from a click. If the dialog touches the master
    // volume without a volume click, the comparison with 0.75 below fails.
    audio.SetMasterVolume(0.75f);

    std::vector<std::function<void()>> steps;
    for (const std::size_t index : c.clicks) {
        // The index is captured by value because the step runs later, inside the dialog, when the
        // loop variable is gone.
        steps.push_back([this, index] { ClickSettingsItem(index); });
    }
    if (c.clicks.empty()) {
        // The point lies inside the 420 x 320 dialog, 10 points from its right and bottom edges,
        // so the click reaches the dialog but hits no item.
        steps.push_back([this] { ClickSettings(410.0f, 310.0f); });
    }
    steps.push_back([this, &c] { c.close_with_return ? PushReturn() : PushEscape(); });
    // Drive takes its vector by value and gets a copy here, so steps.size() still holds the number
    // to compare with afterwards.
    Drive(steps);

    const game::SettingsDialogResult result =
        game::SettingsDialog_Run(*platform, audio, music, *fonts, prefs, extra_prefs, {});
    // A larger count would mean that the closing key was ignored and the fixture's fallback had to
    // end the dialog.
    EXPECT_EQ(StepsPlayed(), static_cast<int>(steps.size())) << "one pass per step; the last closes";
    EXPECT_EQ(result.confirmed, c.close_with_return);
    EXPECT_EQ(result.files_saved, c.close_with_return);
    EXPECT_TRUE(prefs == expected) << "volume " << prefs.sound_volume << " landing " << prefs.landing_sound << " fade "
                                   << prefs.fade_to_black;
    // A negative master_volume in the case means that the marker of 0.75 must have survived.
    EXPECT_FLOAT_EQ(audio.MasterVolume(), c.master_volume >= 0.0f ? c.master_volume : 0.75f);
    EXPECT_EQ(PrefsFileWritten(), c.close_with_return);
    EXPECT_EQ(ExtraPrefsFileWritten(), c.close_with_return);
    EXPECT_TRUE(log.Contains("[INFO] opening Settings dialog (DLOG 0x0fa3)"));
    if (c.close_with_return) {
        game::TeskPreferences read_back;
        // ASSERT rather than EXPECT: if the file cannot be parsed, the comparisons below would
        // only compare defaults.
        ASSERT_TRUE(game::Prefs_Parse(PrefsFile(), read_back));
        EXPECT_EQ(read_back.sound_volume, prefs.sound_volume);
        EXPECT_EQ(read_back.landing_sound, prefs.landing_sound);
        EXPECT_EQ(read_back.fade_to_black, prefs.fade_to_black);
    }
    EXPECT_TRUE(platform->placement_stack.empty()) << "the caller's placement is back";
}

// The case name becomes part of the test name, so it must be unique and keep to letters, digits
// and underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Clicks, SettingsClickTest, ::testing::ValuesIn(ClickCases()),
                         [](const auto& info) { return info.param.name; });

// Clicks OK for the saving half, then closes a second run with a quit request. The order of the
// two saves is read from the log, where the position of a line shows when it was written.
TEST_F(PrefsDialogTest, OkSavesTheExtraPrefsThenThePrefsAndQuitSavesNothing) {
    InstallArt();
    Drive({[this] { ClickSettingsItem(0); }});
    game::SettingsDialogResult result =
        game::SettingsDialog_Run(*platform, audio, music, *fonts, prefs, extra_prefs, {});
    EXPECT_TRUE(result.confirmed);
    EXPECT_TRUE(result.files_saved);
    const std::vector<std::string> lines = log.Lines();
    const auto extra_saved = std::find_if(lines.begin(), lines.end(),
                                          [](const std::string& l) { return l.rfind("[INFO] extra prefs: saved", 0) == 0; });
    const auto prefs_saved = std::find_if(lines.begin(), lines.end(),
                                          [](const std::string& l) { return l.rfind("[INFO] preferences: saved", 0) == 0; });
    // Both lines must be found before their positions are compared; an end iterator would make the
    // order check meaningless.
    ASSERT_NE(extra_saved, lines.end());
    ASSERT_NE(prefs_saved, lines.end());
    EXPECT_LT(extra_saved, prefs_saved) << "the extra preferences first";

    // Clears away what the first run wrote, so a file present after the second run can only come
    // from that run.
    std::filesystem::remove(PrefsFile());
    std::filesystem::remove(ExtraPrefsFile());
    Drive({[this] { ClickSettingsItem(19); }, [] { ASSERT_TRUE(testkit::PushQuit()); }});
    result = game::SettingsDialog_Run(*platform, audio, music, *fonts, prefs, extra_prefs, {});
    EXPECT_FALSE(result.confirmed);
    EXPECT_FALSE(prefs.landing_sound) << "the change stays in memory";
    EXPECT_FALSE(PrefsFileWritten());
    EXPECT_FALSE(ExtraPrefsFileWritten());
}

// Clicks item 10 twice and watches the real window as well as both preference sets, which must
// agree on the mode. A second run leaves the mode changed and confirms with Return, to see the
// value reach the extra preferences file.
TEST_F(PrefsDialogTest, WindowModeSwitchesTheWindowAndTheExtraPrefs) {
    InstallArt();
    ASSERT_TRUE(prefs.run_in_window);
    extra_prefs.run_in_window = true;
    std::vector<bool> fullscreen;
    on_present = [&](int) {
        // SDL may carry out a fullscreen change some time after the request. Waiting for it here
        // keeps the flags read on the next line from showing the former state.
        SDL_SyncWindow(platform->Window());
        fullscreen.push_back((SDL_GetWindowFlags(platform->Window()) & SDL_WINDOW_FULLSCREEN) != 0);
    };
    // The empty steps give the new mode a full pass to be seen in. The click from present 0 shows
    // at presents 1 and 2, the one from present 2 at 3 and 4, which gives false, true, true,
    // false, false.
    Drive({[this] { ClickSettingsItem(10); }, [] {}, [this] { ClickSettingsItem(10); }, [] {},
           [this] { PushEscape(); }});
    game::SettingsDialog_Run(*platform, audio, music, *fonts, prefs, extra_prefs, {});
    EXPECT_TRUE(prefs.run_in_window);
    EXPECT_TRUE(extra_prefs.run_in_window);
    EXPECT_EQ(fullscreen, (std::vector<bool>{false, true, true, false, false})) << "the real window follows";

    Drive({[this] { ClickSettingsItem(10); }, [this] { PushReturn(); }});
    // The recorded list has been compared already; the second run needs no frames.
    on_present = nullptr;
    game::SettingsDialog_Run(*platform, audio, music, *fonts, prefs, extra_prefs, {});
    EXPECT_FALSE(prefs.run_in_window);
    EXPECT_FALSE(extra_prefs.run_in_window);
    EXPECT_NE(ExtraPrefsText().find("run_in_window=0"), std::string::npos) << ExtraPrefsText();
    // The second run ended in fullscreen mode, so the window is put back before the fixture is
    // torn down.
    platform->SetWindowed(true);
}

// Item 7 must act on the playing track at once, not only on the stored setting. The track is
// written as silent MP3 frames, so the test needs no media file.
TEST_F(PrefsDialogTest, MusicOffStopsTheTrackAndOnStartsItAgain) {
    InstallArt();
    testkit::TempDir dir;
    const std::filesystem::path track = dir.Path() / "track.mp3";
    testkit::WriteFile(track, kit::Mp3Writer::SilentFrames(40));
    ASSERT_TRUE(music.Load(track.string()));
    music.Play();
    ASSERT_TRUE(music.IsPlaying());

    std::vector<bool> playing;
    on_present = [&](int) { playing.push_back(music.IsPlaying()); };
    // The same rhythm as for the window mode: clicks at presents 0 and 2 are seen from presents 1
    // and 3 on.
    Drive({[this] { ClickSettingsItem(7); }, [] {}, [this] { ClickSettingsItem(7); }, [] {}, [this] { PushEscape(); }});
    game::SettingsDialog_Run(*platform, audio, music, *fonts, prefs, extra_prefs, {});
    EXPECT_EQ(playing, (std::vector<bool>{true, false, false, true, true}));
    EXPECT_TRUE(prefs.music_on);
    // Stops the track while dir, which holds its file, is still in scope.
    music.Stop();
}

// Makes the first, the second or neither of the two file replacements fail. The dialog still
// reports confirmed, because the user did accept; only files_saved tells that something was lost.
// A failure of the first save must not keep the second from being tried.
TEST_F(PrefsDialogTest, SaveFailuresAreReportedBesideTheDialogsOwnAnswer) {
    InstallArt();
    struct Case {
        int failing_replacement;  // 1: the extra preferences, 2: the preferences, 0: none
        bool saved;
    };
    for (const Case c : {Case{1, false}, Case{2, false}, Case{0, true}}) {
        int replacements = 0;
        // Counts replacements by their Open step and fails the steps of the chosen one by
        // returning true. With failing_replacement at 0 nothing fails, because the count is
        // already 1 when the first Open is compared.
        game::File_SetReplaceFaultForTesting([&](game::FileReplaceStep step) {
            if (step == game::FileReplaceStep::Open) {
                ++replacements;
            }
            return replacements == c.failing_replacement;
        });
        log.Clear();
        Drive({[this] { PushReturn(); }});
        const game::SettingsDialogResult result =
            game::SettingsDialog_Run(*platform, audio, music, *fonts, prefs, extra_prefs, {});
        // The hook refers to the local counter, so it must be taken out before this pass of the
        // loop ends.
        game::File_SetReplaceFaultForTesting({});
        EXPECT_TRUE(result.confirmed) << c.failing_replacement;
        EXPECT_EQ(result.files_saved, c.saved) << c.failing_replacement;
        EXPECT_EQ(replacements, 2) << "both saves are tried";
        EXPECT_EQ(CountLinesStartingWith("[INFO] preferences: saved"), c.failing_replacement == 2 ? 0u : 1u);
        // A failed save leaves a single error line, whichever of the two files it was.
        EXPECT_EQ(CountLinesStartingWith("[ERROR] "), c.failing_replacement == 0 ? 0u : 1u);
    }
}

class SettingsWithoutLayoutTest : public PrefsDialogTest, public ::testing::WithParamInterface<bool> {};

// Covers both ways for the layout to be absent: no DLOG at all, or a DLOG whose item list cannot
// be found. In either case the menu call returns false, no frame is drawn and the log holds
// exactly three lines, from the failed lookup up to the cancelled menu command.
TEST_P(SettingsWithoutLayoutTest, NothingIsShown) {
    const bool has_dlog = GetParam();
    if (has_dlog) {
        // Must be added before InstallArt, which writes the archive from core. The bounds give the
        // usual 420 x 320 dialog, so only the item list is lacking.
        core.Add(game::kDlogResourceType, game::kSettingsDialogId,
                 kit::DlogWriter::Build(game::DlogResource{0, 0, 320, 420, game::kSettingsDialogId}));
    }
    InstallArt(prefstest::PrefsArt{.settings = false});
    // The whole log is compared below, so lines from the set-up have to go first.
    log.Clear();
    // No steps are needed, but should a dialog open after all, the fixture's Escape closes it and
    // the count of presents gives it away.
    Drive({});
    EXPECT_FALSE(game::TeskMenu_RunSettingsDialog(*platform, audio, music, *fonts, prefs, extra_prefs, {}));
    const std::string loader_line = has_dlog ? "[TODO(decomp)] DITL 0x0fa3 could not be located"
                                             : "[TODO(decomp)] DLOG 0x0fa3 could not be located";
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               loader_line, "[TODO(decomp)] Settings DLOG/DITL 0x0fa3 unavailable; no dialog shown",
                               "[TODO(decomp)] cancelled: Settings dialog resources 0x0fa3 missing"}));
    EXPECT_EQ(presents, 0);
    EXPECT_TRUE(platform->placement_stack.empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, SettingsWithoutLayoutTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "DitlMissing" : "DlogMissing"; });

// Levels outside 0 to 8 yield a single space, not an empty string, and log nothing. The volume
// half shows the scale running on past the last word: level 8 is called Full yet gives 64/128, and
// only level 16 reaches 128/128. Values below 0 and above 16 are held at the ends.
TEST_F(PrefsDialogTest, VolumeWordsFollowTheListAndItsAbsence) {
    InstallArt();
    log.Clear();
    struct Case {
        std::int32_t level;
        std::string word;
    };
    for (const Case& c : {Case{0, "Off"}, Case{5, "Raised"}, Case{8, "Full"}, Case{9, " "}, Case{20, " "},
                          Case{-1, " "}}) {
        EXPECT_EQ(game::SettingsDialog_VolumeWord(c.level), c.word) << c.level;
    }
    EXPECT_TRUE(log.Lines().empty());
    struct VolumeCase {
        std::int32_t level;
        float eighths_of_128;
    };
    for (const VolumeCase& c : {VolumeCase{-1, 0}, VolumeCase{0, 0}, VolumeCase{1, 8}, VolumeCase{8, 64},
                                VolumeCase{16, 128}, VolumeCase{20, 128}}) {
        EXPECT_FLOAT_EQ(game::SettingsDialog_MasterVolume(c.level), c.eighths_of_128 / 128.0f) << c.level;
    }
}

// The line is written for each frame drawn, not once per dialog: two empty steps and the Escape
// step make three frames, hence a count of 3.
TEST_F(PrefsDialogTest, MissingVolumeWordsAreLoggedEveryFrame) {
    InstallArt(prefstest::PrefsArt{.volume_words = false});
    Drive({[] {}, [] {}, [this] { PushEscape(); }});
    game::SettingsDialog_Run(*platform, audio, music, *fonts, prefs, extra_prefs, {});
    EXPECT_EQ(log.Count("[TODO(decomp)] STR# 0x0088 (sound-volume words) unavailable for the Settings dialog"), 3u);
}

// Dialog coordinates to window pixels of the Settings dialog.
struct SettingsPixels {
    game::Placement placed;
    // Scales first, then adds the origin and drops the fraction, so a dialog point maps to the
    // window pixel that contains it.
    int X(float x) const { return static_cast<int>(placed.origin_x + x * placed.scale); }
    int Y(float y) const { return static_cast<int>(placed.origin_y + y * placed.scale); }
};

// Reads single pixels of the second frame against the test layout. The preferences are chosen so
// that checked, unchecked and greyed boxes all appear, among them item 9, which is drawn unchecked
// although its option is set.
TEST_F(PrefsDialogTest, DrawsTheTitleButtonsCheckBoxesTextsAndArrows) {
    InstallArt();
    prefs.music_on = true;              // 7 checked
    prefs.greyed_option_1 = true;       // 1 checked, greyed
    prefs.greyed_option_9 = true;       // 9 shows unchecked, greyed
    prefs.fade_to_black = false;        // 20 shows checked
    const SettingsPixels at{Centred(prefstest::kSettingsWidth, prefstest::kSettingsHeight)};
    const prefstest::TestItem ok = SettingsItems()[0];
    const prefstest::TestItem keys = SettingsItems()[15];
    on_present = [&](int pass) {
        // The first frame is drawn before the mouse position has taken effect, so the hovered look
        // of OK can be seen only from pass 1 on.
        if (pass != 1) {
            return;
        }
        // Behind: nothing given, so the window is black outside the dialog.
        ExpectPixel(5, 5, uitest::kBlack, "behind");
        ExpectPixel(at.X(200), at.Y(100), uitest::kWhite, "dialog fill");
        ExpectPixel(at.X(0), at.Y(100), uitest::kBlack, "dialog frame");
        ExpectPixel(at.X(10), at.Y(29), uitest::kBlack, "title rule");
        ExpectPixel(at.X(10), at.Y(28), uitest::kWhite, "above the rule");
        // OK is hovered: its edges swap; Keys is not.
        ExpectPixel(at.X(ok.left + 1.0f), at.Y(ok.top + 1.0f), uitest::kDarkerGrey, "hovered button's top edge");
        ExpectPixel(at.X(ok.left + ok.width - 2.0f), at.Y(ok.top + 5.0f), uitest::kLightGrey, "hovered right edge");
        ExpectPixel(at.X(keys.left + 1.0f), at.Y(keys.top + 1.0f), uitest::kLightGrey, "plain button's top edge");
        ExpectPixel(at.X(keys.left + 5.0f), at.Y(keys.top + 5.0f), uitest::kMidGrey, "button fill");
        // Check boxes: music checked (white cross, swapped edges), item 9 greyed and unchecked.
        const prefstest::TestItem music_box = SettingsItems()[7];
        ExpectPixel(at.X(music_box.left + 8.0f), at.Y(music_box.top + 8.0f), uitest::kWhite, "cross centre");
        ExpectPixel(at.X(music_box.left + 1.0f), at.Y(music_box.top + 1.0f), uitest::kDarkerGrey, "checked edge");
        const prefstest::TestItem nine = SettingsItems()[9];
        ExpectPixel(at.X(nine.left + 8.0f), at.Y(nine.top + 8.0f), SDL_Color{205, 205, 205, 255}, "greyed fill");
        ExpectPixel(at.X(nine.left + 1.0f), at.Y(nine.top + 1.0f), SDL_Color{222, 222, 222, 255}, "greyed light");
        const prefstest::TestItem one = SettingsItems()[1];
        ExpectPixel(at.X(one.left + 8.0f), at.Y(one.top + 8.0f), SDL_Color{160, 160, 160, 255}, "greyed cross");
        // Arrows: the pictures stretched, the greyed ones darkened.
        const prefstest::TestItem up = SettingsItems()[6];
        ExpectPixel(at.X(up.left + 8.0f), at.Y(up.top + 8.0f), prefstest::kUpArrowColour, "up arrow");
        const prefstest::TestItem down = SettingsItems()[5];
        ExpectPixel(at.X(down.left + 8.0f), at.Y(down.top + 8.0f), prefstest::kDownArrowColour, "down arrow");
        const prefstest::TestItem greyed_up = SettingsItems()[25];
        // Greying multiplies a channel by 150/255 in whole numbers: 200 x 150 / 255 gives 117.
        ExpectPixel(at.X(greyed_up.left + 8.0f), at.Y(greyed_up.top + 8.0f),
                    SDL_Color{200 * 150 / 255, 0, 0, 255}, "greyed up arrow");
    };
    // The hover is the item under the mouse as the frame begins: from the second frame on, OK.
    Drive({[] {}, [] {}, [this] { PushEscape(); }});
    // Queued before the run, so that the dialog reads the motion in its first passes and hovers OK
    // for the frame that is checked.
    testkit::PushMouseMotion(static_cast<float>(at.X(ok.left + 20.0f)), static_cast<float>(at.Y(ok.top + 5.0f)));
    game::SettingsDialog_Run(*platform, audio, music, *fonts, prefs, extra_prefs, {});
}

// Checks text without depending on glyph shapes: it counts inked pixels in a region and looks at
// the darkest one. Black text has to get below 60, whereas greyed text must stay at 155 or above.
TEST_F(PrefsDialogTest, TextsAreInkedInTheirColours) {
    InstallArt();
    const SettingsPixels at{Centred(prefstest::kSettingsWidth, prefstest::kSettingsHeight)};
    // The ink of a region (dialog coordinates): how many grey pixels are darker than the white
    // fill, and the darkest of them. Text is smoothed, so its edges blend into the white.
    struct Ink {
        int count = 0;
        int darkest = 255;
    };
    const auto ink = [&](float left, float top, float width, float height) {
        const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
        Ink found;
        for (int y = at.Y(top); y < at.Y(top + height); ++y) {
            for (int x = at.X(left); x < at.X(left + width); ++x) {
                const SDL_Color c = frame.At(x, y);
                // Only neutral greys count, which leaves coloured pixels such as the arrow
                // pictures out, and the limit of 230 ignores the faintest smoothing.
                if (c.r == c.g && c.g == c.b && c.r < 230) {
                    ++found.count;
                    found.darkest = std::min<int>(found.darkest, c.r);
                }
            }
        }
        return found;
    };
    Ink title;
    Ink volume_word;
    Ink greyed_label;
    Ink greyed_level;
    Ink extra_button_label;
    on_present = [&](int pass) {
        if (pass != 0) {
            return;
        }
        title = ink(100, 2, 220, 24);
        // The region from x 40 to 120 lies between the two arrows, which cover 20 to 36 and 124 to
        // 140.
        volume_word = ink(40, 66, 80, 18);
        greyed_label = ink(240, 44, 160, 18);
        greyed_level = ink(262, 270, 20, 18);
        extra_button_label = ink(53, 245, 127, 14);
    };
    Drive({[this] { PushEscape(); }});
    game::SettingsDialog_Run(*platform, audio, music, *fonts, prefs, extra_prefs, {});
    EXPECT_GT(title.count, 40) << "\"Preferences\"";
    EXPECT_LT(title.darkest, 60);
    EXPECT_GT(volume_word.count, 10) << "the volume word";
    EXPECT_LT(volume_word.darkest, 60);
    EXPECT_GT(greyed_label.count, 10) << "a greyed check box's text";
    EXPECT_GE(greyed_label.darkest, 155) << "greyed text is never darker than its grey";
    EXPECT_GT(greyed_level.count, 3) << "the greyed level";
    EXPECT_GE(greyed_level.darkest, 155);
    EXPECT_GT(extra_button_label.count, 10) << "\"Extra Prefs\"";
    EXPECT_LT(extra_button_label.darkest, 60);
}

// Without the pictures the dialog draws triangles of its own, and a few pixels on either side of a
// slanted edge prove the direction they point in.
TEST_F(PrefsDialogTest, ArrowGlyphsStandInForMissingPictures) {
    InstallArt(prefstest::PrefsArt{.arrows = false});
    const SettingsPixels at{Centred(prefstest::kSettingsWidth, prefstest::kSettingsHeight)};
    on_present = [&](int pass) {
        if (pass != 0) {
            return;
        }
        // Item 6 (up) at (124, 66, 16, 16): centre (132, 74); widest row at cy, a point above.
        ExpectPixel(at.X(132), at.Y(74), uitest::kBlack, "up glyph's widest row");
        ExpectPixel(at.X(129), at.Y(74), uitest::kBlack, "up glyph's widest row, left");
        ExpectPixel(at.X(129), at.Y(72), uitest::kWhite, "up glyph narrows upwards");
        // Item 5 (down) at (20, 66, 16, 16): widest at cy, narrowing downwards.
        ExpectPixel(at.X(25), at.Y(74), uitest::kBlack, "down glyph's widest row");
        ExpectPixel(at.X(25), at.Y(76), uitest::kWhite, "down glyph narrows downwards");
        // Item 24 is greyed.
        ExpectPixel(at.X(248), at.Y(298), SDL_Color{160, 160, 160, 255}, "greyed glyph");
    };
    Drive({[this] { PushEscape(); }});
    game::SettingsDialog_Run(*platform, audio, music, *fonts, prefs, extra_prefs, {});
    EXPECT_EQ(log.Count("[TODO(decomp)] preferences PICT 0x0086 failed to decode"), 0u) << "a missing picture is silent";
}

// Unlike an absent picture, one that is present but cannot be decoded gives a null texture and a
// log line.
TEST_F(PrefsDialogTest, AnUndecodablePictureIsLogged) {
    const prefstest::Bytes broken = {0x00, 0x0A, 0x00, 0x00};
    core.Add(game::kPictResourceType, game::kSettingsUpArrowPict, broken);
    // The fixture's own arrow pictures are left out, so the broken one added above is the only
    // resource under that id.
    InstallArt(prefstest::PrefsArt{.arrows = false});
    EXPECT_EQ(game::SettingsDialog_LoadPictTexture(*platform, game::kSettingsUpArrowPict), nullptr);
    EXPECT_TRUE(log.Contains("[TODO(decomp)] preferences PICT 0x0086 failed to decode"));
}

}  // namespace
