// Playing the flight's sound queues and one-shot flags through a recording audio seam, the sound
// length in ticks, the positional volume and the combat chatter over a synthetic archive.
#include "flight/flight_sounds.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/snd_decoder.hpp"
#include "kit/snd_writer.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::DecodedSound;
using game::GameState;

// One play call as the audio seam received it. Tests compare whole records, so a single check
// covers the order, ids, volumes, rates and priorities. The mark is kept beside the id because the
// two can differ: at x2 the data of sound 129 plays under id 128.
struct PlayRecord {
    std::int32_t id = 0;
    float volume = 0.0f;
    float rate = 0.0f;
    std::int32_t priority = 0;
    std::int16_t mark = 0;  // the first sample: which sound was played

    bool operator==(const PlayRecord&) const = default;
};

// gtest finds this operator through argument-dependent lookup and prints named fields when a
// comparison fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const PlayRecord& play) {
    return out << "{id " << play.id << ", volume " << play.volume << ", rate " << play.rate << ", priority "
               << play.priority << ", mark " << play.mark << "}";
}

// Records what flight plays and stops; `playing` answers the voice counts.
struct AudioRecorder {
    std::vector<PlayRecord> plays;
    std::vector<std::int32_t> stops;
    std::map<std::int32_t, std::uint32_t> playing;
    int interface_loads = 0;

    // The callbacks capture this recorder by pointer, so it must outlive the seam. Every call
    // builds a new seam over the same vectors, so results add up over several drains until a test
    // clears them.
    game::FlightAudio Seam() {
        game::FlightAudio audio;
        audio.play = [this](const DecodedSound& sound, float volume, float rate, std::int32_t id,
                            std::int32_t priority) {
            // A sound without samples gets mark -1, which keeps the callback from indexing into an
            // empty vector.
            plays.push_back({id, volume, rate, priority, sound.samples.empty() ? std::int16_t{-1} : sound.samples[0]});
        };
        audio.count_playing = [this](std::int32_t id) {
            const auto found = playing.find(id);
            // An id without an entry counts as silent. Playing a sound adds no entry, so a test
            // sets the voice count by hand when a sound should still be running.
            return found == playing.end() ? 0u : found->second;
        };
        audio.stop = [this](std::int32_t id) { stops.push_back(id); };
        audio.load_interface_sounds = [this](GameState&) { ++interface_loads; };
        return audio;
    }
};

// Builds a tiny sound whose first sample carries the mark that AudioRecorder copies into its play
// record, so a test can tell which table or cache the data came from.
DecodedSound Marked(std::int16_t mark, std::uint32_t rate = 22050) {
    DecodedSound sound;
    sound.sample_rate = rate;
    sound.samples = {mark, 0, 0};
    return sound;
}

class SoundDrainTest : public ::testing::Test {
protected:
    // Ship resource 128 is class 0, and its size factor of 1.25 comes back as the playback rate of
    // the hyperspace sound. The player stands at (100, 100), the listening point for the
    // positional sounds below.
    void SetUp() override {
        testkit::TablesBuilder tables;
        tables.Ship(128, "Jumper").size_factor = 1.25f;
        game_->scenario = tables.Take();
        game_->player->ship_class_id = 0;
        game_->player->pos_x = 100.0f;
        game_->player->pos_y = 100.0f;
    }

    // The table starts at snd 200, so snd 203 lands in slot 3. An id below 200 would wrap to a
    // huge index in the cast. The mark equals the id.
    void LoadGameplay(std::int32_t id) {
        game_->sound_table[static_cast<std::size_t>(id - 200)] = Marked(static_cast<std::int16_t>(id));
    }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
    AudioRecorder audio_;
};

