// Ship animation and effects: the shän parser, tint colours, and the per-step frame sets, glows,
// running lights, murk and ion tints and cloak.
#include "flight/ship_effects.hpp"

#include <algorithm>
#include <cmath>

#include "ai/ship_queries.hpp"
#include "core/murk_level.hpp"
#include "flight/system_knowledge.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/record_fields.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/ship_abilities.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Advances a ship's visual state by one step and turns the raw shän bytes into a ShipAnimation.
// The three step functions for effects, sprite animation and cloak each look up the ship's class,
// treat a negative step scale as 0 and write their results back into the Ship, so the ship itself
// carries timers, levels and directions from one call to the next. Glow, light and cloak levels
// work on a scale that tops out at 32. The appearance is computed from system murk and ion charge
// and stored before the engine glow is worked out, because the glow is limited by the stored tint
// level. Some Ship fields serve two purposes: bank_level is the timer while folding, and
// animation_timer is shared by the loop and the alternate sprite.
constexpr ShipTintColor kNeutralTint = {32, 32, 32};
constexpr std::size_t kShanMinimumBytes = 54;
constexpr std::int16_t kDefaultFramesPerSet = 36;
constexpr float kFullCloak = 32.0f;
// A step of scale 1 lasts 33.333 ms, so 21 / 33.333 gives 0.63.
constexpr float kTickScale = 0.63f;                  // a 21 ms tick in step-scale units
constexpr std::uint32_t kUnfoldAfterFireTicks = 45;  // of the 60 Hz tick
constexpr std::uint16_t kClassFlag2FastCloak = 0x0001;

// A byte shifted into a 16-bit level; bytes of 128 and more would turn negative (a dark tint) when
// shifted by 8, so the level stops at the largest positive value, which tints as fully as any.
std::int16_t Level(std::uint8_t byte, int shift) {
    // With a shift of 8, 127 gives 32512, while 128 would give 32768, one more than 16 signed bits
    // hold; 128 to 255 therefore all come out as 32767. With a shift of 0 the byte passes
    // unchanged.
    return static_cast<std::int16_t>(std::min(byte << shift, 32767));
}

ShipTintColor FromBytes(const TeskRgbColor& colour, int shift) {
    return {Level(colour.red, shift), Level(colour.green, shift), Level(colour.blue, shift)};
}

float NonNegative(float s) {
    // Written so that NaN, which fails the comparison, also becomes 0 and cannot spread into the
    // stored timers.
    return s > 0.0f ? s : 0.0f;
}

const ShipClass* ClassOf(const GameState& game, const Ship& ship) {
    // The ship stores its class counted from 0 while the scenario looks classes up by id, hence
    // the added first id. The result can be null, and callers must test it.
    return Scenario_FindShipClass(game.scenario, static_cast<std::int16_t>(ship.ship_class_id + kFirstScenarioId));
}

bool IsPlayer(const Ship& ship) {
    return ship.ship_instance_id == 0;
}

// The first of the frame-set flags that is set decides how the frame set is chosen.
std::int16_t FrameSetKind(std::int16_t flags) {
    // The order of this list is the priority. A class with both the banking and the loop flag
    // counts as banking, so its loop is not stepped.
    for (const std::int16_t bit : {kShipAnimBanking, kShipAnimFold, kShipAnimLinkedWeapon, kShipAnimLoop}) {
        if ((flags & bit) != 0)
            return bit;
    }
    return 0;
}

// A uniform integer in [-b, b] as b minus a draw below 2b + 1.
std::int16_t Shimmer(GameState& game, int b) {
    return static_cast<std::int16_t>(b - Random_UniformBelow(game, 2 * b + 1));
}

