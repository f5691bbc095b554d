// The galaxy of the demo data: 44 to 56 systems with invented names over about 1,200 x 900 map
// units, each linked to its nearest neighbours, one pair sharing a position; their stellars of
// every kind the rules tell apart; three territories; hazards; nebulae; and the stellar, asteroid
// and dust art.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <numeric>
#include <queue>
#include <string>
#include <vector>

#include "core/pict_decoder.hpp"
#include "core/resource_loaders.hpp"
#include "core/rled_decoder.hpp"
#include "demo_data/demo_areas.hpp"
#include "demo_data/demo_art.hpp"
#include "kit/galaxy_writers.hpp"
#include "kit/interface_writers.hpp"
#include "kit/minor_writers.hpp"
#include "kit/text_writers.hpp"

namespace demo {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kHalfWidth = 600;
constexpr int kHalfHeight = 450;
constexpr int kMinDistance = 60;
// The legal records the League's and the Enclave's worlds want before they let a pilot land: a
// pilot the League counts as wanted sees its worlds red on the map, one in good but not high
// standing with the Enclave sees them orange.
constexpr std::int16_t kLeagueLandingMinimum = 20;
constexpr std::int16_t kEnclaveLandingMinimum = 200;
// The hazard system's gun platform fires the Arc Turret; its field holds this many rocks unless the
// system already had a field.
constexpr std::int16_t kStellarBattery = 129;
constexpr std::int16_t kHazardAsteroids = 12;
// The docking fee of the start system's station.
constexpr std::int32_t kStartStationFee = 75;
// A planet's landing fee, the start port's own landing picture and the two ambient sounds.
constexpr std::int32_t kBribeWorldFee = 200;
constexpr std::int16_t kStartPortPicture = 10200;
// Above every outfit and ship class of the demo.
constexpr std::int16_t kStartPortTechLevel = 5;
constexpr std::int16_t kPortAmbientSnd = 400;
constexpr std::int16_t kStationAmbientSnd = 401;
// Where the start system's wormhole lies, seen from the centre.
constexpr int kHomeWormholeDegrees = 225;

// Stellar graphics: g gives spïn 1000 + g and its one-frame rlëD 1000 + g.
enum StellarGraphic : std::int16_t {
    kPlanetFirst = 0,  // 0..7: planets in six palettes and eight sizes
    kRingedGiant = 8,
    kStation = 9,
    kGate = 10,
    kWormhole = 11,
    kRubble = 12,
};
constexpr int kPlanetGraphics = 8;

struct PlanetLook {
    int size;
    Rgba base;
    Rgba second;
    int bands;
};
const std::array<PlanetLook, kPlanetGraphics>& PlanetLooks() {
    static const std::array<PlanetLook, kPlanetGraphics> looks = {{
        {64, {170, 80, 60, 255}, {120, 50, 40, 255}, 0},      // rust
        {96, {50, 110, 210, 255}, {230, 240, 250, 255}, 3},   // ocean with cloud bands
        {80, {210, 170, 100, 255}, {180, 130, 70, 255}, 4},   // desert
        {56, {200, 230, 245, 255}, {150, 190, 220, 255}, 2},  // ice
        {112, {60, 150, 70, 255}, {40, 100, 140, 255}, 5},    // jungle
        {160, {200, 150, 110, 255}, {150, 100, 80, 255}, 9},  // banded giant
        {48, {150, 150, 150, 255}, {110, 110, 115, 255}, 0},  // grey moon
        {72, {90, 30, 20, 255}, {250, 120, 30, 255}, 6},      // lava
    }};
    return looks;
}

// A point at `radius` pixels and `degrees` (clockwise from the right) from (cx, cy), in 16.16.
FixedPoint PolarPoint(int cx, int cy, int radius, int degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    return {std::int64_t{cx} * kFixedOne + std::lround(std::cos(radians) * radius * kFixedOne),
            std::int64_t{cy} * kFixedOne + std::lround(std::sin(radians) * radius * kFixedOne)};
}

std::vector<FixedPoint> RegularPolygon(int cx, int cy, int radius, int sides, int start_degrees) {
    std::vector<FixedPoint> points;
    for (int k = 0; k < sides; ++k) points.push_back(PolarPoint(cx, cy, radius, start_degrees + 360 * k / sides));
    return points;
}

std::vector<FixedPoint> Box(int x, int y, int width, int height) {
    return {{std::int64_t{x} * kFixedOne, std::int64_t{y} * kFixedOne},
            {std::int64_t{x + width} * kFixedOne, std::int64_t{y} * kFixedOne},
            {std::int64_t{x + width} * kFixedOne, std::int64_t{y + height} * kFixedOne},
            {std::int64_t{x} * kFixedOne, std::int64_t{y + height} * kFixedOne}};
}

Canvas StellarPicture(int graphic) {
    if (graphic < kPlanetGraphics) {
        const PlanetLook& look = PlanetLooks()[static_cast<std::size_t>(graphic)];
        Canvas canvas(look.size, look.size);
        Art_ShadedDisc(canvas, look.size / 2 - 2, look.base, look.second, look.bands);
        return canvas;
    }
    if (graphic == kRingedGiant) {
        Canvas canvas(160, 160);
        Art_ShadedDisc(canvas, 52, {190, 170, 120, 255}, {150, 120, 90, 255}, 6);
        // The ring: an ellipse band drawn over the disc in front and hidden behind it at the back.
        for (int y = 0; y < 160; ++y) {
            for (int x = 0; x < 160; ++x) {
                const int dx = x - 80;
                const int dy = (y - 80) * 4;
                const int d2 = dx * dx + dy * dy;
                const bool front = y >= 80;
                if (d2 >= 62 * 62 && d2 <= 78 * 78 && (front || canvas.Get(x, y).a == 0)) {
                    canvas.Set(x, y, {215, 200, 170, 255});
                }
            }
        }
        return canvas;
    }
    if (graphic == kStation || graphic == kGate) {
        const int size = graphic == kStation ? 96 : 80;
        const int c = size / 2;
        Canvas canvas(size, size);
        // Each part is a polygon; a pixel takes the colour of the last part that covers it.
        struct Part {
            std::vector<FixedPoint> outline;
            std::vector<FixedPoint> hole;  // empty: none
            Rgba colour;
        };
        std::vector<Part> parts;
        const Rgba hull = {170, 180, 195, 255};
        if (graphic == kStation) {
            // A ring on four arms around a hub with a lit core.
            parts.push_back({RegularPolygon(c, c, 36, 24, 0), RegularPolygon(c, c, 30, 24, 0), hull});
            parts.push_back({Box(c - 4, c - 44, 8, 88), {}, hull});
            parts.push_back({Box(c - 44, c - 4, 88, 8), {}, hull});
            parts.push_back({RegularPolygon(c, c, 15, 8, 22), {}, hull});
            parts.push_back({RegularPolygon(c, c, 6, 8, 22), {}, {250, 220, 120, 255}});
        } else {
            // Four ring segments around the blue field of the gate.
            parts.push_back({RegularPolygon(c, c, 26, 16, 0), {}, {40, 80, 160, 255}});
            for (int k = 0; k < 4; ++k) {
                const int from = 90 * k + 15;
                const int to = from + 60;
                std::vector<FixedPoint> segment;
                for (int a = from; a <= to; a += 15) segment.push_back(PolarPoint(c, c, 38, a));
                for (int a = to; a >= from; a -= 15) segment.push_back(PolarPoint(c, c, 28, a));
                parts.push_back({segment, {}, hull});
            }
        }
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                for (const Part& part : parts) {
                    if (!Art_PixelInPolygon(part.outline, x, y)) continue;
                    if (!part.hole.empty() && Art_PixelInPolygon(part.hole, x, y)) continue;
                    canvas.Set(x, y, Rgba_Scale(part.colour, 200 + 56 * (size - y) / size));
                }
            }
        }
        return canvas;
    }
    if (graphic == kWormhole) {
        Canvas canvas(96, 96);
        for (int y = 0; y < 96; ++y) {
            for (int x = 0; x < 96; ++x) {
                const double dx = x - 47.5;
                const double dy = y - 47.5;
                const double r = std::sqrt(dx * dx + dy * dy);
                if (r > 46) continue;
                const double swirl = std::sin(std::atan2(dy, dx) * 3 + r * 0.25);
                const int level = static_cast<int>(120 + 120 * swirl * (1 - r / 46));
                canvas.Set(x, y,
                           {static_cast<std::uint8_t>(std::clamp(level / 2, 0, 255)),
                            static_cast<std::uint8_t>(std::clamp(level / 3, 0, 255)),
                            static_cast<std::uint8_t>(std::clamp(level + 40, 0, 255)), 255});
            }
        }
        return canvas;
    }
    Canvas canvas(64, 64);  // rubble: a few grey lumps
    const std::array<std::array<int, 3>, 5> lumps = {
        {{20, 24, 9}, {40, 20, 7}, {34, 42, 11}, {14, 44, 6}, {48, 46, 5}}};
    for (const auto& lump : lumps) {
        for (int y = lump[1] - lump[2]; y <= lump[1] + lump[2]; ++y) {
            for (int x = lump[0] - lump[2]; x <= lump[0] + lump[2]; ++x) {
                const int dx = x - lump[0];
                const int dy = y - lump[1];
                if (dx * dx + dy * dy <= lump[2] * lump[2]) canvas.Set(x, y, {110, 100, 95, 255});
            }
        }
    }
    return canvas;
}

