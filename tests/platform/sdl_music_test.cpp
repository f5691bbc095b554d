// Music: MP3 loading through the decoder (silent frames from our writer and a tone from an
// independent encoder), the looping stream callback, volume, suppression, and the shared cursor.
#include "platform/sdl_music.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <SDL3/SDL_init.h>
#include <SDL3/SDL_timer.h>

#include "kit/byte_writer.hpp"
#include "kit/mp3_writer.hpp"
#include "support/child_process.hpp"
#include "support/independent_tools.hpp"
#include "support/log_capture.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/temp_dir.hpp"

namespace {

using Samples = std::vector<std::int16_t>;

// Polls until done() holds; the bound is generous because the dummy device runs in real time on a
// machine that may be busy.
bool WaitFor(const std::function<bool()>& done, std::uint64_t timeout_ms = 10000) {
    // done() is tested before the clock, so a condition that already holds returns true even with
    // a timeout of 0. On expiry the result is false and nothing is thrown, so callers have to
    // assert on it.
    const std::uint64_t start = SDL_GetTicks();
    while (!done()) {
        if (SDL_GetTicks() - start > timeout_ms) return false;
        SDL_Delay(2);
    }
    return true;
}

// Members are built in declaration order and destroyed in reverse, so music goes first, while the
// folder holding its file and the audio environment still exist. Keep music declared last.
class SdlMusicTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests below can rely on an
    // initialized music object.
    void SetUp() override { ASSERT_TRUE(music.Initialize()) << SDL_GetError(); }

    // The length is given in MP3 frames of 1152 samples per channel: 400 frames are 460800
    // samples, about 10.4 s at 44100 Hz. The result is the exact string passed to Load, which the
    // log lines quote back.
    std::string WriteSilentTrack(const std::string& name, std::size_t frames) {
        const auto path = dir / name;
        testkit::WriteFile(path, kit::Mp3Writer::SilentFrames(frames));
        return path.string();
    }

    testkit::HeadlessEnvironment environment;
    testkit::TempDir dir;
    game::SdlMusic music;
};

// ---------------------------------------------------------------------------------------------
// Start-up and loading.

TEST(SdlMusicStartup, LoadBeforeInitializeAndInitializeOnce) {
    testkit::HeadlessEnvironment environment;
    testkit::TempDir dir;
    testkit::WriteFile(dir / "track.mp3", kit::Mp3Writer::SilentFrames(10));
    testkit::LogCapture log;
    game::SdlMusic music;
    // The file exists and would decode, so the missing Initialize is the one reason for this
    // refusal.
    EXPECT_FALSE(music.Load((dir / "track.mp3").string()));
    EXPECT_TRUE(log.Contains("[ERROR] music Load called before Initialize()"));

    log.Clear();
    EXPECT_TRUE(music.Initialize());
    EXPECT_TRUE(music.Initialize());
    // The whole log is compared, so this also proves that the second Initialize succeeded without
    // a second ready line.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"[INFO] music: SDL audio ready"});
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(SdlMusicStartup, UnknownDriverFails) {
    testkit::HeadlessEnvironment environment;
    testkit::SdlHintGuard hints;
    // The name matches no driver, which makes the audio subsystem itself fail rather than the
    // later opening of a device.
    hints.Set("SDL_AUDIO_DRIVER", "no-such-driver");
    testkit::LogCapture log;
    game::SdlMusic music;
    EXPECT_FALSE(music.Initialize());
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    // rfind with a start position of 0 can match only at the beginning, so this is a prefix test.
    // What follows the colon is left unchecked and printed if the test fails.
    EXPECT_EQ(lines[0].rfind("[ERROR] music: SDL audio subsystem failed to initialize: ", 0), 0u) << lines[0];
    // Play after a failed Initialize has to be a harmless no-op.
    music.Play();
    EXPECT_FALSE(music.IsPlaying());
}

TEST(SdlMusicStartup, DeviceThatCannotOpenLeavesNoTrack) {
    testkit::HeadlessEnvironment environment;
    testkit::TempDir dir;
    testkit::SdlHintGuard hints;
    // The folder "missing" is never created, so the disk driver cannot open its output file. The
    // subsystem still starts, which moves the failure from Initialize to Load.
    hints.Set("SDL_AUDIO_DRIVER", "disk")
        .Set("SDL_AUDIO_DISK_OUTPUT_FILE", (dir / "missing" / "out.raw").string());
    const auto path = (dir / "track.mp3").string();
    testkit::WriteFile(path, kit::Mp3Writer::SilentFrames(10));
    game::SdlMusic music;
    ASSERT_TRUE(music.Initialize());
    // Capturing starts after Initialize, so its ready line does not count towards the single line
    // expected below.
    testkit::LogCapture log;
    EXPECT_FALSE(music.Load(path));
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("[ERROR] music: could not open playback stream for '" + path + "': ", 0), 0u)
        << lines[0];
    // The MP3 itself decodes, yet its samples must not stay behind without a stream to play them:
    // a failed Load leaves neither.
    EXPECT_TRUE(music.Samples().empty());
    EXPECT_EQ(music.Stream(), nullptr);
    music.Play();
    EXPECT_FALSE(music.IsPlaying());
}

