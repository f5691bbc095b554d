// The flight scene's layers other than ships: dust, stellars and their animation, asteroids,
// debris, weapon effects, shots, explosions, beams, reticles and particles.
#include "view/scene_layers.hpp"

#include <algorithm>
#include <cmath>

#include <SDL3/SDL_render.h>

#include "ai/ship_queries.hpp"
#include "core/log.hpp"
#include "core/murk_level.hpp"
#include "flight/explosions_and_debris.hpp"
#include "flight/shots_in_flight.hpp"
#include "flight/stellar_animation.hpp"
#include "flight/targeting_queries.hpp"
#include "platform/sdl_platform.hpp"
#include "scenario/game_state.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/scenario_tables.hpp"
#include "view/scene_points.hpp"
#include "view/spaceflight_view.hpp"

namespace game {

namespace {

constexpr std::uint16_t kDustSpin = 700;
constexpr std::uint16_t kFirstAsteroidSpin = 800;
constexpr std::uint16_t kFirstExplosionSpin = 400;
constexpr std::uint16_t kStellarSpinBase = 1000;
constexpr std::uint16_t kShotSpinBase = 3000;
constexpr std::uint16_t kFirstTravelReticleCicn = 10000;
constexpr std::uint16_t kFirstTargetReticleCicn = 10008;
// Positions in `sheet_load_attempted_`, which the weapon effects share by using 0 and 1 for their
// graphics. A new sheet needs a position of its own.
constexpr std::size_t kTargetReticleAttempt = 8;
constexpr std::size_t kTravelReticleAttempt = 9;
constexpr float kStellarCullMargin = 160.0f;
constexpr float kStellarSquare = 28.0f;
constexpr std::uint32_t kStellarDefaultColour = 0xAAAAC8;  // (170, 170, 200)
constexpr std::int32_t kNoSheetReticleExtent = 32;
constexpr std::int16_t kAiStateTakingOff = 21;
constexpr std::int16_t kAiStateLanding = 20;
constexpr std::int16_t kAiStateApproach = 1;
constexpr std::uint16_t kBeamBelowShips = 0x2000;
// The product of 0.03 and a step of 100 ms is 3 units.
constexpr float kStellarStepUnit = 0.03f;  // of a millisecond, in 1/30 s

// The player holds a table index, so the first scenario id is added before the lookup. The result
// can be null, and the callers here test for that.
const StarSystem* CurrentSystem(const GameState& game) {
    return Scenario_FindSystem(game.scenario,
                               static_cast<std::int16_t>(game.player->current_system_id + kFirstScenarioId));
}

// Colours are packed as 0xRRGGBB, and the narrowing cast drops the higher bytes. The mini-map's
// outline colour uses the opposite byte order.
std::uint8_t Red(std::uint32_t colour) { return static_cast<std::uint8_t>(colour >> 16); }
std::uint8_t Green(std::uint32_t colour) { return static_cast<std::uint8_t>(colour >> 8); }
std::uint8_t Blue(std::uint32_t colour) { return static_cast<std::uint8_t>(colour); }

// Accepts null, so a failed sheet lookup can be passed straight in.
bool HasFrames(const SpriteSheet* sheet) {
    return sheet != nullptr && sheet->frame_count > 0 && !sheet->frames.empty();
}

// Whether a frame centred at the screen point could reach the canvas.
bool MayShow(float screen_x, float screen_y, float reach, float width, float height) {
    // `reach` widens the canvas on all four sides. A NaN coordinate fails the comparisons and
    // counts as out of view.
    return screen_x > -reach && screen_y > -reach && screen_x < width + reach && screen_y < height + reach;
}

// The larger side is used, so a reticle sized from it clears the frame in both directions.
std::int32_t FrameExtent(const SpriteSheet* sheet) {
    return HasFrames(sheet) ? std::max(sheet->width, sheet->height) : kNoSheetReticleExtent;
}

}  // namespace

// Sorts a shot into one of four passes, 0 to 3. DrawShots draws only the shots whose number equals
// its argument, so a shot appears once if each pass is run once. The `over_ships` mark beats the
// guidance, and a shot with no weapon record lands in pass 2.
int Shot_DrawPass(const Weapon* weapon, const Shot& shot) {
    if (shot.over_ships)
        return 3;
    const std::int16_t guidance = weapon != nullptr ? weapon->guidance : std::int16_t{-2};
    if (guidance == 9)
        return 0;
    if (guidance == 1)
        return 1;
    return 2;
}

// Weapon flag 0x0001 takes the frame from the shot's own counter. Without it the frames are spread
// over the full circle and the heading picks one.
std::int32_t Shot_SpriteFrame(const Weapon& weapon, const Shot& shot, std::int32_t frame_count) {
    // At least one frame is assumed, so that neither the clamp range nor the remainder below
    // breaks on zero.
    const std::int32_t n = std::max(frame_count, 1);
    if ((weapon.flags & 0x0001) != 0) {
        std::int32_t frame = shot.shown_frame;
        // Past the last frame, `flags2` bit 0x0002 holds the final picture, and without it frame 0
        // is shown.
        if (frame >= n)
            frame = (weapon.flags2 & 0x0002) != 0 ? n - 1 : 0;
        return std::clamp(frame, 0, n - 1);
    }
    // With 36 frames a heading of 95 degrees gives 9.5, cut to 9. A heading of -10 gives -1, which
    // the step below wraps to 35.
    const double turned = std::trunc(static_cast<double>(n) * static_cast<double>(shot.heading) / 360.0);
    if (!std::isfinite(turned))
        return 0;
    // The clamp keeps the conversion to an integer in range for very large headings. The
    // non-finite ones were turned away above, since converting them is undefined.
    auto frame = static_cast<std::int64_t>(std::clamp(turned, -1e9, 1e9)) % n;
    if (frame < 0)
        frame += n;
    return static_cast<std::int32_t>(frame);
}

// Returns the first frame of a group of four corner icons: 0, 4, 8 or 12. DrawReticleCorners adds
// 0 to 3 to it, and the fallback brackets divide it by 4, so the result must stay a multiple of 4
// in that range. Being disabled outranks the other cases.
int Reticle_TargetColourSet(const GameState& game, const Ship& target) {
    if (Ship_IsDisabled(game, target))
        return 12;
    int set = 0;
    if (target.squad_leader_ship_slot == 0 && target.origin_stellar_id == -1) {
        set = 8;
    } else {
        set = Ship_IsThreatToPlayer(game, target) ? 0 : 4;
    }
    // Reaches one step further along the chain of leaders: if ship 7 follows ship 3 and ship 3
    // follows slot 0, ship 7 also gets set 8. This overrides the threat result above, and the size
    // test comes before the indexing.
    const std::int16_t leader = target.squad_leader_ship_slot;
    if (leader >= 1 && leader <= 63 && static_cast<std::size_t>(leader) < game.ships.size() &&
        game.ships[static_cast<std::size_t>(leader)].squad_leader_ship_slot == 0) {
        set = 8;
    }
    return set;
}

// Half the frame, rounded up, plus the whole part of the timer: an extent of 33 with a timer of
// 5.7 gives 17 + 5 = 22. A larger timer therefore pushes the corners outward.
std::int32_t Reticle_Radius(std::int32_t frame_extent, float highlight_timer) {
    const float timer = std::min(std::max(highlight_timer, 0.0f), 1e6f);  // NaN counts as 0
    return static_cast<std::int32_t>(std::ceil(static_cast<double>(frame_extent) * 0.5)) +
           static_cast<std::int32_t>(std::trunc(timer));
}

// Builds the two bars of an L-shaped bracket inside a box whose top left is x, y. Corners run top
// left, top right, bottom left, bottom right, which is not the clockwise order of the icon
// reticle. The bars lie on the box's outer edges for that corner.
std::array<SDL_FRect, 2> Reticle_BracketBars(int corner, float x, float y) {
    constexpr float size = kReticleBracketSize;
    constexpr float bar = 3.0f;
    const bool right = corner == 1 || corner == 3;
    const bool bottom = corner == 2 || corner == 3;
    const SDL_FRect horizontal{x, bottom ? y + size - bar : y, size, bar};
    const SDL_FRect vertical{right ? x + size - bar : x, y, bar, size};
    return {horizontal, vertical};
}

// The level is in 32nds, and 0 asks for ordinary drawing. Murk 10 gives 9, murk 1 would give 0 but
// is raised to 2, and murk 100 is held at 29.
int Dust_AdditiveLevel(std::int16_t murk) {
    if (murk <= 0)
        return 0;
    return std::clamp(static_cast<int>(std::trunc(static_cast<float>(murk) * 0.9f)), 2, 29);
}

// Fades over the last 32 units of life, then scales by what the fog leaves. Life 16 gives 127, and
// fog level 8 cuts that to 24 * 127 / 32 = 95. Fog of 32 or more hides the particle.
int Particle_Alpha(std::int16_t life, std::int32_t fog_level) {
    const int alpha = std::min<int>(life, 32) * 255 / 32;
    if (fog_level <= 0)
        return alpha;
    const int clear = fog_level >= 32 ? 0 : 32 - fog_level;
    return clear * alpha / 32;
}

void SpaceflightView::DrawSpaceDust(SdlPlatform& platform, GameState& game) {
    const FlightViewLayout layout = Spaceflight_ComputeViewLayout(platform);
    const StarSystem* system = CurrentSystem(game);
    const int level = system != nullptr ? Dust_AdditiveLevel(System_Murk(*system)) : 0;
    // Dust covers the whole logical width where that is wider than the play area, so the wrap
    // width differs from the one used for the camera's centre.
    const auto width = std::max(layout.play_width,
                                static_cast<std::int32_t>(std::lround(layout.placement.logical_width)));
    const Ship& player = *game.player;
    SDL_Renderer* renderer = platform.Renderer();
    const SpriteSheet* sheet = sprite_cache_.Get(renderer, kDustSpin);
    if (HasFrames(sheet)) {
        SpriteDrawOptions options;
        options.wrap_into_view = true;
        options.linear_filtering = true;
        if (level > 0) {
            options.additive = true;
            options.alpha = static_cast<float>(level) / 32.0f;
        }
        // Half the extra width is added to the camera so that the grains stay centred on the play
        // area: with 1000 against 800 the shift is 100. The point fallback below gets the same
        // result by adding half the play width.
        const float camera_x = player.pos_x + static_cast<float>(width - layout.play_width) * 0.5f;
        for (const SpaceDustParticle& grain : dust_) {
            if (grain.active) {
                Sprite_DrawFrame(renderer, *sheet, grain.frame, grain.x, grain.y, camera_x, player.pos_y, width,
                                 layout.play_height, options);
            }
        }
        return;
    }
    // Without the sheet the grains show as grey points.
    SDL_SetRenderDrawColor(renderer, 128, 128, 128, 255);
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(layout.play_height);
    for (const SpaceDustParticle& grain : dust_) {
        // The sizes are tested because fmod by zero yields NaN.
        if (!grain.active || width <= 0 || layout.play_height <= 0)
            continue;
        // fmod keeps the sign of its first argument, so a negative remainder is moved up by one
        // view size: -30 in a width of 800 becomes 770.
        float x = std::fmod(grain.x - player.pos_x + static_cast<float>(layout.play_width) * 0.5f, w);
        float y = std::fmod(grain.y - player.pos_y + h * 0.5f, h);
        if (x < 0.0f) x += w;
        if (y < 0.0f) y += h;
        SDL_RenderPoint(renderer, x, y);
    }
}

// Advances the animation of the current system's stellars, on screen or not, and stores the
// picture in `sprite_frame`. DrawStellars only reads that field, so this has to run before it for
// the new frame to show. The renderer is needed here because the frame count comes from the sprite
// sheet.
void SpaceflightView::UpdateStellarAnimations(SdlPlatform& platform, GameState& game, float step_ms) {
    const StarSystem* system = CurrentSystem(game);
    if (system == nullptr)
        return;
    for (const std::int16_t id : system->stellars) {
        if (id < kFirstScenarioId)
            continue;
        Stellar* stellar = Scenario_FindStellar(game.scenario, id);
        if (stellar == nullptr || stellar->name.empty())
            continue;
        const SpriteSheet* sheet = sprite_cache_.Get(
            platform.Renderer(), static_cast<std::uint16_t>(Stellar_GetGraphicId(*stellar) + kStellarSpinBase));
        if (!HasFrames(sheet))
            continue;
        const std::int32_t n = sheet->frame_count;
        // Stored before the single-frame test, so still pictures get their count too. The cap
        // keeps it within 16 bits.
        stellar->anim_frame_count = static_cast<std::int16_t>(std::min<std::int32_t>(n, 32767));
        if (n < 2)
            continue;
        const bool animates_destroyed = (stellar->flags2 & kStellarAnimWhileDestroyed) != 0;
        // Animation runs only when the stellar's condition matches its flag: intact without the
        // flag, or destroyed with it. Otherwise the first frame is shown and the step is skipped.
        if (Stellar_IsDestroyed(*stellar) != animates_destroyed) {
            stellar->sprite_frame = 0;
            continue;
        }
        bool open = false;
        if ((stellar->flags2 & kStellarAnimDoor) != 0) {
            // Landing clearance for this very stellar opens the door at once, and the search
            // through the ships is then skipped.
            open = game.selected_stellar_id == id && game.landing_clearance > 0;
            const std::int32_t m = Stellar_DoorOpenFrame(stellar->anim_open_frame, n);
            // Once the door has reached its open frame the reach grows by a tenth, so a ship
            // hovering at the edge does not make it flip back and forth. A sheet 100 wide gives
            // 200, or 220 when open.
            const float reach =
                2.0f * static_cast<float>(sheet->width) * (stellar->anim_frame >= m ? 1.1f : 1.0f);
            for (std::size_t slot = 1; slot < game.ships.size() && slot < 64 && !open; ++slot) {
                const Ship& ship = game.ships[slot];
                // Here `ai_secondary_target_slot` is compared with a stellar id, not a ship slot.
                // Disabled ships do not hold the door.
                if (!ship.in_use || ship.ai_secondary_target_slot != id || Ship_IsDisabled(game, ship))
                    continue;
                // A ship taking off opens the door at any distance. One approaching or landing
                // must be within reach on both axes, which makes the area a square. The loop stops
                // at the first ship that qualifies.
                if (ship.ai_state_code == kAiStateTakingOff) {
                    open = true;
                } else if (ship.ai_state_code == kAiStateApproach || ship.ai_state_code == kAiStateLanding) {
                    open = std::abs(ship.pos_x - static_cast<float>(stellar->x)) < reach &&
                           std::abs(ship.pos_y - static_cast<float>(stellar->y)) < reach;
                }
            }
        }
        // Milliseconds are converted to the animation's unit here, so the step follows elapsed
        // time and not the number of frames drawn.
        Stellar_StepAnimation(game, *stellar, n, open, step_ms * kStellarStepUnit);
        stellar->sprite_frame = static_cast<std::int16_t>(std::clamp<std::int32_t>(stellar->anim_frame, -32768, 32767));
    }
}

// Draws the current system's stellars from their sheets, or as a coloured square when a sheet has
// no frames. It changes no stellar, so the animation state stays with UpdateStellarAnimations.
void SpaceflightView::DrawStellars(SdlPlatform& platform, GameState& game) {
    const StarSystem* system = CurrentSystem(game);
    if (system == nullptr)
        return;
    const FlightViewLayout layout = Spaceflight_ComputeViewLayout(platform);
    const Ship& player = *game.player;
    SDL_Renderer* renderer = platform.Renderer();
    const SpriteDrawOptions options = MurkOptions();
    for (const std::int16_t id : system->stellars) {
        if (id < kFirstScenarioId)
            continue;
        const Stellar* stellar = Scenario_FindStellar(game.scenario, id);
        if (stellar == nullptr || stellar->name.empty() || !stellar->present)
            continue;
        // The camera is cut to whole pixels. These screen coordinates serve the visibility test
        // and the square, while the sprite call below takes world coordinates and the full camera
        // position.
        const float screen_x =
            static_cast<float>(stellar->x + layout.play_width / 2) - std::trunc(player.pos_x);
        const float screen_y =
            static_cast<float>(stellar->y + layout.play_height / 2) - std::trunc(player.pos_y);
        if (screen_x < -kStellarCullMargin || screen_x > static_cast<float>(layout.play_width) + kStellarCullMargin ||
            screen_y < -kStellarCullMargin || screen_y > static_cast<float>(layout.play_height) + kStellarCullMargin)
            continue;
        const SpriteSheet* sheet = sprite_cache_.Get(
            renderer, static_cast<std::uint16_t>(Stellar_GetGraphicId(*stellar) + kStellarSpinBase));
        if (HasFrames(sheet)) {
            // Holds the stored frame within the sheet in hand, whose last index is one less than
            // its count.
            const std::int32_t frame = std::clamp<std::int32_t>(stellar->sprite_frame, 0, sheet->frame_count - 1);
            Sprite_DrawFrame(renderer, *sheet, frame, static_cast<float>(stellar->x), static_cast<float>(stellar->y),
                             player.pos_x, player.pos_y, layout.play_width, layout.play_height, options);
            continue;
        }
        std::uint32_t colour = kStellarDefaultColour;
        // The stellar's own government comes first, and the system's stands in when it is
        // negative. The colour applies only if that record sets its colour flag, else the default
        // stays.
        const std::int16_t index = stellar->government >= 0 ? stellar->government : system->government;
        if (const Government* government = Scenario_FindGovernmentByIndex(game.scenario, index);
            government != nullptr && government->colour_flag) {
            colour = (static_cast<std::uint32_t>(government->colour.red) << 16) |
                     (static_cast<std::uint32_t>(government->colour.green) << 8) | government->colour.blue;
        }
        const SDL_FRect square{screen_x - kStellarSquare / 2.0f, screen_y - kStellarSquare / 2.0f, kStellarSquare,
                               kStellarSquare};
        // The fill is half as bright as the outline: the default colour gives (85, 85, 100) inside
        // (170, 170, 200).
        SDL_SetRenderDrawColor(renderer, Red(colour) / 2, Green(colour) / 2, Blue(colour) / 2, 255);
        SDL_RenderFillRect(renderer, &square);
        SDL_SetRenderDrawColor(renderer, Red(colour), Green(colour), Blue(colour), 255);
        SDL_RenderRect(renderer, &square);
    }
}

void SpaceflightView::DrawAsteroids(SdlPlatform& platform, GameState& game) {
    if (game.asteroid_field_cleared)
        return;
    const FlightViewLayout layout = Spaceflight_ComputeViewLayout(platform);
    const Ship& player = *game.player;
    SDL_Renderer* renderer = platform.Renderer();
    const SpriteDrawOptions options = MurkOptions();
    for (const Asteroid& rock : game.asteroids) {
        if (!rock.in_use)
            continue;
        // Only the low four bits of the type count, so the sheets run from 800 to 815 and type 18
        // uses 802.
        const SpriteSheet* sheet =
            sprite_cache_.Get(renderer, static_cast<std::uint16_t>(kFirstAsteroidSpin + (rock.type & 15)));
        if (!HasFrames(sheet))
            continue;
        const auto k = static_cast<float>(sheet->frame_count);
        // Wraps the phase into the sheet: -1.5 with 30 frames becomes 28.5, so frame 28. A tiny
        // negative phase can round up to 30 itself, and the clamp below turns that into 29.
        float phase = std::isfinite(rock.phase) ? std::fmod(rock.phase, k) : 0.0f;
        if (phase < 0.0f)
            phase += k;
        const std::int32_t frame = std::clamp(static_cast<std::int32_t>(phase), 0, sheet->frame_count - 1);
        Sprite_DrawFrame(renderer, *sheet, frame, rock.x, rock.y, player.pos_x, player.pos_y, layout.play_width,
                         layout.play_height, options);
    }
}

void SpaceflightView::DrawDebris(SdlPlatform& platform, GameState& game) {
    const FlightViewLayout layout = Spaceflight_ComputeViewLayout(platform);
    const Ship& player = *game.player;
    SDL_Renderer* renderer = platform.Renderer();
    for (const Debris& piece : game.debris) {
        // Written as a negation so that a NaN life is skipped along with a negative one. Pieces in
        // other systems stay in the list but are not drawn.
        if (!(piece.life >= 0.0f) || piece.system != player.current_system_id)
            continue;
        const SpriteSheet* sheet =
            sprite_cache_.Get(renderer, static_cast<std::uint16_t>(Debris_SpriteId(piece.kind)));
        if (!HasFrames(sheet))
            continue;
        const std::int32_t count = sheet->frame_count;
        // The frame is cut to a whole number before wrapping, so the remainder is exact and needs
        // no clamp. With 12 frames, -1 becomes 11 and 25 becomes 1.
        const float turned = std::isfinite(piece.frame) ? std::fmod(std::trunc(piece.frame), static_cast<float>(count))
                                                        : 0.0f;
        std::int32_t frame = static_cast<std::int32_t>(turned);
        if (frame < 0)
            frame += count;
        SpriteDrawOptions options = MurkOptions();
        // Opacity follows the remaining life: 32 or more is solid and 16 is half. The options are
        // made anew for each piece because this value differs between them.
        options.alpha = std::clamp(piece.life / 32.0f, 0.0f, 1.0f);
        Sprite_DrawFrame(renderer, *sheet, frame, piece.x, piece.y, player.pos_x, player.pos_y, layout.play_width,
                         layout.play_height, options);
    }
}

void SpaceflightView::DrawWeaponEffects(SdlPlatform& platform, GameState& game) {
    const FlightViewLayout layout = Spaceflight_ComputeViewLayout(platform);
    const Ship& player = *game.player;
    SDL_Renderer* renderer = platform.Renderer();
    for (const WeaponEffect& effect : game.weapon_effects) {
        const int frame = Effect_AnimationFrame(effect);
        // Only graphics 0 and 1 are accepted, as the number indexes the sheet arrays below.
        if (frame < 0 || (effect.graphic != 0 && effect.graphic != 1))
            continue;
        const auto g = static_cast<std::size_t>(effect.graphic);
        // Marked as attempted before the load, so a sheet that fails to load is not tried again on
        // each frame.
        if (!sheet_load_attempted_[g]) {
            sheet_load_attempted_[g] = true;
            // Graphic 0 starts at icon 1000 and graphic 1 at 1008, with eight icons each.
            effect_sheets_[g] = Sprite_LoadCicnSheet(renderer, static_cast<std::uint16_t>((effect.graphic + 125) * 8), 8);
        }
        const SpriteSheet* sheet = effect_sheets_[g].get();
        if (!HasFrames(sheet))
            continue;
        SpriteDrawOptions options = MurkOptions();
        // The integer division gives whole-pixel halves: a sheet 33 wide is offset by 16, not
        // 16.5.
        options.half_width_override = static_cast<float>(sheet->width / 2);
        options.half_height_override = static_cast<float>(sheet->height / 2);
        // A frame number beyond the sheet shows the last picture.
        Sprite_DrawFrame(renderer, *sheet, std::min(frame, sheet->frame_count - 1), effect.x, effect.y, player.pos_x,
                         player.pos_y, layout.play_width, layout.play_height, options);
    }
}

// Draws one pass of the shots, so a caller can place the passes between other layers. Shots
// outside the player's system are passed over.
void SpaceflightView::DrawShots(SdlPlatform& platform, GameState& game, int pass) {
    const FlightViewLayout layout = Spaceflight_ComputeViewLayout(platform);
    const Ship& player = *game.player;
    SDL_Renderer* renderer = platform.Renderer();
    const float half_width = static_cast<float>(layout.play_width) * 0.5f;
    const float half_height = static_cast<float>(layout.play_height) * 0.5f;
    // The visibility test covers the full logical width, while the centre still comes from the
    // play area.
    const float canvas_width = std::max(layout.placement.logical_width, static_cast<float>(layout.play_width));
    const float canvas_height = static_cast<float>(layout.play_height);
    // Consecutive shots are mostly of one weapon: its record and sheet are looked up once a run.
    std::int16_t last_index = -32768;
    const Weapon* weapon = nullptr;
    const SpriteSheet* sheet = nullptr;
    for (const Shot& shot : game.shots) {
        if (shot.system_id != player.current_system_id)
            continue;
        if (shot.weapon_index != last_index) {
            last_index = shot.weapon_index;
            weapon = Scenario_FindWeapon(game.scenario, static_cast<std::int16_t>(shot.weapon_index + kFirstScenarioId));
            sheet = weapon != nullptr ? sprite_cache_.Get(renderer, static_cast<std::uint16_t>(
                                                                        kShotSpinBase + Weapon_Graphic(*weapon)))
                                      : nullptr;
            // A sheet without frames is folded into null, so one test below covers both cases.
            if (!HasFrames(sheet))
                sheet = nullptr;
        }
        // The pass depends on the weapon's guidance, so this test has to follow the lookup.
        if (Shot_DrawPass(weapon, shot) != pass)
            continue;
        const float screen_x = shot.pos_x - player.pos_x + half_width;
        const float screen_y = shot.pos_y - player.pos_y + half_height;
        // A shot without a weapon record also has no sheet. It ends in this branch, before the
        // sprite code dereferences the weapon.
        if (sheet == nullptr) {
            if (!MayShow(screen_x, screen_y, 4.0f, canvas_width, canvas_height))
                continue;
            const SDL_FRect square{screen_x - 2.0f, screen_y - 2.0f, 4.0f, 4.0f};
            SDL_SetRenderDrawColor(renderer, 255, 180, 64, 255);
            SDL_RenderFillRect(renderer, &square);
            continue;
        }
        // The reach is the frame's longer side, twice what a centred frame needs, so a shot partly
        // in view is not dropped.
        if (!MayShow(screen_x, screen_y, static_cast<float>(std::max(sheet->width, sheet->height)), canvas_width,
                     canvas_height))
            continue;
        SpriteDrawOptions options = MurkOptions();
        options.alpha = std::clamp(shot.opacity, 0.0f, 1.0f);
        options.additive = shot.additive;
        options.half_width_override = static_cast<float>(sheet->width / 2);
        options.half_height_override = static_cast<float>(sheet->width / 2);
        Sprite_DrawFrame(renderer, *sheet, Shot_SpriteFrame(*weapon, shot, sheet->frame_count), shot.pos_x,
                         shot.pos_y, player.pos_x, player.pos_y, layout.play_width, layout.play_height, options);
    }
}

void SpaceflightView::DrawExplosions(SdlPlatform& platform, GameState& game) {
    const FlightViewLayout layout = Spaceflight_ComputeViewLayout(platform);
    const Ship& player = *game.player;
    SDL_Renderer* renderer = platform.Renderer();
    for (const Explosion& explosion : game.explosions) {
        // A negative or NaN phase marks an entry with nothing to show, and a positive delay means
        // the explosion has yet to start.
        if (!(explosion.phase >= 0.0f) || explosion.delay > 0.0f)
            continue;
        const ImpactEffect* effect =
            Scenario_FindImpactEffect(game.scenario, static_cast<std::uint16_t>(explosion.type));
        if (effect == nullptr)
            continue;
        const SpriteSheet* sheet = sprite_cache_.Get(
            renderer, static_cast<std::uint16_t>(kFirstExplosionSpin + ImpactEffect_Graphic(*effect)));
        if (!HasFrames(sheet))
            continue;
        const auto n = static_cast<float>(sheet->frame_count);
        // The phase is capped at the frame count before the conversion, so a very large value
        // cannot overflow the integer. The clamp then turns the count itself into the last frame.
        const std::int32_t frame =
            std::clamp(static_cast<std::int32_t>(std::min(explosion.phase, n)), 0, sheet->frame_count - 1);
        SpriteDrawOptions options = MurkOptions();
        // The explosion fades across its whole run: phase 5 of 20 frames has opacity 0.75, and the
        // end of the run has 0.
        options.alpha = std::clamp(1.0f - explosion.phase / n, 0.0f, 1.0f);
        Sprite_DrawFrame(renderer, *sheet, frame, explosion.x, explosion.y, player.pos_x, player.pos_y,
                         layout.play_width, layout.play_height, options);
    }
}

// Meant for two calls, one on each side of the ship layer. The weapon's `flags2` bit 0x2000
// decides which call draws a beam, so calling with both values draws each usable beam once.
void SpaceflightView::DrawBeams(SdlPlatform& platform, GameState& game, bool above_ships) {
    const FlightViewLayout layout = Spaceflight_ComputeViewLayout(platform);
    const Ship& player = *game.player;
    SDL_Renderer* renderer = platform.Renderer();
    const float half_width = static_cast<float>(layout.play_width) * 0.5f;
    const float half_height = static_cast<float>(layout.play_height) * 0.5f;
    PointBatch batch(renderer, batch_points_);
    bool blending = false;
    for (const Beam& beam : game.beams) {
        // A life of -1 is still drawn, and only lower values are skipped. The weapon index is
        // checked before it becomes an id.
        if (beam.life < -1 || beam.weapon_index < 0 || beam.owner_slot < 0)
            continue;
        const Weapon* weapon =
            Scenario_FindWeapon(game.scenario, static_cast<std::int16_t>(beam.weapon_index + kFirstScenarioId));
        if (weapon == nullptr || ((weapon->flags2 & kBeamBelowShips) != 0) == above_ships)
            continue;
        // Blending is switched on at the first beam that is drawn and switched back only in that
        // case, so a call with nothing to draw leaves the renderer's mode untouched.
        if (!blending) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            blending = true;
        }
        // The clamp keeps lround within the range of int. NaN passes through the clamp, so it is
        // tested afterwards and becomes 0.
        auto screen = [](float world, float camera, float half) {
            const float value = std::clamp(world - camera + half, -1.0e6f, 1.0e6f);
            return std::isfinite(value) ? static_cast<int>(std::lround(value)) : 0;
        };
        const int x0 = screen(beam.start_x, player.pos_x, half_width);
        const int y0 = screen(beam.start_y, player.pos_y, half_height);
        const int x1 = screen(beam.end_x, player.pos_x, half_width);
        const int y1 = screen(beam.end_y, player.pos_y, half_height);
        // A positive `value_110` selects the lightning form. The tail works in opposite directions
        // in the two calls: it is taken from 32 for lightning and added to the falloff for a
        // straight beam.
        if (weapon->value_110 > 0) {
            Beam_DrawLightning(batch, visual_random_, x0, y0, x1, y1, weapon->colour_54, Weapon_BeamWidth(*weapon),
                               weapon->value_110, weapon->value_112, 32 - beam.tail_ticks);
        } else {
            Beam_DrawStraight(batch, x0, y0, x1, y1, weapon->colour_54, Weapon_BeamWidth(*weapon), weapon->colour_58,
                              Weapon_Falloff(*weapon) + beam.tail_ticks);
        }
        // Flushed after each beam, so beams reach the renderer in list order and while blending is
        // on. Points left in the batch would outlast the mode reset below, since the batch lives
        // until the function returns.
        batch.Flush();
    }
    if (blending)
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

void SpaceflightView::DrawTargetReticle(SdlPlatform& platform, GameState& game) {
    const Ship& player = *game.player;
    const std::int16_t slot = player.primary_target_ship_slot;
    // Slot 0 is not accepted as a target, and the size test keeps a stale slot from reading past
    // the ship list.
    if (slot < 1 || slot > 63 || static_cast<std::size_t>(slot) >= game.ships.size())
        return;
    const Ship& target = game.ships[static_cast<std::size_t>(slot)];
    if (!target.in_use || Ship_IsDestroyed(target) || target.current_system_id != player.current_system_id)
        return;
    const int set = Reticle_TargetColourSet(game, target);
    const ShipSpriteSet* sprites =
        GetShipSpriteSet(platform, static_cast<std::int16_t>(target.ship_class_id + kFirstScenarioId));
    const std::int32_t extent = sprites != nullptr ? FrameExtent(&sprites->base) : kNoSheetReticleExtent;
    const std::int32_t d = Reticle_Radius(extent, game.target_highlight_timer);
    SDL_Renderer* renderer = platform.Renderer();
    // One attempt for the whole run of this view, so a missing sheet logs its warning once instead
    // of on every frame. The sixteen icons are four colour sets of four corners.
    if (!sheet_load_attempted_[kTargetReticleAttempt]) {
        sheet_load_attempted_[kTargetReticleAttempt] = true;
        target_reticle_sheet_ = Sprite_LoadCicnSheet(renderer, kFirstTargetReticleCicn, 16);
        if (!HasFrames(target_reticle_sheet_.get()))
            Log_Warn("ship reticle: cicn 10008-10023 unavailable; using debug brackets");
    }
    const FlightViewLayout layout = Spaceflight_ComputeViewLayout(platform);
    if (HasFrames(target_reticle_sheet_.get())) {
        DrawReticleCorners(platform, game, *target_reticle_sheet_, set, target.pos_x, target.pos_y, d);
        return;
    }
    // Indexed by the colour set divided by 4: orange for a threat, yellow for other ships, green
    // for set 8 and grey for a disabled ship.
    static constexpr std::array<std::array<std::uint8_t, 3>, 4> kBracketColours = {
        {{255, 120, 40}, {255, 255, 100}, {80, 255, 120}, {150, 150, 150}}};
    const auto& colour = kBracketColours[static_cast<std::size_t>(set / 4)];
    SDL_SetRenderDrawColor(renderer, colour[0], colour[1], colour[2], 255);
    const float sx = target.pos_x - player.pos_x + static_cast<float>(layout.play_width) * 0.5f;
    const float sy = target.pos_y - player.pos_y + static_cast<float>(layout.play_height) * 0.5f;
    const auto r = static_cast<float>(d);
    // These boxes lie inside the square of radius `r`, unlike the icons, which sit outside it.
    // Their order must match the corner numbers of Reticle_BracketBars.
    const std::array<SDL_FPoint, 4> boxes = {{{sx - r, sy - r},
                                              {sx + r - kReticleBracketSize, sy - r},
                                              {sx - r, sy + r - kReticleBracketSize},
                                              {sx + r - kReticleBracketSize, sy + r - kReticleBracketSize}}};
    for (int corner = 0; corner < 4; ++corner) {
        const SDL_FPoint box = boxes[static_cast<std::size_t>(corner)];
        for (const SDL_FRect& bar : Reticle_BracketBars(corner, box.x, box.y))
            SDL_RenderFillRect(renderer, &bar);
    }
}

void SpaceflightView::DrawTravelReticle(SdlPlatform& platform, GameState& game) {
    const Ship& player = *game.player;
    // Hidden under the same three hyperspace conditions that make the navigation panel show a
    // jump, so the reticle and the panel do not disagree.
    if (game.selected_stellar_id < kFirstScenarioId || game.engaging || game.hyperspace_mode || player.nav_mode == 3)
        return;
    const Stellar* stellar = Scenario_FindStellar(game.scenario, game.selected_stellar_id);
    if (stellar == nullptr || !stellar->present || stellar->system_index != player.current_system_id)
        return;
    SDL_Renderer* renderer = platform.Renderer();
    if (!sheet_load_attempted_[kTravelReticleAttempt]) {
        sheet_load_attempted_[kTravelReticleAttempt] = true;
        travel_reticle_sheet_ = Sprite_LoadCicnSheet(renderer, kFirstTravelReticleCicn, 8);
        if (!HasFrames(travel_reticle_sheet_.get()))
            Log_Warn("travel reticle: cicn 10000-10007 unavailable");
    }
    // There is no substitute drawing here: without the icons the travel reticle is left out.
    if (!HasFrames(travel_reticle_sheet_.get()))
        return;
    // May be null or without frames, in which case FrameExtent supplies 32 and the reticle still
    // fits the substitute square.
    const SpriteSheet* sheet = sprite_cache_.Get(
        renderer, static_cast<std::uint16_t>(Stellar_GetGraphicId(*stellar) + kStellarSpinBase));
    const std::int32_t d = Reticle_Radius(FrameExtent(sheet), game.nav_highlight_timer);
    // The eight icons hold two sets of four, and `gate_flag` selects the second, frames 4 to 7.
    DrawReticleCorners(platform, game, *travel_reticle_sheet_, stellar->gate_flag ? 4 : 0, static_cast<float>(stellar->x),
                       static_cast<float>(stellar->y), d);
}

// Places four icons around a world position, taking consecutive frames from `first_frame`, so the
// sheet needs three more frames after it. Both reticles share this and differ only in sheet, set
// and radius.
void SpaceflightView::DrawReticleCorners(SdlPlatform& platform, const GameState& game, const SpriteSheet& sheet,
                                         int first_frame, float x, float y, std::int32_t radius) {
    const FlightViewLayout layout = Spaceflight_ComputeViewLayout(platform);
    const Ship& player = *game.player;
    const auto d = static_cast<float>(radius);
    constexpr float corner = 16.0f;
    // Top-left, top-right, bottom-right, bottom-left, each icon placed by its top-left pixel.
    const std::array<SDL_FPoint, 4> points = {
        {{x - d - corner, y - d - corner}, {x + d, y - d - corner}, {x + d, y + d}, {x - d - corner, y + d}}};
    // Default options instead of MurkOptions, which the object layers use.
    const SpriteDrawOptions options;
    for (int k = 0; k < 4; ++k) {
        const SDL_FPoint at = points[static_cast<std::size_t>(k)];
        Sprite_DrawFrame(platform.Renderer(), sheet, first_frame + k, at.x, at.y, player.pos_x, player.pos_y,
                         layout.play_width, layout.play_height, options);
    }
}

void SpaceflightView::DrawParticles(SdlPlatform& platform, GameState& game) {
    if (game.particles.empty())
        return;
    const FlightViewLayout layout = Spaceflight_ComputeViewLayout(platform);
    const Ship& player = *game.player;
    SDL_Renderer* renderer = platform.Renderer();
    // Particles may show across the full logical width, but their centre is that of the play area.
    const auto width = static_cast<float>(std::lround(layout.placement.logical_width));
    const auto height = static_cast<float>(layout.play_height);
    const float half_width = static_cast<float>(layout.play_width) * 0.5f;
    const float half_height = height * 0.5f;
    // Decided once for the layer, so the level at each particle is worked out only when there is
    // fog to apply.
    const bool fog = game.particle_fog && murk_level_ > 0;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    {
        // The inner block ends the batch before the blend mode is set back. Its points carry alpha
        // and need blending while they are drawn, so the reset must stay outside the block.
        PointBatch batch(renderer, batch_points_);
        for (const Particle& particle : game.particles) {
            if (particle.life <= 1)
                continue;
            // Positions are fixed-point with 8 fraction bits: 25728 stands for 100.5.
            const float world_x = static_cast<float>(particle.x) / 256.0f;
            const float world_y = static_cast<float>(particle.y) / 256.0f;
            const float sx = world_x - player.pos_x + half_width;
            const float sy = world_y - player.pos_y + half_height;
            // The negated form also drops NaN positions, which a plain out-of-range test would let
            // through.
            if (!(sx >= 0.0f && sx < width && sy >= 0.0f && sy < height))
                continue;
            // The level is taken from both the player's and the particle's world positions, so it
            // can differ from one particle to the next.
            const std::int32_t fog_level =
                fog ? Murk_LevelAt(murk_level_, player.pos_x, player.pos_y, world_x, world_y) : 0;
            const auto colour = static_cast<std::uint32_t>(particle.color);
            batch.Point(sx, sy, Red(colour), Green(colour), Blue(colour),
                        static_cast<std::uint8_t>(Particle_Alpha(particle.life, fog_level)));
        }
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

}  // namespace game