// The frames of a stellar's sheet. A station blinks the lights at its arm tips in turn, between
// dark frames (frame 0). A hypergate is a door of 10 frames: shut at 0, its field brightening over
// 1..5 and a bright spoke turning round it over the open loop 5..9.
std::vector<Canvas> StellarFrames(int graphic) {
    const Canvas picture = StellarPicture(graphic);
    std::vector<Canvas> frames = {picture};
    if (graphic == kStation) {
        const int c = picture.Width() / 2;
        const std::array<std::array<int, 2>, 4> tips = {{{c, c - 43}, {c + 43, c}, {c, c + 43}, {c - 43, c}}};
        const std::array<Rgba, 3> lights = {{{255, 70, 60, 255}, {90, 255, 120, 255}, {255, 255, 255, 255}}};
        for (int f = 1; f <= 3; ++f) {
            Canvas frame = picture;
            for (std::size_t t = 0; t < tips.size(); ++t) {
                if (static_cast<int>(t) % 3 != f - 1 && !(f == 3 && t == 3)) continue;
                frame.FillRect(tips[t][0] - 3, tips[t][1] - 3, 6, 6, lights[static_cast<std::size_t>(f - 1)]);
            }
            // The hub's core flares with the lights.
            frame.FillRect(c - 3, c - 3, 6, 6, lights[static_cast<std::size_t>(f - 1)]);
            frames.push_back(std::move(frame));
        }
    } else if (graphic == kGate) {
        const int size = picture.Width();
        const double c = size / 2.0;
        for (int f = 1; f < 10; ++f) {
            Canvas frame = picture;
            const double open = std::min(f, 5) / 5.0;
            const double spoke = (f - 5) * 72.0 * std::numbers::pi / 180.0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const double dx = x + 0.5 - c;
                    const double dy = y + 0.5 - c;
                    const double r = std::hypot(dx, dy);
                    if (r > 25.0) continue;
                    double glow = open * (0.5 + 0.5 * (1.0 - r / 25.0));
                    if (f >= 5) {
                        double turn = std::fabs(std::remainder(std::atan2(dy, dx) - spoke, 2.0 * std::numbers::pi));
                        if (turn < 0.35) glow = std::min(1.0, glow + 0.5 * (1.0 - turn / 0.35));
                    }
                    const auto mix = [glow](int from, int to) {
                        return static_cast<std::uint8_t>(std::lround(from + (to - from) * glow));
                    };
                    frame.Set(x, y, {mix(40, 170), mix(80, 240), mix(160, 255), 255});
                }
            }
            frames.push_back(std::move(frame));
        }
    }
    return frames;
}

void AddSpin(DemoArchive& archive, std::int16_t id, int width, int height, int across, int down,
             const std::string& name) {
    const game::SpinSpec spin{static_cast<std::uint16_t>(id),     0,
                              static_cast<std::uint16_t>(width),  static_cast<std::uint16_t>(height),
                              static_cast<std::uint16_t>(across), static_cast<std::uint16_t>(down)};
    archive.Add(game::kSpinResourceType, id, kit::SpinWriter::Build(spin), name);
}

// An asteroid of type t: a lumpy polygon turning 10 degrees per frame.
Bytes AsteroidSheet(int type, DemoRandom& random) {
    const int size = 16 + 6 * type;
    std::vector<std::pair<int, int>> shape;  // (u, v) in hundredths of the half size
    const int corners = 7 + type;
    for (int k = 0; k < corners; ++k) {
        const double angle = 2 * std::numbers::pi * k / corners;
        const int radius = 60 + random.Below(35);
        shape.emplace_back(static_cast<int>(std::lround(std::cos(angle) * radius)),
                           static_cast<int>(std::lround(std::sin(angle) * radius)));
    }
    const Rgba colour = type % 2 == 0 ? Rgba{130, 115, 100, 255} : Rgba{100, 105, 120, 255};
    std::vector<Canvas> frames;
    const std::int64_t half = std::int64_t{size} * kFixedOne / 2;
    for (int f = 0; f < 36; ++f) {
        std::vector<FixedPoint> outline;
        for (const auto& [u, v] : shape) {
            outline.push_back(Art_RotateOntoCanvas(half * u / 100, half * v / 100, f * 10, size, size));
        }
        Canvas canvas(size, size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (Art_PixelInPolygon(outline, x, y)) {
                    canvas.Set(x, y, Rgba_Scale(colour, 300 - 160 * (x + y) / (2 * size)));
                }
            }
        }
        frames.push_back(std::move(canvas));
    }
    return Art_Rled(frames);
}

