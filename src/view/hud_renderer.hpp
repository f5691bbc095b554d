// The flight HUD: the side panel at the right edge of the window with the cockpit picture, the
// radar, the shield, armour and fuel gauges and the four text panels, the x2 indicator in the top
// left corner, and the window-wide overlay with the status line. Laid out from the data's interface
// record of the player's ship's government.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include <SDL3/SDL_pixels.h>
#include <SDL3/SDL_render.h>

#include "platform/font_cache.hpp"
#include "platform/sdl_texture.hpp"
#include "platform/text_texture_cache.hpp"
#include "scenario/interface_layout.hpp"

namespace game {

class SdlPlatform;
class FlightSpriteCache;
struct GameState;
struct ScenarioTables;

// The cockpit picture's design size, used for the panel's scale when there is no picture.
inline constexpr int kHudPanelDesignHeight = 767;
// The id of the x2 indicator's colour icon.
inline constexpr std::int16_t kHudX2IndicatorCicn = 20000;
// The radar's static patterns: 'ppat' 128 and the nine after it.
inline constexpr int kRadarStaticFrames = 10;
// The HUD's own generator seed (the radar static's frames; never the game's generator).
inline constexpr std::uint32_t kHudRandomSeed = 1337;

// A ship class's portrait on the target panel.
struct HudTargetImage {
    std::unique_ptr<SdlTexture> texture;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// An entry of the flight string list and its built-in English text.
struct HudTextEntry {
    std::uint16_t entry = 0;
    std::string_view fallback;
};

// The panel's scale: min(H / ch, W / cw, ui_scale) with the cockpit's size (194 x 767 without
// one), in single precision.
float HudLayout_Scale(float window_width, float window_height, int cockpit_width, int cockpit_height, float ui_scale);

// The logical width W / s rounded half away from zero, held as a 16-bit value. A scale that is not
// above 0 or not finite takes W itself; values beyond 32 bits saturate before the 16-bit wrap.
std::uint16_t HudLayout_LogicalWidth(float window_width, float scale);

// A float rounded half away from zero and converted without undefined behaviour: NaN gives 0, values
// beyond the range saturate.
std::int64_t Hud_SaturatingRound(double value);

// The radar's blink clock: the last toggle, the phase and the static frame it picked.
struct RadarBlinkState {
    std::uint32_t last_toggle_ms = 0;
    int phase = 0;
    bool static_on = false;
    int static_frame = 0;
};

// One pass of the blink clock at `now` (the gameplay clock's low 32 bits): toggles when now - last
// >= 250 in unsigned 32-bit arithmetic, copying the world's static flag and, when it is set, drawing
// a new static frame 0..9 from `engine`. True when it toggled.
bool RadarBlink_Step(RadarBlinkState& state, std::uint32_t now, bool radar_static, std::mt19937& engine);

class HudRenderer {
public:
    HudRenderer();
    ~HudRenderer();
    HudRenderer(const HudRenderer&) = delete;
    HudRenderer& operator=(const HudRenderer&) = delete;

    // Installs the layout of the player's ship's interface; true when one was installed. Without
    // one the HUD draws nothing until a later install succeeds (earlier textures stay).
    bool Install(SdlPlatform& platform, GameState& game);
    // Draws the HUD for one frame; `landed` behind the landed screen.
    void Draw(SdlPlatform& platform, GameState& game, bool landed);
    // The radar, inside the panel's placement.
    void DrawRadar(SdlPlatform& platform, GameState& game, bool landed);
    // The status line and the escort menu over the whole window.
    void DrawOverlay(SdlPlatform& platform, GameState& game);

    // The text panels. For now they draw nothing.
    void DrawNavPanel(SdlPlatform& platform, GameState& game, SDL_Color bright, SDL_Color dim);
    void DrawWeaponPanel(SdlPlatform& platform, GameState& game, SDL_Color bright, SDL_Color dim);
    void DrawTargetPanel(SdlPlatform& platform, GameState& game, SDL_Color bright, SDL_Color dim);
    void DrawCargoPanel(SdlPlatform& platform, GameState& game, SDL_Color bright, SDL_Color dim);
    // The escort command menu. For now it draws nothing.
    void DrawEscortMenu(SdlPlatform& platform, GameState& game);

