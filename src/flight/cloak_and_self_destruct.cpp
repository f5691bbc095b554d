// The player's cloak key and self-destruct.
#include "flight/cloak_and_self_destruct.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "ai/ai_goals.hpp"
#include "ai/ship_queries.hpp"
#include "flight/ship_dynamics.hpp"
#include "flight/ship_effects.hpp"
#include "flight/targeting_queries.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/ship_abilities.hpp"

namespace game {

namespace {

// Turns the state of two held keys into cloak and self-destruct actions, one call per flight step.
// Player_UpdateCloak uses a latch so that one press gives one action, then steps the cloak and
// charges its upkeep. Player_UpdateSelfDestruct keeps its whole state in self_destruct_timer,
// negative when idle and positive while counting, and hands over to Detonate at the end. Sounds
// are queued on GameState and messages go to the status line.
constexpr std::int16_t kSoundAction = 1;
constexpr std::int16_t kSoundCountdown = 2;
constexpr std::int16_t kSoundRefused = 3;
constexpr std::int16_t kCloakSoundPriority = 1;
constexpr std::int16_t kSelfDestructSoundPriority = 15;

// Drains are given per 30 steps of scale 1.
constexpr float kPerStepOfThirty = 0.033333335f;

// Must be below zero: arming tests for a negative timer, and a timer of exactly 0 would neither
// arm nor count.
constexpr float kSelfDestructIdle = -1.0f;
constexpr float kSelfDestructArmed = 150.0f;
constexpr int kTicksPerSecond = 30;
constexpr int kLastCountdownTicks = 120;
constexpr float kDetonateAt = 1.0f;
constexpr std::uint64_t kShortMessageSteps = 40;
constexpr std::uint64_t kCountdownMessageSteps = 70;
// The boarding AI mode: a ship in it docked against the player goes up with it.
constexpr std::int16_t kAiModeDocked = 15;
constexpr float kDockedReach = 16.0f;

constexpr std::uint16_t kSelfDestructEntry = 385;
constexpr std::uint16_t kArmedEntry = 386;
constexpr std::uint16_t kAbortedEntry = 387;
constexpr std::uint16_t kSecondsEntry = 389;
constexpr std::uint16_t kActivatedEntry = 390;
constexpr std::uint16_t kInEntry = 395;

void QueueUiSound(GameState& game, std::int16_t index, std::int16_t priority) {
    game.ui_sound_requests.push_back(UiSoundEvent{index, priority});
}

std::string SelfDestructLine(std::uint16_t entry, const char* fallback) {
    return Str_GameMessageTextOr(kSelfDestructEntry, "Self destruct") + " " + Str_GameMessageTextOr(entry, fallback);
}

// Only marks the ships through their armor and leaves them in use, so that the death sequence can
// still run for them.
void Detonate(GameState& game) {
    Ship& player = *game.player;
    QueueUiSound(game, kSoundAction, kSelfDestructSoundPriority);
    Hud_SetStatusMessage(game, Str_GameMessageTextOr(kActivatedEntry, "Self destruct activated."), kShortMessageSteps);
    player.shield = 0.0f;
    player.armor = -1.0f;
    player.primary_target_ship_slot = -1;
    // Slot 0 is the player, which is also why a target slot of 0 below means the player.
    for (std::size_t slot = 1; slot < game.ships.size(); ++slot) {
        Ship& ship = game.ships[slot];
        const bool targets_player = ship.primary_target_ship_slot == 0 || ship.ai_secondary_target_slot == 0;
        // The reach is a square with its edges included: an offset of (16, 16) is caught, (17, 0)
        // is not.
        if (ship.in_use && ship.ai_control_mode == kAiModeDocked && targets_player &&
            std::abs(ship.pos_x - player.pos_x) <= kDockedReach &&
            std::abs(ship.pos_y - player.pos_y) <= kDockedReach) {
            ship.armor = -1.0f;
        }
    }
    game.self_destruct_timer = kSelfDestructIdle;
}

}  // namespace

void Player_UpdateCloak(GameState& game, bool held, float s) {
    Ship& player = *game.player;
    // Clearing the latch here, even with the key down, is what lets a held key act once the
    // obstacle has passed.
    if (!held || player.death_countdown > 0.0f || player.hyperspace_jump_timer > 0.0f ||
        Ship_IsDisabled(game, player)) {
        game.cloak_key_latch = false;
    } else if (!game.cloak_key_latch) {
        // Set before the outcome is known, so a refused press sounds once and not at every step.
        game.cloak_key_latch = true;
        if (!Ship_CanActivateCloak(game, player)) {
            QueueUiSound(game, kSoundRefused, kCloakSoundPriority);
        } else if (player.cloak_level > 0.0f || player.cloak_transition > 0) {
            Ship_BeginDecloak(game, player);
        } else {
            Ship_BeginCloak(game, player);
        }
    }

    // Runs at every step, key or no key, since a cloak that has begun to rise or fall must go on
    // by itself.
    Ship_RefreshCloakCaches(game, player);
    Ship_StepCloak(game, player, s);

    if (!Ship_IsCloaked(player)) {
        return;
    }
    // Starting to decloak does not skip the upkeep below; this step is still paid for.
    if (!Ship_CanActivateCloak(game, player) || Ship_IsDisabled(game, player)) {
        Ship_BeginDecloak(game, player);
    }
    const float fuel_drain = static_cast<float>(Ship_CloakFuelDrain(game, player));
    // A drain of 30 at scale 1 takes one fuel point per step, and fuel stops at zero.
    player.fuel_points = std::max(player.fuel_points - fuel_drain * kPerStepOfThirty * s, 0.0f);
    if (Ship_CloakZeroesShields(game, player)) {
        player.shield = 0.0f;
    } else {
        Ship_DrainShieldForCloak(player, static_cast<float>(Ship_CloakShieldDrain(game, player)), s, game.safe);
    }
}

void Player_UpdateSelfDestruct(GameState& game, bool held, float s) {
    float& timer = game.self_destruct_timer;
    // The destroyed test keeps a key that is still down from arming a new count after Detonate has
    // set the timer back to idle.
    if (held && timer < 0.0f && !Ship_IsDestroyed(*game.player)) {
        QueueUiSound(game, kSoundRefused, kSelfDestructSoundPriority);
        Hud_SetStatusMessage(game, SelfDestructLine(kArmedEntry, "armed."), kShortMessageSteps);
        timer = kSelfDestructArmed;
    }
    if (timer <= 0.0f) {
        return;
    }
    if (!held) {
        QueueUiSound(game, kSoundAction, kSelfDestructSoundPriority);
        Hud_SetStatusMessage(game, SelfDestructLine(kAbortedEntry, "aborted."), kShortMessageSteps);
        timer = kSelfDestructIdle;
        return;
    }
    // The arming step already counts: at scale 1 the timer goes from 150 to 149 in the same call.
    timer -= s;
    // Messages start at 120 with 4 seconds, then 90, 60 and 30 give 3, 2 and 1. The higher
    // multiple, 150, is left to the armed message.
    const int whole = static_cast<int>(std::trunc(timer));
    // A whole count can stay on one multiple of 30 for two steps: its message then shows twice.
    if (whole <= kLastCountdownTicks && whole % kTicksPerSecond == 0) {
        QueueUiSound(game, kSoundCountdown, kSelfDestructSoundPriority);
        const std::string text = Str_GameMessageTextOr(kSelfDestructEntry, "Self destruct") + " " +
                                 Str_GameMessageTextOr(kInEntry, "in") + " " + std::to_string(whole / kTicksPerSecond) +
                                 " " + Str_GameMessageTextOr(kSecondsEntry, "seconds") + ".";
        Hud_SetStatusMessage(game, text, kCountdownMessageSteps);
    }
    // Comes after the countdown message so that the activation message is the one that stays.
    if (timer <= kDetonateAt) {
        Detonate(game);
    }
}

}  // namespace game
