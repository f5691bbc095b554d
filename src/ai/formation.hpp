// Squad leaders, escort formations and where ships stand after the player arrives.
#pragma once

#include <cstdint>
#include <utility>

namespace game {

struct GameState;
struct ScenarioTables;
struct Ship;

// Rebuilds the squad-leader flags and resolved leaders once per world step from a snapshot of every
// slot's squad leader, electing a new leader for squads whose leader is lost or disabled, and
// advances the squad-order rota.
void Npc_UpdateFleetLeaders(GameState& game);

// Replaces the member's lost or disabled squad leader: the heaviest member of the old squad that
// is still fit wins (the lower slot on equal mass); with nobody fit the ship goes its own way.
void Ship_CheckSquadLeader(GameState& game, Ship& member);

// The spacing in pixels a squad of class index `class_index` keeps: its family class's spacing when
// it has one, else 75.
std::int16_t ShipClass_FormationSpacing(const ScenarioTables& scenario, int class_index);

// The station of squad member number `n` (2 for the first) in units of `unit`: x to the leader's
// right, y along its heading (negative behind). An odd squad takes the middle place sooner.
std::pair<float, float> Formation_SlotOffset(int n, float unit, bool odd);

// Places the leader's escorts on their formation stations, and moves them there at once when `snap`.
void Ship_PlaceEscortsInFormation(GameState& game, Ship& leader, bool snap);

// Moves the ship toward its station by its acceleration (slowed by ion charge) per step, leaving an
// axis alone within 8 px of the station; `snap` puts it on the station.
void Formation_NudgeToStation(GameState& game, Ship& ship, bool snap, float dt);

// After a hyperspace arrival (`restore` false) or a take-off (`restore` true): releases the
// player's disabled escorts, resets the others for the new system, places them in formation and,
// after a jump, sets them back along their heading to brake in.
void Npc_ProcessSystemArrival(GameState& game, bool restore);

// Readies an escort of the player for a new system; with `restore` it is repaired and rearmed.
void Escort_ResetForNewSystem(GameState& game, Ship& ship, bool restore);

// The ship's heading in whole degrees 0..359 (truncated), as the formations and launches use it.
int Ship_WholeHeadingDegrees(const Ship& ship);

}  // namespace game
