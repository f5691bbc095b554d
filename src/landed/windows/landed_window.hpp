// The spaceport screen shown while the player is landed: the stellar's picture, name and landing
// description, the HUD side panel, and one button per service the stellar offers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_render.h>

#include "core/decoded_sound.hpp"
#include "landed/landed_context.hpp"
#include "landed/landed_services.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/services_button_art.hpp"

namespace game {

class SdlAudio;
class HudRenderer;
struct GameState;
struct TeskPreferences;

// The logical canvas of the landed screen.
inline constexpr float kLandedCanvasWidth = 618.0f;
inline constexpr float kLandedCanvasHeight = 517.0f;
// The sound id the ambience plays under, so that it can be counted and stopped.
inline constexpr std::int32_t kLandedAmbienceSoundId = 1512;
inline constexpr std::int32_t kLandedAmbiencePriority = 32000;

enum class DockedItemRole : std::uint8_t {
    Button = 0,
    PicturePanel = 1,
    TextPanel = 2,
    TitleBand = 3,
    Other = 4,
};

struct DockedLayoutItem {
    std::int64_t ditlIndex = 0;  // the DITL position, or the built-in grid's item number
    DockedItemRole role = DockedItemRole::Other;
    SDL_FRect rect{0.0f, 0.0f, 0.0f, 0.0f};  // canvas coordinates
};

// The geometry of the landed canvas, built once per window.
struct DockedLayout {
    SDL_FRect rect{0.0f, 0.0f, 0.0f, 0.0f};  // the dialog centred in the canvas, or the whole canvas
    bool fromDitl = false;
    std::vector<DockedLayoutItem> items;
};

// The role of a DITL 1000 item by its zero-based position and size: 2 the title band, 4 the picture,
// 5 the text; otherwise 145 x 25 a button, any other 145-wide item nothing, above 500 x 200 a
// picture, wider than 250 a text panel (above 150 high), a title band (below 30) or nothing.
DockedItemRole DockedLayout_ClassifyItem(std::uint64_t position, float width, float height);

// The layout from DLOG/DITL 1000 centred in `canvas` (true), else the built-in grid of seven buttons
// (false, with a Todo line).
bool DockedLayout_Load(const SDL_FRect& canvas, DockedLayout& layout);

// One button per button item that names a service (positions 3, 6..11), in layout order.
std::vector<ServiceButton> DockedLayout_BuildServiceButtons(const DockedLayout& layout);

// What one input event asks of the landed window.
struct LandedInputDecision {
    bool leave = false;                    // exit with Launch, without running the Launch service
    std::optional<std::uint8_t> selected;  // the service to record in the context
    bool run = false;                      // run the selected service (it is offered)
};

// Return, Escape and "l" leave; a click on a button (`clicked`) or a service key selects that
// service and runs it when `offered` says so; anything else asks nothing.
LandedInputDecision LandedInput_Decide(const UiInputEvent& event, std::optional<std::uint8_t> clicked,
                                       const std::function<bool(std::uint8_t)>& offered);

// The stellar's ambient sound while the window is open.
struct LandedAmbience {
    std::optional<DecodedSound> sound;  // nothing: silence
    bool gapless = false;
    std::uint64_t next_play_ms = 0;
};

// One frame of the ambience at gameplay clock `now_ms`: a gapless sound plays again whenever no
// voice plays it; another plays once the retrigger time has come and sets the next one 8 to 16 s on
// (one draw of the game's generator).
void LandedAmbience_Step(LandedAmbience& ambience, SdlAudio& audio, GameState& game, std::uint64_t now_ms);

// Hands the screen "spaceport" to the probe harness: "window" for the canvas and one element per
// button by its service's control name, in window coordinates.
void TeskLanded_PublishScreen(SdlPlatform& platform, const SDL_FRect& canvas,
                              const std::vector<ServiceButton>& buttons);

// Runs the context's `selectedService`: Launch logs and returns Launch; Refuel buys fuel (free at a
// dominated stellar) and returns BackToMenu; the docked services run their dialog and return Quit
// when it did, else BackToMenu; anything else BackToMenu.
LandedExit TeskLanded_RunService(SdlPlatform& platform, SdlAudio& audio, GameState& game, LandedContext& context,
                                 const std::function<void()>& redraw);

// Runs the landed window until the player launches (Launch) or asks to quit (Quit). Every missing
// resource degrades to flat fills, the built-in grid, the status lines or silence.
LandedExit TeskLanded_RunWindow(SdlPlatform& platform, SdlAudio& audio, GameState& game, LandedContext& context,
                                const TeskPreferences& prefs, HudRenderer& hud);

}  // namespace game
