// The radar: its geometry and HudRenderer::DrawRadar.
#include "view/hud_radar.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/log.hpp"
#include "core/resource_db.hpp"
#include "core/resource_loaders.hpp"
#include "core/cicn_decoder.hpp"
#include "flight/radar_interference.hpp"
#include "flight/targeting_queries.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/sprite_sheet.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "view/flight_sprite_cache.hpp"
#include "view/hud_renderer.hpp"

namespace game {

namespace {

constexpr float kDegreesPerRadian = 57.2957764f;
constexpr float kRadiansPerDegree = 0.0174532924f;
constexpr float kArrowTail = 25.0f;
constexpr float kArrowTip = 50.0f;
constexpr float kArrowBarb = 6.0f;
constexpr float kArrowBarbAngle = 135.0f;
constexpr float kFarOutSquared = 7000000.0f;
constexpr std::int16_t kRadarStaticFirstPpat = 128;
constexpr int kStellarSpriteBase = 1000;
constexpr int kNoSpriteFrameWidth = 32;
constexpr std::int16_t kHeavyShipMass = 100;
constexpr std::int16_t kNavModeHyperspace = 3;

// The ceiling makes the value whole, so the rounding that follows changes nothing more; it is used
// for its limits, which turn NaN into 0 and keep huge values inside 64 bits.
std::int64_t SaturatingCeil(double value) {
    return Hud_SaturatingRound(std::ceil(value));
}

void SetDrawColor(SDL_Renderer* renderer, const TeskRgbColor& color) {
    SDL_SetRenderDrawColor(renderer, color.red, color.green, color.blue, 255);
}

TeskRgbColor LayoutColor(const InterfaceColor& color) {
    return {color.Red(), color.Green(), color.Blue()};
}

HudBox BoxAround(std::int64_t x, std::int64_t y, std::int64_t half) {
    return {x - half, y - half, x + half, y + half};
}

}  // namespace

// Boxes that do not meet give crossed bounds, such as left 12 and right 10. They are left that
// way, because Empty() recognises them and the drawing code tests it.
HudBox HudBox_Intersect(const HudBox& a, const HudBox& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

std::int64_t Radar_BlipCoordinate(float centre, float object, float player) {
    const float difference = object - player;
    const std::int64_t inner = SaturatingCeil(difference);
    const double placed = static_cast<double>(centre) + static_cast<double>(inner) / 32.0;
    return SaturatingCeil(static_cast<float>(placed));
}

int Radar_StellarHalfSize(int frame_width) {
    if (frame_width < 90) {
        return 1;
    }
    return frame_width < 200 ? 2 : 3;
}

// Right and bottom count as exclusive here, unlike in the circle code. A box from 10 to 12 fills
// pixels 10 and 11 in both directions, so the half-size 1 boxes of the radar come out as solid 2 x
// 2 blocks.
std::array<SDL_FRect, 4> HudBox_OutlineStrips(const HudBox& box) {
    if (box.Empty()) {
        return {};
    }
    const auto l = static_cast<float>(box.left);
    const auto t = static_cast<float>(box.top);
    const auto r = static_cast<float>(box.right);
    const auto b = static_cast<float>(box.bottom);
    const float w = r - l;
    const float h = b - t;
    return {{{l, t, w, 1.0f}, {l, b - 1.0f, w, 1.0f}, {l, t, 1.0f, h}, {r - 1.0f, t, 1.0f, h}}};
}

// Draws in the renderer's current colour, which the caller has to set first.
void HudDraw_BoxOutline(SDL_Renderer* renderer, const HudBox& box) {
    if (box.Empty()) {
        return;
    }
    const std::array<SDL_FRect, 4> strips = HudBox_OutlineStrips(box);
    SDL_RenderFillRects(renderer, strips.data(), static_cast<int>(strips.size()));
}

void HudDraw_CircleInBox(SDL_Renderer* renderer, const HudBox& box) {
    // At most a few dozen points: gathered and drawn in one call.
    std::array<SDL_FPoint, 64> points{};
    int count = 0;
    HudCircle_ForEachPoint(box, [&](std::int64_t x, std::int64_t y) {
        // A full buffer is sent off before the next point is stored, so the index stays below 64
        // and a larger circle simply takes several calls. Points on the axes arrive twice, so the
        // count can exceed the number of distinct pixels.
        if (count == static_cast<int>(points.size())) {
            SDL_RenderPoints(renderer, points.data(), count);
            count = 0;
        }
        points[static_cast<std::size_t>(count++)] = {static_cast<float>(x), static_cast<float>(y)};
    });
    if (count > 0) {
        SDL_RenderPoints(renderer, points.data(), count);
    }
}

// Compares squares to avoid a root; the limit is about 2645.75 from the origin. (2000, 1700) gives
// 6890000 and is not far out, (2000, 1750) gives 7062500 and is.
bool Radar_PlayerFarOut(float px, float py) {
    return px * px + py * py > kFarOutSquared;
}

// The angle runs clockwise from straight up on the screen, hence sine for x and minus cosine for
// y. A player at (3000, 0) gives -90, turned into 270, and the shaft runs left from about cx - 25
// to cx - 50, toward the origin.
std::array<HudLine, 3> Radar_HomeArrow(float cx, float cy, float px, float py) {
    float a = std::atan2(-px, py) * kDegreesPerRadian;
    if (a < 0.0f) {
        a += 360.0f;
    }
    const float t = a * kRadiansPerDegree;
    const auto up = [](float v) { return std::ceil(v); };
    const float tail_x = up(cx + kArrowTail * std::sin(t));
    const float tail_y = up(cy - kArrowTail * std::cos(t));
    const float tip_x = up(cx + kArrowTip * std::sin(t));
    const float tip_y = up(cy - kArrowTip * std::cos(t));
    std::array<HudLine, 3> lines{};
    lines[0] = {tail_x, tail_y, tip_x, tip_y};
    // Turning 135 degrees from the shaft's direction points the barbs backward from the tip. For a
    // shaft at 270 they lie at 135 and 405 degrees, down right and up right.
    const std::array<float, 2> barbs = {a - kArrowBarbAngle, a + kArrowBarbAngle};
    for (std::size_t k = 0; k < barbs.size(); ++k) {
        const float u = barbs[k] * kRadiansPerDegree;
        // The barbs start from the tip after its rounding, so they meet the shaft exactly.
        lines[k + 1] = {tip_x, tip_y, up(tip_x + kArrowBarb * std::sin(u)), up(tip_y - kArrowBarb * std::cos(u))};
    }
    return lines;
}

void HudRenderer::LoadStaticTextures(SdlPlatform& platform) {
    // Set before the loop and whatever its outcome, so a missing or undecodable pattern is not
    // looked up and logged again on every frame of static.
    static_loaded_ = true;
    Log_Todo(
        "radar static: ppat lookup uses first-match archive order, not the original newest-first order (ppat 128 "
        "only)");
    for (int i = 0; i < kRadarStaticFrames; ++i) {
        const auto id = static_cast<std::int16_t>(kRadarStaticFirstPpat + i);
        const std::optional<std::vector<std::uint8_t>> bytes = Resource_GetBytes(kPpatResourceType, id);
        // One missing pattern does not stop the others. Its slot gets no texture here, and
        // DrawRadar tests the slot before it draws.
        if (!bytes) {
            Log_Warn("radar static: ppat {} is missing", id);
            continue;
        }
        const std::optional<DecodedImage> image = Ppat_Decode(*bytes);
        if (!image) {
            continue;  // the slot stays as it was
        }
        static_textures_[static_cast<std::size_t>(i)] =
            SdlTexture_CreateFromRgba(platform.Renderer(), image->width, image->height, image->pixels);
    }
}

// Expects the HUD's placement to be in force, since the panel alignment comes from its logical
// width, and game.player to be set. Later drawing covers earlier drawing: background, stellars,
// ships, the player's dot, then the home arrow.
void HudRenderer::DrawRadar(SdlPlatform& platform, GameState& game, bool landed) {
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }
    const auto logical_width =
        static_cast<std::uint16_t>(Hud_SaturatingRound(static_cast<double>(platform.placement.logical_width)));
    const InterfaceRect r = InterfaceRect_AlignToPanel(layout_.radar_rect, logical_width);
    if (r.Empty()) {
        return;  // and the blink clock stands still
    }
    // Stepped before the drawing so that the static, the blinking target and the home arrow below
    // use the same phase within a frame.
    RadarBlink_Step(blink_, static_cast<std::uint32_t>(platform.GameTicks()), game.radar_static, random_);

    const HudBox radar{r.left, r.top, r.right, r.bottom};
    const bool relations = Radar_ShowsRelations(game);
    const bool mass = Radar_ShowsMass(game);
    // Without relation colours nothing is filled, and what was drawn there before, such as the
    // cockpit picture in HudRenderer::Draw, stays visible behind the blips.
    if (relations) {
        SetDrawColor(renderer, kRadarBlack);
        const SDL_FRect area{static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right - r.left),
                             static_cast<float>(r.bottom - r.top)};
        SDL_RenderFillRect(renderer, &area);
    }
    const float cx = static_cast<float>(r.left + r.right) * 0.5f;
    const float cy = static_cast<float>(r.top + r.bottom) * 0.5f;
    const Ship& player = *game.player;
    // The ship holds a zero-based system index while the lookup takes an id starting at 128, so
    // index 0 becomes 128. The result may be null and is tested at each use.
    const StarSystem* system =
        Scenario_FindSystem(game.scenario, static_cast<std::int16_t>(player.current_system_id + 128));

