// The game state's sound caches over a synthetic archive: which entries fill, which stay empty,
// which lines are logged, and that a filled entry is never decoded again.
#include "platform/sound_cache.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/resource_db.hpp"
#include "core/snd_decoder.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/snd_writer.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/tables_builder.hpp"
#include "support/temp_install_root.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A decodable sound whose first sample tells which resource it came from (8-bit 0x80 + n decodes
// to n x 257).
Bytes GoodSnd(std::uint8_t mark) {
    const Bytes samples = {static_cast<std::uint8_t>(0x80 + mark), 0x80, 0x80, 0x80};
    return kit::SndWriter::Format1Standard(kit::SndRate(22050), samples);
}

// Sounds the test puts into a cache itself: rate 1, the mark as the one sample.
constexpr std::uint32_t kMarkerRate = 1;

game::DecodedSound Marker(std::int16_t mark) {
    game::DecodedSound sound;
    sound.sample_rate = kMarkerRate;
    sound.samples = {mark};
    return sound;
}

std::int16_t MarkOf(const game::DecodedSound& sound) {
    if (sound.samples.empty()) return -1;
    return sound.sample_rate == kMarkerRate ? sound.samples[0] : static_cast<std::int16_t>(sound.samples[0] / 257);
}

// A resource that exists but is in no layout the decoder reads.
Bytes BadSnd() {
    Bytes bytes(40, 0);
    bytes[1] = 7;  // container version 7
    return bytes;
}

// Lines at WARN and above, and INFO lines: the cache's own words. The decoder's own DEBUG and TODO
// lines are left out.
std::vector<std::string> CacheLines(const testkit::LogCapture& log) {
    std::vector<std::string> lines;
    for (const auto& entry : log.Entries()) {
        if (entry.level == game::kLogInfo || entry.level == game::kLogWarn || entry.level == game::kLogError) {
            lines.push_back(std::string(game::Log_LevelName(entry.level)) + " " + entry.text);
        }
    }
    return lines;
}

class SoundCacheTest : public ::testing::Test {
protected:
    // Writes the core archive with these snd resources and opens the database before any capture.
    void Install(const std::map<std::int16_t, Bytes>& sounds) {
        testkit::ResetResourceCaches();
        kit::QarnWriter writer;
        for (const auto& [id, bytes] : sounds) writer.Add(game::kSndResourceType, id, bytes);
        sandbox_.WriteCore(writer.Build());
        sandbox_.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
    }

    testkit::TempInstallRoot sandbox_;
    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
};

TEST_F(SoundCacheTest, InterfaceSoundsFillWhatDecodesAndRetryTheRest) {
    Install({{150, GoodSnd(10)}, {151, BadSnd()}, {153, GoodSnd(13)}, {149, GoodSnd(9)}, {156, GoodSnd(16)}});
    testkit::LogCapture log;
    game::UiSounds_EnsureLoaded(*game_);
    EXPECT_TRUE(CacheLines(log).empty());
    ASSERT_TRUE(game_->ui_sounds[0]);
    EXPECT_EQ(MarkOf(*game_->ui_sounds[0]), 10);
    EXPECT_EQ(game_->ui_sounds[0]->sample_rate, 22050u);
    ASSERT_TRUE(game_->ui_sounds[3]);
    EXPECT_EQ(MarkOf(*game_->ui_sounds[3]), 13);
    for (const int empty : {1, 2, 4, 5}) EXPECT_FALSE(game_->ui_sounds[empty]) << empty;

    // The next call leaves a filled entry alone and tries the empty ones again.
    game_->ui_sounds[0] = Marker(99);
    Install({{150, GoodSnd(20)}, {151, GoodSnd(21)}, {155, GoodSnd(25)}});
    game::UiSounds_EnsureLoaded(*game_);
    EXPECT_EQ(MarkOf(*game_->ui_sounds[0]), 99);
    ASSERT_TRUE(game_->ui_sounds[1]);
    EXPECT_EQ(MarkOf(*game_->ui_sounds[1]), 21);
    ASSERT_TRUE(game_->ui_sounds[5]);
    EXPECT_EQ(MarkOf(*game_->ui_sounds[5]), 25);
    EXPECT_FALSE(game_->ui_sounds[2]);
}