TEST_F(SdlMusicTest, SilentFramesDecodeToTheirLength) {
    constexpr std::size_t kFrames = 100;  // 115200 samples per channel: 2.6 s
    const auto path = WriteSilentTrack("Tesk Music.mp3", kFrames);
    // No stream exists yet. The volume has to be remembered and applied when Load creates one,
    // which the gain check below confirms.
    music.SetVolume(0.8f);
    testkit::LogCapture log;
    ASSERT_TRUE(music.Load(path));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"[INFO] music loaded '" + path + "' (44100 Hz, 2 ch, 2.6s)"});

    EXPECT_EQ(music.Spec().format, SDL_AUDIO_S16);
    EXPECT_EQ(music.Spec().channels, 2);
    EXPECT_EQ(music.Spec().freq, 44100);
    // Samples are interleaved left and right, so half the count is the length per channel.
    const std::size_t frames = music.Samples().size() / 2;
    const std::size_t expected = kFrames * kit::Mp3Writer::kSamplesPerFrame;
    // One MP3 frame of slack is allowed either way: 114048 to 116352 for the expected 115200.
    // Adding on the left keeps the unsigned arithmetic from wrapping below zero.
    EXPECT_GE(frames + kit::Mp3Writer::kSamplesPerFrame, expected);
    EXPECT_LE(frames, expected + kit::Mp3Writer::kSamplesPerFrame);
    EXPECT_EQ(music.Samples().size() % 2, 0u);
    EXPECT_TRUE(std::all_of(music.Samples().begin(), music.Samples().end(), [](std::int16_t s) { return s == 0; }));

    ASSERT_NE(music.Stream(), nullptr);
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(music.Stream()), 0.8f);
    SDL_AudioSpec input{};
    // Only the input side is queried. It has to match the decoded track, because the callback
    // queues the samples unconverted.
    ASSERT_TRUE(SDL_GetAudioStreamFormat(music.Stream(), &input, nullptr));
    EXPECT_EQ(input.channels, 2);
    EXPECT_EQ(input.freq, 44100);
    EXPECT_FALSE(music.IsPlaying());
    // Loading alone must not start the device; that is left to Play.
    EXPECT_TRUE(SDL_AudioStreamDevicePaused(music.Stream()));
}

struct BadFileCase {
    std::string name;
    std::function<void(const std::filesystem::path&)> write;  // empty: no file at all
};

// GoogleTest prints a parameter through this operator, so a failure shows the case name instead of
// raw bytes.
std::ostream& operator<<(std::ostream& out, const BadFileCase& c) { return out << c.name; }

