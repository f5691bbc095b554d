// Ships, weapons and outfits of the demo data: seven hull classes from shuttle to cruiser and the
// escape pod, each with its record, its sprite record and 36-frame sheets drawn from a polygon: the
// hull, its engine glow, running lights (bursts, pulsing or flicker) and muzzle flashes (the fighter
// with two more hull sets, banked left and right; the cruiser with four looping sets and a turning
// dish); seven weapons (the cruiser's fighter bay launching the fighter class, the gunboat's point-defence gun) with their
// shot sprites and impact effects; the outfits, the fighter bay and its fighters among them.
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "core/resource_loaders.hpp"
#include "core/pict_decoder.hpp"
#include "core/rled_decoder.hpp"
#include "demo_data/demo_areas.hpp"
#include "demo_data/demo_art.hpp"
#include "kit/interface_writers.hpp"
#include "kit/minor_writers.hpp"
#include "kit/pict_writer.hpp"
#include "kit/ship_writers.hpp"
#include "kit/text_writers.hpp"

namespace demo {

namespace {

using Bytes = std::vector<std::uint8_t>;

// A hull outline in its own frame: u to the right, v forward, in hundredths of the half size.
struct HullPoint {
    int u;
    int v;
};

struct HullClass {
    const char* name;
    const char* type_name;  // the class text the shipyard and the christening prompt show
    int size;               // sprite side in pixels
    std::vector<HullPoint> hull;
    Rgba colour;
    std::int16_t shield, armor, speed, accel, turn, fuel, cargo, free_mass, mass, crew, strength;
    std::int32_t price;
    std::uint16_t government_code;  // shïp 72
    std::int16_t ai;                // default AI behaviour 1..4
    std::int16_t lights_mode;       // running lights: 1 bursts, 2 pulsing, 3 flicker
    std::uint16_t flags2 = 0;       // shïp second flags word: 0x0040 inertialess
    // shän animation flags: 0x01 banking frames (sets 1 left, 2 right), 0x08 a looping animation
    // of four sets with a turning dish as the alternate sprite
    std::int16_t sprite_flags = 0;
    std::uint16_t flags3 = 0;  // shïp AI flags: 0x0001 mines asteroids, 0x0002 scoops cargo
};

// Hulls point their nose up (v = 100) and are symmetric about the spine.
const std::vector<HullClass>& Hulls() {
    static const std::vector<HullClass> hulls = {
        {"Tern Shuttle",
         "Tern-class Shuttle",
         40,
         {{0, 95}, {35, 40}, {50, -60}, {25, -85}, {-25, -85}, {-50, -60}, {-35, 40}},
         {205, 205, 215, 255},
         120,
         80,
         300,
         320,
         30,
         400,
         20,
         25,
         60,
         2,
         8,
         18000,
         0,
         1,
         1},
        {"Quill Courier",
         "Quill-class Courier",
         44,
         {{0, 100}, {22, 30}, {60, -40}, {60, -75}, {18, -60}, {-18, -60}, {-60, -75}, {-60, -40}, {-22, 30}},
         {120, 200, 240, 255},
         200,
         110,
         440,
         500,
         40,
         500,
         25,
         30,
         70,
         3,
         14,
         64000,
         0,
         2,  // an armed trader: it fights back against a near attacker
         2,
         0x0040},
        {"Barrow Freighter",
         "Barrow-class Freighter",
         64,
         {{0, 90}, {40, 70}, {55, 20}, {55, -70}, {30, -90}, {-30, -90}, {-55, -70}, {-55, 20}, {-40, 70}},
         {190, 160, 110, 255},
         260,
         320,
         240,
         200,
         20,
         600,
         150,
         60,
         300,
         8,
         12,
         150000,
         0,
         1,
         3},
        {"Needle Fighter",
         "Needle-class Fighter",
         36,
         {{0, 100}, {15, 20}, {70, -50}, {70, -80}, {12, -60}, {-12, -60}, {-70, -80}, {-70, -50}, {-15, 20}},
         {230, 90, 80, 255},
         160,
         90,
         520,
         640,
         50,
         300,
         5,
         12,
         40,
         1,
         30,
         90000,
         128,
         3,
         1,
         0,
         0x01},
        {"Harrier Gunboat",
         "Harrier-class Gunboat",
         56,
         {{0, 100},
          {25, 55},
          {30, 10},
          {75, -30},
          {75, -70},
          {30, -85},
          {-30, -85},
          {-75, -70},
          {-75, -30},
          {-30, 10},
          {-25, 55}},
         {230, 140, 90, 255},
         420,
         300,
         340,
         380,
         35,
         450,
         30,
         45,
         160,
         6,
         60,
         240000,
         129,
         3,
         2},
        {"Bastion Frigate",
         "Bastion-class Frigate",
         72,
         {{0, 100},
          {30, 70},
          {45, 20},
          {45, -20},
          {80, -50},
          {80, -80},
          {30, -95},
          {-30, -95},
          {-80, -80},
          {-80, -50},
          {-45, -20},
          {-45, 20}},
         {150, 170, 210, 255},
         900,
         700,
         260,
         220,
         18,
         600,
         60,
         80,
         500,
         40,
         120,
         900000,
         128,
         4,
         3},
        {"Monolith Cruiser",
         "Monolith-class Cruiser",
         96,
         {{0, 100},
          {25, 80},
          {45, 30},
          {60, -10},
          {60, -60},
          {40, -95},
          {-40, -95},
          {-60, -60},
          {-60, -10},
          {-45, 30},
          {-25, 80}},
         {170, 175, 185, 255},
         1800,
         1500,
         200,
         160,
         12,
         800,
         100,
         140,
         900,
         120,
         260,
         2400000,
         128,
         4,
         3,
         0,
         0x08},
    };
    return hulls;
}

const HullClass& EscapePodHull() {
    static const HullClass pod = {"Escape Pod",
                                  "Escape Pod",
                                  20,
                                  {{0, 90}, {60, 40}, {70, -40}, {30, -80}, {-30, -80}, {-70, -40}, {-60, 40}},
                                  {240, 230, 200, 255},
                                  20,
                                  20,
                                  200,
                                  200,
                                  20,
                                  100,
                                  0,
                                  0,
                                  5,
                                  1,
                                  0,
                                  0,
                                  0,
                                  1,
                                  1};
    return pod;
}

// The working hulls of asteroid systems: a prospector that breaks rocks and a scoop that gathers
// what floats free and lands it. Neither is sold in shipyards.
const HullClass& MinerHull() {
    static const HullClass miner = {"Pick Prospector",
                                    "Pick-class Prospector",
                                    48,
                                    {{0, 90}, {30, 60}, {60, 10}, {60, -70}, {20, -90}, {-20, -90}, {-60, -70},
                                     {-60, 10}, {-30, 60}},
                                    {200, 170, 60, 255},
                                    150,
                                    220,
                                    220,
                                    260,
                                    25,
                                    400,
                                    30,
                                    30,
                                    120,
                                    3,
                                    10,
                                    60000,
                                    0,
                                    1,
                                    3,
                                    0,
                                    0,
                                    0x0001};
    return miner;
}

const HullClass& CollectorHull() {
    static const HullClass collector = {"Gleaner Scoop",
                                        "Gleaner-class Scoop",
                                        52,
                                        {{0, 80}, {45, 55}, {60, 0}, {45, -80}, {-45, -80}, {-60, 0}, {-45, 55}},
                                        {110, 190, 130, 255},
                                        150,
                                        200,
                                        250,
                                        280,
                                        22,
                                        400,
                                        60,
                                        30,
                                        130,
                                        3,
                                        8,
                                        70000,
                                        0,
                                        1,
                                        2,
                                        0,
                                        0,
                                        0x0002};
    return collector;
}

// The plug-in's class, drawn here so that the plug-in and the core data share one drawing.
const HullClass& PluginHull() {
    static const HullClass skiff = {"Skiff Racer",
                                    "Skiff-class Racer",
                                    40,
                                    {{0, 100}, {20, 40}, {55, -30}, {45, -90}, {-45, -90}, {-55, -30}, {-20, 40}},
                                    {120, 230, 150, 255},
                                    140,
                                    90,
                                    560,
                                    700,
                                    45,
                                    400,
                                    10,
                                    20,
                                    50,
                                    1,
                                    20,
                                    120000,
                                    0,
                                    1,
                                    2};
    return skiff;
}

constexpr int kFrames = 36;
constexpr int kDegreesPerFrame = 10;

std::vector<FixedPoint> HullOnCanvas(const HullClass& hull, int degrees, int size, int scale_percent) {
    std::vector<FixedPoint> points;
    const std::int64_t half = std::int64_t{size} * kFixedOne / 2 * scale_percent / 100;
    for (const HullPoint& p : hull.hull) {
        points.push_back(Art_RotateOntoCanvas(half * p.u / 100, half * p.v / 100, degrees, size, size));
    }
    return points;
}

// The hull rolled into a bank: the wings foreshortened, so narrower from above.
HullClass BankedHull(const HullClass& hull) {
    HullClass banked = hull;
    for (HullPoint& p : banked.hull)
        p.u = p.u * 4 / 5;
    return banked;
}

// The layers of a class's sprites.
constexpr int kLayerHull = 0;
constexpr int kLayerGlow = 1;
constexpr int kLayerLights = 2;
constexpr int kLayerWeapon = 3;
constexpr int kLayerDish = 4;
constexpr int kLoopSets = 4;

// One frame: the hull filled, lighter along the spine and darker towards the edges, with the
// engine nozzles at the tail marked in orange. The engine-glow layer draws only the engine flames,
// the lights layer only the wing-tip lights, the weapon layer the muzzle flashes at the gun exits,
// the dish layer a short bar turned by 45 degrees a set. A banked frame (`bank` -1 left, 1 right)
// draws the narrower rolled hull lit on the wing that rises; a hull frame of a looping set `set`
// carries a band of light that runs from nose to tail over the sets.
Canvas HullFrame(const HullClass& flat_hull, int frame, int layer, int bank = 0, int set = -1) {
    const HullClass& hull = bank == 0 ? flat_hull : BankedHull(flat_hull);
    const int size = hull.size;
    const int degrees = frame * kDegreesPerFrame;
    Canvas canvas(size, size);
    const std::vector<FixedPoint> outline = HullOnCanvas(hull, degrees, size, 100);
    int tail = 100;
    int width = 0;
    for (const HullPoint& p : hull.hull) {
        tail = std::min(tail, p.v);
        width = std::max(width, p.u);
    }
    const std::int64_t half = std::int64_t{size} * kFixedOne / 2;
    // Nozzles: two short bars just ahead of the tail, a fifth of the width out from the spine.
    const int nozzle_u = width / 4;
    std::vector<FixedPoint> nozzles;
    for (const int side : {-1, 1}) {
        nozzles.push_back(
            Art_RotateOntoCanvas(half * side * nozzle_u / 100, half * (tail + 6) / 100, degrees, size, size));
    }
    const std::int64_t flame_length = half * 18 / 100;
    auto near = [&](const FixedPoint& p, int x, int y, std::int64_t radius) {
        const std::int64_t dx = std::int64_t{x} * kFixedOne + kFixedOne / 2 - p.x;
        const std::int64_t dy = std::int64_t{y} * kFixedOne + kFixedOne / 2 - p.y;
        return (dx / 256) * (dx / 256) + (dy / 256) * (dy / 256) <= (radius / 256) * (radius / 256);
    };
    const std::int64_t nozzle_radius = std::max<std::int64_t>(kFixedOne, half * 7 / 100);

    // The layers over the hull are spots of colour, placed once per frame.
    struct Spot {
        FixedPoint centre;
        std::int64_t radius;
        Rgba colour;
    };
    std::vector<Spot> spots;
    auto spot = [&](std::int64_t u, std::int64_t v, std::int64_t radius, Rgba colour) {
        spots.push_back({Art_RotateOntoCanvas(u, v, degrees, size, size), radius, colour});
    };
    if (layer == kLayerGlow) {
        for (const int side : {-1, 1}) {
            spot(half * side * nozzle_u / 100, half * tail / 100 - flame_length / 2, nozzle_radius + flame_length / 3,
                 {255, 190, 90, 255});
        }
    } else if (layer == kLayerLights) {
        for (const int side : {-1, 1}) {
            spot(half * side * (width - 8) / 100, half * (tail + 12) / 100, nozzle_radius,
                 side < 0 ? Rgba{255, 60, 60, 255} : Rgba{80, 255, 110, 255});
        }
    } else if (layer == kLayerWeapon) {
        // Muzzle flashes just ahead of the two nose guns (a quarter of the half size out).
        for (const int side : {-1, 1}) {
            spot(half * side * 25 / 100, half * 90 / 100, nozzle_radius + kFixedOne, {255, 240, 170, 255});
        }
    } else if (layer == kLayerDish) {
        // A bar through a point aft of the centre, turned 45 degrees a set.
        static constexpr std::array<HullPoint, kLoopSets> kTurns = {{{100, 0}, {71, 71}, {0, 100}, {-71, 71}}};
        const HullPoint turn = kTurns[static_cast<std::size_t>(std::max(set, 0) % kLoopSets)];
        for (int t = -16; t <= 16; t += 2) {
            spot(half * turn.u * t / 10000, half * (turn.v * t / 100 - 25) / 100, kFixedOne * 3 / 2,
                 {120, 230, 255, 255});
        }
    }

    // Each spot paints the pixels of its bounding square that lie within its radius; the spots of
    // one layer that touch share a colour, so their order does not matter.
    for (const Spot& s : spots) {
        const int reach = static_cast<int>(s.radius / kFixedOne) + 2;
        const int cx = static_cast<int>(s.centre.x / kFixedOne);
        const int cy = static_cast<int>(s.centre.y / kFixedOne);
        for (int y = std::max(0, cy - reach); y <= std::min(size - 1, cy + reach); ++y) {
            for (int x = std::max(0, cx - reach); x <= std::min(size - 1, cx + reach); ++x) {
                if (near(s.centre, x, y, s.radius))
                    canvas.Set(x, y, s.colour);
            }
        }
    }
    if (layer != kLayerHull)
        return canvas;

    const FixedPoint axis = Art_RotateOntoCanvas(kFixedOne, 0, degrees, 0, 0);     // unit across
    const FixedPoint forward = Art_RotateOntoCanvas(0, kFixedOne, degrees, 0, 0);  // unit along
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (!Art_PixelInPolygon(outline, x, y))
                continue;
            // The distance from the spine: the pixel's offset across the heading.
            const std::int64_t px = std::int64_t{x} * kFixedOne + kFixedOne / 2 - std::int64_t{size} * kFixedOne / 2;
            const std::int64_t py = std::int64_t{y} * kFixedOne + kFixedOne / 2 - std::int64_t{size} * kFixedOne / 2;
            const std::int64_t across = (px * axis.x + py * axis.y) / kFixedOne;
            const std::int64_t span = std::max<std::int64_t>(kFixedOne, half * width / 100);
            // Banked, the highlight moves a third of the span toward the rising wing.
            const std::int64_t lit = across + bank * span / 3;
            const int level = 300 - static_cast<int>(std::min<std::int64_t>(160, 160 * std::abs(lit) / span));
            Rgba colour = Rgba_Scale(hull.colour, level);
            if (set >= 0) {
                // The band: pixels whose distance along the heading lies near its place.
                const std::int64_t along = (px * forward.x + py * forward.y) / kFixedOne;
                const std::int64_t band = half * (60 - 40 * set) / 100;
                if (std::abs(along - band) < half / 8)
                    colour = Rgba_Mix(colour, {255, 255, 210, 255}, 170);
            }
            for (const FixedPoint& n : nozzles) {
                if (near(n, x, y, nozzle_radius))
                    colour = {255, 150, 40, 255};
            }
            canvas.Set(x, y, colour);
        }
    }
    return canvas;
}