// Direction 1 climbs toward the last set, -1 descends toward set 0 and 0 rests. The set moves by
// at most one per call, and the time left over beyond the delay is dropped.
void StepFold(GameState& game, Ship& ship, const ShipClass& ship_class, float s) {
    const float delay = static_cast<float>(ship_class.animation_delay);
    const std::int16_t n = ship_class.animation_sets;
    if (ship.set_step_direction == 1) {
        ship.bank_level += s;
        if (ship.bank_level > delay) {
            ++ship.set_index;
            ship.bank_level = 0.0f;
        }
        // The climb ends only when the index passes the last set, so that set is held for one more
        // delay before the direction clears. With n = 4 the index goes 2, 3, then 4, which is put
        // back to 3.
        if (ship.set_index >= n) {
            ship.set_step_direction = 0;
            ship.set_index = static_cast<std::int16_t>(n - 1);
        }
    } else if (ship.set_step_direction == -1) {
        ship.bank_level += s;
        if (ship.bank_level > delay) {
            --ship.set_index;
            ship.bank_level = 0.0f;
        }
        // The descent ends in the same call that reaches set 0, without the extra delay of the
        // climb.
        if (ship.set_index < 1) {
            ship.set_step_direction = 0;
            ship.set_index = 0;
        }
    } else if (ship.set_step_direction == 0) {
        ship.bank_level = 0.0f;
    }
    // A class that folds to fire unfolds again a while after its last shot; the tick wraps, so
    // the comparison is on unsigned 32 bits.
    if ((ship_class.sprite_flags & kShipAnimFoldToFire) != 0 && ship.set_step_direction <= 0 &&
        ship.set_index < n - 1) {
        // A last shot at tick 100 allows unfolding from tick 145, three quarters of a second
        // later. The condition above admits direction -1 too, so a descent still under way is
        // turned round at that point.
        const std::uint32_t unfold_at = static_cast<std::uint32_t>(ship.last_fire_tick) + kUnfoldAfterFireTicks;
        if (unfold_at <= game.tick_60hz)
            ship.set_step_direction = 1;
    }
}

// Takes whole delays off the timer until it is no longer above one delay.
float WithoutWholeDelays(float timer, float delay) {
    // Long timers use fmod so that the loop below runs a bounded number of times. A remainder of 0
    // becomes a full delay because the loop would also stop there: with a delay of 2, a timer of 6
    // goes to 4 and then 2, which is no longer above the delay. The caller passes only delays of
    // at least 1.
    if (timer > delay * 64.0f) {
        const float rest = std::fmod(timer, delay);
        return rest > 0.0f ? rest : delay;
    }
    while (timer > delay)
        timer -= delay;
    return timer;
}

// Returns whether the loop advanced.
bool StepLoop(Ship& ship, const ShipClass& ship_class, float s, bool paused) {
    const float delay = static_cast<float>(ship_class.animation_delay);
    if (!paused)
        ship.animation_timer += s;
    if (!(ship.animation_timer > delay))
        return false;
    // Only one frame is gained per call however many delays have passed, but the fraction is kept:
    // with a delay of 3, a timer of 7.5 becomes 1.5. A class delay below 1 restarts the timer at 0
    // instead.
    ship.animation_timer = ship_class.animation_delay >= 1 ? WithoutWholeDelays(ship.animation_timer, delay) : 0.0f;
    // A negative frame is treated as 0 before the increment, so the index stays valid after the
    // wrap below.
    ship.animation_frame = static_cast<std::int16_t>(std::max<std::int16_t>(ship.animation_frame, 0) + 1);
    if (ship.animation_frame >= ship_class.animation_sets)
        ship.animation_frame = 0;
    return true;
}

