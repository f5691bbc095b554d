// Background music: one MP3 track decoded whole into 16-bit samples and looped from an audio-stream
// callback on the media library's audio thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <SDL3/SDL_audio.h>

namespace game {

// Largest piece of silence queued in one call; a whole number of frames for mono and stereo.
inline constexpr int kMusicSilencePieceBytes = 1024;

// What the stream callback reads: the whole track and the play cursor. While a stream is open the
// audio thread reads all of it and writes `position`; the main thread changes `playing` and
// `position` only while it holds that stream's lock (SDL holds it around the callback), and
// touches `samples` and `channels` only once the stream is gone.
struct MusicTrack {
    std::vector<std::int16_t> samples;  // interleaved by channel
    int channels = 0;
    std::uint64_t position = 0;  // index into samples of the next sample to play
    bool playing = false;
};

class SdlMusic {
public:
    SdlMusic() = default;
    ~SdlMusic();
    SdlMusic(const SdlMusic&) = delete;
    SdlMusic& operator=(const SdlMusic&) = delete;

    // Starts the audio subsystem for this player. True at once when done already.
    bool Initialize();
    // Replaces the track with the MP3 at path and opens a paused stream for it. False after one
    // ERROR line, leaving no track.
    bool Load(const std::string& path);
    // Starts the track from its first sample (nothing while suppressed or without a track).
    void Play();
    void Stop();  // stops and rewinds
    bool IsPlaying() const { return initialized_ && track_.playing; }
    void SetVolume(float volume);  // clamped to 0..1
    // Suppressed, the music stops; lifting it restarts the track when it was playing before.
    void SetSuppressed(bool suppressed);

    // The stream callback: queues n = additional_amount bytes of the track at userdata (a
    // MusicTrack) from its position, looping to the start without a gap, or silence when it is not
    // playing. The caller holds the stream's lock or owns the track alone.
    static void SDLCALL FeedStream(void* userdata, SDL_AudioStream* stream, int additional_amount, int total_amount);
    // Queues byte_count zero bytes in pieces of at most kMusicSilencePieceBytes.
    static void PutSilence(SDL_AudioStream* stream, int byte_count);

    float Volume() const { return volume_; }
    bool IsSuppressed() const { return suppressed_; }
    const SDL_AudioSpec& Spec() const { return spec_; }
    const std::vector<std::int16_t>& Samples() const { return track_.samples; }
    SDL_AudioStream* Stream() const { return stream_; }
    // The play cursor, read under the stream's lock.
    std::uint64_t Position() const;

private:
    // Sets the cursor as the audio thread will see it.
    void SetCursor(bool playing, std::uint64_t position);
    void CloseStream();

    MusicTrack track_;
    SDL_AudioSpec spec_{};
    SDL_AudioStream* stream_ = nullptr;  // owns its own device
    float volume_ = 1.0f;
    bool initialized_ = false;
    bool suppressed_ = false;
    bool resume_after_suppression_ = false;
};

}  // namespace game
