// The player's ship each step.
#include "flight/player_ship.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "ai/ship_queries.hpp"
#include "core/log.hpp"
#include "flight/escape_pod.hpp"
#include "flight/explosions_and_debris.hpp"
#include "flight/flight_controls.hpp"
#include "flight/ship_damage.hpp"
#include "flight/ship_dynamics.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/held_outfits.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/player_outfits.hpp"
#include "scenario/player_ship_stats.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/ship_abilities.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Advances the player's ship through one flight step. Player_TickShip decides whether the ship can
// be flown at all, handling the death countdown, drift, repair roll and timed outfit on the way; a
// true result means the controls are to be skipped. Player_FaceTarget stores a desired heading,
// and the `face_target` argument of Player_ApplyFlightControls lets the steering turn to it. The
// functions share state through GameState: the two timed values, the speed caps and the cached
// ship figures, which have to be marked invalid after an outfit change.
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegreesPerRadian = 180.0f / kPi;
constexpr float kStepScaleMs = 33.333332f;

// A 21 ms step has scale 0.63: one tick of the death sequence.
constexpr float kTickScale = 0.63f;
// Lets an accumulated 0.9999999 count as a whole tick, so that rounding does not delay it by a
// step.
constexpr float kTickSlack = 0.000001f;
constexpr float kDeathCountdownEnd = -240.0f;
constexpr float kDisabledDrift = 0.995f;

constexpr std::uint16_t kClassFlagFragile = 0x0010;
constexpr float kRepairArmorShare = 0.33333334f;
constexpr float kRepairArmorShareFragile = 0.1f;
constexpr int kRepairOdds = 500;  // per step of scale 1

constexpr std::uint8_t kEventGrey = 224;
constexpr std::uint16_t kRepairedEntry = 37;
constexpr std::uint64_t kRepairedSteps = 250;
constexpr std::int16_t kRepairSound = 4;
constexpr std::int16_t kRepairSoundPriority = 1;

constexpr std::int16_t kThreatCheckSteps = 60;

constexpr std::int16_t kTimedEventNone = 0;
constexpr std::int16_t kTimedEventDestroys = 1;
constexpr std::int16_t kTimedEventBlast = 2;
constexpr int kTimedTimerDraw = 100;
// About 10 seconds at 33.333 ms a unit; a timer started from a draw of 0 to 99 goes off after
// roughly 6.7 to 10 seconds.
constexpr float kTimedEventDue = 300.0f;
constexpr std::uint16_t kDestroyedEntry = 38;
constexpr std::uint16_t kEventPrefixEntry = 39;
constexpr std::uint16_t kEventSingularEntry = 40;
constexpr std::uint16_t kEventPluralEntry = 41;
constexpr std::uint64_t kDestroyedSteps = 360;
constexpr std::uint64_t kBlastSteps = 400;
constexpr int kImpactEffectCount = 64;

constexpr float kMaxIonRatio = 0.7f;
constexpr float kSpeedScale = 100.0f;
constexpr float kAccelerationScale = 10000.0f;
constexpr float kAfterburnerTopFactor = 1.8f;
constexpr float kCapDropShare = 0.4f;

constexpr std::int16_t kSpriteFlagBanking = 0x01;
constexpr std::int16_t kSpriteFlagFoldGlow = 0x02;
constexpr float kPlayerBankLimit = 16.0f;
constexpr float kPlayerBankShown = 6.0f;
constexpr float kBankLevelJumpTimer = 30.0f;
constexpr std::int16_t kGlowFull = 32;
constexpr std::int16_t kGlowCruise = 24;

// The repair hold-off and the timed outfit's timer, in units of 33.333 ms of gameplay time.
float& TimedOutfitTimer(GameState& game) {
    return game.player_timed_values[0];
}
float& RepairHoldoff(GameState& game) {
    return game.player_timed_values[1];
}

const ShipClass* PlayerClass(const GameState& game) {
    return Table_AtIndex(game.scenario.ship_classes, game.player->ship_class_id);
}