void StepRunningLights(GameState& game, Ship& ship, const ShipClass& ship_class, float s) {
    if (ship_class.shan_30 <= 0) {
        ship.lights_level = 0.0f;
        return;
    }
    const float a = ship_class.blink_values[0];
    const float b = ship_class.blink_values[1];
    const float c = ship_class.blink_values[2];
    const float d = ship_class.blink_values[3];
    // These are references into the ship, so every assignment below is kept for the next step.
    // What timer and counter mean depends on the blink mode.
    float& level = ship.lights_level;
    float& timer = ship.lights_timer;
    std::int16_t& counter = ship.lights_phase;
    switch (ship_class.blink_mode) {
        case 1:
            // Bursts of C flashes, each B on and A off, then D dark.
            timer = std::min(timer, std::max(b, d));
            // The counter holds the flashes finished in this burst. A flash begins when the timer
            // has run out at level 0, and is counted when its B time has run out.
            if (counter < c) {
                if (timer > 0.0f) {
                    timer -= s;
                } else if (level <= 0.0f) {
                    level = 32.0f;
                    timer = b;
                } else {
                    ++counter;
                    level = 0.0f;
                    timer = a;
                }
            } else if (timer > 0.0f) {
                timer -= s;
            } else {
                // Clearing the counter here sends the next steps into the branch above, where the
                // D time must run down before the first new flash.
                counter = 0;
                level = 0.0f;
                timer = d;
            }
            break;
        case 2:
            // Pulsing between A and C; the counter is the direction (0 rising).
            if (counter == 0) {
                if (level < c) {
                    level += b * 0.01f * s;
                } else {
                    level = c;
                    counter = 1;
                }
            } else if (level > a) {
                level -= d * 0.01f * s;
            } else {
                level = a;
                counter = 0;
            }
            break;
        case 3:
            // Flicker: a new level between A and B every C.
            if (timer > 0.0f) {
                timer -= s;
                timer = std::min(timer, c);
            } else {
                const int a_value = ship_class.blink_values[0];
                // The added 1 makes B itself reachable: A = 10 and B = 20 give a span of 11, draws
                // of 0 to 10 and levels of 10 to 20.
                const int span = ship_class.blink_values[1] - a_value + 1;
                level = static_cast<float>(a_value + Random_UniformBelow(game, span));
                timer = c;
            }
            break;
        default:
            level = 32.0f;
            break;
    }
    // Must follow the mode step, since it overrides the level that step chose; the timer and
    // counter keep running meanwhile.
    if ((ship_class.sprite_flags & kShipAnimLightsOffWhenDisabled) != 0 && Ship_IsDisabled(game, ship)) {
        level = 0.0f;
    }
}

}  // namespace

ShipAnimation ShipAnimation_Parse(std::span<const std::uint8_t> bytes) {
    ShipAnimation anim;
    // A record that is too short comes back without the valid mark set at the end. The minimum of
    // 54 bytes reaches just past the word at offset 52; the words from 54 to 70 may lie beyond a
    // short record, and then hold whatever Record_ReadI16 gives there.
    if (bytes.size() < kShanMinimumBytes)
        return anim;
    auto at = [bytes](std::uint64_t offset) { return Record_ReadI16(bytes, offset); };
    anim.base_sprite_id = at(0);
    anim.word2 = at(2);
    anim.frame_set_count = std::max<std::int16_t>(1, at(4));
    anim.sprite_width = at(6);
    anim.sprite_height = at(8);
    anim.word10 = at(10);
    anim.alt_sprite_id = at(12);
    anim.word14 = at(14);
    anim.alt_set_count = at(16);
    const std::int16_t frames = at(52);
    // Only a stored 0 selects the default of 36; other values are taken as they are.
    anim.frames_per_set = frames == 0 ? kDefaultFramesPerSet : frames;
    anim.anim_flags = at(46);
    anim.anim_delay = at(48);
    anim.weapon_glow_decay = at(50);
    anim.engine_glow_sprite_id = at(22);
    anim.word24 = at(24);
    anim.word26 = at(26);
    anim.word28 = at(28);
    anim.lights_sprite_id = at(30);
    anim.word32 = at(32);
    anim.word34 = at(34);
    anim.word36 = at(36);
    anim.weapon_glow_sprite_id = at(38);
    anim.word40 = at(40);
    anim.word42 = at(42);
    anim.word44 = at(44);
    anim.shield_sprite_id = at(64);
    anim.word66 = at(66);
    anim.word68 = at(68);
    anim.word70 = at(70);
    anim.lights_mode = at(54);
    anim.lights_a = at(56);
    anim.lights_b = at(58);
    anim.lights_c = at(60);
    anim.lights_d = at(62);
    anim.valid = true;
    return anim;
}