class SdlMusicBadFileTest : public SdlMusicTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(SdlMusicBadFileTest, IsNotADecodableMp3) {
    // A good track first: a failed load replaces it with nothing.
    ASSERT_TRUE(music.Load(WriteSilentTrack("good.mp3", 10)));
    // With the good track playing, the failed load must also stop playback, not merely drop the
    // samples.
    music.Play();
    const auto path = dir / "bad.mp3";
    // An empty std::function tests false, so the MissingFile case leaves the path without a file.
    if (GetParam().write) GetParam().write(path);
    testkit::LogCapture log;
    EXPECT_FALSE(music.Load(path.string()));
    // Every case, the folder and the missing file included, has to end in this same single
    // message.
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"[ERROR] failed to load music '" + path.string() + "': not a decodable MP3"});
    EXPECT_TRUE(music.Samples().empty());
    EXPECT_EQ(music.Stream(), nullptr);
    EXPECT_FALSE(music.IsPlaying());
    // Without a track Play must stay without effect; the earlier play request must not survive
    // either.
    music.Play();
    EXPECT_FALSE(music.IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(
    Files, SdlMusicBadFileTest,
    ::testing::Values(
        BadFileCase{"TextFile", [](const auto& p) { testkit::WriteFile(p, "not music at all\n"); }},
        BadFileCase{"EmptyFile", [](const auto& p) { testkit::WriteFile(p, ""); }},
        BadFileCase{"MissingFile", nullptr},
        BadFileCase{"Folder", [](const auto& p) { std::filesystem::create_directories(p); }},
        // One frame alone: the decoder never confirms the stream with a second header.
        BadFileCase{"LoneFrame", [](const auto& p) { testkit::WriteFile(p, kit::Mp3Writer::SilentFrames(1)); }}),
    [](const auto& info) { return info.param.name; });

// Pitch is measured by counting: a steady tone crosses zero upwards once per period, so the
// crossings in one second equal its frequency in hertz.
TEST_F(SdlMusicTest, LayerOneToneFramesDecodeToTheirPitch) {
    // Count the rising zero crossings of one steady second of each note (the fades at its ends
    // left out).
    struct Case {
        int hertz;
    };
    for (const Case c : {Case{220}, Case{523}}) {
        const auto path = dir / ("tone" + std::to_string(c.hertz) + ".mp3");
        testkit::WriteFile(path, kit::LayerOneToneWriter::ToneFrames({{c.hertz, 9000, 140}}));
        ASSERT_TRUE(music.Load(path.string())) << c.hertz;
        EXPECT_EQ(music.Spec().channels, 1);
        EXPECT_EQ(music.Spec().freq, 44100);
        const Samples& samples = music.Samples();
        ASSERT_EQ(samples.size(), 140u * kit::LayerOneToneWriter::kSamplesPerFrame);
        // Skipping 12 frames of 384 samples starts at 4608. The second ends at 48708, still inside
        // the 53760 samples of the track, and the start above 0 keeps samples[i - 1] valid.
        const std::size_t from = 12 * kit::LayerOneToneWriter::kSamplesPerFrame;
        int crossings = 0;
        std::int16_t peak = 0;
        for (std::size_t i = from; i < from + 44100; ++i) {
            // The comparison adds 1 only when the sign turns from negative to zero or above, so
            // falling crossings are not counted.
            crossings += samples[i - 1] < 0 && samples[i] >= 0;
            peak = std::max<std::int16_t>(peak, samples[i]);
        }
        // One percent allows 218 to 222 crossings for 220 Hz and 518 to 528 for 523 Hz.
        EXPECT_NEAR(crossings, c.hertz, c.hertz * 0.01) << c.hertz;
        // Crossings ignore loudness, so the peak separately rules out a tone that is nearly
        // silent.
        EXPECT_GT(peak, 2000) << c.hertz;
    }
}

TEST_F(SdlMusicTest, SecondLoadReplacesTheTrack) {
    ASSERT_TRUE(music.Load(WriteSilentTrack("a.mp3", 40)));
    music.Play();
    ASSERT_TRUE(music.IsPlaying());
    ASSERT_TRUE(music.Load(WriteSilentTrack("b.mp3", 4)));
    // Replacing a playing track leaves the new one stopped at its start; the caller has to call
    // Play again.
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_EQ(music.Position(), 0u);
    // 4 frames of 1152 samples in 2 channels give 9216, so nothing of the 40-frame track remains.
    EXPECT_EQ(music.Samples().size(), 4 * kit::Mp3Writer::kSamplesPerFrame * 2);
    EXPECT_TRUE(SDL_AudioStreamDevicePaused(music.Stream()));
}

// The independent encoder and decoder: a tone encoded by lame decodes to as many samples here as
// in lame's own decoder, and to nearly the same values.
TEST_F(SdlMusicTest, ToneFromTheIndependentEncoderMatchesItsDecoder) {
    const auto lame = testkit::FindProgram("lame");
    KT_REQUIRE_TOOL(lame.has_value(), "lame", "lame");

    // Half a second of a 440 Hz tone, mono, 44100 Hz.
    kit::ByteWriter tone;
    for (int i = 0; i < 22050; ++i) {
        // The value passes through int16_t first because converting a negative double straight to
        // an unsigned type is undefined. For example -8000 becomes 57536 (0xE0C0), written as C0
        // E0.
        tone.U16LE(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / 44100.0))));
    }
    testkit::WriteFile(dir / "tone.raw", tone.Data());
    const auto mp3 = dir / "tone.mp3";
    testkit::ChildOptions encode;
    // Raw input has no header, so these options must describe exactly what was written above: 44.1
    // kHz, 16 bits, signed, little endian, mono.
    encode.arguments = {"--quiet", "-r", "-s", "44.1", "--bitwidth", "16", "--signed", "--little-endian",
                        "-m", "m", (dir / "tone.raw").string(), mp3.string()};
    const auto encoded = testkit::RunChild(*lame, encode);
    ASSERT_EQ(encoded.exit_status, 0) << encoded.standard_error;
    testkit::ChildOptions decode;
    // With --decode, -t leaves out the WAV header. Otherwise its bytes would be read below as
    // samples and shift the comparison.
    decode.arguments = {"--quiet", "--decode", "-t", mp3.string(), (dir / "decoded.raw").string()};
    const auto decoded = testkit::RunChild(*lame, decode);
    ASSERT_EQ(decoded.exit_status, 0) << decoded.standard_error;
    const auto reference_bytes = testkit::ReadFileBytes(dir / "decoded.raw");
    Samples reference;
    // The bound i + 1 drops an odd last byte instead of reading past the end.
    for (std::size_t i = 0; i + 1 < reference_bytes.size(); i += 2) {
        // Low byte first: C0 E0 gives 57536, and the cast turns that back into -8000.
        reference.push_back(static_cast<std::int16_t>(reference_bytes[i] | (reference_bytes[i + 1] << 8)));
    }
    ASSERT_FALSE(reference.empty());

    ASSERT_TRUE(music.Load(mp3.string()));
    EXPECT_EQ(music.Spec().channels, 1);
    EXPECT_EQ(music.Spec().freq, 44100);
    // This is fatal on mismatch because the loop below indexes both arrays with one counter.
    ASSERT_EQ(music.Samples().size(), reference.size());
    double signal = 0.0;
    double difference = 0.0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        // Doubles are needed for the sum: half a second at amplitude 8000 adds up to about 7e11,
        // far beyond an int.
        signal += double(reference[i]) * reference[i];
        const double d = double(music.Samples()[i]) - reference[i];
        difference += d * d;
    }
    // The limit of 1e-4 of the energy is 1% in amplitude, about 57 against an RMS of 5657. It also
    // catches misalignment: a shift of one sample at 440 Hz already gives a ratio near 0.004.
    ASSERT_GT(signal, 0.0);
    // Two decoders of one stream differ only in rounding: far below the signal.
    EXPECT_LT(difference, signal * 1e-4);
}

