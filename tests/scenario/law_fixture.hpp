// The governments the law tests share, by 0-based index, and a game whose legal records are sized
// for every system slot and start at 0.
#pragma once

#include <cstdint>
#include <memory>

#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace law_test {

// Classes are the data's class ids; each government has its own unless said.
inline constexpr std::int16_t kCore = 0;            // class 130; allies: class 131; enemies: class 132
inline constexpr std::int16_t kAlly = 1;            // class 131
inline constexpr std::int16_t kEnemy = 2;           // class 132
inline constexpr std::int16_t kHermits = 3;         // flag 0x0800; class 133; allies: class 130
inline constexpr std::int16_t kZealots = 4;         // flag 0x0001; class 134
inline constexpr std::int16_t kFrenemyA = 5;        // class 135; lists class 136 as ally and enemy
inline constexpr std::int16_t kFrenemyB = 6;        // class 136; lists class 135 as ally and enemy
inline constexpr std::int16_t kSecondPos = 7;       // class 130 at position 1
inline constexpr std::int16_t kThirdPos = 8;        // class 130 at position 2
inline constexpr std::int16_t kSecondPosB = 9;      // class 130 at position 1
inline constexpr std::int16_t kZealotHermits = 10;  // flags 0x0001 and 0x0800; class 138
inline constexpr std::int16_t kStrict = 11;         // flag 0x0002; class 139
inline constexpr std::int16_t kNeutral = 12;        // class 140
inline constexpr std::int16_t kUnloaded = 200;      // a default record: no classes, no flags

// The penalty of destroying a ship, per government above (the other crimes cost 0).
inline constexpr std::int16_t kCorePenalty = 40;
inline constexpr std::int16_t kAllyPenalty = 10;
inline constexpr std::int16_t kEnemyPenalty = 20;
inline constexpr std::int16_t kZealotPenalty = 30;
inline constexpr std::int16_t kStrictPenalty = 50;
inline constexpr std::int16_t kNeutralPenalty = 16;

// Tables holding the governments above.
testkit::TablesBuilder MakeLawTables();

// A game on the tables with `legal_status` at 0 for every system slot.
std::unique_ptr<game::GameState> MakeLawGame(testkit::TablesBuilder& tables);

}  // namespace law_test
