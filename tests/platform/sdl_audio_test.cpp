// Sound effects: the voice pool's ranking and takeover on a settable clock, the streams a real
// device gets, the master volume, suppression, and the start-up failures.
#include "platform/sdl_audio.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <SDL3/SDL_init.h>

#include "support/log_capture.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/temp_dir.hpp"

namespace {

// Makes a repeatable, non-silent pattern between -1000 and 999: sample 0 is -1000 and sample 1 is
// -903. With 0 channels the sample list stays empty, which one of the pool cases relies on.
game::DecodedSound MakeSound(std::uint32_t rate, std::size_t frames, std::uint32_t channels = 1) {
    game::DecodedSound sound;
    sound.sample_rate = rate;
    sound.channels = channels;
    // The samples of all channels lie in one list, so 500 stereo frames need 1000 entries.
    sound.samples.resize(frames * channels);
    for (std::size_t i = 0; i < sound.samples.size(); ++i) {
        // The subtraction runs in unsigned arithmetic and wraps for results below zero; the cast
        // to 16 bits brings back the intended negative value.
        sound.samples[i] = static_cast<std::int16_t>((i * 97) % 2000 - 1000);
    }
    return sound;
}

// The milliseconds that the pool's suppressed mode reads.
struct ManualClock {
    // Held through a shared pointer, so a clock function given to the audio object sees later
    // changes made through this struct. It starts at 5000 rather than 0, so an end time that
    // ignored the start would already be in the past.
    std::shared_ptr<std::uint64_t> now = std::make_shared<std::uint64_t>(5000);
    std::function<std::size_t()> Function() const {
        // Captures the pointer by value, which keeps the counter alive for as long as the function
        // itself exists.
        return [now = now] { return static_cast<std::size_t>(*now); };
    }
};

// ---------------------------------------------------------------------------------------------
// The voice pool, driven in suppressed mode so that every length is measured on the manual clock.

struct SoundShape {
    std::uint32_t rate = 22050;
    std::size_t frames = 44100;  // two seconds at 22050 Hz
    std::uint32_t channels = 1;
};

// One flat struct serves all kinds of step; `kind` decides which fields are read. The defaults
// describe a two-second mono play at full volume, so the helpers below set just what differs.
struct PoolStep {
    enum class Kind { Play, Stop, StopAll, Advance, Expect };
    Kind kind = Kind::Play;
    std::int32_t id = 0;
    std::int32_t priority = 1;
    float volume = 1.0f;
    float rate_factor = 1.0f;
    SoundShape shape;
    std::uint64_t ms = 0;
    std::map<std::int32_t, std::uint32_t> counts;  // Expect: CountPlaying per id
    int voices = -1;                               // Expect: the pool's size, when not -1
};

// Leaves `kind` alone, because Play is its default.
PoolStep Play(std::int32_t id, std::int32_t priority, float volume, float rate_factor = 1.0f, SoundShape shape = {}) {
    PoolStep step;
    step.id = id;
    step.priority = priority;
    step.volume = volume;
    step.rate_factor = rate_factor;
    step.shape = shape;
    return step;
}

// `count` plays with ids first, first + 1, ...
std::vector<PoolStep> PlayEach(std::int32_t first, int count, std::int32_t priority, float volume) {
    // With equal volume and priority the last id is the newest, which the cases use to name the
    // voice that must give way.
    std::vector<PoolStep> steps;
    for (int i = 0; i < count; ++i) steps.push_back(Play(first + i, priority, volume));
    return steps;
}

PoolStep Stop(std::int32_t id) {
    PoolStep step;
    step.kind = PoolStep::Kind::Stop;
    step.id = id;
    return step;
}

PoolStep StopEverything() {
    PoolStep step;
    step.kind = PoolStep::Kind::StopAll;
    return step;
}

PoolStep Advance(std::uint64_t ms) {
    PoolStep step;
    step.kind = PoolStep::Kind::Advance;
    step.ms = ms;
    return step;
}

// An id that is left out of `counts` is not checked at all. To claim that a sound is gone, a case
// has to list it with 0.
PoolStep Expect(std::map<std::int32_t, std::uint32_t> counts, int voices = -1) {
    PoolStep step;
    step.kind = PoolStep::Kind::Expect;
    step.counts = std::move(counts);
    step.voices = voices;
    return step;
}

struct PoolCase {
    std::string name;
    // Kept as a list of lists so that a case can mix the result of PlayEach with steps written out
    // by hand.
    std::vector<std::vector<PoolStep>> parts;  // concatenated in order
};

// Lets GoogleTest print a failing case by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const PoolCase& c) { return out << c.name; }

// Ids 1..n all counted once.
std::map<std::int32_t, std::uint32_t> EachOnce(std::int32_t first, std::int32_t last) {
    std::map<std::int32_t, std::uint32_t> counts;
    for (std::int32_t id = first; id <= last; ++id) counts[id] = 1;
    return counts;
}

std::map<std::int32_t, std::uint32_t> With(std::map<std::int32_t, std::uint32_t> counts,
                                           std::map<std::int32_t, std::uint32_t> more) {
    // Entries of `more` win over those already there, and new ids are added. So With(EachOnce(2,
    // 17), {{1, 0}}) expects ids 2 to 17 once and id 1 not at all.
    for (const auto& [id, count] : more) counts[id] = count;
    return counts;
}

// The cases treat the pool as an ordered list of at most 16 voices, with the last one giving way
// when it is full. A finished or stopped voice stops being counted at once but keeps its place
// until the next accepted play, so the count for an id and the size of the pool can differ.
class VoicePoolTest : public ::testing::TestWithParam<PoolCase> {};

TEST_P(VoicePoolTest, CountsFollowTheRules) {
    testkit::HeadlessEnvironment environment;
    ManualClock clock;
    game::SdlAudio audio;
    // Suppression is switched on before the first play and no device is opened, so nothing but the
    // manual clock decides when a voice ends.
    audio.SetPlaybackSuppressed(true, clock.Function());
    ASSERT_TRUE(audio.IsSuppressed());
    ASSERT_FALSE(audio.IsInitialized());

    // Runs on across the parts, so the step number in a failure counts from the start of the whole
    // case.
    int index = 0;
    for (const auto& part : GetParam().parts) {
        for (const PoolStep& step : part) {
            SCOPED_TRACE("step " + std::to_string(index++));
            switch (step.kind) {
                case PoolStep::Kind::Play: {
                    // The sound is gone when this step ends, so what the pool answers in later
                    // steps cannot depend on its samples still being there.
                    const auto sound = MakeSound(step.shape.rate, step.shape.frames, step.shape.channels);
                    audio.Play(sound, step.volume, step.rate_factor, step.id, step.priority);
                    break;
                }
                case PoolStep::Kind::Stop:
                    audio.Stop(step.id);
                    break;
                case PoolStep::Kind::StopAll:
                    audio.StopAll();
                    break;
                case PoolStep::Kind::Advance:
                    *clock.now += step.ms;
                    break;
                case PoolStep::Kind::Expect:
                    // CountPlaying leaves out finished voices, while the size checked below
                    // includes them. In FinishedVoicesAreReclaimedAtTheNextPlay the counts are 0
                    // with 16 voices still present, and the next play brings the pool down to 1.
                    for (const auto& [id, count] : step.counts) {
                        EXPECT_EQ(audio.CountPlaying(id), count) << "id " << id;
                    }
                    if (step.voices >= 0) {
                        EXPECT_EQ(audio.Voices().size(), static_cast<std::size_t>(step.voices));
                    }
                    break;
            }
        }
    }
    // These bounds must hold after each case, whatever steps it ran: the level is a volume on a
    // scale of 0 to 128, and the priority is at least 1.
    for (const auto& voice : audio.Voices()) {
        EXPECT_EQ(voice.stream, nullptr) << "a suppressed voice never carries a stream";
        EXPECT_GE(voice.priority, 1);
        EXPECT_GE(voice.level, 0);
        EXPECT_LE(voice.level, 128);
    }
}

// In LastVoiceIsTakenEvenWhenItOutranksTheMatch, id 20 has priority 9 but at volume 0.1 is quieter
// than the fifteen others, so it ends up last and id 30 takes its place. Lengths are frames /
// (rate x factor), rounded up: 44100 frames at 22050 Hz last 2000 ms, or 1000 ms at factor 2, and
// 500 stereo frames at 1000 Hz last 500 ms. A factor of 0.00002 turns 22050 Hz into 0.441 Hz,
// which rounds to 0 and leaves a voice that never counts as playing.
INSTANTIATE_TEST_SUITE_P(
    Suppressed, VoicePoolTest,
    ::testing::Values(
        PoolCase{"SeventeenEqualsReplaceTheOldest",
                 {PlayEach(1, 16, 1, 0.5f), {Expect(EachOnce(1, 16), 16)},
                  {Play(17, 1, 0.5f), Expect(With(EachOnce(2, 17), {{1, 0}}), 16)}}},
        PoolCase{"QuietLowPriorityIsDroppedWhenAllAreLouder",
                 {PlayEach(1, 16, 1, 1.0f), {Play(50, 1, 0.1f), Expect(With(EachOnce(1, 16), {{50, 0}}), 16)}}},
        PoolCase{"QuietLowPriorityStillPlaysWhileAVoiceIsFree",
                 {PlayEach(1, 15, 1, 1.0f), {Play(50, 1, 0.1f), Expect(With(EachOnce(1, 15), {{50, 1}}), 16)}}},
        // A loud, high-priority sound goes to the front and outlives a flood of equals behind it.
        PoolCase{"LouderAndHigherPriorityGoesFirst",
                 {PlayEach(1, 16, 1, 0.5f),
                  {Play(40, 3, 1.0f), Expect({{40, 1}, {1, 0}, {2, 1}, {16, 1}}, 16)},
                  PlayEach(100, 15, 1, 0.5f),
                  {Expect(With(EachOnce(100, 114), {{40, 1}, {2, 0}, {16, 0}}), 16)},
                  {Play(41, 1, 0.5f), Expect({{40, 1}, {41, 1}, {100, 0}, {101, 1}}, 16)}}},
        // The last voice gives way even when it outranks the voice the new sound matched.
        PoolCase{"LastVoiceIsTakenEvenWhenItOutranksTheMatch",
                 {PlayEach(1, 15, 1, 1.0f),
                  {Play(20, 9, 0.1f), Expect(With(EachOnce(1, 15), {{20, 1}}), 16)},
                  {Play(30, 1, 1.0f), Expect(With(EachOnce(1, 15), {{20, 0}, {30, 1}}), 16)}}},
        PoolCase{"TwoSecondsLastTwoThousandClockMilliseconds",
                 {{Play(7, 1, 1.0f), Expect({{7, 1}}), Advance(1999), Expect({{7, 1}}), Advance(1),
                   Expect({{7, 0}}, 1)}}},
        PoolCase{"RateFactorTwoHalvesTheLength",
                 {{Play(7, 1, 1.0f, 2.0f), Advance(999), Expect({{7, 1}}), Advance(1), Expect({{7, 0}})}}},
        // 442 frames at 44100 Hz last 10.02 ms: the voice holds until the 11th millisecond.
        PoolCase{"LengthRoundsUpToTheNextMillisecond",
                 {{Play(8, 1, 1.0f, 1.0f, SoundShape{44100, 442, 1}), Advance(10), Expect({{8, 1}}), Advance(1),
                   Expect({{8, 0}})}}},
        PoolCase{"StereoLengthCountsFrames",
                 {{Play(8, 1, 1.0f, 1.0f, SoundShape{1000, 500, 2}), Advance(499), Expect({{8, 1}}), Advance(1),
                   Expect({{8, 0}})}}},
        PoolCase{"FinishedVoicesAreReclaimedAtTheNextPlay",
                 {PlayEach(1, 16, 1, 1.0f), {Advance(2000), Expect({{1, 0}, {16, 0}}, 16)},
                  {Play(50, 1, 0.1f), Expect({{50, 1}, {1, 0}}, 1)}}},
        PoolCase{"StopEndsEveryVoiceOfTheId",
                 {{Play(3, 1, 1.0f), Play(3, 2, 0.5f), Play(4, 1, 1.0f), Expect({{3, 2}, {4, 1}}, 3), Stop(3),
                   Expect({{3, 0}, {4, 1}}, 3), Stop(-1), Expect({{4, 1}}, 3)}}},
        PoolCase{"NegativeIdHoldsAVoiceButIsNeverCounted",
                 {{Play(-1, 1, 1.0f), Expect({{-1, 0}}, 1)},
                  PlayEach(1, 15, 1, 1.0f),
                  // Sixteen voices with the nameless one among them: a quiet sound finds none free.
                  {Stop(-1), Play(50, 1, 0.1f), Expect({{-1, 0}, {50, 0}}, 16)},
                  {Play(60, 1, 1.0f), Expect(With(EachOnce(1, 15), {{60, 1}}), 16)}}},
        PoolCase{"RateRoundingToZeroLeavesAnEmptyVoiceUntilTheNextPlay",
                 {{Play(9, 1, 1.0f, 0.0f), Expect({{9, 0}}, 1), Play(9, 1, 1.0f, 0.00002f), Expect({{9, 0}}, 1),
                   Play(10, 1, 1.0f), Expect({{9, 0}, {10, 1}}, 1)}}},
        PoolCase{"SoundsWithoutSamplesRateOrChannelsAreNotPlayed",
                 {{Play(1, 1, 1.0f, 1.0f, SoundShape{22050, 0, 1}), Play(2, 1, 1.0f, 1.0f, SoundShape{0, 100, 1}),
                   Play(3, 1, 1.0f, 1.0f, SoundShape{22050, 100, 0}), Expect({{1, 0}, {2, 0}, {3, 0}}, 0)}}},
        PoolCase{"StopAllEmptiesThePool",
                 {PlayEach(1, 4, 1, 1.0f), {StopEverything(), Expect({{1, 0}, {4, 0}}, 0)}}}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Suppression itself.

TEST(SdlAudioSuppression, UnchangedFlagKeepsVoicesAndClockAndAChangeStopsEverything) {
    testkit::HeadlessEnvironment environment;
    ManualClock first;
    ManualClock second;
    *second.now = 100000;
    game::SdlAudio audio;

    // Both sounds start at 5000 on the first clock and last 2000 ms, so they end at 7000.
    audio.SetPlaybackSuppressed(true, first.Function());
    const auto sound = MakeSound(22050, 44100);
    audio.Play(sound, 1.0f, 1.0f, 1, 1);
    audio.Play(sound, 1.0f, 1.0f, 2, 1);
    ASSERT_EQ(audio.CountPlaying(1), 1u);

    // The same flag again changes nothing: the second clock, far past the end, is not taken.
    audio.SetPlaybackSuppressed(true, second.Function());
    // If the second clock had been taken, it would read 100000 and the count below would be 0.
    EXPECT_EQ(audio.Voices().size(), 2u);
    EXPECT_EQ(audio.CountPlaying(1), 1u);
    *first.now += 2000;
    // Advancing the first clock to 7000 ends the voice, which proves that this clock is still the
    // one being read.
    EXPECT_EQ(audio.CountPlaying(1), 0u);

    *first.now -= 2000;
    // The clock has just been wound back to 5000, so the voices would count as playing again. The
    // empty pool is therefore the work of the changed flag and not of time running out.
    audio.SetPlaybackSuppressed(false, nullptr);
    EXPECT_FALSE(audio.IsSuppressed());
    EXPECT_TRUE(audio.Voices().empty());
    // Without a device and without suppression nothing plays at all.
    audio.Play(sound, 1.0f, 1.0f, 1, 1);
    EXPECT_TRUE(audio.Voices().empty());
    // The flag is already false, so passing a clock along with it must not switch suppression on.
    audio.SetPlaybackSuppressed(false, second.Function());
    EXPECT_FALSE(audio.IsSuppressed());

    // Suppressing again stops what the earlier suppression left.
    audio.SetPlaybackSuppressed(true, first.Function());
    audio.Play(sound, 1.0f, 1.0f, 1, 1);
    audio.SetPlaybackSuppressed(false, nullptr);
    audio.SetPlaybackSuppressed(true, first.Function());
    // Both changes of the flag empty the pool, so a voice from one suppressed stretch cannot show
    // up in the next.
    EXPECT_TRUE(audio.Voices().empty());
}

TEST(SdlAudioSuppression, EmptyClockTimesVoicesOnRealTime) {
    testkit::HeadlessEnvironment environment;
    game::SdlAudio audio;
    audio.SetPlaybackSuppressed(true, nullptr);
    // A minute-long sound cannot end between two calls however loaded the machine is.
    const auto sound = MakeSound(1000, 60000);
    // The start time that Play read lies between these two readings. The exact value is unknown,
    // but the end time must fall between before + 60000 and after + 60000.
    const std::uint64_t before = SDL_GetTicks();
    audio.Play(sound, 1.0f, 1.0f, 4, 1);
    const std::uint64_t after = SDL_GetTicks();
    ASSERT_EQ(audio.Voices().size(), 1u);
    // A timed voice ends by comparing its end time with the clock, since it has no stream whose
    // contents could run out.
    EXPECT_TRUE(audio.Voices()[0].timed);
    EXPECT_GE(audio.Voices()[0].end_ms, before + 60000);
    EXPECT_LE(audio.Voices()[0].end_ms, after + 60000);
    EXPECT_EQ(audio.CountPlaying(4), 1u);
}

// ---------------------------------------------------------------------------------------------
// A real device (the dummy driver).

class SdlAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The ring may hold lines of earlier tests in the same process: only later ones count.
        const std::vector<game::LogEntry> before = game::Log_Snapshot();
        // One past the newest existing line, or 0 for an empty ring. It is taken before Initialize
        // so that the line Initialize logs is included.
        first_sequence = before.empty() ? 0 : before.back().sequence + 1;
        // A failed assertion in SetUp keeps the test body from running, so the tests may rely on
        // an open device.
        ASSERT_TRUE(audio.Initialize()) << SDL_GetError();
        // Nothing drains while the device is paused, so queued amounts stay as they were put.
        ASSERT_TRUE(SDL_PauseAudioDevice(audio.Device()));
    }

    // Declared before `audio`, so it is set up first and torn down last; the audio object is
    // destroyed while the headless environment still stands.
    testkit::HeadlessEnvironment environment;
    game::SdlAudio audio;
    std::uint64_t first_sequence = 0;  // of the first log line of this test
};

TEST_F(SdlAudioDeviceTest, InitializeOpensTheDeviceOnce) {
    EXPECT_TRUE(audio.IsInitialized());
    EXPECT_NE(audio.Device(), 0u);
    const char* name = SDL_GetAudioDeviceName(audio.Device());
    ASSERT_NE(name, nullptr);
    // The line of SetUp's Initialize is in the ring; a second call adds none.
    const auto lines = game::Log_Snapshot();
    std::size_t enabled = 0;
    for (const auto& entry : lines) {
        // Matches the full text, device name included, among the lines of this test alone. An
        // equal line left by an earlier test in the same process would otherwise raise the count
        // to 2.
        if (entry.sequence >= first_sequence && entry.text == std::string("SDL audio output enabled (") + name + ")") ++enabled;
    }
    EXPECT_EQ(enabled, 1u);
    // Started after the line from SetUp was logged, so an empty capture means that the second call
    // was silent.
    testkit::LogCapture log;
    const SDL_AudioDeviceID device = audio.Device();
    EXPECT_TRUE(audio.Initialize());
    // The same device id shows that the second call kept the open device instead of replacing it.
    EXPECT_EQ(audio.Device(), device);
    EXPECT_TRUE(log.Lines().empty());

    SDL_AudioSpec spec{};
    // Reads the format back from SDL, so the checks cover what the device was really opened with:
    // 16-bit little-endian stereo at 44100 Hz.
    ASSERT_TRUE(SDL_GetAudioDeviceFormat(audio.Device(), &spec, nullptr));
    EXPECT_EQ(spec.format, SDL_AUDIO_S16LE);
    EXPECT_EQ(spec.channels, 2);
    EXPECT_EQ(spec.freq, 44100);
}

TEST_F(SdlAudioDeviceTest, NewVoiceGetsABoundStreamWithTheWholeSoundQueued) {
    // Set before the play, because the level and the gain of the new voice both take the master
    // volume in.
    audio.SetMasterVolume(0.5f);
    const auto sound = MakeSound(22050, 22050);
    audio.Play(sound, 0.5f, 1.5f, 3, 2);

    ASSERT_EQ(audio.Voices().size(), 1u);
    // This reference is good only until the next Play, which may reclaim the voice. The checks
    // after that play go through Voices() again.
    const game::SoundVoice& voice = audio.Voices()[0];
    ASSERT_NE(voice.stream, nullptr);
    // A voice with a stream needs no end time: it lasts as long as the stream still has data.
    EXPECT_FALSE(voice.timed);
    EXPECT_EQ(voice.sound_id, 3);
    EXPECT_EQ(voice.priority, 2);
    EXPECT_EQ(voice.level, 32);  // 0.5 x 0.5 x 128
    EXPECT_EQ(SDL_GetAudioStreamDevice(voice.stream.get()), audio.Device());

    SDL_AudioSpec input{};
    SDL_AudioSpec output{};
    ASSERT_TRUE(SDL_GetAudioStreamFormat(voice.stream.get(), &input, &output));
    EXPECT_EQ(input.format, SDL_AUDIO_S16);
    EXPECT_EQ(input.channels, 1);
    EXPECT_EQ(input.freq, 33075);  // 22050 x 1.5
    // Voice volume times master volume, 0.5 x 0.5. The stream's gain keeps the exact product,
    // while the level above is the same product scaled to 128.
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(voice.stream.get()), 0.25f);

