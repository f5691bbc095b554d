// Weapon banks: the player's banks from outfits and class defaults, the sync back to the outfits,
// and the arming of non-player ships.
#include "flight/weapon_banks.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::WeaponBank;

enum WeaponIndex { kGun = 0, kLauncher = 1, kBay = 2, kBurst = 3, kFarBay = 4, kMissile = 7 };
enum OutfitIndex { kGunMount = 0, kLauncherMount, kMissilesA, kMissilesB, kSecondPairGun, kFarWeapon, kNegative };

class WeaponBanksTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables;
        tables.Weapon(128 + kGun, "Gun").guidance = -1;
        auto& launcher = tables.Weapon(128 + kLauncher, "Launcher");
        launcher.guidance = 1;
        launcher.ammo_type = kMissile;  // the player pools the missiles in bank 7
        auto& bay = tables.Weapon(128 + kBay, "Bay");
        bay.guidance = 99;
        bay.ammo_type = 20;
        auto& burst = tables.Weapon(128 + kBurst, "Burst");
        burst.value_90 = 3;   // burst count
        burst.value_92 = 40;  // burst reload
        auto& far_bay = tables.Weapon(128 + kFarBay, "Far bay");
        far_bay.guidance = 99;
        far_bay.ammo_type = 300;
        tables.Weapon(128 + kMissile, "Missile");

        const auto outfit = [&](int index, std::int16_t kind, std::int16_t value) -> game::Outfit& {
            auto& record = tables.Outfit(static_cast<std::int16_t>(128 + index), "Outfit");
            record.effect_kind_1 = kind;
            record.effect_value_1 = value;
            return record;
        };
        outfit(kGunMount, 1, kGun);
        outfit(kLauncherMount, 1, kLauncher);
        outfit(kMissilesA, 3, kMissile);
        outfit(kMissilesB, 3, kMissile);
        auto& second_pair = outfit(kSecondPairGun, 5, 9);
        second_pair.effect_kind_2 = 1;  // a weapon effect outside the first pair mounts nothing
        second_pair.effect_value_2 = kGun;
        outfit(kFarWeapon, 1, 300);
        outfit(kNegative, 3, -1);

        auto& player_class = tables.Ship(140, "Player class");
        player_class.default_weapons[0] = {128 + kGun, 2, 0};
        player_class.default_weapons[1] = {128 + kLauncher, 1, 10};
        player_class.default_weapons[2] = {128 + kBay, 1, 4};
        player_class.default_weapons[3] = {128 + kBurst, 0, 5};  // no count: skipped, ammunition too
        player_class.default_weapons[4] = {128 + kFarBay, 1, 6};
        player_class.default_weapons[5] = {400, 1, 1};  // not a weapon id

        auto& npc_class = tables.Ship(141, "Raider");
        npc_class.default_weapons[0] = {128 + kGun, 2, 0};
        npc_class.default_weapons[1] = {128 + kBurst, 1, 6};
        npc_class.default_weapons[2] = {128 + kGun, 3, 0};  // replaces the first entry
        npc_class.default_weapons[3] = {128 + kLauncher, -2, 4};
        tables.Ship(142, "Scout").default_weapons[0] = {128 + kLauncher, 1, 2};
        game_->scenario = tables.Take();
    }

    WeaponBank& Bank(int index) { return game_->player->weapon_banks[static_cast<std::size_t>(index)]; }
    std::int16_t& Held(int outfit) { return game_->outfit_counts[static_cast<std::size_t>(outfit)]; }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

TEST_F(WeaponBanksTest, RebuildReadsOnlyTheFirstPairAndKeepsTheTimers) {
    Held(kGunMount) = 2;
    Held(kLauncherMount) = 1;
    Held(kMissilesA) = 3;
    Held(kMissilesB) = 2;
    Held(kSecondPairGun) = 4;
    Held(kFarWeapon) = 5;
    Held(kNegative) = 1;
    Bank(kGun).cooldown = 5.0f;
    Bank(9).mounted = 8;
    Bank(kBay).ammo = 3;

    game::Player_RebuildWeaponBanksFromOutfits(*game_);

    EXPECT_EQ(Bank(kGun).mounted, 2);
    EXPECT_EQ(Bank(kGun).cooldown, 5.0f);
    EXPECT_EQ(Bank(kLauncher).mounted, 1);
    EXPECT_EQ(Bank(kMissile).ammo, 5);
    EXPECT_EQ(Bank(9).mounted, 0);
    EXPECT_EQ(Bank(kBay).ammo, 0);
}

