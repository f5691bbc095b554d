// The "shïp", "oütf" and "wëap" parsers on records built at exact lengths: each size threshold is a
// pair of rows one byte apart, and a short resource reads 0 where its fields are missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kit/ship_writers.hpp"
#include "scenario/record_parsers.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using game::ShipDefaultWeapon;

// One row of a parser table: bytes built when the table is built, and a check that receives the
// record parsed from them. The template lets the ship, outfit and weapon tables share the shape,
// since their rows differ only in the record type the check takes.
template <typename Record>
struct Case {
    // Feeds SCOPED_TRACE, so a failed expectation inside a lambda can be tied to its row. Keep
    // names distinct within a table.
    std::string name;
    Bytes bytes;
    // The checks use EXPECT macros, which record a failure and carry on, so one bad field hides
    // neither the other fields nor the later rows.
    std::function<void(const Record&)> check;
};

// --- shïp ---

TEST(ShipClassParseTest, FieldsAndSizeThresholds) {
    using kit::ShipWriter;
    // A writer takes the exact record length, and what a setter places past that length is absent
    // from the bytes. Price 0x01020304 has four different non-zero bytes, so a partial read at 51
    // bytes could not pass for 0. Value 96 is held to 1..50, and an ion dissipation of 50 becomes
    // the factor 0.5 while 0 becomes the neutral 1.0.
    const std::vector<Case<game::ShipClass>> cases = {
        {"negative cargo space", ShipWriter(2).CargoSpace(-5).Build(),
         [](const game::ShipClass& s) {
             // The sign and the size are split: -5 is stored as 5 with the positive flag off, so
             // code that needs the sign must read the flag and not the number.
             EXPECT_EQ(s.cargo_space, 5);
             EXPECT_FALSE(s.cargo_space_positive);
         }},
        {"positive cargo space", ShipWriter(2).CargoSpace(7).Build(),
         [](const game::ShipClass& s) {
             EXPECT_EQ(s.cargo_space, 7);
             EXPECT_TRUE(s.cargo_space_positive);
         }},
        {"a short resource reads 0 where the default is not", ShipWriter(10).Build(),
         [](const game::ShipClass& s) {
             // These fields are read whatever the length, so missing bytes overwrite the default
             // with 0. A caller cannot take an untouched default as the sign of a short record
             // here.
             EXPECT_EQ(s.value_56, 0);
             EXPECT_EQ(s.value_58, 0);
             // The weapon id becomes 0 and not -1, so an absent early slot looks different from an
             // absent later one, which keeps -1 as its id.
             EXPECT_EQ(s.default_weapons[0], (ShipDefaultWeapon{0, 0, 0}));
             EXPECT_EQ(s.default_outfit_ids[0], 0);
             // Outfit slot 4 belongs to the later block, which this record is far too short to
             // hold, yet its id is 0. The later weapon slots behave differently and keep -1.
             EXPECT_EQ(s.default_outfit_ids[4], 0);
             // Fields read only above a size keep their defaults.
             EXPECT_EQ(s.default_weapons[4], (ShipDefaultWeapon{-1, 0, 0}));
             // In these links -1 means none, because 0 is a real slot: id 128 maps to slot 0.
             EXPECT_EQ(s.government, -1);
             EXPECT_EQ(s.defence_government, -1);
             EXPECT_EQ(s.linked_weapon, -1);
             EXPECT_EQ(s.upgrade_class, -1);
             EXPECT_FLOAT_EQ(s.ion_dissipation_factor, 1.0f);
             EXPECT_EQ(s.value_96, 1);
             // 1.3 is the factor for a ship with none of the three size flags set, which is also
             // what a record too short to hold flags gets.
             EXPECT_FLOAT_EQ(s.size_factor, 1.3f);
         }},
        {"hull values",
         ShipWriter(kit::kShipRecordLength)
             .MaxShield(300)
             .Motion(250, 400, 30)
             .MaxFuel(500)
             .FreeMass(45)
             .MaxArmor(120)
             .ShieldRecharge(1500)
             .ArmorRecharge(-250)
             .Guns(2, 1)
             .TechLevel(4)
             .DisplayOrder(9)
             .Mass(80)
             .Strength(66)
             .FuelRegen(3)
             .Flags2(0x8001)
             .IonCapacity(77)
             .ContributeBits(0x01020304, -2)
             .ShipyardChance(150)
             .HireChance(-3)
             .Build(),
         [](const game::ShipClass& s) {
             EXPECT_EQ(s.max_shield, 300);
             EXPECT_FLOAT_EQ(s.acceleration, 250.0f);
             EXPECT_FLOAT_EQ(s.speed, 400.0f);
             EXPECT_FLOAT_EQ(s.turn_rate, 30.0f);
             EXPECT_EQ(s.max_fuel, 500);
             EXPECT_EQ(s.free_mass, 45);
             // One listed number fills both fields, so they start equal after parsing.
             EXPECT_EQ(s.listed_free_mass, 45);
             EXPECT_EQ(s.max_armor, 120);
             // Recharge is listed in thousandths: 1500 becomes 1.5 and -250 becomes -0.25. The
             // sign survives, so a negative recharge is not clamped to 0.
             EXPECT_FLOAT_EQ(s.shield_recharge, 1.5f);
             EXPECT_FLOAT_EQ(s.armor_recharge, -0.25f);
             EXPECT_EQ(s.max_guns, 2);
             EXPECT_EQ(s.max_turrets, 1);
             EXPECT_EQ(s.tech_level, 4);
             EXPECT_EQ(s.display_order, 9);
             EXPECT_EQ(s.mass, 80);
             EXPECT_EQ(s.strength, 66);
             EXPECT_EQ(s.fuel_regen, 3);
             // The top bit is set on purpose: flags2 must stay unsigned, or 0x8001 would come back
             // as a negative number and fail to match.
             EXPECT_EQ(s.flags2, 0x8001);
             EXPECT_EQ(s.ion_capacity, 77);
             // The two words are signed 32-bit values, and the -2 checks that the second is read
             // whole with its sign.
             EXPECT_EQ(s.contribute_bits, (std::array<std::int32_t, 2>{0x01020304, -2}));
             // The listed 150 is cut to 100.
             EXPECT_EQ(s.shipyard_chance, 100);
             EXPECT_EQ(s.hire_chance, -3);  // only capped from above
             // A full record still leaves this flag off after parsing.
             EXPECT_FALSE(s.runtime_flag);
         }},
        {"price needs all four bytes, 51", ShipWriter(51).Price(0x01020304).Build(),
         [](const game::ShipClass& s) { EXPECT_EQ(s.price, 0); }},
        {"price needs all four bytes, 52", ShipWriter(52).Price(0x01020304).Build(),
         [](const game::ShipClass& s) { EXPECT_EQ(s.price, 0x01020304); }},
        {"crew under 70 bytes", ShipWriter(69).Crew(12).Build(),
         [](const game::ShipClass& s) { EXPECT_EQ(s.crew, 0); }},
        {"crew at 70 bytes", ShipWriter(70).Crew(12).Build(), [](const game::ShipClass& s) { EXPECT_EQ(s.crew, 12); }},
        {"negative crew", ShipWriter(70).Crew(-4).Build(), [](const game::ShipClass& s) { EXPECT_EQ(s.crew, 0); }},
        {"value 96 of 0", ShipWriter(98).Value96(0).Build(),
         [](const game::ShipClass& s) { EXPECT_EQ(s.value_96, 1); }},
        {"value 96 of -4", ShipWriter(98).Value96(-4).Build(),
         [](const game::ShipClass& s) { EXPECT_EQ(s.value_96, 1); }},
        {"value 96 of 50", ShipWriter(98).Value96(50).Build(),
         [](const game::ShipClass& s) { EXPECT_EQ(s.value_96, 50); }},
        {"value 96 of 51", ShipWriter(98).Value96(51).Build(),
         [](const game::ShipClass& s) { EXPECT_EQ(s.value_96, 50); }},
        {"default weapons and outfits of the first block",
         ShipWriter(100)
             .DefaultWeapon(0, 130, 2, 0)
             .DefaultWeapon(3, 131, 1, 25)
             .DefaultOutfit(0, 140, 3)
             .DefaultOutfit(3, 141, 1)
             .Build(),
         [](const game::ShipClass& s) {
             // Default weapon ids stay as listed, so 130 is kept as 130. The linked weapon is
             // treated differently: there the first id, 128, is subtracted and 130 becomes slot 2.
             // Mixing the two forms would index the wrong weapon.
             EXPECT_EQ(s.default_weapons[0], (ShipDefaultWeapon{130, 2, 0}));
             // The first and last slots of the block, 0 and 3, are both filled, which catches a
             // wrong stride between entries as well as a wrong start.
             EXPECT_EQ(s.default_weapons[3], (ShipDefaultWeapon{131, 1, 25}));
             EXPECT_EQ(s.default_outfit_ids[0], 140);
             EXPECT_EQ(s.default_outfit_counts[0], 3);
             EXPECT_EQ(s.default_outfit_ids[3], 141);
             EXPECT_EQ(s.default_outfit_counts[3], 1);
         }},
        {"ion dissipation under 876 bytes", ShipWriter(875).IonDissipation(50).Build(),
         [](const game::ShipClass& s) { EXPECT_FLOAT_EQ(s.ion_dissipation_factor, 1.0f); }},
        {"ion dissipation at 876 bytes", ShipWriter(876).IonDissipation(50).Build(),
         [](const game::ShipClass& s) { EXPECT_FLOAT_EQ(s.ion_dissipation_factor, 0.5f); }},
        {"ion dissipation of 0", ShipWriter(876).IonDissipation(0).Build(),
         [](const game::ShipClass& s) { EXPECT_FLOAT_EQ(s.ion_dissipation_factor, 1.0f); }},
        {"linked weapon at 879 bytes", ShipWriter(879).LinkedWeapon(130).Build(),
         [](const game::ShipClass& s) { EXPECT_EQ(s.linked_weapon, -1); }},
        {"linked weapon at 880 bytes", ShipWriter(880).LinkedWeapon(130).Build(),
         [](const game::ShipClass& s) { EXPECT_EQ(s.linked_weapon, 2); }},
        {"linked weapon below the first id", ShipWriter(880).LinkedWeapon(127).Build(),
         [](const game::ShipClass& s) { EXPECT_EQ(s.linked_weapon, -1); }},
        {"default outfits of the later block",
         ShipWriter(896).DefaultOutfit(4, 150, 2).DefaultOutfit(7, 151, 5).Build(),
         [](const game::ShipClass& s) {
             // Slots 4 to 7 lie in a separate block that is there at 896 bytes. Ids are kept raw,
             // as in the first block, and ids and counts land in two parallel arrays under the
             // same index.
             EXPECT_EQ(s.default_outfit_ids[4], 150);
             EXPECT_EQ(s.default_outfit_counts[4], 2);
             EXPECT_EQ(s.default_outfit_ids[7], 151);
             EXPECT_EQ(s.default_outfit_counts[7], 5);
         }},
        {"require bits at 903 bytes", ShipWriter(903).RequireBits(7, 9).Build(),
         [](const game::ShipClass& s) {
             // The pair is taken as a unit: one byte short of 904 leaves both words at 0, not just
             // the second.
             EXPECT_EQ(s.require_bits, (std::array<std::int32_t, 2>{0, 0}));
         }},
        {"require bits at 904 bytes", ShipWriter(904).RequireBits(7, 9).Build(),
         [](const game::ShipClass& s) {
             EXPECT_EQ(s.require_bits, (std::array<std::int32_t, 2>{7, 9}));
         }},
        {"later default weapons at 1773 bytes", ShipWriter(1773).DefaultWeapon(4, 140, 1, 2).Build(),
         [](const game::ShipClass& s) {
             // One byte short, slot 4 keeps its default with id -1, where a missing slot of the
             // first block would read id 0.
             EXPECT_EQ(s.default_weapons[4], (ShipDefaultWeapon{-1, 0, 0}));
         }},
        {"later default weapons at 1774 bytes",
         ShipWriter(1774).DefaultWeapon(4, 140, 1, 2).DefaultWeapon(7, 141, 3, 4).Build(),
         [](const game::ShipClass& s) {
             EXPECT_EQ(s.default_weapons[4], (ShipDefaultWeapon{140, 1, 2}));
             EXPECT_EQ(s.default_weapons[7], (ShipDefaultWeapon{141, 3, 4}));
         }},
        {"flags3 at 1831 bytes", ShipWriter(1831).Flags3(0x0102).Build(),
         [](const game::ShipClass& s) { EXPECT_EQ(s.flags3, 0); }},
        {"flags3 at 1832 bytes", ShipWriter(1832).Flags3(0x0102).Build(),
         [](const game::ShipClass& s) { EXPECT_EQ(s.flags3, 0x0102); }},
        {"upgrade and sell price at 1841 bytes", ShipWriter(1841).Price(5000).Upgrade(130, 900).Build(),
         [](const game::ShipClass& s) {
             // Below 1842 bytes the whole group is skipped. The sell price stays 0 even though a
             // price of 5000 is present, so the one-tenth fallback belongs to the longer record
             // alone.
             EXPECT_EQ(s.upgrade_class, -1);
             EXPECT_EQ(s.upgrade_price, 0);
             EXPECT_EQ(s.escort_sell_price, 0);
         }},
        {"upgrade and a zero sell price at 1842 bytes", ShipWriter(1842).Price(5009).Upgrade(130, 900).Build(),
         [](const game::ShipClass& s) {
             // Upgrade id 130 less the first id 128 gives class slot 2.
             EXPECT_EQ(s.upgrade_class, 2);
             EXPECT_EQ(s.upgrade_price, 900);
             // With no listed sell price the ship sells for a tenth of its price, in whole
             // numbers: 5009 / 10 is 500 and the remainder is dropped.
             EXPECT_EQ(s.escort_sell_price, 500);
         }},
        {"listed sell price, no upgrade", ShipWriter(1842).Price(5000).Upgrade(127, -4).EscortSellPrice(777).Build(),
         [](const game::ShipClass& s) {
             // Id 127 is just under the first id, so there is no upgrade, and the listed upgrade
             // price of -4 becomes 0.
             EXPECT_EQ(s.upgrade_class, -1);
             EXPECT_EQ(s.upgrade_price, 0);
             // A positive listed price wins over the fallback, which would have been 500. The next
             // row shows that -1 counts as not listed and gives 500 again.
             EXPECT_EQ(s.escort_sell_price, 777);
         }},
        {"negative sell price", ShipWriter(1842).Price(5000).EscortSellPrice(-1).Build(),
         [](const game::ShipClass& s) { EXPECT_EQ(s.escort_sell_price, 500); }},
        {"scripts and tests",
         ShipWriter(kit::kShipRecordLength)
             .Availability("b12 & !b3")
             .OnPurchase("b4")
             .OnCapture("b5")
             .OnRetire("!b4")
             .Text(0, "Shuttle")
             .Text(1, "A small ship")
             .Text(2, "Shuttle name")
             .Text(3, "Note")
             .Text(4, "Last")
             .Build(),
         [](const game::ShipClass& s) {
             // Expressions are kept as plain text, spaces and operators included; parsing does not
             // rewrite them.
             EXPECT_EQ(s.availability, "b12 & !b3");
             EXPECT_EQ(s.on_purchase, "b4");
             EXPECT_EQ(s.on_capture, "b5");
             EXPECT_EQ(s.on_retire, "!b4");
             EXPECT_EQ(s.texts,
                       (std::array<std::string, 5>{"Shuttle", "A small ship", "Shuttle name", "Note", "Last"}));
         }},
        {"fifth text at 1766 bytes", ShipWriter(1766).Text(4, "Zed").Build(),
         [](const game::ShipClass& s) { EXPECT_EQ(s.texts[4], ""); }},
        {"fifth text at 1767 bytes runs to the end", ShipWriter(1767).Text(4, "Zed").Build(),
         [](const game::ShipClass& s) { EXPECT_EQ(s.texts[4], "Z"); }},
        {"a string runs to its NUL across the next field",
         [] {
             // The setters place one field each, so the overrun is written straight into the raw
             // bytes. The record is 700 bytes long to leave room after the run for the NUL that
             // ends it.
             ShipWriter w(700);
             w.Raw().Fill(108, 520, 'a');  // NUL at 628, past the purchase script's offset 618
             return w.Build();
         }(),
         [](const game::ShipClass& s) {
             EXPECT_EQ(s.availability, std::string(520, 'a'));
             // The purchase script starts at 618, inside the run that ends at 628, so it reads the
             // last 628 - 618 = 10 letters. The overlap is expected: neither string is cut at the
             // start of the next field.
             EXPECT_EQ(s.on_purchase, std::string(10, 'a'));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row is parsed afresh from its own bytes, so no row depends on the one before it.
        c.check(game::ShipClass_Parse(c.bytes));
    }
}

// One code fills two fields by range. 128..383 sets both to code - 128, 1128..1383 sets just the
// government to code - 1128, and 2128..2383 sets just the defence government to code - 2128. Other
// codes leave both at -1.
TEST(ShipClassParseTest, GovernmentCodes) {
    struct Row {
        // Unsigned so that a row can spell 0xFFFF directly; it matches no range and gives -1 for
        // both.
        std::uint16_t code;
        std::size_t length;
        std::int16_t government;
        std::int16_t defence_government;
    };
    // The rows stand on both edges of each range and one step outside, where an off-by-one would
    // show. 1200 checks the offset inside a range: 1200 - 1128 = 72. Code 3200 is rejected here,
    // although the outfit parser accepts it.
    const std::vector<Row> rows = {
        {128, 74, 0, 0},      {383, 74, 255, 255}, {384, 74, -1, -1},   {500, 74, -1, -1},  {1127, 74, -1, -1},
        {1128, 74, 0, -1},    {1200, 74, 72, -1},  {1383, 74, 255, -1}, {1384, 74, -1, -1}, {2127, 74, -1, -1},
        {2128, 74, -1, 0},    {2200, 74, -1, 72},  {2383, 74, -1, 255}, {2384, 74, -1, -1}, {3200, 74, -1, -1},
        {0xFFFF, 74, -1, -1}, {1200, 73, -1, -1},  // the code needs both its bytes
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("code " + std::to_string(r.code) + ", " + std::to_string(r.length) + " bytes");
        const game::ShipClass s = game::ShipClass_Parse(kit::ShipWriter(r.length).GovernmentCode(r.code).Build());
        EXPECT_EQ(s.government, r.government);
        EXPECT_EQ(s.defence_government, r.defence_government);
    }
}

// The three lowest flag bits are tried from the bottom up and the first one set decides: 0x0003
// gives 0.91 like 0x0001, and 0x0006 gives 1.69 like 0x0002. The results are 1.3 times 0.7, 1.3 or
// 1.6, and 1.3 itself when none of the three is set.
TEST(ShipClassParseTest, SizeFactorFromTheLowByteOfTheFlags) {
    struct Row {
        std::uint16_t flags;
        std::size_t length;
        float size_factor;
    };
    // 0x0008 and 0x0100 show that other bits have no effect, and 0x0100 would also expose a read
    // with the two bytes swapped, since it would then look like 0x0001.
    const std::vector<Row> rows = {
        {0x0003, 76, 0.91f}, {0x0001, 76, 0.91f}, {0x0002, 76, 1.69f}, {0x0006, 76, 1.69f}, {0x0004, 76, 2.08f},
        {0x0000, 76, 1.3f},  {0x0008, 76, 1.3f},  {0x0100, 76, 1.3f},  {0x0001, 75, 1.3f},  // flags need 76 bytes
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("flags " + std::to_string(r.flags) + ", " + std::to_string(r.length) + " bytes");
        const game::ShipClass s = game::ShipClass_Parse(kit::ShipWriter(r.length).Flags(r.flags).Build());
        EXPECT_FLOAT_EQ(s.size_factor, r.size_factor);
        // Under 76 bytes the flags read as 0, which explains the 1.3 in the last row although
        // 0x0001 was asked for.
        EXPECT_EQ(s.flags, r.length >= 76 ? r.flags : 0);
    }
}

// A listed group of 0..3 is kept as it is. Outside that, behaviours 1 and 2 give group 3 at the
// masses tried, while behaviour 3 goes by mass: under 50 gives 0, 50..199 gives 1, and 200 or more
// gives 2.
TEST(ShipClassParseTest, EscortGroupOutsideZeroToThreeComesFromBehaviourAndMass) {
    struct Row {
        std::int16_t listed;
        std::int16_t behavior;
        std::int16_t mass;
        std::size_t length;
        std::int16_t escort_group;
    };
    // Masses 49, 50, 199 and 200 stand on the two borders. The row listing 0 with mass 500 shows
    // that 0 is a real group and not a missing value, and the 1843-byte row shows that a short
    // record gets 0 without the fallback: the same ship would be group 3 one byte later.
    const std::vector<Row> rows = {
        {7, 3, 120, 1844, 1}, {7, 1, 120, 1844, 3}, {7, 2, 500, 1844, 3}, {-1, 3, 200, 1844, 2},
        {4, 3, 199, 1844, 1}, {4, 3, 50, 1844, 1},  {4, 3, 49, 1844, 0},  {3, 1, 10, 1844, 3},
        {0, 9, 500, 1844, 0}, {7, 1, 120, 1843, 0},  // no escort group under 1844 bytes
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("listed " + std::to_string(r.listed) + " behaviour " + std::to_string(r.behavior) + " mass " +
                     std::to_string(r.mass) + ", " + std::to_string(r.length) + " bytes");
        const game::ShipClass s = game::ShipClass_Parse(
            kit::ShipWriter(r.length).EscortGroup(r.listed).DefaultAiBehavior(r.behavior).Mass(r.mass).Build());
        EXPECT_EQ(s.escort_group, r.escort_group);
    }
}

// --- oütf ---

TEST(OutfitParseTest, FieldsAndSizeThresholds) {
    using kit::OutfitWriter;
    // The outfit rows differ from the ship rows in one clamp worth remembering: the outfitter
    // chance is held at both ends, so -5 becomes 0 and 150 becomes 100, while a ship's hire chance
    // of -3 stays negative.
    const std::vector<Case<game::Outfit>> cases = {
        {"effects that name weapons, ammunition and records keep slots",
         OutfitWriter(30).Effect(0, 1, 130).Effect(1, 2, 130).Effect(2, 3, 128).Effect(3, 21, 383).Build(),
         [](const game::Outfit& o) {
             EXPECT_EQ(o.effect_kind_1, 1);
             // Whether a value becomes a slot depends on the kind beside it. Kinds 1, 3 and 21
             // subtract 128, so 130 becomes 2, 128 becomes 0 and 383 becomes 255.
             EXPECT_EQ(o.effect_value_1, 2);
             EXPECT_EQ(o.effect_kind_2, 2);
             // Kind 2 is the contrast: the same 130 is left alone because its value is not turned
             // into a slot.
             EXPECT_EQ(o.effect_value_2, 130);
             EXPECT_EQ(o.effect_kind_3, 3);
             EXPECT_EQ(o.effect_value_3, 0);
             EXPECT_EQ(o.effect_kind_4, 21);
             EXPECT_EQ(o.effect_value_4, 255);
         }},
        {"ids below the first stay raw", OutfitWriter(30).Effect(0, 1, 127).Effect(3, 3, -5).Build(),
         [](const game::Outfit& o) {
             // An id under 128 is left raw, not replaced by -1 as a ship's linked weapon would be.
             // After parsing, 127 could therefore be a raw value or the slot of id 255.
             EXPECT_EQ(o.effect_value_1, 127);
             EXPECT_EQ(o.effect_value_4, -5);
         }},
        {"second effect kind at 19 bytes", OutfitWriter(19).Effect(1, 5, 0).Build(),
         [](const game::Outfit& o) { EXPECT_EQ(o.effect_kind_2, 0); }},
        {"second effect kind at 20 bytes", OutfitWriter(20).Effect(1, 5, 0).Build(),
         [](const game::Outfit& o) { EXPECT_EQ(o.effect_kind_2, 5); }},
        {"fourth effect value at 29 bytes", OutfitWriter(29).Effect(3, 5, 9).Build(),
         [](const game::Outfit& o) { EXPECT_EQ(o.effect_value_4, 0); }},
        {"fourth effect value at 30 bytes", OutfitWriter(30).Effect(3, 5, 9).Build(),
         [](const game::Outfit& o) { EXPECT_EQ(o.effect_value_4, 9); }},
        {"a one-byte outfit", OutfitWriter(1).DisplayOrder(0x0505).Build(),
         [](const game::Outfit& o) {
             // Both bytes of 0x0505 are non-zero, so using the one byte that is present would give
             // a non-zero order. A field cut in half must read as 0.
             EXPECT_EQ(o.display_order, 0);
             EXPECT_EQ(o.government_code, -1);
             // The group index is not in the record. It stays -1 until the grouping pass runs over
             // the whole outfit table.
             EXPECT_EQ(o.group_index, -1);
         }},
        {"values, masks and texts",
         OutfitWriter(kit::kOutfitRecordLength)
             .DisplayOrder(3)
             .Mass(20)
             .TechLevel(5)
             .MaxCount(4)
             .Flags(0x0204)
             .Price(123456)
             .ContributeBits(1, 2)
             .RequireBits(-3, 4)
             .Availability("b1")
             .OnPurchase("b2")
             .OnSell("!b2")
             .StoreLabel("Pods")
             .GroupText("ammo")
             .Text939("nine")
             .Value1004(-7)
             .Build(),
         [](const game::Outfit& o) {
             EXPECT_EQ(o.display_order, 3);
             EXPECT_EQ(o.mass, 20);
             EXPECT_EQ(o.tech_level, 5);
             EXPECT_EQ(o.max_count, 4);
             EXPECT_EQ(o.flags, 0x0204);
             // Derived from bit 0x0004 of the flags: 0x0204 has it and 0x0200, in the next row,
             // does not.
             EXPECT_TRUE(o.persistent);
             EXPECT_EQ(o.price, 123456);
             EXPECT_EQ(o.contribute_bits, (std::array<std::int32_t, 2>{1, 2}));
             EXPECT_EQ(o.require_bits, (std::array<std::int32_t, 2>{-3, 4}));
             EXPECT_EQ(o.availability, "b1");
             EXPECT_EQ(o.on_purchase, "b2");
             EXPECT_EQ(o.on_sell, "!b2");
             EXPECT_EQ(o.store_label, "Pods");
             EXPECT_EQ(o.group_text, "ammo");
             EXPECT_EQ(o.text_939, "nine");
             EXPECT_EQ(o.value_1004, -7);
         }},
        {"not persistent without its flag", OutfitWriter(14).Flags(0x0200).Build(),
         [](const game::Outfit& o) { EXPECT_FALSE(o.persistent); }},
        {"text 939 at 939 bytes", OutfitWriter(939).Text939("nine").Build(),
         [](const game::Outfit& o) { EXPECT_EQ(o.text_939, ""); }},
        {"text 939 at 940 bytes", OutfitWriter(940).Text939("nine").Build(),
         [](const game::Outfit& o) { EXPECT_EQ(o.text_939, "n"); }},
        {"value 1006 at 1007 bytes", OutfitWriter(1007).Value1006(6).Build(),
         [](const game::Outfit& o) { EXPECT_EQ(o.value_1006, 0); }},
        {"value 1006 at 1008 bytes", OutfitWriter(1008).Value1006(6).Build(),
         [](const game::Outfit& o) { EXPECT_EQ(o.value_1006, 6); }},
        {"outfitter chance at 1009 bytes", OutfitWriter(1009).OutfitterChance(40).Build(),
         [](const game::Outfit& o) { EXPECT_EQ(o.outfitter_chance, 0); }},
        {"outfitter chance at 1010 bytes", OutfitWriter(1010).OutfitterChance(40).Build(),
         [](const game::Outfit& o) { EXPECT_EQ(o.outfitter_chance, 40); }},
        {"negative outfitter chance", OutfitWriter(1010).OutfitterChance(-5).Build(),
         [](const game::Outfit& o) { EXPECT_EQ(o.outfitter_chance, 0); }},
        {"outfitter chance above 100", OutfitWriter(1010).OutfitterChance(150).Build(),
         [](const game::Outfit& o) { EXPECT_EQ(o.outfitter_chance, 100); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(game::Outfit_Parse(c.bytes));
    }
}

// Codes in 128..383, 1128..1383, 2128..2383 and 3128..3383 are kept unchanged, without subtracting
// a base as the ship parser does, and the rest become -1. The fourth range exists for outfits and
// not for ships.
TEST(OutfitParseTest, GovernmentCodeKeptOnlyInsideItsFourRanges) {
    struct Row {
        std::int16_t code;
        std::size_t length;
        std::int16_t expected;
    };
    // Values next to the edges, such as 383 and 384, fix the inclusive bounds. Code 200 would be
    // valid, so its -1 at 1011 bytes can come from the length alone.
    const std::vector<Row> rows = {
        {500, 1012, -1},    {3200, 1012, 3200}, {127, 1012, -1},    {128, 1012, 128},   {383, 1012, 383},
        {384, 1012, -1},    {1127, 1012, -1},   {1128, 1012, 1128}, {2383, 1012, 2383}, {3128, 1012, 3128},
        {3383, 1012, 3383}, {3384, 1012, -1},   {-1, 1012, -1},     {200, 1011, -1},  // needs 1012 bytes
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("code " + std::to_string(r.code) + ", " + std::to_string(r.length) + " bytes");
        EXPECT_EQ(game::Outfit_Parse(kit::OutfitWriter(r.length).GovernmentCode(r.code).Build()).government_code,
                  r.expected);
    }
}

// Each outfit receives the index of the first outfit with the same text, so members of a group
// share one number and the first member points at itself. An outfit with a text of its own, or
// with none set, gets its own index.
TEST(OutfitGroupingTest, EqualGroupTextsTakeTheFirstSlot) {
    std::vector<game::Outfit> outfits(16);
    // The texts compare exactly: "Pods" and "pods" form separate groups led by 3 and 5, and the
    // trailing space keeps slot 13 on its own.
    const std::vector<std::pair<std::size_t, std::string>> texts = {{3, "Pods"},  {5, "pods"},   {9, "Pods"},
                                                                    {12, "Pods"}, {13, "Pods "}, {14, "pods"}};
    for (const auto& [slot, text] : texts) {
        outfits[slot].group_text = text;
    }
    // Works in place on the full table, because the index written is a position in this same
    // vector. Reordering the outfits afterwards would make the indices stale.
    game::Outfit_GroupByText(outfits);
    // Slots 9 and 12 point to 3, and slot 14 points to 5. The untouched slots keep their own
    // numbers and do not all join slot 0, so equal empty texts do not make a group.
    const std::vector<std::int16_t> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 3, 10, 11, 3, 13, 5, 15};
    std::vector<std::int16_t> groups;
    for (const game::Outfit& o : outfits) {
        groups.push_back(o.group_index);
    }
    EXPECT_EQ(groups, expected);
}

// --- wëap ---

TEST(WeaponParseTest, FieldsAndCorrections) {
    using kit::WeaponWriter;
    // Two kinds of limit meet in this table. Percents are clamped, but a particle count or value
    // 32 above 7 is dropped to 0, so 8 gives 0 and not 7.
    const std::vector<Case<game::Weapon>> cases = {
        {"a one-byte weapon reads 0 where the default is not", WeaponWriter(1).Value0(0x7777).Build(),
         [](const game::Weapon& w) {
             // 0x7777 would leave a non-zero byte in a one-byte record, so the 0 shows that half a
             // field is not used.
             EXPECT_EQ(w.value_0, 0);
             EXPECT_EQ(w.duration, 0);
             EXPECT_EQ(w.ammo_type, 0);
             EXPECT_EQ(w.sound, 0);
             EXPECT_EQ(w.value_22, 0);
             EXPECT_EQ(w.value_88, 0);
             EXPECT_EQ(w.max_ammo, 0);
             // The sub-munition keeps -1 on a short record, since 0 would name the weapon in slot
             // 0.
             EXPECT_EQ(w.submunition_weapon, -1);
         }},
        {"plain values",
         WeaponWriter(kit::kWeaponRecordLength)
             .Value0(12)
             .Duration(40)
             .Guidance(1)
             .Speed(800)
             .AmmoType(5)
             .Sound(204)
             .Flags(0x8002)
             .Flags3(0x0010)
             .MaxAmmo(30)
             .Value80(250)
             .Value106(-15)
             .ParticleSpeed(150)
             .ParticleColour(0xAABBCCDD)
             .Colour114(0x01FF0000)
             .Build(),
         [](const game::Weapon& w) {
             EXPECT_EQ(w.value_0, 12);
             EXPECT_EQ(w.duration, 40);
             EXPECT_EQ(w.listed_guidance, 1);
             EXPECT_EQ(w.guidance, 1);
             EXPECT_FLOAT_EQ(w.speed, 800.0f);
             EXPECT_EQ(w.ammo_type, 5);
             EXPECT_EQ(w.sound, 204);
             EXPECT_EQ(w.flags, 0x8002);
             EXPECT_EQ(w.flags3, 0x0010);
             EXPECT_EQ(w.max_ammo, 30);
             // The scales differ by field: value 80 and the particle speed are in hundredths, so
             // 250 becomes 2.5, while value 106 is in tenths, so -15 becomes -1.5.
             EXPECT_FLOAT_EQ(w.value_80, 2.5f);
             EXPECT_FLOAT_EQ(w.value_106, -1.5f);
             EXPECT_FLOAT_EQ(w.particle_speed, 1.5f);
             // Colours keep their low 24 bits. The top byte, 0xAA here and 0x01 in the other
             // colour, is masked off.
             EXPECT_EQ(w.particle_colour, 0xBBCCDDu);
             EXPECT_EQ(w.colour_114, 0xFF0000u);
             EXPECT_FLOAT_EQ(w.range, 0.0f);  // left to the range pass
         }},
        {"colour 114 needs all four bytes", WeaponWriter(117).Colour114(0x00123456).Build(),
         [](const game::Weapon& w) { EXPECT_EQ(w.colour_114, 0u); }},
        {"particle count 8", WeaponWriter(40).ParticleCount(8).Build(),
         [](const game::Weapon& w) { EXPECT_EQ(w.particle_count, 0); }},
        {"particle count 7", WeaponWriter(40).ParticleCount(7).Build(),
         [](const game::Weapon& w) { EXPECT_EQ(w.particle_count, 7); }},
        {"value 32 of 8", WeaponWriter(34).Value32(8).Build(), [](const game::Weapon& w) { EXPECT_EQ(w.value_32, 0); }},
        {"value 32 of 7", WeaponWriter(34).Value32(7).Build(), [](const game::Weapon& w) { EXPECT_EQ(w.value_32, 7); }},
        {"value 32 at 33 bytes", WeaponWriter(33).Value32(7).Build(),
         [](const game::Weapon& w) { EXPECT_EQ(w.value_32, 0); }},
        {"sub-munition below the first id", WeaponWriter(70).Submunition(2, 127, 1).Build(),
         [](const game::Weapon& w) { EXPECT_EQ(w.submunition_weapon, -1); }},
        {"sub-munition as a slot", WeaponWriter(70).Submunition(2, 130, 1).Build(),
         [](const game::Weapon& w) {
             EXPECT_EQ(w.submunition_count, 2);
             // Id 130 less 128 is slot 2. The count and limit are stored as listed.
             EXPECT_EQ(w.submunition_weapon, 2);
             EXPECT_EQ(w.submunition_limit, 1);
         }},
        {"sub-munition at 65 bytes", WeaponWriter(65).Submunition(2, 130, 1).Build(),
         [](const game::Weapon& w) { EXPECT_EQ(w.submunition_weapon, -1); }},
        {"value 66 of -1", WeaponWriter(68).Value66(-1).Build(),
         [](const game::Weapon& w) { EXPECT_EQ(w.value_66, 0); }},
        {"value 66 of 5", WeaponWriter(68).Value66(5).Build(), [](const game::Weapon& w) { EXPECT_EQ(w.value_66, 5); }},
        {"value 66 at 67 bytes", WeaponWriter(67).Value66(5).Build(),
         [](const game::Weapon& w) { EXPECT_EQ(w.value_66, 0); }},
        {"percents clamped to 0..100",
         WeaponWriter(102).Percent(0, -5).Percent(1, 150).Percent(2, 50).Percent(3, 100).Build(),
         [](const game::Weapon& w) {
             // Slots 0 and 1 are pushed in from both sides, while 50 and the border value 100 pass
             // unchanged.
             EXPECT_EQ(w.percents, (std::array<std::int16_t, 4>{0, 100, 50, 100}));
         }},
        {"a beam without width gets 16", WeaponWriter(60).Guidance(1).BeamLength(10).Value52(0).Build(),
         [](const game::Weapon& w) {
             // A beam length with a width of 0 or less brings in the width 16. Without a beam the
             // 0 stays.
             EXPECT_EQ(w.value_52, 16);
             EXPECT_EQ(w.effective_52, 16);
         }},
        {"a beam with negative width gets 16", WeaponWriter(60).Guidance(1).BeamLength(10).Value52(-3).Build(),
         [](const game::Weapon& w) { EXPECT_EQ(w.value_52, 16); }},
        {"a beam keeps its width", WeaponWriter(60).Guidance(1).BeamLength(10).Value52(5).Build(),
         [](const game::Weapon& w) { EXPECT_EQ(w.value_52, 5); }},
        {"no beam, no width", WeaponWriter(60).Guidance(1).Build(),
         [](const game::Weapon& w) { EXPECT_EQ(w.value_52, 0); }},
        {"value 110 of 1", WeaponWriter(114).Guidance(1).BeamLength(10).Value52(7).Value110(1).Build(),
         [](const game::Weapon& w) {
             // A listed 1 is rewritten to 2 and overrides three neighbours. This has to win over
             // the beam correction as well: the record has a beam length and a listed width of 7,
             // yet value 52 ends at 0 and not at 7 or 16.
             EXPECT_EQ(w.value_110, 2);
             EXPECT_EQ(w.value_52, 0);  // even for a beam
             EXPECT_EQ(w.value_50, 1);
             EXPECT_EQ(w.value_112, 1);
             EXPECT_EQ(w.effective_52, 0);
         }},
        {"value 110 of 5", WeaponWriter(114).Value50(3).Value110(5).Value112(4).Build(),
         [](const game::Weapon& w) {
             // With 5 the neighbouring values stay as listed, so the override depends on the value
             // 1 and not merely on the field being filled.
             EXPECT_EQ(w.value_110, 5);
             EXPECT_EQ(w.value_50, 3);
             EXPECT_EQ(w.value_112, 4);
         }},
        {"guidance 0 hides value 52", WeaponWriter(60).Guidance(0).Value52(9).Build(),
         [](const game::Weapon& w) {
             EXPECT_EQ(w.value_52, 9);
             // The listed width is kept and a second field holds the one in effect, which is 0 for
             // guidance 0, 3 and 10. Code that needs the effective width must not read value 52
             // directly.
             EXPECT_EQ(w.effective_52, 0);
         }},
        {"guidance 3 hides value 52", WeaponWriter(60).Guidance(3).BeamLength(10).Build(),
         [](const game::Weapon& w) {
             // The correction to 16 still happens under guidance 3; it is just hidden from the
             // effective field.
             EXPECT_EQ(w.value_52, 16);
             EXPECT_EQ(w.effective_52, 0);
         }},
        {"guidance 10 hides value 52", WeaponWriter(60).Guidance(10).Value52(9).Build(),
         [](const game::Weapon& w) { EXPECT_EQ(w.effective_52, 0); }},
        {"guidance 4 shows value 52", WeaponWriter(60).Guidance(4).Value52(9).Build(),
         [](const game::Weapon& w) { EXPECT_EQ(w.effective_52, 9); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Parsing a weapon draws from the engine, so each row gets a new one and cannot shift the
        // next. The seed is free here because no check in this table looks at the shades.
        std::mt19937 engine(1);
        c.check(game::Weapon_Parse(c.bytes, engine));
    }
}

// The shade draw as a plain multiply-and-reject over a standard engine: u in 0..80.
std::uint32_t ReferenceShadeStep(std::mt19937& engine) {
    // Scaling a 32-bit draw by 81 and keeping the high word gives 0..80. Since 2^32 mod 81 is 49,
    // low words under 49 are redrawn, which leaves every step with exactly 53024287 draws and no
    // bias.
    for (;;) {
        // The product is formed in 64 bits; in 32 bits the high word that holds the answer would
        // be lost.
        const std::uint64_t product = std::uint64_t{engine()} * 81u;
        // A rejected draw still uses up an engine output. The parser has to reject in the same
        // places, or its engine would drift away from the reference.
        if (static_cast<std::uint32_t>(product) >= 49u) {
            return static_cast<std::uint32_t>(product >> 32);
        }
    }
}

TEST(WeaponShadeTest, EightDrawsScaleTheParticleColourAndSpeed) {
    // Seed 42 gives these steps; the reference draw must agree before it serves as the oracle.
    std::mt19937 reference(42);
    std::vector<std::uint32_t> steps;
    for (int i = 0; i < 8; ++i) {
        steps.push_back(ReferenceShadeStep(reference));
    }
    // ASSERT stops the test here, because comparing the parser with a wrong reference would tell
    // nothing. A step s stands for the factor (s + 60) / 100, so 30 gives 0.90 and 77 gives 1.37.
    ASSERT_EQ(steps, (std::vector<std::uint32_t>{30, 64, 77, 14, 59, 63, 48, 48}));

    // A second engine with the same seed starts where the reference started, since the reference
    // has already moved on by its draws.
    std::mt19937 engine(42);
    const game::Weapon weapon =
        game::Weapon_Parse(kit::WeaponWriter(60).ParticleSpeed(200).ParticleColour(0x6432C8).Build(), engine);
    // Red 100, green 50, blue 200 at f = 0.90, 1.24, 1.37 (68.5 rounds up, 274 is held at 255),
    // 0.74, 1.19 (the float product 59.49999 rounds down), 1.23, 1.08, 1.08.
    const std::array<std::uint32_t, 8> colours = {0x5A2DB4, 0x7C3EF8, 0x8945FF, 0x4A2594,
                                                  0x773BEE, 0x7B3EF6, 0x6C36D8, 0x6C36D8};
    const std::array<float, 8> factors = {0.90f, 1.24f, 1.37f, 0.74f, 1.19f, 1.23f, 1.08f, 1.08f};
    // Colours are compared exactly, so a change in rounding or in float precision shows up here.
    // The first shade is 90, 45, 180, which packs to 0x5A2DB4.
    EXPECT_EQ(weapon.shade_colours, colours);
    for (std::size_t i = 0; i < 8; ++i) {
        // Speed uses the same factor as the colour of that shade but has no upper limit. The
        // listed 200 is 2.0, so the first shade is 1.8. The small tolerance is for factors written
        // as decimal literals.
        EXPECT_NEAR(weapon.shade_speeds[i], 2.0f * factors[i], 1e-5f) << "shade " << i;
    }
    // Exactly the eight draws: the engine stands where the reference stands.
    EXPECT_TRUE(engine == reference);
}

// The engine is shared and not reseeded between weapons, so shades depend on load order: parsing
// one more weapon, or parsing in another order, changes the colours of those that follow.
TEST(WeaponShadeTest, EveryWeaponDrawsFromWhereTheLastOneLeftTheEngine) {
    for (const std::uint32_t seed : {42u, game::kScenarioLocalSeed, 7u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 engine(seed);
        std::mt19937 reference(seed);
        // The same bytes serve all three weapons, so differences between their shades come from
        // the engine state alone. The channels are 255, 128 and 1, and the negative speed checks
        // that the sign survives scaling.
        const Bytes bytes = kit::WeaponWriter(60).ParticleSpeed(-300).ParticleColour(0xFF8001).Build();
        for (int weapon_number = 0; weapon_number < 3; ++weapon_number) {
            const game::Weapon weapon = game::Weapon_Parse(bytes, engine);
            for (std::size_t i = 0; i < 8; ++i) {
                // The factor runs from 0.60 to 1.40 and is computed in float in this form on
                // purpose. Working in double, or dividing by 100, could move a product across a
                // half and change a channel by one.
                const float f = static_cast<float>(ReferenceShadeStep(reference) + 60) * 0.01f;
                const auto channel = [f](float value) {
                    // Rounding comes before the cap, and std::round takes halves away from zero.
                    // For 255 at 1.10 the product of about 280 is held at 255; without the cap it
                    // would spill into the next channel when packed.
                    return static_cast<std::uint32_t>(std::min(255.0f, std::round(value * f)));
                };
                EXPECT_EQ(weapon.shade_colours[i], (channel(255.0f) << 16) | (channel(128.0f) << 8) | channel(1.0f))
                    << "weapon " << weapon_number << " shade " << i;
                EXPECT_FLOAT_EQ(weapon.shade_speeds[i], f * -3.0f);
            }
        }
        // After three weapons both engines must hold the same state, which proves that parsing
        // drew neither more nor fewer numbers than the reference, redraws included.
        EXPECT_TRUE(engine == reference);
    }
}

// --- ranges ---

game::Weapon Projectile(std::int16_t guidance, float speed, std::int16_t duration) {
    // Fields not set here keep their defaults, so such a weapon has no sub-munition unless
    // with_sub adds one.
    game::Weapon w;
    w.guidance = guidance;
    w.speed = speed;
    w.duration = duration;
    return w;
}

// Beams under guidance 0, 3 and 10 reach their beam length. Guidances -1, 1, 4, 6 and 9 reach
// speed * duration / 100, so 800 * 40 / 100 = 320, and the other guidances tried give 0.
// Sub-munitions then add their own flight.
TEST(WeaponRangeTest, BeamsProjectilesAndSubMunitionChains) {
    struct Row {
        std::string name;
        std::vector<game::Weapon> weapons;  // weapon 0 is measured
        float range;
    };
    // Takes the weapon by value and returns the changed copy, so calls can be nested inside the
    // table.
    const auto with_sub = [](game::Weapon w, std::int16_t count, std::int16_t slot, std::int16_t limit) {
        w.submunition_count = count;
        w.submunition_weapon = slot;
        w.submunition_limit = limit;
        return w;
    };
    const auto beam = [](std::int16_t guidance, std::int16_t length) {
        // Speed and duration are filled in as well, so a beam measured by the projectile rule
        // would show 320 and not 120.
        game::Weapon w = Projectile(guidance, 800.0f, 40);
        w.beam_length = length;
        return w;
    };
    // Limit 3 on a weapon that releases itself gives 320 * (1 + 3) = 1280, and limit 0 adds
    // nothing. In the chain of two the second weapon adds 10 although guidance 5 has no range of
    // its own, and the count of 2 does not multiply it. The loop adds 1, then 2, 1 and 2 over
    // three steps, making 6.
    const std::vector<Row> rows = {
        {"beam, guidance 0", {beam(0, 120)}, 120.0f},
        {"beam, guidance 3", {beam(3, 120)}, 120.0f},
        {"beam, guidance 10", {beam(10, 120)}, 120.0f},
        {"projectile, guidance 1", {Projectile(1, 800.0f, 40)}, 320.0f},
        {"projectile, guidance -1", {Projectile(-1, 800.0f, 40)}, 320.0f},
        {"projectile, guidance 4", {Projectile(4, 800.0f, 40)}, 320.0f},
        {"projectile, guidance 6", {Projectile(6, 800.0f, 40)}, 320.0f},
        {"projectile, guidance 9", {Projectile(9, 800.0f, 40)}, 320.0f},
        {"guidance 2 has no range", {Projectile(2, 800.0f, 40)}, 0.0f},
        {"guidance 5 has no range", {Projectile(5, 800.0f, 40)}, 0.0f},
        {"guidance 99 has no range", {Projectile(99, 800.0f, 40)}, 0.0f},
        {"its own sub-munition, limit 3", {with_sub(Projectile(1, 800.0f, 40), 1, 0, 3)}, 1280.0f},
        {"its own sub-munition, no limit", {with_sub(Projectile(1, 800.0f, 40), 1, 0, 0)}, 320.0f},
        {"a sub-munition, none released",
         {with_sub(Projectile(1, 800.0f, 40), 0, 1, 0), Projectile(1, 100.0f, 10)},
         320.0f},
        {"a chain of two", {with_sub(Projectile(1, 800.0f, 40), 2, 1, 0), Projectile(5, 100.0f, 10)}, 330.0f},
        {"a sub-munition past the table", {with_sub(Projectile(1, 800.0f, 40), 1, 1, 0)}, 320.0f},
        // A loop through two weapons ends after as many steps as there are weapons: in a table of
        // three, each of the two flies twice.
        {"a loop through two",
         {with_sub(Projectile(1, 100.0f, 1), 1, 1, 0), with_sub(Projectile(1, 200.0f, 1), 1, 0, 0), {}},
         6.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The rows are const and the range pass writes into the weapons, so it works on a copy.
        std::vector<game::Weapon> weapons = r.weapons;
        // The pass needs the complete table, since a sub-munition is a slot in that same vector; a
        // slot past its end adds nothing.
        game::Weapon_ComputeRanges(weapons);
        EXPECT_FLOAT_EQ(weapons[0].range, r.range);
        // The pass also stores the range over the first shade speed. It must therefore run after
        // parsing, and the drawn speed of shade 0 is gone once it has run.
        EXPECT_FLOAT_EQ(weapons[0].shade_speeds[0], r.range);
    }
}

}  // namespace
