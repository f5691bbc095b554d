// The territory overlay: built on the processor, uploaded once per build, drawn each frame.
#include "view/starmap_political_overlay.hpp"

#include <algorithm>
#include <cmath>

#include <SDL3/SDL_error.h>

#include "core/log.hpp"
#include "flight/system_knowledge.hpp"
#include "platform/sdl_platform.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"

namespace game {

namespace {

// Turns the star systems' political claims into a tint image and draws it over the map.
// CollectClaims keeps the systems that count and gives each a disc in image pixels; Build runs the
// discs through Influence into a Field, which holds the strongest value and its owner for each
// pixel, and then colours that field as RGBA. Drawing creates the texture the first time an
// overlay is shown and reuses it from then on, so a fresh build is what leads to a new upload.
// Build and the draw call share g_counters, which counts both for the whole process.
constexpr std::uint16_t kGovernmentClaimsNothing = 0x4;
constexpr std::uint16_t kGovernmentSmallTerritory = 0x2;

PoliticalOverlayCounters g_counters;

// One system's claim: its disc in image pixels and the strength its influence falls off with.
struct Claim {
    std::int16_t government = -1;
    double radius = 0.0;  // R
    double reach = 0.0;   // D = 2R
    double factor = 0.0;  // F
    float cx = 0.0f;
    float cy = 0.0f;
};

// The field being built: the strongest influence and its government per pixel.
struct Field {
    std::int32_t width = 1;
    std::int32_t height = 1;
    // 0 means that no claim reached the pixel. Stored values run from 1 to 255, since Influence
    // drops anything under 1 and caps the rest.
    std::vector<std::uint16_t> strength;
    std::vector<std::int16_t> owner;
};

std::vector<Claim> CollectClaims(GameState& game, const StarmapView& view, std::int32_t width, std::int32_t height) {
    std::vector<Claim> claims;
    const double span = static_cast<double>(view.span);
    for (std::size_t i = 0; i < game.scenario.systems.size(); ++i) {
        const StarSystem& system = game.scenario.systems[i];
        if (system.explored_level <= 0 || !system.known_on_map || system.government < 0) {
            continue;
        }
        const Government* government = Scenario_FindGovernmentByIndex(game.scenario, system.government);
        if (government == nullptr || !government->loaded || (government->flags2 & kGovernmentClaimsNothing) != 0 ||
            !System_IsInhabited(game, static_cast<std::int16_t>(i))) {
            continue;
        }
        const bool small = (government->flags2 & kGovernmentSmallTerritory) != 0;
        const double k = small ? 11.0 : 22.0;
        const double base = small ? 9.0 : 12.0;
        Claim claim;
        claim.government = system.government;
        claim.factor = small ? 0.4 : 0.2;
        // The first term shrinks as the map is zoomed out, while the base keeps a visible disc. At
        // span 1 a normal government gets 22 + 12 = 34 pixels and a reach of 68; a small one gets
        // 11 + 9 = 20 and a reach of 40.
        claim.radius = std::round(k / span) + base;
        claim.reach = 2.0 * claim.radius;
        // The negated test also drops a NaN reach, which `reach < 0.5` would let through to the
        // integer casts in Bounds.
        if (!(claim.reach >= 0.5)) {
            continue;
        }
        // Span is map units per pixel. A system at x 150 with the centre at 100, span 2 and a
        // width of 400 lands on 25 + 200 = 225.
        claim.cx = std::round((static_cast<float>(system.x) - view.center_x) / view.span +
                              static_cast<float>(width) * 0.5f);
        claim.cy = std::round((static_cast<float>(system.y) - view.center_y) / view.span +
                              static_cast<float>(height) * 0.5f);
        claims.push_back(claim);
    }
    return claims;
}

// The influence of a claim on one pixel, as the plain loop computes it.
inline void Influence(Field& field, const Claim& claim, double span, std::int32_t px, std::int32_t py) {
    const double dx = (static_cast<double>(px) + 0.5) - static_cast<double>(claim.cx);
    const double dy = (static_cast<double>(py) + 0.5) - static_cast<double>(claim.cy);
    const double d = std::sqrt(dx * dx + dy * dy);
    const double half = d / 2.0;
    // Falls to zero at d = 2R, which is why the reach is twice the radius. With R = 34, F = 0.2
    // and span 1 the value is about 231 at the centre, 173 at d = 34 and 0 at d = 68.
    const double v = (claim.radius * claim.radius - half * half) * claim.factor * span;
    if (v < 1.0) {
        return;
    }
    const auto s = static_cast<std::uint16_t>(std::min(v, 255.0));
    const std::size_t at = static_cast<std::size_t>(py) * static_cast<std::size_t>(field.width) +
                           static_cast<std::size_t>(px);
    // On a tie the earlier claim keeps the pixel, so the order of the systems table decides. Both
    // walks visit the claims in that order and therefore agree.
    if (s > field.strength[at]) {
        field.strength[at] = s;
        field.owner[at] = claim.government;
    }
}

// The loop bounds on one axis: max(0, floor(c - D)) .. min(size, ceil(c + D) + 1), exclusive.
void Bounds(float centre, double reach, std::int32_t size, std::int32_t& first, std::int32_t& end) {
    const double c = static_cast<double>(centre);
    // A disc wholly outside the image gives an empty range, not an error: centre -100 with reach
    // 68 yields first 0 and end -31, so the loop does not run.
    first = static_cast<std::int32_t>(std::max(0.0, std::floor(c - reach)));
    end = static_cast<std::int32_t>(std::min(static_cast<double>(size), std::ceil(c + reach) + 1.0));
}

PoliticalOverlay Build(GameState& game, const StarmapView& view, const StarmapRect& map, bool disc_walk) {
    ++g_counters.builds;
    Field field;
    field.width = std::max(1, static_cast<std::int32_t>(map.width));
    field.height = std::max(1, static_cast<std::int32_t>(map.height));
    const std::size_t count = static_cast<std::size_t>(field.width) * static_cast<std::size_t>(field.height);
    field.strength.assign(count, 0);
    field.owner.assign(count, -1);
    const double span = static_cast<double>(view.span);

    for (const Claim& claim : CollectClaims(game, view, field.width, field.height)) {
        std::int32_t x_first = 0;
        std::int32_t x_end = 0;
        std::int32_t y_first = 0;
        std::int32_t y_end = 0;
        Bounds(claim.cx, claim.reach, field.width, x_first, x_end);
        Bounds(claim.cy, claim.reach, field.height, y_first, y_end);
        for (std::int32_t py = y_first; py < y_end; ++py) {
            std::int32_t row_first = x_first;
            std::int32_t row_end = x_end;
            if (disc_walk) {
                // Pixels at distance D or more get no influence (v <= 0 there): walk only the row's
                // chord of the disc, one pixel wider on each side so that rounding cannot cut it.
                const double dy = (static_cast<double>(py) + 0.5) - static_cast<double>(claim.cy);
                const double chord2 = claim.reach * claim.reach - dy * dy;
                // The row misses the disc; going on would take the square root of a negative
                // number.
                if (chord2 <= 0.0) {
                    continue;
                }
                const double half = std::sqrt(chord2);
                // Pixel px is measured at px + 0.5, hence the shift by half a pixel. For cx = 100
                // and half = 10 the walk covers 88 to 111, while the pixels inside the chord are
                // 90 to 109.
                const double c = static_cast<double>(claim.cx) - 0.5;
                row_first = std::max(x_first, static_cast<std::int32_t>(std::floor(c - half)) - 1);
                row_end = std::min(x_end, static_cast<std::int32_t>(std::ceil(c + half)) + 2);
            }
            for (std::int32_t px = row_first; px < row_end; ++px) {
                Influence(field, claim, span, px, py);
            }
        }
    }

    PoliticalOverlay overlay;
    overlay.width = field.width;
    overlay.height = field.height;
    overlay.pixels.assign(count * 4, 0);
    for (std::size_t at = 0; at < count; ++at) {
        if (field.strength[at] == 0) {
            continue;
        }
        const Government* government = Scenario_FindGovernmentByIndex(game.scenario, field.owner[at]);
        if (government == nullptr || !government->loaded) {
            continue;
        }
        const std::uint32_t s = field.strength[at];
        std::uint8_t* pixel = &overlay.pixels[at * 4];
        // Full strength gives just under half the government's colour: red 200 at strength 255
        // becomes 99. Alpha stays at 255, so an edge fades by getting darker, not by becoming
        // transparent.
        pixel[0] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, government->colour.red * s / 512));
        pixel[1] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, government->colour.green * s / 512));
        pixel[2] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, government->colour.blue * s / 512));
        pixel[3] = 255;
    }
    return overlay;
}

}  // namespace