// The sheet of one layer: 36 frames, or with banking frames three sets of them (level, banked left,
// banked right).
Bytes HullSheet(const HullClass& hull, int layer, bool banking = false) {
    std::vector<Canvas> frames;
    for (const int bank : banking ? std::vector<int>{0, -1, 1} : std::vector<int>{0}) {
        for (int i = 0; i < kFrames; ++i)
            frames.push_back(HullFrame(hull, i, layer, bank));
    }
    return Art_Rled(frames);
}

// The four sets of a looping layer (the hull with its running band, or the turning dish), set
// after set.
Bytes LoopSheet(const HullClass& hull, int layer) {
    std::vector<Canvas> frames;
    for (int set = 0; set < kLoopSets; ++set) {
        for (int i = 0; i < kFrames; ++i)
            frames.push_back(HullFrame(hull, i, layer, 0, set));
    }
    return Art_Rled(frames);
}

// The ship's picture for the shipyard and the pilot panel: the hull seen from the side over a
// dark field, 192 x 112; the communication windows show it at 200 x 200.
Bytes SideView(const HullClass& hull, int width = 192, int height = 112) {
    Canvas canvas(width, height, {4, 6, 14, 255});
    std::vector<FixedPoint> profile;
    // The outline lying on its side: forward to the right, its width standing in for its height.
    for (const HullPoint& p : hull.hull) {
        profile.push_back({(std::int64_t{width} / 2 + std::int64_t{p.v} * 80 / 100) * kFixedOne,
                           (std::int64_t{height} / 2 - std::int64_t{p.u} * 36 / 100) * kFixedOne});
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!Art_PixelInPolygon(profile, x, y))
                continue;
            const int level = 320 - 140 * y / height;
            canvas.Set(x, y, Rgba_Scale(hull.colour, level));
        }
    }
    return Art_Pict(canvas);
}