void Drift(Ship& ship, float s) {
    // The exponent is the step in 21 ms ticks, so the loss depends on time and not on step length:
    // scale 0.63 keeps 0.995 of the speed, scale 1.26 keeps 0.995 squared, about 0.990. The max
    // keeps a negative scale from speeding the ship up.
    const float drift = std::pow(kDisabledDrift, std::max(s, 0.0f) / kTickScale);
    ship.vel_x *= drift;
    ship.vel_y *= drift;
}

// The first held outfit with a pair of `kind`: its index, or none.
std::optional<std::size_t> FirstHeldWithEffect(const GameState& game, OutfitEffectKind kind) {
    const std::size_t count = Player_OutfitIndexCount(game);
    for (std::size_t i = 0; i < count; ++i) {
        if (game.outfit_counts[i] > 0 && Outfit_HasEffect(game.scenario.outfits[i], kind)) {
            return i;
        }
    }
    return std::nullopt;
}

const std::string& EventName(const Outfit& outfit, bool plural) {
    return plural ? Outfit_LowerCasePlural(outfit) : Outfit_LowerCaseName(outfit);
}

// A damage amount of the 16-bit damage routine, held within its range.
std::int16_t DamageAmount(float amount) {
    if (!(amount > 0.0f)) {
        return 0;
    }
    // The bound is applied before the cast, because casting a float beyond the 16-bit range is
    // undefined. A NaN has already become 0 through the negated test above.
    return static_cast<std::int16_t>(std::min(amount, static_cast<float>(std::numeric_limits<std::int16_t>::max())));
}

// The draw's bound 500 / step scale, kept inside an int for any scale.
int RepairDrawBound(float step_scale) {
    if (!(step_scale > 0.0f)) {
        return kRepairOdds;
    }
    // Scale 0.63 gives 793 and scale 2 gives 250, so the chance per unit of time stays about the
    // same whatever the step length.
    const float bound = static_cast<float>(kRepairOdds) / step_scale;
    // The int maximum rounds up to 2^31 as a float, so the bound must be strictly below it for the
    // cast to fit.
    if (!(bound < static_cast<float>(std::numeric_limits<int>::max()))) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(bound);
}

// Counts the armed event up in scaled time and sets it off past 300. `bomb_timer` holds the kind
// of event rather than a time: 0 for none, 1 destroys the ship, 2 blasts it.
void RunTimedOutfit(GameState& game, Ship& player, float s) {
    float& timer = TimedOutfitTimer(game);
    if (game.bomb_timer == kTimedEventNone) {
        timer = 0.0f;
        return;
    }
    // A negative timer asks for a random head start of 0 to 99; the step that draws it adds no
    // time.
    if (timer < 0.0f) {
        timer = static_cast<float>(Random_UniformBelow(game, kTimedTimerDraw));
    } else if (!Ship_IsDestroyed(player)) {
        timer += s;
    }
    if (!(timer > kTimedEventDue)) {
        return;
    }
    game.explosion_sound_requests.push_back({0, player.pos_x, player.pos_y});
    if (game.bomb_timer == kTimedEventDestroys) {
        TimedOutfit_KillPlayer(game);
    } else if (game.bomb_timer == kTimedEventBlast) {
        TimedOutfit_DetonateOnPlayer(game);
    }
}

// Each stellar of the player's system with gravity pulls the ship toward it, at any distance, by
// its strength over the squared distance (at least 1). Whether the system has gravity at all.
bool ApplyGravity(GameState& game, Ship& player, float s) {
    const StarSystem* system = Table_AtIndex(game.scenario.systems, player.current_system_id);
    if (system == nullptr || !system->present || !(s > 0.0f)) {
        return false;
    }
    // Immunity cancels the pull only. The loop still runs, because the result also decides the
    // speed caps and the steering's gravity modifier.
    const bool immune = Player_HasOutfitWithModType(game, OutfitEffectKind::Inertialess) ||
                        Player_HasOutfitWithModType(game, OutfitEffectKind::GravityImmunity);
    bool gravity = false;
    for (const std::int16_t id : system->stellars) {
        const Stellar* stellar = Scenario_FindStellar(game.scenario, id);
        if (stellar == nullptr || !stellar->loaded || Stellar_GravityStrength(*stellar) == 0) {
            continue;
        }
        gravity = true;
        if (immune) {
            continue;
        }
        const float dx = static_cast<float>(stellar->x) - player.pos_x;
        const float dy = static_cast<float>(stellar->y) - player.pos_y;
        // Below distance 1 the square counts as 1, so a ship on the stellar's centre causes no
        // division by zero and, with dx and dy at 0, gains no speed.
        const float d2 = std::max(1.0f, dx * dx + dy * dy);
        const float d = std::sqrt(d2);
        // Strength 100 at offset (3, 4) and scale 1: d2 is 25, d is 5, the pull is 4, and the
        // velocity gains (2.4, 3.2).
        const float pull = static_cast<float>(Stellar_GravityStrength(*stellar)) * s / d2;
        player.vel_x += dx / d * pull;
        player.vel_y += dy / d * pull;
    }
    return gravity;
}