    // The view's sprite cache, which the radar and target panel draw from; not owned.
    void SetSpriteCache(FlightSpriteCache* cache) { sprite_cache_ = cache; }
    FlightSpriteCache* SpriteCache() const { return sprite_cache_; }

    // Turns the text texture cache off (every text rendered anew, as Text_Draw does), for measuring.
    void SetTextCacheEnabled(bool enabled) { text_cache_enabled_ = enabled; }
    // Draws a HUD text in the Geneva family through the text cache.
    void DrawText(SdlPlatform& platform, float size, SDL_Color color, float x, float baseline_y,
                  std::string_view mac_roman, TeskFontFamily family = kFontFamilyGeneva);
    TeskFontCache& Fonts();

    std::int16_t InterfaceId() const { return interface_id_; }
    bool Installed() const { return installed_; }
    const InterfaceLayout& Layout() const { return layout_; }
    std::int32_t CockpitWidth() const { return cockpit_width_; }
    std::int32_t CockpitHeight() const { return cockpit_height_; }
    bool HasX2Indicator() const { return x2_texture_ != nullptr; }
    std::uint32_t OverlayOutlineColor() const { return overlay_outline_color_; }
    std::uint32_t OverlayHighlightColor() const { return overlay_highlight_color_; }
    const RadarBlinkState& RadarBlink() const { return blink_; }
    bool StaticTexturesLoaded() const { return static_loaded_; }
    std::map<std::int16_t, HudTargetImage>& TargetPortraits() { return target_portraits_; }
    // The portrait of a ship class (PICT 3000 + its portrait index, else + the class index), loaded
    // once; nothing when it is missing, undecodable or failed to upload (never retried).
    const HudTargetImage* TargetPortrait(SdlPlatform& platform, const ScenarioTables& tables,
                                         std::int16_t class_index);

private:
    void LoadStaticTextures(SdlPlatform& platform);

    std::int16_t interface_id_ = -1;
    InterfaceLayout layout_;
    bool installed_ = false;
    std::unique_ptr<SdlTexture> cockpit_texture_;
    std::int32_t cockpit_width_ = 0;
    std::int32_t cockpit_height_ = 0;
    std::unique_ptr<SdlTexture> x2_texture_;
    std::int32_t x2_width_ = 0;
    std::int32_t x2_height_ = 0;
    std::unique_ptr<TeskFontCache> fonts_;
    std::uint32_t overlay_outline_color_ = 0xffffff;
    std::uint32_t overlay_highlight_color_ = 0x404040;
    std::map<std::int16_t, HudTargetImage> target_portraits_;
    FlightSpriteCache* sprite_cache_ = nullptr;
    RadarBlinkState blink_;
    bool static_loaded_ = false;
    std::mt19937 random_{kHudRandomSeed};
    std::array<std::unique_ptr<SdlTexture>, kRadarStaticFrames> static_textures_;
    TextTextureCache text_cache_;
    bool text_cache_enabled_ = true;
};

// Fills the part of an aligned gauge that current / maximum (clamped to 0..1; 0 when the maximum is
// not above 0) covers, in the layout colour.
void HudGauge_Draw(SDL_Renderer* renderer, const InterfaceRect& rect, double current, double maximum,
                   const InterfaceColor& color);

// An SDL colour of a layout colour, opaque.
SDL_Color HudColor(const InterfaceColor& color);

// The text of the flight string list's entry when present and not empty, else the fallback.
std::string HudText_Lookup(const HudTextEntry& entry);
// For list 4003 'STR ' 9400 + index - 1, for 4002 'STR ' 9200 + index - 1, else the list's entry;
// the fallback when missing or empty.
std::string HudText_ListEntryOr(std::int16_t list, std::uint16_t index, std::string_view fallback);
// "100%" at or above the maximum, "0%" at or below 0, else the rounded percentage.
std::string HudText_Percent(double value, double maximum);
// The text centred between the rectangle's left and right, its baseline at top + offset; nothing for
// an empty text.
void HudText_DrawCentered(SdlPlatform& platform, HudRenderer& hud, const InterfaceRect& rect, float baseline_offset,
                          float size, SDL_Color color, std::string_view mac_roman);
// The text at x; returns x plus its measured width (measured for an empty text too).
float HudText_DrawAt(SdlPlatform& platform, HudRenderer& hud, float x, float baseline_y, float size,
                     SDL_Color color, std::string_view mac_roman);

}  // namespace game
