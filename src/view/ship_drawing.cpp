// Ship sprite layers and the pure rules of drawing a ship.
#include "view/ship_drawing.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/log.hpp"
#include "core/resource_db.hpp"
#include "core/rled_decoder.hpp"
#include "platform/sdl_texture.hpp"
#include "flight/ship_effects.hpp"
#include "flight/weapon_banks.hpp"
#include "scenario/game_state.hpp"

namespace game {

namespace {

// Decoded sheets become SDL textures cut to each frame's opaque box, and ship state becomes the
// frame index, tint, cloak and fade values to draw them with. A layer is loaded through the
// trimmed sheet loader, which stores with each frame where the untrimmed centre lies, so the draw
// call can still place the smaller texture correctly. A frame index takes two steps: the ship's
// flags select a set, then the heading selects a rotation inside it. The cloak, tint and fade
// rules touch no renderer and return plain values. Failed loads are logged and leave the layer
// marked as not loaded.
constexpr float kFullCloak = 32.0f;
constexpr std::int16_t kStellarSetDownMode = 23;  // the last phase of setting down on a stellar
constexpr std::int16_t kTakeOffState = 21;
constexpr float kFadeTicks = 16.0f;
constexpr float kFlashTicks = 8.0f;

// The cloak's limit on one tint channel: what the channel keeps above the cloak level, or a
// floor that keeps a bright channel faintly visible.
std::int16_t ChannelLimit(std::int16_t value, float level) {
    // With level 10.5 a channel of 32 keeps trunc(21.5) = 21. With level 19 a channel of 20 keeps
    // only 1, so it takes the floor of 2, while a channel of 10 at level 9 drops to 0.
    const float kept = std::trunc(static_cast<float>(value) - level);
    if (kept >= 2.0f)
        return static_cast<std::int16_t>(std::min(kept, 32767.0f));
    return value < 16 ? std::int16_t{0} : std::int16_t{2};
}

}  // namespace

// Returns null if the sheet is absent, does not decode or any texture upload fails; a partly built
// sheet is never handed out.
SpriteSheetPtr ShipSprite_LoadTrimmedSheet(SDL_Renderer* renderer, std::int16_t sprite_id, bool with_silhouettes) {
    const std::optional<std::vector<std::uint8_t>> bytes = Resource_GetBytes(kRledResourceType, sprite_id);
    if (!bytes) {
        Log_Warn("sprite sheet: no rl.x91D sheet {}", static_cast<std::uint16_t>(sprite_id));
        return nullptr;
    }
    const std::optional<DecodedRled> decoded = Rled_Decode(*bytes);
    if (!decoded) {
        Log_Warn("sprite sheet: malformed rl.x91D sheet {}", static_cast<std::uint16_t>(sprite_id));
        return nullptr;
    }
    SpriteSheetPtr sheet(new SpriteSheet);
    const std::int32_t width = decoded->width;
    const std::int32_t height = decoded->height;
    sheet->width = width;
    sheet->height = height;
    sheet->frame_count = static_cast<std::int32_t>(decoded->frames.size());
    sheet->frames.reserve(decoded->frames.size());
    std::vector<std::uint8_t> box;
    for (const std::vector<std::uint8_t>& pixels : decoded->frames) {
        // The box starts inside out, so a frame with no opaque pixel leaves right at -1 and fails
        // the right >= left test below.
        std::int32_t left = width, top = height, right = -1, bottom = -1;
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                if (pixels[(static_cast<std::size_t>(y) * width + x) * 4 + 3] == 0)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        // A fully transparent frame is still pushed, without textures, so that frame indices keep
        // matching the sheet.
        SpriteFrame frame;
        if (right >= left) {
            const std::int32_t box_width = right - left + 1;
            const std::int32_t box_height = bottom - top + 1;
            box.resize(static_cast<std::size_t>(box_width) * box_height * 4);
            for (std::int32_t y = 0; y < box_height; ++y) {
                const auto from = pixels.begin() + ((static_cast<std::ptrdiff_t>(top) + y) * width + left) * 4;
                std::copy(from, from + box_width * 4, box.begin() + static_cast<std::ptrdiff_t>(y) * box_width * 4);
            }
            frame.texture = SdlTexture_CreateFromRgba(renderer, box_width, box_height, box);
            if (frame.texture != nullptr && with_silhouettes) {
                // Whitens the colour in place but keeps alpha, giving a mask of the same shape.
                // This destroys the pixels in box, so the colour texture has to be created first.
                for (std::size_t i = 0; i + 3 < box.size(); i += 4)
                    box[i] = box[i + 1] = box[i + 2] = 255;
                frame.silhouette = SdlTexture_CreateFromRgba(renderer, box_width, box_height, box);
            }
            if (frame.texture == nullptr || (with_silhouettes && frame.silhouette == nullptr)) {
                Log_Warn("sprite sheet {}: texture upload failed", static_cast<std::uint16_t>(sprite_id));
                return nullptr;
            }
            // Distance from the box's left edge to the centre of the untrimmed frame, not half the
            // box. In a 64-wide frame with opaque columns 10 to 29 the box is 20 wide and this is
            // 32 - 10 = 22, so the centre lies outside the box.
            frame.half_width = static_cast<float>(width) * 0.5f - static_cast<float>(left);
            frame.half_height = static_cast<float>(height) * 0.5f - static_cast<float>(top);
        }
        sheet->frames.push_back(std::move(frame));
    }
    return sheet;
}

void ShipSpriteSet_LoadLayer(SDL_Renderer* renderer, std::int16_t sprite_id, const char* layer_name,
                             const std::string& class_label, std::int32_t max_frames, SpriteSheet& target, bool& loaded,
                             bool with_silhouettes) {
    // An id of 0 or below means the class has no such layer, which is not logged. On every failure
    // target is left untouched.
    loaded = sprite_id > 0;
    if (!loaded)
        return;
    SpriteSheetPtr sheet = ShipSprite_LoadTrimmedSheet(renderer, sprite_id, with_silhouettes);
    if (sheet == nullptr || sheet->frame_count <= 0) {
        loaded = false;
        Log_Warn("ship sprite: no usable rl.x91D {} sheet {} for class '{}'; layer skipped", layer_name, sprite_id,
                 class_label);
        return;
    }
    target = std::move(*sheet);
    // Only the count is lowered; the frames vector keeps its full length. The count is what the
    // draw call wraps its index by.
    target.frame_count = std::min(target.frame_count, std::max(max_frames, 0));
    Log_Info("ship {} layer loaded for '{}': {}x{} x{} frames", layer_name, class_label, target.width, target.height,
             target.frame_count);
}

void ShipSprite_DrawTrimmedFrame(SDL_Renderer* renderer, const SpriteSheet& sheet, std::int32_t frame_index,
                                 float world_x, float world_y, float camera_x, float camera_y, std::int32_t view_width,
                                 std::int32_t view_height, const SpriteDrawOptions& options) {
    if (sheet.frames.empty())
        return;
    // Negative indices fall back to frame 0 and high ones wrap: index 40 of 36 frames draws frame
    // 4. The max keeps a count of 0 from dividing by zero.
    const std::int32_t index = frame_index < 0 ? 0 : frame_index % std::max(sheet.frame_count, 1);
    if (static_cast<std::size_t>(index) >= sheet.frames.size())
        return;
    const SpriteFrame& frame = sheet.frames[static_cast<std::size_t>(index)];
    SdlTexture* texture = options.silhouette_only ? frame.silhouette.get() : frame.texture.get();
    if (texture == nullptr)
        return;  // an empty frame, or no silhouettes
    SdlTexture* overlay = options.silhouette_only ? nullptr : frame.silhouette.get();
    float width = 0.0f;
    float height = 0.0f;
    if (!SDL_GetTextureSize(texture->Get(), &width, &height))
        return;
    // A named object, so it lives until after the draw call below.
    const SpriteTintScope tint(texture->Get(), options);
    Sprite_DrawFramePlaced(renderer, *texture, overlay, width * options.scale, height * options.scale, frame.half_width,
                           frame.half_height, world_x, world_y, camera_x, camera_y, view_width, view_height, options);
}

std::int32_t ShipSprite_SelectFrameSet(const GameState& game, const Ship& ship, const ShipClass& ship_class) {
    if (ship_class.sprite_sets < 2)
        return 0;
    // The flags are tested in a fixed order, so a class with several set uses the first match:
    // banking, fold, linked weapon, then loop. The result has no upper bound here;
    // Ship_SpriteFrameIndex clamps it to the sets that exist.
    const std::int16_t flags = ship_class.sprite_flags;
    if ((flags & kShipAnimBanking) != 0) {
        return ship.bank_direction < 0 ? 1 : ship.bank_direction > 0 ? 2 : 0;
    }
    if ((flags & kShipAnimFold) != 0)
        return std::max<std::int32_t>(ship.set_index, 0);
    if ((flags & kShipAnimLinkedWeapon) != 0)
        return ShipSprite_FindLinkedWeapon(game, ship) ? 1 : 0;
    if ((flags & kShipAnimLoop) != 0)
        return std::max<std::int32_t>(ship.animation_frame, 0);
    return 0;
}

std::int32_t ShipSprite_RotationFrame(float heading, std::int32_t frames_per_set) {
    if (frames_per_set <= 0)
        return 0;
    constexpr double kTurn = 2.0 * std::numbers::pi;
    // Heading is in radians. Adding one turn first makes small negative headings positive: with 36
    // frames, -π/2 becomes 0.75 of a turn and frame 27.
    const double turned = std::fmod(static_cast<double>(heading) + kTurn, kTurn) / kTurn;
    const double rounded = std::round(turned * frames_per_set);  // halves away from zero
    // Headings far outside one turn stay finite; the modulo brings them into the set.
    if (!std::isfinite(rounded))
        return 0;
    // Rounding can reach the full count, as 0.99 of a turn does with 36 frames (35.64 to 36), and
    // the modulo returns that to frame 0. Headings below minus one turn are still negative here
    // and are lifted by one set.
    auto rotation = static_cast<std::int32_t>(std::fmod(rounded, frames_per_set));
    if (rotation < 0)
        rotation += frames_per_set;
    return rotation;
}

std::int32_t Ship_SpriteFrameIndex(const Ship& ship, std::int32_t set, std::int32_t frames_per_set,
                                   std::int32_t set_count) {
    const std::int32_t sets = std::max(1, set_count);
    // Sets lie one after another in the sheet. Set 2 of 3 with 36 frames each and a heading of π/2
    // gives 9 + 2 × 36 = 81; a set of 5 would be clamped to 2 first.
    const std::int32_t clamped = std::clamp(set, 0, sets - 1);
    return ShipSprite_RotationFrame(ship.heading, frames_per_set) + clamped * frames_per_set;
}

ShipCloakAppearance ShipDraw_CloakAppearance(const GameState& game, const Ship& ship, const ShipTintColor& tint) {
    ShipCloakAppearance cloak;
    const float level = ship.cloak_level;
    // Written as a negated comparison so that a NaN level also counts as uncloaked.
    if (!(level > 0.0f))
        return cloak;
    cloak.level = level;
    const std::int16_t red = ChannelLimit(tint.red, level);
    const std::int16_t green = ChannelLimit(tint.green, level);
    const std::int16_t blue = ChannelLimit(tint.blue, level);
    // Runs out at level 40 rather than 32, so at full cloak there is still a cap of 8 when the
    // glow cap is already 0.
    cloak.weapon_effects_cap = 40.0f - level;
    if (level < kFullCloak) {
        cloak.partial = true;
        cloak.limit_red = red;
        cloak.limit_green = green;
        cloak.limit_blue = blue;
        cloak.glow_cap = kFullCloak - level;
        cloak.jitter_x = ship.cloak_shimmer[0];
        cloak.jitter_y = ship.cloak_shimmer[1];
        return cloak;
    }
    cloak.glow_cap = 0.0f;
    const bool stranger = ship.ship_instance_id != 0 && ship.squad_leader_ship_slot != 0;
    // The player is only read for a fully cloaked stranger, and must not be null then.
    if (stranger && game.player->cloak_scanner_cache[0] != 1) {
        cloak.hidden = true;
        return cloak;
    }
    // The player's own ship, its escorts, or any ship the player's scanner sees stays faintly visible.
    cloak.fade = std::max({0.0f, static_cast<float>(red + 2) / 32.0f, static_cast<float>(green + 2) / 32.0f,
                           static_cast<float>(blue + 2) / 32.0f});
    return cloak;
}

ShipOverlayLevel ShipDraw_TintLevel(bool safe, const Ship& ship, int selector) {
    ShipOverlayLevel overlay{ship.tint_primary.level, ship.tint_primary.value};
    // The zero for ship 0 holds only for selectors other than 1, since the running lights below
    // recompute the level from the ship's own tint.
    if (ship.ship_instance_id == 0)
        overlay.level = 0;
    if (selector != 1)
        return overlay;
    // Running lights: a third of the tint, or with the fix a third of the murk before its cap.
    std::int32_t base = ship.tint_primary.level;
    if (safe && ship.tint_primary.level == ship.tint_alternate.level)
        base = ship.murk_raw_level;
    // A base of 30 gives trunc(9.99) = 9; the cap of 31 is reached from a base of 94.
    overlay.level = std::min(31, static_cast<std::int32_t>(std::trunc(static_cast<double>(base) * 0.333)));
    return overlay;
}

float ShipDraw_ClampFadeLevel(float level, float overlay_level) {
    // An overlay level of 5 leaves 24.5: a level of 24.2 passes unchanged, while 25 is cut to 24.
    // From an overlay of about 21.3 the limit is negative and the result is held at 0.
    const float most = 32.0f - 1.5f * overlay_level;
    if (level <= most)
        return level;
    return std::max(0.0f, std::trunc(most));
}

ShipStellarFade ShipDraw_StellarFade(const Ship& ship) {
    ShipStellarFade fade;
    const float timer = ship.ai_maneuver_timer;
    // Setting down is tested first and reads a different field from taking off, so it wins if both
    // match. Ship 0 gets the default fade here, but not when taking off.
    if (ship.ai_control_mode == kStellarSetDownMode) {
        if (ship.ship_instance_id == 0)
            return fade;
        const float t = std::clamp(timer, 0.0f, kFadeTicks);
        fade.opacity = t / kFadeTicks;
        // As the timer falls from 16 the flash is full by 8, while opacity reaches 0 only at 0: at
        // 12 the flash is 0.5 and the opacity 0.75.
        fade.flash = std::min(1.0f, (kFadeTicks - t) / kFlashTicks);
        fade.drawn = t > 0.0f;
    } else if (ship.ai_state_code == kTakeOffState) {
        // The ship stays undrawn until the timer is down to 16, then appears as a full flash at
        // zero opacity. At 4 the flash is 0.5 and the opacity 0.75, and at 0 the ship is plain.
        if (timer > kFadeTicks) {
            fade.drawn = false;
            return fade;
        }
        const float t = std::max(timer, 0.0f);
        fade.flash = std::min(1.0f, t / kFlashTicks);
        fade.opacity = 1.0f - t / kFadeTicks;
    }
    return fade;
}

}  // namespace game
