// Demo scenario: a ring of twelve linked systems, their stellars, three ship classes with rotating
// sprites, two weapons, three outfits, two governments, a nebula, a mission, a colour scheme, a starfield backdrop,
// the interface sounds and a few string lists. Pictures and sounds are drawn procedurally.
#include "demo_data/demo_data.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <system_error>
#include <vector>

#include "core/cicn_decoder.hpp"
#include "core/pict_decoder.hpp"
#include "core/resource_loaders.hpp"
#include "core/rled_decoder.hpp"
#include "core/snd_decoder.hpp"
#include "core/string_lookup.hpp"
#include "kit/faction_writers.hpp"
#include "kit/galaxy_writers.hpp"
#include "kit/interface_writers.hpp"
#include "kit/mission_writers.hpp"
#include "kit/pict_writer.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/rled_writer.hpp"
#include "kit/ship_writers.hpp"
#include "kit/snd_writer.hpp"
#include "kit/text_writers.hpp"

namespace demo {

namespace {

using Bytes = std::vector<std::uint8_t>;

// A small deterministic generator, so the demo is the same on every machine.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : state_(seed) {}
    std::uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint32_t state_;
};

constexpr std::array<const char*, kDemoSystemCount> kSystemNames = {
    "Aster", "Brell", "Corvan", "Dusk", "Erran", "Fallow", "Gethe", "Hollin", "Ister", "Jarra", "Kessen", "Lumen"};

// A starfield of the logical canvas's size, with a faint band across it.
Bytes StarfieldPicture() {
    constexpr int kWidth = 1024;
    constexpr int kHeight = 768;
    Bytes rgb(static_cast<std::size_t>(kWidth) * kHeight * 3, 0);
    for (int y = 0; y < kHeight; ++y) {
        const double band = std::exp(-std::pow((y - 0.4 * kHeight - 0.2 * y) / 90.0, 2.0));
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
            p[0] = static_cast<std::uint8_t>(6 + 18 * band);
            p[1] = static_cast<std::uint8_t>(4 + 10 * band);
            p[2] = static_cast<std::uint8_t>(12 + 30 * band);
        }
    }
    Lcg random(7);
    for (int i = 0; i < 900; ++i) {
        const int x = random.Below(kWidth);
        const int y = random.Below(kHeight);
        const std::uint8_t level = static_cast<std::uint8_t>(120 + random.Below(136));
        std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
        p[0] = level;
        p[1] = level;
        p[2] = static_cast<std::uint8_t>(std::min(255, level + 20));
    }
    return kit::Pict_WriteSimple(kit::PictBits_Direct32(kWidth, kHeight, rgb));
}

// One RGBA frame of a ship seen from above: an arrow head pointing along `angle` (radians, 0 = up).
Bytes ShipFrame(int size, double angle, std::array<std::uint8_t, 3> colour) {
    Bytes rgba(static_cast<std::size_t>(size) * size * 4, 0);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double half = size / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Rotate the pixel back into the ship's own frame, where the nose points up.
            const double dx = x + 0.5 - half;
            const double dy = y + 0.5 - half;
            const double u = c * dx + s * dy;
            const double v = -s * dx + c * dy;
            const double nose = -0.42 * size;
            const double tail = 0.32 * size;
            if (v < nose || v > tail) continue;
            const double width = (v - nose) / (tail - nose) * 0.30 * size;
            if (std::abs(u) > width) continue;
            const double shade = 0.6 + 0.4 * (1.0 - std::abs(u) / (width + 1.0));
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(colour[k] * shade);
            p[3] = 255;
        }
    }
    return rgba;
}

Bytes ShipSheet(std::array<std::uint8_t, 3> colour) {
    constexpr int kSize = 48;
    constexpr int kFrames = 36;
    kit::RledWriter sheet(kSize, kSize);
    for (int i = 0; i < kFrames; ++i) {
        sheet.ImageFrame(ShipFrame(kSize, 2.0 * std::numbers::pi * i / kFrames, colour));
    }
    return sheet.Take();
}

