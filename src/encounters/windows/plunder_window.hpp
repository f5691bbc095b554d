// The plunder window's loop around the plunder rules: its six buttons, the hovered button, one drawn
// frame over the flight scene, the capture-choice dialog, and the interface and boarding sounds.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_render.h>

#include "encounters/boarding_offer.hpp"
#include "encounters/plunder_rules.hpp"
#include "platform/services_button_art.hpp"

namespace game {

class SdlPlatform;
class SdlAudio;
class SpaceflightView;
class HudRenderer;
struct GameState;

inline constexpr float kPlunderCanvasWidth = 309.0f;
inline constexpr float kPlunderCanvasHeight = 198.0f;
inline constexpr std::int16_t kPlunderBackdropPict = 0x2143;
inline constexpr std::int16_t kCaptureDialogBackdropPict = 0x2144;
inline constexpr std::size_t kPlunderButtonCount = 6;
inline constexpr float kCaptureDialogWidth = 257.0f;
inline constexpr float kCaptureDialogHeight = 114.0f;
inline constexpr std::size_t kCaptureChoiceButtonCount = 2;

// One window button.
struct PlunderButton {
    SDL_FRect rect{};
    std::uint8_t action = 0;  // the PlunderAction number
    std::int16_t label_id = 0;  // entry of STR# 150
    std::string label;
};

using PlunderButtons = std::array<PlunderButton, kPlunderButtonCount>;
using CaptureChoiceButtons = std::array<PlunderButton, kCaptureChoiceButtonCount>;

// One value of the window's text panel: the text, or "none" (in grey) when the take is not offered.
struct PlunderValueText {
    std::string text;
    bool offered = false;
    bool operator==(const PlunderValueText&) const = default;
};

// The values shown for an offer: cargo ("2 tons of food"), credits ("1,234,567"), ammunition
// ("3 missiles"), energy, and the capture odds ("75%.", shown whatever they are).
struct PlunderValueTexts {
    PlunderValueText cargo;
    PlunderValueText credits;
    PlunderValueText ammo;
    PlunderValueText fuel;
    std::string odds;
};
PlunderValueTexts PlunderWindow_ValueTexts(const GameState& game, const BoardingOffer& offer);

// The art of button `index`: disabled when its take is not offered, else highlighted when hovered.
ButtonState PlunderButton_ArtState(const PlunderButton& button, const BoardingOffer& offer, int index, int hovered);

// "Use as my ship" (action 1) above "use as escort" (action 2), with their labels looked up now.
CaptureChoiceButtons CaptureChoiceButtons_Build();

// The text cut at single spaces into lines no wider than `width` by `measure`: a line that grows too
// wide is finished before its last space and the new line starts with the word just added; an
// over-wide line without a space is finished alone and the next one starts empty. An empty text
// gives no lines.
std::vector<std::string> Text_WrapToWidth(std::string_view text, float width,
                                          const std::function<int(std::string_view)>& measure);
// The same, measured in the window's text font (family 3, size 9, plain).
std::vector<std::string> Text_WrapToWidth(TeskFontCache& fonts, std::string_view text, float width);

// Abort, Cargo, Credits, Ammo, Energy and Capture, with their labels looked up now.
PlunderButtons PlunderButtons_Build();

// Whether the take of a button's action is offered (Abort always).
bool PlunderButton_Offered(const PlunderButton& button, const BoardingOffer& offer);

// The index of the first offered button whose rectangle holds the point (edges included); -1 none.
int PlunderButtons_Hovered(const PlunderButtons& buttons, const BoardingOffer& offer, float x, float y);

// The action of the first button, offered or not, whose rectangle holds the point; nothing on a miss.
std::optional<int> PlunderButtons_HitTest(const PlunderButtons& buttons, float x, float y);

// Interface sound `index` (snd 150 + index) for indexes 0..5 whose sound is loaded.
void UiSounds_Play(SdlAudio& audio, GameState& game, int index, int priority);

// The boarding sound (snd 390) when the gameplay sound table holds it.
void Sound_PlayBoardingSound(SdlAudio& audio, GameState& game);

// The six buttons: art by PlunderButton_ArtState, white labels centred (also on disabled buttons).
void DrawPlunderButtons(SdlPlatform& platform, TeskFontCache& fonts, const ServicesButtonArt& art,
                        const PlunderButton buttons[kPlunderButtonCount], const BoardingOffer& offer, int hovered);

// One frame of the window over the flight scene: the scene, the backdrop (or a bordered placeholder),
// the text panel with the offer's values, and the buttons; not presented.
void DrawBoardingPlunderWindow(SdlPlatform& platform, TeskFontCache& fonts, const ServicesButtonArt& art,
                               const PlunderButton buttons[kPlunderButtonCount], const BoardingOffer& offer,
                               GameState& state, SpaceflightView& view, HudRenderer& hud, SDL_Texture* backdrop,
                               int hovered);

// After a successful capture roll, a dialog over the plunder window: true for "use as my ship",
// false for "use as escort" (also when the platform asks to quit). Only a click on a button chooses.
bool RunCaptureChoiceDialog(SdlPlatform& platform, SdlAudio& audio, GameState& state, SpaceflightView& view,
                            HudRenderer& hud, TeskFontCache& fonts, const ServicesButtonArt& art,
                            const PlunderButton buttons[kPlunderButtonCount], const BoardingOffer& offer,
                            SDL_Texture* backdrop);

// The modal plunder window on the player's primary target; the result of the run.
BoardingWindowResult TeskUi_RunBoardingPlunderWindow(SdlPlatform& platform, SdlAudio& audio, GameState& state,
                                                     SpaceflightView& view, HudRenderer& hud);

}  // namespace game