// A nebula picture: soft clouds of two colours in steps of 16, so that rows pack into runs.
Bytes NebulaPicture(int width, int height, Rgba inner, Rgba outer, std::uint64_t shape) {
    Canvas canvas(width, height, {0, 0, 0, 255});
    const double fx = 1.5 + static_cast<double>(shape % 7) * 0.3;
    const double fy = 1.2 + static_cast<double>((shape >> 8) % 5) * 0.35;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = (x + 0.5) / width * 2 - 1;
            const double v = (y + 0.5) / height * 2 - 1;
            const double wave = 0.5 + 0.25 * std::sin(u * fx * 3.1) + 0.25 * std::cos(v * fy * 2.7 + u);
            const double fall = std::max(0.0, 1 - (u * u + v * v));
            const int density = static_cast<int>(fall * wave * 256) & ~15;
            if (density <= 0) continue;
            Rgba colour = Rgba_Mix(outer, inner, std::min(256, density * 2));
            colour = Rgba_Scale(colour, std::min(256, density + 40));
            colour.r &= 0xF0;
            colour.g &= 0xF0;
            colour.b &= 0xF0;
            canvas.Set(x, y, colour);
        }
    }
    return Art_Pict(canvas);
}

struct SystemDraft {
    int x = 0;
    int y = 0;
    std::string name;
    std::vector<int> links;     // indexes
    std::vector<int> stellars;  // indexes into the stellar drafts
    std::int16_t government = -1;
    int twin_of = -1;
    std::string visibility;  // empty: always visible
};

int Distance2(const SystemDraft& a, const SystemDraft& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

void Link(std::vector<SystemDraft>& systems, int a, int b) {
    if (a == b) return;
    auto& la = systems[static_cast<std::size_t>(a)].links;
    auto& lb = systems[static_cast<std::size_t>(b)].links;
    if (std::find(la.begin(), la.end(), b) != la.end()) return;
    if (la.size() >= 16 || lb.size() >= 16) return;
    la.push_back(b);
    lb.push_back(a);
}

int Find(std::vector<int>& parent, int i) {
    while (parent[static_cast<std::size_t>(i)] != i) {
        i = parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
    }
    return i;
}

// Hop counts from one system over the links.
std::vector<int> Hops(const std::vector<SystemDraft>& systems, int from) {
    std::vector<int> hops(systems.size(), -1);
    std::queue<int> queue;
    hops[static_cast<std::size_t>(from)] = 0;
    queue.push(from);
    while (!queue.empty()) {
        const int s = queue.front();
        queue.pop();
        for (const int n : systems[static_cast<std::size_t>(s)].links) {
            if (hops[static_cast<std::size_t>(n)] < 0) {
                hops[static_cast<std::size_t>(n)] = hops[static_cast<std::size_t>(s)] + 1;
                queue.push(n);
            }
        }
    }
    return hops;
}

constexpr std::uint32_t kFoodPriceBits = 0x70000000;
constexpr std::uint32_t kFoodLow = 0x10000000;
// The exchange: Food high, Industrial medium, Medical Supplies low, Metal high.
constexpr std::int32_t kExchangePriceBits = 0x40000000 | 0x02000000 | 0x00100000 | 0x00004000;

// Price bits of commodity n: one of low (1), medium (2) or high (4) in the three bits 0x70000000 >> 4n.
std::int32_t TradeBits(DemoRandom& random) {
    std::uint32_t bits = 0x02;
    for (int n = 0; n < 6; ++n) {
        const std::uint32_t level = std::uint32_t{1} << random.Below(3);
        bits |= level << (28 - 4 * n);
    }
    return static_cast<std::int32_t>(bits);
}

}  // namespace

