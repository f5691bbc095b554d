// The questions fire, point defence, the HUD and the AI ask of a ship's weapon banks, and the
// arming of banks from class defaults, on one table of synthetic weapons.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flight/weapon_banks.hpp"
#include "scenario/game_state.hpp"
#include "scenario/record_parsers.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::Ship;
using game::WeaponBank;

// Weapon indexes (id - 128).
enum WeaponIndex {
    kGun = 0,          // unguided, range 300
    kLauncher = 1,     // homing secondary, ammunition pooled in bank kMissiles
    kFuel = 2,         // burns 0.5 fuel a shot
    kFighterBay = 3,   // carries the fighter class (no escape class)
    kPodBay = 4,       // carries the escape class
    kBeam = 5,         // beam of length 150
    kTurretBeam = 6,   // turreted beam of length 250
    kRear = 7,         // rear-quadrant turret, range 500
    kLinked = 8,       // needs a loaded bay of the class's fighters
    kCloakGun = 9,     // fires while cloaked
    kPlayerOnly = 10,  // only the player fires it
    // Guidance 9 with a range of 5000, so a query that counted it by mistake would give a far
    // larger reach than the tests expect.
    kPointDefence = 11,
    kIndirect = 12,   // mass damage, but not fired at a target directly
    kRocket = 13,     // range 400
    kFreeFuel = 14,   // ammunition type -1000: burns no fuel
    kTenthFuel = 15,  // burns 0.1 fuel a shot
    kMissiles = 20,   // the launcher's ammunition bank
    kUndefined = 30,  // no record
};

constexpr std::int16_t kCarrierClass = 10;  // launch-linked to the fighter bay
// Its one default weapon is the beam and it has no linked weapon, so it serves as the negative
// case for the carrier's reach and linked fighters.
constexpr std::int16_t kPlainClass = 11;
constexpr std::int16_t kFighterClass = 20;
constexpr std::int16_t kPodClass = 21;

class WeaponBankQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables;
        // Every weapon starts with mass damage, so a direct-fire query that fails does so for
        // another reason unless a test sets the value to 0. The index is turned into an id here;
        // the rest of the setup mixes both forms.
        const auto weapon = [&](int index, const char* name, std::int16_t guidance) -> game::Weapon& {
            auto& record = tables.Weapon(static_cast<std::int16_t>(128 + index), name);
            record.guidance = guidance;
            record.value_4 = 10;  // mass damage
            return record;
        };
        weapon(kGun, "Gun", -1).range = 300.0f;
        auto& launcher = weapon(kLauncher, "Launcher", 1);
        launcher.range = 1000.0f;
        // For a launcher the ammunition type is a bank index, here 20, and not a weapon id.
        launcher.ammo_type = kMissiles;
        // Flag 0x0002 marks a secondary weapon. Point defence carries it too, so its refusal as a
        // selectable secondary must come from its guidance.
        launcher.flags = 0x0002;
        auto& fuel = weapon(kFuel, "Fuel gun", -1);
        fuel.range = 200.0f;
        // Types from -1000 downwards mean fuel: the distance below -1000 is the cost in tenths, so
        // -1005 costs 0.5 a shot and -1001 costs 0.1.
        fuel.ammo_type = -1005;
        auto& fighter_bay = weapon(kFighterBay, "Fighter bay", 99);
        // For a bay the ammunition type is the id of the class it carries, 148. That also lies
        // within the bank indexes, so the queries must recognise a bay before they read the type
        // as a pool.
        fighter_bay.ammo_type = 128 + kFighterClass;
        fighter_bay.flags = 0x0002;
        weapon(kPodBay, "Pod bay", 99).ammo_type = 128 + kPodClass;
        auto& beam = weapon(kBeam, "Beam", 0);
        beam.beam_length = 150;
        beam.range = 9000.0f;  // beams reach their length, not their range
        weapon(kTurretBeam, "Turret beam", 3).beam_length = 250;
        weapon(kRear, "Rear turret", 8).range = 500.0f;
        auto& linked = weapon(kLinked, "Linked", -1);
        linked.range = 100.0f;
        linked.flags2 = 0x0080;
        auto& cloak_gun = weapon(kCloakGun, "Cloak gun", 4);
        cloak_gun.range = 400.0f;
        cloak_gun.flags2 = 0x4000;
        weapon(kPlayerOnly, "Player gun", -1).flags2 = 0x0100;
        auto& point_defence = weapon(kPointDefence, "Point defence", 9);
        point_defence.range = 5000.0f;
        point_defence.flags = 0x0002;
        auto& indirect = weapon(kIndirect, "Mine", -1);
        indirect.range = 700.0f;
        indirect.flags2 = 0x1000;
        weapon(kRocket, "Rocket", 6).range = 400.0f;
        weapon(kFreeFuel, "Free fuel", -1).ammo_type = -1000;
        weapon(kTenthFuel, "Tenth fuel", -1).ammo_type = -1001;
        weapon(kMissiles, "Missile", -1);

        auto& carrier = tables.Ship(128 + kCarrierClass, "Carrier");
        // The linked weapon is stored as an index, 3, while the default weapon entries below hold
        // ids. An entry reads weapon id, count, ammunition.
        carrier.linked_weapon = kFighterBay;
        carrier.default_weapons[0] = {128 + kGun, 2, 0};
        carrier.default_weapons[1] = {128 + kLauncher, 0, 4};      // no count: not a default weapon in reach
        carrier.default_weapons[2] = {128 + kPointDefence, 1, 0};  // point defence never counts for reach
        carrier.default_weapons[3] = {128 + kRear, 1, 0};
        tables.Ship(128 + kPlainClass, "Plain").default_weapons[0] = {128 + kBeam, 1, 0};
        tables.Ship(128 + kFighterClass, "Fighter");
        // Flag 0x8000 marks the escape class; the eject bay search looks for a bay whose
        // ammunition type names such a class.
        tables.Ship(128 + kPodClass, "Pod").flags = 0x8000;
        // Works on the builder's tables, so it has to run after the classes are entered and before
        // Take hands the tables to the game.
        game::ShipClass_MapFlightValues(tables.Tables());
        game_->scenario = tables.Take();

        player().ship_class_id = kCarrierClass;
        npc().ship_instance_id = 5;
        npc().ship_class_id = kCarrierClass;
    }

    Ship& player() { return *game_->player; }
    Ship& npc() { return game_->ships[5]; }
    // Takes an index, not an id, without a bounds check. It gives the live record, so a change
    // made through it lasts until the end of the test.
    game::Weapon& Record(int index) { return game_->scenario.weapons[static_cast<std::size_t>(index)]; }
    static WeaponBank& Bank(Ship& ship, int index) { return ship.weapon_banks[static_cast<std::size_t>(index)]; }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

struct ShipCase {
    std::string name;
    // The player and other ships differ in two rules: player-only weapons, and the bank a launcher
    // draws on.
    bool on_player;
    std::function<void(Ship&)> setup;
    int index;
    bool expected;
};

