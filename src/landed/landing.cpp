// Landing.
#include "landed/landing.hpp"

#include <cmath>
#include <optional>
#include <string>

#include "core/string_lookup.hpp"
#include "flight/targeting_queries.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"

namespace game {

namespace {

constexpr float kDefaultLandingRadius = 75.0f;
constexpr float kLandingSpanFactor = 1.75f;
constexpr std::int16_t kClearanceGranted = 750;
constexpr int kUninhabitedMessageEntry = 53;
constexpr int kUninhabitedMessageSteps = 250;

}  // namespace

bool Player_TryLandAtStellar(GameState& game, LandedContext& context, short /*landing_span*/) {
    context.landed = 0;
    context.refusal = static_cast<std::uint8_t>(LandingRefusal::None);
    const Stellar* stellar = Scenario_FindStellar(game.scenario, game.selected_stellar_id);
    if (stellar == nullptr || !stellar->loaded || !Stellar_IsLandable(*stellar)) {
        context.refusal = static_cast<std::uint8_t>(LandingRefusal::NotLandable);
        return false;
    }
    context.stellarId = game.selected_stellar_id;
    context.landed = 1;
    context.selectedService = 0;
    game.player_landed = true;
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
    game.landing_clearance = kClearanceGranted;
    game.player->ai_maneuver_timer = 0.0f;
    if (const std::optional<std::string> text = Str_GetListEntry(kGameMessageListId, kUninhabitedMessageEntry)) {
        Hud_SetStatusMessage(game, *text, kUninhabitedMessageSteps);
    }
}

}  // namespace game
