// The plunder window's loop around the plunder rules: its six buttons, the hovered button, one drawn
// frame over the flight scene, the capture-choice dialog, and the interface and boarding sounds.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_render.h>

#include "encounters/boarding_offer.hpp"
#include "encounters/plunder_rules.hpp"

namespace game {

class SdlPlatform;
class SdlAudio;
class SpaceflightView;
class HudRenderer;
class TeskFontCache;
class ServicesButtonArt;
struct GameState;

inline constexpr float kPlunderCanvasWidth = 309.0f;
inline constexpr float kPlunderCanvasHeight = 198.0f;
inline constexpr std::int16_t kPlunderBackdropPict = 0x2143;
inline constexpr std::int16_t kCaptureDialogBackdropPict = 0x2144;
inline constexpr std::size_t kPlunderButtonCount = 6;

// One window button.
struct PlunderButton {
    SDL_FRect rect{};
    std::uint8_t action = 0;  // the PlunderAction number
    std::int16_t label_id = 0;  // entry of STR# 150
    std::string label;
};

using PlunderButtons = std::array<PlunderButton, kPlunderButtonCount>;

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

// One frame of the window over the flight scene; not presented.
void DrawBoardingPlunderWindow(SdlPlatform& platform, TeskFontCache& fonts, const ServicesButtonArt& art,
                               const PlunderButton buttons[kPlunderButtonCount], const BoardingOffer& offer,
                               GameState& state, SpaceflightView& view, HudRenderer& hud, SDL_Texture* backdrop,
                               int hovered);

// After a successful capture roll: true for "use as my ship", false for "use as escort".
bool RunCaptureChoiceDialog(SdlPlatform& platform, SdlAudio& audio, GameState& state, SpaceflightView& view,
                            HudRenderer& hud, TeskFontCache& fonts, const ServicesButtonArt& art,
                            const PlunderButton buttons[kPlunderButtonCount], const BoardingOffer& offer,
                            SDL_Texture* backdrop);

// The modal plunder window on the player's primary target; the result of the run.
BoardingWindowResult TeskUi_RunBoardingPlunderWindow(SdlPlatform& platform, SdlAudio& audio, GameState& state,
                                                     SpaceflightView& view, HudRenderer& hud);

}  // namespace game
