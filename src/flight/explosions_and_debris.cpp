// Explosions, escape pods, particles and debris: spawning and the per-step update.
#include "flight/explosions_and_debris.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "core/log.hpp"
#include "core/resource_db.hpp"
#include "flight/ship_effects.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Spawns and steps the short-lived flight objects held in the game state. Explosions, pods and
// debris sit in slot arrays where a negative phase or life marks a free slot, while particles sit
// in a list that is compacted on update. Spawns draw from the game's shared random generator, so
// adding, dropping or reordering a draw shifts the draws that follow. The update functions treat a
// negative step as zero. Nothing is played here: a spawned explosion may queue a sound request
// that Flight_DrainSoundQueues later takes.
constexpr std::uint16_t kLastImpactType = 63;
constexpr std::uint16_t kFirstClusterType = 1000;
constexpr std::uint16_t kLastClusterType = 1063;
constexpr std::int16_t kLastSoundIndex = 63;

// The cluster: big pieces of type 1 and small ones of type 0 around the main explosion.
constexpr std::int16_t kClusterBigType = 1;
constexpr std::int16_t kClusterSmallType = 0;
constexpr double kClusterBigShare = 0.04;
constexpr double kClusterSmallShare = 0.16;
constexpr int kClusterBigDelay = 4;
constexpr int kClusterBigDelayShift = 29;  // + 0..7
constexpr int kClusterSmallDelay = 8;
constexpr int kClusterSmallDelayShift = 28;  // + 0..15

constexpr int kPodLife = 150;
constexpr int kPodLifeSpread = 100;

// Particles tick every 21 ms: a step scale of 0.63.
constexpr float kParticleTickScale = 0.63f;
constexpr double kSubPixels = 256.0;
constexpr std::int16_t kHitBrightness = 32;
constexpr double kHitLifeStretch = 1.25;
// Past this many owed ticks every particle is dead anyway (lives are 16-bit), so the rest of a huge
// step is not counted one tick at a time.
constexpr float kTickCountLimit = 32768.0f;

// Keeps radius × 100 in Particle_SpawnBurst at 100000000 or less, which fits an int.
constexpr int kRadiusLimit = 1000000;

constexpr int kFragmentLife = 300;
constexpr int kFragmentLifeSpread = 200;
constexpr int kFragmentSpeedSpread = 81;
constexpr int kFragmentSpeedBase = 60;
constexpr int kCargoLife = 180;
constexpr int kCargoLifeSpread = 90;
constexpr int kCargoSpeedSpread = 40;
constexpr int kCargoSpeedBase = 30;
constexpr std::int16_t kNoShanWidth = 32;
// The frame counter runs from 0 up to but not including 36, and the same value bounds the random
// starting frame.
constexpr float kDebrisFrames = 36.0f;
constexpr std::int16_t kDebrisSpriteBase = 500;
// Class ids count from 0 and shän ids from 128, so class 5 reads shän 133.
constexpr std::int16_t kFirstClassId = 128;

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// A uniform whole angle 0..359, in radians.
double RandomDirection(GameState& game) {
    return Radians(static_cast<double>(Random_UniformBelow(game, 360)));
}

// Returns a pointer into the array itself, or null when it is full. Finding a slot does not
// reserve it: it counts as free until the caller writes a phase or life of 0 or more.
template <typename Slots, typename IsFree>
auto* FirstFree(Slots& slots, IsFree is_free) {
    const auto found = std::find_if(slots.begin(), slots.end(), is_free);
    return found == slots.end() ? nullptr : &*found;
}

// Phase 0 already counts as taken, so an explosion still waiting out its delay holds its slot.
Explosion* FreeExplosion(GameState& game) {
    return FirstFree(game.explosions, [](const Explosion& explosion) { return explosion.phase < 0.0f; });
}

Debris* FreeDebris(GameState& game) {
    return FirstFree(game.debris, [](const Debris& piece) { return piece.life < 0.0f; });
}

