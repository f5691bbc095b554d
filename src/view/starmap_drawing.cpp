// The galaxy map's drawing: shapes from triangles and line lists, names through the font cache.
#include "view/starmap_drawing.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "core/cicn_decoder.hpp"
#include "core/log.hpp"
#include "core/text_encoding.hpp"
#include "core/four_cc.hpp"
#include "core/resource_db.hpp"
#include "flight/system_knowledge.hpp"
#include "flight/travel_routes.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/text_draw.hpp"
#include "scenario/game_state.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

constexpr ResType kCicnType = FourCC('c', 'i', 'c', 'n');
// Each system has slots 0 to 15 for its links; the link loop walks all of them, and a travel slot
// outside that range counts as no plotted link.
constexpr std::size_t kLinkCount = 16;
// Each triangle covers 18 degrees of the disc.
constexpr int kDiscTriangles = 20;
// Each segment covers 15 degrees, and a ring takes 25 points because the last repeats the first to
// close the line.
constexpr int kRingSegments = 24;
constexpr float kIconSize = 16.0f;
// Floor for a line's length, so that a line whose ends coincide does not divide by zero.
constexpr float kMinimumLineLength = 0.0001f;
// Sizes switch at this span: below it the map is "near" and draws larger marks.
constexpr float kNearSpan = 0.5f;
// Above this span only the focus carries a name.
constexpr float kNamesSpan = 1.1f;
// Everything a system draws (disc, rings, markers, brackets) lies within this many pixels of its point.
constexpr float kSystemMarkReach = 6.0f + kIconSize + 2.0f;
constexpr TeskFontFamily kNameFamily = kFontFamilyGeneva;
// Also sets the vertical margins with which names outside the clip are skipped.
constexpr float kNameSize = 10.0f;

constexpr StarmapColor kRouteColour{0, 255, 0, 255};
constexpr StarmapColor kPlottedLinkColour{0, 153, 0, 255};
constexpr StarmapColor kLinkColour{78, 78, 78, 255};
// Much darker than the normal links, so that the gate arrows stand out over them.
constexpr StarmapColor kGateModeLinkColour{15, 15, 15, 255};
// Opaque black at full alpha, so a system's disc hides the link lines that meet inside its ring.
constexpr StarmapColor kDiscColour{0, 0, 0, 255};
constexpr StarmapColor kCurrentColour{0, 255, 255, 255};
constexpr StarmapColor kGateArrowColour{0, 255, 255, 255};
constexpr StarmapColor kGateFocusArrowColour{255, 255, 255, 255};
constexpr StarmapColor kBracketColour{0, 255, 0, 255};
constexpr StarmapColor kNameColour{255, 255, 255, 255};

// Geometry vertices take colours as floats from 0 to 1, unlike the byte colours of the line calls;
// 153 becomes 0.6.
SDL_FColor ToFColor(StarmapColor c) {
    return SDL_FColor{static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
                      static_cast<float>(c.b) / 255.0f, static_cast<float>(c.a) / 255.0f};
}

// Scales only the alpha, rounding down: 255 at 0.5 gives 127. The factor has to stay within 0 to
// 1, since the product must fit a byte.
StarmapColor Faded(StarmapColor c, float alpha) {
    c.a = static_cast<std::uint8_t>(static_cast<float>(c.a) * alpha);
    return c;
}