// ---------------------------------------------------------------------------------------------
// Volume, play, stop and suppression.

struct VolumeCase {
    float asked;
    float stored;
};

class SdlMusicVolumeTest : public SdlMusicTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(SdlMusicVolumeTest, ClampsAndSetsTheStreamGain) {
    music.SetVolume(GetParam().asked);
    EXPECT_FLOAT_EQ(music.Volume(), GetParam().stored);
    ASSERT_TRUE(music.Load(WriteSilentTrack("track.mp3", 4)));
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(music.Stream()), GetParam().stored);
    // Moving to 0.5 first forces the next call to change the gain of the live stream. Without it
    // the gain would still be right from Load and the check would prove nothing.
    music.SetVolume(0.5f);
    music.SetVolume(GetParam().asked);
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(music.Stream()), GetParam().stored);
}

// The NAN case needs handling of its own: its comparisons are all false, so a plain min/max clamp
// can let it through. It has to be stored as 0.
INSTANTIATE_TEST_SUITE_P(Volumes, SdlMusicVolumeTest,
                         ::testing::Values(VolumeCase{2.0f, 1.0f}, VolumeCase{-1.0f, 0.0f}, VolumeCase{0.3f, 0.3f},
                                           VolumeCase{NAN, 0.0f}));

TEST_F(SdlMusicTest, StreamCallbackFeedsTheTrackAndPlayRestartsIt) {
    ASSERT_TRUE(music.Load(WriteSilentTrack("track.mp3", 400)));  // ten seconds
    music.Play();
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FALSE(SDL_AudioStreamDevicePaused(music.Stream()));
    // A quarter of a second of stereo samples, pulled by the device in real time.
    constexpr std::uint64_t kQuarter = 22050;
    // Position counts single samples over both channels, so a quarter second is 44100 * 2 / 4 =
    // 22050. The track holds 921600, so the cursor is far from wrapping when this is reached.
    ASSERT_TRUE(WaitFor([&] { return music.Position() >= kQuarter; })) << "the device never pulled the track";
    // Play again starts over: the device cannot pull another quarter second between two calls.
    music.Play();
    EXPECT_LT(music.Position(), kQuarter);

    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
    // Stop rewinds as well as pausing, so it does not act as a pause that can be resumed.
    EXPECT_EQ(music.Position(), 0u);
    EXPECT_TRUE(SDL_AudioStreamDevicePaused(music.Stream()));
}

