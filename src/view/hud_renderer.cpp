// The flight HUD: installation from the interface record, the panel's scale and placement, the
// cockpit, the gauges, the x2 indicator, the status line and the text routines the panels share.
#include "view/hud_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ai/ship_queries.hpp"
#include "core/cicn_decoder.hpp"
#include "core/log.hpp"
#include "core/pict_decoder.hpp"
#include "core/resource_db.hpp"
#include "core/resource_loaders.hpp"
#include "core/string_lookup.hpp"
#include "platform/placement.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/text_draw.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "view/hud_escort_menu.hpp"
#include "view/hud_target_panel.hpp"
#include "view/hud_text_panels.hpp"

namespace game {

namespace {

constexpr int kDefaultInterfaceId = 128;
constexpr std::uint32_t kBlinkIntervalMs = 250;
constexpr std::int16_t kFlightStringList = 2002;
constexpr TeskFontFamily kStatusFamily = kFontFamilySystem;
constexpr float kStatusSize = 12.0f;
constexpr float kStatusX = 25.0f;
// The status line's baseline sits 5 + 26 - 12 = 19 above the overlay's bottom edge.
constexpr float kStatusBaselineAboveBottom = 5.0f + 26.0f - 12.0f;

// Packs to 0xRRGGBB, so (255, 128, 0) becomes 0xFF8000. DrawEscortMenu takes the parts out again
// with shifts of 16, 8 and 0, so both sides must keep this order.
std::uint32_t PackRgb(const TeskRgbColor& color) {
    return (std::uint32_t{color.red} << 16) | (std::uint32_t{color.green} << 8) | color.blue;
}

// The interface id the player's ship class asks for.
int InterfaceIdFor(const GameState& game) {
    const ShipClass* ship_class =
        Scenario_FindShipClass(game.scenario, static_cast<std::int16_t>(game.player->ship_class_id + 128));
    if (ship_class == nullptr) {
        return kDefaultInterfaceId;
    }
    const std::int16_t index = ship_class->government != -1 ? ship_class->government : ship_class->defence_government;
    const Government* government = Scenario_FindGovernmentByIndex(game.scenario, index);
    if (government == nullptr || government->interface_id < kDefaultInterfaceId) {
        return kDefaultInterfaceId;
    }
    return government->interface_id;
}

}  // namespace

std::int64_t Hud_SaturatingRound(double value) {
    // NaN would pass through the clamp, and converting it or an out-of-range value to an integer
    // is undefined. With NaN caught here and infinities clamped, the cast gets a value it can
    // represent.
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double kLimit = 9.2e18;  // inside the 64-bit range, with room for the rounding
    const double clamped = std::clamp(value, -kLimit, kLimit);
    return static_cast<std::int64_t>(std::round(clamped));
}

// Takes the tightest of three limits so that the cockpit fits both ways and never exceeds the
// interface scale. A 1024 x 768 window with a 200 x 800 cockpit at scale 1 gives min(0.96, 5.12,
// 1) = 0.96. A cockpit size of 0, as Install leaves it without a picture, uses the design size.
float HudLayout_Scale(float window_width, float window_height, int cockpit_width, int cockpit_height, float ui_scale) {
    const float cw = cockpit_width > 0 ? static_cast<float>(cockpit_width) : static_cast<float>(kHudPanelWidth);
    const float ch = cockpit_height > 0 ? static_cast<float>(cockpit_height) : static_cast<float>(kHudPanelDesignHeight);
    return std::min({window_height / ch, window_width / cw, ui_scale});
}

// The window's width in panel units: 1024 at scale 0.96 is 1066.67 and gives 1067. A zero,
// negative or non-finite scale is ignored and the window's width is used as it is.
std::uint16_t HudLayout_LogicalWidth(float window_width, float scale) {
    const double width = scale > 0.0f && std::isfinite(scale) ? static_cast<double>(window_width / scale)
                                                              : static_cast<double>(window_width);
    // Saturated to 32 bits first, then wrapped to 16 as the panel's arithmetic has it.
    const std::int64_t rounded = std::clamp<std::int64_t>(Hud_SaturatingRound(width),
                                                          std::numeric_limits<std::int32_t>::min(),
                                                          std::numeric_limits<std::int32_t>::max());
    // The wrap keeps the low 16 bits, so a width of 70000 comes out as 4464.
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(rounded)));
}

