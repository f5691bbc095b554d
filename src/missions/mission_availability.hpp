// Which missions may be offered now, the two lists of available missions (the mission board's and
// the other locations'), and the offer pass of a location of a stellar.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "missions/mission_events.hpp"

namespace game {

struct GameState;

// Where a definition is offered (its location code).
inline constexpr std::int16_t kOfferBoard = 0;
inline constexpr std::int16_t kOfferBar = 1;
inline constexpr std::int16_t kOfferShip = 2;
inline constexpr std::int16_t kOfferSpaceport = 3;
inline constexpr std::int16_t kOfferTradeCenter = 4;
inline constexpr std::int16_t kOfferShipyard = 5;
inline constexpr std::int16_t kOfferOutfitter = 6;

// The available definitions, each list sorted by display weight (higher first, equal weights in
// definition order).
struct MissionListEvaluation {
    std::vector<std::int16_t> bbsMissions;    // on the mission board
    std::vector<std::int16_t> otherMissions;  // at the other locations
    bool hasOtherMissions = false;
};

// Offers definition index to the player and tells how the offer window closed.
using MissionOfferCallback = std::function<MissionOfferResult(short)>;

// Whether definition `definition` may be offered now: at the mission board (`kind` 0) or another
// location (`kind` not 0), or by a ship (`ship_offer`). With `retest` the availability expression
// is evaluated afresh and its cached result replaced; otherwise the cached result counts. False for
// an index outside the table or a definition not loaded.
bool Mission_IsAvailable(GameState& game, std::int16_t definition, std::int16_t kind, bool ship_offer, bool retest);

// Whether a ship (`ship_offer`) may offer mission definition `definition` now, testing its
// availability expression afresh when `test_expression`: the availability test at the board kind;
// false for a negative or out-of-range index.
bool Mission_IsShipOfferAvailable(GameState& game, std::int16_t definition, bool ship_offer, bool test_expression);

// Every loaded definition available at `kind` (0 the board, 1 the other locations), sorted.
std::vector<std::int16_t> Mission_ListAvailable(GameState& game, std::int16_t kind);

// Refreshes visibility, every definition's cached availability expression and, when they are
// stale, the definitions' targets; then both lists.
MissionListEvaluation Mission_EvaluateAvailableMissions(GameState& game);

// Offers the first available definition of location `code` that was neither offered on this
// landing nor declined here, through `offer`; `clock_ms` is the gameplay clock. True when a
// mission was offered: the 60 Hz tick is set from the clock and the next offer waits 30..59 ticks.
bool Mission_OfferAtLocation(GameState& game, std::int16_t code, std::uint64_t clock_ms,
                             const MissionOfferCallback& offer);

// Forgets the location of the last offer pass, so that the next pass anywhere but the spaceport
// clears the declined-here marks.
void Mission_ResetOfferLocation(GameState& game);

}  // namespace game