// The shipyard information window's picture of a class (PICT 20000 + slot): the hull from the side,
// 600 x 400, over a sky that darkens towards the top and a lit deck below. Every row is made of
// long runs, so the picture packs small.
constexpr int kShowcasePictFirst = 20000;
// The one class the information window shows without a picture: the fighter.
constexpr int kShowcaseMissingSlot = 3;

Bytes ShowcaseView(const HullClass& hull) {
    constexpr int kWidth = 600;
    constexpr int kHeight = 400;
    constexpr int kDeck = 300;
    Canvas canvas(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        const Rgba sky = Rgba_Mix({2, 4, 12, 255}, {26, 38, 66, 255}, 256 * y / kDeck);
        canvas.FillRect(0, y, kWidth, 1, y < kDeck ? sky : Rgba_Scale({60, 66, 80, 255}, 256 - (y - kDeck)));
    }
    canvas.FillRect(0, kDeck, kWidth, 2, {150, 170, 200, 255});
    std::vector<FixedPoint> profile;
    for (const HullPoint& p : hull.hull) {
        profile.push_back({(std::int64_t{kWidth} / 2 + std::int64_t{p.v} * 230 / 100) * kFixedOne,
                           (std::int64_t{kDeck} / 2 + 20 - std::int64_t{p.u} * 110 / 100) * kFixedOne});
    }
    for (int y = 0; y < kDeck; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (Art_PixelInPolygon(profile, x, y))
                canvas.Set(x, y, Rgba_Scale(hull.colour, 330 - 160 * y / kDeck));
        }
    }
    Art_Text(canvas, 16, kHeight - 30, hull.type_name, {220, 228, 240, 255}, 2);
    return Art_Pict(canvas);
}

