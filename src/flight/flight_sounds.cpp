// Playing the flight's queued sounds, the positional volume and the combat chatter.
#include "flight/flight_sounds.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/log.hpp"
#include "core/resource_loaders.hpp"
#include "core/snd_decoder.hpp"
#include "flight/hyperspace_jump.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"

namespace game {

namespace {

// Turns the sound requests that the flight rules leave in the game state into calls on the audio
// interface. Flight_DrainSoundQueues empties the queues and one-shot flags, setting the volume of
// positioned sounds by their distance from the player. Combat chatter goes its own way:
// CombatChatter_Queue fills a single request slot, and CombatChatter_Update starts the line once
// the previous one has ended. The decoded chatter line stays in the game state while it plays.
constexpr std::int32_t kGameplaySoundBase = 200;  // sound_table[i] holds snd 200 + i
constexpr std::int32_t kExplosionSoundBase = 300;
constexpr std::int32_t kExplosionSoundPriority = 6;
constexpr std::int32_t kPodSoundId = 372;
constexpr std::int32_t kPodSoundPriority = 5;
constexpr std::int32_t kInterfaceSoundBase = 150;
constexpr std::int32_t kThreatWarningSoundId = 370;
constexpr std::int32_t kThreatWarningPriority = 5;
constexpr std::int32_t kHyperspacePriority = 50;
constexpr std::int32_t kCloakSoundId = 381;
constexpr std::int32_t kDecloakSoundId = 380;
constexpr std::int32_t kCloakSoundPriority = 8;

constexpr int kWeaponSoundCount = 36;
constexpr int kExplosionSoundCount = 64;

constexpr std::int16_t kNoLengthTicks = 350;
constexpr std::int64_t kMaxLengthTicks = 32767;

constexpr std::int64_t kFullVolumeDistanceSquared = 40000;  // 200 px
// Divided by the squared distance, this gives full level 256 out to 850 px and falls to the floor
// of 32 by about 2400 px.
constexpr std::int64_t kNearFalloff = 184960000;            // 13600 squared
// The steeper curve: it leaves full level at 200 px and reaches the floor by about 560 px.
constexpr std::int64_t kSideFalloff = 10240000;             // 3200 squared
constexpr std::int64_t kMinLevel = 32;
constexpr std::int64_t kMaxLevel = 256;
constexpr float kLevelScale = 256.0f;
// Beyond this many pixels on an axis the volume is at its floor anyway; keeps the squares in range.
constexpr float kFarAxis = 1.0e9f;

constexpr std::int16_t kChatterKinds = 3;
constexpr std::int16_t kChatterVoices = 8;
constexpr std::int16_t kChatterBase = 1000;
constexpr std::int16_t kChatterLines = 9;
constexpr std::int32_t kChatterPriority = 15;
constexpr std::size_t kGovernmentIndexLimit = 256;

// Null means that the id lies outside the table. A valid pointer can still lead to an empty entry,
// which PlayLoaded skips.
const std::optional<DecodedSound>* GameplaySound(const GameState& game, std::int32_t id) {
    const std::int32_t index = id - kGameplaySoundBase;
    if (index < 0 || index >= static_cast<std::int32_t>(game.sound_table.size())) {
        return nullptr;
    }
    return &game.sound_table[static_cast<std::size_t>(index)];
}

void PlayLoaded(const FlightAudio& audio, const std::optional<DecodedSound>* sound, float volume, float rate,
                std::int32_t id, std::int32_t priority) {
    if (sound != nullptr && sound->has_value()) {
        audio.play(**sound, volume, rate, id, priority);
    }
}

// The whole number nearest a coordinate difference, held far inside the 64-bit range.
std::int64_t AxisPixels(float difference) {
    // Written as a negated test so that NaN, which fails every comparison, also lands here and
    // counts as far away. Two axes of 1e9 square and add up to 2e18, within 64 bits.
    if (!(std::fabs(difference) < kFarAxis)) {
        return static_cast<std::int64_t>(difference < 0.0f ? -kFarAxis : kFarAxis);
    }
    return std::lroundf(difference);
}

// Reads and clears in one go, so a request acts once and is used up even if its sound is not
// loaded.
bool TakeFlag(bool& flag) {
    const bool set = flag;
    flag = false;
    return set;
}

}  // namespace

std::int16_t Sound_LengthInTicks(const DecodedSound& sound) {
    // The samples of all channels share one array, so the frame count is their number divided by
    // the channels. A channel count of 0 is read as 1 to avoid dividing by zero.
    const std::uint64_t frames = sound.samples.size() / std::max<std::uint32_t>(sound.channels, 1);
    if (sound.sample_rate == 0 || frames == 0) {
        return kNoLengthTicks;
    }
    // There are 60 ticks to a second: 22050 frames at 22050 Hz give 60. A very short sound
    // truncates to 0 and is raised to 1 by the clamp.
    const std::uint64_t ticks = frames * 60 / sound.sample_rate;
    return static_cast<std::int16_t>(std::clamp<std::uint64_t>(ticks, 1, kMaxLengthTicks));
}

float Sound_PositionalVolume(float lx, float ly, float sx, float sy) {
    const std::int64_t dx = AxisPixels(sx - lx);
    const std::int64_t dy = AxisPixels(sy - ly);
    const std::int64_t d2 = dx * dx + dy * dy;
    // Returning here also keeps a squared distance of 0 out of the divisions below.
    if (d2 <= kFullVolumeDistanceSquared) {
        return 1.0f;
    }
    const std::int64_t near = std::clamp(kNearFalloff / d2, kMinLevel, kMaxLevel);
    const std::int64_t side = std::clamp(kSideFalloff / d2, kMinLevel, kMaxLevel);
    // Sources to either side sound further off than those above or below the listener.
    const std::int64_t level = (dx >= -200 && dx <= 199) ? near : (near + side + 1) / 2;
    // A source 1000 px straight above has level 184, a volume of about 0.72. The same distance to
    // the side averages 184 with the floor of 32 to 108, about 0.42.
    return static_cast<float>(level) / kLevelScale;
}

// Needs game.player, whose position is the listener for the whole drain. Each queue is cleared
// after its loop, so requests that were skipped are not tried again.
void Flight_DrainSoundQueues(GameState& game, const FlightAudio& audio) {
    const float lx = game.player->pos_x;
    const float ly = game.player->pos_y;

    for (const FlightSoundEvent& event : game.weapon_sound_requests) {
        if (event.index < 0 || event.index >= kWeaponSoundCount) {
            continue;
        }
        const auto slot = static_cast<std::size_t>(event.index);
        // The main table comes first, with the weapon cache as fallback for an empty entry. Weapon
        // sounds play under their index 0..35, not under a snd id, and count_playing must be asked
        // with the same number.
        const std::optional<DecodedSound>& sound =
            game.sound_table[slot] ? game.sound_table[slot] : game.weapon_sound_cache[slot];
        if (!sound || (event.only_if_silent && audio.count_playing(event.index) > 0)) {
            continue;
        }
        audio.play(*sound, Sound_PositionalVolume(lx, ly, event.x, event.y), 1.0f, event.index, event.priority);
    }
    game.weapon_sound_requests.clear();

    for (const ShipSoundEvent& event : game.explosion_sound_requests) {
        if (event.index < 0 || event.index >= kExplosionSoundCount) {
            continue;
        }
        // Index 5 becomes snd 305, which GameplaySound finds at entry 105 of the table.
        const std::int32_t id = kExplosionSoundBase + event.index;
        PlayLoaded(audio, GameplaySound(game, id), Sound_PositionalVolume(lx, ly, event.x, event.y), 1.0f, id,
                   kExplosionSoundPriority);
    }
    game.explosion_sound_requests.clear();

    // Only the position of these events is used; they all play the same sound.
    for (const ImpactSoundEvent& event : game.impact_sound_requests) {
        PlayLoaded(audio, GameplaySound(game, kPodSoundId), Sound_PositionalVolume(lx, ly, event.x, event.y), 1.0f,
                   kPodSoundId, kPodSoundPriority);
    }
    game.impact_sound_requests.clear();

    // The load is asked for only when a request is waiting, and before the loop reads the size of
    // ui_sounds.
    if (!game.ui_sound_requests.empty()) {
        audio.load_interface_sounds(game);
    }
    for (const UiSoundEvent& event : game.ui_sound_requests) {
        if (event.index < 0 || event.index >= static_cast<int>(game.ui_sounds.size())) {
            continue;
        }
        PlayLoaded(audio, &game.ui_sounds[static_cast<std::size_t>(event.index)], 1.0f, 1.0f,
                   kInterfaceSoundBase + event.index, event.priority);
    }
    game.ui_sound_requests.clear();

    if (TakeFlag(game.threat_warning_requested)) {
        PlayLoaded(audio, GameplaySound(game, kThreatWarningSoundId), 1.0f, 1.0f, kThreatWarningSoundId,
                   kThreatWarningPriority);
    }
    if (TakeFlag(game.hyperspace_sound_requested)) {
        // The x2 form plays under the normal form's id, so one stop and one count cover both.
        PlayLoaded(audio, &game.flight_sounds[game.jump_x2_mode ? 1 : 0], 1.0f, Player_HyperspaceSpeedFactor(game),
                   kHyperspaceSoundId, kHyperspacePriority);
    }
    // Handled after the start, so when both are requested before one drain, the stop has the last
    // word.
    if (TakeFlag(game.hyperspace_sound_stop_requested)) {
        audio.stop(kHyperspaceSoundId);
    }
    if (TakeFlag(game.jump_out_sound_requested)) {
        PlayLoaded(audio, &game.flight_sounds[2], 1.0f, 1.0f, kJumpOutSoundId, kHyperspacePriority);
    }
    if (TakeFlag(game.snd381_requested)) {
        PlayLoaded(audio, GameplaySound(game, kCloakSoundId), 1.0f, 1.0f, kCloakSoundId, kCloakSoundPriority);
    }
    if (TakeFlag(game.snd380_requested)) {
        PlayLoaded(audio, GameplaySound(game, kDecloakSoundId), 1.0f, 1.0f, kDecloakSoundId, kCloakSoundPriority);
    }
}

// There is one slot, so a new request replaces one still waiting. A kind of -1 stands for no
// request.
void CombatChatter_Queue(GameState& game, std::int16_t kind, std::int16_t government, std::int16_t variant) {
    game.chatter_request = {kind, government, variant};
}

void CombatChatter_Update(GameState& game, const FlightAudio& audio) {
    if (game.chatter_sound && audio.count_playing(game.chatter_sound_id) == 0) {
        game.chatter_sound.reset();
        game.chatter_sound_id = -1;
    }
    if (game.chatter_request[0] == -1 || game.chatter_sound) {
        return;  // nothing asked, or a line still plays and the request waits
    }
    const std::int16_t kind = game.chatter_request[0];
    const std::int16_t government = game.chatter_request[1];
    const std::int16_t variant = game.chatter_request[2];
    // Cleared before the checks below, so a request that cannot be played is dropped instead of
    // being retried on each update.
    game.chatter_request[0] = -1;
    if (kind < 0 || kind >= kChatterKinds) {
        return;
    }

    // A government that is out of range or not found speaks with voice 0, while a record whose
    // voice is outside 0..7 stays silent.
    std::int16_t voice = 0;
    if (government >= 0 && static_cast<std::size_t>(government) < kGovernmentIndexLimit) {
        if (const Government* record = Scenario_FindGovernmentByIndex(game.scenario, government)) {
            voice = record->voice;
        }
    }
    if (voice < 0 || voice >= kChatterVoices) {
        return;
    }

    // Each voice has a block of 100 ids and each kind a block of 10 within it: voice 2, kind 1
    // starts at 1210.
    const auto base = static_cast<std::int16_t>(kChatterBase + 100 * voice + 10 * kind);
    int count = 0;
    // Counts the lines by loading ids in turn, nine at most. The first missing id ends the count,
    // so lines after a gap are not used.
    while (count < kChatterLines && Resource_LoadSnd(static_cast<std::int16_t>(base + count))) {
        ++count;
    }
    if (count == 0) {
        return;
    }

    int pick = 0;
    // With an even count the lines alternate between the two variants: of 6 lines, variant 1 picks
    // among offsets 1, 3 and 5. With just 2 lines the variant alone decides and nothing is drawn.
    // An odd count or another variant picks among all the lines.
    if ((variant == 0 || variant == 1) && count % 2 == 0) {
        pick = count == 2 ? variant : variant + 2 * Random_UniformBelow(game, count / 2);
    } else {
        pick = Random_UniformBelow(game, count);
    }

    const auto id = static_cast<std::int16_t>(base + pick);
    std::optional<DecodedSound> sound;
    if (auto bytes = Resource_LoadSnd(id)) {
        sound = Snd_Decode(*bytes);
    }
    if (!sound) {
        Log_Warn("combat chatter snd {} could not be decoded", id);
        return;
    }
    // Stored before playing, so that the sound handed to play belongs to the game state and not to
    // a local that ends with this call.
    game.chatter_sound = std::move(sound);
    game.chatter_sound_id = id;
    audio.play(*game.chatter_sound, 1.0f, 1.0f, id, kChatterPriority);
}

// Drops the waiting request but keeps a line that is still playing; a later update or release lets
// it go once it has ended.
void CombatChatter_Release(GameState& game, const FlightAudio& audio) {
    if (game.chatter_sound && audio.count_playing(game.chatter_sound_id) == 0) {
        game.chatter_sound.reset();
        game.chatter_sound_id = -1;
    }
    game.chatter_request = {-1, -1, -1};
}

}  // namespace game