// Adds the line as a rectangle of two triangles, pushed half the width to each side along the
// line's normal. From (0, 0) to (10, 0) at width 2 the normal is (0, 1), so the corners are (0,
// 1), (0, -1), (10, 1) and (10, -1). Nothing is drawn until the caller flushes.
void AppendThickLine(std::vector<SDL_Vertex>& vertices, SDL_FPoint from, SDL_FPoint to, float width,
                     StarmapColor colour) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    // With both ends equal, dx and dy are 0, the normal becomes 0 and the four corners fall on one
    // point, which covers no area.
    const float length = std::max(std::sqrt(dx * dx + dy * dy), kMinimumLineLength);
    const float half = width * 0.5f;
    const float nx = -dy / length * half;
    const float ny = dx / length * half;
    const SDL_FColor c = ToFColor(colour);
    const SDL_Vertex a{{from.x + nx, from.y + ny}, c, {0.0f, 0.0f}};
    const SDL_Vertex b{{from.x - nx, from.y - ny}, c, {0.0f, 0.0f}};
    const SDL_Vertex d{{to.x + nx, to.y + ny}, c, {0.0f, 0.0f}};
    const SDL_Vertex e{{to.x - nx, to.y - ny}, c, {0.0f, 0.0f}};
    vertices.insert(vertices.end(), {a, b, d, b, e, d});
}

// Draws what has been gathered in one call, in the order it was appended, so later lines cover
// earlier ones. The vector is left empty and can be filled again.
void FlushTriangles(SDL_Renderer* renderer, std::vector<SDL_Vertex>& vertices) {
    if (!vertices.empty()) {
        SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
        vertices.clear();
    }
}

void SetColour(SDL_Renderer* renderer, StarmapColor c) {
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
}

// The unit circle's points for the rings, computed once.
const std::array<SDL_FPoint, kRingSegments + 1>& RingDirections() {
    static const std::array<SDL_FPoint, kRingSegments + 1> directions = [] {
        std::array<SDL_FPoint, kRingSegments + 1> points{};
        // The inclusive bound adds the point at 360 degrees, without which the ring would have a
        // gap of one segment.
        for (int i = 0; i <= kRingSegments; ++i) {
            const float angle = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / kRingSegments;
            points[static_cast<std::size_t>(i)] = SDL_FPoint{std::cos(angle), std::sin(angle)};
        }
        return points;
    }();
    return directions;
}

// The ring is opaque whatever alpha its colour carries, so it does not fade with the rest of the
// map.
void DrawRing(SDL_Renderer* renderer, SDL_FPoint centre, float radius, StarmapColor colour) {
    std::array<SDL_FPoint, kRingSegments + 1> points{};
    const auto& directions = RingDirections();
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i] = SDL_FPoint{centre.x + radius * directions[i].x, centre.y + radius * directions[i].y};
    }
    SetColour(renderer, StarmapColor{colour.r, colour.g, colour.b, 255});
    SDL_RenderLines(renderer, points.data(), static_cast<int>(points.size()));
}

// Shared by every map drawn. When false, Misses reports false for every box and the name loop
// leaves out its own tests, so everything goes to the renderer and only the clip rectangle cuts
// it.
bool skip_outside_clip = true;

// The clip rectangle as floats, for skipping what would be drawn wholly outside it.
struct ClipBox {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    // Takes the two corners in any order. A box that only touches an edge does not count as
    // missing, so the test errs towards drawing.
    bool Misses(float x0, float y0, float x1, float y1) const {
        return skip_outside_clip && (std::max(x0, x1) < left || std::min(x0, x1) > right || std::max(y0, y1) < top ||
                                     std::min(y0, y1) > bottom);
    }
    // A segment drawn `width` across, by its bounding box.
    bool MissesSegment(SDL_FPoint a, SDL_FPoint b, float width) const {
        // The margin is the full width although the line reaches only half of it to each side. A
        // diagonal may still pass a corner of the clip without touching it; it is then drawn for
        // nothing, never wrongly dropped.
        return Misses(std::min(a.x, b.x) - width, std::min(a.y, b.y) - width, std::max(a.x, b.x) + width,
                      std::max(a.y, b.y) + width);
    }
    bool MissesAround(SDL_FPoint p, float reach) const {
        return Misses(p.x - reach, p.y - reach, p.x + reach, p.y + reach);
    }
};

bool IsExplored(const StarSystem& system) {
    return system.explored_level > 0;
}

