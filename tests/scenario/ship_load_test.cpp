// Ship classes, outfits and weapons through Scenario_LoadTables: the "shän" and picture step with
// sprite sharing, the free mass of default equipment, outfit groups, weapon ranges, and the colour
// shades drawn from the engine the caller passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/pict_decoder.hpp"
#include "core/resource_db.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/ship_writers.hpp"
#include "scenario/scenario_tables.hpp"
#include "support/temp_install_root.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

class ShipLoadTest : public ::testing::Test {
protected:
    void Install(const kit::QarnWriter& writer) {
        sandbox_.WriteCore(writer.Build());
        sandbox_.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
    }

    static void AddPicture(kit::QarnWriter& writer, std::int16_t id) {
        // Only its presence counts here; nothing decodes it.
        writer.Add(game::kPictResourceType, id, Bytes(12, 0));
    }

    testkit::TempInstallRoot sandbox_;
};

TEST_F(ShipLoadTest, ShanValuesSpriteSharingAndPictureFallBacks) {
    kit::QarnWriter writer;
    for (std::int16_t id = 128; id <= 134; ++id) {
        writer.Add(kit::ShipWriter::Type(), id, kit::ShipWriter(100).Build(), "Class");
    }
    writer.Add(kit::ShanWriter::Type(), 128,
               kit::ShanWriter(kit::kShanRecordLength)
                   .Sprite(1000, 4)
                   .Size(48, 40)
                   .AltSprite(1100, 2)
                   .Value22(22)
                   .Value30(30)
                   .Value38(38)
                   .SpriteFlags(0x0041)
                   .AnimationDelay(5)
                   .Value50(30)
                   .FramesPerSet(0)
                   .Blink(2, 1, 40, 40, 40)
                   .Value64(64)
                   .Mount(1, 2, 0xFFF0, 7, 9)
                   .Mount(3, 3, 1, 2, 3)
                   .Scale(0, 50)
                   .Scale(1, 0)
                   .Scale(2, -10)
                   .Scale(3, 200)
                   .Build());
    writer.Add(kit::ShanWriter::Type(), 129,
               kit::ShanWriter(64).Sprite(1000, 0).FramesPerSet(24).Blink(3, 1, 40, 40, 40).Build());
    // 130 has no shän; 131's is too short to count.
    writer.Add(kit::ShanWriter::Type(), 131, Bytes{0x03});
    writer.Add(kit::ShanWriter::Type(), 132, kit::ShanWriter(2).Sprite(1000, 9).Build());
    writer.Add(kit::ShanWriter::Type(), 133, kit::ShanWriter(20).Sprite(-1, 2).AltSprite(1100, 0).Build());
    writer.Add(kit::ShanWriter::Type(), 134, kit::ShanWriter(20).Sprite(-1, 2).Build());
    AddPicture(writer, 3000);
    AddPicture(writer, 5000);
    AddPicture(writer, 3004);
    Install(writer);

    game::ScenarioTables tables;
    game::Scenario_LoadTables(tables, nullptr, true);
    const std::vector<game::ShipClass>& ships = tables.ship_classes;

    const game::ShipClass& first = ships[0];
    EXPECT_TRUE(first.has_shan);
    EXPECT_EQ(first.sprite_id, 1000);
    EXPECT_EQ(first.sprite_sets, 4);
    EXPECT_EQ(first.animation_sets, 4);
    EXPECT_EQ(first.sprite_width, 48);
    EXPECT_EQ(first.sprite_height, 40);
    EXPECT_EQ(first.alt_sprite_id, 1100);
    EXPECT_EQ(first.alt_sprite_sets, 2);
    EXPECT_EQ(first.shan_22, 22);
    EXPECT_EQ(first.shan_30, 30);
    EXPECT_EQ(first.shan_38, 38);
    EXPECT_EQ(first.shan_64, 64);
    EXPECT_EQ(first.sprite_flags, 0x0041);
    EXPECT_EQ(first.animation_delay, 5);
    EXPECT_FLOAT_EQ(first.shan_50_scaled, 9.99f);
    EXPECT_EQ(first.frames_per_set, 36);
    EXPECT_EQ(first.blink_mode, 2);
    EXPECT_EQ(first.blink_values, (std::array<std::int16_t, 4>{1, 40, 31, 40}));
    EXPECT_EQ(first.mount_x[6], -16);  // stored as the 16-bit pattern
    EXPECT_EQ(first.mount_y[6], 7);
    EXPECT_EQ(first.mount_z[6], 9);
    EXPECT_EQ(first.mount_x[15], 1);
    EXPECT_EQ(first.mount_y[15], 2);
    EXPECT_EQ(first.mount_z[15], 3);
    EXPECT_EQ(first.mount_x[0], 0);
    EXPECT_EQ(first.shan_scales, (std::array<float, 4>{0.5f, 1.0f, 1.0f, 2.0f}));
    EXPECT_EQ(first.sprite_share_index, 0);
    EXPECT_EQ(first.pict3000_index, 0);
    EXPECT_EQ(first.pict5000_id, 5000);

    const game::ShipClass& sharing = ships[1];
    EXPECT_EQ(sharing.sprite_sets, 1);  // at least one
    EXPECT_EQ(sharing.frames_per_set, 24);
    EXPECT_EQ(sharing.blink_values, (std::array<std::int16_t, 4>{1, 31, 40, 40}));
    EXPECT_EQ(sharing.sprite_share_index, 0);
    EXPECT_EQ(sharing.pict3000_index, 0);
    EXPECT_EQ(sharing.pict5000_id, 5000);

    for (const std::size_t slot : {std::size_t{2}, std::size_t{3}}) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const game::ShipClass& plain = ships[slot];
        EXPECT_FALSE(plain.has_shan);
        EXPECT_EQ(plain.sprite_share_index, static_cast<std::int16_t>(slot));
        EXPECT_EQ(plain.pict3000_index, static_cast<std::int16_t>(slot));
        EXPECT_EQ(plain.pict5000_id, static_cast<std::int16_t>(5000 + slot));
        EXPECT_EQ(plain.frames_per_set, 36);
        EXPECT_EQ(plain.sprite_sets, 1);
    }

    // Two bytes are enough to share a sprite; its own picture wins over the shared one.
    const game::ShipClass& two_bytes = ships[4];
    EXPECT_TRUE(two_bytes.has_shan);
    EXPECT_EQ(two_bytes.sprite_share_index, 0);
    EXPECT_EQ(two_bytes.pict3000_index, 4);
    EXPECT_EQ(two_bytes.pict5000_id, 5000);
    EXPECT_EQ(two_bytes.sprite_sets, 1);

    // Sprite ids are compared as unsigned 16-bit values; an alternate sprite needs both values.
    EXPECT_EQ(ships[5].sprite_share_index, 5);
    EXPECT_EQ(ships[5].alt_sprite_id, 0);
    EXPECT_EQ(ships[5].alt_sprite_sets, 0);
    EXPECT_EQ(ships[6].sprite_share_index, 5);

    EXPECT_EQ(ships[7].sprite_share_index, -1);  // not found: the default record
}

