// The music player: MP3 decoding through libmpg123, the looping stream callback, and the cursor
// that the main thread and the audio thread share under the stream's lock.
#include "platform/sdl_music.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>

#include <SDL3/SDL_init.h>
#include <mpg123.h>

#include "core/log.hpp"

namespace game {

namespace {

constexpr std::size_t kDecodeChunkFrames = 4096;

struct Mpg123Deleter {
    void operator()(mpg123_handle* handle) const {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};

// The library's global set-up; a no-op in recent releases, required by older ones.
bool Mpg123_EnsureInitialized() {
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

struct DecodedTrack {
    long rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
};

enum class DecodeFailure { NotMp3, UnsupportedFormat };

struct DecodeResult {
    std::optional<DecodedTrack> track;
    DecodeFailure failure = DecodeFailure::NotMp3;
    long rate = 0;  // what the stream reported, for the unsupported-format line
    int channels = 0;
};

// Decodes the whole file to interleaved signed 16-bit samples.
DecodeResult Mp3_DecodeFile(const std::string& path) {
    DecodeResult result;
    if (!Mpg123_EnsureInitialized()) {
        return result;
    }
    int error = MPG123_OK;
    std::unique_ptr<mpg123_handle, Mpg123Deleter> handle(mpg123_new(nullptr, &error));
    if (handle == nullptr) {
        return result;
    }
    // The library would otherwise print its own complaints about bad data on standard error.
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    if (mpg123_open(handle.get(), path.c_str()) != MPG123_OK) {
        return result;
    }
    // Parses up to the first frame; an error or the end of the file before it means no MP3.
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK) {
        return result;
    }
    result.rate = rate;
    result.channels = channels;
    // Only the first frame's format is accepted from here on, so a stream that changes its rate or
    // channel count midway cannot mix two layouts in one buffer.
    if (channels < 1 || rate < 1 || mpg123_format_none(handle.get()) != MPG123_OK ||
        mpg123_format(handle.get(), rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK) {
        result.failure = DecodeFailure::UnsupportedFormat;
        return result;
    }

    DecodedTrack track;
    track.rate = rate;
    track.channels = channels;
    const std::size_t chunk_samples = kDecodeChunkFrames * static_cast<std::size_t>(channels);
    for (;;) {
        const std::size_t old_size = track.samples.size();
        track.samples.resize(old_size + chunk_samples);
        std::size_t done = 0;
        const int status = mpg123_read(handle.get(), track.samples.data() + old_size,
                                       chunk_samples * sizeof(std::int16_t), &done);
        track.samples.resize(old_size + done / sizeof(std::int16_t));
        // A short read is only the end of one frame's worth; the end is what the library reports.
        if (status == MPG123_DONE) {
            break;
        }
        if (status == MPG123_NEW_FORMAT) {
            continue;
        }
        // A damaged frame ends the track where it is; what came before still plays.
        if (status != MPG123_OK || done == 0) {
            break;
        }
    }
    // The cursor steps in whole frames.
    track.samples.resize(track.samples.size() - track.samples.size() % static_cast<std::size_t>(channels));
    track.samples.shrink_to_fit();
    result.track = std::move(track);
    return result;
}

}  // namespace

SdlMusic::~SdlMusic() {
    CloseStream();
    if (initialized_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initialized_ = false;
    }
}

bool SdlMusic::Initialize() {
    if (initialized_) {
        return true;
    }
    if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) {
        Log_Error("music: SDL audio subsystem failed to initialize: {}", SDL_GetError());
        return false;
    }
    initialized_ = true;
    Log_Info("music: SDL audio ready");
    return true;
}

void SdlMusic::SetCursor(bool playing, std::uint64_t position) {
    // SDL holds this lock while it runs the callback, so the audio thread sees both values change
    // together or not at all.
    if (stream_ != nullptr) {
        SDL_LockAudioStream(stream_);
    }
    track_.playing = playing;
    track_.position = position;
    if (stream_ != nullptr) {
        SDL_UnlockAudioStream(stream_);
    }
}

std::uint64_t SdlMusic::Position() const {
    if (stream_ == nullptr) {
        return track_.position;
    }
    SDL_LockAudioStream(stream_);
    const std::uint64_t position = track_.position;
    SDL_UnlockAudioStream(stream_);
    return position;
}

void SdlMusic::CloseStream() {
    if (stream_ == nullptr) {
        return;
    }
    SetCursor(false, 0);
    SDL_PauseAudioStreamDevice(stream_);
    // Destroying the stream closes its device; no callback runs after this returns.
    SDL_DestroyAudioStream(stream_);
    stream_ = nullptr;
}

bool SdlMusic::Load(const std::string& path) {
    if (!initialized_) {
        Log_Error("music Load called before Initialize()");
        return false;
    }
    CloseStream();
    track_ = MusicTrack{};
    spec_ = SDL_AudioSpec{};

    DecodeResult decoded = Mp3_DecodeFile(path);
    if (!decoded.track) {
        if (decoded.failure == DecodeFailure::UnsupportedFormat) {
            Log_Error("music '{}': unsupported format ({} ch, {} Hz)", path, decoded.channels, decoded.rate);
        } else {
            Log_Error("failed to load music '{}': not a decodable MP3", path);
        }
        return false;
    }
    if (decoded.track->samples.empty()) {
        Log_Error("music '{}': decoder produced no samples", path);
        return false;
    }

    track_.samples = std::move(decoded.track->samples);
    track_.channels = decoded.track->channels;
    spec_ = SDL_AudioSpec{SDL_AUDIO_S16, decoded.track->channels, static_cast<int>(decoded.track->rate)};
    // The device starts paused: the callback does not run before Play.
    stream_ = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec_, &SdlMusic::FeedStream, &track_);
    if (stream_ == nullptr) {
        Log_Error("music: could not open playback stream for '{}': {}", path, SDL_GetError());
        track_ = MusicTrack{};
        spec_ = SDL_AudioSpec{};
        return false;
    }
    SDL_SetAudioStreamGain(stream_, volume_);
    const std::size_t frames = track_.samples.size() / static_cast<std::size_t>(track_.channels);
    Log_Info("music loaded '{}' ({} Hz, {} ch, {:.1f}s)", path, spec_.freq, spec_.channels,
             static_cast<double>(frames) / spec_.freq);
    return true;
}

void SdlMusic::Play() {
    if (!initialized_ || stream_ == nullptr || suppressed_ || track_.samples.empty()) {
        return;
    }
    SetCursor(true, 0);
    // Outside the stream's lock: the device takes its own lock before the stream's on the audio
    // thread, so resuming or pausing while holding the stream's lock could deadlock.
    SDL_ResumeAudioStreamDevice(stream_);
}

void SdlMusic::Stop() {
    if (stream_ == nullptr) {
        return;
    }
    SetCursor(false, 0);
    SDL_PauseAudioStreamDevice(stream_);
}

void SdlMusic::SetVolume(float volume) {
    volume_ = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
    if (stream_ != nullptr) {
        SDL_SetAudioStreamGain(stream_, volume_);
    }
}

void SdlMusic::SetSuppressed(bool suppressed) {
    if (suppressed == suppressed_) {
        return;
    }
    if (suppressed) {
        resume_after_suppression_ = initialized_ && track_.playing;
        Stop();
        suppressed_ = true;
        return;
    }
    suppressed_ = false;
    if (resume_after_suppression_) {
        resume_after_suppression_ = false;
        Play();
    }
}

void SDLCALL SdlMusic::FeedStream(void* userdata, SDL_AudioStream* stream, int additional_amount,
                                  int /*total_amount*/) {
    int remaining = additional_amount;
    if (remaining <= 0 || userdata == nullptr) {
        return;
    }
    MusicTrack& track = *static_cast<MusicTrack*>(userdata);
    const int channels = std::max(track.channels, 1);
    const int frame_bytes = static_cast<int>(sizeof(std::int16_t)) * channels;
    // SDL takes whole frames only, and asks in whole frames; a remainder below one frame is left out.
    remaining -= remaining % frame_bytes;

    if (!track.playing || track.samples.empty() || track.channels <= 0) {
        PutSilence(stream, remaining);
        return;
    }
    const std::uint64_t size = track.samples.size();
    std::uint64_t position = track.position;
    while (remaining > 0) {
        if (position + static_cast<std::uint64_t>(channels) > size) {
            position = 0;  // the track loops without a gap
        }
        const std::uint64_t frames_left = (size - position) / static_cast<std::uint64_t>(channels);
        const std::uint64_t frames =
            std::min<std::uint64_t>(frames_left, static_cast<std::uint64_t>(remaining / frame_bytes));
        if (frames == 0) {
            PutSilence(stream, remaining);
            break;
        }
        const int bytes = static_cast<int>(frames) * frame_bytes;
        SDL_PutAudioStreamData(stream, track.samples.data() + position, bytes);
        remaining -= bytes;
        position += frames * static_cast<std::uint64_t>(channels);
        if (position >= size) {
            position = 0;
        }
    }
    track.position = position;
}

void SdlMusic::PutSilence(SDL_AudioStream* stream, int byte_count) {
    static constexpr std::array<std::uint8_t, kMusicSilencePieceBytes> kZeros{};
    while (byte_count > 0) {
        const int piece = std::min(byte_count, kMusicSilencePieceBytes);
        SDL_PutAudioStreamData(stream, kZeros.data(), piece);
        byte_count -= piece;
    }
}

}  // namespace game
