// The asteroid field.
#include "flight/asteroid_field.hpp"

#include <cstddef>
#include <cstdint>

#include <fmt/format.h>

#include "core/log.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/scenario_tables.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Keeps a fixed pool of asteroid slots in GameState filled, moving and recycled.
// Asteroid_SpawnSystemField frees the pool, has Asteroid_SpawnOne fill it up to the system's count
// and then scatters the slots round the player, while Asteroid_SpawnFragment takes a free slot at
// a given point. Both spawners finish a new rock through StartSpinning, and in_use alone tells a
// live rock from a free slot. Asteroid_MoveAll advances the live rocks and frees them once they
// are worn out or asteroid_field_cleared is set. Changing the order of the random draws changes
// the field that results.
constexpr std::int16_t kFirstTypeId = 128;
constexpr int kTypeShift = 28;          // a type is the top four bits of a raw draw
constexpr std::uint32_t kTopBit = 0x80000000u;
constexpr std::int32_t kViewMargin = 128;  // the field reaches this far beyond the view on each side
constexpr int kFieldDriftDraw = 400;       // field drift: (U(400) - 200) x 0.01 per axis
constexpr int kFieldDriftOffset = 200;
constexpr int kFragmentDriftDraw = 200;    // fragment drift: (U(200) - 100) x 0.01 per axis
constexpr int kFragmentDriftOffset = 100;
constexpr float kDriftUnit = 0.01f;
constexpr int kSpinBase = 80;  // spin (80 + U(41)) x factor x 0.01
constexpr int kSpinDraw = 41;
constexpr float kSpinUnit = 0.01f;
constexpr std::int16_t kWornOut = -31999;

template <typename... Args>
void LogDebug(fmt::format_string<Args...> format, Args&&... args) {
    Log_Write(kLogDebug, fmt::format(format, std::forward<Args>(args)...));
}

const StarSystem* CurrentSystem(const GameState& game) {
    return Table_AtIndex(game.scenario.systems, game.player->current_system_id);
}

// The type record of asteroid type `type` (0..15), or null when the data has none.
const AsteroidType* TypeRecord(const GameState& game, int type) {
    // Type 0 is record 128 and type 15 is record 143. A record that exists but is not loaded
    // counts as missing.
    const AsteroidType* record =
        Scenario_FindAsteroidType(game.scenario, static_cast<std::int16_t>(kFirstTypeId + type));
    return record != nullptr && record->loaded ? record : nullptr;
}