TEST_F(ShipLoadTest, WithoutAnimationSetsEveryClassHasOne) {
    kit::QarnWriter writer;
    writer.Add(kit::ShipWriter::Type(), 128, kit::ShipWriter(100).Build(), "Class");
    writer.Add(kit::ShanWriter::Type(), 128, kit::ShanWriter(64).Sprite(1000, 4).AltSprite(1100, 3).Build());
    Install(writer);

    game::ScenarioTables tables;
    game::Scenario_LoadTables(tables, nullptr, false);
    const game::ShipClass& ship = tables.ship_classes[0];
    EXPECT_EQ(ship.sprite_sets, 4);
    EXPECT_EQ(ship.animation_sets, 1);
    EXPECT_EQ(ship.alt_sprite_id, 1100);
    EXPECT_EQ(ship.alt_sprite_sets, 1);
}

// A few classes, outfits and weapons whose passes meet: launchers, ammunition and default outfits
// weighed into the free mass, outfit groups, and ranges along a sub-munition loop.
TEST_F(ShipLoadTest, DefaultEquipmentGroupsAndRanges) {
    using kit::OutfitWriter;
    using kit::WeaponWriter;
    kit::QarnWriter writer;
    const auto weapon = [&writer](std::int16_t id, WeaponWriter w) {
        writer.Add(WeaponWriter::Type(), id, w.Build(), "W");
    };
    weapon(128, WeaponWriter(70).Guidance(1).Speed(100).Duration(1).Submunition(1, 129, 0));
    weapon(129, WeaponWriter(70).Guidance(1).Speed(200).Duration(1).Submunition(1, 128, 0));
    weapon(130, WeaponWriter(70).Guidance(99).AmmoType(-1));  // its ammunition is keyed by its own slot
    weapon(131, WeaponWriter(70).Guidance(1).AmmoType(7));
    weapon(132, WeaponWriter(70).Guidance(1).AmmoType(300));  // no ammunition key
    weapon(133, WeaponWriter(70).Guidance(0).BeamLength(120));

    // Every outfit gets a display order: a small record whose first eight bytes read as a sane map
    // header would be taken for the archive's map.
    const auto outfit = [&writer](std::int16_t id, OutfitWriter w) {
        writer.Add(OutfitWriter::Type(), id, w.DisplayOrder(1).Build(), "O");
    };
    outfit(128, OutfitWriter(40).Effect(0, 1, 128).TechLevel(0x7FFF).Mass(100));  // never available
    outfit(129, OutfitWriter(40).Effect(0, 1, 128).TechLevel(1).Mass(7));         // weapon 128's launcher
    outfit(130, OutfitWriter(40).Effect(0, 2, 5).Effect(1, 1, 129).Mass(500));    // only a second effect
    outfit(131, OutfitWriter(900).Effect(0, 1, 129).Mass(10).Flags(0x0400).GroupText("Pods"));
    outfit(132, OutfitWriter(40).Effect(0, 3, 130).Mass(1));  // ammunition of weapon 130
    outfit(133, OutfitWriter(40).Effect(0, 3, 7).Mass(2));    // ammunition type 7
    outfit(134, OutfitWriter(40).Effect(0, 3, 428).Mass(9));  // ammunition type 300, out of reach
    outfit(135, OutfitWriter(40).TechLevel(2).Mass(3));
    outfit(136, OutfitWriter(40).TechLevel(0x7FFF).Mass(50));
    outfit(137, OutfitWriter(900).GroupText("Pods"));
    outfit(138, OutfitWriter(40).Effect(0, 1, 133).TechLevel(0x7FFF).Mass(40));  // the beam's launcher

    writer.Add(kit::ShipWriter::Type(), 128,
               kit::ShipWriter(kit::kShipRecordLength)
                   .Mass(300)
                   .FreeMass(10)
                   .DefaultWeapon(0, 128, 2, 0)  // 2 x 7
                   .DefaultWeapon(1, 129, 1, 0)  // 10 scaled to 30 by the hull
                   .DefaultWeapon(2, 130, 0, 5)  // 5 x 1 of ammunition alone
                   .DefaultWeapon(3, 131, 1, 4)  // no launcher; 4 x 2 of ammunition
                   .DefaultWeapon(4, 132, 0, 9)  // nothing
                   .DefaultWeapon(5, 384, 1, 1)  // past the weapon ids
                   .DefaultOutfit(0, 135, 3)     // 3 x 3
                   .DefaultOutfit(1, 136, 1)     // never available
                   .DefaultOutfit(2, 127, 5)     // below the outfit ids
                   .DefaultOutfit(4, 640, 1)     // past them
                   .DefaultOutfit(5, 135, 0)     // none of them
                   .Build(),
               "Freighter");
    writer.Add(kit::ShipWriter::Type(), 129, kit::ShipWriter(100).FreeMass(5).DefaultWeapon(0, 133, 1, 0).Build(),
               "Picket");
    writer.Add(kit::ShipWriter::Type(), 130, kit::ShipWriter(100).FreeMass(32000).DefaultOutfit(0, 135, 1000).Build(),
               "Barge");
    Install(writer);

    game::ScenarioTables tables;
    ASSERT_TRUE(game::Scenario_LoadTables(tables, nullptr, true));

    EXPECT_EQ(tables.ship_classes[0].free_mass, 10 + 14 + 30 + 5 + 8 + 9);
    EXPECT_EQ(tables.ship_classes[0].listed_free_mass, 10);
    EXPECT_EQ(tables.ship_classes[1].free_mass, 5);  // its launcher has tech level 0x7FFF
    // The sum wraps in 16 bits, as the field holds it: 32000 + 3000.
    EXPECT_EQ(tables.ship_classes[2].free_mass, static_cast<std::int16_t>(35000 - 65536));
    EXPECT_EQ(tables.ship_classes[2].listed_free_mass, 32000);
    EXPECT_EQ(tables.ship_classes[3].free_mass, 0);

    EXPECT_EQ(tables.outfits[9].group_index, 3);
    EXPECT_EQ(tables.outfits[3].group_index, 3);
    EXPECT_EQ(tables.outfits[4].group_index, 4);
    EXPECT_EQ(tables.outfits[511].group_index, 511);

    // The loop runs for as many steps as the table has slots: 257 flights, alternating.
    EXPECT_FLOAT_EQ(tables.weapons[0].range, 129 * 1.0f + 128 * 2.0f);
    EXPECT_FLOAT_EQ(tables.weapons[1].range, 129 * 2.0f + 128 * 1.0f);
    EXPECT_FLOAT_EQ(tables.weapons[5].range, 120.0f);
    EXPECT_FLOAT_EQ(tables.weapons[5].shade_speeds[0], 120.0f);
    EXPECT_FLOAT_EQ(tables.weapons[0].shade_speeds[0], 385.0f);
}