bool RadarBlink_Step(RadarBlinkState& state, std::uint32_t now, bool radar_static, std::mt19937& engine) {
    // The unsigned difference stays right when the millisecond counter wraps: a toggle 100 ms
    // before the wrap and a call 100 ms after it are 200 apart, still short of the interval.
    if (static_cast<std::uint32_t>(now - state.last_toggle_ms) < kBlinkIntervalMs) {
        return false;
    }
    // Counts from now and not from when the toggle was due, so a long pause causes one toggle
    // instead of a burst of overdue ones.
    state.last_toggle_ms = now;
    state.phase = state.phase == 0 ? 1 : 0;
    // The static flag is sampled at toggles, so static starts and stops on a blink step, up to one
    // interval late, and picks a frame at random at each step while it lasts.
    state.static_on = radar_static;
    if (state.static_on) {
        state.static_frame = Random_UniformBelow(engine, kRadarStaticFrames);
    }
    return true;
}

SDL_Color HudColor(const InterfaceColor& color) {
    return SDL_Color{color.Red(), color.Green(), color.Blue(), 255};
}

HudRenderer::HudRenderer() = default;

HudRenderer::~HudRenderer() {
    // Released in this order: the static textures, the portraits, the fonts, x2, the cockpit.
    for (std::unique_ptr<SdlTexture>& texture : static_textures_) {
        texture.reset();
    }
    target_portraits_.clear();
    fonts_.reset();
    x2_texture_.reset();
    cockpit_texture_.reset();
}

// The layout is the one thing the HUD cannot do without: if it cannot be read, the method returns
// before touching the colours and textures, and Draw does nothing. The pictures are optional and a
// failure there is merely logged. Calling it again replaces the earlier interface.
bool HudRenderer::Install(SdlPlatform& platform, GameState& game) {
    const auto id = static_cast<std::uint16_t>(InterfaceIdFor(game));
    std::optional<InterfaceLayout> layout = InterfaceLayout_Read(id);
    if (!layout) {
        Log_Warn("HUD: no interface layout {:#04x}; falling back to flat HUD", id);
        installed_ = false;
        return false;
    }
    interface_id_ = static_cast<std::int16_t>(id);
    layout_ = std::move(*layout);

    const ColrStyle style = Resource_LoadColr();
    // Without a valid style the overlay colours keep their present values.
    if (style.valid) {
        overlay_outline_color_ = PackRgb(style.map_colour);
        overlay_highlight_color_ = PackRgb(style.hud_highlight);
    }

    SDL_Renderer* renderer = platform.Renderer();
    const std::uint16_t pict_id = layout_.background_pict_id;
    // Old texture and sizes are dropped before loading, so a failure cannot leave the previous
    // interface's cockpit behind, and a size of 0 tells HudLayout_Scale to use the design size.
    cockpit_texture_.reset();
    cockpit_width_ = 0;
    cockpit_height_ = 0;
    // Each branch runs one stage and handles its failure; names declared in an earlier condition
    // stay in scope for the later ones, so the last branch can read the image. Sizes are set
    // there, after the upload has succeeded.
    if (const std::optional<std::vector<std::uint8_t>> bytes = Resource_LoadPict(static_cast<std::int16_t>(pict_id));
        !bytes) {
        Log_Info("HUD: cockpit PICT {:#04x} not found; flat HUD bars", pict_id);
    } else if (const std::optional<DecodedImage> image = Pict_Decode(*bytes); !image) {
        Log_Warn("HUD: cockpit PICT {:#04x} could not be decoded", pict_id);
    } else if (cockpit_texture_ = SdlTexture_CreateFromRgba(renderer, image->width, image->height, image->pixels);
               cockpit_texture_ == nullptr) {
        // "uploaded failed" is the line's established wording.
        Log_Warn("HUD: cockpit PICT {:#04x} uploaded failed", pict_id);
    } else {
        cockpit_width_ = image->width;
        cockpit_height_ = image->height;
    }

    // Same staged load as for the cockpit. Without this texture Draw just leaves the indicator
    // out.
    x2_texture_.reset();
    x2_width_ = 0;
    x2_height_ = 0;
    if (const std::optional<std::vector<std::uint8_t>> bytes = Resource_GetBytes(kCicnResourceType, kHudX2IndicatorCicn);
        !bytes) {
        Log_Info("HUD: x2 indicator cicn {} not found", kHudX2IndicatorCicn);
    } else if (const std::optional<DecodedImage> image = Cicn_Decode(*bytes); !image) {
        Log_Warn("HUD: x2 indicator cicn {} could not be decoded", kHudX2IndicatorCicn);
    } else if (x2_texture_ = SdlTexture_CreateFromRgba(renderer, image->width, image->height, image->pixels);
               x2_texture_ == nullptr) {
        Log_Warn("HUD: x2 indicator cicn {} upload failed", kHudX2IndicatorCicn);
    } else {
        x2_width_ = image->width;
        x2_height_ = image->height;
    }

    installed_ = true;
    Log_Info("HUD: installed interface {:#04x} (cockpit PICT {:#04x}, {}x{})", id, pict_id, cockpit_width_,
             cockpit_height_);
    return true;
}