    // SDL counts bytes here: 22050 mono samples of 2 bytes make 44100.
    EXPECT_EQ(SDL_GetAudioStreamQueued(voice.stream.get()), static_cast<int>(sound.samples.size() * 2));
    // Flushed: the resampler has given out the tail too, so the whole second (29400 output
    // frames at 44100 Hz) is ready rather than all but the resampler's look-ahead.
    const int available = SDL_GetAudioStreamAvailable(voice.stream.get());
    const int frame = static_cast<int>(SDL_AUDIO_FRAMESIZE(output));
    // 22050 frames played at 33075 Hz last two thirds of a second, which is 29400 frames at 44100
    // Hz. The count from SDL is in bytes, hence the division by the frame size; one frame is
    // allowed for rounding in the resampler.
    EXPECT_NEAR(available / frame, 29400, 1);
    EXPECT_EQ(audio.CountPlaying(3), 1u);

    // Stop clears the stream; the voice stays until the next play reclaims it.
    audio.Stop(3);
    EXPECT_EQ(audio.CountPlaying(3), 0u);
    // The stream still exists and can be asked; it has just been emptied, which is why the count
    // drops to 0 while the voice remains.
    EXPECT_EQ(SDL_GetAudioStreamQueued(voice.stream.get()), 0);
    audio.Play(sound, 1.0f, 1.0f, 5, 1);
    // A size of 1 and not 2 shows that the stopped voice was removed when the new one came in.
    ASSERT_EQ(audio.Voices().size(), 1u);
    EXPECT_EQ(audio.Voices()[0].sound_id, 5);
}