// The inverse of Ship_StoreAppearance, and the two must change together. On the ship, the
// alternate tint holds the murk, the primary tint the one in effect, and the overlay the
// additional ion layer.
ShipAppearance Ship_Appearance(const Ship& ship) {
    ShipAppearance appearance;
    appearance.murk_level = ship.tint_alternate.level;
    appearance.murk_color = ship.tint_alternate.value;
    appearance.murk_raw_level = ship.murk_raw_level;
    appearance.tint_level = ship.tint_primary.level;
    appearance.tint_color = ship.tint_primary.value;
    appearance.ion_tint_level = ship.tint_overlay.level;
    appearance.ion_tint_color = ship.tint_overlay.value;
    appearance.has_ion_tint_layer = ship.tint_overlay_on;
    appearance.ionized = ship.tint_shown;
    return appearance;
}

void Ship_StoreAppearance(Ship& ship, const ShipAppearance& appearance) {
    ship.tint_alternate = {appearance.murk_level, appearance.murk_color};
    ship.murk_raw_level = appearance.murk_raw_level;
    ship.tint_primary = {appearance.tint_level, appearance.tint_color};
    ship.tint_overlay = {appearance.ion_tint_level, appearance.ion_tint_color};
    ship.tint_overlay_on = appearance.has_ion_tint_layer;
    ship.tint_shown = appearance.ionized;
}

ShipTintColor Ship_GetTintColor(const GameState& game, const Ship& ship) {
    ShipTintColor tint = {static_cast<std::int16_t>(game.player_tint[0]),
                          static_cast<std::int16_t>(game.player_tint[1]),
                          static_cast<std::int16_t>(game.player_tint[2])};
    // A non-player ship without a personality slot takes its government's colour, whose bytes are
    // raised to 16-bit levels by the shift of 8; a personality's colour is used unshifted.
    if (ship.ship_instance_id != 0) {
        if (ship.pers_def_slot == -1) {
            const Government* government = Scenario_FindGovernmentByIndex(game.scenario, ship.government_id);
            tint = government != nullptr ? FromBytes(government->colour, 8) : kNeutralTint;
        } else if (const Personality* personality = Table_AtIndex(game.scenario.personalities, ship.pers_def_slot)) {
            tint = FromBytes(personality->colour_5bit, 0);
        }
    }
    // Applies to the player's tint as well, so the function does not return a tint with all three
    // parts 0.
    if (tint == ShipTintColor{0, 0, 0}) {
        tint = kNeutralTint;
    }
    return tint;
}

ShipAppearance Ship_ComputeAppearance(GameState& game, Ship& ship) {
    ShipAppearance appearance;
    if (const StarSystem* system =
            Scenario_FindSystem(game.scenario, static_cast<std::int16_t>(ship.current_system_id + kFirstScenarioId))) {
        appearance.murk_color = static_cast<std::int32_t>(System_MurkColour(*system));
    }
    // The murk is measured between the player's position and the ship's, so the player's own ship
    // skips this and keeps the default levels.
    if (!IsPlayer(ship)) {
        const Ship& player = *game.player;
        appearance.murk_raw_level =
            Murk_RawLevelAt(Player_SensorInterference(game), player.pos_x, player.pos_y, ship.pos_x, ship.pos_y);
        // The raw level is kept uncapped beside this one, which stops at kMurkFullLevel.
        appearance.murk_level = static_cast<std::int16_t>(std::min(appearance.murk_raw_level, kMurkFullLevel));
    }
    appearance.tint_level = appearance.murk_level;
    appearance.tint_color = appearance.murk_color;
    if (ship.ionization_points <= 0.0f) {
        ship.ionization_color = 0;
        return appearance;
    }
    const float ratio = Ship_IonChargeRatio(game, ship);
    // Below this ratio the ship shows murk alone, but its ion colour is kept; the colour is
    // cleared only once no charge is left.
    if (ratio < 0.33f)
        return appearance;
    // A ratio of 0.5 gives 12, raised to 16; 0.8 gives 19; 1.0 and above give 24. The draw of 0 to
    // 4 less 2 then makes the level flicker by up to 2 either way, so it lies between 14 and 26.
    const int base = std::clamp(static_cast<int>(ratio * 24.0f), 16, 24);
    const auto level = static_cast<std::int16_t>(base + Random_UniformBelow(game, 5) - 2);
    appearance.ionized = true;
    const auto ion_colour = static_cast<std::int32_t>(ship.ionization_color);
    // The stronger of ion and murk takes the main tint. With the ion level at 18, a murk level of
    // 10 is replaced, while a murk level of 20 stays and the ion colour goes into its own layer
    // when `safe` is on.
    if (appearance.murk_level < level || appearance.murk_level < 8) {
        appearance.tint_level = level;
        appearance.tint_color = ion_colour;
    } else if (game.safe) {
        appearance.ion_tint_level = level;
        appearance.ion_tint_color = ion_colour;
        appearance.has_ion_tint_layer = true;
    } else {
        // Murk dominating without the fix: the colour word takes 32 minus the murk level, and the
        // drawing shows it as the colour value it is.
        appearance.tint_color = 32 - appearance.murk_level;
    }
    return appearance;
}