TEST_F(WeaponBankQueriesTest, CanFireAnswersByTheFirstFailingTest) {
    const auto cloak = [](Ship& ship) { ship.cloak_level = 32.0f; };
    // One bay mounted with two fighters. The linked weapon needs both a bay and fighters in it,
    // which the case with ammunition 0 separates.
    const auto fighters = [](Ship& ship) { Bank(ship, kFighterBay) = {1, 2, 0.0f, 0}; };
    const std::vector<ShipCase> cases = {
        {"index past the banks", true, {}, 256, false},
        {"negative index", true, {}, -1, false},
        {"no record", true, {}, kUndefined, false},
        {"a plain gun", false, {}, kGun, true},
        {"player-only weapon, player", true, {}, kPlayerOnly, true},
        {"player-only weapon, other ship", false, {}, kPlayerOnly, false},
        {"cloaked, plain gun", false, cloak, kGun, false},
        {"cloaked, gun that fires cloaked", false, cloak, kCloakGun, true},
        {"launch-linked, no bay", false, {}, kLinked, false},
        {"launch-linked, loaded bay", false, fighters, kLinked, true},
        {"launch-linked, bay without fighters", false,
         [](Ship& s) {
             Bank(s, kFighterBay) = {1, 0, 0.0f, 0};
         },
         kLinked, false},
        {"launch-linked, class without fighters", false,
         [&](Ship& s) {
             // The bay is loaded as in the passing case, so the class without a linked weapon is
             // the one difference.
             fighters(s);
             s.ship_class_id = kPlainClass;
         },
         kLinked, false},
        {"bay with fighters", false, fighters, kFighterBay, true},
        {"bay without fighters", false, [](Ship& s) { Bank(s, kFighterBay).ammo = 0; }, kFighterBay, false},
        // The player draws on the pooled bank; other ships on the launcher's own.
        {"player launcher, pooled bank loaded", true, [](Ship& s) { Bank(s, kMissiles).ammo = 3; }, kLauncher, true},
        {"player launcher, only own bank loaded", true, [](Ship& s) { Bank(s, kLauncher).ammo = 3; }, kLauncher, false},
        {"ship launcher, only pooled bank loaded", false, [](Ship& s) { Bank(s, kMissiles).ammo = 3; }, kLauncher,
         false},
        {"ship launcher, own bank loaded", false, [](Ship& s) { Bank(s, kLauncher).ammo = 1; }, kLauncher, true},
        {"fuel weapon at 0.5", false, [](Ship& s) { s.fuel_points = 0.5f; }, kFuel, true},
        {"fuel weapon at 0.49", false, [](Ship& s) { s.fuel_points = 0.49f; }, kFuel, false},
        {"player fuel weapon at 0.5", true, [](Ship& s) { s.fuel_points = 0.5f; }, kFuel, true},
        {"weapon of -1000 with no fuel", false, {}, kFreeFuel, true},
    };
    for (const ShipCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ship& ship = c.on_player ? player() : npc();
        // The setups change the ship in place, and the cases share the two ships, so each case
        // works on a state that is put back afterwards.
        const Ship saved = ship;
        if (c.setup)
            c.setup(ship);
        EXPECT_EQ(game::Ship_CanFireWeapon(*game_, ship, c.index), c.expected);
        ship = saved;
    }
}