// Creates the font cache at first use. The reference holds until the renderer is destroyed, so
// callers must not keep it longer.
TeskFontCache& HudRenderer::Fonts() {
    if (fonts_ == nullptr) {
        fonts_ = std::make_unique<TeskFontCache>();
    }
    return *fonts_;
}

void HudRenderer::DrawText(SdlPlatform& platform, float size, SDL_Color color, float x, float baseline_y,
                           std::string_view mac_roman, TeskFontFamily family) {
    // Both paths get the same arguments, so switching the cache changes how the text is drawn, not
    // where or in which style.
    if (text_cache_enabled_) {
        text_cache_.Draw(platform, Fonts(), family, size, 0, color, x, baseline_y, mac_roman);
    } else {
        Text_Draw(platform, Fonts(), family, size, 0, color, x, baseline_y, mac_roman);
    }
}

void HudGauge_Draw(SDL_Renderer* renderer, const InterfaceRect& rect, double current, double maximum,
                   const InterfaceColor& color) {
    // A maximum of 0 or less gives an empty gauge and avoids the division; 150 of 100 is limited
    // to a full one, so the fill cannot exceed its rectangle.
    const double fraction = maximum > 0.0 ? std::clamp(current / maximum, 0.0, 1.0) : 0.0;
    const HudFloatRect section = HudGauge_FillRect(rect, fraction);
    if (section.width > 0.0f && section.height > 0.0f) {
        SDL_SetRenderDrawColor(renderer, color.Red(), color.Green(), color.Blue(), 255);
        const SDL_FRect area{section.x, section.y, section.width, section.height};
        SDL_RenderFillRect(renderer, &area);
    }
}