// The shade draw as a plain multiply-and-reject over a standard engine: u in 0..80.
std::uint32_t ReferenceShadeStep(std::mt19937& engine) {
    for (;;) {
        const std::uint64_t product = std::uint64_t{engine()} * 81u;
        if (static_cast<std::uint32_t>(product) >= 49u) {
            return static_cast<std::uint32_t>(product >> 32);
        }
    }
}

// The red channel of 200 under the next eight draws of the reference engine.
std::array<std::uint32_t, 8> NextRedShades(std::mt19937& reference) {
    std::array<std::uint32_t, 8> shades{};
    for (std::uint32_t& shade : shades) {
        const float f = static_cast<float>(ReferenceShadeStep(reference) + 60) * 0.01f;
        shade = static_cast<std::uint32_t>(std::min(255.0f, std::round(200.0f * f))) << 16;
    }
    return shades;
}

TEST_F(ShipLoadTest, ShadesComeFromTheCallersEngineOrTheLocalOne) {
    kit::QarnWriter writer;
    writer.Add(kit::ShipWriter::Type(), 128, kit::ShipWriter(10).Build(), "Class");
    for (const std::int16_t id : {128, 130}) {
        writer.Add(kit::WeaponWriter::Type(), id, kit::WeaponWriter(60).ParticleColour(0xC80000).Build(), "W");
    }
    Install(writer);

    std::mt19937 engine(42);
    std::mt19937 reference(42);
    game::ScenarioTables tables;
    ASSERT_TRUE(game::Scenario_LoadTables(tables, &engine, true));
    EXPECT_EQ(tables.weapons[0].shade_colours, NextRedShades(reference));
    EXPECT_EQ(tables.weapons[2].shade_colours, NextRedShades(reference));
    EXPECT_TRUE(engine == reference);  // eight draws per weapon found, none for the others

    // A second load draws again from where the first left the engine.
    const game::ScenarioTables first = tables;
    ASSERT_TRUE(game::Scenario_LoadTables(tables, &engine, true));
    EXPECT_EQ(tables.weapons[0].shade_colours, NextRedShades(reference));
    EXPECT_NE(tables.weapons[0].shade_colours, first.weapons[0].shade_colours);

    // Without an engine, the loader's own one seeded "Tesk", afresh each time.
    std::mt19937 local(game::kScenarioLocalSeed);
    ASSERT_TRUE(game::Scenario_LoadTables(tables, nullptr, true));
    EXPECT_EQ(tables.weapons[0].shade_colours, NextRedShades(local));
    EXPECT_EQ(tables.weapons[2].shade_colours, NextRedShades(local));
    const game::ScenarioTables again = tables;
    ASSERT_TRUE(game::Scenario_LoadTables(tables, nullptr, true));
    EXPECT_TRUE(tables == again);
}