TEST_F(WeaponBankQueriesTest, SecondarySelectionAndTheHudAmmunitionFigure) {
    // The launcher is mounted in its own bank while its rounds lie in the missile bank, as the
    // player's pooled ammunition requires.
    Bank(player(), kLauncher).mounted = 1;
    Bank(player(), kMissiles).ammo = 6;
    Bank(player(), kFighterBay) = {1, 3, 0.0f, 0};
    Bank(player(), kPointDefence).mounted = 1;
    // The gun is mounted, so its refusal below comes from the missing secondary flag and not from
    // an empty mount.
    Bank(player(), kGun).mounted = 2;
    Bank(player(), kFuel).ammo = 4;

    EXPECT_TRUE(game::Player_IsSelectableSecondary(*game_, player(), kLauncher));
    EXPECT_TRUE(game::Player_IsSelectableSecondary(*game_, player(), kFighterBay));     // guidance 99
    EXPECT_FALSE(game::Player_IsSelectableSecondary(*game_, player(), kPointDefence));  // guidance 9
    EXPECT_FALSE(game::Player_IsSelectableSecondary(*game_, player(), kGun));           // no secondary flag
    EXPECT_FALSE(game::Player_IsSelectableSecondary(*game_, player(), kPodBay));        // not mounted
    EXPECT_FALSE(game::Player_IsSelectableSecondary(*game_, player(), 256));
    // Weapons flagged so are selectable only while they can fire.
    Record(kLauncher).flags2 = 0x0800;
    EXPECT_TRUE(game::Player_IsSelectableSecondary(*game_, player(), kLauncher));
    Bank(player(), kMissiles).ammo = 0;
    EXPECT_FALSE(game::Player_IsSelectableSecondary(*game_, player(), kLauncher));
    // Refills the pool, which the figures below expect to hold 6.
    Bank(player(), kMissiles).ammo = 6;

    struct Case {
        int index;
        // A result of -1 means there is no figure to show; 0 would be an empty weapon.
        int expected;
    };
    const std::vector<Case> cases = {
        {kLauncher, 6},    // the pooled bank
        {kFighterBay, 3},  // a bay's own bank, though its ammunition type lies in 0..255
        {kFuel, 4},        // any other ammunition type: the weapon's own bank
        {kGun, -1},        // ammunition type -1
        {kUndefined, -1}, {256, -1}, {-1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(game::Player_WeaponAmmoCount(*game_, c.index), c.expected);
    }
    Record(kLauncher).flags2 = 0x0040;  // ammunition hidden
    EXPECT_EQ(game::Player_WeaponAmmoCount(*game_, kLauncher), -1);
}

// The result 0 means ready: something mounted uses no ammunition and no user is empty, or at least
// one user still has supply. 1 means that all users are empty but another weapon is mounted, and 2
// that nothing usable is left, which includes a ship with nothing mounted.
TEST_F(WeaponBankQueriesTest, AmmoReadinessCountsTheEmptyAmmunitionAndFuelUsers) {
    struct Case {
        std::string name;
        std::vector<std::pair<int, WeaponBank>> banks;
        // For the fuel gun at 0.5 a shot, 5 still counts as empty and 5.5 as supplied, so this
        // limit is much higher than the single shot the firing test asks for.
        float fuel;
        int expected;
    };
    const WeaponBank one{1, 0, 0.0f, 0};
    const WeaponBank loaded{1, 3, 0.0f, 0};
    const std::vector<Case> cases = {
        {"nothing mounted", {}, 100.0f, 2},
        {"guns only", {{kGun, one}, {kBeam, one}}, 0.0f, 0},
        {"a loaded launcher", {{kGun, one}, {kLauncher, loaded}}, 0.0f, 0},
        {"an empty launcher beside a gun", {{kGun, one}, {kLauncher, one}}, 0.0f, 1},
        {"an empty launcher alone", {{kLauncher, one}}, 0.0f, 2},
        {"a fuel weapon at 5 fuel", {{kFuel, one}}, 5.0f, 2},
        {"a fuel weapon at 5.5 fuel", {{kFuel, one}}, 5.5f, 0},
        {"one of two users empty", {{kGun, one}, {kLauncher, one}, {kFuel, one}}, 6.0f, 0},
        {"both users empty beside a gun", {{kGun, one}, {kLauncher, one}, {kFuel, one}}, 5.0f, 1},
        {"a weapon of -1000 uses nothing", {{kFreeFuel, one}}, 0.0f, 0},
        {"a bay without fighters", {{kFighterBay, one}}, 0.0f, 2},
        {"a negative count is not mounted", {{kLauncher, {-1, 0, 0.0f, 0}}}, 0.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case lists just the banks it mounts, so the banks of the previous case have to go
        // first.
        npc().weapon_banks = {};
        for (const auto& [index, bank] : c.banks)
            Bank(npc(), index) = bank;
        npc().fuel_points = c.fuel;
        EXPECT_EQ(game::Ship_WeaponAmmoReadiness(*game_, npc()), c.expected);
    }
}

// Flag 0x40 asks for one round per mounted gun, and bit 0x0001 of the third flags makes the supply
// limit that number. The launcher's supply is the pooled bank here even for a ship that is not the
// player's: 4 guns with 9 own rounds and a pool of 2 give 2. The firing test, by contrast, reads
// the ship's own bank.
TEST_F(WeaponBankQueriesTest, RoundsAvailableAndBurstSize) {
    struct Case {
        std::string name;
        int index;
        std::uint16_t flags;
        std::uint16_t flags3;
        WeaponBank bank;
        std::int16_t pool;  // ammunition of bank kMissiles
        // Divided by the cost of a shot: 1.0 at 0.5 gives 2 rounds, and 1.0 at 0.1 gives exactly
        // 10 of the 12 asked for. The huge value must be cut to the gun count without overflowing,
        // and a cost of zero must not be divided by.
        float fuel;
        int expected;
    };
    const std::vector<Case> cases = {
        {"one round a volley", kGun, 0, 0, {3, 0, 0.0f, 0}, 0, 0.0f, 1},
        {"a round per gun", kGun, 0x40, 0, {3, 0, 0.0f, 0}, 0, 0.0f, 3},
        {"a negative count", kGun, 0x40, 0x0001, {-2, 0, 0.0f, 0}, 0, 0.0f, 0},
        {"ammunition not limiting", kLauncher, 0x40, 0, {4, 0, 0.0f, 0}, 0, 0.0f, 4},
        {"the pooled bank limits every ship", kLauncher, 0x40, 0x0001, {4, 9, 0.0f, 0}, 2, 0.0f, 2},
        {"a plentiful pool", kLauncher, 0x40, 0x0001, {4, 0, 0.0f, 0}, 20, 0.0f, 4},
        {"a negative pool", kLauncher, 0x40, 0x0001, {4, 0, 0.0f, 0}, -5, 0.0f, 0},
        {"a bay's own fighters", kFighterBay, 0x40, 0x0001, {3, 1, 0.0f, 0}, 20, 0.0f, 1},
        {"fuel for two shots", kFuel, 0x40, 0x0001, {4, 0, 0.0f, 0}, 0, 1.0f, 2},
        {"no fuel", kFuel, 0x40, 0x0001, {4, 0, 0.0f, 0}, 0, 0.0f, 0},
        {"plenty of fuel", kFuel, 0x40, 0x0001, {4, 0, 0.0f, 0}, 0, 1.0e30f, 4},
        {"a tenth a shot", kTenthFuel, 0x40, 0x0001, {12, 0, 0.0f, 0}, 0, 1.0f, 10},
        {"a fuel weapon that costs nothing", kFreeFuel, 0x40, 0x0001, {3, 0, 0.0f, 0}, 0, 1.0f, 3},
        {"no record", kUndefined, 0x40, 0x0001, {3, 0, 0.0f, 0}, 0, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writing flags into the undefined slot does not make it a record, so that case still
        // expects 0.
        Record(c.index).flags = c.flags;
        Record(c.index).flags3 = c.flags3;
        Bank(npc(), c.index) = c.bank;
        // Written in each case, even where the weapon has no pool, so that no rounds remain from
        // an earlier case.
        Bank(npc(), kMissiles).ammo = c.pool;
        npc().fuel_points = c.fuel;
        EXPECT_EQ(game::Ship_WeaponRoundsAvailable(*game_, npc(), c.index), c.expected);
    }
    EXPECT_EQ(game::Ship_WeaponRoundsAvailable(*game_, npc(), 256), 0);

    Record(kGun).value_90 = 3;  // burst count
    Record(kGun).flags = 0;
    // Without 0x40 the burst count is multiplied by the number passed in: 3 times 4 is 12.
    EXPECT_EQ(game::Weapon_BurstSize(*game_, kGun, 4), 12);
    Record(kGun).flags = 0x40;
    // With 0x40 the count is not multiplied, so the burst stays at 3.
    EXPECT_EQ(game::Weapon_BurstSize(*game_, kGun, 4), 3);
    EXPECT_EQ(game::Weapon_BurstSize(*game_, kUndefined, 4), 0);
    EXPECT_EQ(game::Weapon_BurstSize(*game_, 300, 4), 0);

    EXPECT_FLOAT_EQ(game::Weapon_FuelCost(Record(kFuel)), 0.5f);
    EXPECT_EQ(game::Weapon_FuelCostTenths(Record(kFreeFuel)), 0);
    // A type of 20 names a bank, not a fuel cost, so it must give 0 tenths.
    EXPECT_EQ(game::Weapon_FuelCostTenths(Record(kLauncher)), 0);
}

// The two queries can disagree. The rear turret counts as direct fire but adds nothing to the
// range, while the mine adds its 700 but is not direct fire. Guided weapons count for part of
// their range: 1000 times 0.85 is 850, and half of 400 is 200.
TEST_F(WeaponBankQueriesTest, MaxRangeAndDirectFire) {
    struct Case {
        std::string name;
        std::vector<int> mounted;
        int range;
        bool direct;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, 0, false},
        {"a gun", {kGun}, 300, true},
        {"a beam reaches its length", {kBeam}, 150, true},
        {"a turreted beam", {kTurretBeam}, 250, true},
        {"a homing missile reaches 0.85 of its range", {kLauncher, kGun}, 850, true},
        {"a rocket half its range", {kRocket}, 200, true},
        {"a rear turret alone", {kRear}, 0, true},
        {"point defence", {kPointDefence}, 0, false},
        {"a weapon not fired at targets", {kIndirect}, 700, false},
        {"a weapon that cannot fire is left out", {kFighterBay, kFuel}, 0, false},
        {"the longest counts", {kGun, kBeam, kTurretBeam, kRocket}, 300, true},
    };
    // A ship other than the player fires launchers from its own bank, so these rounds keep the
    // launcher able to fire. The loop clears just the mounted counts, so they last through all
    // cases.
    Bank(npc(), kLauncher).ammo = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t k = 0; k < game::kWeaponBankCount; ++k)
            npc().weapon_banks[k].mounted = 0;
        for (const int index : c.mounted)
            Bank(npc(), index).mounted = 1;
        EXPECT_EQ(game::Ship_MaxWeaponRange(*game_, npc()), c.range);
        EXPECT_EQ(game::Ship_HasDirectFireWeapon(*game_, npc()), c.direct);
    }

    for (std::size_t k = 0; k < game::kWeaponBankCount; ++k)
        npc().weapon_banks[k].mounted = 0;
    Bank(npc(), kGun).mounted = 1;
    Record(kGun).range = 1000.9f;
    EXPECT_EQ(game::Ship_MaxWeaponRange(*game_, npc()), 1000);  // rounded down
    Record(kGun).range = 3.5e11f;                               // a weapon that splits into itself
    // A range of this size does not fit an int, so the result stops at 32767 and must be limited
    // before the conversion.
    EXPECT_EQ(game::Ship_MaxWeaponRange(*game_, npc()), 32767);
    Record(kGun).value_4 = 0;
    EXPECT_FALSE(game::Ship_HasDirectFireWeapon(*game_, npc()));  // no mass damage
    // Puts the mass damage back, so that the next refusal comes from the cloak alone.
    Record(kGun).value_4 = 10;
    npc().cloak_level = 32.0f;
    EXPECT_FALSE(game::Ship_HasDirectFireWeapon(*game_, npc()));
    // The gun cannot fire while cloaked, and a weapon that cannot fire adds no range, so nothing
    // is left to count.
    EXPECT_EQ(game::Ship_MaxWeaponRange(*game_, npc()), 0);
}