// (x, y) is the icon's top left corner, and the texture is stretched to the fixed icon size. A
// missing icon is skipped, so a failed load costs only the mark.
void DrawIcon(SDL_Renderer* renderer, const SdlTexture* icon, float x, float y, float alpha) {
    if (icon == nullptr || icon->Get() == nullptr) {
        return;
    }
    // The alpha stays with the texture after the call, so it is set before each draw rather than
    // inherited from the last one.
    SDL_SetTextureAlphaMod(icon->Get(), static_cast<std::uint8_t>(alpha * 255.0f));
    const SDL_FRect target{x, y, kIconSize, kIconSize};
    SDL_RenderTexture(renderer, icon->Get(), nullptr, &target);
}

// Draws a line with an open arrowhead from the current system to each destination of the gate. The
// focused destination is matched by its exact index, not by its twin group, and gets a wider white
// arrow.
void DrawGateArrows(SDL_Renderer* renderer, std::span<const StarmapSystemPos> projected, std::int16_t current,
                    std::int16_t focus, const HypergateDestinations& gate, float alpha) {
    if (current < 0 || static_cast<std::size_t>(current) >= projected.size()) {
        return;
    }
    const SDL_FPoint from{projected[static_cast<std::size_t>(current)].x,
                          projected[static_cast<std::size_t>(current)].y};
    std::vector<SDL_Vertex> vertices;
    for (const std::int16_t destination : gate.destination_systems) {
        // A destination without a projected point is left out; the others still get their arrows.
        if (destination < 0 || static_cast<std::size_t>(destination) >= projected.size()) {
            continue;
        }
        const SDL_FPoint to{projected[static_cast<std::size_t>(destination)].x,
                            projected[static_cast<std::size_t>(destination)].y};
        const bool focused = destination == focus;
        const StarmapColor colour = Faded(focused ? kGateFocusArrowColour : kGateArrowColour, alpha);
        const float width = focused ? 3.0f : 2.0f;
        AppendThickLine(vertices, from, to, width, colour);
        // The compass bearing from the destination back to the start, clockwise from the top of
        // the screen; y grows downwards, hence the swapped order in the second argument. From (0,
        // 0) to (100, 0) this is atan2(-100, 0), or -90 degrees.
        double theta = std::atan2(static_cast<double>(from.x - to.x), static_cast<double>(to.y - from.y)) * 180.0 /
                       std::numbers::pi;
        // Brings the angle from -180..180 into 0..360, so -90 becomes 270.
        theta = std::fmod(theta + 360.0, 360.0);
        // The two barbs lie 45 degrees to either side of the way back, 315 standing for -45. With
        // a bearing of 270 they point to 315 and 225 degrees, and for a tip at (100, 0) they end
        // near (94.3, -5.7) and (94.3, 5.7).
        for (const double turn : {45.0, 315.0}) {
            const double phi = std::fmod(theta + turn, 360.0) * std::numbers::pi / 180.0;
            const SDL_FPoint head{to.x + static_cast<float>(8.0 * std::sin(phi)),
                                  to.y - static_cast<float>(8.0 * std::cos(phi))};
            AppendThickLine(vertices, to, head, width, colour);
        }
    }
    FlushTriangles(renderer, vertices);
}

// Marks the four corners of a square reaching v from the point, with two short strokes at each and
// the corner pixel itself left open. At (100, 100) with v = 8 the upper edge is y = 92, with
// strokes from x = 93 to 96 and from 104 to 107.
void DrawBrackets(SDL_Renderer* renderer, SDL_FPoint p, float v, float alpha) {
    SetColour(renderer, Faded(kBracketColour, alpha));
    const float x = p.x;
    const float y = p.y;
    for (const float edge : {y - v, y + v}) {
        SDL_RenderLine(renderer, x - v + 1.0f, edge, x - v + 4.0f, edge);
        SDL_RenderLine(renderer, x + v - 4.0f, edge, x + v - 1.0f, edge);
    }
    for (const float edge : {x - v, x + v}) {
        SDL_RenderLine(renderer, edge, y - v + 1.0f, edge, y - v + 4.0f);
        SDL_RenderLine(renderer, edge, y + v - 4.0f, edge, y + v - 1.0f);
    }
}

}  // namespace

