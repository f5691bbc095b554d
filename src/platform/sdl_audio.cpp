// Sound effects on a pool of voices: ranking, takeover, timed voices while suppressed, and the
// streams that carry each sound to the output device.
#include "platform/sdl_audio.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include <SDL3/SDL_init.h>
#include <SDL3/SDL_timer.h>

#include "core/log.hpp"

namespace game {

namespace {

constexpr int kMaxLevel = 128;

// NaN and negative volumes count as silence.
float NonNegative(float value) { return value > 0.0f ? value : 0.0f; }

std::int32_t LevelOf(float volume, float master_volume) {
    const double scaled = static_cast<double>(NonNegative(volume)) * master_volume * kMaxLevel;
    if (!(scaled > 0.0)) {
        return 0;
    }
    return scaled >= kMaxLevel ? kMaxLevel : static_cast<std::int32_t>(std::lround(scaled));
}

// The playback rate in Hz, or 0 when the product does not round to a positive rate SDL can take.
int PlaybackRate(std::uint32_t sample_rate, float rate_factor) {
    const double rate = std::round(static_cast<double>(sample_rate) * static_cast<double>(rate_factor));
    if (!(rate > 0.0) || rate > static_cast<double>(INT_MAX)) {
        return 0;
    }
    return static_cast<int>(rate);
}

}  // namespace

SdlAudio::~SdlAudio() {
    if (initialized_) {
        StopAll();
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initialized_ = false;
    }
    suppression_clock_ = nullptr;
    voices_.clear();
}

bool SdlAudio::Initialize() {
    if (initialized_) {
        return true;
    }
    if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) {
        Log_Error("SDL audio subsystem failed to initialize: {}", SDL_GetError());
        return false;
    }
    const SDL_AudioSpec output{SDL_AUDIO_S16LE, kSoundOutputChannels, kSoundOutputRate};
    device_ = SDL_OpenAudioDevice(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &output);
    if (device_ == 0) {
        Log_Error("SDL audio device open failed: {}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    initialized_ = true;
    const char* name = SDL_GetAudioDeviceName(device_);
    Log_Info("SDL audio output enabled ({})", name != nullptr ? name : "");
    return true;
}

bool SdlAudio::IsFinished(const SoundVoice& voice) const {
    if (voice.timed) {
        return !suppression_clock_ || suppression_clock_() >= voice.end_ms;
    }
    // A failed query (-1) counts as finished, so a broken stream never holds a voice for good.
    return voice.stream == nullptr || SDL_GetAudioStreamQueued(voice.stream.get()) <= 0;
}

void SdlAudio::Play(const DecodedSound& sound, float volume, float rate_factor, std::int32_t sound_id,
                    std::int32_t priority) {
    if (play_observer) {
        play_observer(sound_id, volume, rate_factor, priority);
    }
    if (!(initialized_ || suppressed_) || sound.samples.empty() || sound.sample_rate == 0 || sound.channels == 0) {
        return;
    }

    std::erase_if(voices_, [this](const SoundVoice& voice) { return IsFinished(voice); });

    const std::int32_t rank = std::max(priority, 1);
    const std::int32_t level = LevelOf(volume, master_volume_);

    // Equals stand newest first: a new sound goes before the first voice it matches or outranks on
    // both priority and level.
    const auto match = std::find_if(voices_.begin(), voices_.end(), [rank, level](const SoundVoice& voice) {
        return voice.priority <= rank && voice.level <= level;
    });
    const auto index = match - voices_.begin();

    SdlAudioStreamPtr stream;
    if (voices_.size() >= kSoundVoiceLimit) {
        if (match == voices_.end()) {
            return;
        }
        // The last voice gives way, whatever its own rank: the pool is kept in rank order only
        // loosely, and the newest equals sit in front.
        stream = std::move(voices_.back().stream);
        if (stream != nullptr) {
            SDL_ClearAudioStream(stream.get());
        }
        voices_.pop_back();
    }
    if (stream == nullptr && !suppressed_) {
        stream.reset(SDL_CreateAudioStream(nullptr, nullptr));
        if (stream == nullptr) {
            Log_Error("SDL audio stream creation failed: {}", SDL_GetError());
            return;
        }
        if (!SDL_BindAudioStream(device_, stream.get())) {
            Log_Error("SDL audio stream bind failed: {}", SDL_GetError());
            return;
        }
    }
    // A voice taken over while suppressed had no stream either, so a timed voice never carries one.

    SoundVoice voice;
    voice.stream = std::move(stream);
    voice.sound_id = sound_id;
    voice.priority = rank;
    voice.level = level;
    voice.volume = NonNegative(volume);
    auto placed = voices_.insert(voices_.begin() + index, std::move(voice));

    const int rate = PlaybackRate(sound.sample_rate, rate_factor);
    if (rate <= 0) {
        return;  // the voice stays empty and is reclaimed at the next play
    }
    const std::uint64_t frames = sound.samples.size() / sound.channels;

    if (suppressed_) {
        placed->timed = true;
        const std::uint64_t now = suppression_clock_ ? suppression_clock_() : SDL_GetTicks();
        placed->end_ms = now + (frames * 1000 + static_cast<std::uint64_t>(rate) - 1) / static_cast<std::uint64_t>(rate);
        return;
    }

    SDL_AudioStream* target = placed->stream.get();
    const SDL_AudioSpec input{SDL_AUDIO_S16, static_cast<int>(std::min<std::uint32_t>(sound.channels, INT_MAX)), rate};
    if (!SDL_SetAudioStreamFormat(target, &input, nullptr)) {
        Log_Warn("SDL audio stream format failed: {}", SDL_GetError());
        return;
    }
    SDL_SetAudioStreamGain(target, placed->volume * master_volume_);
    SDL_ClearAudioStream(target);
    // Whole frames only: SDL refuses a partial one, and a sound larger than one call can take is
    // not a sound effect.
    const std::uint64_t bytes = frames * sound.channels * sizeof(std::int16_t);
    if (bytes > static_cast<std::uint64_t>(INT_MAX) ||
        !SDL_PutAudioStreamData(target, sound.samples.data(), static_cast<int>(bytes))) {
        Log_Warn("SDL audio stream read failed: {}", SDL_GetError());
        return;
    }
    SDL_FlushAudioStream(target);
}

void SdlAudio::SetMasterVolume(float volume) {
    master_volume_ = std::clamp(NonNegative(volume), 0.0f, 1.0f);
    for (const SoundVoice& voice : voices_) {
        if (voice.stream != nullptr) {
            SDL_SetAudioStreamGain(voice.stream.get(), voice.volume * master_volume_);
        }
    }
}

void SdlAudio::Stop(std::int32_t sound_id) {
    if (stop_observer) {
        stop_observer(sound_id);
    }
    if (sound_id < 0) {
        return;
    }
    for (SoundVoice& voice : voices_) {
        if (voice.sound_id != sound_id) {
            continue;
        }
        if (voice.stream != nullptr) {
            SDL_ClearAudioStream(voice.stream.get());
        }
        voice.sound_id = -1;
    }
}

void SdlAudio::StopAll() {
    for (SoundVoice& voice : voices_) {
        if (voice.stream != nullptr) {
            SDL_ClearAudioStream(voice.stream.get());
        }
        voice.sound_id = -1;
    }
    voices_.clear();
}

std::uint32_t SdlAudio::CountPlaying(std::int32_t sound_id) const {
    if (sound_id < 0) {
        return 0;
    }
    std::uint32_t count = 0;
    for (const SoundVoice& voice : voices_) {
        if (voice.sound_id == sound_id && !IsFinished(voice)) {
            ++count;
        }
    }
    return count;
}

void SdlAudio::SetPlaybackSuppressed(bool suppressed, std::function<std::size_t()> clock) {
    if (suppressed == suppressed_) {
        return;
    }
    StopAll();
    suppressed_ = suppressed;
    if (suppressed) {
        suppression_clock_ = clock ? std::move(clock) : std::function<std::size_t()>([] {
            return static_cast<std::size_t>(SDL_GetTicks());
        });
    } else {
        suppression_clock_ = nullptr;
    }
}

}  // namespace game
