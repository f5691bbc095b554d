// The switch of the player's ship to another class that scripts order: with the old outfits, with
// the class's default outfits added, or with only the outfits that survive a ship change.
#pragma once

namespace game {

struct GameState;

// The three ways of the switch, by the script letter that orders each.
inline constexpr char kClassSwitchKeepOutfits = 'C';
inline constexpr char kClassSwitchAddDefaults = 'E';
inline constexpr char kClassSwitchDropOutfits = 'H';

// Outfit flags that keep an outfit across a switch that drops the others.
inline constexpr unsigned kOutfitFlagsKeptByClassSwitch = 0x0004 | 0x0020;

// Switches the player's ship to class id `class_id` (128 and up). 'H' first drops every outfit
// without a keep flag; 'E' and 'H' add the class's default weapons and outfits, then cut each held
// outfit to its limit. A ship left disabled is repaired just enough to fly, or to its maximum
// armour. The flight loop is told to rebuild its HUD and the cached figures go stale. False, and
// nothing changed, when the class does not exist.
bool Player_SwitchShipClass(GameState& game, int class_id, char mode);

}  // namespace game