// Keeps one rendered texture per system and renders again only when the name, the colour or the
// pixel size differs. Alpha is part of the colour, so during a fade each new alpha value renders
// the name anew.
void StarmapNameCache::Draw(SdlPlatform& platform, TeskFontCache& fonts, std::int16_t system, std::string_view name,
                            SDL_Color colour, float x, float baseline_y) {
    if (name.empty()) {
        return;
    }
    // The pixel size follows the platform's pixel scale, so a change of scale makes the stored
    // texture stale through the comparison below.
    const TextRenderScale scale = Text_RenderScale(platform.PixelScale(), kNameSize);
    Entry& entry = entries_[system];
    const bool same_colour = entry.colour.r == colour.r && entry.colour.g == colour.g && entry.colour.b == colour.b &&
                             entry.colour.a == colour.a;
    if (entry.texture == nullptr || entry.name != name || !same_colour || entry.pixel_size != scale.pixel_size) {
        // The old texture is dropped before anything can fail. An early return then leaves the
        // entry without a texture, and the next draw tries again instead of showing an outdated
        // name.
        entry = Entry{};
        TTF_Font* font = fonts.GetFont(kNameFamily, scale.pixel_size, 0);
        if (font == nullptr) {
            return;
        }
        // The font library takes UTF-8, while the entry keeps the name in its original encoding so
        // that it can be compared with the caller's directly.
        const std::string utf8 = Text_MacRomanToUtf8(name);
        SDL_Surface* surface = TTF_RenderText_Blended(font, utf8.data(), utf8.size(), colour);
        if (surface == nullptr) {
            Log_Warn("text '{}' failed to render: {}", utf8, SDL_GetError());
            return;
        }
        SDL_Texture* texture = SDL_CreateTextureFromSurface(platform.Renderer(), surface);
        // The surface is no longer needed once the upload was tried, and freeing it before the
        // check covers the failure path too.
        SDL_DestroySurface(surface);
        if (texture == nullptr) {
            Log_Warn("text texture upload failed: {}", SDL_GetError());
            return;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        entry.texture = std::make_unique<SdlTexture>(texture);
        entry.name = std::string(name);
        entry.colour = colour;
        entry.pixel_size = scale.pixel_size;
        // The ascent is stored with the size, so a later draw from the cache can find the text's
        // top from its baseline without fetching the font.
        entry.ascent = TTF_GetFontAscent(font);
        entry.width = texture->w;
        entry.height = texture->h;
    }
    // The position is not part of the entry, so panning the map reuses the texture.
    const SDL_FRect target = Text_PlaceTexture(scale, x, baseline_y, entry.ascent, entry.width, entry.height);
    SDL_RenderTexture(platform.Renderer(), entry.texture->Get(), nullptr, &target);
}

// The setting holds for all later drawing until it is set again.
void Starmap_SetClipSkippingForTesting(bool enabled) {
    skip_outside_clip = enabled;
}

// Gives null both when the resource is absent and when it cannot be decoded; DrawIcon accepts
// that.
std::unique_ptr<SdlTexture> Cicn_LoadTexture(SdlPlatform& platform, std::int16_t cicn_id) {
    const std::optional<std::vector<std::uint8_t>> bytes = Resource_GetBytes(kCicnType, cicn_id);
    if (!bytes) {
        return nullptr;
    }
    const std::optional<DecodedImage> image = Cicn_Decode(ByteSpan(bytes->data(), bytes->size()));
    if (!image) {
        return nullptr;
    }
    return SdlTexture_CreateFromRgba(platform.Renderer(), static_cast<int>(image->width),
                                     static_cast<int>(image->height), image->pixels);
}

// The icons load independently, so one may be null while the other is usable.
StarmapIcons StarmapIcons_Load(SdlPlatform& platform) {
    StarmapIcons icons;
    icons.mission = Cicn_LoadTexture(platform, kStarmapMissionIconCicn);
    icons.focus = Cicn_LoadTexture(platform, kStarmapFocusIconCicn);
    return icons;
}

// Sends one draw call per line; code here that draws many lines gathers them in one vector
// instead.
void Starmap_DrawThickLine(SDL_Renderer* renderer, SDL_FPoint from, SDL_FPoint to, float width, StarmapColor colour) {
    std::vector<SDL_Vertex> vertices;
    AppendThickLine(vertices, from, to, width, colour);
    FlushTriangles(renderer, vertices);
}

// Builds the disc as a fan of separate triangles, repeating the centre in each because no index
// list is passed.
void Starmap_FillDisc(SDL_Renderer* renderer, SDL_FPoint centre, float radius, StarmapColor colour) {
    // Written as a negation so that a radius that is not a number is turned away along with zero
    // and negative ones.
    if (!(radius > 0.0f)) {
        return;
    }
    std::array<SDL_Vertex, kDiscTriangles * 3> vertices{};
    const SDL_FColor c = ToFColor(colour);
    for (int i = 0; i < kDiscTriangles; ++i) {
        const float a0 = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / kDiscTriangles;
        // The same formula gives the next triangle's first angle, so neighbours share exactly the
        // same edge points and no seam opens between them.
        const float a1 = static_cast<float>(i + 1) * 2.0f * std::numbers::pi_v<float> / kDiscTriangles;
        const std::size_t k = static_cast<std::size_t>(i) * 3;
        vertices[k] = SDL_Vertex{centre, c, {0.0f, 0.0f}};
        vertices[k + 1] =
            SDL_Vertex{{centre.x + radius * std::cos(a0), centre.y + radius * std::sin(a0)}, c, {0.0f, 0.0f}};
        vertices[k + 2] =
            SDL_Vertex{{centre.x + radius * std::cos(a1), centre.y + radius * std::sin(a1)}, c, {0.0f, 0.0f}};
    }
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
}

// Draws from back to front: route and links, the systems' discs, rings and icons, the current
// system's dot, gate arrows, the focus brackets, then names. The order decides what covers what.
// Positions in `projected` are indexed like the scenario's systems, and a gate switches the map to
// its gate mode.
void Starmap_DrawSystems(SdlPlatform& platform, TeskFontCache& fonts, GameState& game,
                         std::span<const StarmapSystemPos> projected, const StarmapView& view, const StarmapRect& map,
                         std::int16_t focus, std::span<const std::int16_t> mission_systems, const StarmapIcons& icons,
                         float alpha, const HypergateDestinations* gate, StarmapNameCache* names) {
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }
    const std::vector<StarSystem>& systems = game.scenario.systems;
    // Indices below this are valid in both lists; the ids tested against it may index either.
    const std::size_t count = std::min(projected.size(), systems.size());
    const bool near = view.span < kNearSpan;
    const std::int16_t current = game.player->current_system_id;

    // The map's edges are cut to whole pixels, and the skipping tests use this same rectangle so
    // that they agree with the real clip.
    const SDL_Rect clip{static_cast<int>(map.left), static_cast<int>(map.top), static_cast<int>(map.width),
                        static_cast<int>(map.height)};
    SDL_SetRenderClipRect(renderer, &clip);
    SDL_BlendMode previous_blend = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(renderer, &previous_blend);
    // At full alpha every colour is opaque, so blending would only copy it, and the software
    // renderer blends shapes through a temporary surface each: draw them unblended.
    SDL_SetRenderDrawBlendMode(renderer, alpha < 1.0f ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    // Drawing that lies wholly outside the clip is skipped; what remains is drawn as before.
    const ClipBox box{static_cast<float>(clip.x), static_cast<float>(clip.y), static_cast<float>(clip.x + clip.w),
                      static_cast<float>(clip.y + clip.h)};
    // Does no range check, so an index must be below the count before it is passed here.
    const auto point_of = [&projected](std::size_t i) { return SDL_FPoint{projected[i].x, projected[i].y}; };

    // Route, links and the plotted jump share this one batch, and their order in it is their
    // drawing order.
    std::vector<SDL_Vertex> vertices;

    // The route.
    if (gate == nullptr && Travel_HasRoute(game)) {
        // Joins neighbouring entries: a route of 5, 9, 12, -1 draws 5 to 9 and 9 to 12, then
        // stops.
        for (std::size_t k = 1; k < game.route.size(); ++k) {
            const std::int16_t a = game.route[k - 1];
            const std::int16_t b = game.route[k];
            // -1 ends the route, whereas any other id out of range only loses the segments that
            // touch it.
            if (a == -1 || b == -1) {
                break;
            }
            if (a < 0 || b < 0 || static_cast<std::size_t>(a) >= count || static_cast<std::size_t>(b) >= count) {
                continue;
            }
            const SDL_FPoint from = point_of(static_cast<std::size_t>(a));
            const SDL_FPoint to = point_of(static_cast<std::size_t>(b));
            if (!box.MissesSegment(from, to, 2.0f)) {
                AppendThickLine(vertices, from, to, 2.0f, Faded(kRouteColour, alpha));
            }
        }
    }

    // Hyperlinks, from both ends of a link between two explored systems; the plotted one in green.
    const bool plotted = game.player->nav_mode == kNavModeHyperlink && game.travel_slot >= 0 &&
                         game.travel_slot < static_cast<std::int16_t>(kLinkCount);
    // In gate mode the ordinary links fade into the background and the route is not drawn.
    const StarmapColor link_colour = Faded(gate != nullptr ? kGateModeLinkColour : kLinkColour, alpha);
    const StarmapColor plotted_colour = Faded(kPlottedLinkColour, alpha);
    for (std::size_t i = 0; i < count; ++i) {
        const StarSystem& system = systems[i];
        if (!system.visible || !system.present || !IsExplored(system)) {
            continue;
        }
        for (std::size_t slot = 0; slot < kLinkCount; ++slot) {
            const std::int16_t target = Starmap_LinkTarget(game, static_cast<std::int16_t>(i), static_cast<int>(slot));
            if (target < 0 || static_cast<std::size_t>(target) >= count) {
                continue;
            }
            const SDL_FPoint from = point_of(i);
            const SDL_FPoint to = point_of(static_cast<std::size_t>(target));
            if (box.MissesSegment(from, to, 1.0f)) {
                continue;
            }
            // The travel slot indexes the current system's links, so only the line added from that
            // end can be green; the same link added from the other end gets the normal colour.
            const bool is_plotted = plotted && static_cast<std::int16_t>(i) == current &&
                                    static_cast<std::int16_t>(slot) == game.travel_slot;
            AppendThickLine(vertices, from, to, 1.0f, is_plotted ? plotted_colour : link_colour);
        }
    }

    // The plotted jump once more, over the links.
    const std::int16_t jump_target = Starmap_PlottedJumpTarget(game);
    if (jump_target >= 0 && static_cast<std::size_t>(jump_target) < count && current >= 0 &&
        static_cast<std::size_t>(current) < count) {
        // If system 3 is current and its target is 7, the pass for 7 may add a grey line over the
        // green one from 3. Adding the jump last keeps it green.
        AppendThickLine(vertices, point_of(static_cast<std::size_t>(current)),
                        point_of(static_cast<std::size_t>(jump_target)), 1.0f, plotted_colour);
    }
    // The lines must be drawn before the first disc, otherwise they would run across the system
    // marks.
    FlushTriangles(renderer, vertices);

    // Systems.
    const float radius = near ? 6.0f : 4.0f;
    const std::int16_t focus_head = System_GetTwinGroupHead(game, focus);
    std::vector<std::int16_t> mission_heads;
    mission_heads.reserve(mission_systems.size());
    // The heads are looked up once here instead of for every mission again in each turn of the
    // system loop.
    for (const std::int16_t mission : mission_systems) {
        mission_heads.push_back(System_GetTwinGroupHead(game, mission));
    }
    for (std::size_t i = 0; i < count; ++i) {
        const StarSystem& system = systems[i];
        if (!system.visible || !system.present) {
            continue;
        }
        const SDL_FPoint p = point_of(i);
        if (box.MissesAround(p, kSystemMarkReach)) {
            continue;
        }
        const std::int16_t head = System_GetTwinGroupHead(game, static_cast<std::int16_t>(i));
        // Compares twin group heads, so any visible member of the focus's group is marked. The
        // test for a negative head keeps two failed lookups from matching each other.
        const bool focus_mark = head >= 0 && head == focus_head;
        const bool mission_mark =
            head >= 0 && std::find(mission_heads.begin(), mission_heads.end(), head) != mission_heads.end();
        // A system not yet explored still appears when it is known on the map, in focus or the
        // place of a mission.
        if (!IsExplored(system) && !system.known_on_map && !focus_mark && !mission_mark) {
            continue;
        }
        Starmap_FillDisc(renderer, p, radius, Faded(kDiscColour, alpha));
        const StarmapColor ring = Starmap_SystemColor(game, static_cast<std::int16_t>(i));
        DrawRing(renderer, p, radius, ring);
        if (near) {
            // A second ring one pixel further in thickens the outline when zoomed in.
            DrawRing(renderer, p, radius - 1.0f, ring);
        }
        // The focus icon takes the place of the mission icon. Zoomed in at (100, 100), the mission
        // icon would start at (78, 78), up and left of the ring, and the focus icon starts at
        // (106, 78), up and right.
        if (mission_mark && !focus_mark) {
            DrawIcon(renderer, icons.mission.get(), p.x - radius - kIconSize, p.y - radius - kIconSize, alpha);
        }
        if (focus_mark) {
            DrawIcon(renderer, icons.focus.get(), p.x + radius, p.y - radius - kIconSize, alpha);
        }
    }

    // The current system.
    if (current >= 0 && static_cast<std::size_t>(current) < count) {
        // Comes after all systems, so no neighbouring disc can cover the dot. It is smaller than
        // the ring, which stays visible around it.
        Starmap_FillDisc(renderer, point_of(static_cast<std::size_t>(current)), near ? 3.0f : 2.0f,
                         Faded(kCurrentColour, alpha));
    }

    if (gate != nullptr) {
        // Cut to the common count, so the range checks inside also keep out points that have no
        // system.
        DrawGateArrows(renderer, projected.first(count), current, focus, *gate, alpha);
    }

    // The brackets go to the exact focus system, unlike the focus icon, which follows the twin
    // group. They stand two pixels outside the ring at both zoom levels.
    if (focus >= 0 && static_cast<std::size_t>(focus) < count) {
        DrawBrackets(renderer, point_of(static_cast<std::size_t>(focus)), near ? 8.0f : 6.0f, alpha);
    }

    // Names.
    const bool focus_only = view.span > kNamesSpan;
    const StarmapColor name_colour = Faded(kNameColour, alpha);
    const SDL_Color text_colour{name_colour.r, name_colour.g, name_colour.b, name_colour.a};
    for (std::size_t i = 0; i < count; ++i) {
        const StarSystem& system = systems[i];
        // Stricter than the test for the marks: a system that is merely known, or marked for a
        // mission, shows no name until it is explored.
        if (!system.visible || !system.present || !IsExplored(system) || system.name.empty()) {
            continue;
        }
        if (focus_only && static_cast<std::int16_t>(i) != focus) {
            continue;
        }
        const SDL_FPoint p = point_of(i);
        const float x = p.x + 7.0f;
        const float baseline = p.y + 4.0f;
        // A name runs right from its point and stands less than a line above and below its baseline.
        if (skip_outside_clip) {
            // The margins of 20 pixels above and 10 below the baseline exceed the text's real
            // extent, so a partly visible name is kept.
            if (x > box.right || baseline - 2.0f * kNameSize > box.bottom || baseline + kNameSize < box.top) {
                continue;
            }
            // Measuring the text is left to names that start left of the clip, the only ones whose
            // width matters. Two spare pixels allow for glyphs running past the measured width.
            if (x < box.left &&
                x + static_cast<float>(fonts.TextWidth(kNameFamily, kNameSize, 0, system.name)) + 2.0f < box.left) {
                continue;
            }
        }
        if (names != nullptr) {
            names->Draw(platform, fonts, static_cast<std::int16_t>(i), system.name, text_colour, x, baseline);
        } else {
            Text_Draw(platform, fonts, kNameFamily, kNameSize, 0, text_colour, x, baseline, system.name);
        }
    }

    // The clip is removed rather than put back, so a caller using its own must set it again; the
    // blend mode is restored.
    SDL_SetRenderClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, previous_blend);
}