TEST_F(SoundDrainTest, QueuesThenFlagsInOrderWithTheirIdsPrioritiesAndVolumes) {
    for (const std::int32_t id : {203, 305, 370, 372, 380, 381}) {
        LoadGameplay(id);
    }
    game_->ui_sounds[2] = Marked(152);
    game_->flight_sounds[0] = Marked(128);
    game_->flight_sounds[1] = Marked(129);
    game_->flight_sounds[2] = Marked(130);
    // Weapon requests hold slot, x, y, priority and a flag for playing only while silent. Slot 3
    // means snd 203, yet the sound plays under id 3. Explosion slot 5 means snd 305 and does play
    // under id 305.
    game_->weapon_sound_requests.push_back({3, 100.0f, 1100.0f, 7, false});
    game_->explosion_sound_requests.push_back({5, 1101.0f, 100.0f});
    game_->impact_sound_requests.push_back({100.0f, 100.0f});
    game_->ui_sound_requests.push_back({2, 1});
    game_->threat_warning_requested = true;
    game_->hyperspace_sound_requested = true;
    game_->hyperspace_sound_stop_requested = true;
    game_->jump_out_sound_requested = true;
    game_->snd381_requested = true;
    game_->snd380_requested = true;

    game::Flight_DrainSoundQueues(*game_, audio_.Seam());

    // The order is part of the contract: weapons, explosions, impacts and interface sounds from
    // the queues, then the flags. The flags above are set in another order than the one they play
    // in, so the result comes from the drain itself. For the volumes, 108 is the mean of 184 and
    // 32, where 32/256 is the 0.125 floor.
    const std::vector<PlayRecord> expected = {
        {3, 184.0f / 256.0f, 1.0f, 7, 203},    // 1000 px below: the near falloff alone
        {305, 108.0f / 256.0f, 1.0f, 6, 305},  // 1001 px aside: the mean of both falloffs
        {372, 1.0f, 1.0f, 5, 372},
        {152, 1.0f, 1.0f, 1, 152},
        {370, 1.0f, 1.0f, 5, 370},
        {128, 1.0f, 1.25f, 50, 128},
        {130, 1.0f, 1.0f, 50, 130},
        {381, 1.0f, 1.0f, 8, 381},
        {380, 1.0f, 1.0f, 8, 380},
    };
    EXPECT_EQ(audio_.plays, expected);
    // Stops are recorded apart from plays. The stop flag and the play flag are both set here, and
    // the drain serves both under id 128.
    EXPECT_EQ(audio_.stops, std::vector<std::int32_t>{128});
    EXPECT_EQ(audio_.interface_loads, 1);
    // A drain consumes its input: queues are emptied and flags cleared, or the next drain would
    // play the same sounds again.
    EXPECT_TRUE(game_->weapon_sound_requests.empty());
    EXPECT_TRUE(game_->explosion_sound_requests.empty());
    EXPECT_TRUE(game_->impact_sound_requests.empty());
    EXPECT_TRUE(game_->ui_sound_requests.empty());
    EXPECT_FALSE(game_->threat_warning_requested || game_->hyperspace_sound_requested ||
                 game_->hyperspace_sound_stop_requested || game_->jump_out_sound_requested || game_->snd381_requested ||
                 game_->snd380_requested);
}

TEST_F(SoundDrainTest, EntriesOutOfRangeSilentOnlyAndUnloadedSoundsAreSkipped) {
    game_->weapon_sound_cache[4] = Marked(-4);  // only the cache holds slot 4
    LoadGameplay(205);
    game_->weapon_sound_cache[5] = Marked(-5);  // the table wins over the cache
    LoadGameplay(206);
    game_->ui_sounds[0] = Marked(150);
    audio_.playing[6] = 1;
    // Slots 36 and -1 are out of range. Slots 4 and 5 request the player's own position, so they
    // play at full volume and differ only in where their data comes from.
    game_->weapon_sound_requests = {
        {36, 0, 0, 1, false},    {-1, 0, 0, 1, false},   {4, 100, 100, 2, false},
        {5, 100, 100, 3, false}, {6, 100, 100, 4, true},  // still playing: skipped
        {7, 100, 100, 5, false},                          // nothing loaded for slot 7
    };
    game_->explosion_sound_requests = {{64, 0, 0}, {-1, 0, 0}, {1, 0, 0}};  // snd 301 not loaded
    game_->impact_sound_requests = {{0, 0}};                                // snd 372 not loaded
    // Interface slot 0 is snd 150 and plays with its requested priority 2; the other three entries
    // yield nothing.
    game_->ui_sound_requests = {{6, 1}, {-1, 1}, {0, 2}, {3, 1}};
    game_->threat_warning_requested = true;  // snd 370 not loaded: cleared all the same
    game_->hyperspace_sound_requested = true;

    game::Flight_DrainSoundQueues(*game_, audio_.Seam());

    const std::vector<PlayRecord> expected = {
        {4, 1.0f, 1.0f, 2, -4}, {5, 1.0f, 1.0f, 3, 205}, {150, 1.0f, 1.0f, 2, 150}};
    EXPECT_EQ(audio_.plays, expected);
    EXPECT_FALSE(game_->threat_warning_requested);
    EXPECT_FALSE(game_->hyperspace_sound_requested);

    // The second drain repeats the skipped request with the voice count at 0. The load count stays
    // at 1 over both drains, so the four interface requests of the first one caused a single load.
    audio_.plays.clear();
    audio_.playing[6] = 0;
    game_->weapon_sound_requests = {{6, 100, 100, 4, true}};
    game::Flight_DrainSoundQueues(*game_, audio_.Seam());
    EXPECT_EQ(audio_.plays, (std::vector<PlayRecord>{{6, 1.0f, 1.0f, 4, 206}})) << "silent again: played";
    EXPECT_EQ(audio_.interface_loads, 1) << "no interface sound queued: nothing loaded";
}