TEST_F(ShipLoadTest, FlightValuesAreMappedFromTheirDataFields) {
    using kit::ShipWriter;
    kit::QarnWriter writer;
    // A load without weapons counts as failed.
    writer.Add(kit::WeaponWriter::Type(), 128, kit::WeaponWriter(70).Build(), "Gun");
    writer.Add(ShipWriter::Type(), 128,
               ShipWriter(kit::kShipRecordLength).DeathDelay(45).Explosions(3, 1002).Strength(250).Build(), "Hull");
    writer.Add(ShipWriter::Type(), 129, ShipWriter(kit::kShipRecordLength).Build(), "Plain");
    Install(writer);

    game::ScenarioTables tables;
    ASSERT_TRUE(game::Scenario_LoadTables(tables, nullptr, true));
    const game::ShipClass& hull = tables.ship_classes[0];
    EXPECT_EQ(hull.death_delay, 45);
    EXPECT_EQ(hull.small_explosion_type, 3);
    EXPECT_EQ(hull.final_explosion_type, 1002);
    EXPECT_EQ(hull.combat_value, 250);
    const game::ShipClass& plain = tables.ship_classes[1];
    EXPECT_EQ(plain.death_delay, plain.value_52);
    EXPECT_EQ(plain.small_explosion_type, plain.value_56);
    EXPECT_EQ(plain.final_explosion_type, plain.value_58);
    EXPECT_EQ(plain.combat_value, plain.strength);
}