// Needs a successful Install. The cockpit is painted first because the radar, gauges and panel
// texts lie on top of it, and the overlay comes last, in a placement of its own.
void HudRenderer::Draw(SdlPlatform& platform, GameState& game, bool landed) {
    if (!installed_) {
        return;
    }
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }
    Fonts();
    const FloatSize window = platform.WindowSize();
    const float s = HudLayout_Scale(window.width, window.height, cockpit_width_, cockpit_height_, platform.ui_scale);
    Placement placement = Placement_ScaledWindow(window.width, window.height, s);
    placement.anchor_x = 0.5f;
    placement.anchor_y = 0.5f;
    // A named object, so that the placement lasts until the end of the method: DrawRadar and the
    // panel methods read the logical width from platform.placement instead of receiving it.
    PlacementScope scope(platform, placement);
    const std::uint16_t lw = HudLayout_LogicalWidth(window.width, s);
    // Signed on purpose: a logical width smaller than the panel gives a negative left edge, so the
    // panel stays flush right and loses its left side.
    const float panel_left = static_cast<float>(static_cast<std::int16_t>(lw - kHudPanelWidth));

    if (game.x2_mode_active && !landed && x2_texture_ != nullptr) {
        const SDL_FRect area{0.0f, 0.0f, static_cast<float>(x2_width_), static_cast<float>(x2_height_)};
        SDL_RenderTexture(renderer, x2_texture_->Get(), nullptr, &area);
    }
    if (cockpit_texture_ != nullptr) {
        const SDL_FRect area{panel_left, 0.0f, static_cast<float>(cockpit_width_),
                             static_cast<float>(cockpit_height_)};
        SDL_RenderTexture(renderer, cockpit_texture_->Get(), nullptr, &area);
    }

    DrawRadar(platform, game, landed);

    const Ship& player = *game.player;
    // Without valid statistics each current value serves as its own maximum, so a gauge with a
    // positive value shows full and one at 0 shows empty.
    const bool valid = game.player_stats_valid;
    const double max_shield = valid ? game.max_shield : player.shield;
    const double max_armor = valid ? game.max_armor : player.armor;
    const double max_fuel = valid ? game.fuel_capacity : player.fuel_points;
    HudGauge_Draw(renderer, InterfaceRect_AlignToPanel(layout_.shield_rect, lw), player.shield, max_shield,
                  layout_.shield_color);
    HudGauge_Draw(renderer, InterfaceRect_AlignToPanel(layout_.armor_rect, lw), player.armor, max_armor,
                  layout_.armor_color);
    // A disabled ship shows no fuel, neither the main fill nor the partial one.
    if (!Ship_IsDisabled(game, player)) {
        const InterfaceRect fuel = InterfaceRect_AlignToPanel(layout_.fuel_rect, lw);
        HudGauge_Draw(renderer, fuel, player.fuel_points, max_fuel, layout_.fuel_full_color);
        // The partial section is painted after the main fill and in its own colour, so it stays
        // visible where the two meet.
        const HudFloatRect partial =
            HudGauge_PartialFuelRect(fuel, player.fuel_points, static_cast<float>(max_fuel));
        if (partial.width > 0.0f && partial.height > 0.0f) {
            const InterfaceColor& c = layout_.fuel_partial_color;
            SDL_SetRenderDrawColor(renderer, c.Red(), c.Green(), c.Blue(), 255);
            const SDL_FRect area{partial.x, partial.y, partial.width, partial.height};
            SDL_RenderFillRect(renderer, &area);
        }
    }

    const SDL_Color bright = HudColor(layout_.text_bright_color);
    const SDL_Color dim = HudColor(layout_.text_dim_color);
    DrawNavPanel(platform, game, bright, dim);
    DrawWeaponPanel(platform, game, bright, dim);
    DrawTargetPanel(platform, game, bright, dim);
    DrawCargoPanel(platform, game, bright, dim);

    DrawOverlay(platform, game);
    // Closes the text cache's frame once the panels and the overlay have drawn their texts; ending
    // it earlier would split one frame's texts over two.
    text_cache_.EndFrame();
}

namespace {

// A panel's layout rectangle on the panel of the current placement's rounded logical width.
InterfaceRect PanelRect(const SdlPlatform& platform, const InterfaceRect& rect) {
    // Takes the width from the current placement, so the panel methods line up with the cockpit
    // while they run inside the scope that Draw sets up.
    return InterfaceRect_AlignToPanel(rect, static_cast<std::uint16_t>(std::lround(platform.placement.logical_width)));
}

}  // namespace

void HudRenderer::DrawNavPanel(SdlPlatform& platform, GameState& game, SDL_Color bright, SDL_Color dim) {
    const InterfaceRect rect = PanelRect(platform, layout_.nav_rect);
    if (rect.Empty()) {
        return;
    }
    const float size = static_cast<float>(layout_.status_font_size);
    for (const HudPanelText& text : HudNavPanel_Texts(game)) {
        // The baselines are offsets from the top of the panel; HudText_DrawCentered adds the top
        // and skips empty texts.
        HudText_DrawCentered(platform, *this, rect, text.baseline, size, text.bright ? bright : dim, text.text);
    }
}

void HudRenderer::DrawWeaponPanel(SdlPlatform& platform, GameState& game, SDL_Color bright, SDL_Color dim) {
    const InterfaceRect rect = PanelRect(platform, layout_.weapon_rect);
    if (rect.Empty()) {
        return;
    }
    const HudPanelText text = HudWeaponPanel_Text(game);
    HudText_DrawCentered(platform, *this, rect, text.baseline, static_cast<float>(layout_.status_font_size),
                         text.bright ? bright : dim, text.text);
}

