// A boarded ship becomes the player's own: the old hull joins the player's escorts and the player
// flies on in the captured one with its cargo and, beside the persistent outfits, its equipment.
#pragma once

namespace game {

struct GameState;
struct Ship;

// Takes `captured` (a slot of the game's own ship table, not the player's) as the player's ship.
// The old hull needs a free slot among 1..62: without one nothing changes but a log line and the
// status line, and the answer is false. The old class's OnRetire script runs, then the captured
// class's OnCapture.
bool Ship_CaptureAsPlayerShip(GameState& game, Ship& captured);

// The player's weapons and outfits after a capture: weapons no persistent outfit mounts are
// dropped, the captured ship's guns and rounds fill the empty banks, the outfits other than the
// persistent ones are replaced by what the banks now hold plus the captured class's default
// outfits.
void Player_TakeOverCapturedEquipment(GameState& game, const Ship& captured);

}  // namespace game