void Ship_StepEffects(GameState& game, Ship& ship, float s) {
    const ShipClass* ship_class = ClassOf(game, ship);
    if (ship_class == nullptr)
        return;
    s = NonNegative(s);
    // Stored first because the engine glow below reads the primary tint level.
    Ship_StoreAppearance(ship, Ship_ComputeAppearance(game, ship));

    if (ship.weapon_glow > 0.0f) {
        // The glow is cut to 32 before the decay, so a larger value does not prolong the fade.
        // Once it is 0 or below, this block no longer runs.
        ship.weapon_glow = std::min(ship.weapon_glow, 32.0f) - s * ship_class->shan_50_scaled;
        ship.weapon_glow = std::max(ship.weapon_glow, -1.0f);
    }

    if (ship_class->shan_22 <= 0) {
        ship.engine_glow = 0.0f;
    } else {
        // The draw adds between -4 and 1 to the glow steps. At 0 steps the sum stays below 2, so
        // the engine is dark; at 32 steps it flickers between 28 and 32 after the cap.
        int glow = Random_UniformBelow(game, 6) - 4 + ship.engine_glow_steps;
        if (glow < 2) {
            ship.engine_glow = 0.0f;
        } else {
            glow = std::min(glow, 32);
            const float murk = IsPlayer(ship) ? 0.0f : static_cast<float>(ship.tint_primary.level);
            // A stronger tint dims the engine of a non-player ship: level 16 limits the glow to 32
            // - 24 = 8, and from level 22 on the bound is negative and the glow becomes 0.
            const float bound = 32.0f - 1.5f * murk;
            if (static_cast<float>(glow) > bound)
                glow = std::max(0, static_cast<int>(std::trunc(bound)));
            ship.engine_glow = static_cast<float>(glow) / 32.0f;
        }
    }

    StepRunningLights(game, ship, *ship_class, s);
}

void Ship_StepSpriteAnimation(GameState& game, Ship& ship, float s) {
    const ShipClass* ship_class = ClassOf(game, ship);
    if (ship_class == nullptr)
        return;
    s = NonNegative(s);
    const bool disabled = Ship_IsDisabled(game, ship);
    // Holds back only animation_timer, so the loop and the alternate sprite pause while a fold
    // carries on.
    const bool paused = (ship_class->sprite_flags & kShipAnimPauseWhenDisabled) != 0 && disabled;
    bool looping = false;
    bool loop_advanced = false;
    if (ship_class->sprite_sets >= 2) {
        // Only folding and looping sets advance here; a class whose deciding flag is banking or
        // linked weapon leaves this switch with its set unchanged.
        switch (FrameSetKind(ship_class->sprite_flags)) {
            case kShipAnimFold:
                StepFold(game, ship, *ship_class, s);
                break;
            case kShipAnimLoop:
                looping = true;
                loop_advanced = StepLoop(ship, *ship_class, s, paused);
                break;
            default:
                break;
        }
    }

    const std::int16_t alt_sets = ship_class->alt_sprite_sets;
    if (ship_class->alt_sprite_id <= 0 || alt_sets <= 0)
        return;
    if ((ship_class->sprite_flags & kShipAnimAltStopsWhenDisabled) != 0 && disabled)
        return;
    bool advance = false;
    if (looping) {
        // The loop has taken this call's time already: the shared timer gets it once, and the
        // alternate sprite keeps step with the loop.
        advance = loop_advanced;
    } else {
        if (!paused)
            ship.animation_timer += s;
        // Unlike the loop, this branch drops the time beyond the delay when it restarts the timer.
        if (ship.animation_timer > static_cast<float>(ship_class->animation_delay)) {
            ship.animation_timer = 0.0f;
            advance = true;
        }
    }
    if (advance) {
        ++ship.alt_animation_frame;
        if (ship.alt_animation_frame >= alt_sets)
            ship.alt_animation_frame = 0;
    }
}