TEST_F(SoundCacheTest, PreloadFillsTheGameplayRangeAndCountsEarlierEntries) {
    Install({{199, GoodSnd(1)},
             {200, GoodSnd(2)},
             {201, BadSnd()},
             {300, GoodSnd(3)},
             {455, GoodSnd(4)},
             {456, GoodSnd(5)}});
    game_->sound_table[50] = Marker(77);  // snd 250 is missing, but the entry was filled before

    testkit::LogCapture log;
    game::Sound_PreloadGameplaySounds(*game_);
    EXPECT_EQ(CacheLines(log), (std::vector<std::string>{"WARN gameplay snd resource 201 failed to decode",
                                                         "INFO preloaded 4 gameplay sound resources (ids 200..455)"}));
    std::map<std::size_t, std::int16_t> filled;
    for (std::size_t i = 0; i < game_->sound_table.size(); ++i) {
        if (game_->sound_table[i]) filled[i] = MarkOf(*game_->sound_table[i]);
    }
    EXPECT_EQ(filled, (std::map<std::size_t, std::int16_t>{{0, 2}, {50, 77}, {100, 3}, {255, 4}}));

    // A second call decodes nothing that is filled and reports the same count; the entry that did
    // not decode is tried, and reported, again.
    game_->sound_table[0] = Marker(88);
    log.Clear();
    game::Sound_PreloadGameplaySounds(*game_);
    EXPECT_EQ(CacheLines(log), (std::vector<std::string>{"WARN gameplay snd resource 201 failed to decode",
                                                         "INFO preloaded 4 gameplay sound resources (ids 200..455)"}));
    EXPECT_EQ(MarkOf(*game_->sound_table[0]), 88);
    EXPECT_TRUE(game_->weapon_sound_cache[0] == std::nullopt) << "the preload fills only the gameplay table";
}

struct SlotCase {
    std::string name;
    std::int16_t slot;
    std::optional<std::int16_t> cached_mark;  // what weapon_sound_cache[slot] holds afterwards
    std::vector<std::string> lines;
};

std::ostream& operator<<(std::ostream& out, const SlotCase& c) { return out << c.name; }

class WeaponFireSoundTest : public SoundCacheTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(WeaponFireSoundTest, CachesOnlyValidSlotsWithADecodableSound) {
    // Every gameplay entry starts with a marker, so a copy into sound_table shows and nothing else
    // may change.
    Install({{205, GoodSnd(5)}, {206, BadSnd()}, {235, GoodSnd(35)}, {236, GoodSnd(36)}, {199, GoodSnd(9)}});
    for (std::size_t i = 0; i < game_->sound_table.size(); ++i) {
        game_->sound_table[i] = Marker(static_cast<std::int16_t>(100 + i));
    }
    const SlotCase& c = GetParam();
    testkit::LogCapture log;
    game::Sound_CacheWeaponFireSound(*game_, c.slot);
    EXPECT_EQ(CacheLines(log), c.lines);

    for (std::size_t s = 0; s < game_->weapon_sound_cache.size(); ++s) {
        const bool this_slot = c.cached_mark && static_cast<std::size_t>(c.slot) == s;
        ASSERT_EQ(game_->weapon_sound_cache[s].has_value(), this_slot) << "slot " << s;
    }
    for (std::size_t i = 0; i < game_->sound_table.size(); ++i) {
        const bool this_slot = c.cached_mark && static_cast<std::size_t>(c.slot) == i;
        const std::int16_t expected = this_slot ? *c.cached_mark : static_cast<std::int16_t>(100 + i);
        ASSERT_EQ(MarkOf(*game_->sound_table[i]), expected) << "entry " << i;
    }
    if (!c.cached_mark) return;
    EXPECT_EQ(MarkOf(*game_->weapon_sound_cache[c.slot]), *c.cached_mark);