struct WeaponDef {
    const char* name;
    std::int16_t guidance;
    std::int16_t reload, lifetime, mass_damage, energy_damage, speed;
    std::int16_t graphic;    // -1: a beam, drawn without a sprite
    std::int16_t explosion;  // impact-effect type, -1 none
    std::int16_t exit_type;
    std::int16_t beam_length;
    std::uint32_t colour;
};

const std::array<WeaponDef, 7>& Weapons() {
    static const std::array<WeaponDef, 7> weapons = {{
        {"Pulse Cannon", -1, 12, 40, 8, 10, 900, 0, 0, 0, 0, 0xFF8040},
        {"Arc Turret", 4, 18, 35, 6, 12, 800, 1, 0, 1, 0, 0x60C0FF},
        {"Lance Beam", 0, 4, 16, 4, 9, 0, -1, 0, 3, 260, 0xF04060},
        {"Seeker Missile", 1, 60, 120, 60, 30, 600, 2, 1, 2, 0, 0xFFE0A0},
        {"Flak Screen", 10, 20, 8, 0, 12, 0, -1, -1, 1, 160, 0xA0FFA0},
        // A bay: the reload between launches, the fighter's straight run out and its push.
        {"Fighter Bay", 99, 90, 40, 0, 0, 300, -1, -1, 0, 0, 0},
        // Point defence: a quick turret that fires on its own at missiles closing on its ship.
        {"Point Defence Gun", 9, 10, 20, 2, 8, 1100, 3, 0, 1, 0, 0xC0FFC0},
    }};
    return weapons;
}
constexpr std::int16_t kLanceBeamSlot = 2;
constexpr std::int16_t kMissileWeaponSlot = 3;
constexpr std::int16_t kFlakScreenSlot = 4;
constexpr std::int16_t kFighterBaySlot = 5;
constexpr std::int16_t kTurretWeaponSlot = 1;
constexpr std::int16_t kPointDefenceWeaponSlot = 6;
constexpr std::int16_t kBayFighterClassId = 128 + 3;  // the Needle Fighter
constexpr std::int16_t kFightersPerBay = 4;
// The escape pod (effect kind 11) and the ejection trigger (kind 20) of the outfit list.
constexpr std::int16_t kEscapePodOutfitId = 128 + 10;
constexpr std::int16_t kEjectionTriggerOutfitId = 128 + 20;

// Shot sprites: 36 frames of a small glowing bolt (or a missile body), 12 x 12.
Bytes ShotSheet(int graphic, std::uint32_t colour) {
    constexpr int kSize = 12;
    std::vector<Canvas> frames;
    const Rgba tint = {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                       static_cast<std::uint8_t>(colour), 255};
    const std::vector<HullPoint> bolt = {{0, 90}, {25, 0}, {0, -90}, {-25, 0}};
    const std::vector<HullPoint> missile = {{0, 100},   {20, 60},   {20, -60}, {45, -95},
                                            {-45, -95}, {-20, -60}, {-20, 60}};
    HullClass shape{"", "", kSize, graphic == 2 ? missile : bolt, tint, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                    0,  0,  false};
    for (int i = 0; i < kFrames; ++i)
        frames.push_back(HullFrame(shape, i, 0));
    return Art_Rled(frames);
}

// An animated shot: 36 frames of a 12 x 12 flash that flares up, dies down and flares again.
Bytes FlashSheet(std::uint32_t colour) {
    constexpr int kSize = 12;
    std::vector<Canvas> frames;
    for (int f = 0; f < 36; ++f) {
        Canvas canvas(kSize, kSize);
        const double phase = std::fabs(std::sin(f * std::numbers::pi / 9.0));
        const double radius = 1.5 + 4.0 * phase;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const double d = std::hypot(x + 0.5 - kSize / 2.0, y + 0.5 - kSize / 2.0);
                const bool cross = (x == kSize / 2 || y == kSize / 2) && d <= radius + 1.5;
                if (d > radius && !cross) continue;
                const int level = static_cast<int>(256 - 120 * d / (radius + 1.5));
                canvas.Set(x, y,
                           Rgba_Scale(Rgba{static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                                           static_cast<std::uint8_t>(colour), 255},
                                      std::max(80, level)));
            }
        }
        frames.push_back(std::move(canvas));
    }
    return Art_Rled(frames);
}

// Explosion sheets: a fireball that cools and shrinks inside a shock ring that races outward and
// fades over the frames.
Bytes ExplosionSheet(int size, int frame_count) {
    std::vector<Canvas> frames;
    const double outer = size / 2.0 - 1.0;
    for (int f = 0; f < frame_count; ++f) {
        Canvas canvas(size, size);
        const double t = (f + 1.0) / frame_count;  // 0..1 over the frames
        const double ring = outer * t;
        const double width = std::max(1.5, outer * 0.12);
        const double core = outer * 0.55 * (1.0 - t) + 1.0;
        const int heat = 256 - 200 * f / frame_count;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const double d = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0);
                if (std::fabs(d - ring) <= width) {
                    const auto glow = static_cast<int>(256 * (1.0 - 0.5 * std::fabs(d - ring) / width) * (1.0 - 0.5 * t));
                    canvas.Set(x, y, Rgba_Scale(Rgba{255, 190, 90, 255}, std::max(90, glow)));
                } else if (d <= core) {
                    const int bright = static_cast<int>(256 - 200 * d / core);
                    const Rgba hot = {255, static_cast<std::uint8_t>(120 + bright / 2),
                                      static_cast<std::uint8_t>(bright / 3), 255};
                    canvas.Set(x, y, Rgba_Scale(hot, std::max(60, heat)));
                }
            }
        }
        frames.push_back(std::move(canvas));
    }
    return Art_Rled(frames);
}

