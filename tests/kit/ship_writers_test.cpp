// The ship-class, ship-sprite, outfit and weapon writers: named fields at their offsets, the later
// blocks of default equipment, and the type codes as their Mac OS Roman bytes.
#include "kit/ship_writers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each case builds a record just for itself and compares the bytes at one offset, so a field that
// moved is reported by its name. The values have different high and low bytes, which also reveals
// a swapped byte order.
TEST(ShipWritersTest, NamedFieldsLandAtTheirOffsets) {
    struct Case {
        std::string name;
        Bytes bytes;
        std::size_t offset;
        Bytes expected;
    };
    // Default weapons are split in two blocks: weapon 3 has its ammunition at 40, but weapon 4
    // starts at 1742, so those cases need the long record. Outfits split the same way, with the
    // count of outfit 3 at 92 and that of outfit 7 at 894. A mount point keeps its three values in
    // separate places, at 126, 134 and 174. Effects are named from one but indexed from zero, so
    // effect 2 is Effect(1). Submunition(1, 0x0203, 4) begins with its first two arguments in
    // order.
    const std::vector<Case> cases = {
        {"ship price", kit::ShipWriter(60).Price(0x01020304).Build(), 48, {1, 2, 3, 4}},
        {"ship government code", kit::ShipWriter(80).GovernmentCode(0x0102).Build(), 72, {1, 2}},
        {"ship weapon 3 ammunition", kit::ShipWriter(60).DefaultWeapon(3, 1, 2, 0x0304).Build(), 40, {3, 4}},
        {"ship weapon 4 id", kit::ShipWriter(1800).DefaultWeapon(4, 0x0102, 2, 3).Build(), 1742, {1, 2}},
        {"ship weapon 7 ammunition", kit::ShipWriter(1800).DefaultWeapon(7, 1, 2, 0x0304).Build(), 1764, {3, 4}},
        {"ship outfit 3 count", kit::ShipWriter(100).DefaultOutfit(3, 1, 0x0102).Build(), 92, {1, 2}},
        {"ship outfit 7 count", kit::ShipWriter(900).DefaultOutfit(7, 1, 0x0102).Build(), 894, {1, 2}},
        {"ship fifth text", kit::ShipWriter(1800).Text(4, "ab").Build(), 1766, {'a', 'b', 0}},
        {"ship escort group", kit::ShipWriter(1844).EscortGroup(0x0102).Build(), 1842, {1, 2}},
        {"shän mount kind 3 point 3", kit::ShanWriter(176).Mount(3, 3, 0x0102, 0x0304, 0x0506).Build(), 126, {1, 2}},
        {"shän mount y", kit::ShanWriter(176).Mount(3, 3, 0x0102, 0x0304, 0x0506).Build(), 134, {3, 4}},
        {"shän mount z", kit::ShanWriter(176).Mount(3, 3, 0x0102, 0x0304, 0x0506).Build(), 174, {5, 6}},
        {"shän scale 3", kit::ShanWriter(176).Scale(3, 0x0102).Build(), 142, {1, 2}},
        {"outfit effect 2", kit::OutfitWriter(30).Effect(1, 0x0102, 0x0304).Build(), 18, {1, 2, 3, 4}},
        {"outfit effect 4", kit::OutfitWriter(30).Effect(3, 0x0102, 0x0304).Build(), 26, {1, 2, 3, 4}},
        {"outfit government code", kit::OutfitWriter(1012).GovernmentCode(0x0102).Build(), 1010, {1, 2}},
        {"weapon particle colour", kit::WeaponWriter(60).ParticleColour(0x01020304).Build(), 44, {1, 2, 3, 4}},
        {"weapon sub-munition", kit::WeaponWriter(70).Submunition(1, 0x0203, 4).Build(), 62, {0, 1, 2, 3}},
        {"weapon percent 3", kit::WeaponWriter(118).Percent(3, 0x0102).Build(), 100, {1, 2}},
        {"weapon colour 114", kit::WeaponWriter(118).Colour114(0x01020304).Build(), 114, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        // A record shorter than the expected field stops the test here, before the iterators below
        // could point past its end.
        ASSERT_LE(c.offset + c.expected.size(), c.bytes.size()) << c.name;
        EXPECT_EQ(Bytes(c.bytes.begin() + static_cast<std::ptrdiff_t>(c.offset),
                        c.bytes.begin() + static_cast<std::ptrdiff_t>(c.offset + c.expected.size())),
                  c.expected)
            << c.name;
    }
}

TEST(ShipWritersTest, TypeCodesAreTheMacRomanBytes) {
    // Each code holds one accented letter as a single Mac OS Roman byte: 0x95 is ï, 0x8A is ä,
    // 0x9F is ü and 0x91 is ë. The other three bytes are plain ASCII.
    EXPECT_EQ(kit::ShipWriter::Type(), 0x73689570u);
    EXPECT_EQ(kit::ShanWriter::Type(), 0x73688A6Eu);
    EXPECT_EQ(kit::OutfitWriter::Type(), 0x6F9F7466u);
    EXPECT_EQ(kit::WeaponWriter::Type(), 0x77916170u);
}

}  // namespace