void Ship_StepCloak(GameState& game, Ship& ship, float s) {
    s = NonNegative(s);
    const ShipClass* ship_class = ClassOf(game, ship);
    float& level = ship.cloak_level;
    std::int16_t& direction = ship.cloak_transition;
    // Direction is the sign and speed factor of the fade. At 0, a level strictly between 0 and 32
    // falls by 1 for each 0.63 of step scale, while a full cloak holds.
    if (direction == 0) {
        // A cloak stopped half-way seeps away by itself, a level per tick.
        if (level > 0.0f && level < kFullCloak)
            level -= s / kTickScale;
    } else {
        const bool fast = game.safe ? Ship_CloakFadesFast(game, ship)
                                    : ship_class != nullptr && (ship_class->flags2 & kClassFlag2FastCloak) != 0;
        const float rate = fast ? 1.5f : 0.75f;
        // At scale 1 and direction 1 a full fade takes 43 steps at the normal rate and 22 at the
        // fast one.
        level += static_cast<float>(direction) * rate * s;
        // Each end is checked together with the direction, so a cloak just starting at level 0, or
        // just dropping from 32, is not stopped by the end it is leaving.
        if (level <= 0.0f && direction < 0) {
            level = 0.0f;
            direction = 0;
        }
        if (level >= kFullCloak && direction > 0) {
            level = kFullCloak;
            direction = 0;
        }
    }
    // A dying ship always decloaks, twice as fast.
    if (level > 0.0f && Ship_IsDestroyed(ship))
        direction = -2;

    if (ship_class == nullptr)
        return;
    ship.cloak_shimmer = {0, 0};
    if (ship_class->sprite_id != 0 && level > 0.0f && level < kFullCloak) {
        // The shimmer grows with the level: below 10 there is none, a level of 25 gives offsets
        // from -2 to 2, and just under 32 they reach 3 either way.
        const int b = static_cast<int>(level / 10.0f);
        if (b >= 1) {
            ship.cloak_shimmer[0] = Shimmer(game, b);
            ship.cloak_shimmer[1] = Shimmer(game, b);
        }
    }
}

void Ship_RefreshCloakCaches(GameState& game, Ship& ship) {
    // A negative cache entry means not yet known. Each query runs once, and its answer stands
    // while the ship is in use in the player's system; a change in what the answer depends on is
    // not noticed here until the entry is negative again.
    if (ship.in_use && ship.current_system_id == game.player->current_system_id) {
        // Cache 0 asks for the scanner bit 0x02, cache 1 for bit 0x01.
        if (ship.cloak_scanner_cache[0] < 0)
            ship.cloak_scanner_cache[0] = Ship_HasCloakScanner(game, ship, false);
        if (ship.cloak_scanner_cache[1] < 0)
            ship.cloak_scanner_cache[1] = Ship_HasCloakScanner(game, ship, true);
        if (ship.cloak_breaks_on_hit_cache < 0)
            ship.cloak_breaks_on_hit_cache = Ship_CloakBreaksOnHit(game, ship);
    } else {
        // Forgetting the answers here makes the queries run afresh when the ship next shares the
        // player's system.
        ship.cloak_scanner_cache = {-1, -1};
        ship.cloak_breaks_on_hit_cache = -1;
    }
}

}  // namespace game
