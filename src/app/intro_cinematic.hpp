// The new-game intro: up to four pictures, each for its time while the intro sound plays, then the
// intro text in the reader. Entering flight plays it once per game.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/preferences.hpp"
#include "platform/sdl_audio.hpp"
#include "platform/sdl_platform.hpp"
#include "scenario/game_state.hpp"

namespace game {

inline constexpr std::int16_t kIntroSoundId = 30003;
inline constexpr std::int32_t kIntroSoundPriority = 10;
// A display tick of the intro is 60 ms of the gameplay clock, so the x2 key halves it.
inline constexpr std::uint64_t kIntroTickMs = 60;
// The key-map slot of the key that leaves flight; held or pressed, it skips the intro.
inline constexpr std::size_t kIntroSkipKeySlot = 23;

// Plays the pictures, then the text. False when the player skipped the intro (the skip key held at
// the start or pressed during a picture), true otherwise, a quit request included.
bool TeskIntroCinematic_Run(SdlPlatform& platform, SdlAudio& audio, GameState& game, const TeskPreferences& prefs);

// Shows the intro text in the reader over `redraw_behind`; nothing for a text id of -1, and nothing
// (after an Info line) for a text that comes out empty.
void IntroCinematic_ShowText(SdlPlatform& platform, GameState& game, const std::function<void()>& redraw_behind);

// What the intro text is read over: the window cleared to a very dark blue.
std::function<void()> IntroCinematic_ClearBackdropLambda(SdlPlatform& platform);

}  // namespace game
