// The settings dialogs' fixture.
#include "prefs_dialog_fixture.hpp"

#include <fstream>
#include <sstream>
#include <utility>

#include "app/key_settings_dialog.hpp"
#include "app/settings_dialog.hpp"
#include "core/pict_decoder.hpp"
#include "core/resource_loaders.hpp"
#include "core/string_lookup.hpp"
#include "kit/text_writers.hpp"

namespace prefstest {

namespace {

using game::kDitlButton;
using game::kDitlCheckBox;
using game::kDitlDisabledBit;
using game::kDitlPicture;
using game::kDitlStaticText;
using game::kDitlUserItem;

// An ordinary check box type with the disabled bit set; AddItem masks that bit off when it picks
// the kind of item and still writes it out.
constexpr std::uint8_t kGreyedBox = kDitlCheckBox | kDitlDisabledBit;

// Turns left, top, width and height into the stored order of top, left, bottom, right. Rect(300,
// 270, 90, 24) becomes {270, 300, 294, 390}.
kit::DitlRect Rect(int left, int top, int width, int height) {
    return {static_cast<std::int16_t>(top), static_cast<std::int16_t>(left), static_cast<std::int16_t>(top + height),
            static_cast<std::int16_t>(left + width)};
}

// The kind is chosen without the top bit, but the full type byte is written. A disabled picture
// therefore still gets its resource id, and a greyed check box its text.
void AddItem(kit::DitlWriter& items, const TestItem& item) {
    const kit::DitlRect r = Rect(item.left, item.top, item.width, item.height);
    switch (item.type_byte & 0x7F) {
        case kDitlPicture:
            items.ResourceItem(item.type_byte, r, item.resource_id);
            break;
        case kDitlUserItem:
            items.OtherItem(item.type_byte, r);
            break;
        default:
            items.TextItem(item.type_byte, r, item.text);
            break;
    }
}

// Halved as a float, so an odd width keeps its half: the Extra Prefs button gives 49 + 67.5 =
// 116.5.
float CentreX(const TestItem& item) {
    return static_cast<float>(item.left) + static_cast<float>(item.width) / 2.0f;
}
float CentreY(const TestItem& item) {
    return static_cast<float>(item.top) + static_cast<float>(item.height) / 2.0f;
}

}  // namespace

// The position in the table is the item number, the one that ClickSettingsItem takes, so a row
// inserted in the middle renumbers everything after it. The table is static, which keeps the
// returned reference valid.
const std::vector<TestItem>& SettingsItems() {
    static const std::vector<TestItem> items = {
        {kDitlButton, 300, 270, 90, 24, "OK"},                  // 0
        {kGreyedBox, 220, 44, 180, 18, "Greyed one"},           // 1
        {kDitlStaticText, 20, 44, 120, 18, "Sound volume"},     // 2
        {kDitlStaticText, 20, 96, 120, 18, "Options"},          // 3
        {kDitlStaticText, 40, 66, 80, 18, ""},                  // 4 volume word
        {kDitlPicture, 20, 66, 16, 16, "", 135},                // 5 down
        {kDitlPicture, 124, 66, 16, 16, "", 134},               // 6 up
        {kDitlCheckBox, 20, 120, 180, 18, "Music"},             // 7
        {kGreyedBox, 220, 68, 180, 18, "Greyed eight"},         // 8
        {kGreyedBox, 220, 92, 180, 18, "Greyed nine"},          // 9
        {kDitlCheckBox, 20, 144, 180, 18, "Window"},            // 10
        {kGreyedBox, 220, 116, 180, 18, "Animations"},          // 11
        {kGreyedBox, 220, 140, 180, 18, "Greyed twelve"},       // 12
        {kGreyedBox, 220, 164, 180, 18, "Greyed thirteen"},     // 13
        {kGreyedBox, 220, 188, 180, 18, "Greyed fourteen"},     // 14
        {kDitlButton, 300, 236, 90, 24, "Keys"},                // 15
        {kDitlStaticText, 20, 216, 60, 18, "Other"},            // 16
        {kGreyedBox, 220, 212, 70, 18, "Seventeen"},            // 17
        {kDitlUserItem, 0, 0, 420, 30, ""},                     // 18 title box
        {kDitlCheckBox, 20, 168, 180, 18, "Landing sound"},     // 19
        {kDitlCheckBox, 20, 192, 180, 18, "Fade"},              // 20
        {kGreyedBox, 300, 212, 70, 18, "Gamma"},                // 21
        {kDitlStaticText, 220, 270, 40, 18, "Level"},           // 22
        {kDitlStaticText, 262, 270, 20, 18, ""},                // 23
        {kDitlPicture | kDitlDisabledBit, 240, 290, 16, 16, "", 135},  // 24
        {kDitlPicture | kDitlDisabledBit, 286, 290, 16, 16, "", 134},  // 25
    };
    return items;
}

// InstallArt never writes this button into the archive. The rectangle serves to aim clicks, so it
// has to agree with where the dialog itself puts the button.
TestItem ExtraPrefsButton() {
    return TestItem{kDitlButton, 49, 242, 135, 20, "Extra Prefs"};
}

// Two columns of 17 boxes, filled downwards. Box 20 is column 1, row 3, and lands at x 440, y 86;
// the last, box 33, ends at x 520, y 418, inside the 530 by 424 panel that InstallArt lays under
// the boxes.
SDL_FRect KeyBoxRect(std::size_t n) {
    const auto column = static_cast<float>(n / 17);
    const auto row = static_cast<float>(n % 17);
    return SDL_FRect{180.0f + 260.0f * column, 14.0f + 24.0f * row, 80.0f, 20.0f};
}

void PrefsDialogTest::SetUp() {
    UiScreenTest::SetUp();
    game::Prefs_SetDefaults(prefs);
    ASSERT_TRUE(audio.Initialize());
    ASSERT_TRUE(music.Initialize());
    // Plays the steps given to Drive, one per present, then sees to it that a dialog left open
    // comes to an end. With three steps, passes 0 to 2 play them, 3 to 10 push Escape, which can
    // close nested dialogs one by one, and from 11 on the window is closed.
    OnEveryPresent([this](int pass) {
        if (pass < static_cast<int>(steps_.size())) {
            steps_[static_cast<std::size_t>(pass)]();
            steps_played_ = pass + 1;
        } else if (pass < static_cast<int>(steps_.size()) + 8) {
            PushEscape();
        } else {
            ASSERT_TRUE(testkit::PushQuit());
        }
        // Runs after the pass's own step, and also during the Escape and quit passes, so a test
        // that looks at one frame must check the pass number.
        if (on_present) {
            on_present(pass);
        }
    });
}

void PrefsDialogTest::TearDown() {
    // The hook holds this fixture's pointer, so it is taken off before anything it could reach is
    // torn down. Music goes before audio, the reverse of the order in which they were started, and
    // both before the base class cleans up.
    platform->seams.before_present = nullptr;
    music_owner.reset();
    audio_owner.reset();
    UiScreenTest::TearDown();
}

// Each flag adds one group of resources, so a test can leave a group out and see how the dialog
// does without it.
void PrefsDialogTest::InstallArt(const PrefsArt& art) {
    if (art.settings) {
        kit::DitlWriter items;
        const std::vector<TestItem>& all = SettingsItems();
        // settings_items cuts the list short from its end: 10 writes items 0 to 9, and a number
        // beyond the table writes the whole of it.
        for (std::size_t i = 0; i < art.settings_items && i < all.size(); ++i) {
            AddItem(items, all[i]);
        }
        AddDialog(core, game::kSettingsDialogId, game::kSettingsDialogId, static_cast<std::int16_t>(kSettingsWidth),
                  static_cast<std::int16_t>(kSettingsHeight), items);
    }
    if (art.key_settings) {
        // The data's labels differ from the program's own.
        kit::DitlWriter items;
        items.TextItem(kDitlButton, Rect(420, 436, 90, 24), "Accept")
            .TextItem(kDitlButton, Rect(320, 436, 90, 24), "Back")
            .TextItem(kDitlButton, Rect(20, 436, 110, 24), "Reset")
            .OtherItem(kDitlUserItem, Rect(0, 0, 530, 424));
        // Four items come before the boxes, so key_items of 38 gives all 34 of them. Adding 4 on
        // the left, not subtracting it on the right, keeps an unsigned count below 4 from wrapping
        // round; the four fixed items are written even then.
        for (std::size_t n = 0; n + 4 < art.key_items; ++n) {
            const SDL_FRect r = KeyBoxRect(n);
            items.OtherItem(kDitlUserItem, Rect(static_cast<int>(r.x), static_cast<int>(r.y), 80, 20));
        }
        AddDialog(core, game::kKeySettingsDialogId, 4102, static_cast<std::int16_t>(kKeySettingsWidth),
                  static_cast<std::int16_t>(kKeySettingsHeight), items);
    }
    if (art.volume_words) {
        kit::StrListWriter words;
        for (const char* word : {"Off", "Faint", "Low", "Soft", "Medium", "Raised", "High", "Loud", "Full"}) {
            words.Entry(word);
        }
        core.Add(game::kStrListResourceType, game::kSoundVolumeWordsList, words.Build());
    }
    if (art.arrows) {
        // Each arrow is one flat colour, so a single pixel is enough to tell which of them was
        // drawn.
        core.Add(game::kPictResourceType, game::kSettingsUpArrowPict, uitest::SolidPict(16, 16, kUpArrowColour));
        core.Add(game::kPictResourceType, game::kSettingsDownArrowPict, uitest::SolidPict(16, 16, kDownArrowColour));
    }
    if (art.backdrop) {
        core.Add(game::kPictResourceType, game::kKeySettingsBackdropPict, uitest::SolidPict(53, 42, kBackdropColour));
    }
    // Comes last, when the archive holds everything that the flags asked for.
    Install(core);
}

// Repeats the dialogs' own placement, the snapping to whole pixels included, so that clicks and
// pixel reads land where the dialog drew. Window size and scale are read at each call, so a test
// may change them between clicks.
game::Placement PrefsDialogTest::Centred(float width, float height) const {
    const game::FloatSize window = platform->WindowSize();
    return game::Placement_FitLogicalCanvas(width, height, window.width, window.height, platform->ui_scale)
        .SnapToPixels();
}

void PrefsDialogTest::ClickSettingsItem(std::size_t index) {
    // The Extra Prefs index is tested first because the table has no row for it. Any other index
    // must lie within the table, as the lookup is not range-checked.
    const TestItem item = index == game::kSettingsExtraPrefsIndex ? ExtraPrefsButton() : SettingsItems()[index];
    ClickSettings(CentreX(item), CentreY(item));
}

void PrefsDialogTest::ClickSettings(float x, float y) {
    PushClick(Centred(kSettingsWidth, kSettingsHeight), x, y);
}

void PrefsDialogTest::ClickKeySettings(float x, float y) {
    PushClick(Centred(kKeySettingsWidth, kKeySettingsHeight), x, y);
}

// Aims at the middle of the box, for box 0 the point 220, 24.
void PrefsDialogTest::ClickKeyBox(std::size_t n) {
    const SDL_FRect r = KeyBoxRect(n);
    ClickKeySettings(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
}

// Unlike the other click helpers this one takes the scale from the caller instead of reading it
// from the platform, and its canvas has a height of its own, 372, at the width of the Settings
// dialog.
void PrefsDialogTest::ClickExtraPrefs(float x, float y, float scale) {
    const game::FloatSize window = platform->WindowSize();
    PushClick(game::Placement_FitLogicalCanvas(kSettingsWidth, 372.0f, window.width, window.height, scale)
                  .SnapToPixels(),
              x, y);
}

// Nothing is played yet: the steps run from the present hook once the test enters a dialog.
// Setting presents back to 0 lets a test drive several dialogs, each script starting at its first
// step.
void PrefsDialogTest::Drive(std::vector<std::function<void()>> steps) {
    steps_ = std::move(steps);
    steps_played_ = 0;
    presents = 0;
}

std::size_t PrefsDialogTest::CountLinesStartingWith(const std::string& prefix) const {
    std::size_t count = 0;
    for (const std::string& line : log.Lines()) {
        // rfind with position 0 can match only at the start of the line, so a prefix found further
        // in is not counted.
        count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return count;
}

std::filesystem::path PrefsDialogTest::PrefsFile() const {
    return install.Support() / std::string(game::kPrefsFileName);
}

std::filesystem::path PrefsDialogTest::ExtraPrefsFile() const {
    return install.Support() / std::string(game::kExtraPrefsFileName);
}

bool PrefsDialogTest::PrefsFileWritten() const {
    return std::filesystem::exists(PrefsFile());
}

bool PrefsDialogTest::ExtraPrefsFileWritten() const {
    return std::filesystem::exists(ExtraPrefsFile());
}

// Read in binary, so line ends come back as they were written. A missing file gives an empty
// string, the same as an empty one; ExtraPrefsFileWritten tells the two apart.
std::string PrefsDialogTest::ExtraPrefsText() const {
    std::ifstream in(ExtraPrefsFile(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace prefstest