void HudRenderer::DrawCargoPanel(SdlPlatform& platform, GameState& game, SDL_Color bright, SDL_Color dim) {
    const InterfaceRect rect = PanelRect(platform, layout_.cargo_rect);
    if (rect.Empty()) {
        return;
    }
    const float size = static_cast<float>(layout_.status_font_size);
    for (const HudPanelText& text : HudCargoPanel_Texts(game)) {
        // HudText_DrawAt, unlike HudText_DrawCentered, does not test for empty texts, so they are
        // skipped here.
        if (text.text.empty()) {
            continue;
        }
        HudText_DrawAt(platform, *this, static_cast<float>(rect.left) + text.x,
                       static_cast<float>(rect.top) + text.baseline, size, text.bright ? bright : dim, text.text);
    }
}

void HudRenderer::DrawTargetPanel(SdlPlatform& platform, GameState& game, SDL_Color bright, SDL_Color dim) {
    const std::uint16_t lw = static_cast<std::uint16_t>(std::lround(platform.placement.logical_width));
    const InterfaceRect rect = InterfaceRect_AlignToPanel(layout_.target_rect, lw);
    if (rect.Empty()) {
        return;
    }
    const float size = static_cast<float>(layout_.status_font_size);
    // A subtitle size of 0 in the layout means the same size as the other texts.
    const float subsize = layout_.subtitle_font_size != 0 ? static_cast<float>(layout_.subtitle_font_size) : size;
    const HudTargetTexts texts = HudTargetPanel_Texts(game);
    // Without a target the panel shows its status text alone, dim, with none of the steps below.
    if (!texts.has_target) {
        HudText_DrawCentered(platform, *this, rect, 47.0f, size, dim, texts.status_text);
        return;
    }
    HudText_DrawCentered(platform, *this, rect, 16.0f, size, bright, texts.name);
    if (texts.class_index >= 0) {
        // Drawn before the subtitle so that the text lies over the picture. The portrait is fitted
        // to 128 x 64 around the panel's centre whatever its own size; left 10 and right 150 give
        // 161 / 2 - 64 = 16.5. Without a portrait the texts still appear.
        if (const HudTargetImage* image = TargetPortrait(platform, game.scenario, texts.class_index)) {
            const SDL_FRect area{static_cast<float>(rect.right + rect.left + 1) * 0.5f - 64.0f,
                                 static_cast<float>(rect.bottom + rect.top + 1) * 0.5f - 32.0f, 128.0f, 64.0f};
            SDL_RenderTexture(platform.Renderer(), image->texture->Get(), nullptr, &area);
        }
    }
    HudText_DrawCentered(platform, *this, rect, 29.0f, subsize, bright, texts.subtitle);
    const float baseline = static_cast<float>(rect.bottom - 6);
    // HudText_DrawCentered adds the panel's top again, so it is taken off here. With top 200 and
    // bottom 290 the baseline is 284 and the offset 84; the calls to HudText_DrawAt below take the
    // absolute 284.
    const float offset = baseline - static_cast<float>(rect.top);
    if (texts.status_centered) {
        HudText_DrawCentered(platform, *this, rect, offset, size, texts.status_centered_bright ? bright : dim,
                             texts.status_text);
        return;
    }
    float x = static_cast<float>(rect.left + 5);
    if (!texts.status_label.empty()) {
        // The label returns the position where it ends, and the value starts there; without a
        // label the value starts 5 pixels in from the left.
        x = HudText_DrawAt(platform, *this, x, baseline, size, dim, texts.status_label);
    }
    HudText_DrawAt(platform, *this, x, baseline, size, bright, texts.status_value);
    if (!texts.right_label.empty()) {
        // The text is measured first so that it ends 7 pixels before the right edge whatever its
        // length.
        const float width = static_cast<float>(Fonts().TextWidth(kFontFamilyGeneva, size, 0, texts.right_label));
        HudText_DrawAt(platform, *this, static_cast<float>(rect.right) - width - 7.0f, baseline, size, dim,
                       texts.right_label);
    }
}