// The afterburner raises the caps to 1.8 x top speed; otherwise they sink back to the top speed.
void UpdateSpeedCaps(GameState& game, bool afterburner, bool gravity, float top, float acceleration) {
    for (float& cap : game.afterburner_speed_caps) {
        if (afterburner && !gravity) {
            cap = top * kAfterburnerTopFactor;
            continue;
        }
        if (cap > top) {
            // With acceleration 500 a cap drops by 0.04 a call, so a cap raised from 4 to 7.2
            // comes down gradually.
            cap -= acceleration / kAccelerationScale * 2.0f * kCapDropShare;
        }
        // Tested after the drop, so that an overshoot ends exactly at the top speed. It also lifts
        // the cap when the top speed has risen.
        if (cap < top) {
            cap = top;
        }
    }
}

// The banked frames follow the turn, and stay while the bank angle is beyond 6.
void BankPlayer(Ship& player, int direction, float s) {
    // At scale 1 a turn shows banked frames from the 7th step, when the level passes 6. After a
    // reversal from -10 no direction is set until the level passes +6, so the ship shows level
    // meanwhile.
    if (direction > 0) {
        if (player.bank_level < kPlayerBankLimit) {
            player.bank_level += s;
        }
        if (player.bank_level > kPlayerBankShown) {
            player.bank_direction = 1;
        }
    } else if (direction < 0) {
        if (player.bank_level > -kPlayerBankLimit) {
            player.bank_level -= s;
        }
        if (player.bank_level < -kPlayerBankShown) {
            player.bank_direction = -1;
        }
    } else {
        // The level falls twice as fast as it builds up: from 16 at scale 1 the ship shows banked
        // for 4 more steps and the level reaches 0 in 8.
        const float settle = 2.0f * s;
        if (std::fabs(player.bank_level) <= settle) {
            player.bank_level = 0.0f;
        } else {
            player.bank_level -= std::copysign(settle, player.bank_level);
        }
        if (player.bank_level > kPlayerBankShown) {
            player.bank_direction = 1;
        } else if (player.bank_level < -kPlayerBankShown) {
            player.bank_direction = -1;
        }
    }
    if ((player.ai_maneuver_timer > 0.0f || player.hyperspace_jump_timer > 0.0f) &&
        player.hyperspace_jump_timer > kBankLevelJumpTimer) {
        player.bank_level = 0.0f;
        player.bank_direction = 0;
    }
}

// The glow moves one step per call toward its target, so thrust fades in and out over 24 calls.
// The shown glow is full from 24 on, so a fall from the afterburner's 32 stays at full for 8 calls
// first.
void StepPlayerGlow(Ship& player, bool afterburner, std::int16_t sprite_flags) {
    std::int16_t target = afterburner ? kGlowFull : (player.thrusting ? kGlowCruise : 0);
    // Reads the bank direction, so BankPlayer has to run earlier in the step.
    if (player.bank_direction != 0 && (sprite_flags & kSpriteFlagFoldGlow) != 0) {
        target = std::max(target, kGlowCruise);
    }
    if (player.engine_glow_steps < target) {
        ++player.engine_glow_steps;
    } else if (player.engine_glow_steps > target) {
        --player.engine_glow_steps;
    }
    player.engine_glow = std::min(std::max(static_cast<float>(player.engine_glow_steps) / kGlowCruise, 0.0f), 1.0f);
}

}  // namespace

