// Spawning explosions, jettisoned cargo and escape pods.
#include "flight/explosions_and_debris.hpp"

#include <algorithm>

#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"

namespace game {

namespace {

constexpr std::uint16_t kLastImpactType = 63;
constexpr std::uint16_t kFirstClusterType = 1000;
constexpr std::uint16_t kLastClusterType = 1063;

constexpr float kCargoLifeTicks = 180.0f;
constexpr int kCargoLifeSpread = 90;

}  // namespace

void Explosion_Spawn(GameState& game, float x, float y, std::uint16_t type, std::int16_t /*size*/,
                     bool /*with_sound*/) {
    std::int16_t main_type = 0;
    if (type <= kLastImpactType) {
        main_type = static_cast<std::int16_t>(type);
    } else if (type >= kFirstClusterType && type <= kLastClusterType) {
        main_type = static_cast<std::int16_t>(type - kFirstClusterType);
    } else {
        return;
    }
    const auto free_slot = std::find_if(game.explosions.begin(), game.explosions.end(),
                                        [](const Explosion& explosion) { return explosion.phase < 0.0f; });
    if (free_slot == game.explosions.end()) {
        return;
    }
    *free_slot = Explosion{x, y, main_type, 0.0f, 0.0f};
}

void Explosion_SpawnDelayed(GameState& game, float x, float y, std::int16_t type, std::int16_t delay) {
    if (static_cast<std::uint16_t>(type) > kLastImpactType) {
        return;
    }
    const auto free_slot = std::find_if(game.explosions.begin(), game.explosions.end(),
                                        [](const Explosion& explosion) { return explosion.phase < 0.0f; });
    if (free_slot == game.explosions.end()) {
        return;
    }
    *free_slot = Explosion{x, y, type, 0.0f, static_cast<float>(std::max<std::int16_t>(delay, 0))};
}

void Particle_SpawnTrail(GameState& /*game*/, float /*x*/, float /*y*/, int /*weapon_index*/, float /*heading_degrees*/,
                         float /*distance_back*/, std::int16_t /*brightness*/) {}

void Debris_SpawnJettisonedCargo(GameState& game, const Ship& ship) {
    const auto free_slot =
        std::find_if(game.debris.begin(), game.debris.end(), [](const Debris& piece) { return piece.life < 0.0f; });
    if (free_slot == game.debris.end()) {
        return;
    }
    Debris piece;
    piece.x = ship.pos_x;
    piece.y = ship.pos_y;
    piece.vx = ship.vel_x;
    piece.vy = ship.vel_y;
    piece.life = kCargoLifeTicks + static_cast<float>(Random_UniformBelow(game, kCargoLifeSpread));
    piece.system = ship.current_system_id;
    piece.kind = 0;
    piece.item = 0;
    piece.collectable = false;
    *free_slot = piece;
}

void EscapePod_Eject(GameState& /*game*/, Ship& /*ship*/) {}

void Particle_SpawnHitBurst(GameState& /*game*/, float /*x*/, float /*y*/, const Weapon& /*weapon*/, int /*count*/) {}

void Explosion_UpdateAll(GameState& /*game*/, float /*s*/) {}

void EscapePod_UpdateAll(GameState& /*game*/, float /*s*/) {}

void Particle_UpdateAll(GameState& /*game*/, float /*s*/) {}

void Debris_UpdateAll(GameState& /*game*/, float /*s*/) {}

}  // namespace game

// Stand-ins until the explosion effects land
namespace game {

void Particle_SpawnBurst(GameState& /*game*/, float /*x*/, float /*y*/, float /*speed*/, int /*spread*/,
                         int /*life_min*/, int /*life_max*/, std::uint32_t /*colour*/, std::int16_t /*brightness*/,
                         int /*count*/, int /*radius*/) {}

void Debris_SpawnAsteroidFragment(GameState& game, float x, float y, std::int16_t item, std::int16_t kind) {
    const auto free_slot =
        std::find_if(game.debris.begin(), game.debris.end(), [](const Debris& piece) { return piece.life < 0.0f; });
    if (free_slot == game.debris.end()) {
        return;
    }
    Debris piece;
    piece.x = x;
    piece.y = y;
    piece.life = 300.0f;
    piece.system = game.player->current_system_id;
    piece.kind = kind;
    piece.item = item;
    piece.collectable = true;
    *free_slot = piece;
}

}  // namespace game