// Jettisoned cargo (debris kind 0): a banded crate turning through 36 frames.
Bytes CrateSheet(int size) {
    std::vector<Canvas> frames;
    const double half = size * 0.3;
    for (int f = 0; f < kFrames; ++f) {
        Canvas canvas(size, size);
        const double angle = f * kDegreesPerFrame * std::numbers::pi / 180.0;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const double dx = x + 0.5 - size / 2.0;
                const double dy = y + 0.5 - size / 2.0;
                const double u = dx * c + dy * s;
                const double v = -dx * s + dy * c;
                if (std::fabs(u) > half || std::fabs(v) > half)
                    continue;
                const bool band = std::fabs(u) < half * 0.25 || std::fabs(u) > half * 0.8 || std::fabs(v) > half * 0.8;
                canvas.Set(x, y, band ? Rgba{150, 110, 60, 255} : Rgba{190, 150, 90, 255});
            }
        }
        frames.push_back(std::move(canvas));
    }
    return Art_Rled(frames);
}

void AddSpin(DemoArchive& archive, std::int16_t spin_id, std::uint16_t image_id, int size, int across, int down,
             const std::string& name) {
    const game::SpinSpec spin{image_id,
                              0,
                              static_cast<std::uint16_t>(size),
                              static_cast<std::uint16_t>(size),
                              static_cast<std::uint16_t>(across),
                              static_cast<std::uint16_t>(down)};
    archive.Add(game::kSpinResourceType, spin_id, kit::SpinWriter::Build(spin), name);
}

// The rlëD ids of a class's hull, engine-glow, lights and weapon layers.
std::int16_t SheetId(int slot, int layer) {
    return static_cast<std::int16_t>(2000 + 4 * slot + layer);
}

// The rlëD id of a class's alternate sprite.
std::int16_t AltSheetId(int slot) {
    return static_cast<std::int16_t>(6000 + slot);
}

struct ClassFit {
    std::array<std::int16_t, 5> weapons{-1, -1, -1, -1, -1};  // weapon ids
    std::array<std::int16_t, 5> counts{};
    std::array<std::int16_t, 5> ammo{};
};

ClassFit FitFor(int slot) {
    // Civilian hulls carry a cannon; warships add turrets, beams, missiles and point defence.
    switch (slot) {
        case 2:
            return {{128, 132, -1, -1}, {1, 1, 0, 0}, {0, 0, 0, 0}};
        case 3:
            return {{128, -1, -1, -1}, {2, 0, 0, 0}, {0, 0, 0, 0}};
        case 4:
            // The gunboat shows every kind of fire: guns from both sides, missiles, a turret, a beam
            // and a point-defence gun.
            return {{128, 131, 129, 130, 134}, {2, 1, 1, 1, 1}, {0, 8, 0, 0, 0}};
        case 5:
            return {{129, 130, 131, 132}, {2, 1, 1, 1}, {0, 0, 12, 0}};
        case 6:
            // The cruiser carries fighters: one bay holding a full load.
            return {{129, 130, 131, 132, 133}, {4, 2, 2, 2, 1}, {0, 0, 24, 0, kFightersPerBay}};
        default:
            return {{128, -1, -1, -1}, {1, 0, 0, 0}, {0, 0, 0, 0}};
    }
}

// The needle fighter: its shipyard thumbnail and picture come from its sprite.
constexpr int kClassWithoutPicture = 3;