// Takes the states in the order gone, dying, disabled, flyable. The first two return early, so a
// lost ship neither repairs itself nor runs its timed outfit.
bool Player_TickShip(GameState& game, float s, bool eject_pressed) {
    Ship& player = *game.player;
    Player_RefreshShipStats(game);

    if (!player.in_use) {
        // Tested before the countdown moves, so the death is reported complete on the call after
        // the one that reaches -240.
        if (player.death_countdown <= kDeathCountdownEnd) {
            if (game.bomb_timer != kTimedEventNone) {
                Player_LogEscapePodDialog(game);
            }
            game.player_death_complete = true;
            return true;
        }
        // The fraction of a tick is carried over. Scale 1 is 1.587 ticks: the first step counts 1
        // and keeps 0.587, the second has 2.174, counts 2 and keeps 0.174.
        float ticks = std::max(s / kTickScale, 0.0f) + player.death_tick_accumulator;
        while (player.death_countdown > kDeathCountdownEnd && ticks + kTickSlack >= 1.0f) {
            player.death_countdown -= 1.0f;
            ticks -= 1.0f;
        }
        player.death_tick_accumulator = std::max(ticks, 0.0f);
        return true;
    }

    if (Ship_IsDestroyed(player)) {
        Drift(player, s);
        if (player.escape_pods_left > 0) {
            return false;
        }
        Player_TryEject(game, eject_pressed, true, false);
        return true;
    }

    const bool disabled = Ship_IsDisabled(game, player);
    if (disabled) {
        Drift(player, s);
    } else {
        player.boarded_target_latch = false;
    }

    float& holdoff = RepairHoldoff(game);
    // The hold-off stops at its first value below 0, and being below 0 is what marks it as run
    // out: 0.5 at scale 1 becomes -0.5 and stays there. It counts down for a working ship too,
    // since armour regeneration waits for it.
    if (holdoff >= 0.0f) {
        holdoff -= s;
    }
    // The order of the tests matters: the random draw is made only for a disabled ship whose
    // hold-off has run out.
    if (disabled && holdoff < 0.0f && Ship_RollAutoRepair(game, player)) {
        if (const ShipClass* ship_class = PlayerClass(game)) {
            const float share =
                (ship_class->flags & kClassFlagFragile) != 0 ? kRepairArmorShareFragile : kRepairArmorShare;
            // A maximum of 300 comes back as 101 armour, or 31 for a class with the fragile flag.
            player.armor = static_cast<float>(ship_class->max_armor) * share + 1.0f;
        }
        Hud_SetStatusMessageColored(game, Str_GameMessageText(kRepairedEntry), kEventGrey, kEventGrey, kEventGrey,
                                    kRepairedSteps);
        game.ui_sound_requests.push_back({kRepairSound, kRepairSoundPriority});
    }

    // Both flags move only on these checks, so a lasting threat raises the warning once, and again
    // only after a check that found none.
    if (game.step_counter % kThreatCheckSteps == 0) {
        game.threat_before = game.threat_now;
        game.threat_now = System_AnyShipThreatensPlayer(game);
        if (game.threat_now && !game.threat_before && player.escape_pods_left < 1) {
            game.threat_warning_requested = true;
        }
    }

    RunTimedOutfit(game, player, s);

    // `disabled` was read before the repair, so a ship repaired in this step still gets its
    // ejection check. Player_ApplyFlightControls reads the state afresh.
    if (disabled) {
        return Player_TryEject(game, eject_pressed, false, true);
    }
    return false;
}