// The reach is compared with the straight-line distance. On the diagonal, 234 and 234 give 109512
// squared, within 332 squared, which is 110224; 235 and 235 give 110450 and fall outside. No
// weapon is mounted here, so the query does not depend on the mounted count.
TEST_F(WeaponBankQueriesTest, TargetInWeaponRange) {
    struct Case {
        std::string name;
        // The any-default value asks about the class's default weapons instead of one bank. For
        // the carrier that is the rear turret's 500: the launcher's 1000 does not count because
        // its entry has a count of 0. The turret's range counts here although it adds nothing to
        // the maximum range.
        int index;
        float dx;
        float dy;
        bool expected;
    };
    // The gun reaches 300 + 32; the beam 150 + 32; the class's default rear turret 500 + 32.
    const std::vector<Case> cases = {
        {"gun at its reach", kGun, 332.0f, 0.0f, true},
        {"differences are truncated first", kGun, 332.9f, -0.9f, true},
        {"gun one pixel past", kGun, 333.0f, 0.0f, false},
        {"gun on the diagonal", kGun, -234.0f, 234.0f, true},
        {"gun just off the diagonal", kGun, 235.0f, 235.0f, false},
        {"beam at its length", kBeam, 182.0f, 0.0f, true},
        {"beam past it", kBeam, 183.0f, 0.0f, false},
        {"any default weapon: the rear turret", game::kAnyDefaultWeapon, 532.0f, 0.0f, true},
        {"any default weapon: point defence does not count", game::kAnyDefaultWeapon, 600.0f, 0.0f, false},
        {"bit 15 with other bits", game::kAnyDefaultWeapon | 5, 532.0f, 0.0f, true},
        {"index 256", 256, 0.0f, 0.0f, false},
        {"negative index", -1, 0.0f, 0.0f, false},
        {"no record", kUndefined, 0.0f, 0.0f, false},
        {"far away", kGun, 3.0e38f, 3.0e38f, false},
    };
    Ship& target = game_->ships[6];
    // The shooter stands away from the origin, so a query that used the target's raw position
    // instead of the difference would fail.
    npc().pos_x = 100.0f;
    npc().pos_y = -50.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target.pos_x = npc().pos_x + c.dx;
        target.pos_y = npc().pos_y + c.dy;
        EXPECT_EQ(game::Ship_IsTargetInWeaponRange(*game_, npc(), target, c.index), c.expected);
    }
    // A class with no default weapons in reach, and a reach far beyond 32-bit squares.
    npc().ship_class_id = kPlainClass;
    // The plain class has just the beam, which reaches 182, so the 532 that the carrier covered is
    // now out of reach.
    target.pos_x = npc().pos_x + 532.0f;
    target.pos_y = npc().pos_y;
    EXPECT_FALSE(game::Ship_IsTargetInWeaponRange(*game_, npc(), target, game::kAnyDefaultWeapon));
    Record(kGun).range = 3.5e11f;
    // The squared distance is about 1e18 and the squared reach far larger, so the comparison needs
    // a type wider than 32 bits.
    target.pos_x = npc().pos_x + 1.0e9f;
    EXPECT_TRUE(game::Ship_IsTargetInWeaponRange(*game_, npc(), target, kGun));
}

