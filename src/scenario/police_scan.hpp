// The police scan: a patrol or warship close to the player looks through the player's mission cargo,
// special commodities and outfits for goods its government forbids, fines the player, records the
// crime and turns on the player. Also the texts the scan composes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

struct GameState;
struct Ship;

// The name of the ship's class; empty when its class index is negative or outside the table.
std::string Ship_ClassName(const GameState& game, const Ship& ship);

// The name the ship answers by: its personality's when it has one, else its class's.
std::string Ship_CommName(const GameState& game, const Ship& ship);

// "<name>:  <the player's ship name>, " (a colon and two blanks), the opening of a scan message.
std::string Scan_MessagePrefix(const GameState& game, std::string_view name);

// Appends " <message 380> <amount grouped by thousands> credit." ("credits" from 2 up).
void Text_AppendCreditAmount(std::string& text, std::int32_t amount);

// A percentage fine (the negative `fine` is the percentage): that share of the credits rounded down
// to whole hundreds, at least 1.
std::int32_t Law_PercentFine(std::int16_t fine, std::int32_t credits);

// One scan attempt by `scanner`, with the chance, range and visibility rules of the police; see the
// file comment. `failure_option` goes with a failed mission to its quick failure, which takes none
// yet.
void Player_ScanForIllegalGoods(GameState& game, Ship& scanner, std::uint64_t failure_option);

}  // namespace game