// Drops the explosion silently when the table is full; callers are not told.
void PlaceExplosion(GameState& game, double x, double y, std::int16_t type, float delay) {
    if (Explosion* slot = FreeExplosion(game)) {
        *slot = Explosion{static_cast<float>(x), static_cast<float>(y), type, 0.0f, delay};
    }
}

// The cluster's pieces; each makes its three draws (x, y offsets, delay) whether or not it finds a slot.
void SpawnClusterPieces(GameState& game, float x, float y, int size, double share, double reach_factor,
                        double shift, std::int16_t type, int delay_base, int delay_shift) {
    // Truncates: size 100 gives 4 big pieces and 16 small ones, while a size below 25 gives no big
    // piece and one below 7 no small piece.
    const auto pieces = static_cast<int>(static_cast<double>(size) * share);
    const int reach = std::max(1, static_cast<int>(static_cast<double>(size) * reach_factor));
    // Centres the square of offsets on the explosion. At size 100 the big pieces draw 0..49 and
    // move back 25, landing at -25..24; the small ones draw 0..99 and move back 50, landing at
    // -50..49.
    const double back = static_cast<double>(size) * shift;
    for (int k = 0; k < pieces; ++k) {
        const int ox = Random_UniformBelow(game, reach);
        const int oy = Random_UniformBelow(game, reach);
        // The cast to unsigned makes the shift bring in zeros, so only the top bits of the draw
        // remain: a shift of 29 leaves 0..7 and a delay of 4..11, a shift of 28 leaves 0..15 and a
        // delay of 8..23.
        const auto delay = static_cast<int>(static_cast<std::uint32_t>(game.random()) >> delay_shift) + delay_base;
        PlaceExplosion(game, static_cast<double>(x) + ox - back, static_cast<double>(y) + oy - back, type,
                       static_cast<float>(delay));
    }
}

// The spin of a debris piece from the top two bits of one draw: 0 turns back, 3 forward, else none.
std::int16_t RandomSpin(GameState& game) {
    // Two bits give four equally likely cases, so half of the pieces do not turn and a quarter
    // turn each way.
    switch (static_cast<std::uint32_t>(game.random()) >> 30) {
        case 0:
            return -1;
        case 3:
            return 1;
        default:
            return 0;
    }
}