TEST_F(WeaponBankQueriesTest, EjectBaysAndLinkedWeapons) {
    EXPECT_EQ(game::Ship_FindEjectBay(*game_, player()), -1);
    Bank(player(), kFighterBay).mounted = 1;  // its fighters are no escape class
    EXPECT_EQ(game::Ship_FindEjectBay(*game_, player()), -1);
    Bank(player(), kPodBay).mounted = 1;
    // Both bays are mounted now, and the search must pass over the fighter bay at index 3 to give
    // the pod bay at 4. Neither holds ammunition, so a mounted bay is enough for this query.
    EXPECT_EQ(game::Ship_FindEjectBay(*game_, player()), kPodBay);
    EXPECT_TRUE(game::Ship_HasEjectBay(*game_, player()));
    // The class index would be 768, past the class table, so the search must check the range
    // before it reads the class flags.
    Record(kPodBay).ammo_type = 128 + 768;  // names no class of the table
    EXPECT_FALSE(game::Ship_HasEjectBay(*game_, player()));

    // The sprite's linked frames show while a loaded bay of the class's fighters is aboard.
    EXPECT_FALSE(game::ShipSprite_FindLinkedWeapon(*game_, npc()));
    Bank(npc(), kFighterBay) = {1, 2, 0.0f, 0};
    EXPECT_TRUE(game::ShipSprite_FindLinkedWeapon(*game_, npc()));
    // The same loaded bay stays aboard; the plain class does not name it as its linked weapon, so
    // the frames are not shown.
    npc().ship_class_id = kPlainClass;
    EXPECT_FALSE(game::ShipSprite_FindLinkedWeapon(*game_, npc()));
}

