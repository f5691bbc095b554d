// Landing.
#include "landed/landing.hpp"

#include <cmath>
#include <optional>
#include <string>

#include "core/log.hpp"
#include "core/string_lookup.hpp"
#include "flight/landing_clearance.hpp"
#include "flight/transient_objects.hpp"
#include "flight/weapon_banks.hpp"
#include "landed/refuel.hpp"
#include "missions/mission_progress.hpp"
#include "flight/targeting_queries.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"

namespace game {

namespace {

// Decides whether the player's ship may set down on the selected stellar, and carries the landing
// out when it may. Player_TryLandAtStellar makes its checks in a fixed order, and the first to
// fail records its refusal and ends the attempt. Midway it calls Stellar_ShowUninhabitedMessage,
// which can set the clearance and the timer that the following checks read. Once the fee is
// settled, it updates weapon outfits, fuel, missions and flight state, and reports the result
// through the context.
constexpr float kDefaultLandingRadius = 75.0f;
constexpr float kLandingSpanFactor = 1.75f;
constexpr std::int16_t kClearanceGranted = 750;
constexpr int kUninhabitedMessageEntry = 53;
constexpr int kUninhabitedMessageSteps = 250;
// Faster than this on either axis, in px a step, is too fast to set down.
constexpr float kLandingSpeedLimit = 0.75f;

}  // namespace

bool Player_TryLandAtStellar(GameState& game, LandedContext& context, short landing_span) {
    // Only these two fields are reset here; after a refusal `stellarId` and `selectedService`
    // still hold what the caller passed in.
    context.landed = 0;
    context.refusal = static_cast<std::uint8_t>(LandingRefusal::None);
    const auto refuse = [&context](LandingRefusal refusal) {
        context.refusal = static_cast<std::uint8_t>(refusal);
        return false;
    };
    const std::int16_t id = game.selected_stellar_id;
    Stellar* stellar = Scenario_FindStellar(game.scenario, id);
    Ship& player = *game.player;
    if (stellar == nullptr || !stellar->loaded || !stellar->present ||
        stellar->system_index != player.current_system_id ||
        (stellar->flags2 & (kStellarFlag2Hypergate | kStellarFlag2Wormhole)) != 0 || !Stellar_IsAccessible(*stellar)) {
        return refuse(LandingRefusal::NotLandable);
    }
    if (!Stellar_IsLandingAllowed(game, id)) {
        return refuse(LandingRefusal::Denied);
    }
    // An uninhabited stellar grants itself clearance, and says so even when the attempt then fails.
    Stellar_ShowUninhabitedMessage(game);
    const float radius = Stellar_GetLandingRadius(landing_span);
    // Each axis is tested alone, so the zone is a square: a span of 100 gives a radius of 175, and
    // a ship 170 px off on both axes is in range though about 240 px away. The negated form also
    // refuses a position that is not a number.
    if (!(std::fabs(player.pos_x - static_cast<float>(stellar->x)) < radius &&
          std::fabs(player.pos_y - static_cast<float>(stellar->y)) < radius) ||
        game.landing_clearance < kClearanceGranted) {
        return refuse(LandingRefusal::OutOfRange);
    }
    // Exactly 0.75 on an axis still passes. The timer must have run out as well; for an
    // uninhabited stellar the call above has already zeroed it.
    if (std::fabs(player.vel_x) > kLandingSpeedLimit || std::fabs(player.vel_y) > kLandingSpeedLimit ||
        player.ai_maneuver_timer > 0.0f) {
        return refuse(LandingRefusal::TooFast);
    }
    Hud_ClearStatusMessage(game);
    // The fee comes last, so that a refusal for any other reason never costs anything.
    const std::int32_t fee = stellar->value_564;
    // A dominated stellar charges nothing. Credits equal to the fee are enough and leave 0.
    if (fee > 0 && !stellar->dominated) {
        if (player.credits < fee) {
            Log_Info("landing denied at stellar {}: service cost {} exceeds available credits {}", id, fee,
                     player.credits);
            return refuse(LandingRefusal::FeeUnpaid);
        }
        player.credits -= fee;
    }
    // No refusal is possible from here on. The refueller runs after the fee is taken, so it finds
    // the credits already reduced.
    Player_SyncWeaponOutfitsFromBanks(game);
    Player_RunAutoRefueller(game);
    Player_SyncWeaponOutfitsFromBanks(game);
    Mission_RerollAvailabilityOnLanding(game, id);

    context.stellarId = id;
    context.landed = 1;
    game.player_landed = true;
    game.player_moved_flag = false;
    // The slot receives the stellar's resource id, not a zero-based index.
    player.ai_secondary_target_slot = id;
    game.asteroid_field_cleared = true;
    Spaceflight_ClearTransientObjects(game);
    context.selectedService = 0;
    Log_Info("landed at stellar {} ({}); {} credits remain", id, stellar->name, player.credits);
    return true;
}

float Stellar_GetLandingRadius(short landing_span) {
    if (landing_span <= 0) {
        return kDefaultLandingRadius;
    }
    // Ties go to the even neighbour: a span of 2 gives 4, not 4 rounded up from 3.5.
    return std::nearbyint(static_cast<float>(landing_span) * kLandingSpanFactor);
}

void Stellar_ShowUninhabitedMessage(GameState& game) {
    const Stellar* stellar = Scenario_FindStellar(game.scenario, game.selected_stellar_id);
    if (stellar == nullptr || !stellar->loaded || (stellar->flags & kStellarFlagUninhabited) == 0) {
        return;
    }
    // The grant is exactly the threshold that the landing check accepts, and it overwrites
    // whatever value was there. It holds even if the message text below is missing.
    game.landing_clearance = kClearanceGranted;
    game.player->ai_maneuver_timer = 0.0f;
    if (const std::optional<std::string> text = Str_GetListEntry(kGameMessageListId, kUninhabitedMessageEntry)) {
        Hud_SetStatusMessage(game, *text, kUninhabitedMessageSteps);
    }
}

}  // namespace game
