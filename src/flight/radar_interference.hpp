// The radar's rules, free of any drawing: whether it shows static this world step, what the
// player's outfits add to it (colours by relation, heavy ships as boxes), which cloaked ships it
// still shows, and the colour of each blip.
#pragma once

#include <cstdint>

#include "core/resource_loaders.hpp"

namespace game {

struct GameState;
struct Ship;
struct Stellar;

// The radar's fixed colours (drawn opaque).
inline constexpr TeskRgbColor kRadarBlack = {0, 0, 0};
inline constexpr TeskRgbColor kRadarCyan = {0, 255, 255};
inline constexpr TeskRgbColor kRadarDarkGrey = {64, 64, 64};
inline constexpr TeskRgbColor kRadarRed = {255, 0, 0};
inline constexpr TeskRgbColor kRadarGreen = {0, 255, 0};
inline constexpr TeskRgbColor kRadarBlue = {0, 0, 255};
inline constexpr TeskRgbColor kRadarLightGrey = {192, 192, 192};
inline constexpr TeskRgbColor kRadarMidGrey = {128, 128, 128};
inline constexpr TeskRgbColor kRadarDarkCyan = {0, 85, 85};
inline constexpr TeskRgbColor kRadarYellow = {255, 255, 0};
inline constexpr TeskRgbColor kRadarOrange = {255, 102, 0};

// The chance of static in percent, 0..100: the system's interference less the player's reduction
// (clamped to -100..100). The reduction is summed in 64 bits, so scripted outfit counts cannot
// overflow it.
int Radar_InterferenceLevel(const GameState& game);

// Sets `radar_static` for this world step: exactly one draw below 100 from the game's generator,
// static when draw + 1 is at most the interference level.
void Radar_RollInterference(GameState& game);

// The player holds an outfit that colours blips by relation (effect kind 14) / draws heavy ships as
// boxes (effect kind 13).
bool Radar_ShowsRelations(const GameState& game);
bool Radar_ShowsMass(const GameState& game);

// A ship blip's colour by its relation to the player: cyan for the player, dark grey disabled, red
// a threat, green the player's escorts and their wing, blue everyone else.
TeskRgbColor Radar_ShipColor(const GameState& game, const Ship& ship);

// A stellar blip's colour by relation: grey when it takes no ships now or is uninhabited, yellow
// for a gate or government that lets the player's rank land, dark cyan for wormholes, green when
// dominated, else the legal colour.
TeskRgbColor Radar_StellarColor(const GameState& game, const Stellar& stellar);
// Red or orange when the stellar refuses the player's record in its system (red when that record is
// negative), else yellow.
TeskRgbColor Radar_StellarLegalColor(const GameState& game, const Stellar& stellar);

// Whether a cloaked ship still shows on the radar: its cloaking device (the player's held outfits,
// another ship's class defaults) has bit 0x02 in the value of its first effect pair.
bool Ship_HasRadarVisibleCloak(const GameState& game, const Ship& ship);

}  // namespace game