TEST_F(WeaponBankQueriesTest, PlayerClassDefaultsSetTheBanksWithFightersByTheSafeSwitch) {
    auto& carrier = game_->scenario.ship_classes[kCarrierClass];
    // These entries follow the four from the setup. The launcher now appears twice, first with
    // count 0 and 4 rounds, then with 1 and 8, and the later values replace the earlier: the pool
    // ends at 8, not 12.
    carrier.default_weapons[4] = {128 + kFighterBay, 2, 5};
    carrier.default_weapons[5] = {128 + kLauncher, 1, 8};  // a later entry for the same weapon
    carrier.default_weapons[6] = {128 + kBeam, -3, 0};
    constexpr int kBayPool = 128 + kFighterClass;  // the bank the bay's ammunition type names
    for (const bool safe : {true, false}) {
        SCOPED_TRACE(safe);
        game_->safe = safe;
        // The first pass leaves banks filled, so the second starts again from empty ones.
        player().weapon_banks = {};
        Bank(player(), kGun) = {9, 1, 4.0f, 2};
        // The two possible targets start at different values, 1 and 77, so the checks can tell
        // which one received the 5 fighters and that the other was left alone.
        Bank(player(), kFighterBay).ammo = 1;
        Bank(player(), kBayPool).ammo = 77;
        Bank(player(), 40).mounted = 6;

        game::Player_SetClassDefaultWeapons(*game_, kCarrierClass);

        EXPECT_EQ(Bank(player(), kGun), (WeaponBank{2, 1, 4.0f, 2}));  // set, not added; the rest kept
        EXPECT_EQ(Bank(player(), kFighterBay).mounted, 2);
        // With the switch on the fighters go to the bay's own bank, else to the bank it names.
        EXPECT_EQ(Bank(player(), kFighterBay).ammo, safe ? 5 : 1);
        EXPECT_EQ(Bank(player(), kBayPool).ammo, safe ? 77 : 5);
        EXPECT_EQ(Bank(player(), kLauncher).mounted, 1);
        EXPECT_EQ(Bank(player(), kLauncher).ammo, 0);
        EXPECT_EQ(Bank(player(), kMissiles).ammo, 8);  // the launcher's pool takes the later entry's
        EXPECT_EQ(Bank(player(), kBeam).mounted, 0);   // a negative count mounts none
        EXPECT_EQ(Bank(player(), kRear).mounted, 1);
        EXPECT_EQ(Bank(player(), kPointDefence).mounted, 1);
        EXPECT_EQ(Bank(player(), 40).mounted, 6);  // other banks stay
    }
    const auto before = player().weapon_banks;
    // Index 768 lies past the class table and -1 before it. Both calls must leave the whole set of
    // banks as the last pass left it.
    game::Player_SetClassDefaultWeapons(*game_, 768);
    game::Player_SetClassDefaultWeapons(*game_, -1);
    EXPECT_EQ(player().weapon_banks, before);
}