// `sold`: the shipyards offer the class (and it can be hired).
void AddClass(DemoArchive& archive, const HullClass& hull, int slot, const ClassFit& fit, bool pod, bool sold = true) {
    const auto id = static_cast<std::int16_t>(kFirstId + slot);
    kit::ShipWriter record(kit::kShipRecordLength);
    record.CargoSpace(hull.cargo)
        .MaxShield(hull.shield)
        .MaxArmor(hull.armor)
        .Motion(hull.accel, hull.speed, hull.turn)
        .MaxFuel(hull.fuel)
        .FreeMass(hull.free_mass)
        .ShieldRecharge(static_cast<std::int16_t>(hull.shield / 2))
        .ArmorRecharge(static_cast<std::int16_t>(hull.armor / 8))
        .Guns(4, 2)
        .TechLevel(static_cast<std::int16_t>(1 + slot % 4))
        .Price(hull.price)
        .DisplayOrder(static_cast<std::int16_t>(slot))
        .Mass(hull.mass)
        .Value64(static_cast<std::int16_t>(hull.size / 2 + 8))  // the length the shipyard shows, in metres
        .DefaultAiBehavior(hull.ai)
        .Crew(hull.crew)
        .Strength(hull.strength)
        .GovernmentCode(hull.government_code)
        .Flags2(hull.flags2)
        .Flags3(hull.flags3)
        .DeathDelay(static_cast<std::int16_t>(pod ? 0 : 20 + hull.size / 2))
        .Explosions(0, static_cast<std::int16_t>(hull.size >= 64 ? 2 : 1))
        .EscapePods(static_cast<std::int16_t>(pod ? 0 : 1))
        .ShipyardChance(static_cast<std::int16_t>(sold ? 100 : 0))
        .HireChance(static_cast<std::int16_t>(pod || !sold ? 0 : 60))
        .Text(0, hull.name)
        .Text(1, hull.type_name)
        .Text(2, hull.type_name)
        .EscortGroup(static_cast<std::int16_t>(hull.mass >= 200 ? 2 : (hull.mass >= 50 ? 1 : 0)));
    if (pod)
        record.Flags(0x8000).TechLevel(0x7FFF);
    // The shuttle can be upgraded to the courier at a shipyard, and sold there as an escort.
    if (slot == 0)
        record.Text(4, "Light passenger hull").Upgrade(static_cast<std::int16_t>(kFirstId + 1), 25000).EscortSellPrice(9000);
    for (std::size_t k = 0; k < fit.weapons.size(); ++k) {
        if (fit.weapons[k] >= kFirstId)
            record.DefaultWeapon(k, fit.weapons[k], fit.counts[k], fit.ammo[k]);
    }
    // The two starting hulls of the templates come with outfits fitted: a cargo pod and a traffic
    // scanner, or a shield lattice.
    // Both also carry an escape pod with its ejection trigger, so that a lost ship ends in the pod.
    if (slot == 0) {
        record.DefaultOutfit(0, static_cast<std::int16_t>(kFirstId + 6), 1)
            .DefaultOutfit(1, static_cast<std::int16_t>(kFirstId + 11), 1)
            .DefaultOutfit(2, kEscapePodOutfitId, 1)
            .DefaultOutfit(3, kEjectionTriggerOutfitId, 1);
    } else if (slot == 1) {
        record.DefaultOutfit(0, static_cast<std::int16_t>(kFirstId + 7), 1)
            .DefaultOutfit(1, kEscapePodOutfitId, 1)
            .DefaultOutfit(2, kEjectionTriggerOutfitId, 1);
    }
    archive.Add(kit::ShipWriter::Type(), id, record.Build(), hull.name);

    kit::ShanWriter shan(kit::kShanRecordLength);
    const bool banking = (hull.sprite_flags & 0x01) != 0;
    const bool looping = (hull.sprite_flags & 0x08) != 0;
    shan.Sprite(SheetId(slot, kLayerHull), static_cast<std::int16_t>(banking   ? 3
                                                                     : looping ? kLoopSets
                                                                               : 1))
        .Size(static_cast<std::int16_t>(hull.size), static_cast<std::int16_t>(hull.size))
        .SpriteFlags(hull.sprite_flags)
        .FramesPerSet(kFrames)
        .Value22(SheetId(slot, kLayerGlow))
        .Value30(SheetId(slot, kLayerLights))
        .Value38(SheetId(slot, kLayerWeapon))
        .Value50(6);  // the muzzle flash fades over a sixth of a second
    if (looping)
        shan.AltSprite(AltSheetId(slot), kLoopSets).AnimationDelay(6);
    // Bursts of two short flashes; a slow pulse between dim and bright; a restless flicker.
    switch (hull.lights_mode) {
        case 1:
            shan.Blink(1, 4, 3, 2, 30);
            break;
        case 2:
            shan.Blink(2, 4, 300, 30, 300);
            break;
        default:
            shan.Blink(3, 12, 31, 3, 0);
            break;
    }
    // Gun exits at the nose, turrets amidships.
    const auto nose = static_cast<std::uint16_t>(hull.size * 2 / 5);
    for (std::size_t point = 0; point < 4; ++point) {
        const auto side = static_cast<std::uint16_t>(point % 2 == 0 ? hull.size / 8 : 0x10000 - hull.size / 8);
        shan.Mount(0, point, side, nose, 0)
            .Mount(1, point, side, 0, 0)
            .Mount(2, point, side, 0, 0)
            .Mount(3, point, 0, nose, 0);
    }
    archive.Add(kit::ShanWriter::Type(), id, shan.Build());
    archive.Add(game::kRledResourceType, SheetId(slot, kLayerHull),
                looping ? LoopSheet(hull, kLayerHull) : HullSheet(hull, kLayerHull, banking), hull.name);
    archive.Add(game::kRledResourceType, SheetId(slot, kLayerGlow), HullSheet(hull, kLayerGlow),
                std::string(hull.name) + " glow");
    archive.Add(game::kRledResourceType, SheetId(slot, kLayerLights), HullSheet(hull, kLayerLights),
                std::string(hull.name) + " lights");
    archive.Add(game::kRledResourceType, SheetId(slot, kLayerWeapon), HullSheet(hull, kLayerWeapon),
                std::string(hull.name) + " muzzle flash");
    if (looping) {
        archive.Add(game::kRledResourceType, AltSheetId(slot), LoopSheet(hull, kLayerDish),
                    std::string(hull.name) + " dish");
    }
    archive.Add(game::kPictResourceType, static_cast<std::int16_t>(3000 + slot), SideView(hull), hull.name);
    // One sold class has no picture of its own: the shipyard shows its flight sprite instead.
    if (slot != kClassWithoutPicture) {
        archive.Add(game::kPictResourceType, static_cast<std::int16_t>(5000 + slot), SideView(hull, 200, 200),
                    std::string(hull.name) + " comm picture");
    }
    // The shipyard's description (dësc 13000 + slot) and the one it shows when hiring (14000 + slot).
    const std::string about = std::string("The ") + hull.type_name + ": " + std::to_string(hull.shield) + " shield, " +
                              std::to_string(hull.armor) + " armour and room for " + std::to_string(hull.cargo) +
                              " tons of cargo.";
    // Their value names the picture of the shipyard's information window, which every class but
    // one has.
    std::int16_t showcase = 0;
    if (slot != kShowcaseMissingSlot) {
        showcase = static_cast<std::int16_t>(kShowcasePictFirst + slot);
        archive.Add(game::kPictResourceType, showcase, ShowcaseView(hull), std::string(hull.name) + " showcase");
    }
    archive.Add(game::kDescResourceType, static_cast<std::int16_t>(13000 + slot),
                kit::DescWriter::Build(about, showcase, {}));
    if (!pod) {
        archive.Add(game::kDescResourceType, static_cast<std::int16_t>(14000 + slot),
                    kit::DescWriter::Build(about + " Her crew will fly as your escort for a share of the pay.",
                                           showcase, {}));
    }
}

struct OutfitDef {
    const char* name;
    std::int16_t kind;
    std::int16_t value;  // ids for kinds 1 and 3
    std::int16_t mass;
    std::int16_t max_count;
    std::int32_t price;
    const char* singular;  // the short names of running text ("an ore scoop", "two ore scoops")
    const char* plural;
    std::uint16_t flags = 0;
    const char* label = nullptr;  // the store grid's label when the name does not fit one line
};

// Outfit flag: the outfitter never buys it back.
constexpr std::uint16_t kOutfitFlagNotSellable = 0x0008;