PoliticalOverlay Starmap_BuildPoliticalOverlay(GameState& game, const StarmapView& view, const StarmapRect& map) {
    return Build(game, view, map, true);
}

PoliticalOverlay Starmap_BuildPoliticalOverlayReference(GameState& game, const StarmapView& view,
                                                        const StarmapRect& map) {
    return Build(game, view, map, false);
}

// An existing texture is drawn as it is: later changes to `pixels` do not show until `texture` is
// null again.
void Starmap_DrawPoliticalOverlay(SdlPlatform& platform, PoliticalOverlay& overlay, float left, float top) {
    if (overlay.texture == nullptr) {
        overlay.texture = SdlTexture_CreateFromRgba(platform.Renderer(), overlay.width, overlay.height, overlay.pixels);
        if (overlay.texture == nullptr) {
            Log_Warn("political overlay texture upload failed: {}", SDL_GetError());
            return;
        }
        ++g_counters.uploads;
    }
    const SDL_FRect target{left, top, static_cast<float>(overlay.width), static_cast<float>(overlay.height)};
    SDL_RenderTexture(platform.Renderer(), overlay.texture->Get(), nullptr, &target);
}

PoliticalOverlayCounters Starmap_PoliticalOverlayCountersForTesting() {
    return g_counters;
}

}  // namespace game
