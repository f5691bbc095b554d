// The small pieces every boarding rule shares: the boarding texts with their fallbacks, the status
// lines they are shown on, the escort cap, the tripped self-destruct and the reset of a captured
// ship's pursuers.
#pragma once

#include <cstdint>
#include <string>

namespace game {

struct GameState;
struct Ship;

// The list the boarding texts come from.
inline constexpr std::int16_t kBoardingTextList = 2002;
// How many escorts (hired or captured, mission ships aside) the player may have.
inline constexpr int kMaxPlayerEscorts = 6;

// Entry `entry` of the boarding text list when the data have it (an empty entry included), else
// the fallback.
std::string Str_MessageOrDefault(int entry, std::string fallback);

// The text (or its fallback) on the status line in (224, 224, 224) for 240 steps.
void Hud_ShowBoardingMessage(GameState& game, int entry, std::string fallback);

// The entry in (224, 224, 224) for 360 steps; nothing when the data lack it.
void Hud_ShowBoardRefusal(GameState& game, int entry);

// The entry, uncoloured, for 250 steps; nothing when the data lack it.
void Hud_ShowBoardNotice(GameState& game, int entry);

// True when fewer than six ships of slots 1..63 are the player's escorts (in use, led by the
// player, behaviour Escort, no mission ship).
bool Player_HasEscortRoom(const GameState& game);

// The player's primary target, when it is a ship slot 1..63, loses shield and armour so that the
// flight simulation blows it up, and the player reads why.
void Boarding_TripSelfDestruct(GameState& game);

// A captured ship and every ship that was after it forget their goals and targets; the ship gets
// a fresh variant of its (new) government.
void Ship_ResetAfterCapture(GameState& game, Ship& ship);

// The player's ship figures are recomputed on their next use.
void Boarding_MarkPlayerStatsStale(GameState& game);

}  // namespace game