    // Cached once: a second call neither decodes nor copies again.
    game_->weapon_sound_cache[c.slot] = Marker(55);
    game_->sound_table[c.slot] = Marker(56);
    log.Clear();
    game::Sound_CacheWeaponFireSound(*game_, c.slot);
    EXPECT_TRUE(CacheLines(log).empty());
    EXPECT_EQ(MarkOf(*game_->weapon_sound_cache[c.slot]), 55);
    EXPECT_EQ(MarkOf(*game_->sound_table[c.slot]), 56);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, WeaponFireSoundTest,
    ::testing::Values(SlotCase{"Decodable", 5, 5, {"INFO cached weapon fire sound slot 5 (snd id 205)"}},
                      SlotCase{"LastSlot", 35, 35, {"INFO cached weapon fire sound slot 35 (snd id 235)"}},
                      SlotCase{"Undecodable", 6, std::nullopt,
                               {"WARN weapon fire sound slot 6 (snd id 206) failed to decode"}},
                      SlotCase{"MissingIsSilent", 7, std::nullopt, {}},
                      SlotCase{"PastTheLastSlot", 36, std::nullopt, {}},
                      SlotCase{"NegativeSlot", -1, std::nullopt, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(SoundCacheTest, PlayerWeaponsCacheTheirFireSoundsUnlessFlagged) {
    Install({{205, GoodSnd(5)}, {208, GoodSnd(8)}, {209, GoodSnd(9)}, {235, GoodSnd(35)}});
    testkit::TablesBuilder tables;
    struct Carried {
        std::int16_t weapon_id;
        std::int16_t sound;
        std::uint16_t flags;
        std::int16_t mounted;
    };
    const std::vector<Carried> carried = {
        {128, 5, 0x0000, 1},   // cached
        {129, 8, 0x0002, 2},   // flagged: left out
        {130, 9, 0x0000, 0},   // not mounted
        {131, 35, 0x0005, 1},  // other flags do not matter
        {132, 7, 0x0000, 1},   // its snd is missing
        {133, 36, 0x0000, 1},  // slot out of range
        {134, -1, 0x0000, 3},  // no sound
    };
    for (const Carried& c : carried) {
        game::Weapon& weapon = tables.Weapon(c.weapon_id);
        weapon.sound = c.sound;
        weapon.flags = c.flags;
        game_->ships[0].weapon_banks[static_cast<std::size_t>(c.weapon_id - 128)].mounted = c.mounted;
    }
    // Another ship's weapons are not the player's.
    tables.Weapon(135).sound = 9;
    game_->ships[1].weapon_banks[7].mounted = 1;
    // A carried weapon that no resource defined keeps the default record, which has no sound.
    game_->ships[0].weapon_banks[255].mounted = 1;
    game_->scenario = tables.Take();

    testkit::LogCapture log;
    game::Sound_CachePlayerWeaponSounds(*game_);
    EXPECT_EQ(CacheLines(log), (std::vector<std::string>{"INFO cached weapon fire sound slot 5 (snd id 205)",
                                                         "INFO cached weapon fire sound slot 35 (snd id 235)"}));
    for (std::size_t s = 0; s < game_->weapon_sound_cache.size(); ++s) {
        EXPECT_EQ(game_->weapon_sound_cache[s].has_value(), s == 5 || s == 35) << "slot " << s;
    }
    EXPECT_EQ(MarkOf(*game_->sound_table[5]), 5);
    EXPECT_EQ(MarkOf(*game_->sound_table[35]), 35);
    EXPECT_FALSE(game_->sound_table[8]);
    EXPECT_FALSE(game_->sound_table[9]);
}

}  // namespace