// Mark 129 under id 128 shows that only the data changes with x2. The shared id lets the stop
// request, which names 128, reach either variant.
TEST_F(SoundDrainTest, TheX2HyperspaceSoundPlaysUnderTheNormalId) {
    game_->flight_sounds[0] = Marked(128);
    game_->flight_sounds[1] = Marked(129);
    game_->jump_x2_mode = true;
    game_->hyperspace_sound_requested = true;
    game::Flight_DrainSoundQueues(*game_, audio_.Seam());
    EXPECT_EQ(audio_.plays, (std::vector<PlayRecord>{{128, 1.0f, 1.25f, 50, 129}}));
}

TEST(SoundLengthTest, SamplesTimesSixtyOverTheRateClamped) {
    struct Case {
        std::uint32_t rate;
        std::size_t samples;
        std::int16_t ticks;
    };
    // The result is samples * 60 / rate, truncated and held within 1..32767. So 367 samples at
    // 22050 Hz give 0.998, raised to 1, and 600000 samples at 1 Hz give 36000000, cut to 32767. An
    // empty sound or a zero rate, which would divide by zero, gives 350 instead.
    const std::vector<Case> cases = {
        {22050, 22050, 60}, {22050, 11025, 30}, {22050, 100, 1},    {22050, 367, 1},    {22050, 368, 1},
        {22050, 0, 350},    {0, 1000, 350},     {1, 600000, 32767}, {11025, 11026, 60},
    };
    for (const Case& c : cases) {
        DecodedSound sound;
        sound.sample_rate = c.rate;
        sound.samples.assign(c.samples, 0);
        EXPECT_EQ(game::Sound_LengthInTicks(sound), c.ticks) << c.rate << " Hz, " << c.samples << " samples";
    }
}

TEST(PositionalVolumeTest, FullNearThenFallingOffMoreToTheSides) {
    struct Case {
        float dx;
        float dy;
        float volume;
    };
    // Sideways offsets cost more than vertical ones: 1000 px to the side leaves 108/256, 1000 px
    // below leaves 184/256. The loss starts just past 200 px sideways, while (199, 300) is still
    // at full volume. The 3e38 case has squares beyond the float range and must still end at the
    // 0.125 floor.
    const std::vector<Case> cases = {
        {0, 0, 1.0f},
        {200, 0, 1.0f},
        {201, 0, 255.0f / 256},
        {-201, 0, 255.0f / 256},
        {199, 300, 1.0f},
        {-200, 300, 256.0f / 256},
        {0, 1000, 184.0f / 256},
        {1000, 0, 108.0f / 256},
        {0, 200.4f, 1.0f},
        {0, 200.6f, 1.0f},
        {1e6f, 1e6f, 0.125f},
        {3e38f, -3e38f, 0.125f},
        {140, 142, 1.0f},
    };
    for (const Case& c : cases) {
        // Both points are shifted by (10, 20), so a result that used absolute coordinates instead
        // of their difference would fail.
        EXPECT_FLOAT_EQ(game::Sound_PositionalVolume(10.0f, 20.0f, 10.0f + c.dx, 20.0f + c.dy), c.volume)
            << c.dx << ", " << c.dy;
    }
}

// Government 128 speaks with voice 2, 129 with voice 9 (none); voice 2's kind-1 lines are snd 1210
// and 1211, its kind-2 lines 1220..1222, voice 0's kind-2 line 1020 does not decode.
class CombatChatterTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables;
        tables.Government(128, "Talkers").voice = 2;
        tables.Government(129, "Mutes").voice = 9;
        game_->scenario = tables.Take();
        // The ids follow 1000 + 100 * voice + 10 * kind + line, so voice 2, kind 1 starts at 1210.
        // Snd 1224 lies behind a gap at 1223: the lines are counted up to the first missing id,
        // which leaves three for kind 2.
        for (const std::int16_t id : {1210, 1211, 1220, 1221, 1222, 1223 + 1}) {
            const std::vector<std::uint8_t> samples = {static_cast<std::uint8_t>(0x80 + (id % 100)), 0x80};
            archive_.Resource(game::kSndResourceType, id,
                              kit::SndWriter::Format1Standard(kit::SndRate(22050), samples));
        }
        // The resource exists, so it counts as a line and gets chosen; the failure comes only when
        // it is decoded.
        const std::vector<std::uint8_t> broken(40, 0);
        archive_.Resource(game::kSndResourceType, 1020, broken);
        archive_.Open();
    }

    // Declared first and therefore destroyed last, so the archive outlives the game state.
    testkit::StringArchive archive_;
    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
    AudioRecorder audio_;
};