const HudTargetImage* HudRenderer::TargetPortrait(SdlPlatform& platform, const ScenarioTables& tables,
                                                  std::int16_t class_index) {
    // Failed loads are stored as entries with a null texture, so a class without a usable portrait
    // is looked up and decoded once, not on every frame. Callers get null for such an entry and a
    // pointer into the map otherwise.
    if (const auto found = target_portraits_.find(class_index); found != target_portraits_.end()) {
        return found->second.texture != nullptr ? &found->second : nullptr;
    }
    HudTargetImage image;
    const ShipClass* ship_class = Scenario_FindShipClass(tables, static_cast<std::int16_t>(class_index + 128));
    // A class may name another picture through an index of 0 or more; otherwise its own index
    // counts, so class 5 without one uses picture 3005.
    const std::int16_t index =
        ship_class != nullptr && ship_class->pict3000_index >= 0 ? ship_class->pict3000_index : class_index;
    const int pict_id = 3000 + index;
    if (const std::optional<std::vector<std::uint8_t>> bytes = Resource_LoadPict(static_cast<std::int16_t>(pict_id))) {
        if (const std::optional<DecodedImage> decoded = Pict_Decode(*bytes)) {
            image.texture =
                SdlTexture_CreateFromRgba(platform.Renderer(), decoded->width, decoded->height, decoded->pixels);
            if (image.texture == nullptr) {
                Log_Warn("target panel: portrait PICT {:#x} upload failed", pict_id);
            } else {
                image.width = decoded->width;
                image.height = decoded->height;
            }
        }
    }
    // Stored whatever the outcome, since the empty entry is what marks a failure. The move leaves
    // the local image without its texture, so the result is read from the stored entry.
    const auto [slot, inserted] = target_portraits_.emplace(class_index, std::move(image));
    return slot->second.texture != nullptr ? &slot->second : nullptr;
}
void HudRenderer::DrawEscortMenu(SdlPlatform& platform, GameState& game) {
    if (game.escort_menu_fade <= 0) {
        return;
    }
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }
    constexpr float kLeft = 15.0f;
    constexpr float kRight = 175.0f;
    constexpr float kSize = 9.0f;
    const std::uint8_t alpha = HudEscortMenu_Alpha(game.escort_menu_fade);
    const SDL_Color white{255, 255, 255, alpha};
    const SDL_Color grey{64, 64, 64, alpha};
    // The box, outline and highlight need blending for their alpha to show during the fade. Both
    // early returns come before this line, so the mode is restored at the end whenever it is
    // switched on.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const SDL_FRect box{kLeft, 150.0f, 160.0f, 120.0f};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, alpha);
    SDL_RenderFillRect(renderer, &box);
    // The casts keep the low 8 bits after each shift, which takes red, green and blue out of the
    // packed colour.
    SDL_SetRenderDrawColor(renderer, static_cast<std::uint8_t>(overlay_outline_color_ >> 16),
                           static_cast<std::uint8_t>(overlay_outline_color_ >> 8),
                           static_cast<std::uint8_t>(overlay_outline_color_), alpha);
    SDL_RenderRect(renderer, &box);

    Fonts();
    const std::optional<std::string> title = Str_GetListEntry(kFlightStringList, 133);
    // A missing title leaves its line blank; the rows have fixed positions and do not move up.
    if (title && !title->empty()) {
        const float width = static_cast<float>(Fonts().TextWidth(kFontFamilyGeneva, kSize, 0, *title));
        DrawText(platform, kSize, white, (kLeft + kRight) / 2.0f - width / 2.0f, 165.0f, *title);
    }
    int row = 0;
    for (const HudEscortMenuRow& r : HudEscortMenu_Rows(game)) {
        // Rows are 18 pixels apart. Row index 2 gives 36, so its highlight starts at 216 and its
        // text baseline is at 226, inside the 13-pixel bar.
        const float t = static_cast<float>(row++ * 18);
        if (r.highlighted) {
            SDL_SetRenderDrawColor(renderer, static_cast<std::uint8_t>(overlay_highlight_color_ >> 16),
                                   static_cast<std::uint8_t>(overlay_highlight_color_ >> 8),
                                   static_cast<std::uint8_t>(overlay_highlight_color_), alpha);
            const SDL_FRect highlight{19.0f, t + 180.0f, 152.0f, 13.0f};
            SDL_RenderFillRect(renderer, &highlight);
        }
        const SDL_Color colour = r.available ? white : grey;
        const float baseline = t + 190.0f;
        // The number's end is the start of the name, so the two join without a measured column.
        const float x = HudText_DrawAt(platform, *this, 22.0f, baseline, kSize, colour, r.number);
        if (!r.text.empty()) {
            HudText_DrawAt(platform, *this, x, baseline, kSize, colour, r.text);
        }
        if (!r.command.empty()) {
            // Right-aligned to end at 168, 7 pixels inside the box. White fits here because
            // HudEscortMenu_Rows fills in a command for available groups only.
            const float width = static_cast<float>(Fonts().TextWidth(kFontFamilyGeneva, kSize, 0, r.command));
            HudText_DrawAt(platform, *this, kRight - 7.0f - width, baseline, kSize, white, r.command);
        }
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

void HudRenderer::DrawOverlay(SdlPlatform& platform, GameState& game) {
    const FloatSize window = platform.WindowSize();
    // The overlay follows the interface scale alone, not the cockpit's fit, so menu and status
    // line keep their size when the cockpit is shrunk to the window.
    PlacementScope scope(platform, Placement_ScaledWindow(window.width, window.height, platform.ui_scale));
    DrawEscortMenu(platform, game);
    // A message whose time has passed is hidden at once, before the world step clears it.
    const bool current = game.status_message_expiry_ms == 0 || platform.GameTicks() < game.status_message_expiry_ms;
    if (game.status_message_active && current) {
        const TeskRgbColor& c = game.status_message_color;
        // Measured up from the bottom edge: a logical height of 600 puts the baseline at 581.
        DrawText(platform, kStatusSize, SDL_Color{c.red, c.green, c.blue, 255}, kStatusX,
                 platform.placement.logical_height - kStatusBaselineAboveBottom, game.status_message_text,
                 kStatusFamily);
    }
}

std::string HudText_Lookup(const HudTextEntry& entry) {
    std::optional<std::string> text = Str_GetListEntry(kFlightStringList, entry.entry);
    // An entry that exists but is empty counts as missing, so the built-in text is used for both.
    if (text && !text->empty()) {
        return std::move(*text);
    }
    return std::string(entry.fallback);
}

std::string HudText_ListEntryOr(std::int16_t list, std::uint16_t index, std::string_view fallback) {
    std::optional<std::string> text;
    // These two lists go through a lookup that also takes a string base, 9400 or 9200; the others
    // are read from the list directly. An empty result leads to the fallback on every path.
    if (list == 4003) {
        text = Str_GetStringOrListEntry(list, index, 9400);
    } else if (list == 4002) {
        text = Str_GetStringOrListEntry(list, index, 9200);
    } else {
        text = Str_GetListEntry(list, index);
    }
    if (text && !text->empty()) {
        return std::move(*text);
    }
    return std::string(fallback);
}

// The two early tests leave 0 < value < maximum for the division, so it never divides by zero: 0
// of 0 already gives "100%". Rounding can still reach the ends, as 199.5 of 200 is 99.75 and gives
// "100%", and 1 of 300 gives "0%".
std::string HudText_Percent(double value, double maximum) {
    if (value >= maximum) {
        return "100%";
    }
    if (value <= 0.0) {
        return "0%";
    }
    const double percent = std::clamp(value / maximum * 100.0, 0.0, 100.0);
    return std::to_string(static_cast<int>(std::round(percent))) + "%";
}

void HudText_DrawCentered(SdlPlatform& platform, HudRenderer& hud, const InterfaceRect& rect, float baseline_offset,
                          float size, SDL_Color color, std::string_view mac_roman) {
    if (mac_roman.empty()) {
        return;
    }
    // Measured with the same size and plain style as the drawing; the centring holds as long as
    // the family matches as well.
    const int width = hud.Fonts().TextWidth(kFontFamilyGeneva, size, 0, mac_roman);
    const float x = static_cast<float>(rect.left + rect.right) / 2.0f - static_cast<float>(width) / 2.0f;
    hud.DrawText(platform, size, color, x, static_cast<float>(rect.top) + baseline_offset, mac_roman);
}

// Returns the x where the text ends, so that a caller can place the next piece directly behind it,
// as the target panel does with label and value.
float HudText_DrawAt(SdlPlatform& platform, HudRenderer& hud, float x, float baseline_y, float size, SDL_Color color,
                     std::string_view mac_roman) {
    hud.DrawText(platform, size, color, x, baseline_y, mac_roman);
    return x + static_cast<float>(hud.Fonts().TextWidth(kFontFamilyGeneva, size, 0, mac_roman));
}

}  // namespace game
