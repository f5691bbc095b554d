// The goal choosers of the AI types: what a trader, an armed trader, a warship (and one that boards),
// a patrol and an escort or carried fighter want next, and the choices they share: where to land,
// whether to land or leave, what to board and which enemy an escort engages. None of them steers.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;

// Every behaviour leaves a disabled ship alone, and a ship refuelling or assisting the player or
// standing off.

// Lands at a stellar of its system, or leaves by hyperspace (holds when it cannot jump) once it has
// landed here or finds nowhere to land. Fights never; a provoked trader flees, or falls back to the
// player when it is the player's wingman.
void Ship_StepTrader(GameState& game, Ship& ship);

// As a trader, but a provoked one fights an attacker nearer than 1251 px on both axes, and calls for
// reinforcements while it flees.
void Ship_StepArmedTrader(GameState& game, Ship& ship);

// Attacks whom it chooses, reacts to the player by its government's flags, retreats by odds and
// courage, lands or leaves while it has nobody to fight, and gives up when nothing is left to fire.
void Ship_StepWarship(GameState& game, Ship& ship);

// The warship of a government whose ships board: boards disabled ships it may take, attacks others,
// stands off while another ship boards its target, and leaves after boarding.
void Ship_StepBoardingWarship(GameState& game, Ship& ship);

// Attacks when provoked, inspects (scans) a random ship of its system other than a patrol and not the
// one it inspected last, lands or leaves otherwise, and retreats by odds.
void Ship_StepPatrol(GameState& game, Ship& ship);

// An escort or carried fighter obeys its leader's orders or, for the player's escorts, the player's
// command of its escort group: engage, attack, return to the carrier, hold or keep with the leader;
// it follows its leader's jump, and becomes a ship of its class's AI type when the leader is gone.
// `clock_ms` is the gameplay clock.
void Ship_StepEscort(GameState& game, Ship& ship, std::uint64_t clock_ms);

// Lands at a stellar of the system it has not landed on yet (navigation kind 2, goal Land), else
// leaves (or holds when it cannot jump).
void Ship_ChooseLandOrDepart(GameState& game, Ship& ship);

// A stellar of the ship's system to fly to: a random usable, not hostile one by the ship
// government's landing preferences (wormholes, gates, no gates); only plain stellars when
// `plain_only`. Random entries are drawn up to 256 times, then the first that qualifies is taken.
// -1 when none qualifies or the ship has no system.
std::int16_t Ship_PickStellarToVisit(GameState& game, Ship& ship, bool prefer_gates, bool plain_only);

// Boards the nearest disabled ship that it may take (goal Board, no steering): not yet boarded, of
// no mission, with a crew, and the player, one that may be recovered, a trader, or anything when this
// ship has a direct-fire weapon; never an ally's ship unless the player leads it. Nothing found
// leaves the ship as it was.
void Ship_FindBoardingTarget(GameState& game, Ship& ship);

// The escort attacks a random ship of its system that threatens its leader (for the player as
// leader: that is hostile to the player): goal Attack, no secondary target. Primary target -1 when
// there is none. Returns the chosen slot or -1.
int Ship_TargetRandomLeaderThreat(GameState& game, Ship& escort);

// The enemy of its leader that the escort engages: by squared distance to the escort (plus the
// squared distance to the leader when `radius` is above 0, beyond which none counts), halved for a
// ship of another escort group; the smallest score, the lower slot on ties. -1 when none.
int Escort_FindTargetForLeader(GameState& game, const Ship& escort, int radius);

// Now and then (one in three) a fighting escort of the player's in escort group 0 or 1 shouts a
// combat-chatter line in its class government's voice, while no other line is waiting or playing.
void Escort_MaybeQueueChatter(GameState& game, const Ship& escort);

}  // namespace game