bool Ship_RollAutoRepair(GameState& game, const Ship& ship) {
    // The draw comes first, whatever the ship's state, so that every ship asked draws once.
    if (Random_UniformBelow(game, RepairDrawBound(game.step_scale)) != 0) {
        return false;
    }
    if (Ship_IsDestroyed(ship)) {
        return false;
    }
    if (ship.ship_instance_id == 0) {
        return Player_HasOutfitWithModType(game, OutfitEffectKind::AutoRepair);
    }
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    if (ship_class == nullptr) {
        return false;
    }
    for (std::size_t k = 0; k < ship_class->default_outfit_ids.size(); ++k) {
        // Ids and counts are parallel arrays. An id that maps outside the outfit table gives null
        // and simply does not match.
        if (ship_class->default_outfit_counts[k] > 0 &&
            Outfit_HasEffectKind(game, ship_class->default_outfit_ids[k] - kFirstScenarioId,
                                 EffectCode(OutfitEffectKind::AutoRepair)) != nullptr) {
            return true;
        }
    }
    return false;
}

const Outfit* Outfit_HasEffectKind(const GameState& game, int index, std::int16_t kind) {
    const Outfit* outfit = Table_AtIndex(game.scenario.outfits, index);
    if (outfit == nullptr) {
        return nullptr;
    }
    for (const OutfitEffectPair pair : Outfit_EffectPairs(*outfit)) {
        if (pair.kind == kind) {
            return outfit;
        }
    }
    return nullptr;
}

// Leaves the outfit held and `bomb_timer` set; Player_TickShip and the dialog's log look at both
// once the death countdown has ended.
void TimedOutfit_KillPlayer(GameState& game) {
    Ship& player = *game.player;
    player.armor = -1.0f;
    player.shield = -1.0f;
    player.hyperspace_jump_timer = -1.0f;

    std::string text;
    if (const std::optional<std::size_t> index = FirstHeldWithEffect(game, OutfitEffectKind::Bomb)) {
        const bool plural = game.outfit_counts[*index] > 1;
        // An empty name leaves `text` empty, so the plain entry 38 is shown instead of a sentence
        // with a gap.
        if (!EventName(game.scenario.outfits[*index], plural).empty()) {
            text = Outfit_FormatEventText(game, static_cast<int>(*index), plural);
        }
    }
    if (text.empty()) {
        text = Str_GameMessageText(kDestroyedEntry);
    }
    Hud_SetStatusMessageColored(game, std::move(text), kEventGrey, kEventGrey, kEventGrey, kDestroyedSteps);
    game.hyperspace_sound_requested = false;
    game.jump_out_sound_requested = false;
    game.leave_flight_requested = true;
}

void TimedOutfit_DetonateOnPlayer(GameState& game) {
    Ship& player = *game.player;
    if (const std::optional<std::size_t> index = FirstHeldWithEffect(game, OutfitEffectKind::TimedBlast)) {
        const Outfit& outfit = game.scenario.outfits[*index];
        // Built while the outfit is still counted, because the count picks singular or plural and
        // is zeroed below.
        Hud_SetStatusMessageColored(
            game, Outfit_FormatEventText(game, static_cast<int>(*index), game.outfit_counts[*index] > 1), kEventGrey,
            kEventGrey, kEventGrey, kBlastSteps);
        // Only an index of 0 to 63 spawns an explosion. Another value skips the effect, but the
        // damage is dealt all the same.
        const int blast = Outfit_FirstEffectValue(outfit, OutfitEffectKind::TimedBlast).value_or(0) - kFirstScenarioId;
        if (blast >= 0 && blast < kImpactEffectCount) {
            Explosion_Spawn(game, player.pos_x, player.pos_y, static_cast<std::uint16_t>(blast), 0, true);
        }
        game.outfit_counts[*index] = 0;
        // Using the outfit up is an outfit change: the event disarms now (or re-arms with a fresh timer
        // for another timed outfit still held) instead of going off again every step. Before the
        // damage, so that the repair hold-off the damage may set is kept.
        Player_RecomputeOutfitEffects(game);
        const ShipClass* ship_class = PlayerClass(game);
        const float armor = ship_class != nullptr ? static_cast<float>(ship_class->max_armor) : 0.0f;
        // The damage is the class's maximum armour plus a random extra: at 100 the spread is 51,
        // the extra 0 to 50 and the damage 100 to 150. The added 1 keeps the draw's bound from
        // being 0 when the armour is 0.
        const int spread = static_cast<int>(armor * 0.5f + 1.0f);
        const int extra = Random_UniformBelow(game, spread);
        Ship_ApplyDamage(game, 0, player, player.pos_x, player.pos_y, 0,
                         DamageAmount(static_cast<float>(extra) + armor), 0, 0, false, false, false, false, 0, false);
    }
    // The cached figures may still include the outfit just used up, so they are rebuilt at once.
    game.player_stats_valid = false;
    Player_RefreshShipStats(game);
}

