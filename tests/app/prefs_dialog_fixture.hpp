// The fixture of the Settings, Key Settings and Extra Prefs tests: the headless dialog fixture with
// audio, music, both preference sets, the dialogs' resources written by code, and a script of
// input played one step per present.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/extra_prefs.hpp"
#include "platform/preferences.hpp"
#include "platform/sdl_audio.hpp"
#include "platform/sdl_music.hpp"
#include "support/log_capture.hpp"
#include "support/platform/ui_screen_fixture.hpp"

namespace prefstest {

using Bytes = std::vector<std::uint8_t>;

inline constexpr float kSettingsWidth = 420.0f;
inline constexpr float kSettingsHeight = 320.0f;
inline constexpr float kKeySettingsWidth = 530.0f;
inline constexpr float kKeySettingsHeight = 472.0f;

// An item of the test Settings layout: its type byte, rectangle (left, top, width, height) and text
// or picture id.
struct TestItem {
    std::uint8_t type_byte = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::string text;
    std::int16_t resource_id = 0;
};
// Indices 0..25 with the table's types: buttons 0 and 15, greyed check boxes with the disabled bit.
const std::vector<TestItem>& SettingsItems();
// The added "Extra Prefs" button.
TestItem ExtraPrefsButton();

// What goes into the archive. Each part can be left out.
struct PrefsArt {
    bool settings = true;          // DLOG and DITL 4003
    std::size_t settings_items = 26;
    bool key_settings = true;  // DLOG 4002 and its DITL 4102
    std::size_t key_items = 38;
    bool volume_words = true;  // STR# 136
    bool arrows = true;        // PICT 134 (red) and 135 (blue)
    bool backdrop = true;      // PICT 139 (green)
};

inline constexpr SDL_Color kUpArrowColour{200, 0, 0, 255};
inline constexpr SDL_Color kDownArrowColour{0, 0, 200, 255};
inline constexpr SDL_Color kBackdropColour{0, 160, 0, 255};

// The key box n of the test Key Settings layout (dialog coordinates): two columns of 17.
SDL_FRect KeyBoxRect(std::size_t n);
inline constexpr SDL_FRect kKeyOkRect{420.0f, 436.0f, 90.0f, 24.0f};
inline constexpr SDL_FRect kKeyCancelRect{320.0f, 436.0f, 90.0f, 24.0f};
inline constexpr SDL_FRect kKeyDefaultRect{20.0f, 436.0f, 110.0f, 24.0f};

class PrefsDialogTest : public uitest::UiScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the archive with the chosen parts (and any extra resources already added to `core`).
    void InstallArt(const PrefsArt& art = {});
    kit::QarnWriter core;

    // A dialog of this size centred in the window at the platform's UI scale, as the dialogs place it.
    game::Placement Centred(float width, float height) const;
    // Clicks in the Settings, Key Settings and Extra Prefs dialogs at their logical points.
    void ClickSettingsItem(std::size_t index);
    void ClickSettings(float x, float y);
    void ClickKeySettings(float x, float y);
    void ClickKeyBox(std::size_t n);
    void ClickExtraPrefs(float x, float y, float scale = 1.0f);

    // Plays the steps one per present from the next present on (counted from 0 again); after the last, Escape every pass for a while, then a quit
    // request, so a dialog that does not close cannot hang the test.
    void Drive(std::vector<std::function<void()>> steps);
    // The number of the present being drawn when `Drive`'s steps were taken, for the caller's checks.
    int StepsPlayed() const { return steps_played_; }

    // The files the dialogs write, and their presence.
    std::filesystem::path PrefsFile() const;
    std::filesystem::path ExtraPrefsFile() const;
    bool PrefsFileWritten() const;
    bool ExtraPrefsFileWritten() const;
    std::string ExtraPrefsText() const;

    // Audio and music go before the platform, which shuts the media library down.
    std::unique_ptr<game::SdlAudio> audio_owner = std::make_unique<game::SdlAudio>();
    std::unique_ptr<game::SdlMusic> music_owner = std::make_unique<game::SdlMusic>();
    game::SdlAudio& audio = *audio_owner;
    game::SdlMusic& music = *music_owner;
    game::TeskPreferences prefs;
    game::TeskExtraPrefs extra_prefs;
    testkit::LogCapture log;
    // The lines that begin with `prefix`.
    std::size_t CountLinesStartingWith(const std::string& prefix) const;
    // Called at every present after the step (if any) has been taken.
    std::function<void(int pass)> on_present;

private:
    std::vector<std::function<void()>> steps_;
    int steps_played_ = 0;
};

}  // namespace prefstest
