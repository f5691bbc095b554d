// Audio costs: a second of mixing input for sixteen sound-effect streams against the second it
// lasts, one play into a full voice pool, and one music callback request.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <SDL3/SDL_audio.h>

#include "core/decoded_sound.hpp"
#include "platform/sdl_audio.hpp"
#include "platform/sdl_music.hpp"

namespace {

constexpr int kStreams = 16;
constexpr int kPullBytes = 4096;
constexpr int kOutputBytesPerSecond = 44100 * 2 * 2;  // stereo, 16-bit

std::vector<std::int16_t> Tone(std::size_t count) {
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.0627));
    }
    return samples;
}

// Each iteration feeds every stream one second of 22050 Hz mono and pulls the second back out as
// 44100 Hz stereo in 4 KiB pieces, as the device would. percent_of_real_time is the iteration's
// time against the second of sound it produced.
void BM_SixteenStreamsOneSecond(benchmark::State& state) {
    const SDL_AudioSpec input{SDL_AUDIO_S16, 1, 22050};
    const SDL_AudioSpec output{SDL_AUDIO_S16, 2, 44100};
    std::vector<SDL_AudioStream*> streams;
    for (int i = 0; i < kStreams; ++i) {
        streams.push_back(SDL_CreateAudioStream(&input, &output));
        if (streams.back() == nullptr) {
            state.SkipWithError(SDL_GetError());
            return;
        }
    }
    const std::vector<std::int16_t> second = Tone(22050);
    std::vector<std::uint8_t> pull(kPullBytes);
    std::int64_t pulled = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (SDL_AudioStream* stream : streams) {
            SDL_PutAudioStreamData(stream, second.data(), static_cast<int>(second.size() * sizeof(std::int16_t)));
            SDL_FlushAudioStream(stream);
            for (int done = 0; done < kOutputBytesPerSecond;) {
                const int got = SDL_GetAudioStreamData(stream, pull.data(), kPullBytes);
                if (got <= 0) break;
                done += got;
                pulled += got;
            }
            benchmark::DoNotOptimize(pull.data());
        }
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    state.SetBytesProcessed(pulled);
    state.counters["percent_of_real_time"] = 100.0 * spent.count() / static_cast<double>(state.iterations());
    for (SDL_AudioStream* stream : streams) SDL_DestroyAudioStream(stream);
}
BENCHMARK(BM_SixteenStreamsOneSecond)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes copied once: the floor that the conversion is measured against.
void BM_SixteenStreamsOneSecondCopyOnly(benchmark::State& state) {
    const std::vector<std::uint8_t> source(kOutputBytesPerSecond, 0x5A);
    std::vector<std::uint8_t> target(kOutputBytesPerSecond);
    for (auto _ : state) {
        for (int i = 0; i < kStreams; ++i) {
            std::memcpy(target.data(), source.data(), target.size());
            benchmark::DoNotOptimize(target.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * kStreams * kOutputBytesPerSecond);
}
BENCHMARK(BM_SixteenStreamsOneSecondCopyOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// A two-second sound played while sixteen voices are busy: it takes over the last voice, clears
// its stream and queues the whole sound. The device (the dummy driver under tools/bench) drains
// the voices in real time meanwhile.
void BM_PlayIntoFullPool(benchmark::State& state) {
    game::SdlAudio audio;
    if (!audio.Initialize()) {
        state.SkipWithError("no audio device");
        return;
    }
    game::DecodedSound sound;
    sound.sample_rate = 22050;
    sound.channels = 1;
    sound.samples = Tone(44100);
    for (int id = 0; id < kStreams; ++id) audio.Play(sound, 1.0f, 1.0f, id, 1);
    if (audio.Voices().size() != kStreams) {
        state.SkipWithError("the pool did not fill");
        return;
    }
    for (auto _ : state) {
        audio.Play(sound, 1.0f, 1.0f, 100, 1);
    }
    if (audio.Voices().size() != kStreams || audio.CountPlaying(100) == 0) {
        state.SkipWithError("plays did not take over busy voices");
    }
}
BENCHMARK(BM_PlayIntoFullPool)->Unit(benchmark::kMicrosecond);

// One music callback request of 4096 bytes from a ten-second stereo track. The stream is emptied
// every 256 requests so that its queue stays small; that cost is spread over the requests.
void BM_MusicFeedRequest(benchmark::State& state) {
    const SDL_AudioSpec spec{SDL_AUDIO_S16, 2, 44100};
    SDL_AudioStream* stream = SDL_CreateAudioStream(&spec, &spec);
    if (stream == nullptr) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    game::MusicTrack track;
    track.samples = Tone(44100 * 2 * 10);
    track.channels = 2;
    track.playing = true;
    std::int64_t requests = 0;
    for (auto _ : state) {
        game::SdlMusic::FeedStream(&track, stream, kPullBytes, kPullBytes);
        if ((++requests & 255) == 0) SDL_ClearAudioStream(stream);
    }
    state.SetBytesProcessed(requests * kPullBytes);
    SDL_DestroyAudioStream(stream);
}
BENCHMARK(BM_MusicFeedRequest)->Unit(benchmark::kMicrosecond);

}  // namespace