TEST_F(ShipLoadTest, FighterClassComesFromALinkedBay) {
    using kit::ShipWriter;
    using kit::WeaponWriter;
    kit::QarnWriter writer;
    writer.Add(WeaponWriter::Type(), 128, WeaponWriter(70).Guidance(99).AmmoType(130).Build(), "Bay");
    writer.Add(WeaponWriter::Type(), 129, WeaponWriter(70).Guidance(1).AmmoType(130).Build(), "Launcher");
    writer.Add(WeaponWriter::Type(), 130, WeaponWriter(70).Guidance(99).AmmoType(896).Build(), "Bay past the classes");
    writer.Add(WeaponWriter::Type(), 131, WeaponWriter(70).Guidance(99).AmmoType(127).Build(), "Bay below the classes");
    const std::vector<std::pair<std::int16_t, std::int16_t>> classes = {
        {128, 128},  // a bay of class 130: fighter class 2
        {129, 129},  // a launcher, not a bay
        {130, 130},  // a bay whose class lies past the table
        {131, 131},  // a bay whose class lies below it
        {132, -1},   // no linked weapon
        {133, 200},  // a linked weapon with no record: its default guidance is no bay
    };
    for (const auto& [id, linked] : classes) {
        writer.Add(ShipWriter::Type(), id, ShipWriter(kit::kShipRecordLength).LinkedWeapon(linked).Build(), "Class");
    }
    Install(writer);

    game::ScenarioTables tables;
    ASSERT_TRUE(game::Scenario_LoadTables(tables, nullptr, true));
    const std::vector<std::int16_t> expected = {2, -1, -1, -1, -1, -1};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(tables.ship_classes[k].fighter_class, expected[k]);
    }
}

}  // namespace