// The outfitter's picture of an outfit (PICT 6000 + slot): a shaded sphere in the outfit's colours
// on a dark plate, banded by its kind.
std::vector<std::uint8_t> OutfitPicture(const OutfitDef& def, int slot) {
    Canvas canvas(200, 200, {6, 10, 20, 255});
    canvas.FrameRect(4, 4, 192, 192, {40, 56, 80, 255});
    const Rgba base{static_cast<std::uint8_t>(60 + (slot * 53) % 180), static_cast<std::uint8_t>(60 + (slot * 97) % 180),
                    static_cast<std::uint8_t>(60 + (slot * 31) % 180), 255};
    Canvas sphere(200, 200);
    Art_ShadedDisc(sphere, 60 + (slot % 4) * 8, base, {230, 235, 245, 255}, def.kind % 4);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (sphere.Get(x, y).a != 0) canvas.Set(x, y, sphere.Get(x, y));
        }
    }
    return Art_Pict(canvas);
}

const std::array<OutfitDef, 25>& Outfits() {
    static const std::array<OutfitDef, 25> outfits = {{
        {"Pulse Cannon", 1, 128, 5, 8, 12000, "pulse cannon", "pulse cannons"},
        {"Arc Turret", 1, 129, 10, 4, 30000, "arc turret", "arc turrets"},
        {"Lance Beam", 1, 130, 8, 4, 45000, "lance beam", "lance beams"},
        {"Seeker Launcher", 1, 131, 12, 2, 40000, "seeker launcher", "seeker launchers", 0, "Seeker\\nLauncher"},
        {"Seeker Missile", 3, 131, 0, 40, 600, "seeker missile", "seeker missiles", 0, "Seeker Missile\\n(ammunition)"},
        {"Flak Screen", 1, 132, 6, 2, 25000, "flak screen", "flak screens"},
        {"Cargo Pod", 2, 10, 10, 10, 4000, "cargo pod", "cargo pods"},
        {"Shield Lattice", 4, 150, 8, 6, 15000, "shield lattice", "shield lattices"},
        {"Hull Plating", 6, 100, 10, 6, 12000, "hull plate", "hull plates"},
        {"Fuel Bladder", 12, 100, 4, 4, 5000, "fuel bladder", "fuel bladders"},
        {"Escape Pod", 11, 1, 2, 1, 8000, "escape pod", "escape pods"},
        {"Traffic Scanner", 13, 1, 1, 1, 9000, "traffic scanner", "traffic scanners"},
        {"Afterburner", 15, 90, 6, 1, 30000, "afterburner", "afterburners"},
        {"Star Chart", 16, 3, 0, 1, 6000, "star chart", "star charts"},
        {"Shade Veil", 17, 0x0021, 10, 1, 250000, "shade veil", "shade veils"},
        {"Ore Scoop", 31, 1, 3, 1, 7000, "ore scoop", "ore scoops"},
        {"Repair Drones", 49, 1, 4, 1, 60000, "repair drone bay", "repair drone bays"},
        {"Friend-or-Foe Scanner", 14, 1, 1, 1, 11000, "friend-or-foe scanner", "friend-or-foe scanners", 0,
         "Friend-or-Foe\\nScanner"},
        {"Static Filter", 24, 25, 2, 2, 8000, "static filter", "static filters"},
        // An honour: granted by the pilot's start, never sold, listed with the ranks.
        {"Concord Service Medal", 0, 0, 0, 1, 0, "Concord service medal", "Concord service medals", 0,
         "Concord\\nService Medal"},
        // Fires the escape pod on its own late in the death sequence.
        {"Ejection Trigger", 20, 1, 1, 1, 6000, "ejection trigger", "ejection triggers", 0, "Ejection\\nTrigger"},
        // Boarding parties: they raise the capture odds of a boarded ship and fend off boarders.
        {"Marine Squad", 25, 10, 3, 4, 20000, "marine squad", "marine squads"},
        // A trade licence of the Guild: once bought it cannot be sold back.
        {"Guild Charter", 0, 0, 0, 1, 20000, "Guild charter", "Guild charters", kOutfitFlagNotSellable},
        // The cruiser's bay and the fighters it carries, so that the shipyard can list them.
        {"Fighter Bay", 1, 133, 40, 2, 90000, "fighter bay", "fighter bays"},
        {"Needle Fighter", 3, 133, 5, 8, 30000, "needle fighter", "needle fighters"},
    }};
    return outfits;
}
constexpr std::int16_t kMapOutfitId = 128 + 13;
constexpr std::size_t kShieldLatticeSlot = 7;
constexpr std::int16_t kHonourOutfitId = 128 + 19;
// The outfit flag of an honour.
constexpr std::uint16_t kOutfitFlagHonour = 0x2000;

}  // namespace

