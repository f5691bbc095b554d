// Setting down on the selected stellar, and the landing radius that flight and gates share.
#pragma once

#include <cstdint>

#include "landed/landed_context.hpp"

namespace game {

struct GameState;

// Tries to land on the stellar in `selected_stellar_id`; `landing_span` is the stellar's sprite
// frame width as the caller measured it (0 or less without a sprite). The tests run in order: an
// accessible stellar of this system that is no gate, the landing permission, (an uninhabited
// stellar's own clearance and message), range within the landing radius on both axes with
// clearance, speed, and last the landing fee, which is taken only when every other test passed.
// True when the player is now landed (the fee paid, the auto-refueller run, the flight world's
// transient objects cleared, the context naming the stellar); otherwise false with the context's
// refusal set.
bool Player_TryLandAtStellar(GameState& game, LandedContext& context, short landing_span);

// 75 for a span of 0 or less, else span x 1.75 rounded to the nearest whole number, ties to even.
float Stellar_GetLandingRadius(short landing_span);

// For a landing target that exists and is uninhabited: clearance granted (750), the player's
// manoeuvre timer 0, and STR# 2002 entry 53 on the status line for 250 steps when it exists.
// Nothing otherwise.
void Stellar_ShowUninhabitedMessage(GameState& game);

}  // namespace game