Bytes PlanetSheet() {
    constexpr int kSize = 96;
    Bytes rgba(static_cast<std::size_t>(kSize) * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double dx = (x + 0.5 - kSize / 2.0) / (kSize / 2.0);
            const double dy = (y + 0.5 - kSize / 2.0) / (kSize / 2.0);
            const double r2 = dx * dx + dy * dy;
            if (r2 > 1.0) continue;
            const double light = std::max(0.15, -0.6 * dx - 0.6 * dy + 0.55 * std::sqrt(1.0 - r2));
            const double stripes = 0.85 + 0.15 * std::sin(dy * 9.0 + dx * 2.0);
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kSize + x) * 4];
            p[0] = static_cast<std::uint8_t>(std::min(255.0, 90 * light * stripes + 20));
            p[1] = static_cast<std::uint8_t>(std::min(255.0, 140 * light * stripes + 20));
            p[2] = static_cast<std::uint8_t>(std::min(255.0, 200 * light + 30));
            p[3] = 255;
        }
    }
    kit::RledWriter sheet(kSize, kSize);
    sheet.ImageFrame(rgba);
    return sheet.Take();
}

// A short 8-bit tone at 22,050 Hz with a falling pitch and a fade, for the interface sounds.
Bytes Tone(double start_hz, double end_hz, double seconds) {
    constexpr std::uint32_t kRate = 22050;
    const std::size_t count = static_cast<std::size_t>(seconds * kRate);
    Bytes samples(count);
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(count);
        phase += 2.0 * std::numbers::pi * (start_hz + (end_hz - start_hz) * t) / kRate;
        const double value = std::sin(phase) * (1.0 - t) * 0.6;
        // Offset binary: 0x80 is silence.
        samples[i] = static_cast<std::uint8_t>(std::lround(128.0 + 127.0 * value));
    }
    return kit::SndWriter::Format1Standard(kit::SndRate(kRate), samples);
}

game::ColrStyle ColourScheme() {
    game::ColrStyle style;
    style.menu_bright = {120, 200, 255};
    style.menu_dim = {40, 90, 130};
    style.grid_bright = {90, 160, 210};
    style.grid_dim = {20, 50, 80};
    style.menu_font_size = 12;
    for (std::size_t i = 0; i < style.menu_button_pos.size(); ++i) {
        style.menu_button_pos[i] = {static_cast<std::int16_t>(700), static_cast<std::int16_t>(320 + 50 * i)};
    }
    style.menu_top_anim_pos = {40, 40};
    style.menu_preview_pos = {60, 300};
    style.menu_row_anim_pos = {{{640, 300}, {640, 420}, {640, 540}}};
    style.map_colour = {60, 120, 170};
    style.list_text = {220, 220, 220};
    style.list_background = {10, 14, 24};
    style.list_selected = {50, 90, 140};
    style.hud_highlight = {120, 220, 120};
    style.progress_rect = {600, 312, 620, 712};
    style.progress_fill = {80, 150, 220};
    style.progress_edge = {160, 200, 240};
    style.progress_frame = {60, 80, 100};
    style.valid = true;
    return style;
}

void AddGalaxy(kit::QarnWriter& archive) {
    for (int i = 0; i < kDemoSystemCount; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / kDemoSystemCount;
        const auto x = static_cast<std::int16_t>(std::lround(220.0 * std::cos(angle)));
        const auto y = static_cast<std::int16_t>(std::lround(160.0 * std::sin(angle)));
        const auto id = static_cast<std::int16_t>(128 + i);

        kit::SystemWriter system(kit::kSystemRecordLength);
        system.Position(x, y)
            .Link(0, static_cast<std::int16_t>(128 + (i + 1) % kDemoSystemCount))
            .Link(1, static_cast<std::int16_t>(128 + (i + kDemoSystemCount - 1) % kDemoSystemCount))
            .Stellar(0, id)
            .AvgShips(4)
            .Government(static_cast<std::int16_t>(128 + i % 2))
            .Dude(0, 128, 100);
        if (i % 3 == 0) {
            // Every third system has a shortcut across the ring.
            system.Link(2, static_cast<std::int16_t>(128 + (i + kDemoSystemCount / 2) % kDemoSystemCount));
        }
        archive.Add(kit::SystemWriter::Type(), id, system.Raw().Data(), kSystemNames[static_cast<std::size_t>(i)]);

        kit::StellarWriter stellar(kit::kStellarRecordLength);
        stellar.Position(static_cast<std::int16_t>(40 * (i % 5) - 80), static_cast<std::int16_t>(30 * (i % 3) - 30))
            .Graphic(0)
            .Government(static_cast<std::int16_t>(128 + i % 2))
            .Flags(0x00000001)
            .TechLevel(static_cast<std::int16_t>(1 + i % 4));
        archive.Add(kit::StellarWriter::Type(), id, stellar.Raw().Data(),
                    std::string(kSystemNames[static_cast<std::size_t>(i)]) + " Prime");
        archive.Add(game::kDescResourceType, static_cast<std::int16_t>(13000 + i),
                    kit::DescWriter::Build(std::string("A quiet world of the ") +
                                               kSystemNames[static_cast<std::size_t>(i)] + " system.",
                                           0, {}));
    }
    kit::NebulaWriter nebula(kit::kNebulaRecordLength);
    nebula.Rect(-60, -40, 120, 80);
    archive.Add(kit::NebulaWriter::Type(), 128, nebula.Raw().Data(), "Veil");
}