TEST_F(SdlAudioDeviceTest, TakeoverReusesTheLastStream) {
    const auto sound = MakeSound(22050, 2205);
    // All sixteen are equal in volume and priority. They stay in the pool because the paused
    // device drains nothing, although each sound is just a tenth of a second long.
    for (int id = 1; id <= 16; ++id) audio.Play(sound, 1.0f, 1.0f, id, 1);
    ASSERT_EQ(audio.Voices().size(), 16u);
    SDL_AudioStream* last = audio.Voices().back().stream.get();
    // Each newer equal goes in front of the older ones, so the first sound ends up at the back,
    // next in line to be replaced.
    ASSERT_EQ(audio.Voices().back().sound_id, 1);

    // Differs from the first sounds in both rate and channels, so the reused stream can be right
    // only if its input format is set anew.
    const auto other = MakeSound(11025, 1000, 2);
    audio.Play(other, 1.0f, 1.0f, 17, 1);
    ASSERT_EQ(audio.Voices().size(), 16u);
    // The same stream pointer has moved from the back to the front: the takeover kept the stream
    // and changed its place and contents.
    EXPECT_EQ(audio.Voices().front().stream.get(), last);
    EXPECT_EQ(audio.CountPlaying(1), 0u);
    SDL_AudioSpec input{};
    ASSERT_TRUE(SDL_GetAudioStreamFormat(last, &input, nullptr));
    EXPECT_EQ(input.channels, 2);
    // 1000 frames x 2 channels x 2 bytes make 4000. Leftovers of the old sound would add up to
    // 4410 bytes more.
    EXPECT_EQ(input.freq, 11025);
    // The old sound was cleared before the new one went in.
    EXPECT_EQ(SDL_GetAudioStreamQueued(last), 4000);
}