int FirstFreeSlot(const GameState& game) {
    for (std::size_t i = 0; i < game.asteroids.size(); ++i) {
        if (!game.asteroids[i].in_use) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The phase, spin and strength of a new rock of the asteroid's type, drawn in that order.
void StartSpinning(GameState& game, Asteroid& asteroid) {
    // A type without a record still gives a working rock with phase 0, strength 0 and factor 1. It
    // skips the phase draw, which shifts the draws that follow.
    const AsteroidType* record = TypeRecord(game, asteroid.type);
    float factor = 1.0f;
    asteroid.phase = 0.0f;
    if (record != nullptr) {
        asteroid.phase = static_cast<float>(Random_UniformBelow(game, AsteroidType_PhaseRange(*record)));
        factor = AsteroidType_SpinFactor(*record);
    }
    // With factor 1 and a draw of 20 this is (80 + 20) x 0.01 = 1.0. The sign is drawn separately,
    // so half the rocks turn the other way.
    float spin = static_cast<float>(kSpinBase + Random_UniformBelow(game, kSpinDraw)) * factor * kSpinUnit;
    if ((game.random() & kTopBit) == 0) {
        spin = -spin;
    }
    asteroid.spin = spin;
    asteroid.strength = record != nullptr ? AsteroidType_Strength(*record) : std::int16_t{0};
}

float Drift(GameState& game, int draw, int offset) {
    // Centred before scaling: 400 and 200 give -2.00 to 1.99, 200 and 100 give -1.00 to 0.99.
    return static_cast<float>(Random_UniformBelow(game, draw) - offset) * kDriftUnit;
}

}  // namespace

void Asteroid_SpawnSystemField(GameState& game) {
    const StarSystem* system = CurrentSystem(game);
    if (system == nullptr) {
        return;
    }
    // Must come before the spawns: Asteroid_SpawnOne counts used slots against the system's count
    // and would refuse new rocks while old ones remain.
    for (Asteroid& asteroid : game.asteroids) {
        asteroid.in_use = false;
    }
    const std::int16_t count = System_AsteroidCount(*system);
    if (count <= 0) {
        // The flag also makes Asteroid_MoveAll free a fragment spawned later in this system.
        game.asteroid_field_cleared = true;
        return;
    }
    game.asteroid_field_cleared = false;
    for (int k = 0; k < count; ++k) {
        Asteroid_SpawnOne(game);
    }
    // Every slot, used or not, is placed: a rock spawned later takes its slot's place.
    const std::int32_t width = game.half_view_width + kViewMargin;
    const std::int32_t height = game.half_view_height + kViewMargin;
    const Ship& player = *game.player;
    for (Asteroid& asteroid : game.asteroids) {
        // Centres the draw on the player: a width of 640 gives offsets from -320 to 319. This has
        // to follow the spawning, which sets positions and drift to zero.
        asteroid.x = static_cast<float>(Random_UniformBelow(game, width)) + player.pos_x -
                     static_cast<float>(width) * 0.5f;
        asteroid.y = static_cast<float>(Random_UniformBelow(game, height)) + player.pos_y -
                     static_cast<float>(height) * 0.5f;
        asteroid.vx = Drift(game, kFieldDriftDraw, kFieldDriftOffset);
        asteroid.vy = Drift(game, kFieldDriftDraw, kFieldDriftOffset);
    }
}

int Asteroid_SpawnOne(GameState& game) {
    const StarSystem* system = CurrentSystem(game);
    if (system == nullptr) {
        return -1;
    }
    const std::int16_t count = System_AsteroidCount(*system);
    const std::uint16_t mask = System_AsteroidTypeMask(*system);
    // An empty mask must be turned away here, because the type draw below would never end.
    if (count <= 0 || mask == 0) {
        return -1;
    }
    int used = 0;
    for (const Asteroid& asteroid : game.asteroids) {
        used += asteroid.in_use ? 1 : 0;
    }
    const int slot = FirstFreeSlot(game);
    if (used >= count || slot < 0) {
        return -1;
    }
    Asteroid& asteroid = game.asteroids[static_cast<std::size_t>(slot)];
    asteroid.in_use = true;
    int type = 0;
    // Draws again until the type's bit is in the mask. Mask 0x0005 lets only types 0 and 2
    // through, with equal chances.
    do {
        type = static_cast<int>(game.random() >> kTypeShift);
    } while ((mask & (1u << type)) == 0);
    asteroid.type = static_cast<std::int16_t>(type);
    asteroid.x = 0.0f;
    asteroid.y = 0.0f;
    asteroid.vx = 0.0f;
    asteroid.vy = 0.0f;
    StartSpinning(game, asteroid);
    LogDebug("asteroid spawn slot {} type {} ring={} radius {}", slot, type, 0, asteroid.phase);
    return slot;
}

int Asteroid_SpawnFragment(GameState& game, float x, float y, std::int16_t type) {
    // The system's count is not consulted, so fragments may push the field above it. They count as
    // used slots and then hold back Asteroid_SpawnOne.
    const int slot = FirstFreeSlot(game);
    if (slot < 0) {
        return -1;
    }
    Asteroid& asteroid = game.asteroids[static_cast<std::size_t>(slot)];
    asteroid.in_use = true;
    asteroid.type = type;
    asteroid.x = x;
    asteroid.y = y;
    asteroid.vx = Drift(game, kFragmentDriftDraw, kFragmentDriftOffset);
    asteroid.vy = Drift(game, kFragmentDriftDraw, kFragmentDriftOffset);
    StartSpinning(game, asteroid);
    const AsteroidType* record = TypeRecord(game, type);
    LogDebug("asteroid spawn slot {} type {} frame_seed {} speed {}", slot, type,
             record != nullptr ? AsteroidType_PhaseRange(*record) : std::int16_t{0}, asteroid.spin);
    return slot;
}

void Asteroid_MoveAll(GameState& game, float s) {
    const float c = s > 0.0f ? s : 0.0f;
    for (Asteroid& asteroid : game.asteroids) {
        // A strength of -31999 still lives, -32000 does not.
        if (!asteroid.in_use || asteroid.strength < kWornOut || game.asteroid_field_cleared) {
            asteroid.in_use = false;
            continue;
        }
        asteroid.x += asteroid.vx * c;
        asteroid.y += asteroid.vy * c;
        asteroid.phase += asteroid.spin * c;
    }
}

}  // namespace game