void AddShipsAndWeapons(kit::QarnWriter& archive) {
    struct DemoShip {
        const char* name;
        std::int16_t speed;
        std::int16_t shield;
        std::int16_t armor;
        std::int32_t price;
        std::array<std::uint8_t, 3> colour;
    };
    constexpr std::array<DemoShip, 3> kShips = {{
        {"Wren Shuttle", 300, 120, 80, 20000, {200, 200, 210}},
        {"Kestrel Courier", 420, 200, 120, 65000, {120, 200, 240}},
        {"Harrow Gunboat", 320, 420, 300, 240000, {230, 140, 90}},
    }};
    for (std::size_t i = 0; i < kShips.size(); ++i) {
        const DemoShip& ship = kShips[i];
        const auto id = static_cast<std::int16_t>(128 + i);
        kit::ShipWriter record(kit::kShipRecordLength);
        record.CargoSpace(static_cast<std::int16_t>(20 + 10 * i))
            .MaxShield(ship.shield)
            .MaxArmor(ship.armor)
            .Motion(static_cast<std::int16_t>(ship.speed + 100), ship.speed, 30)
            .MaxFuel(400)
            .FreeMass(static_cast<std::int16_t>(40 + 20 * i))
            .ShieldRecharge(200)
            .ArmorRecharge(50)
            .DefaultWeapon(0, 128, 1, 0)
            .Guns(2, 1)
            .TechLevel(1)
            .Price(ship.price)
            .Mass(static_cast<std::int16_t>(60 + 40 * i))
            .Crew(static_cast<std::int16_t>(2 + 4 * i))
            .Strength(static_cast<std::int16_t>(10 + 20 * i));
        if (i == 2) record.DefaultWeapon(1, 129, 1, 12);
        archive.Add(kit::ShipWriter::Type(), id, record.Raw().Data(), ship.name);

        kit::ShanWriter shan(kit::kShanRecordLength);
        shan.Sprite(static_cast<std::int16_t>(kDemoShipSpriteFirst + i), 1).Size(48, 48).FramesPerSet(36);
        archive.Add(kit::ShanWriter::Type(), id, shan.Raw().Data());
        archive.Add(game::kRledResourceType, static_cast<std::int16_t>(kDemoShipSpriteFirst + i),
                    ShipSheet(ship.colour));
    }

    kit::WeaponWriter laser(kit::kWeaponRecordLength);
    laser.Value0(10).Duration(24).Guidance(-1).Speed(900).Sound(0);
    archive.Add(kit::WeaponWriter::Type(), 128, laser.Raw().Data(), "Pulse Laser");
    kit::WeaponWriter missile(kit::kWeaponRecordLength);
    missile.Value0(60).Duration(90).Guidance(1).Speed(500).AmmoType(0).Sound(1).MaxAmmo(12);
    archive.Add(kit::WeaponWriter::Type(), 129, missile.Raw().Data(), "Seeker Missile");

    struct DemoOutfit {
        const char* name;
        std::int16_t mass;
        std::int16_t kind;
        std::int16_t value;
        std::int32_t price;
    };
    constexpr std::array<DemoOutfit, 3> kOutfits = {{
        {"Pulse Laser", 5, 1, 128, 12000},
        {"Cargo Pod", 2, 4, 10, 4000},
        {"Fuel Cell", 1, 6, 100, 2500},
    }};
    for (std::size_t i = 0; i < kOutfits.size(); ++i) {
        const DemoOutfit& outfit = kOutfits[i];
        kit::OutfitWriter record(kit::kOutfitRecordLength);
        record.DisplayOrder(static_cast<std::int16_t>(i + 1))
            .Mass(outfit.mass)
            .TechLevel(1)
            .Effect(0, outfit.kind, outfit.value)
            .MaxCount(10)
            .Price(outfit.price);
        archive.Add(kit::OutfitWriter::Type(), static_cast<std::int16_t>(128 + i), record.Raw().Data(), outfit.name);
    }
}