// The volume passed to SetMasterVolume and the one that MasterVolume must report afterwards.
struct MasterCase {
    float asked;
    float stored;
};

// Takes the open, paused device from the fixture above and adds the volume pair as a parameter.
class SdlAudioMasterVolumeTest : public SdlAudioDeviceTest, public ::testing::WithParamInterface<MasterCase> {};

TEST_P(SdlAudioMasterVolumeTest, ClampsAndRegainsEveryStreamButKeepsLevels) {
    const auto sound = MakeSound(22050, 22050);
    audio.Play(sound, 0.8f, 1.0f, 1, 1);
    audio.Play(sound, 0.4f, 1.0f, 2, 1);
    ASSERT_EQ(audio.Voices().size(), 2u);

    audio.SetMasterVolume(GetParam().asked);
    EXPECT_FLOAT_EQ(audio.MasterVolume(), GetParam().stored);
    for (const auto& voice : audio.Voices()) {
        // Both voices were already playing when the master volume changed, so this shows that
        // existing streams are adjusted and not just later ones.
        EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(voice.stream.get()), voice.volume * GetParam().stored);
        // Levels were set at play time with a master volume of 1.
        EXPECT_EQ(voice.level, static_cast<std::int32_t>(std::lround(voice.volume * 128)));
    }
}

