// Filling the game state's sound caches from the snd resources.
#include "platform/sound_cache.hpp"

#include <cstddef>
#include <optional>
#include <utility>

#include "core/log.hpp"
#include "core/resource_loaders.hpp"
#include "core/snd_decoder.hpp"

namespace game {

namespace {

// Fills three sets of decoded sounds on the game state, reading and decoding a snd resource only
// when an entry needs one. Sound_Load reports three outcomes through LoadedSound: missing, there
// but undecodable, or decoded; the interface fill treats the first two alike, while the other
// callers warn about the second. The player's weapon pass runs through the mounted banks and hands
// each weapon's sound slot to Sound_CacheWeaponFireSound, which writes both the weapon cache and
// the gameplay table.
struct LoadedSound {
    bool present = false;  // the resource exists
    std::optional<DecodedSound> sound;
};

LoadedSound Sound_Load(std::int16_t id) {
    LoadedSound result;
    const auto bytes = Resource_LoadSnd(id);
    if (!bytes) {
        return result;
    }
    result.present = true;
    result.sound = Snd_Decode(*bytes);
    return result;
}

}  // namespace

void UiSounds_EnsureLoaded(GameState& game) {
    for (std::size_t i = 0; i < game.ui_sounds.size(); ++i) {
        if (game.ui_sounds[i]) {
            continue;
        }
        LoadedSound loaded = Sound_Load(static_cast<std::int16_t>(kUiSoundFirstId + i));
        if (loaded.sound) {
            game.ui_sounds[i] = std::move(loaded.sound);
        }
    }
}

void Sound_PreloadGameplaySounds(GameState& game) {
    std::size_t filled = 0;
    for (std::size_t i = 0; i < game.sound_table.size(); ++i) {
        if (!game.sound_table[i]) {
            // The sum is formed in std::size_t and narrowed for the resource call: entry 0 is snd
            // 200, entry 255 is snd 455.
            const auto id = static_cast<std::int16_t>(kGameplaySoundFirstId + i);
            LoadedSound loaded = Sound_Load(id);
            if (loaded.sound) {
                game.sound_table[i] = std::move(loaded.sound);
            } else if (loaded.present) {
                Log_Warn("gameplay snd resource {} failed to decode", id);
            }
        }
        if (game.sound_table[i]) {
            ++filled;
        }
    }
    Log_Info("preloaded {} gameplay sound resources (ids {}..{})", filled, kGameplaySoundFirstId,
             kGameplaySoundLastId);
}

void Sound_CacheWeaponFireSound(GameState& game, std::int16_t slot) {
    // Taken as unsigned, so a negative slot is as far out of range as a large one.
    const auto index = static_cast<std::uint16_t>(slot);
    // A slot of -1 becomes 65535 and fails the size test. Only weapon_sound_cache is measured
    // here, so sound_table must be at least as long for the write below.
    if (index >= game.weapon_sound_cache.size() || game.weapon_sound_cache[index]) {
        return;
    }
    const auto id = static_cast<std::int16_t>(kGameplaySoundFirstId + index);
    LoadedSound loaded = Sound_Load(id);
    if (!loaded.present) {
        return;
    }
    if (!loaded.sound) {
        Log_Warn("weapon fire sound slot {} (snd id {}) failed to decode", index, id);
        return;
    }
    // Copied before the move, which would leave only a moved-from value to copy.
    game.sound_table[index] = *loaded.sound;
    game.weapon_sound_cache[index] = std::move(loaded.sound);
    Log_Info("cached weapon fire sound slot {} (snd id {})", index, id);
}

void Sound_CachePlayerWeaponSounds(GameState& game) {
    const Ship& player = game.ships[0];
    for (std::size_t bank = 0; bank < player.weapon_banks.size(); ++bank) {
        if (player.weapon_banks[bank].mounted <= 0) {
            continue;
        }
        const Weapon* weapon = Scenario_FindWeapon(game.scenario, static_cast<std::int16_t>(kFirstScenarioId + bank));
        if (weapon == nullptr || (weapon->flags & kWeaponFlagNoCachedFireSound) != 0) {
            continue;
        }
        // Banks that share a sound cost one load, because a filled slot returns at once.
        Sound_CacheWeaponFireSound(game, weapon->sound);
    }
}

}  // namespace game