struct SuppressionCase {
    std::string name;
    bool playing_before;
    bool play_while_suppressed;
    int suppress_calls;
    bool playing_after;
};

std::ostream& operator<<(std::ostream& out, const SuppressionCase& c) { return out << c.name; }

class SdlMusicSuppressionTest : public SdlMusicTest, public ::testing::WithParamInterface<SuppressionCase> {};

TEST_P(SdlMusicSuppressionTest, LiftingResumesOnlyWhatWasPlaying) {
    const auto& c = GetParam();
    ASSERT_TRUE(music.Load(WriteSilentTrack("track.mp3", 20)));
    if (c.playing_before) music.Play();
    ASSERT_EQ(music.IsPlaying(), c.playing_before);

    // Repeated calls must keep what the first one remembered. By the second call the music is
    // already silent, and storing that state would lose the resume.
    for (int i = 0; i < c.suppress_calls; ++i) music.SetSuppressed(true);
    EXPECT_TRUE(music.IsSuppressed());
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_EQ(music.Position(), 0u);
    EXPECT_TRUE(SDL_AudioStreamDevicePaused(music.Stream()));
    if (c.play_while_suppressed) {
        // This Play is neither obeyed nor queued: in PlayWhileSuppressedIsIgnored the music stays
        // stopped after the lift too.
        music.Play();
        EXPECT_FALSE(music.IsPlaying());
    }

    music.SetSuppressed(false);
    EXPECT_FALSE(music.IsSuppressed());
    EXPECT_EQ(music.IsPlaying(), c.playing_after);
    // The device state has to agree with IsPlaying, so a stopped track does not leave the device
    // running.
    EXPECT_EQ(SDL_AudioStreamDevicePaused(music.Stream()), !c.playing_after);

    // A second lift changes nothing.
    music.SetSuppressed(false);
    EXPECT_EQ(music.IsPlaying(), c.playing_after);
}

