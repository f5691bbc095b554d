// Game time: the calendar date, how many days a hyperjump takes, and everything that happens once
// per day (timed events, deadlines, tribute, disasters, reinforcements, stellar defences and
// regrowth, salaries and the stores' daily rolls).
#pragma once

#include <cstdint>

#include "scenario/game_date.hpp"

namespace game {

struct GameState;
struct Ship;

// The next day. Months have 31 days except April, June, September and November (30) and February:
// 29 when the year's low two bits are 0 (every fourth year, no century rule), else 28.
void GameDate_AddOneDay(GameDate& date);

// The date `count` days after today's; today's date for a count of 0 or less.
GameDate GameDate_DaysFromToday(const GameState& game, std::int16_t count);

// Days a hyperjump of the ship takes: 1, plus 1 for a class mass of 100 or more and 1 more from
// 200; for the player's ship also count x value of every extra-days pair of the held outfits. At
// least 1; 1 without a class.
std::int32_t Ship_HyperjumpDays(const GameState& game, const Ship& ship);

// One day passes, in this order: the date, the timed events, mission deadlines, tribute, disasters,
// reinforcement inhibition, stellar defence regrowth and destroyed stellars, rank salaries, then the
// stores' daily availability and hire rolls. Travel, the landed services, missions and the escort
// settlement call it once per day that passes.
void Calendar_AdvanceDay(GameState& game);

// The disasters' day: a running one counts down; otherwise its daily chance and activation test may
// strike its stellar, or a random inhabited stellar.
void Disaster_DailyStep(GameState& game);

}  // namespace game
