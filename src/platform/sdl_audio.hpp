// Sound effects: decoded sounds played on a pool of at most 16 voices, each an audio stream bound to
// one output device, with a master volume and a suppressed mode timed on the caller's clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <SDL3/SDL_audio.h>

#include "core/decoded_sound.hpp"

namespace game {

inline constexpr std::size_t kSoundVoiceLimit = 16;
// The output every voice is converted to.
inline constexpr int kSoundOutputChannels = 2;
inline constexpr int kSoundOutputRate = 44100;

struct SdlAudioStreamDeleter {
    void operator()(SDL_AudioStream* stream) const { SDL_DestroyAudioStream(stream); }
};
using SdlAudioStreamPtr = std::unique_ptr<SDL_AudioStream, SdlAudioStreamDeleter>;

// One playing or recently played sound.
struct SoundVoice {
    SdlAudioStreamPtr stream;    // null for a timed voice
    std::int32_t sound_id = -1;  // -1 once stopped
    std::int32_t priority = 1;   // at least 1
    std::int32_t level = 0;      // 0..128: volume x master volume at play time, ranks the voices
    float volume = 0.0f;         // as asked for, at least 0
    std::uint64_t end_ms = 0;    // timed voices: suppression-clock time at which the sound ends
    bool timed = false;          // no stream; the voice lasts until the suppression clock reaches end_ms
};

class SdlAudio {
public:
    SdlAudio() = default;
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the default playback device as signed 16-bit little-endian stereo at 44100 Hz. True at
    // once when it is open; false after one ERROR line, with the audio subsystem left as it was.
    bool Initialize();

    // Plays a sound on a voice, or drops it when every voice outranks it. A rate factor changes
    // pitch and length together. Works without a device while suppressed (the voice is only timed).
    void Play(const DecodedSound& sound, float volume, float rate_factor, std::int32_t sound_id, std::int32_t priority);

    // Clamps to 0..1 and re-gains every stream. Levels of voices already playing stay as they were.
    void SetMasterVolume(float volume);

    void Stop(std::int32_t sound_id);  // a negative id is ignored
    void StopAll();

    // The voices with this id whose sound has not finished; 0 for a negative id.
    std::uint32_t CountPlaying(std::int32_t sound_id) const;

    // Suppressed, sounds are not heard but hold their voice for their length on the given clock (in
    // milliseconds; SDL_GetTicks when empty). Any change of the flag stops every voice first.
    void SetPlaybackSuppressed(bool suppressed, std::function<std::size_t()> clock);

    bool IsInitialized() const { return initialized_; }
    bool IsSuppressed() const { return suppressed_; }
    float MasterVolume() const { return master_volume_; }
    SDL_AudioDeviceID Device() const { return device_; }
    // The pool in rank order, strongest first. For diagnostics and tests.
    const std::vector<SoundVoice>& Voices() const { return voices_; }

    // Test seams, empty in the program: see every Play call (before any check) and every Stop call.
    std::function<void(std::int32_t sound_id, float volume, float rate_factor, std::int32_t priority)> play_observer;
    std::function<void(std::int32_t sound_id)> stop_observer;

private:
    bool IsFinished(const SoundVoice& voice) const;

    SDL_AudioDeviceID device_ = 0;
    std::vector<SoundVoice> voices_;
    float master_volume_ = 1.0f;
    bool initialized_ = false;
    bool suppressed_ = false;
    std::function<std::size_t()> suppression_clock_;
};

}  // namespace game