// NaN needs a case of its own: it compares false with both limits, so a plain clamp would hand it
// through unchanged. It must be stored as 0.
INSTANTIATE_TEST_SUITE_P(Volumes, SdlAudioMasterVolumeTest,
                         ::testing::Values(MasterCase{1.5f, 1.0f}, MasterCase{-1.0f, 0.0f},
                                           MasterCase{0.25f, 0.25f}, MasterCase{NAN, 0.0f}));

TEST_F(SdlAudioDeviceTest, SuppressingStopsStreamsAndTimesNewVoices) {
    const auto sound = MakeSound(22050, 22050);
    audio.Play(sound, 1.0f, 1.0f, 1, 1);
    ASSERT_EQ(audio.CountPlaying(1), 1u);

    ManualClock clock;
    audio.SetPlaybackSuppressed(true, clock.Function());
    // The voice on the device is stopped by the switch, although its stream still held the whole
    // sound.
    EXPECT_TRUE(audio.Voices().empty());
    audio.Play(sound, 1.0f, 1.0f, 1, 1);
    ASSERT_EQ(audio.Voices().size(), 1u);
    EXPECT_TRUE(audio.Voices()[0].timed);
    EXPECT_EQ(audio.Voices()[0].stream, nullptr);
    // 22050 frames at 22050 Hz last 1000 ms, so the voice ends at 6000 on a clock that stands at
    // 5000. The open device plays no part in it.
    EXPECT_EQ(audio.Voices()[0].end_ms, *clock.now + 1000);

    audio.SetPlaybackSuppressed(false, nullptr);
    audio.Play(sound, 1.0f, 1.0f, 1, 1);
    ASSERT_EQ(audio.Voices().size(), 1u);
    // The device stayed open during suppression, so a play after it gets a real stream again
    // without another Initialize.
    EXPECT_NE(audio.Voices()[0].stream, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Start-up failures.

TEST(SdlAudioStartup, UnknownDriverFailsAndLeavesAudioDown) {
    testkit::HeadlessEnvironment environment;
    testkit::SdlHintGuard hints;
    hints.Set("SDL_AUDIO_DRIVER", "no-such-driver");
    // Started before Initialize, so that the single line expected below is the one about the
    // failure.
    testkit::LogCapture log;
    game::SdlAudio audio;
    EXPECT_FALSE(audio.Initialize());
    EXPECT_FALSE(audio.IsInitialized());
    // SDL itself must also report the audio subsystem as not running, not just the audio object.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    // Only the start of the line is fixed; the text after it is SDL's own reason and is not
    // compared.
    EXPECT_EQ(lines[0].rfind("[ERROR] SDL audio subsystem failed to initialize: ", 0), 0u) << lines[0];
}

TEST(SdlAudioStartup, DeviceOpenFailureQuitsTheSubsystemAgain) {
    testkit::HeadlessEnvironment environment;
    testkit::TempDir dir;
    // The disk driver writes to a file; a file in a folder that does not exist cannot be opened.
    testkit::SdlHintGuard hints;
    hints.Set("SDL_AUDIO_DRIVER", "disk")
        .Set("SDL_AUDIO_DISK_OUTPUT_FILE", (dir / "missing" / "out.raw").string());
    testkit::LogCapture log;
    game::SdlAudio audio;
    EXPECT_FALSE(audio.Initialize());
    EXPECT_FALSE(audio.IsInitialized());
    EXPECT_EQ(audio.Device(), 0u);
    // The subsystem had started by the time the device failed to open, so the failure path has to
    // shut it down again; otherwise this would still report audio as running.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("[ERROR] SDL audio device open failed: ", 0), 0u) << lines[0];

    // Without a device, sounds are silently not played.
    audio.Play(MakeSound(22050, 100), 1.0f, 1.0f, 1, 1);
    // Suppression is off and there is no device, so a play must not leave a voice that could never
    // end.
    EXPECT_TRUE(audio.Voices().empty());
}

}  // namespace
