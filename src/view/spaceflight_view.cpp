// The flight screen's drawing state: layout, the frame in its layer order, ships and pods, the
// visual update, the dust's seeding and the point queries.
#include "view/spaceflight_view.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <SDL3/SDL_render.h>

#include "ai/ship_queries.hpp"
#include "core/log.hpp"
#include "core/resource_db.hpp"
#include "flight/asteroid_field.hpp"
#include "flight/explosions_and_debris.hpp"
#include "flight/ship_effects.hpp"
#include "flight/system_knowledge.hpp"
#include "flight/targeting_queries.hpp"
#include "platform/sdl_platform.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/scenario_tables.hpp"
#include "view/hud_renderer.hpp"

namespace game {

namespace {

// The HUD panel's design size, and the smallest window the flight screen lays out for.
constexpr float kPanelWidth = 194.0f;
constexpr float kPanelHeight = 767.0f;
// The play size is worked out for a window of at least these dimensions, so a smaller one still
// gets a positive width left of the panel.
constexpr float kMinWidth = 640.0f;
constexpr float kMinHeight = 400.0f;

// One unit of update time: UpdateVisuals divides its step by this, so a step of 33.3 ms counts as
// 1 and one of 16.7 ms as 0.5.
constexpr float kStepUnitMs = 33.333332f;
constexpr std::uint16_t kDustSpin = 700;
constexpr std::uint16_t kFirstAsteroidSpin = 800;
// The rock sheets have consecutive ids, 800 to 815; WrapAsteroids walks the whole range to find
// the largest.
constexpr std::uint16_t kAsteroidSpinCount = 16;
// Added to an impact effect's graphic number to get the id of its sheet, so graphic 3 uses sheet
// 403.
constexpr std::uint16_t kFirstExplosionSpin = 400;
constexpr std::uint16_t kStellarSpinBase = 1000;
// A pod's life divided by this is its opacity: 249 or more draws it solid, 62.25 at a quarter.
constexpr float kPodLifeSpan = 249.0f;
// A sprite less than this high gets kSmallFrameMargin added on each side of its click box, so that
// it is easier to hit. A 24 by 24 frame reaches 12 + 16 = 28 from its centre, a box 56 across.
constexpr float kSmallFrameHeight = 48.0f;
constexpr float kSmallFrameMargin = 16.0f;

// The player's current_system_id is a table index, while the lookup takes a scenario id, hence the
// offset. The result may be null, and callers that read the system test for it first.
const StarSystem* CurrentSystem(const GameState& game) {
    return Scenario_FindSystem(game.scenario,
                               static_cast<std::int16_t>(game.player->current_system_id + kFirstScenarioId));
}

// The drawing group of a ship: 0 disabled, 1 the player's escorts, 2 all others.
int ShipGroup(const GameState& game, const Ship& ship) {
    // Tested before the squad leader, so a disabled escort lands in group 0 and is drawn beneath
    // debris, pods and shots with the other disabled ships.
    if (Ship_IsDisabled(game, ship))
        return 0;
    return ship.squad_leader_ship_slot == 0 ? 1 : 2;
}

std::string ClassLabel(std::int16_t class_id) {
    return "class " + std::to_string(class_id);
}

const char* Suffix(bool present, const char* text) {
    return present ? text : "";
}

}  // namespace

// Splits the window into play area and side panel. The panel takes its width at ui_scale, held to
// the largest scale at which it still fits; the play area gets the rest, measured in scene units
// rather than window pixels. A 1024 by 768 window with both scales 1 gives a panel of 194 and a
// play area of 830 by 768; a scene scale of 2 makes that 415 by 384.
FlightViewLayout Spaceflight_ComputeViewLayoutFor(float window_width, float window_height, float ui_scale,
                                                  float flight_scene_scale) {
    const float height = std::max(kMinHeight, std::trunc(window_height));
    const float width = std::max(kMinWidth, std::trunc(window_width));
    // Height usually decides: for 1024 by 768 it allows 768 / 767 = 1.001 and width 5.28, so even
    // a ui_scale of 2 leaves the panel 194 wide.
    const float fit = std::min(height / kPanelHeight, width / kPanelWidth);
    const float sidebar = std::round(std::min(fit, ui_scale) * kPanelWidth);
    // A scale of zero or less counts as 1, since the play size is divided by it below.
    const float scale = flight_scene_scale > 0.0f ? flight_scene_scale : 1.0f;
    FlightViewLayout layout;
    layout.placement = Placement_ScaledWindow(window_width, window_height, scale);
    layout.play_width = static_cast<std::int32_t>((width - sidebar) / scale);
    layout.play_height = static_cast<std::int32_t>(height / scale);
    return layout;
}

FlightViewLayout Spaceflight_ComputeViewLayout(const SdlPlatform& platform) {
    const FloatSize window = platform.WindowSize();
    return Spaceflight_ComputeViewLayoutFor(window.width, window.height, platform.ui_scale,
                                            platform.flight_scene_scale);
}

// The camera sits on the player's ship, so the ship is at the centre of the play area and its
// world position is not needed. The point must lie in the frame's box, edges included. In a play
// area of 830 by 768 a 24 by 24 frame is hit for x from 387 to 443. Without a frame nothing is
// hit.
bool Spaceflight_HitTestPlayer(const std::optional<ShipFrameSize>& frame, std::int32_t play_width,
                               std::int32_t play_height, float x, float y) {
    if (!frame)
        return false;
    float half_width = static_cast<float>(frame->width) * 0.5f;
    float half_height = static_cast<float>(frame->height) * 0.5f;
    // Height alone decides whether the margin applies, but both axes receive it.
    if (static_cast<float>(frame->height) < kSmallFrameHeight) {
        half_width += kSmallFrameMargin;
        half_height += kSmallFrameMargin;
    }
    return std::abs(static_cast<float>(play_width) * 0.5f - x) <= half_width &&
           std::abs(static_cast<float>(play_height) * 0.5f - y) <= half_height;
}

// Turns the point into world coordinates by undoing the camera, which puts the player's position
// at the centre of the play area, then returns the slot of the nearest ship whose circle holds the
// point, or -1. The search starts at slot 1, so the player's own ship in slot 0 is not picked;
// HitTestPlayerShip covers that one.
std::int16_t Spaceflight_PickShip(const GameState& game, std::int32_t play_width, std::int32_t play_height, float x,
                                  float y, const ShipFrameSizeLookup& frame_size) {
    const Ship& player = *game.player;
    const float world_x = x - static_cast<float>(play_width) * 0.5f + player.pos_x;
    const float world_y = y - static_cast<float>(play_height) * 0.5f + player.pos_y;
    std::int16_t best = -1;
    float best_distance = 0.0f;
    for (std::size_t slot = 1; slot < game.ships.size(); ++slot) {
        const Ship& ship = game.ships[slot];
        // These cheap tests come before the frame lookup, which may load a sprite set the first
        // time a class is asked for.
        if (!ship.in_use || Ship_IsDestroyed(ship) || ship.current_system_id != player.current_system_id)
            continue;
        const std::optional<ShipFrameSize> frame =
            frame_size(static_cast<std::int16_t>(ship.ship_class_id + kFirstScenarioId));
        if (!frame)
            continue;
        const float dx = ship.pos_x - world_x;
        const float dy = ship.pos_y - world_y;
        const float distance = dx * dx + dy * dy;
        // The circle spans the longer side of the frame: 60 by 80 gives a radius of 40, and the
        // squared distance is compared with 1600, which saves a square root.
        const float radius = static_cast<float>(std::max(frame->width, frame->height)) / 2.0f;
        if (distance > radius * radius)
            continue;
        // The strict comparison leaves the lower slot chosen when two ships are equally near.
        if (best < 0 || distance < best_distance) {
            best = static_cast<std::int16_t>(slot);
            best_distance = distance;
        }
    }
    return best;
}

// Draws one complete frame. The world needs the scene placement set first, and the fade comes last
// so that it covers the HUD too. DrawScreenFade may leave its own placement behind, which is why
// the placement is set anew at each call rather than once at start-up.
void SpaceflightView::RenderFrame(SdlPlatform& platform, GameState& game, HudRenderer* hud) {
    if (platform.Renderer() == nullptr)
        return;
    platform.SetPlacement(Spaceflight_ComputeViewLayout(platform).placement);
    DrawWorld(platform, game);
    if (hud != nullptr)
        hud->Draw(platform, game, false);
    DrawScreenFade(platform, game);
}

// Paints from back to front, so the order of the calls is the order of the layers: a later one
// covers an earlier one. Moving a call changes what hides what.
void SpaceflightView::DrawWorld(SdlPlatform& platform, GameState& game) {
    // The murk level and background colour are stored before anything is drawn, because
    // MurkOptions reads both for the ships and pods; set later, those would show the previous
    // frame's murk.
    murk_level_ = static_cast<std::int16_t>(Player_SensorInterference(game));
    const StarSystem* system = CurrentSystem(game);
    background_colour_ = system != nullptr ? system->colour : 0;

    DrawBackground(platform, game);
    DrawStellars(platform, game);
    // Beams are drawn in two passes: this one lies under the ships, and the one with true near the
    // end lies over them.
    DrawBeams(platform, game, false);
    DrawAsteroids(platform, game);
    DrawShipGroup(platform, game, 0);
    DrawDebris(platform, game);
    DrawEscapePods(platform, game);
    DrawWeaponEffects(platform, game);
    // Shot passes 0 to 2 go over the disabled ships but under the working ones; pass 3 follows
    // once groups 1 and 2 are drawn.
    for (int pass = 0; pass < 3; ++pass)
        DrawShots(platform, game, pass);
    DrawShipGroup(platform, game, 1);
    DrawShipGroup(platform, game, 2);
    DrawShots(platform, game, 3);
    DrawExplosions(platform, game);
    DrawTargetReticle(platform, game);
    DrawTravelReticle(platform, game);
    DrawBeams(platform, game, true);
    DrawParticles(platform, game);
}

// Clears the whole target to the system's colour, or to black without a system. The colour is
// packed as 0xRRGGBB and the casts keep one byte each: 0x102030 gives 16, 32, 48. The dust must
// follow the clear, which would otherwise erase it.
void SpaceflightView::DrawBackground(SdlPlatform& platform, GameState& game) {
    const StarSystem* system = CurrentSystem(game);
    const std::uint32_t colour = system != nullptr ? system->colour : 0;
    SDL_Renderer* renderer = platform.Renderer();
    SDL_SetRenderDrawColor(renderer, static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                           static_cast<std::uint8_t>(colour), 255);
    SDL_RenderClear(renderer);
    DrawSpaceDust(platform, game);
}

void SpaceflightView::DrawScreenFade(SdlPlatform& platform, const GameState& game) {
    // Written as a negated test so that a level that is not a number also draws nothing.
    if (!(game.fade_level > 0.0f))
        return;
    const FloatSize window = platform.WindowSize();
    // The fill must cover the panel as well as the play area, so the scene scale is replaced by 1
    // here. The scene's placement is not restored; RenderFrame sets it again for the next frame.
    platform.SetPlacement(Placement_ScaledWindow(window.width, window.height, 1.0f));
    SDL_Renderer* renderer = platform.Renderer();
    const auto grey = static_cast<std::uint8_t>(game.fade_to_black ? 0 : 255);
    // Levels above 1 are held to full cover, and the fraction is dropped: 0.5 gives an alpha of
    // 127.
    const auto alpha = static_cast<std::uint8_t>(std::trunc(std::min(game.fade_level, 1.0f) * 255.0f));
    // Alpha counts only while blending is on; without it the fill would be solid at any level.
    // Blending is switched off again after the fill so that later fills are not affected.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, grey, grey, grey, alpha);
    SDL_RenderFillRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

// The common starting point for drawing ships, their glow layers and pods. It holds what DrawWorld
// stored for the current frame, so it is meant to be called after that.
SpriteDrawOptions SpaceflightView::MurkOptions() const {
    SpriteDrawOptions options;
    options.murk_density = murk_level_;
    options.murk_colour = background_colour_;
    return options;
}

// Returns the sprite set of a class, loading it on first use. Here class_id is a scenario id, so
// callers holding a table index add kFirstScenarioId. Null means the class cannot be drawn, and
// callers skip it.
const ShipSpriteSet* SpaceflightView::GetShipSpriteSet(SdlPlatform& platform, std::int16_t class_id) {
    // An entry without base frames stands for an earlier failure and gives null at once, so a
    // class with a missing sheet is not loaded again on every frame.
    if (const auto found = ship_sprite_sets_.find(class_id); found != ship_sprite_sets_.end()) {
        return found->second.base.frame_count > 0 ? &found->second : nullptr;
    }
    // The entry is made before the first early return, so that each failure below is remembered.
    ShipSpriteSet& set = ship_sprite_sets_[class_id];  // stays empty when the load fails
    const std::optional<std::vector<std::uint8_t>> bytes = Resource_GetBytes(kResTypeShan, class_id);
    if (!bytes)
        return nullptr;
    const ShipAnimation anim = ShipAnimation_Parse(*bytes);
    if (!anim.valid)
        return nullptr;
    SDL_Renderer* renderer = platform.Renderer();
    // The base needs silhouettes for its murk and ion overlays and for the white flash of
    // DrawShip. The alt layer gets them by default, as it is drawn with the same options; the
    // additive layers and the shield do without.
    SpriteSheetPtr base = ShipSprite_LoadTrimmedSheet(renderer, anim.base_sprite_id, true);
    if (base == nullptr || base->frame_count <= 0)
        return nullptr;
    set.base = std::move(*base);
    // The count of sets is the whole number of times the frames fit: 108 frames at 36 a set make 3
    // sets, 100 make 2, and 30 still count as 1.
    set.frames_per_set = anim.frames_per_set;
    // A negative frames-per-set leaves the set undrawable; it still loads and is reported.
    set.set_count = anim.frames_per_set > 0 ? std::max(1, set.base.frame_count / anim.frames_per_set) : 1;
    set.alt_set_count = std::max<std::int32_t>(0, anim.alt_set_count);

    const std::string label = ClassLabel(class_id);
    const std::int32_t base_frames = set.base.frame_count;
    // The alt layer has its own number of sets, so its frames are capped by that and not by the
    // base: 2 sets of 36 allow 72.
    if (anim.alt_sprite_id > 0 && set.alt_set_count > 0) {
        ShipSpriteSet_LoadLayer(renderer, anim.alt_sprite_id, "alt sprite", label,
                                set.alt_set_count * std::max(set.frames_per_set, 0), set.alt, set.has_alt);
    }
    // The glow layers are drawn with the frame index chosen for the base, so their frame count is
    // capped at the base's.
    ShipSpriteSet_LoadLayer(renderer, anim.engine_glow_sprite_id, "engine glow", label, base_frames, set.engine_glow,
                            set.has_glow, false);
    ShipSpriteSet_LoadLayer(renderer, anim.lights_sprite_id, "running lights", label, base_frames, set.running_lights,
                            set.has_lights, false);
    ShipSpriteSet_LoadLayer(renderer, anim.weapon_glow_sprite_id, "weapon effects", label, base_frames,
                            set.weapon_effects, set.has_weapon_effects, false);
    ShipSpriteSet_LoadLayer(renderer, anim.shield_sprite_id, "shield bubble", label, base_frames, set.shield_bubble,
                            set.has_shield, false);
    Log_Info("ship sprite loaded for class {:#x}: {}x{} x{} frames ({} set(s)){}{}{}{}{}", class_id, set.base.width,
             set.base.height, set.base.frame_count, set.set_count, Suffix(set.has_alt, " + alt"),
             Suffix(set.has_glow, " + engine glow"), Suffix(set.has_lights, " + running lights"),
             Suffix(set.has_weapon_effects, " + weapon effects"), Suffix(set.has_shield, " + shield"));
    return &set;
}

// Loads the player's sprite set if it is not yet cached and tells whether it has a base sheet. The
// result is cached, so asking again costs a lookup.
bool SpaceflightView::EnsurePlayerShipSprite(SdlPlatform& platform, GameState& game) {
    return GetShipSpriteSet(platform, static_cast<std::int16_t>(game.player->ship_class_id + kFirstScenarioId)) !=
           nullptr;
}

// Draws the ships of one group that are in the player's system, in slot order, so within a group a
// higher slot covers a lower one. The array includes the player's own ship, and the player's
// position serves as the camera.
void SpaceflightView::DrawShipGroup(SdlPlatform& platform, GameState& game, int group) {
    const FlightViewLayout layout = Spaceflight_ComputeViewLayout(platform);
    const Ship& player = *game.player;
    for (const Ship& ship : game.ships) {
        if (!ship.in_use || ship.current_system_id != player.current_system_id)
            continue;
        if (ShipGroup(game, ship) != group)
            continue;
        const ShipSpriteSet* set =
            GetShipSpriteSet(platform, static_cast<std::int16_t>(ship.ship_class_id + kFirstScenarioId));
        if (set == nullptr)
            continue;
        DrawShip(platform, game, ship, *set, layout.play_width, layout.play_height, player.pos_x, player.pos_y);
    }
}

// Draws one ship as a stack: body, engine glow, running lights, weapon effects, alt layer and
// white flash. Three things dim it: the stellar opacity a, the flash strength c and the cloak. The
// flash takes over from the body as c grows: with a = 1, c = 0.25 and no cloak, the body is drawn
// at 0.75 and the flash at 0.25.
void SpaceflightView::DrawShip(SdlPlatform& platform, GameState& game, const Ship& ship, const ShipSpriteSet& set,
                               std::int32_t view_width, std::int32_t view_height, float camera_x, float camera_y) {
    const ShipClass* ship_class =
        Scenario_FindShipClass(game.scenario, static_cast<std::int16_t>(ship.ship_class_id + kFirstScenarioId));
    // A set with a frames-per-set of zero or less still loads, so it has to be turned away here,
    // before a rotation frame is worked out from it.
    if (ship_class == nullptr || set.base.frame_count <= 0 || set.frames_per_set <= 0)
        return;
    const ShipStellarFade stellar = ShipDraw_StellarFade(ship);
    if (!stellar.drawn)
        return;
    const float a = stellar.opacity;
    const float c = stellar.flash;
    const std::int32_t frame = Ship_SpriteFrameIndex(ship, ShipSprite_SelectFrameSet(game, ship, *ship_class),
                                                     set.frames_per_set, set.set_count);
    const ShipTintColor tint = Ship_GetTintColor(game, ship);
    const ShipCloakAppearance cloak = ShipDraw_CloakAppearance(game, ship, tint);
    const ShipAppearance appearance = Ship_Appearance(ship);
    const bool safe = game.safe;
    SDL_Renderer* renderer = platform.Renderer();
    // The cloak's jitter goes into the position the draw helper captures, so all layers of the
    // ship shift together.
    const float x = ship.pos_x + cloak.jitter_x;
    const float y = ship.pos_y + cloak.jitter_y;
    // Every sheet of a set is trimmed to its visible pixels.
    auto draw = [&](const SpriteSheet& sheet, std::int32_t index, const SpriteDrawOptions& options) {
        ShipSprite_DrawTrimmedFrame(renderer, sheet, index, x, y, camera_x, camera_y, view_width, view_height, options);
    };

    SpriteDrawOptions base = MurkOptions();
    const float alpha = a * (1.0f - c) * cloak.fade;
    base.alpha = alpha;
    // A partly cloaked ship is added to the background with the cloak's limits as its tint in
    // place of its own. Otherwise its own tint applies as long as the cloak level is below 32.
    if (cloak.partial) {
        base.additive = true;
        base.tint_on = true;
        base.tint_red = static_cast<std::uint16_t>(cloak.limit_red);
        base.tint_green = static_cast<std::uint16_t>(cloak.limit_green);
        base.tint_blue = static_cast<std::uint16_t>(cloak.limit_blue);
    } else if (cloak.level < 32.0f) {
        base.tint_on = true;
        // Negative tints are raised to 0 first, because the cast to unsigned would turn -1 into
        // 65535.
        base.tint_red = static_cast<std::uint16_t>(std::max<std::int16_t>(tint.red, 0));
        base.tint_green = static_cast<std::uint16_t>(std::max<std::int16_t>(tint.green, 0));
        base.tint_blue = static_cast<std::uint16_t>(std::max<std::int16_t>(tint.blue, 0));
    }
    // A ship fading at a stellar shows its murk alone; otherwise its tint, murk or ion.
    base.murk_level_override = c > 0.0f ? appearance.murk_level : appearance.tint_level;
    base.murk_colour = static_cast<std::uint32_t>(c > 0.0f ? appearance.murk_color : appearance.tint_color);
    // The ion layer is left out during a flash, when the ship shows its murk alone.
    if (c <= 0.0f && appearance.has_ion_tint_layer) {
        base.second_overlay_on = true;
        base.second_overlay_level = appearance.ion_tint_level;
        base.second_overlay_colour = static_cast<std::uint32_t>(appearance.ion_tint_color);
    }
    base.overlays_follow_tint = !safe;

    // Only the body and the alt layer obey the hidden flag directly; the glow layers are limited
    // by the cloak's caps instead.
    if (!cloak.hidden && alpha > 0.0f)
        draw(set.base, frame, base);

    // Options for a layer that adds its light to what is beneath. Glow levels run on a scale of
    // 32, so callers divide by 32 to get the opacity.
    auto glow_options = [&](float layer_alpha, const ShipOverlayLevel& overlay) {
        SpriteDrawOptions options = MurkOptions();
        options.additive = true;
        options.alpha = std::clamp(layer_alpha, 0.0f, 1.0f);
        options.murk_level_override = overlay.level;
        options.murk_colour = static_cast<std::uint32_t>(overlay.colour);
        return options;
    };
    const float glow = ship.engine_glow;
    if (set.has_glow && glow > 0.0f && cloak.glow_cap > 0.0f) {
        // The glow is brought to the scale of 32, capped by the cloak and dimmed by the flash: a
        // glow of 0.5 with a cap of 32 and c = 0.25 gives 16 * 0.75 / 32 = 0.375.
        const float layer_alpha = std::min(cloak.glow_cap, 32.0f * glow) * (1.0f - c) / 32.0f;
        draw(set.engine_glow, frame, glow_options(layer_alpha, ShipDraw_TintLevel(safe, ship, 0)));
    }
    if (set.has_lights) {
        // The murk level both colours the lights and limits them: a level of 10 leaves at most 32
        // - 15 = 17, so lights at 32 are drawn at 17 / 32 = 0.53 before any flash. A result of 1
        // or less is skipped as too faint to draw.
        const ShipOverlayLevel overlay = ShipDraw_TintLevel(safe, ship, 1);
        const float level =
            std::min(cloak.glow_cap, ShipDraw_ClampFadeLevel(ship.lights_level, static_cast<float>(overlay.level)));
        const float v = level * (1.0f - c);
        if (v > 1.0f)
            draw(set.running_lights, frame, glow_options(v / 32.0f, overlay));
    }
    if (set.has_weapon_effects) {
        const ShipOverlayLevel overlay = ShipDraw_TintLevel(safe, ship, 2);
        const float level = std::min(cloak.weapon_effects_cap,
                                     ShipDraw_ClampFadeLevel(ship.weapon_glow, static_cast<float>(overlay.level)));
        const float v = level * (1.0f - c);
        if (v > 0.0f)
            draw(set.weapon_effects, frame, glow_options(v / 32.0f, overlay));
    }
    // The alt layer shares the body's options and heading but picks its own set by
    // alt_animation_frame, which Ship_SpriteFrameIndex clamps into the sets available. It comes
    // after the glows and so covers them.
    if (set.has_alt && !cloak.hidden && alpha > 0.0f) {
        const std::int32_t alt_frame =
            Ship_SpriteFrameIndex(ship, ship.alt_animation_frame, set.frames_per_set, std::max(1, set.alt_set_count));
        draw(set.alt, alt_frame, base);
    }
    // The flash goes on last, over all the layers, as the base frame's silhouette. It starts from
    // default options and not from MurkOptions.
    if (c > 0.0f && a > 0.0f) {
        SpriteDrawOptions flash;
        flash.silhouette_only = true;
        flash.alpha = a * c;
        draw(set.base, frame, flash);
    }
}

// All pods share the base sheet of one ship class. The rotation frame is used as the sheet index
// without a set offset, so they show frame set 0.
void SpaceflightView::DrawEscapePods(SdlPlatform& platform, GameState& game) {
    const ShipSpriteSet* set =
        GetShipSpriteSet(platform, static_cast<std::int16_t>(kEscapePodClassIndex + kFirstScenarioId));
    if (set == nullptr || set->frames_per_set <= 0)
        return;
    const FlightViewLayout layout = Spaceflight_ComputeViewLayout(platform);
    const Ship& player = *game.player;
    for (const EscapePod& pod : game.escape_pods) {
        // A negative life marks a slot with no pod to draw.
        if (pod.life < 0.0f)
            continue;
        SpriteDrawOptions options = MurkOptions();
        options.alpha = std::clamp(pod.life / kPodLifeSpan, 0.0f, 1.0f);
        ShipSprite_DrawTrimmedFrame(platform.Renderer(), set->base,
                                    ShipSprite_RotationFrame(pod.heading, set->frames_per_set), pod.x, pod.y,
                                    player.pos_x, player.pos_y, layout.play_width, layout.play_height, options);
    }
}

// Gives the game state half the play area in whole scene units: 415 by 384 becomes 207 and 192.
// WrapAsteroids measures the view by these values, so they need storing again when the window or a
// scale changes.
void SpaceflightView::StoreHalfViewExtent(SdlPlatform& platform, GameState& game) {
    const FlightViewLayout layout = Spaceflight_ComputeViewLayout(platform);
    game.half_view_width = layout.play_width / 2;
    game.half_view_height = layout.play_height / 2;
}

// Advances what moves on screen without drawing it. Stellar animations take the step in
// milliseconds, the other updates take it in units of kStepUnitMs. Rocks move before they are
// wrapped and explosions advance before they are expired, so both checks see this step's values.
void SpaceflightView::UpdateVisuals(SdlPlatform& platform, GameState& game, float step_ms, float dx, float dy) {
    UpdateStellarAnimations(platform, game, step_ms);
    const float s = step_ms / kStepUnitMs;
    Explosion_UpdateAll(game, s);
    EscapePod_UpdateAll(game, s);
    Particle_UpdateAll(game, s);
    Debris_UpdateAll(game, s);
    Asteroid_MoveAll(game, s);
    WrapAsteroids(platform, game);
    ExpireExplosions(platform, game);
    // A grain moves by its depth's share of (dx, dy): at depth 0.2 a step of 10 moves it 2.
    // Differing depths make grains drift apart, which gives the dust its parallax.
    for (SpaceDustParticle& grain : dust_) {
        if (grain.active && grain.depth > 0.0f) {
            grain.x += grain.depth * dx;
            grain.y += grain.depth * dy;
        }
    }
}

void SpaceflightView::WrapAsteroids(SdlPlatform& platform, GameState& game) {
    // With no rock in use the search through the sheets below is skipped.
    const bool any =
        std::any_of(game.asteroids.begin(), game.asteroids.end(), [](const Asteroid& rock) { return rock.in_use; });
    if (!any)
        return;
    // One size, the largest of the rock sheets, serves for all rocks whatever their own sheet.
    // Sheets that do not load are passed over, and the size stays 1 if none does.
    float widest = 1.0f;
    float tallest = 1.0f;
    for (std::uint16_t k = 0; k < kAsteroidSpinCount; ++k) {
        const SpriteSheet* sheet = sprite_cache_.Get(platform.Renderer(), kFirstAsteroidSpin + k);
        if (sheet == nullptr || sheet->frame_count <= 0)
            continue;
        widest = std::max(widest, static_cast<float>(sheet->width));
        tallest = std::max(tallest, static_cast<float>(sheet->height));
    }
    const Ship& player = *game.player;
    const auto half_width = static_cast<float>(game.half_view_width);
    const auto half_height = static_cast<float>(game.half_view_height);
    // A rock that drifts out of view on one side comes back just outside the other.
    auto wrap = [](float& position, float centre, float size, float half) {
        const float offset = position - centre;
        if (offset > size + half + 32.0f) {
            position = centre - half - 2.0f * size;
        } else if (offset < -(size + half + 32.0f)) {
            position = centre + half + 2.0f * size;
        }
    };
    for (Asteroid& rock : game.asteroids) {
        if (!rock.in_use)
            continue;
        wrap(rock.x, player.pos_x, widest, half_width);
        wrap(rock.y, player.pos_y, tallest, half_height);
    }
}

// Frees explosions that have played out. The phase counts frames, so with a sheet of 17 frames
// 16.9 goes on and 17 ends it. An explosion with no known effect or no usable sheet has no length
// to measure and ends at once.
void SpaceflightView::ExpireExplosions(SdlPlatform& platform, GameState& game) {
    for (Explosion& explosion : game.explosions) {
        // A negative phase is a free slot, and one whose delay is still above zero has not begun,
        // so neither is touched.
        if (explosion.phase < 0.0f || explosion.delay > 0.0f)
            continue;
        const ImpactEffect* effect =
            Scenario_FindImpactEffect(game.scenario, static_cast<std::uint16_t>(explosion.type));
        const SpriteSheet* sheet =
            effect != nullptr
                ? sprite_cache_.Get(platform.Renderer(),
                                    static_cast<std::uint16_t>(kFirstExplosionSpin + ImpactEffect_Graphic(*effect)))
                : nullptr;
        if (sheet == nullptr || sheet->frame_count <= 0 ||
            !(explosion.phase < static_cast<float>(sheet->frame_count))) {
            explosion.phase = -1.0f;
        }
    }
}

// Scatters new dust over the play area around the player. The old grains are cleared before the
// murk test, so a system with negative murk is left with none.
void SpaceflightView::ResetSpaceDust(SdlPlatform& platform, GameState& game) {
    const SpriteSheet* sheet = sprite_cache_.Get(platform.Renderer(), kDustSpin);
    const std::int32_t frames = sheet != nullptr ? sheet->frame_count : 0;
    dust_ = {};
    if (const StarSystem* system = CurrentSystem(game); system != nullptr && System_Murk(*system) < 0)
        return;
    const FlightViewLayout layout = Spaceflight_ComputeViewLayout(platform);
    // The number of grains follows the height of the play area, 20 for every 600 units: a height
    // of 768 wants 25.6, rounded to 26. The clamp keeps the count within the dust array.
    const float wanted = std::round(static_cast<float>(layout.play_height) / 600.0f * 20.0f);
    const auto count = static_cast<std::size_t>(
        std::clamp(static_cast<std::int32_t>(wanted), 0, static_cast<std::int32_t>(kSpaceDustCount)));
    const Ship& player = *game.player;
    const auto width = static_cast<float>(layout.play_width);
    const auto height = static_cast<float>(layout.play_height);
    for (std::size_t i = 0; i < count; ++i) {
        SpaceDustParticle& grain = dust_[i];
        // Without a sheet the frame count is 0, and the bound is raised to 1 so that the draw
        // still has a range.
        grain.frame = Random_UniformBelow(game, std::max(frames, 1));
        grain.x = player.pos_x + static_cast<float>(Random_UniformBelow(game, layout.play_width)) - 0.5f * width;
        grain.y = player.pos_y + static_cast<float>(Random_UniformBelow(game, layout.play_height)) - 0.5f * height;
        // A draw of 20 makes a depth of 0.2. A draw of 0 gives a grain that UpdateVisuals leaves
        // at its place in the world.
        grain.depth = 0.01f * static_cast<float>(Random_UniformBelow(game, 35));
        grain.active = true;
    }
}

// Uses the full frame size, which trimming leaves unchanged, so the click box does not vary with
// the visible pixels. A class that cannot be loaded passes no frame on and is not hit.
bool SpaceflightView::HitTestPlayerShip(SdlPlatform& platform, GameState& game, float x, float y) {
    const FlightViewLayout layout = Spaceflight_ComputeViewLayout(platform);
    const ShipSpriteSet* set =
        GetShipSpriteSet(platform, static_cast<std::int16_t>(game.player->ship_class_id + kFirstScenarioId));
    std::optional<ShipFrameSize> frame;
    if (set != nullptr)
        frame = ShipFrameSize{set->base.width, set->base.height};
    return Spaceflight_HitTestPlayer(frame, layout.play_width, layout.play_height, x, y);
}

std::int16_t SpaceflightView::PickShipAt(SdlPlatform& platform, GameState& game, float x, float y) {
    const FlightViewLayout layout = Spaceflight_ComputeViewLayout(platform);
    // Spaceflight_PickShip already hands the lookup a scenario id, so no offset is added here. A
    // class without sprites returns nothing and its ships are passed over.
    return Spaceflight_PickShip(game, layout.play_width, layout.play_height, x, y,
                                [&](std::int16_t class_id) -> std::optional<ShipFrameSize> {
                                    const ShipSpriteSet* set = GetShipSpriteSet(platform, class_id);
                                    if (set == nullptr)
                                        return std::nullopt;
                                    return ShipFrameSize{set->base.width, set->base.height};
                                });
}

// Returns the scenario id of the stellar under the point, where PickShipAt returns a slot, or -1.
// Each is tested by the box of its sheet, not by a circle, and where boxes overlap the one with
// the nearest centre wins.
std::int16_t SpaceflightView::PickStellarAt(SdlPlatform& platform, GameState& game, float x, float y) {
    const StarSystem* system = CurrentSystem(game);
    if (system == nullptr)
        return -1;
    const FlightViewLayout layout = Spaceflight_ComputeViewLayout(platform);
    const Ship& player = *game.player;
    const float world_x = x - static_cast<float>(layout.play_width) * 0.5f + player.pos_x;
    const float world_y = y - static_cast<float>(layout.play_height) * 0.5f + player.pos_y;
    std::int16_t best = -1;
    float best_distance = 0.0f;
    for (const std::int16_t id : system->stellars) {
        // The system's list can hold entries below the first scenario id; these name no stellar
        // and are skipped.
        if (id < kFirstScenarioId)
            continue;
        const Stellar* stellar = Scenario_FindStellar(game.scenario, id);
        // The stellar must also name the player's system as its own. Both sides are table indices,
        // so no offset is needed.
        if (stellar == nullptr || !stellar->present || stellar->system_index != player.current_system_id)
            continue;
        const SpriteSheet* sheet = sprite_cache_.Get(
            platform.Renderer(), static_cast<std::uint16_t>(Stellar_GetGraphicId(*stellar) + kStellarSpinBase));
        if (sheet == nullptr || sheet->frame_count <= 0)
            continue;
        float half_width = static_cast<float>(sheet->width) * 0.5f;
        float half_height = static_cast<float>(sheet->height) * 0.5f;
        // The same allowance for small sprites as in Spaceflight_HitTestPlayer.
        if (static_cast<float>(sheet->height) < kSmallFrameHeight) {
            half_width += kSmallFrameMargin;
            half_height += kSmallFrameMargin;
        }
        const float dx = static_cast<float>(stellar->x) - world_x;
        const float dy = static_cast<float>(stellar->y) - world_y;
        if (std::abs(dx) > half_width || std::abs(dy) > half_height)
            continue;
        const float distance = dx * dx + dy * dy;
        if (best < 0 || distance < best_distance) {
            best = id;
            best_distance = distance;
        }
    }
    return best;
}

}  // namespace game