std::int32_t ClampToInt32(double value) {
    // Only NaN differs from itself. It must be caught before the clamp, which would pass it on to
    // a cast with undefined behaviour.
    if (!(value == value)) {
        return 0;
    }
    // A double holds both 32-bit limits exactly, so the clamped value always fits the cast.
    return static_cast<std::int32_t>(std::clamp(value, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// Rounded to the nearest 1/256 px, halves away from zero.
std::int32_t SubPixels(double value) {
    // 1.5 px becomes 384. A speed below 1/512 px per tick rounds to 0, and such a particle stands
    // still on that axis.
    return ClampToInt32(std::round(value * kSubPixels));
}

// The sprite width of the class's shän, or 32 when it has none or an unusable one.
std::int16_t CargoSpriteWidth(const Ship& ship) {
    // The sum is taken as an int, so a high class id is caught by the range check below instead of
    // wrapping in the 16-bit cast.
    const int id = ship.ship_class_id + kFirstClassId;
    if (ship.ship_class_id < 0 || id > INT16_MAX) {
        return kNoShanWidth;
    }
    const std::optional<std::vector<std::uint8_t>> bytes =
        Resource_GetBytes(kResTypeShan, static_cast<std::int16_t>(id));
    if (!bytes) {
        return kNoShanWidth;
    }
    const ShipAnimation animation = ShipAnimation_Parse(*bytes);
    return animation.valid && animation.sprite_width != 0 ? animation.sprite_width : kNoShanWidth;
}

}  // namespace

// Folds both accepted type ranges onto an impact type 0..63, which picks the main explosion and
// its sound. Cluster pieces are placed before the main explosion, so in a nearly full table they
// can take the last slots and leave it without one.
void Explosion_Spawn(GameState& game, float x, float y, std::uint16_t type, std::int16_t size, bool with_sound) {
    std::int16_t main_type = 0;
    if (type <= kLastImpactType) {
        main_type = static_cast<std::int16_t>(type);
    } else if (type >= kFirstClusterType && type <= kLastClusterType) {
        main_type = static_cast<std::int16_t>(type - kFirstClusterType);
        // A size of 0 or less leaves a cluster type with its main explosion alone.
        const int z = std::max<int>(size, 0);
        if (z > 0) {
            SpawnClusterPieces(game, x, y, z, kClusterBigShare, 0.5, 0.25, kClusterBigType, kClusterBigDelay,
                               kClusterBigDelayShift);
            SpawnClusterPieces(game, x, y, z, kClusterSmallShare, 1.0, 0.5, kClusterSmallType, kClusterSmallDelay,
                               kClusterSmallDelayShift);
        }
    } else {
        // Types 64..999 and those above 1063 end here, before any slot is taken or sound queued.
        return;
    }
    PlaceExplosion(game, x, y, main_type, 0.0f);
    if (!with_sound) {
        return;
    }
    const ImpactEffect* effect = Scenario_FindImpactEffect(game.scenario, static_cast<std::uint16_t>(main_type));
    // An effect with a value outside 0..63 is silent. The index queued here becomes snd 300 +
    // index when the queue is drained.
    if (effect != nullptr && effect->value_2 >= 0 && effect->value_2 <= kLastSoundIndex) {
        game.explosion_sound_requests.push_back({effect->value_2, x, y});
    }
}

void Explosion_SpawnDelayed(GameState& game, float x, float y, std::int16_t type, std::int16_t delay) {
    if (static_cast<std::uint16_t>(type) > kLastImpactType) {
        return;
    }
    PlaceExplosion(game, x, y, type, static_cast<float>(std::max<std::int16_t>(delay, 0)));
}

void Explosion_UpdateAll(GameState& game, float s) {
    const float step = std::max(s, 0.0f);
    for (Explosion& explosion : game.explosions) {
        if (explosion.phase < 0.0f) {
            continue;
        }
        const ImpactEffect* effect =
            Scenario_FindImpactEffect(game.scenario, static_cast<std::uint16_t>(explosion.type));
        // Without a positive rate the phase would never advance and the explosion would hold its
        // slot for good.
        if (effect == nullptr || effect->factor <= 0.0f) {
            explosion.phase = -1.0f;
            continue;
        }
        const float advance = step * effect->factor;
        // The delay runs down at the effect's own rate, so with a factor of 0.5 and steps of 1, a
        // delay of 4 lasts 8 steps and the phase first moves on the ninth. What a step overshoots
        // the delay by is not carried into the phase.
        if (explosion.delay > 0.0f) {
            explosion.delay = std::max(0.0f, explosion.delay - advance);
        } else {
            explosion.phase += advance;
        }
    }
}

void EscapePod_Eject(GameState& game, Ship& ship) {
    // The search comes before the draws, so a full table leaves the random sequence untouched.
    EscapePod* pod = FirstFree(game.escape_pods, [](const EscapePod& slot) { return slot.life < 0.0f; });
    if (pod == nullptr) {
        return;
    }
    pod->life = static_cast<float>(kPodLife + Random_UniformBelow(game, kPodLifeSpread));
    pod->x = ship.pos_x;
    pod->y = ship.pos_y;
    pod->vx = ship.vel_x;
    pod->vy = ship.vel_y;
    const double angle = RandomDirection(game);
    const double speed = (Random_UniformBelow(game, 10) + 10) * 0.1;
    // The kick is added to the ship's own velocity. Angle 0 points towards negative y, hence sine
    // for x and minus cosine for y, as in the other spawns here.
    pod->vx = static_cast<float>(pod->vx + std::sin(angle) * speed);
    pod->vy = static_cast<float>(pod->vy - std::cos(angle) * speed);
    // The pod faces along its total velocity, not along the kick. The arguments undo the angle
    // convention above: vx = 1, vy = 0 gives a quarter turn.
    pod->heading = std::atan2(pod->vx, -pod->vy);
}

void EscapePod_UpdateAll(GameState& game, float s) {
    const float d = std::max(s, 0.0f);
    for (EscapePod& pod : game.escape_pods) {
        if (pod.life < 0.0f) {
            continue;
        }
        pod.life -= d;
        pod.x += d * pod.vx;
        pod.y += d * pod.vy;
        // A life of exactly 0 must also become -1, since only negative lives count as free.
        if (pod.life <= 0.0f) {
            pod.life = -1.0f;
        }
    }
}

// Each particle draws in a fixed order: speed, direction, life, then distance and direction of the
// offset. The speed, life and offset draws are skipped when their ranges are empty or switched
// off, so the number of draws depends on the arguments.
void Particle_SpawnBurst(GameState& game, float x, float y, float speed, int spread, int life_min, int life_max,
                         std::int32_t colour, std::int16_t brightness, int count, int radius) {
    if (count < 1) {
        return;
    }
    for (int k = 0; k < count; ++k) {
        // The cap is tested before each particle, so a burst can be cut short part way; what it
        // has already added stays.
        if (game.particles.size() >= kParticleCap) {
            if (!game.particle_cap_warned) {
                game.particle_cap_warned = true;
                Log_Warn("particle list full ({} particles); further sparks dropped", game.particles.size());
            }
            return;
        }
        double v = speed;
        // A spread of 20 gives 80 + 0..40, so 80 to 120 percent of the speed. Outside 1..99 the
        // speed is used unchanged.
        if (spread >= 1 && spread <= 99) {
            v = speed * (100 - spread + Random_UniformInRange(game, 0, 2 * spread)) * 0.01;
        }
        const double a = RandomDirection(game);
        int life = life_min;
        if (life_min < life_max) {
            life = life_min + Random_UniformInRange(game, 0, life_max - life_min);
        }
        double px = x;
        double py = y;
        if (radius >= 1) {
            // The distance is drawn in hundredths of a pixel: radius 5 gives 0.00 to 4.99. It is
            // uniform in distance rather than in area, so particles crowd towards the centre.
            const double e = Random_UniformBelow(game, std::min(radius, kRadiusLimit) * 100) * 0.01;
            const double b = RandomDirection(game);
            px += e * std::sin(b);
            py -= e * std::cos(b);
        }
        Particle particle;
        // Lives are stored in 16 bits; a longer one is held at 32767 instead of wrapping to a
        // negative, dead value.
        particle.life = static_cast<std::int16_t>(std::clamp(life, INT16_MIN, INT16_MAX));
        particle.x = SubPixels(px);
        particle.y = SubPixels(py);
        particle.vx = SubPixels(v * std::sin(a));
        particle.vy = SubPixels(-v * std::cos(a));
        particle.brightness = brightness;
        particle.color = colour;
        game.particles.push_back(particle);
    }
}

void Particle_SpawnHitBurst(GameState& game, float x, float y, const Weapon& weapon, int spread) {
    const std::int16_t count = Weapon_HitParticleCount(weapon);
    if (count <= 0) {
        return;
    }
    const std::int16_t life = Weapon_HitParticleLife(weapon);
    // A life of 20 gives 20..25 ticks. A life of 3 stretches to 3.75 and truncates back to 3, so
    // every particle then lives 3 ticks and no life is drawn.
    Particle_SpawnBurst(game, x, y, Weapon_HitParticleSpeed(weapon), spread, life,
                        static_cast<int>(life * kHitLifeStretch), static_cast<std::int32_t>(Weapon_HitParticleColour(weapon)),
                        kHitBrightness, count, 0);
}

void Particle_SpawnTrail(GameState& game, float x, float y, int weapon_index, float heading_degrees,
                         float distance_back, std::int16_t brightness) {
    const Weapon* weapon = Table_AtIndex(game.scenario.weapons, weapon_index);
    if (weapon == nullptr || Weapon_TrailParticles(*weapon) <= 0) {
        return;
    }
    // Colour and speed are drawn separately, so any shade can meet any speed. Both are drawn once
    // per puff and shared by all its particles.
    const int colour = Random_UniformBelow(game, kWeaponTrailShades);
    const int speed = Random_UniformBelow(game, kWeaponTrailShades);
    // The opposite of the heading: at 90 degrees and 10 px back, the puff starts at x - 10.
    const double back = Radians(static_cast<double>(heading_degrees) + 180.0);
    const double px = x + std::sin(back) * distance_back;
    const double py = y - std::cos(back) * distance_back;
    // With a spread and radius of 0, the particles share one speed and starting point and differ
    // only in direction and, if the weapon gives a range, life.
    Particle_SpawnBurst(game, static_cast<float>(px), static_cast<float>(py), Weapon_TrailSpeed(*weapon, speed), 0,
                        Weapon_TrailLifeMin(*weapon), Weapon_TrailLifeMax(*weapon),
                        static_cast<std::int32_t>(Weapon_TrailColour(*weapon, colour)), brightness,
                        Weapon_TrailParticles(*weapon), 0);
}

void Particle_UpdateAll(GameState& game, float s) {
    // A step of 1 adds about 1.587 ticks: one runs now and 0.587 waits for later steps.
    game.particle_tick_accumulator += std::max(0.0f, s) / kParticleTickScale;
    int ticks = 0;
    // Infinity minus 1 is still infinity, so the loop below would never end, and a NaN would stay
    // in the accumulator and stop the ticks for good. Both are handled as a huge step, and the
    // remainder restarts at 0.
    if (game.particle_tick_accumulator >= kTickCountLimit || !std::isfinite(game.particle_tick_accumulator)) {
        ticks = static_cast<int>(kTickCountLimit);
        game.particle_tick_accumulator = 0.0f;
    }
    while (game.particle_tick_accumulator >= 1.0f) {
        game.particle_tick_accumulator -= 1.0f;
        ++ticks;
    }
    // The ticks in one pass: a particle of life L > 0 loses min(ticks, L) and moves on every tick that
    // leaves it at 1 or more, min(ticks, L - 1) times. The dead are dropped in the same pass.
    std::vector<Particle>& particles = game.particles;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < particles.size(); ++i) {
        Particle particle = particles[i];
        if (particle.life > 0 && ticks > 0) {
            // With life 5, 3 ticks give 3 moves and leave life 2; 8 ticks give 4 moves and leave
            // life 0, so the particle is dropped below.
            const int moves = std::min(ticks, particle.life - 1);
            // The product is formed as a double because a 32-bit velocity times thousands of moves
            // can exceed 32 bits.
            particle.x = ClampToInt32(particle.x + static_cast<double>(particle.vx) * moves);
            particle.y = ClampToInt32(particle.y + static_cast<double>(particle.vy) * moves);
            particle.life = static_cast<std::int16_t>(particle.life - std::min<int>(ticks, particle.life));
        }
        if (particle.life > 0) {
            // kept never exceeds i, so this write cannot overwrite a particle that has not been
            // read yet.
            particles[kept++] = particle;
        }
    }
    particles.resize(kept);
}

// The fragment is built in a local and copied into the slot at the end. It takes its system from
// the player, so game.player must be set.
void Debris_SpawnAsteroidFragment(GameState& game, float x, float y, std::int16_t item, std::int16_t kind) {
    Debris* piece = FreeDebris(game);
    if (piece == nullptr) {
        return;
    }
    Debris fragment;
    fragment.x = x;
    fragment.y = y;
    fragment.life = static_cast<float>(kFragmentLife + Random_UniformBelow(game, kFragmentLifeSpread));
    fragment.system = game.player->current_system_id;
    fragment.frame = static_cast<float>(Random_UniformBelow(game, static_cast<int>(kDebrisFrames)));
    fragment.collectable = true;
    fragment.item = item;
    fragment.kind = kind;
    fragment.spin = RandomSpin(game);
    // 60..140 times 0.002 gives 0.12 to 0.28 px per step.
    const double speed = (Random_UniformBelow(game, kFragmentSpeedSpread) + kFragmentSpeedBase) * 0.2 * 0.01;
    const double angle = RandomDirection(game);
    fragment.vx = static_cast<float>(speed * std::sin(angle));
    fragment.vy = static_cast<float>(-speed * std::cos(angle));
    *piece = fragment;
}

void Debris_SpawnJettisonedCargo(GameState& game, const Ship& ship) {
    Debris* piece = FreeDebris(game);
    if (piece == nullptr) {
        return;
    }
    Debris cargo;
    cargo.x = ship.pos_x;
    cargo.y = ship.pos_y;
    cargo.vx = ship.vel_x;
    cargo.vy = ship.vel_y;
    cargo.life = static_cast<float>(kCargoLife + Random_UniformBelow(game, kCargoLifeSpread));
    cargo.system = ship.current_system_id;
    cargo.frame = static_cast<float>(Random_UniformBelow(game, static_cast<int>(kDebrisFrames)));
    cargo.collectable = false;
    cargo.item = 0;
    cargo.kind = 0;
    cargo.spin = RandomSpin(game);

    // The ship's heading is already in radians; only the random deviation below is drawn in
    // degrees.
    const double stern = static_cast<double>(ship.heading) + std::numbers::pi;
    // Half the width is truncated to whole pixels: a width of 33 gives 16, as does the fallback
    // width of 32.
    const auto back = static_cast<int>(CargoSpriteWidth(ship) * 0.5);
    cargo.x = static_cast<float>(cargo.x + std::sin(stern) * back);
    cargo.y = static_cast<float>(cargo.y - std::cos(stern) * back);

    const double speed = (Random_UniformBelow(game, kCargoSpeedSpread) + kCargoSpeedBase) / 100.0;
    // The two draws are separate statements because C++ does not fix the order in which the
    // operands of a subtraction are evaluated; the random sequence would otherwise depend on the
    // compiler.
    const int first = Random_UniformBelow(game, 30);
    const int second = Random_UniformBelow(game, 15);
    // 0..29 minus 0..14 gives -14..29 degrees from the stern, so the drift leans to one side.
    const double angle = stern + Radians(static_cast<double>(first - second));
    cargo.vx = static_cast<float>(cargo.vx + speed * std::sin(angle));
    cargo.vy = static_cast<float>(cargo.vy - speed * std::cos(angle));
    *piece = cargo;
}

// Pieces are stepped whatever their system. Unlike a pod, a piece whose life lands exactly on 0
// stays live until a later step takes it below.
void Debris_UpdateAll(GameState& game, float s) {
    const float d = std::max(s, 0.0f);
    for (Debris& piece : game.debris) {
        if (piece.life < 0.0f) {
            continue;
        }
        float frame = piece.frame + static_cast<float>(piece.spin) * d;
        if (frame < 0.0f || frame >= kDebrisFrames) {
            // fmod keeps the sign: -1 stays -1 and then becomes 35, while 37 becomes 1.
            frame = std::fmod(frame, kDebrisFrames);
            if (frame < 0.0f) {
                frame += kDebrisFrames;
            }
            // Adding 36 to a tiny negative frame can round to exactly 36, and an infinite frame
            // leaves fmod as NaN. Both restart at 0 so that the frame stays in range.
            if (frame >= kDebrisFrames || !std::isfinite(frame)) {
                frame = 0.0f;
            }
        }
        piece.frame = frame;
        piece.life -= d;
        piece.x += d * piece.vx;
        piece.y += d * piece.vy;
    }
}

std::int16_t Debris_SpriteId(std::int16_t kind) {
    return static_cast<std::int16_t>(kind + kDebrisSpriteBase);
}

}  // namespace game
