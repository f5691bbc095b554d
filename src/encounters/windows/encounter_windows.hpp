// The encounter windows that flight opens: boarding, ship communication and hailing a stellar.
#pragma once

#include <cstdint>

namespace game {

class SdlPlatform;
class SdlAudio;
class SpaceflightView;
class HudRenderer;
struct GameState;

// How the stellar hail window ends.
enum class NegotiationExit : std::uint8_t {
    Closed = 0,
    Quit = 1,  // the platform's quit request was seen
};

// The board key: boards the player's target when the rules allow it, opening the windows that
// boarding leads to over the flight scene.
void Player_HandleBoardTargetCommand(SdlPlatform& platform, SdlAudio& audio, GameState& game, SpaceflightView& view,
                                     HudRenderer& hud);

// The communication window with the ship in `slot` (1..63), or the escort management window for one
// of the player's escorts (ship_comm_window.cpp): 1 when a window ran, 0 when the slot was refused or
// the escort has no ship class.
std::uint8_t TeskShipComm_RunDialog(SdlPlatform& platform, GameState& game, short slot, SpaceflightView& view,
                                    HudRenderer& hud);

// The hail window of stellar `stellar_id` (stellar_hail_window.cpp): Closed when the player closes it or
// the id names no stellar, Quit when the platform asked to quit.
NegotiationExit TeskNegotiation_RunDestinationDialog(SdlPlatform& platform, GameState& game, short stellar_id,
                                                     SpaceflightView& view, HudRenderer& hud);

}  // namespace game
