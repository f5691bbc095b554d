// The flight's sound output: the sound queues and one-shot flags that the rules fill, played once
// per step through an audio seam, the positional volume, and the combat chatter.
#pragma once

#include <cstdint>
#include <functional>

#include "core/decoded_sound.hpp"

namespace game {

struct GameState;

// The sound effects flight plays, without the audio device itself: the flight screen binds them to
// the platform's audio, tests to a recorder. Every member must be set.
struct FlightAudio {
    // Plays a decoded sound at a volume 0..1 and a rate factor under an id and a priority.
    std::function<void(const DecodedSound& sound, float volume, float rate, std::int32_t id, std::int32_t priority)>
        play;
    // The voices with this id whose sound has not finished.
    std::function<std::uint32_t(std::int32_t id)> count_playing;
    std::function<void(std::int32_t id)> stop;
    // Loads the interface sounds (snd 150..155) that are not loaded yet.
    std::function<void(GameState& game)> load_interface_sounds;
};

// The sound ids of the hyperspace sequence: snd 128 (and its x2 form 129, played under id 128) and
// the jump-out sound 130.
inline constexpr std::int32_t kHyperspaceSoundId = 128;
inline constexpr std::int32_t kJumpOutSoundId = 130;

// The length of a sound in 60 Hz ticks: samples x 60 / rate, clamped to 1..32767; 350 for a sound
// without samples or rate.
std::int16_t Sound_LengthInTicks(const DecodedSound& sound);

// The volume 0.125..1 of a sound at (sx, sy) heard from (lx, ly): full within 200 px, then falling
// with the square of the distance, more gently to either side than above or below.
float Sound_PositionalVolume(float lx, float ly, float sx, float sy);

// Plays and empties the weapon, explosion, pod and interface sound queues, then the one-shot sound
// flags (threat warning, hyperspace start and stop, jump-out, cloak and decloak), clearing each.
// Entries outside their ranges and sounds that are not loaded are skipped.
void Flight_DrainSoundQueues(GameState& game, const FlightAudio& audio);

// Stores a combat-chatter line for the next 60 Hz tick: kind (1 the AI, 2 the damage code), a
// government index and a variant (-1 none).
void CombatChatter_Queue(GameState& game, std::int16_t kind, std::int16_t government, std::int16_t variant);

// Once per 60 Hz tick: frees a finished chatter line, then, when none plays, takes the pending
// request and plays one of the government voice's lines for its kind (snd 1000 + 100 x voice + 10 x
// kind and up to eight more).
void CombatChatter_Update(GameState& game, const FlightAudio& audio);

// On leaving flight: frees a chatter line that has finished and drops the pending request.
void CombatChatter_Release(GameState& game, const FlightAudio& audio);

}  // namespace game