std::string Outfit_FormatEventText(const GameState& game, int index, bool plural) {
    std::string text = Str_GameMessageText(kEventPrefixEntry);
    text += ' ';
    if (const Outfit* outfit = Table_AtIndex(game.scenario.outfits, index)) {
        text += EventName(*outfit, plural);
    }
    text += ' ';
    text += Str_GameMessageText(plural ? kEventPluralEntry : kEventSingularEntry);
    return text;
}

void Player_LogEscapePodDialog(const GameState& game) {
    bool logged = false;
    Player_ForEachHeldOutfit(game, [&](std::size_t, const Outfit& outfit, int) {
        // The callback cannot stop the walk, so the flag skips the outfits after the first match.
        if (logged) {
            return;
        }
        const std::optional<std::int16_t> value = Outfit_FirstEffectValue(outfit, OutfitEffectKind::Bomb);
        if (value && *value > 0) {
            Log_Write(kLogInfo, fmt::format("escape pod dialog requested (outfit {})", outfit.name));
            logged = true;
        }
    });
}

bool Player_FaceTarget(GameState& game, const FlightPollResult& controls, bool option_held) {
    Ship& player = *game.player;
    if (!controls.face_target || player.hyperspace_jump_timer > 0.0f) {
        return false;
    }
    float aim_x = 0.0f;
    float aim_y = 0.0f;
    const std::int16_t target = player.primary_target_ship_slot;
    const bool stellar_selected = game.selected_stellar_id >= 0;
    // Without Option the target ship comes first, and the selected stellar serves only when there
    // is no valid ship slot. With Option the stellar comes first, but the ship is still used when
    // no stellar is selected.
    if (target >= 0 && static_cast<std::size_t>(target) < kShipSlotCount && (!option_held || !stellar_selected)) {
        const Ship& ship = game.ships[static_cast<std::size_t>(target)];
        aim_x = ship.pos_x;
        aim_y = ship.pos_y;
    } else if (const Stellar* stellar =
                   stellar_selected ? Scenario_FindStellar(game.scenario, game.selected_stellar_id) : nullptr;
               stellar != nullptr && stellar->loaded) {
        aim_x = static_cast<float>(stellar->x);
        aim_y = static_cast<float>(stellar->y);
    } else {
        return false;
    }
    // Heading 0 points toward negative y and angles grow toward positive x: offset (10, 0) gives
    // 90, and (-10, 0) gives -90, which the folding below turns into 270.
    const float bearing = std::atan2(aim_x - player.pos_x, -(aim_y - player.pos_y)) * kDegreesPerRadian;
    const long degrees = std::lround(bearing);
    player.ai_desired_heading = static_cast<std::int16_t>(((degrees % 360) + 360) % 360);
    return true;
}