void DemoGalaxy_Add(DemoRandom& random, DemoContents& contents, DemoArchive& archive) {
    DemoNames names(random);

    // Positions: rejection sampling keeps every pair at least kMinDistance apart.
    const int count = random.Range(44, 56);
    std::vector<SystemDraft> systems;
    for (int tries = 0; static_cast<int>(systems.size()) < count - 1 && tries < 20000; ++tries) {
        SystemDraft draft;
        draft.x = random.Range(-kHalfWidth, kHalfWidth);
        draft.y = random.Range(-kHalfHeight, kHalfHeight);
        const bool clear = std::all_of(systems.begin(), systems.end(), [&](const SystemDraft& other) {
            return Distance2(draft, other) >= kMinDistance * kMinDistance;
        });
        if (clear) systems.push_back(draft);
    }
    for (SystemDraft& system : systems) system.name = names.Next();

    // Links: each system to its two to four nearest, then the closest pair between any two
    // separate groups until the map is one piece.
    const int placed = static_cast<int>(systems.size());
    for (int i = 0; i < placed; ++i) {
        std::vector<int> order(static_cast<std::size_t>(placed));
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const int da = Distance2(systems[static_cast<std::size_t>(i)], systems[static_cast<std::size_t>(a)]);
            const int db = Distance2(systems[static_cast<std::size_t>(i)], systems[static_cast<std::size_t>(b)]);
            return da != db ? da < db : a < b;
        });
        const int wanted = random.Range(2, 4);
        for (int k = 1; k <= wanted && k < placed; ++k) Link(systems, i, order[static_cast<std::size_t>(k)]);
    }
    for (;;) {
        std::vector<int> parent(static_cast<std::size_t>(placed));
        std::iota(parent.begin(), parent.end(), 0);
        for (int i = 0; i < placed; ++i) {
            for (const int n : systems[static_cast<std::size_t>(i)].links) {
                parent[static_cast<std::size_t>(Find(parent, i))] = Find(parent, n);
            }
        }
        int best_a = -1;
        int best_b = -1;
        int best = 0;
        for (int a = 0; a < placed; ++a) {
            for (int b = a + 1; b < placed; ++b) {
                if (Find(parent, a) == Find(parent, b)) continue;
                const int d = Distance2(systems[static_cast<std::size_t>(a)], systems[static_cast<std::size_t>(b)]);
                if (best_a < 0 || d < best) {
                    best = d;
                    best_a = a;
                    best_b = b;
                }
            }
        }
        if (best_a < 0) break;
        Link(systems, best_a, best_b);
    }

    // Territories: the Concord grows from one system, the League from the system farthest from it,
    // the Enclave from one at least three jumps from both and stays small.
    const int concord_seed = random.Below(placed);
    const std::vector<int> from_concord = Hops(systems, concord_seed);
    int league_seed = 0;
    for (int i = 0; i < placed; ++i) {
        if (from_concord[static_cast<std::size_t>(i)] > from_concord[static_cast<std::size_t>(league_seed)]) {
            league_seed = i;
        }
    }
    const std::vector<int> from_league = Hops(systems, league_seed);
    int enclave_seed = -1;
    for (int i = 0; i < placed && enclave_seed < 0; ++i) {
        const int candidate = (concord_seed + 1 + i) % placed;
        if (from_concord[static_cast<std::size_t>(candidate)] >= 3 &&
            from_league[static_cast<std::size_t>(candidate)] >= 3) {
            enclave_seed = candidate;
        }
    }
    if (enclave_seed < 0) enclave_seed = (concord_seed + placed / 2) % placed;
    struct Claim {
        std::int16_t government;
        int seed;
        int quota;
    };
    const std::array<Claim, 3> claims = {{{kGovernmentConcord, concord_seed, placed * 2 / 5},
                                          {kGovernmentLeague, league_seed, placed * 3 / 10},
                                          {kGovernmentEnclave, enclave_seed, 4}}};
    std::array<std::vector<int>, 3> frontier;
    std::array<int, 3> held{};
    for (std::size_t c = 0; c < claims.size(); ++c) {
        if (systems[static_cast<std::size_t>(claims[c].seed)].government < 0) {
            systems[static_cast<std::size_t>(claims[c].seed)].government = claims[c].government;
            frontier[c] = {claims[c].seed};
            held[c] = 1;
        }
    }
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t c = 0; c < claims.size(); ++c) {
            std::vector<int> next;
            for (const int s : frontier[c]) {
                for (const int n : systems[static_cast<std::size_t>(s)].links) {
                    if (held[c] >= claims[c].quota || systems[static_cast<std::size_t>(n)].government >= 0) continue;
                    systems[static_cast<std::size_t>(n)].government = claims[c].government;
                    next.push_back(n);
                    ++held[c];
                    grew = true;
                }
            }
            frontier[c] = std::move(next);
        }
    }

    // The twin: one more system at the position of a system other than the start, with the same
    // links, so that the loader folds it into that system's group.
    int twin_partner = random.Below(placed);
    if (twin_partner == concord_seed) twin_partner = (twin_partner + 1) % placed;
    {
        SystemDraft twin = systems[static_cast<std::size_t>(twin_partner)];
        twin.name = names.Next();
        twin.twin_of = twin_partner;
        twin.stellars.clear();
        // One of the pair at a time: the story bit swaps them.
        twin.visibility = "b" + std::to_string(kTwinControlBit);
        systems[static_cast<std::size_t>(twin_partner)].visibility = "!b" + std::to_string(kTwinControlBit);
        systems.push_back(twin);
    }
    const int total = static_cast<int>(systems.size());

    // Stellars: one per system, then more until the total is reached, at most four per system.
    struct StellarDraft {
        std::string name;
        int system = 0;
        DemoStellarKind kind = DemoStellarKind::Planet;
        std::int32_t flags = 0;
        std::uint16_t flags2 = 0;
        std::int16_t graphic = 0;
        std::vector<int> destinations;
        bool defended = false;
        bool destructible = false;
        std::int16_t gravity = 0;  // pull on the player's ship, 0 none
        std::int16_t government = -1;
        std::int16_t tolerance = 0;  // the record that lands without a bribe
        std::int16_t tribute = 0;
        std::int16_t defence_dude = -1;
        std::int16_t defence_listed = 0;
        std::string dominate_script;
        std::string release_script;
        std::int16_t defence_weapon = -1;  // a weapon id, -1 none
        bool fixed_place = false;          // placed at (x, y) below without a draw
        std::int16_t x = 0;
        std::int16_t y = 0;
        std::int16_t departure_heading = -1;  // degrees ships take off along; -1 any
    };
    std::vector<StellarDraft> stellars;
    auto add_stellar = [&](int system) {
        StellarDraft draft;
        draft.system = system;
        draft.name = names.Next();
        systems[static_cast<std::size_t>(system)].stellars.push_back(static_cast<int>(stellars.size()));
        stellars.push_back(draft);
        return static_cast<int>(stellars.size()) - 1;
    };
    for (int s = 0; s < total; ++s) add_stellar(s);
    const int start_station = add_stellar(concord_seed);
    const int wanted_stellars = std::max(random.Range(60, 100), total + 1);
    while (static_cast<int>(stellars.size()) < wanted_stellars) {
        const int s = random.Below(total);
        if (systems[static_cast<std::size_t>(s)].stellars.size() < 4) add_stellar(s);
    }
    // The worlds to hail beside the start port, drafted last so that the rest of the galaxy stays
    // as it was.
    const int bribe_world = add_stellar(concord_seed);
    const int tribute_world = add_stellar(concord_seed);
    const int fortress_world = add_stellar(concord_seed);
    // The near end of the wormhole pair, at the start system's rim, drafted last with a name and
    // place of its own, so that it draws nothing and the rest of the demo stays as it was.
    const int home_wormhole = static_cast<int>(stellars.size());
    {
        StellarDraft draft;
        draft.system = concord_seed;
        draft.name = "Verge Rift";
        systems[static_cast<std::size_t>(concord_seed)].stellars.push_back(home_wormhole);
        stellars.push_back(draft);
    }

    // Kinds. The start system's first stellar is a full port; then the gates, the wormhole, the
    // defended and the destructible stellars in other systems; the rest by chance.
    auto stellar_of = [&](int system, std::size_t k) { return systems[static_cast<std::size_t>(system)].stellars[k]; };
    std::vector<bool> special(stellars.size(), false);
    const int start_port = stellar_of(concord_seed, 0);
    special[static_cast<std::size_t>(start_port)] = true;
    special[static_cast<std::size_t>(start_station)] = true;
    for (const int hail_world : {bribe_world, tribute_world, fortress_world, home_wormhole}) {
        special[static_cast<std::size_t>(hail_world)] = true;
    }
    const int defended = stellar_of(enclave_seed, 0);
    special[static_cast<std::size_t>(defended)] = true;
    // A system for one of the special stellars: not the start, the twin's partner or one already
    // holding a special stellar. Some always remains: at least 43 systems for six specials.
    auto free_system = [&](int avoid) {
        for (;;) {
            const int s = random.Below(placed);
            const int first = stellar_of(s, 0);
            if (s != concord_seed && s != avoid && s != twin_partner && !special[static_cast<std::size_t>(first)]) {
                return s;
            }
        }
    };
    const int gate_a_system = free_system(-1);
    const int gate_b_system = free_system(gate_a_system);
    const int gate_a = stellar_of(gate_a_system, 0);
    const int gate_b = stellar_of(gate_b_system, 0);
    // A ship that goes through a gate comes out in the system of the hyperlink listed at the gate's
    // own place in its system's lists: each gate system lists the other first.
    for (const auto& [from, to] : {std::pair{gate_a_system, gate_b_system}, std::pair{gate_b_system, gate_a_system}}) {
        auto& links = systems[static_cast<std::size_t>(from)].links;
        links.erase(std::remove(links.begin(), links.end(), to), links.end());
        links.insert(links.begin(), to);
    }
    special[static_cast<std::size_t>(gate_a)] = special[static_cast<std::size_t>(gate_b)] = true;
    const int wormhole = stellar_of(free_system(-1), 0);
    special[static_cast<std::size_t>(wormhole)] = true;
    const int destructible = stellar_of(free_system(-1), 0);
    special[static_cast<std::size_t>(destructible)] = true;
    // The hazard system around the destructible station: an asteroid field, a gun platform of the
    // system's government and a star that burns up whatever touches it. Their names and places are
    // fixed, so that the rest of the galaxy stays as it was.
    const int hazard_system = stellars[static_cast<std::size_t>(destructible)].system;
    auto add_fixed_stellar = [&](const char* name, std::int16_t x, std::int16_t y) {
        StellarDraft draft;
        draft.system = hazard_system;
        draft.name = name;
        draft.fixed_place = true;
        draft.x = x;
        draft.y = y;
        systems[static_cast<std::size_t>(hazard_system)].stellars.push_back(static_cast<int>(stellars.size()));
        stellars.push_back(draft);
        special.push_back(true);
        return static_cast<int>(stellars.size()) - 1;
    };
    const int gun_platform = add_fixed_stellar("Warden Battery", 620, -560);
    // A moon of the start system that no one lives on: it lands without clearance, and offers
    // nothing but the way out. Far out, so that the port stays the nearest landing.
    const int pale_moon = [&] {
        StellarDraft draft;
        draft.system = concord_seed;
        draft.name = "Pale Moon";
        draft.fixed_place = true;
        draft.x = 1500;
        draft.y = -1300;
        systems[static_cast<std::size_t>(concord_seed)].stellars.push_back(static_cast<int>(stellars.size()));
        stellars.push_back(draft);
        special.push_back(true);
        return static_cast<int>(stellars.size()) - 1;
    }();
    const int deadly_star = add_fixed_stellar("Cinder Eye", -900, 760);
    // A trading station of the start system that always counts as dominated, so it trades at the
    // dominated factor. Far out, so that the port stays the nearest landing.
    const int exchange = [&] {
        StellarDraft draft;
        draft.system = concord_seed;
        draft.name = "Tithe Exchange";
        draft.fixed_place = true;
        draft.x = -1700;
        draft.y = 1500;
        systems[static_cast<std::size_t>(concord_seed)].stellars.push_back(static_cast<int>(stellars.size()));
        stellars.push_back(draft);
        special.push_back(true);
        return static_cast<int>(stellars.size()) - 1;
    }();

    for (std::size_t i = 0; i < stellars.size(); ++i) {
        StellarDraft& s = stellars[i];
        if (static_cast<int>(i) == start_port) {
            s.flags = 0x01 | 0x04 | 0x08 | 0x40 | TradeBits(random);
            s.graphic = static_cast<std::int16_t>(kPlanetFirst + 1);
        } else if (static_cast<int>(i) == start_station) {
            s.kind = DemoStellarKind::Station;
            s.flags = 0x01 | 0x10 | 0x04;
            s.graphic = kStation;
            // Ships leave the station along its departure lane, due east.
            s.flags2 = 0x0010;
            s.departure_heading = 90;
        } else if (static_cast<int>(i) == gate_a || static_cast<int>(i) == gate_b) {
            s.kind = DemoStellarKind::Hypergate;
            s.flags = 0x01 | 0x20;
            s.flags2 = 0x1000;
            s.graphic = kGate;
            s.destinations = {static_cast<int>(i) == gate_a ? gate_b : gate_a};
        } else if (static_cast<int>(i) == wormhole) {
            s.kind = DemoStellarKind::Wormhole;
            s.flags = 0x01 | 0x20;
            s.flags2 = 0x2000;
            s.graphic = kWormhole;
            s.destinations = {home_wormhole};
            // The one stellar with gravity: strong near its centre, faint across the system.
            s.gravity = 400;
        } else if (static_cast<int>(i) == home_wormhole) {
            s.kind = DemoStellarKind::Wormhole;
            s.flags = 0x01 | 0x20;
            s.flags2 = 0x2000;
            s.graphic = kWormhole;
            s.destinations = {wormhole};
        } else if (static_cast<int>(i) == bribe_world) {
            // A Guild world that lands only players of good standing, and takes bribes.
            s.flags = 0x01 | 0x04;
            s.graphic = static_cast<std::int16_t>(kPlanetFirst + 2);
            s.government = kGovernmentGuild;
            s.tolerance = 10;
        } else if (static_cast<int>(i) == tribute_world) {
            // Undefended: the first demand of a strong enough player makes it surrender.
            s.flags = 0x01;
            s.graphic = static_cast<std::int16_t>(kPlanetFirst + 3);
            s.government = kGovernmentGuild;
            s.tolerance = -32767;
            s.tribute = 1500;
            s.dominate_script = "B40";
            s.release_script = "!40";
        } else if (static_cast<int>(i) == fortress_world) {
            // Five defenders, launched in waves of three (1000 + 10 x 5 + 3).
            s.flags = 0x01 | 0x04;
            s.graphic = static_cast<std::int16_t>(kPlanetFirst + 5);
            s.government = kGovernmentEnclave;
            s.tolerance = -32767;
            s.tribute = 4000;
            s.defence_dude = kDudeEnclaveGuard;
            s.defence_listed = 1053;
        } else if (static_cast<int>(i) == gun_platform) {
            // Not landable; its battery fires at the ships its government objects to.
            s.kind = DemoStellarKind::Station;
            s.flags = 0x10 | 0x20;
            s.graphic = kStation;
            s.government = systems[static_cast<std::size_t>(hazard_system)].government;
            s.defence_weapon = kStellarBattery;
        } else if (static_cast<int>(i) == pale_moon) {
            s.kind = DemoStellarKind::Uninhabited;
            s.flags = 0x01 | 0x20;
            s.graphic = static_cast<std::int16_t>(kPlanetFirst + 6);
        } else if (static_cast<int>(i) == exchange) {
            // Food and Metal dear, Industrial at the base price, Medical Supplies cheap; no Luxury
            // Goods or Equipment.
            s.kind = DemoStellarKind::Station;
            s.flags = 0x01 | 0x02 | 0x10 | kExchangePriceBits;
            s.flags2 = 0x0020;  // always dominated
            s.graphic = kStation;
        } else if (static_cast<int>(i) == deadly_star) {
            s.kind = DemoStellarKind::Uninhabited;
            s.flags = 0x20;
            s.flags2 = 0x0100;  // deadly to touch
            s.graphic = static_cast<std::int16_t>(kPlanetFirst + 7);
        } else if (static_cast<int>(i) == destructible) {
            s.kind = DemoStellarKind::Station;
            s.flags = 0x01 | 0x10 | TradeBits(random);
            s.graphic = kStation;
            s.destructible = true;
        } else {
            const int roll = random.Below(100);
            if (roll < 15) {
                s.kind = DemoStellarKind::Station;
                s.flags = 0x01 | 0x10 | (random.Chance(50) ? TradeBits(random) : 0) | (random.Chance(50) ? 0x04 : 0);
                s.graphic = kStation;
            } else if (roll < 30) {
                s.kind = DemoStellarKind::Uninhabited;
                s.flags = 0x20 | (random.Chance(30) ? 0x01 : 0);
                s.graphic = static_cast<std::int16_t>(random.Chance(25) ? kRingedGiant : random.Below(kPlanetGraphics));
            } else {
                s.flags = 0x01;
                if (random.Chance(75)) s.flags |= TradeBits(random);
                if (random.Chance(40)) s.flags |= 0x04;
                if (random.Chance(25)) s.flags |= 0x08;
                s.graphic = static_cast<std::int16_t>(random.Below(kPlanetGraphics));
            }
        }
        if (static_cast<int>(i) == defended) {
            s.defended = true;
            s.kind = DemoStellarKind::Planet;
            s.flags = 0x01 | 0x04 | TradeBits(random);
            s.graphic = static_cast<std::int16_t>(kPlanetFirst + 4);
        }
        // Station lights fall back to the dark frame between flashes.
        if (s.graphic == kStation) s.flags2 |= 0x0001;
        // Every inhabited port with a shipyard has a bar too.
        if ((s.flags & 0x01) != 0 && (s.flags & 0x08) != 0 && (s.flags & 0x20) == 0) s.flags |= 0x40;
        // Most markets lack one commodity (chosen by the stellar's place in the list, without a
        // draw); the start port sells food cheaply, to be sold dearly at the exchange.
        if ((s.flags & 0x02) != 0 && static_cast<int>(i) != exchange) {
            auto bits = static_cast<std::uint32_t>(s.flags);
            if (static_cast<int>(i) == start_port) {
                bits = (bits & ~kFoodPriceBits) | kFoodLow;
            } else if (i % 4 != 0) {
                bits &= ~(kFoodPriceBits >> (4 * (i % 6)));
            }
            s.flags = static_cast<std::int32_t>(bits);
        }
    }

    // Records, in id order: systems from 128, stellars from 128 in the order drafted.
    // Hazards: one level of each word the starmap gives (asteroids below 4, 4..6 and 7 or more;
    // interference below 34, 34..66, 67 or more; murk below 31, 31..60, 61 or more) is placed in
    // a system first, then more by chance; the start system stays clear.
    const std::array<std::int16_t, 3> asteroid_levels = {2, 5, 12};
    const std::array<std::int16_t, 3> interference_levels = {20, 60, 90};
    const std::array<std::int16_t, 3> murk_levels = {20, 45, 90};
    struct Hazard {
        int asteroids = -1;  // level index, -1 none
        int interference = -1;
        int murk = -1;
    };
    std::vector<Hazard> hazards(static_cast<std::size_t>(total));
    {
        std::vector<int> order;
        for (int s = 0; s < placed; ++s) {
            if (s != concord_seed) order.push_back(s);
        }
        for (std::size_t k = order.size(); k > 1; --k) {
            std::swap(order[k - 1], order[static_cast<std::size_t>(random.Below(static_cast<int>(k)))]);
        }
        for (std::size_t k = 0; k < order.size(); ++k) {
            Hazard& h = hazards[static_cast<std::size_t>(order[k])];
            if (k < 3) {
                h.asteroids = static_cast<int>(k);
            } else if (k < 6) {
                h.interference = static_cast<int>(k - 3);
            } else if (k < 9) {
                h.murk = static_cast<int>(k - 6);
            } else if (random.Chance(25)) {
                h.asteroids = random.Below(3);
            } else if (random.Chance(10)) {
                h.interference = random.Below(3);
            } else if (random.Chance(10)) {
                h.murk = random.Below(3);
            }
        }
    }
    for (int s = 0; s < total; ++s) {
        const SystemDraft& draft = systems[static_cast<std::size_t>(s)];
        const auto id = static_cast<std::int16_t>(kFirstId + s);
        kit::SystemWriter record(kit::kSystemRecordLength);
        record.Position(static_cast<std::int16_t>(draft.x), static_cast<std::int16_t>(draft.y))
            .AvgShips(static_cast<std::int16_t>(random.Range(2, 6)))
            .Government(draft.government)
            .Dude(0, kDudeTraders, 60);
        if (!draft.visibility.empty()) record.Text150(draft.visibility);
        for (std::size_t k = 0; k < draft.links.size(); ++k) {
            record.Link(k, static_cast<std::int16_t>(kFirstId + draft.links[k]));
        }
        for (std::size_t k = 0; k < draft.stellars.size(); ++k) {
            record.Stellar(k, static_cast<std::int16_t>(kFirstId + draft.stellars[k]));
        }
        // A system's fleets are dude entries with negative ids (-128 - fleet index) and a weight; the
        // Concord's own systems also call its relief fleet when a ship asks for reinforcements.
        switch (draft.government) {
            case kGovernmentConcord:
                record.Dude(1, kDudeConcordNavy, 40).Dude(2, static_cast<std::int16_t>(-kFirstId), 30);
                if (s % 3 == 0) record.Index406(kFleetConcordRelief).Value408(400).Value410(5);
                break;
            case kGovernmentLeague:
                record.Dude(1, kDudeLeagueFleet, 40).Dude(2, static_cast<std::int16_t>(-kFirstId - 1), 30);
                break;
            case kGovernmentEnclave:
                record.Dude(1, kDudeEnclaveGuard, 40);
                break;
            default:
                record.Dude(1, kDudeReavers, 40).Dude(2, static_cast<std::int16_t>(-kFirstId - 2), 20);
                break;
        }
        // Personalities by their chances: now and then one of the three captains, in some systems a
        // captain for sure, and the derelict hulk adrift in a few.
        if (random.Chance(15)) record.Personality(0, static_cast<std::int16_t>(kFirstId + random.Below(3)), 30);
        if (s % 5 == 1) record.Personality(1, static_cast<std::int16_t>(kFirstId + (s / 5) % 3), 100);
        if (s % 7 == 3) record.Personality(2, kPersonalityDerelict, 60);
        // The castaway's hulk always drifts one jump from the start.
        if (!systems[static_cast<std::size_t>(concord_seed)].links.empty() &&
            s == systems[static_cast<std::size_t>(concord_seed)].links.front()) {
            record.Personality(3, kPersonalityCastaway, 100);
            contents.castaway_system = id;
        }
        const Hazard& hazard = hazards[static_cast<std::size_t>(s)];
        if (hazard.asteroids >= 0) {
            record.Asteroids(asteroid_levels[static_cast<std::size_t>(hazard.asteroids)],
                             static_cast<std::uint16_t>(1 + random.Below(15)));
            // Prospectors work the rocks.
            record.Dude(3, kDudeProspectors, 40);
        }
        if (s == hazard_system) {
            // Every demo rock type; a system that already had a field keeps its size, so that each
            // word of the starmap's hazards still names some system.
            const std::int16_t rocks = hazard.asteroids >= 0
                                           ? asteroid_levels[static_cast<std::size_t>(hazard.asteroids)]
                                           : kHazardAsteroids;
            record.Asteroids(rocks, 0x000F);
        }
        if (hazard.interference >= 0) {
            record.Interference(interference_levels[static_cast<std::size_t>(hazard.interference)]);
        }
        if (hazard.murk >= 0) record.Murk(murk_levels[static_cast<std::size_t>(hazard.murk)]);
        if (random.Chance(20)) record.MessageId(static_cast<std::int16_t>(1 + random.Below(3)));
        record.ColourBytes(static_cast<std::uint8_t>(random.Below(24)), static_cast<std::uint8_t>(random.Below(20)),
                           static_cast<std::uint8_t>(8 + random.Below(30)));
        archive.Add(kit::SystemWriter::Type(), id, record.Build(), draft.name);

        DemoSystem entry;
        entry.id = id;
        entry.name = draft.name;
        entry.x = static_cast<std::int16_t>(draft.x);
        entry.y = static_cast<std::int16_t>(draft.y);
        for (const int n : draft.links) entry.links.push_back(static_cast<std::int16_t>(kFirstId + n));
        for (const int n : draft.stellars) entry.stellars.push_back(static_cast<std::int16_t>(kFirstId + n));
        entry.government = draft.government;
        entry.twin_of = draft.twin_of < 0 ? std::int16_t{-1} : static_cast<std::int16_t>(kFirstId + draft.twin_of);
        entry.visibility = draft.visibility;
        contents.systems.push_back(std::move(entry));
    }

    for (std::size_t i = 0; i < stellars.size(); ++i) {
        const StellarDraft& draft = stellars[i];
        const auto id = static_cast<std::int16_t>(kFirstId + i);
        const auto& in_system = systems[static_cast<std::size_t>(draft.system)].stellars;
        const auto position =
            static_cast<int>(std::find(in_system.begin(), in_system.end(), static_cast<int>(i)) - in_system.begin());
        std::int16_t x = draft.x;
        std::int16_t y = draft.y;
        std::int16_t tech_level = 1;
        if (!draft.fixed_place) {
            const bool drawn = static_cast<int>(i) != home_wormhole;
            const double angle = (drawn ? random.Below(360) : kHomeWormholeDegrees) * std::numbers::pi / 180.0;
            const int radius = position == 0 && draft.kind != DemoStellarKind::Hypergate ? 0 : 260 + 240 * position;
            x = static_cast<std::int16_t>(std::lround(radius * std::cos(angle)));
            y = static_cast<std::int16_t>(std::lround(radius * std::sin(angle)));
            tech_level = static_cast<std::int16_t>(drawn ? 1 + random.Below(4) : 1);
        }
        kit::StellarWriter record(kit::kStellarRecordLength);
        record.Position(x, y)
            .Graphic(draft.graphic)
            .Flags(draft.flags)
            .Flags2(draft.flags2)
            .TechLevel(tech_level)
            .Government(-1)
            // Station lights blink every 0.2 s; gate doors step every 1/15 s.
            .AnimationDelay(static_cast<std::int16_t>(draft.graphic == kStation ? 6 : draft.graphic == kGate ? 2 : 0))
            .DefenceWeapon(-1)
            .DestructionExplosion(-1)
            .Gravity(draft.gravity)
            .Text54(draft.dominate_script)
            .Text309(draft.release_script);
        if (draft.government >= 0) {
            record.Government(draft.government).LandingMinimum(draft.tolerance).Tribute(draft.tribute);
        }
        if (draft.defence_dude >= 0) {
            record.Index28(draft.defence_dude).DefenceCount(draft.defence_listed).DefenceWeapon(129);
        }
        if (draft.departure_heading >= 0) record.Value26(draft.departure_heading);
        for (std::size_t k = 0; k < draft.destinations.size(); ++k) {
            record.IdList(k, static_cast<std::int16_t>(kFirstId + draft.destinations[k]));
        }
        const std::int16_t system_government = systems[static_cast<std::size_t>(draft.system)].government;
        if (system_government == kGovernmentLeague) {
            record.LandingMinimum(kLeagueLandingMinimum);
        } else if (system_government == kGovernmentEnclave) {
            record.LandingMinimum(kEnclaveLandingMinimum);
        }
        if (draft.defended) {
            record.Government(kGovernmentEnclave).Index28(kDudeEnclaveGuard).DefenceCount(4).DefenceWeapon(129);
        }
        if (draft.defence_weapon >= 0) {
            record.Government(draft.government).DefenceWeapon(draft.defence_weapon);
        }
        if (draft.destructible) {
            record.Strength(4000).DestroyedGraphic(kRubble).DestructionExplosion(3).RegenDays(30);
        }
        if (static_cast<int>(i) == start_station) {
            record.LandingFee(kStartStationFee);  // named in the clearance hail
        }
        if (static_cast<int>(i) == start_port) {
            // The spaceport's own view, and the sounds of its docks every few seconds. Its outfitter
            // and shipyard sell everything, so their lists run to a second page.
            record.CustomPicture(kStartPortPicture).Value26(kPortAmbientSnd).TechLevel(kStartPortTechLevel);
        }
        if (static_cast<int>(i) == bribe_world) {
            record.LandingFee(kBribeWorldFee);
            // Its docks hum without a pause. The same field is a departure lane's heading elsewhere,
            // so the hum stays off the start station, whose traffic leaves along its lane.
            record.Value26(kStationAmbientSnd).Flags2(static_cast<std::uint16_t>(draft.flags2 | 0x0010));
        }
        archive.Add(kit::StellarWriter::Type(), id, record.Build(), draft.name);
        if (static_cast<int>(i) == start_port) {
            // The port's description changes once the player has made a Guild world surrender.
            archive.Add(game::kDescResourceType, id,
                        kit::DescWriter::Build("The capital docks of " + draft.name +
                                                   ", loud with haulers and hawkers. "
                                                   "{B40 \"Word of your conquest has reached the docks.\" "
                                                   "\"Nobody here knows your name yet.\"}",
                                               0, {}));
        } else if ((draft.flags & 0x01) != 0 && (draft.flags & 0x20) == 0) {
            const std::string& system_name = systems[static_cast<std::size_t>(draft.system)].name;
            const std::string what = draft.kind == DemoStellarKind::Station ? "A station" : "A world";
            archive.Add(game::kDescResourceType, id,
                        kit::DescWriter::Build(what + " of the " + system_name +
                                                   " system, where the docks are busy and "
                                                   "the landing fees are fair.",
                                               0, {}));
        }

        DemoStellar entry;
        entry.id = id;
        entry.name = draft.name;
        entry.system = static_cast<std::int16_t>(kFirstId + draft.system);
        entry.kind = draft.kind;
        entry.flags = draft.flags;
        entry.flags2 = draft.flags2;
        entry.graphic = draft.graphic;
        for (const int d : draft.destinations) entry.destinations.push_back(static_cast<std::int16_t>(kFirstId + d));
        contents.stellars.push_back(std::move(entry));
    }
    contents.start_system = static_cast<std::int16_t>(kFirstId + concord_seed);
    contents.start_stellar = static_cast<std::int16_t>(kFirstId + start_port);
    contents.bribe_stellar = static_cast<std::int16_t>(kFirstId + bribe_world);
    contents.tribute_stellar = static_cast<std::int16_t>(kFirstId + tribute_world);
    contents.defended_tribute_stellar = static_cast<std::int16_t>(kFirstId + fortress_world);
    contents.hazard_system = static_cast<std::int16_t>(kFirstId + hazard_system);
    contents.gun_platform_stellar = static_cast<std::int16_t>(kFirstId + gun_platform);
    contents.deadly_stellar = static_cast<std::int16_t>(kFirstId + deadly_star);
    contents.uninhabited_moon = static_cast<std::int16_t>(kFirstId + pale_moon);
    contents.fee_stellar = static_cast<std::int16_t>(kFirstId + bribe_world);
    contents.start_port_picture = kStartPortPicture;
    contents.destructible_stellar = static_cast<std::int16_t>(kFirstId + destructible);
    contents.exchange_stellar = static_cast<std::int16_t>(kFirstId + exchange);

    // Stellar art.
    for (std::int16_t g = 0; g <= kRubble; ++g) {
        const Canvas picture = StellarPicture(g);
        const auto id = static_cast<std::int16_t>(1000 + g);
        // The picture the hail window falls back to.
        archive.Add(game::kPictResourceType, static_cast<std::int16_t>(10000 + g), Art_Pict(picture),
                    "stellar picture " + std::to_string(g));
        const std::vector<Canvas> frames = StellarFrames(g);
        archive.Add(game::kRledResourceType, id, Art_Rled(frames), "stellar " + std::to_string(g));
        AddSpin(archive, id, picture.Width(), picture.Height(), static_cast<int>(frames.size()), 1,
                "stellar " + std::to_string(g));
        contents.stellar_graphics.push_back(g);
    }

    // The start port's landing view: its world over a dusk horizon.
    {
        Canvas view(300, 240, {12, 18, 40, 255});
        for (int y = 0; y < 70; ++y) {
            view.FillRect(0, 170 + y, 300, 1, {static_cast<std::uint8_t>(60 + y), 40, 30, 255});
        }
        Canvas world(120, 120);
        Art_ShadedDisc(world, 55, {60, 140, 200, 255}, {220, 240, 250, 255}, 3);
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 120; ++x) {
                if (world.Get(x, y).a != 0) view.Set(150 + x, 20 + y, world.Get(x, y));
            }
        }
        archive.Add(game::kPictResourceType, kStartPortPicture, Art_Pict(view), "start port landing view");
    }

    // Asteroid types and their sprites; space dust.
    for (int t = 0; t < 4; ++t) {
        kit::AsteroidWriter record(kit::kAsteroidRecordLength);
        // Strength, spin factor, two tons of commodity t on average, t fragments of the two next
        // smaller types (a small rock breaks into nothing), a dozen specks of dust, explosion 0 and
        // a mass that grows with the size.
        const std::uint16_t fragment_a = static_cast<std::uint16_t>(t >= 1 ? kFirstId + t - 1 : 1000);
        const std::uint16_t fragment_b = static_cast<std::uint16_t>(t >= 2 ? kFirstId + t - 2 : 1000);
        record.Value0(static_cast<std::int16_t>(40 + 30 * t))
            .Factor2(static_cast<std::int16_t>(60 + 20 * t))
            .Values4And6(static_cast<std::uint16_t>(t % 6), 2)
            .Value8(static_cast<std::int16_t>(t))
            .Colour(0x807060)
            .Indexes(fragment_a, fragment_b)
            .Value18(12)
            .Value20(0)
            .Value22(static_cast<std::int16_t>(20 + 10 * t));
        const auto id = static_cast<std::int16_t>(kFirstId + t);
        archive.Add(kit::AsteroidWriter::Type(), id, record.Build());
        contents.asteroid_types.push_back({id, "asteroid " + std::to_string(t)});
        const auto sprite = static_cast<std::int16_t>(800 + t);
        archive.Add(game::kRledResourceType, sprite, AsteroidSheet(t, random), "asteroid " + std::to_string(t));
        AddSpin(archive, sprite, 16 + 6 * t, 16 + 6 * t, 6, 6, "asteroid " + std::to_string(t));
    }
    {
        std::vector<Canvas> dust;
        for (int f = 0; f < 4; ++f) {
            Canvas speck(4, 4);
            speck.FillRect(1, 1, 1 + f % 2, 1 + f / 2, {150, 150, 160, 255});
            dust.push_back(std::move(speck));
        }
        archive.Add(game::kRledResourceType, 700, Art_Rled(dust), "dust");
        AddSpin(archive, 700, 4, 4, 2, 2, "dust");
    }

    // Nebulae: one around the start system, seen at once; one that waits for a mission's bit; a
    // third elsewhere.
    const int nebula_count = random.Range(2, 3);
    const std::array<std::array<Rgba, 2>, 3> tints = {{{{{220, 120, 240, 255}, {60, 30, 120, 255}}},
                                                       {{{120, 220, 240, 255}, {20, 70, 110, 255}}},
                                                       {{{250, 170, 110, 255}, {110, 40, 30, 255}}}}};
    for (int n = 0; n < nebula_count; ++n) {
        int centre = concord_seed;
        if (n > 0) {
            const std::vector<int> hops = Hops(systems, concord_seed);
            centre = random.Below(placed);
            for (int tries = 0; tries < placed && hops[static_cast<std::size_t>(centre)] < 3; ++tries) {
                centre = (centre + 1) % placed;
            }
        }
        const int width = random.Range(180, 300);
        const int height = random.Range(140, 240);
        const SystemDraft& at = systems[static_cast<std::size_t>(centre)];
        kit::NebulaWriter record(kit::kNebulaRecordLength);
        record
            .Rect(static_cast<std::int16_t>(at.x - width / 2), static_cast<std::int16_t>(at.y - height / 2),
                  static_cast<std::int16_t>(width), static_cast<std::int16_t>(height))
            .ActiveTest(n == 1 ? "b" + std::to_string(kNebulaControlBit) : "");
        const auto id = static_cast<std::int16_t>(kFirstId + n);
        archive.Add(kit::NebulaWriter::Type(), id, record.Build());
        contents.nebulae.push_back({id, names.Next() + " Veil"});
        const std::uint64_t shape = random.Next();
        for (int j = 0; j < 7; ++j) {
            static constexpr std::array<int, 7> kWidths = {32, 48, 64, 96, 128, 192, 256};
            const int pw = kWidths[static_cast<std::size_t>(j)];
            const int ph = pw * height / width;
            archive.Add(game::kPictResourceType, static_cast<std::int16_t>(9500 + 7 * n + j),
                        NebulaPicture(pw, std::max(8, ph), tints[static_cast<std::size_t>(n)][0],
                                      tints[static_cast<std::size_t>(n)][1], shape),
                        "nebula " + std::to_string(n) + " size " + std::to_string(j));
        }
    }
}

