// What a friendly ship says when the player greets it: a price tip, a disaster rumour, a quote of
// its population type or a line of its government, and a personality's own answer.
#pragma once

#include <cstdint>
#include <string>

namespace game {

struct GameState;
struct Ship;
struct Stellar;

// The kind of answer; its number is also the bit position above 0x1000 in the dude's hail flags.
enum class HailTextCategory : std::uint8_t {
    CommodityTip = 0,
    DisasterRumour = 1,
    OwnQuote = 2,
    GovernmentText = 3,
};

// The answer of `ship` to a greeting in variant `greeting_variant` (0..4); at worst the default
// answer or an empty text. Draws from the game's engine.
std::string HailText_Compose(GameState& game, const Ship& ship, short greeting_variant);

// Whether a price tip may name the stellar: present, inhabited, landable or trading, with a low or a
// high price bit of some commodity.
bool HailText_IsTipStellar(const Stellar& stellar);

// The name of commodity 0..5; "?" above or when the data name none.
std::string Commodity_DisplayName(unsigned short commodity);

}  // namespace game