TEST_F(WeaponBanksTest, SyncCutsTheOutfitsInOrderAndGivesLeftoversToTheFirst) {
    struct Case {
        std::int16_t bank_ammo;
        std::int16_t missiles_a;
        std::int16_t missiles_b;
        bool recomputed;
    };
    // Outfits of 3 and 2 missiles: the bank after firing, or after gaining ammunition elsewhere.
    const std::vector<Case> cases = {
        {5, 3, 2, false}, {3, 3, 0, false},  // the first outfit still fits; the second is cut to what is left
        {1, 1, 0, false}, {0, 0, 0, false},
        {6, 4, 2, true},  // one more than the outfits hold goes to the first of the kind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bank_ammo);
        Held(kMissilesA) = 3;
        Held(kMissilesB) = 2;
        Held(kGunMount) = 2;
        Held(kFarWeapon) = 5;
        Held(kNegative) = -3;
        Bank(kGun).mounted = 2;
        Bank(kMissile).ammo = c.bank_ammo;
        game_->player_stats_valid = true;

        game::Player_SyncWeaponOutfitsFromBanks(*game_);

        EXPECT_EQ(Held(kMissilesA), c.missiles_a);
        EXPECT_EQ(Held(kMissilesB), c.missiles_b);
        EXPECT_EQ(Held(kGunMount), 2);
        EXPECT_EQ(Held(kFarWeapon), 5);  // names no bank: left alone
        EXPECT_EQ(Held(kNegative), 0);   // negative counts are raised to 0
        EXPECT_EQ(game_->player_stats_valid, !c.recomputed);
    }
}

TEST_F(WeaponBanksTest, SyncDropsBankContentsThatNoOutfitCovers) {
    Bank(kBurst).mounted = 4;
    Bank(kBay).ammo = 2;
    game_->player_stats_valid = true;
    game::Player_SyncWeaponOutfitsFromBanks(*game_);
    for (std::size_t i = 0; i < game_->outfit_counts.size(); ++i)
        EXPECT_EQ(game_->outfit_counts[i], 0) << i;
    EXPECT_TRUE(game_->player_stats_valid);
    EXPECT_EQ(Bank(kBurst).mounted, 4);  // the banks themselves are not touched
}

TEST_F(WeaponBanksTest, ClassDefaultsAddToThePlayersBanksWithPooledAmmunition) {
    struct Case {
        bool safe;
        std::int16_t bay_own;
        std::int16_t bay_pool;
    };
    for (const Case c : {Case{true, 4, 0}, Case{false, 0, 4}}) {
        SCOPED_TRACE(c.safe);
        game_->player->weapon_banks = {};
        game_->safe = c.safe;
        Bank(kGun).mounted = 1;
        Bank(kMissile).ammo = 1;

        game::Player_AddClassDefaultWeapons(*game_, 12);

        EXPECT_EQ(Bank(kGun).mounted, 3);
        EXPECT_EQ(Bank(kLauncher).mounted, 1);
        EXPECT_EQ(Bank(kLauncher).ammo, 0);
        EXPECT_EQ(Bank(kMissile).ammo, 11);
        EXPECT_EQ(Bank(kBay).mounted, 1);
        EXPECT_EQ(Bank(kBay).ammo, c.bay_own);  // fighters stay in the bay with the switch on
        EXPECT_EQ(Bank(20).ammo, c.bay_pool);
        EXPECT_EQ(Bank(kFarBay).ammo, 6);  // an ammunition type of 256 or more names no bank
        EXPECT_EQ(Bank(kBurst).mounted, 0);
        EXPECT_EQ(Bank(kBurst).ammo, 0);
    }
    game_->player->weapon_banks = {};
    game::Player_AddClassDefaultWeapons(*game_, 700);  // an empty class adds nothing
    game::Player_AddClassDefaultWeapons(*game_, -1);
    EXPECT_EQ(game_->player->weapon_banks, decltype(game_->player->weapon_banks){});
}

TEST_F(WeaponBanksTest, NonPlayerShipsAreArmedOncePerClass) {
    game::Ship& ship = game_->ships[5];
    ship.ship_instance_id = 5;
    ship.ship_class_id = 13;
    ship.weapon_banks[50] = {7, 2, 9.0f, 1};

    game::Ship_ArmFromClassDefaults(*game_, ship);

    EXPECT_EQ(ship.armed_class_id, 13);
    EXPECT_EQ(ship.weapon_banks[50], WeaponBank{});
    EXPECT_EQ(ship.weapon_banks[kGun], (WeaponBank{3, 0, 0.0f, 0}));
    EXPECT_EQ(ship.weapon_banks[kLauncher], (WeaponBank{0, 4, 0.0f, 0}));  // its own bank, no pooling
    EXPECT_EQ(ship.weapon_banks[kBurst], (WeaponBank{1, 6, 40.0f, 0}));    // starts in its burst reload

    ship.weapon_banks[kGun].mounted = 99;
    game::Ship_ArmFromClassDefaults(*game_, ship);
    EXPECT_EQ(ship.weapon_banks[kGun].mounted, 99);  // already armed for the class

    ship.ship_class_id = 14;
    game::Ship_ArmFromClassDefaults(*game_, ship);
    EXPECT_EQ(ship.armed_class_id, 14);
    EXPECT_EQ(ship.weapon_banks[kGun].mounted, 0);
    EXPECT_EQ(ship.weapon_banks[kLauncher], (WeaponBank{1, 2, 0.0f, 0}));

    game_->player->ship_class_id = 13;
    game::Ship_ArmFromClassDefaults(*game_, *game_->player);
    EXPECT_EQ(game_->player->armed_class_id, -1);  // the player's ship is never armed this way
    EXPECT_EQ(game_->player->weapon_banks[kGun].mounted, 0);
}

}  // namespace