INSTANTIATE_TEST_SUITE_P(States, SdlMusicSuppressionTest,
                         ::testing::Values(SuppressionCase{"PlayingResumes", true, false, 1, true},
                                           SuppressionCase{"StoppedStaysStopped", false, false, 1, false},
                                           SuppressionCase{"PlayWhileSuppressedIsIgnored", false, true, 1, false},
                                           SuppressionCase{"PlayingWithIgnoredPlayResumes", true, true, 1, true},
                                           SuppressionCase{"RepeatedSuppressKeepsTheResume", true, false, 3, true}),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// The stream callback, driven directly into a plain stream of the track's own format.

struct FeedCase {
    std::string name;
    Samples track;
    int channels = 1;
    // Position counts interleaved samples, not frames: 2 in a stereo track is the start of the
    // second frame.
    std::uint64_t position = 0;
    bool playing = true;
    // The request is in bytes, as SDL passes it, and may be zero, negative or not a whole number
    // of frames.
    int request = 0;
    Samples out;
    std::uint64_t new_position = 0;
    std::vector<int> pieces;  // the sizes of the queued pieces, when the case checks them
};

std::ostream& operator<<(std::ostream& out, const FeedCase& c) { return out << c.name; }

// Values start at from + 1, so with the default no sample is 0 and track data cannot be mistaken
// for silence. The last value has to stay within 32767.
Samples Ramp(std::size_t count, std::size_t from = 0) {
    Samples samples(count);
    std::iota(samples.begin(), samples.end(), static_cast<std::int16_t>(from + 1));
    return samples;
}

class FeedStreamTest : public ::testing::TestWithParam<FeedCase> {};

TEST_P(FeedStreamTest, QueuesTheTrackOrSilence) {
    const FeedCase& c = GetParam();
    // The same format on both sides means no conversion or resampling, so the samples read back
    // are exactly those queued.
    const SDL_AudioSpec spec{SDL_AUDIO_S16, c.channels, 44100};
    SDL_AudioStream* stream = SDL_CreateAudioStream(&spec, &spec);
    ASSERT_NE(stream, nullptr) << SDL_GetError();
    // The put callback records the byte count of each queued piece. It is installed before
    // FeedStream runs so that none is missed.
    std::vector<int> pieces;
    ASSERT_TRUE(SDL_SetAudioStreamPutCallback(
        stream, [](void* userdata, SDL_AudioStream*, int added, int) { static_cast<std::vector<int>*>(userdata)->push_back(added); },
        &pieces));

    game::MusicTrack track;
    track.samples = c.track;
    track.channels = c.channels;
    track.position = c.position;
    track.playing = c.playing;
    game::SdlMusic::FeedStream(&track, stream, c.request, c.request);

    // The 64 spare samples let surplus output show up as a mismatch instead of being cut off
    // unnoticed.
    Samples out(c.out.size() + 64);
    const int got = SDL_GetAudioStreamData(stream, out.data(), static_cast<int>(out.size() * 2));
    ASSERT_GE(got, 0) << SDL_GetError();
    out.resize(static_cast<std::size_t>(got) / 2);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(track.position, c.new_position);
    // Feeding moves the cursor but must not change whether the track plays, even when it reaches
    // the end.
    EXPECT_EQ(track.playing, c.playing);
    EXPECT_EQ(std::accumulate(pieces.begin(), pieces.end(), 0), got);
    // Silence goes in bounded pieces; the track itself in one piece per pass over it.
    if (std::all_of(c.out.begin(), c.out.end(), [](std::int16_t s) { return s == 0; })) {
        // The limit is in bytes. An empty expected output also counts as silence, but then there
        // are no pieces to check.
        for (const int piece : pieces) EXPECT_LE(piece, 1024);
    }
    if (!c.pieces.empty()) {
        EXPECT_EQ(pieces, c.pieces);
    }
    SDL_DestroyAudioStream(stream);
}

// WrapsWithinOneRequest: 10 bytes are 5 samples, so from position 2 it takes 3, 4, then 1, 2, 3
// and stops at 3. A cursor that lands on the end goes to 0 at once, so it stays below the track
// size. Stereo frames take 4 bytes: a request of 7 gives one frame and 10 gives two, the rest
// being dropped so the cursor keeps to a frame boundary. Silence of 3000 bytes splits into 1024,
// 1024 and 952.
INSTANTIATE_TEST_SUITE_P(
    Requests, FeedStreamTest,
    ::testing::Values(
        FeedCase{"WrapsWithinOneRequest", {1, 2, 3, 4}, 1, 2, true, 10, {3, 4, 1, 2, 3}, 3, {}},
        FeedCase{"ReachingTheEndRewinds", {1, 2, 3, 4}, 1, 2, true, 4, {3, 4}, 0, {}},
        FeedCase{"LoopsSeveralTimesInOneRequest", {1, 2, 3}, 1, 0, true, 16, {1, 2, 3, 1, 2, 3, 1, 2}, 2, {}},
        FeedCase{"StereoOddRequestGivesWholeFrames", {1, -1, 2, -2, 3, -3}, 2, 2, true, 7, {2, -2}, 4, {}},
        FeedCase{"StereoSpareBytesAreLeftOut", {1, -1, 2, -2, 3, -3}, 2, 4, true, 10, {3, -3, 1, -1}, 2, {}},
        FeedCase{"NotPlayingGivesSilenceAndKeepsThePosition", {1, 2, 3, 4}, 1, 1, false, 8, {0, 0, 0, 0}, 1, {}},
        FeedCase{"LongSilenceGoesInPieces", {1, -1}, 2, 0, false, 3000, Samples(1500, 0), 0, {1024, 1024, 952}},
        FeedCase{"LongRequestFromALongTrack", Ramp(2000), 2, 0, true, 3000, Ramp(1500), 1500, {}},
        FeedCase{"EmptyTrackGivesSilence", {}, 2, 0, true, 8, {0, 0, 0, 0}, 0, {}},
        FeedCase{"ZeroRequestQueuesNothing", {1, 2}, 1, 1, true, 0, {}, 1, {}},
        FeedCase{"NegativeRequestQueuesNothing", {1, 2}, 1, 1, true, -4, {}, 1, {}}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// The cursor shared with the audio thread.

// Drains a named pipe on a thread of its own for as long as the object lives.
class PipeDrain {
public:
    // Each early return leaves the thread unstarted, which is how Ready reports failure. The
    // thread starts last because it reads fd_.
    explicit PipeDrain(const std::filesystem::path& path) {
        if (mkfifo(path.c_str(), 0600) != 0) return;
        // Opened without waiting for a writer; reads give 0 until one comes.
        fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd_ < 0) return;
        thread_ = std::thread([this] {
            std::vector<char> buffer(1 << 16);
            while (!stop_.load()) {
                // Both 0 (no writer) and -1 (a writer, but nothing to read yet) lead to a short
                // sleep, so an idle pipe does not spin the processor. The data is thrown away.
                if (read(fd_, buffer.data(), buffer.size()) <= 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    ~PipeDrain() {
        // The order matters: the flag ends the loop, the join waits for the last read, and only
        // then is the descriptor closed. Joining a thread that never started would throw, hence
        // the check.
        stop_.store(true);
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) close(fd_);
    }
    bool Ready() const { return thread_.joinable(); }

private:
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(SdlMusicRace, PlayAndStopRaceTheDeviceWithoutTearingTheCursor) {
    testkit::HeadlessEnvironment environment;
    testkit::TempDir dir;
    // The reading end has to be open before Load opens the device, since opening a pipe for
    // writing normally blocks until there is a reader.
    PipeDrain drain(dir / "device.fifo");
    ASSERT_TRUE(drain.Ready());
    // The disk driver with no delay between buffers pulls as fast as the pipe is drained, so the
    // callback runs all through the loop rather than once every few milliseconds.
    testkit::SdlHintGuard hints;
    hints.Set("SDL_AUDIO_DRIVER", "disk")
        .Set("SDL_AUDIO_DISK_OUTPUT_FILE", (dir / "device.fifo").string())
        .Set("SDL_AUDIO_DISK_TIMESCALE", "0");
    testkit::WriteFile(dir / "track.mp3", kit::Mp3Writer::SilentFrames(8));
    // Gone before the drain stops, so the device never writes into a pipe without a reader.
    auto music = std::make_unique<game::SdlMusic>();
    ASSERT_TRUE(music->Initialize());
    ASSERT_TRUE(music->Load((dir / "track.mp3").string()));
    // 8 frames make 18432 samples, short enough for a fast device to wrap quickly. The size is
    // read once, as the track is not reloaded in the loop.
    const std::uint64_t size = music->Samples().size();
    // One limit of 20 seconds covers all 1000 rounds, not each of them.
    const std::uint64_t deadline = SDL_GetTicks() + 20000;
    for (int i = 0; i < 1000; ++i) {
        music->Play();
        ASSERT_TRUE(music->IsPlaying());
        // Each play is pulled before it is stopped, so Stop lands while the device is running.
        std::uint64_t position = 0;
        // A 0 may mean that nothing was pulled yet or that the cursor just wrapped; either way the
        // loop simply looks again.
        while ((position = music->Position()) == 0) {
            ASSERT_LT(SDL_GetTicks(), deadline) << "the device stopped pulling at play " << i;
            std::this_thread::yield();
        }
        // The callback rewinds on reaching the end, so even a reader on another thread must never
        // see the cursor equal to the size.
        ASSERT_LT(position, size);
        ASSERT_EQ(position % 2, 0u) << "the cursor left a frame boundary";
        music->Stop();
        ASSERT_FALSE(music->IsPlaying());
        // A callback caught midway by Stop must not store its advanced cursor afterwards; that
        // would show here as a position other than 0.
        ASSERT_EQ(music->Position(), 0u);
    }
    music.reset();
}

}  // namespace