void DemoShips_Add(DemoRandom& random, DemoContents& contents, DemoArchive& archive) {
    (void)random;  // the ships are the same for every seed
    const auto& hulls = Hulls();
    for (std::size_t slot = 0; slot < hulls.size(); ++slot) {
        AddClass(archive, hulls[slot], static_cast<int>(slot), FitFor(static_cast<int>(slot)), false);
        contents.ship_classes.push_back({static_cast<std::int16_t>(kFirstId + slot), hulls[slot].name});
    }
    for (const auto& [id, hull] : {std::pair{kMinerClassId, &MinerHull()}, std::pair{kCollectorClassId, &CollectorHull()}}) {
        AddClass(archive, *hull, id - kFirstId, FitFor(0), false, false);
        contents.ship_classes.push_back({id, hull->name});
    }
    AddClass(archive, EscapePodHull(), kEscapePodClassId - kFirstId, {}, true);
    contents.ship_classes.push_back({kEscapePodClassId, EscapePodHull().name});
    contents.escape_pod_class = kEscapePodClassId;

    const auto& weapons = Weapons();
    for (std::size_t slot = 0; slot < weapons.size(); ++slot) {
        const WeaponDef& def = weapons[slot];
        const auto id = static_cast<std::int16_t>(kFirstId + slot);
        kit::WeaponWriter record(kit::kWeaponRecordLength);
        record.Value0(def.reload)
            .Duration(def.lifetime)
            .Damage(def.mass_damage, def.energy_damage)
            .Guidance(def.guidance)
            .Speed(def.speed)
            .AmmoType(static_cast<std::int16_t>(slot == kMissileWeaponSlot ? kMissileWeaponSlot
                                                : (slot == kFighterBaySlot ? kBayFighterClassId : -1)))
            .Graphic(def.graphic)
            .Sound(static_cast<std::int16_t>(slot))
            .ExplosionType(def.explosion)
            .ExitType(def.exit_type)
            .BeamLength(def.beam_length)
            .ParticleColour(def.colour)
            .Colour114(def.colour);
        if (def.beam_length > 0)
            record.Value50(3).Value52(16);
        if (slot == kLanceBeamSlot) {
            // A hot core in a wide violet corona that thins out over four lines each side.
            record.Value50(2).Value52(4);
            record.Raw().U32(54, 0xFF6080).U32(58, 0xA030C0);
        }
        if (slot == kFlakScreenSlot) {
            // A crackling bolt: a kink every 10 pixels, straying up to 5.
            record.Value50(2).Value52(0).Value110(10).Value112(5);
            record.Raw().U32(54, def.colour).U32(58, 0);
        }
        if (slot == kMissileWeaponSlot)
            record.Flags(0x0400 | 0x0800).Value32(0);  // a slow trail of grey smoke puffs
        if (slot == kPointDefenceWeaponSlot)
            record.Flags(0x0001).Value50(1);  // its flash runs through its frames, one a tick
        if (slot == kMissileWeaponSlot)
            record.MaxAmmo(40).Radii(12, 30).Value106(60);
        if (slot == kFighterBaySlot) {
            // The launch is heard with the missile launcher's sound; a bay fires no shot of its own.
            record.MaxAmmo(kFightersPerBay).Inaccuracy(8).Sound(kMissileWeaponSlot);
        }
        if (slot == kPointDefenceWeaponSlot) {
            // Point defence is heard with the turret's sound.
            record.Sound(kTurretWeaponSlot);
        }
        archive.Add(kit::WeaponWriter::Type(), id, record.Build(), def.name);
        contents.weapons.push_back({id, def.name});
        if (def.graphic >= 0) {
            const auto sprite = static_cast<std::int16_t>(3000 + def.graphic);
            archive.Add(game::kRledResourceType, sprite,
                        slot == kPointDefenceWeaponSlot ? FlashSheet(def.colour) : ShotSheet(def.graphic, def.colour),
                        def.name);
            AddSpin(archive, sprite, static_cast<std::uint16_t>(sprite), 12, 6, 6, def.name);
        }
    }

    // Impact effects: rate in hundredths, the sound (snd 300 + n) and the graphic (spïn 400 + g).
    struct ImpactDef {
        const char* name;
        int size;
        int frames;
    };
    const std::array<ImpactDef, 4> impacts = {
        {{"spark", 24, 8}, {"blast", 48, 12}, {"fireball", 96, 16}, {"flare", 128, 16}}};
    for (std::size_t n = 0; n < impacts.size(); ++n) {
        kit::ImpactWriter record(kit::kImpactRecordLength);
        record.Factor(100).Values(static_cast<std::int16_t>(n), static_cast<std::int16_t>(n));
        const auto id = static_cast<std::int16_t>(kFirstId + n);
        archive.Add(kit::ImpactWriter::Type(), id, record.Build());
        contents.impact_effects.push_back({id, impacts[n].name});
        const auto sprite = static_cast<std::int16_t>(400 + n);
        archive.Add(game::kRledResourceType, sprite, ExplosionSheet(impacts[n].size, impacts[n].frames),
                    impacts[n].name);
        AddSpin(archive, sprite, static_cast<std::uint16_t>(sprite), impacts[n].size, 1, impacts[n].frames,
                impacts[n].name);
    }

    // Jettisoned cargo: spïn 500 (debris kind 0).
    constexpr std::int16_t kCrateSprite = 500;
    archive.Add(game::kRledResourceType, kCrateSprite, CrateSheet(16), "cargo crate");
    AddSpin(archive, kCrateSprite, static_cast<std::uint16_t>(kCrateSprite), 16, 6, 6, "cargo crate");

    const auto& outfits = Outfits();
    for (std::size_t slot = 0; slot < outfits.size(); ++slot) {
        const OutfitDef& def = outfits[slot];
        const auto id = static_cast<std::int16_t>(kFirstId + slot);
        kit::OutfitWriter record(kit::kOutfitRecordLength);
        record.DisplayOrder(static_cast<std::int16_t>(slot + 1))
            .Mass(def.mass)
            // The repair drones sell wherever an outfitter is, as the afterburner does.
            .TechLevel(static_cast<std::int16_t>(def.kind == 49 ? 1 : 1 + slot % 3))
            .Effect(0, def.kind, def.value)
            .MaxCount(def.max_count)
            .Price(def.price)
            .OutfitterChance(static_cast<std::int16_t>(def.price > 0 ? 100 : 0))
            .StoreLabel(def.label != nullptr ? def.label : def.name)
            .GroupText(def.singular)
            .Text939(def.plural);
        if (def.price == 0) record.Flags(kOutfitFlagHonour);
        if (def.flags != 0) record.Flags(def.flags);
        archive.Add(kit::OutfitWriter::Type(), id, record.Build(), def.name);
        contents.outfits.push_back({id, def.name});
        // The outfitter's description: dësc 3000 + slot.
        // The lattice's text changes once the player has made a Guild world surrender.
        std::string about = std::string("The ") + def.name + ", as fitted across the reach.";
        if (slot == kShieldLatticeSlot) {
            about += " {B40 \"The yards now fit it at Guild prices.\" \"The Guild keeps its best lattices for "
                     "itself.\"}";
        }
        archive.Add(game::kDescResourceType, static_cast<std::int16_t>(3000 + slot), kit::DescWriter::Build(about, 0, {}));
        archive.Add(game::kPictResourceType, static_cast<std::int16_t>(6000 + slot),
                    OutfitPicture(def, static_cast<int>(slot)), std::string(def.name) + " picture");
    }
    contents.map_outfit = kMapOutfitId;
    contents.honour_outfit = kHonourOutfitId;
}

// The plug-in's ship class: written into the plug-in's own archive by DemoData_Write.
void DemoShips_AddPluginClass(DemoArchive& plugin, DemoContents& contents, std::int16_t id) {
    const int slot = id - kFirstId;
    AddClass(plugin, PluginHull(), slot, FitFor(0), false);
    contents.plugin_ship_class = {id, PluginHull().name};
}

}  // namespace demo
