// Landing clearance of the selected stellar and the flight screen's fade.
#pragma once

namespace game {

struct GameState;

// Once per step while no hyperspace sequence runs. For now nothing.
void Stellar_UpdateLandingClearance(GameState& game);

// Once per frame with the frame's milliseconds. For now nothing.
void ScreenFade_Step(GameState& game, float ms);

}  // namespace game