// The order matters: gravity acts before the steering, the caps are set before Player_SteerShip
// reads them, and banking comes last because it follows the turn the steering reports.
void Player_ApplyFlightControls(GameState& game, const FlightPollResult& controls, float s, bool face_target) {
    Ship& player = *game.player;
    const PlayerShipStats stats = Player_RefreshShipStats(game);
    const bool disabled = Ship_IsDisabled(game, player);
    SteerKeys keys{controls.turn_left, controls.turn_right, controls.thrust, controls.reverse};
    bool afterburner_key = controls.afterburner;
    // The keys are blanked instead of returning, since gravity, caps, banking and glow still
    // advance for a ship that cannot be steered.
    if (disabled || player.hyperspace_jump_timer > 0.0f) {
        keys = SteerKeys{};
        afterburner_key = false;
    }

    const float rate = Player_AfterburnerFuelRate(game);
    // The fuel must cover a whole step of scale 1, although only s * rate is burned below. The
    // separate test above 0 matters when the rate is 0.
    const bool afterburner = afterburner_key && Player_HasAfterburner(game) && player.ai_maneuver_timer <= 0.0f &&
                             player.fuel_points > 0.0f && player.fuel_points >= rate;
    const bool gravity = ApplyGravity(game, player, s);
    game.afterburner_active = afterburner;
    game.gravity_present = gravity;

    // The steering record: a plain class with the player's figures, so no class flag stops it.
    ShipClass steering;
    steering.acceleration = stats.acceleration;
    steering.speed = stats.top_speed;
    steering.turn_rate = stats.turn_rate;
    // At most 70% is lost: a ratio of 0.9 counts as 0.7, so acceleration 500 becomes 150. Turning
    // suffers only while the ship is not thrusting, and the top speed is left as it is.
    if (player.ionization_points > 0.0f) {
        const float ratio = std::min(Ship_IonChargeRatio(game, player), kMaxIonRatio);
        steering.acceleration *= 1.0f - ratio;
        if (!keys.thrust) {
            steering.turn_rate *= 1.0f - ratio;
        }
    }
    // The caps are a hundredth of the speed figure, so a top speed of 400 gives a cap of 4.
    UpdateSpeedCaps(game, afterburner, gravity, stats.top_speed / kSpeedScale, steering.acceleration);

    SteerModifiers modifiers;
    modifiers.auto_turn = face_target;
    modifiers.inertialess = Player_ShipIsInertialess(game);
    modifiers.disabled = disabled;
    modifiers.speed_cap_x = game.afterburner_speed_caps[0];
    modifiers.speed_cap_y = game.afterburner_speed_caps[1];
    modifiers.afterburner = afterburner;
    modifiers.gravity = gravity;
    modifiers.safe = game.safe;
    const SteerResult result = Player_SteerShip(player, keys, steering, s, modifiers);

    if (afterburner) {
        player.fuel_points = std::max(0.0f, player.fuel_points - s * rate);
    }

    const ShipClass* ship_class = PlayerClass(game);
    const std::int16_t sprite_flags = ship_class != nullptr ? ship_class->sprite_flags : std::int16_t{0};
    // Cleared each step because BankPlayer sets a direction only beyond 6; otherwise a finished
    // turn would leave the ship banked.
    player.bank_direction = 0;
    if ((sprite_flags & kSpriteFlagBanking) != 0) {
        BankPlayer(player, result.turn_direction, s);
    }
    StepPlayerGlow(player, afterburner, sprite_flags);
}

void Player_RegenerateShieldArmor(GameState& game, float step_ms) {
    Ship& player = *game.player;
    const PlayerShipStats stats = Player_RefreshShipStats(game);
    const float t = step_ms / kStepScaleMs;
    if (Ship_IsDestroyed(player) || Ship_IsDisabled(game, player)) {
        return;
    }
    if (player.shield < stats.max_shield) {
        player.shield += std::max(0.0f, stats.shield_recharge) * t;
    }
    // Player_TickShip counts this hold-off down, so armour regrows only if that function keeps
    // running.
    if (player.armor < stats.max_armor && RepairHoldoff(game) < 0.0f) {
        player.armor += std::max(0.0f, stats.armor_recharge) * t;
    }
}

void Player_RegenerateFuel(GameState& game, float step_ms) {
    Ship& player = *game.player;
    const PlayerShipStats stats = Player_RefreshShipStats(game);
    const float t = step_ms / kStepScaleMs;
    const ShipClass* ship_class = PlayerClass(game);
    const float top = ship_class != nullptr ? Ship_TopSpeed(game, player, *ship_class) : stats.top_speed / kSpeedScale;
    Ship_DissipateIon(game, player, top, t);
    // Unlike the shield and armour recharges, a negative `fuel_regen` is not held at 0 and drains
    // the fuel. Fuel above the capacity is cut to it, and a negative capacity counts as 0.
    player.fuel_points =
        std::min(std::max(player.fuel_points + t * stats.fuel_regen, 0.0f), std::max(stats.fuel_capacity, 0.0f));
}

}  // namespace game