// Resetting replaces the mounted count and the ammunition but leaves the other two values of a
// bank. Priming then changes those two, and just for weapons with both a burst count and a burst
// reload.
TEST_F(WeaponBankQueriesTest, ResetKeepsTimersAndPrimingStartsBurstReloads) {
    Record(kGun).value_90 = 3;   // burst count
    Record(kGun).value_92 = 40;  // burst reload
    Record(kRear).value_90 = 2;  // a burst count without a reload primes nothing
    npc().weapon_banks = {};
    Bank(npc(), kGun) = {7, 5, 12.5f, 2};
    // The class has no entry for this bank. Its mounted count and ammunition go to 0, whereas the
    // player's class defaults leave such a bank untouched.
    Bank(npc(), 40) = {3, 3, 6.0f, 1};

    game::Ship_ResetWeaponBanksToClassDefaults(*game_, npc());

    EXPECT_EQ(Bank(npc(), kGun), (WeaponBank{2, 0, 12.5f, 2}));
    EXPECT_EQ(Bank(npc(), 40), (WeaponBank{0, 0, 6.0f, 1}));
    // The entry's 4 rounds go into the launcher's own bank although its count is 0. The player's
    // defaults put them into the pooled bank instead.
    EXPECT_EQ(Bank(npc(), kLauncher), (WeaponBank{0, 4, 0.0f, 0}));
    EXPECT_EQ(Bank(npc(), kRear), (WeaponBank{1, 0, 0.0f, 0}));
    EXPECT_EQ(npc().armed_class_id, -1);  // not an arming: the class is not remembered

    game::Ship_PrimeBurstWeapons(*game_, npc());

    // The burst reload of 40 replaces the 12.5 left by the reset, and the last value goes from 2
    // to 0, while the mounted guns stay as they were.
    EXPECT_EQ(Bank(npc(), kGun), (WeaponBank{2, 0, 40.0f, 0}));
    EXPECT_EQ(Bank(npc(), kRear), (WeaponBank{1, 0, 0.0f, 0}));
    EXPECT_EQ(Bank(npc(), 40), (WeaponBank{0, 0, 6.0f, 1}));
}

}  // namespace
