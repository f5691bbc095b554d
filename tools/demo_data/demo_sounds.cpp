// The sounds of the demo data: 8-bit sampled sounds at 22,050 Hz made of tone sweeps, chirps and
// fading noise bursts, for hyperspace, the interface, the weapons, explosions, warnings, the main
// menu and the intro; and the music track, tones in MPEG Layer I frames.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "core/snd_decoder.hpp"
#include "core/string_lookup.hpp"
#include "demo_data/demo_areas.hpp"
#include "kit/mp3_writer.hpp"
#include "kit/snd_writer.hpp"

namespace demo {

namespace {

constexpr std::uint32_t kRate = 22050;

// One voice: a sweep from start_hz to end_hz, mixed with noise (0 pure tone, 100 pure noise),
// shaped by a short attack and a linear fade.
struct Voice {
    double start_hz;
    double end_hz;
    double seconds;
    int noise_percent;
    double volume;
};

std::vector<std::uint8_t> Render(const Voice& voice, DemoRandom& random) {
    const auto count = static_cast<std::size_t>(voice.seconds * kRate);
    std::vector<std::uint8_t> samples(count);
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(count);
        phase += 2.0 * std::numbers::pi * (voice.start_hz + (voice.end_hz - voice.start_hz) * t) / kRate;
        const double tone = std::sin(phase);
        const double noise = (random.Below(2001) - 1000) / 1000.0;
        const double mix = tone * (100 - voice.noise_percent) / 100.0 + noise * voice.noise_percent / 100.0;
        const double envelope = std::min(1.0, t * 40.0) * (1.0 - t);
        // Offset binary: 0x80 is silence.
        samples[i] = static_cast<std::uint8_t>(std::lround(128.0 + 127.0 * voice.volume * envelope * mix));
    }
    return kit::SndWriter::Format1Standard(kit::SndRate(kRate), samples);
}

}  // namespace

void DemoSounds_Add(DemoRandom& random, DemoContents& contents, DemoArchive& archive) {
    (void)contents;
    struct Entry {
        std::int16_t id;
        const char* name;
        Voice voice;
    };
    const std::vector<Entry> sounds = {
        {128, "hyperspace", {90, 900, 1.6, 20, 0.7}},
        {129, "hyperspace x2", {120, 1200, 0.8, 20, 0.7}},
        {130, "jump out", {900, 60, 0.6, 35, 0.7}},
        {150, "interface 0", {880, 660, 0.08, 0, 0.6}},
        {151, "interface 1", {660, 990, 0.10, 0, 0.6}},
        {152, "interface 2", {440, 330, 0.12, 0, 0.6}},
        {153, "interface 3", {990, 1320, 0.06, 0, 0.6}},
        {154, "interface 4", {520, 780, 0.09, 0, 0.6}},
        {155, "interface 5", {300, 200, 0.20, 0, 0.6}},
        {200, "pulse cannon", {1400, 300, 0.12, 10, 0.8}},
        {201, "arc turret", {1800, 900, 0.10, 25, 0.7}},
        {202, "lance beam", {220, 240, 0.30, 5, 0.6}},
        {203, "seeker missile", {200, 500, 0.45, 60, 0.7}},
        {204, "flak screen", {2400, 1600, 0.06, 40, 0.6}},
        {300, "spark", {400, 100, 0.20, 85, 0.8}},
        {301, "blast", {250, 60, 0.45, 90, 0.9}},
        {302, "fireball", {160, 40, 0.90, 95, 1.0}},
        {303, "flare", {120, 30, 1.30, 95, 1.0}},
        {370, "threat warning", {1000, 1000, 0.25, 0, 0.6}},
        {372, "escape pod", {600, 1200, 0.30, 10, 0.6}},
        {380, "signal a", {700, 1400, 0.15, 0, 0.5}},
        {381, "signal b", {1400, 700, 0.15, 0, 0.5}},
        {600, "menu hover", {1200, 1500, 0.05, 0, 0.5}},
        {601, "menu leave", {1000, 800, 0.05, 0, 0.5}},
        {602, "row reveal start", {300, 900, 0.25, 15, 0.6}},
        {603, "row reveal end", {900, 1200, 0.12, 0, 0.6}},
        {30003, "intro", {110, 165, 2.0, 10, 0.6}},
        // Combat chatter of the first government voice (voice 0, kind 1: the AI's shouts).
        {1010, "chatter 1", {500, 700, 0.35, 30, 0.5}},
        {1011, "chatter 2", {650, 450, 0.30, 30, 0.5}},
        {1012, "chatter 3", {420, 620, 0.40, 30, 0.5}},
    };
    for (const Entry& entry : sounds) {
        archive.Add(game::kSndResourceType, entry.id, Render(entry.voice, random), entry.name);
    }
}

std::vector<std::uint8_t> DemoSounds_MusicTrack() {
    // Half-second notes of A minor rising and falling, about eight seconds in all.
    std::vector<kit::ToneNote> notes;
    for (const int hertz : {220, 262, 330, 440, 392, 330, 262, 247, 220, 262, 330, 392, 349, 294, 247, 196}) {
        notes.push_back({hertz, 5000, 57});
    }
    return kit::LayerOneToneWriter::ToneFrames(notes);
}

}  // namespace demo