    // While landed, neither static nor blips are drawn, but the player's dot and the home arrow
    // below are still handled.
    if (!landed) {
        // Static replaces the whole picture: the early return also leaves out the player's dot and
        // the home arrow. A frame without a texture draws no pattern but still hides the blips.
        if (blink_.static_on) {
            if (!static_loaded_) {
                LoadStaticTextures(platform);
            }
            const std::unique_ptr<SdlTexture>& frame = static_textures_[static_cast<std::size_t>(blink_.static_frame)];
            if (frame != nullptr) {
                const SDL_FRect area{static_cast<float>(r.left), static_cast<float>(r.top),
                                     static_cast<float>(r.right - r.left), static_cast<float>(r.bottom - r.top)};
                SDL_RenderTextureTiled(renderer, frame->Get(), nullptr, 1.0f, &area);
            }
            SetDrawColor(renderer, kRadarBlack);
            return;
        }
        // The ship blips sit inside this test too, so an unknown system shows neither stellars nor
        // ships.
        if (system != nullptr) {
            for (const std::int16_t id : system->stellars) {
                const Stellar* stellar = id >= 128 ? Scenario_FindStellar(game.scenario, id) : nullptr;
                if (stellar == nullptr) {
                    continue;
                }
                const std::int64_t x = Radar_BlipCoordinate(cx, static_cast<float>(stellar->x), player.pos_x);
                const std::int64_t y = Radar_BlipCoordinate(cy, static_cast<float>(stellar->y), player.pos_y);
                SetDrawColor(renderer,
                             relations ? Radar_StellarColor(game, *stellar) : LayoutColor(layout_.radar_dim_color));
                // Stations, hypergates and wormholes become small blocks of fixed size, so they go
                // on to the next stellar without asking the cache for a sprite.
                const bool boxed = (stellar->flags & kStellarFlagStation) != 0 ||
                                   (stellar->flags2 & (kStellarFlag2Hypergate | kStellarFlag2Wormhole)) != 0;
                if (boxed) {
                    HudDraw_BoxOutline(renderer, HudBox_Intersect(BoxAround(x, y, 1), radar));
                    continue;
                }
                // Stands in when there is no cache, no sheet or a sheet without frames; a width of
                // 32 is below 90 and gives the smallest circle, half size 1.
                int frame_width = kNoSpriteFrameWidth;
                if (sprite_cache_ != nullptr) {
                    const SpriteSheet* sheet = sprite_cache_->Get(
                        renderer, static_cast<std::uint16_t>(kStellarSpriteBase + stellar->graphic));
                    if (sheet != nullptr && sheet->frame_count > 0) {
                        frame_width = sheet->width;
                    }
                }
                // The circle is fitted to the clipped box, not cut off by it. A box from 97 to 103
                // clipped at 100 becomes 97 to 100, so its centre moves to 99 and its radius
                // shrinks from 3 to 1.
                const HudBox circle = HudBox_Intersect(BoxAround(x, y, Radar_StellarHalfSize(frame_width)), radar);
                if (!circle.Empty()) {
                    HudDraw_CircleInBox(renderer, circle);
                }
            }
            for (std::size_t slot = 1; slot < kShipSlotCount; ++slot) {
                const Ship& ship = game.ships[slot];
                if (!ship.in_use || ship.current_system_id != player.current_system_id) {
                    continue;
                }
                // A cloaked ship is skipped when its cloak hides it from radar and the player's
                // scanner entry is not 1; either exception is enough to show it.
                if (Ship_IsCloaked(ship) && !Ship_HasRadarVisibleCloak(game, ship) &&
                    player.cloak_scanner_cache[1] != 1) {
                    continue;
                }
                const std::int64_t x = Radar_BlipCoordinate(cx, ship.pos_x, player.pos_x);
                const std::int64_t y = Radar_BlipCoordinate(cy, ship.pos_y, player.pos_y);
                TeskRgbColor color = relations ? Radar_ShipColor(game, ship) : LayoutColor(layout_.radar_dim_color);
                // The primary target alternates between its normal colour in phase 0 and the
                // brighter one in phase 1, which makes it blink.
                if (static_cast<int>(slot) == player.primary_target_ship_slot && blink_.phase == 1) {
                    color = relations ? kRadarLightGrey : LayoutColor(layout_.radar_bright_color);
                }
                SetDrawColor(renderer, color);
                // A null class stands both for the mass display being off and for an unknown
                // class; either way the ship falls through to a single point.
                const ShipClass* ship_class =
                    mass ? Scenario_FindShipClass(game.scenario, static_cast<std::int16_t>(ship.ship_class_id + 128))
                         : nullptr;
                if (ship_class != nullptr && ship_class->mass >= kHeavyShipMass) {
                    HudDraw_BoxOutline(renderer, HudBox_Intersect(BoxAround(x, y, 1), radar));
                } else if (x >= radar.left && x <= radar.right && y >= radar.top && y <= radar.bottom) {
                    SDL_RenderPoint(renderer, static_cast<float>(x), static_cast<float>(y));
                }
            }
        }
    }

    // Drawn after the other blips, so the player's dot stays on top of a ship or stellar at the
    // centre.
    SetDrawColor(renderer, relations ? Radar_ShipColor(game, player) : LayoutColor(layout_.radar_bright_color));
    SDL_RenderPoint(renderer, cx, cy);

    const bool has_stellar =
        system != nullptr && std::any_of(system->stellars.begin(), system->stellars.end(),
                                         [](std::int16_t id) { return id >= 128; });
    // The arrow shows in one blink phase and so flashes. It is left out in hyperspace mode and in
    // systems whose list holds no stellar id of 128 or more, where there is nothing to return to.
    if (blink_.phase == 1 && player.nav_mode != kNavModeHyperspace && has_stellar &&
        Radar_PlayerFarOut(player.pos_x, player.pos_y)) {
        SetDrawColor(renderer, LayoutColor(layout_.radar_dim_color));
        for (const HudLine& line : Radar_HomeArrow(cx, cy, player.pos_x, player.pos_y)) {
            SDL_RenderLine(renderer, line.x1, line.y1, line.x2, line.y2);
        }
    }
    SetDrawColor(renderer, kRadarBlack);
}

}  // namespace game
