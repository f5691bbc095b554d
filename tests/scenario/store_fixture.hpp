// The stellars, ship classes and outfits the store tests share, on the law tests' governments, and a
// game whose player flies the shuttle with credits to spare.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

#include "law_fixture.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace store_test {

// Stellar ids.
inline constexpr std::int16_t kPort = 200;       // government core, tech 5, specials 7 and 0x7FFF, shipyard
inline constexpr std::int16_t kFreePort = 201;   // independent, tech 5
inline constexpr std::int16_t kAllyPort = 202;   // the core's ally, tech 5
inline constexpr std::int16_t kEnemyPort = 203;  // the core's enemy, tech 5
inline constexpr std::int16_t kNowhere = 250;    // not defined

// Ship-class ids.
inline constexpr std::int16_t kShuttle = 128;    // the player's: mass 100, free mass 100, cargo 20
inline constexpr std::int16_t kFreighter = 129;  // price 50,000, tech 3

// Outfit id: a plain outfit of price 100 and mass 5, at most 10, tech 3.
inline constexpr std::int16_t kWidget = 140;

inline constexpr std::int32_t kStartCredits = 100000;

inline int Index(std::int16_t id) {
    return id - 128;
}

// Sets an outfit's effect pairs, first to last.
void SetPairs(game::Outfit& outfit, std::initializer_list<std::pair<std::int16_t, std::int16_t>> pairs);

testkit::TablesBuilder MakeStoreTables();

// The player in the shuttle at the port with kStartCredits.
std::unique_ptr<game::GameState> MakeStoreGame(testkit::TablesBuilder& tables);

}  // namespace store_test
