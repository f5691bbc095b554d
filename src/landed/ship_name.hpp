// The new ship's name when the shipyard sells a ship: the prompt, the proposed name and what the
// player's answer becomes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

struct GameState;
struct ShipClass;

// A name of up to this many bytes is taken; a longer one keeps the prompt open with its first
// kShipNameOverlongSelection bytes selected.
inline constexpr std::size_t kShipNameMaxLength = 64;
inline constexpr std::int32_t kShipNameOverlongSelection = 63;

// STR# 2002 entry 121, a blank, the class's title text and ":".
std::string ShipName_Prompt(const ShipClass& ship_class);

// The class's title text, a blank and three digits 1..9, each 1 + a uniform draw below 9 from the
// game's generator, in order: every call advances the generator by at least three draws.
std::string ShipName_Propose(GameState& game, const ShipClass& ship_class);

struct ShipNameCheck {
    bool accepted = false;  // false: the text is too long and the prompt stays open
    std::string name;       // the name to use when accepted
};

// The entered text as the ship's name: over 64 bytes it is refused; otherwise a leading "the "
// (any letter case) is dropped from a text longer than 4 bytes. Nothing else is checked: an empty
// name is taken as it is.
ShipNameCheck ShipName_Check(std::string_view entered);

}  // namespace game