std::string DemoNames::Next() {
    static const std::array<const char*, 24> first = {"Ar",  "Bel", "Cor", "Dra", "El",  "Fen", "Gal", "Hes",
                                                      "Ir",  "Jor", "Kal", "Lom", "Mer", "Nor", "Ost", "Pra",
                                                      "Qua", "Ras", "Sel", "Tav", "Ul",  "Ves", "Wen", "Zir"};
    static const std::array<const char*, 20> middle = {"a",  "e",  "i",  "o",  "u",  "ae", "io",  "ar", "en", "il",
                                                       "on", "ur", "ev", "ad", "is", "om", "ith", "an", "el", "or"};
    static const std::array<const char*, 20> last = {"n",   "th",  "x",    "ra",  "mis", "dor", "ven",
                                                     "ka",  "lis", "rune", "tor", "sa",  "nel", "vik",
                                                     "das", "mon", "ria",  "sk",  "lan", "que"};
    for (;;) {
        std::string name = first[static_cast<std::size_t>(random_.Below(static_cast<int>(first.size())))];
        if (random_.Chance(60)) {
            name += middle[static_cast<std::size_t>(random_.Below(static_cast<int>(middle.size())))];
        }
        name += last[static_cast<std::size_t>(random_.Below(static_cast<int>(last.size())))];
        if (used_.insert(name).second) return name;
    }
}

}  // namespace demo