// Shows the surroundings of the player's current system, centred on it: background, outline, then
// the systems clipped to the same rectangle.
void Starmap_DrawMiniMap(SdlPlatform& platform, TeskFontCache& fonts, GameState& game, const StarmapRect& rect,
                         float span, std::int16_t focus, float alpha, const StarmapIcons& icons,
                         std::uint32_t outline_colour) {
    SDL_Renderer* renderer = platform.Renderer();
    const StarSystem* current = Table_AtIndex(game.scenario.systems, game.player->current_system_id);
    // Without a valid current system there is no centre and no background colour, so nothing is
    // drawn. The negated comparisons also refuse sizes that are not numbers.
    if (renderer == nullptr || game.scenario.systems.empty() || !(rect.width > 0.0f) || !(rect.height > 0.0f) ||
        current == nullptr) {
        return;
    }
    StarmapView view;
    view.span = span;
    view.center_x = static_cast<float>(current->x);
    view.center_y = static_cast<float>(current->y);

    // The system's background colour keeps red in its high byte.
    const std::uint32_t background = current->colour;
    SDL_BlendMode previous_blend = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(renderer, &previous_blend);
    // The fill and outline replace what was there, so the map's background is solid even while its
    // contents fade.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    // A value of 0x123456 gives red 0x12, green 0x34 and blue 0x56.
    SDL_SetRenderDrawColor(renderer, static_cast<std::uint8_t>((background >> 16) & 0xFF),
                           static_cast<std::uint8_t>((background >> 8) & 0xFF),
                           static_cast<std::uint8_t>(background & 0xFF), 255);
    const SDL_FRect area{rect.left, rect.top, rect.width, rect.height};
    SDL_RenderFillRect(renderer, &area);
    // The outline's bytes run the other way, with red lowest: 0x0000FF is pure red here but would
    // be blue as a background.
    SDL_SetRenderDrawColor(renderer, static_cast<std::uint8_t>(outline_colour & 0xFF),
                           static_cast<std::uint8_t>((outline_colour >> 8) & 0xFF),
                           static_cast<std::uint8_t>((outline_colour >> 16) & 0xFF), 255);
    SDL_RenderRect(renderer, &area);

    const std::vector<StarmapSystemPos> projected = Starmap_ProjectSystems(game, view, rect);
    const std::vector<std::int16_t> missions = Starmap_CollectMissionSystems(game);
    // No gate is passed, so the small map shows the route and the normal link colour.
    Starmap_DrawSystems(platform, fonts, game, projected, view, rect, focus, missions, icons, alpha, nullptr);
    // Starmap_DrawSystems restores only the unblended mode set above, so the caller's own mode has
    // to be put back here.
    SDL_SetRenderDrawBlendMode(renderer, previous_blend);
}

}  // namespace game
