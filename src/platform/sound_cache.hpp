// The game state's decoded sounds: the six interface sounds, the gameplay sounds 200..455 and the
// player's weapon fire sounds, each snd resource decoded once per game and kept.
#pragma once

#include <cstdint>

#include "scenario/game_state.hpp"

namespace game {

inline constexpr std::int16_t kUiSoundFirstId = 150;        // ui_sounds[i] holds snd 150 + i
inline constexpr std::int16_t kGameplaySoundFirstId = 200;  // sound_table[i] and weapon slot i: snd 200 + i
inline constexpr std::int16_t kGameplaySoundLastId = 455;
// Weapons whose flag word has this bit are left out of the fire-sound cache.
inline constexpr std::uint16_t kWeaponFlagNoCachedFireSound = 0x0002;

// Fills every empty interface-sound entry whose snd resource exists and decodes. Logs nothing; an
// entry that stays empty is tried again at the next call.
void UiSounds_EnsureLoaded(GameState& game);

// Fills every empty gameplay-sound entry (snd 200..455), warning about resources that exist but do
// not decode, then logs how many entries are filled, earlier ones included.
void Sound_PreloadGameplaySounds(GameState& game);

// Caches the fire sound of one weapon sound slot (snd 200 + slot) in weapon_sound_cache and copies
// it over sound_table's entry. A slot outside 0..35 (taken as unsigned) or one already cached is
// left alone; a missing resource is skipped without a word.
void Sound_CacheWeaponFireSound(GameState& game, std::int16_t slot);

// Caches the fire sound of every weapon the player's ship carries, except flagged ones.
void Sound_CachePlayerWeaponSounds(GameState& game);

}  // namespace game