void AddPeopleAndMissions(kit::QarnWriter& archive) {
    // Two governments at odds: the reach's authority holds the even systems, free traders the odd.
    kit::GovernmentWriter authority(kit::kGovernmentRecordLength);
    authority.CrimeTolerance(50).InitialRecord(0).MaxOdds(50).EnemyId(0, 129);
    archive.Add(kit::GovernmentWriter::Type(), 128, authority.Raw().Data(), "Reach Authority");
    kit::GovernmentWriter traders_guild(kit::kGovernmentRecordLength);
    traders_guild.CrimeTolerance(200).InitialRecord(0).MaxOdds(30).EnemyId(0, 128);
    archive.Add(kit::GovernmentWriter::Type(), 129, traders_guild.Raw().Data(), "Free Traders");

    kit::DudeWriter traders(kit::kDudeRecordLength);
    traders.ShipClass(0, 128, 60).ShipClass(1, 129, 40);
    archive.Add(kit::DudeWriter::Type(), 128, traders.Raw().Data(), "Traders");

    kit::MissionWriter delivery(kit::kMissionRecordLength);
    delivery.TravelLocator(130).ReturnLocator(-1);
    archive.Add(kit::MissionWriter::Type(), 128, delivery.Raw().Data(), "Medical Supplies to Corvan");
}

void AddInterface(kit::QarnWriter& archive) {
    archive.Add(game::kPictResourceType, kDemoMenuBackdrop, StarfieldPicture(), "menu backdrop");
    archive.Add(game::kColrResourceType, 128, kit::ColrWriter::Build(ColourScheme()), "demo colours");
    archive.Add(game::kRledResourceType, kDemoStellarSprite, PlanetSheet(), "planet");
    game::SpinSpec planet_spin{static_cast<std::uint16_t>(kDemoStellarSprite), 0, 96, 96, 1, 1};
    archive.Add(game::kSpinResourceType, 2000, kit::SpinWriter::Build(planet_spin), "planet");

    struct DemoTone {
        double start_hz;
        double end_hz;
        double seconds;
    };
    constexpr std::array<DemoTone, 6> kTones = {
        {{880, 660, 0.08}, {660, 990, 0.10}, {440, 330, 0.12}, {990, 1320, 0.06}, {520, 520, 0.05}, {300, 200, 0.2}}};
    for (std::size_t i = 0; i < kTones.size(); ++i) {
        archive.Add(game::kSndResourceType, static_cast<std::int16_t>(150 + i),
                    Tone(kTones[i].start_hz, kTones[i].end_hz, kTones[i].seconds));
    }

    kit::StrListWriter labels;
    for (const char* label : {"Done", "Cancel", "Buy", "Sell", "Info", "Launch", "Refuel"}) labels.Entry(label);
    archive.Add(game::kStrListResourceType, game::kUiLabelListId, labels.Build(), "window labels");
    kit::StrListWriter messages;
    messages.Entry("Welcome to the demo data.").Entry("No real game data is installed.");
    archive.Add(game::kStrListResourceType, 2002, messages.Build(), "game messages");
}

}  // namespace

bool DemoData_Write(const std::filesystem::path& root) {
    kit::QarnWriter archive;
    archive.MapFirst();
    AddGalaxy(archive);
    AddShipsAndWeapons(archive);
    AddPeopleAndMissions(archive);
    AddInterface(archive);

    std::error_code error;
    std::filesystem::create_directories(root / "Tesk Files", error);
    if (error) return false;
    try {
        archive.WriteTo(root / "Tesk.rez");
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace demo