// The arguments are kind, government index and variant. With two lines the variant picks directly,
// 1210 + 1, and three rounds with the same result show that no random draw is involved.
TEST_F(CombatChatterTest, CountTwoWithVariantOnePlaysTheSecondLine) {
    for (int round = 0; round < 3; ++round) {
        game::CombatChatter_Queue(*game_, 1, 0, 1);
        audio_.playing.clear();
        game::CombatChatter_Update(*game_, audio_.Seam());
        ASSERT_EQ(audio_.plays.size(), static_cast<std::size_t>(round + 1));
        EXPECT_EQ(audio_.plays.back().id, 1211);
        EXPECT_EQ(audio_.plays.back().priority, 15);
        EXPECT_EQ(game_->chatter_sound_id, 1211);
        // A first element of -1 marks the request as empty, so the next update has nothing left to
        // play.
        EXPECT_EQ(game_->chatter_request[0], -1);
    }
}

TEST_F(CombatChatterTest, ThreeLinesDrawOneUniformlyFromTheGameEngine) {
    // The reference engine starts from the game's seed and draws in step with it. This holds only
    // while an update makes exactly one draw per request; an extra draw anywhere would shift the
    // later rounds.
    std::mt19937 reference(game::kGameRandomSeed);
    for (int round = 0; round < 6; ++round) {
        game::CombatChatter_Queue(*game_, 2, 0, 0);
        audio_.playing.clear();
        game::CombatChatter_Update(*game_, audio_.Seam());
        ASSERT_EQ(audio_.plays.size(), static_cast<std::size_t>(round + 1));
        EXPECT_EQ(audio_.plays.back().id, 1220 + game::Random_UniformBelow(reference, 3));
    }
}

TEST_F(CombatChatterTest, ARequestWaitsForThePlayingLine) {
    game::CombatChatter_Queue(*game_, 1, 0, 0);
    game::CombatChatter_Update(*game_, audio_.Seam());
    ASSERT_EQ(audio_.plays.size(), 1u);
    // The recorder does not track voices, so the first line is marked as playing by hand. The
    // waiting request must survive the update and play later without being queued again.
    audio_.playing[1210] = 1;
    game::CombatChatter_Queue(*game_, 1, 0, 1);
    game::CombatChatter_Update(*game_, audio_.Seam());
    EXPECT_EQ(audio_.plays.size(), 1u) << "the first line still plays";
    EXPECT_EQ(game_->chatter_request[0], 1);
    audio_.playing[1210] = 0;
    game::CombatChatter_Update(*game_, audio_.Seam());
    ASSERT_EQ(audio_.plays.size(), 2u);
    EXPECT_EQ(audio_.plays.back().id, 1211);

    audio_.playing[1211] = 0;
    game::CombatChatter_Queue(*game_, 2, 0, 0);
    // Release drops the held sound and also the request still waiting, so no line from before can
    // start afterwards.
    game::CombatChatter_Release(*game_, audio_.Seam());
    EXPECT_FALSE(game_->chatter_sound.has_value());
    EXPECT_EQ(game_->chatter_sound_id, -1);
    EXPECT_EQ(game_->chatter_request, (std::array<std::int16_t, 3>{-1, -1, -1}));
}

TEST_F(CombatChatterTest, DroppedRequestsAndAnUndecodableLine) {
    struct Case {
        const char* name;
        std::int16_t kind;
        std::int16_t government;
    };
    // Government -1 and 300 both fall back to voice 0, whose kind-1 lines would start at 1010,
    // where the archive has nothing. A dropped request is taken as well, or it would be tried
    // again on every update.
    const std::vector<Case> dropped = {
        {"kind above 2", 3, 0},
        {"voice outside 0..7", 1, 1},
        {"no lines for voice 0, kind 1", 1, -1},
        {"a government outside the table speaks with voice 0, which has no kind-1 lines", 1, 300},
    };
    for (const Case& c : dropped) {
        SCOPED_TRACE(c.name);
        game::CombatChatter_Queue(*game_, c.kind, c.government, -1);
        game::CombatChatter_Update(*game_, audio_.Seam());
        EXPECT_TRUE(audio_.plays.empty());
        EXPECT_EQ(game_->chatter_request[0], -1) << "the request is taken";
    }

    testkit::LogCapture log;
    // Government 400 falls back to voice 0, and kind 2 leads to 1000 + 0 + 20 = 1020, the broken
    // resource. The failure leaves no held sound behind and is logged.
    game::CombatChatter_Queue(*game_, 2, 400, -1);
    game::CombatChatter_Update(*game_, audio_.Seam());
    EXPECT_TRUE(audio_.plays.empty());
    EXPECT_FALSE(game_->chatter_sound.has_value());
    EXPECT_TRUE(log.Contains("[WARN] combat chatter snd 1020 could not be decoded"));
}

}  // namespace
