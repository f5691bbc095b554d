// What the player's escorts cost and earn outside the stores: hired escorts' daily wages, the sale
// and upgrade of escorts at a shipyard on departure, and the share of the fleet's cargo that an
// escort which leaves takes with it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace game {

struct GameState;

// Receives a message text for the player; may be empty.
using EscortMessageSink = std::function<void(const std::string&)>;

// Splits the holds by slot `slot`'s share of the local fleet's cargo space (its class cargo over
// the player's capacity plus that of the local trader escorts, at most all of it). An escort keeps
// its share of each commodity in its `cargo_share` and the holds keep the rest; for slot 0 (the
// player's own ship, on a ship purchase) the holds keep the own ship's share and the rest is
// dropped. Junk loses the share. Nothing for a slot outside 0..63.
void Fleet_DetachCargoShare(GameState& game, std::int16_t slot);

// On leaving stellar `stellar_id`: at a shipyard the escorts marked for sale are sold, those marked
// for upgrade upgraded as far as the credits go, every escort slot is repaired and restocked, the
// outcome goes to `sink` and half a day per escort sold or upgraded passes (whole days only). The
// day's wages are paid last, also where there is no shipyard.
void Store_SettleEscortsOnDeparture(GameState& game, std::int16_t stellar_id, const EscortMessageSink& sink);

// `days` days of wages: each hired escort costs a hundredth of its class price a day; one the player
// cannot pay leaves, taking its share of the cargo. `sink` hears once whether one or more left.
void Player_PayEscortWages(GameState& game, std::int16_t days, const EscortMessageSink& sink);

// 1..10 as the data's number word (decimal digits when the word is missing), other numbers in
// decimal digits; with `capitalise` a first letter a..z becomes upper case.
std::string Text_NumberWord(unsigned number, bool capitalise);

// "999", "1,005", "25,050", "12.34M": below a million the thousands with a comma, from a million on
// the millions with two decimals cut (not rounded) and "M".
std::string Text_FormatAmountShort(unsigned amount);

}  // namespace game
