// What a boarded ship offers: cargo, credits, ammunition, fuel and the capture odds, with the draws
// replayed on a reference engine, and the names the boarding texts use.
#include "encounters/boarding_offer.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "encounters/boarding_fixture.hpp"
#include "scenario/game_random.hpp"

namespace {

using testkit::BoardingWorld;

// Each case edits the small world inherited from BoardingWorld, seeds the engine inside the game
// state and checks the offer that Boarding_GenerateOffer builds from the player's target.
// GoogleTest constructs a new fixture, and so a new world, for each test, which is why the edits
// need no undoing. Random results are pinned in two ways: many seeds are run and the set of
// results compared, or the same draws are repeated on a separate mt19937 in the same order. The
// last two tests cover name and ammunition lookups, which need no seed.
class BoardingOfferTest : public ::testing::Test, public BoardingWorld {
protected:
    // Reseeding on each call makes the offer depend only on the seed and the current world, so two
    // calls with the same seed can check two fields of the same offer.
    game::BoardingOffer OfferWithSeed(std::uint32_t seed) {
        game->random.seed(seed);
        return game::Boarding_GenerateOffer(*game);
    }
};

TEST_F(BoardingOfferTest, CargoFollowsTheHoldAndTheBooty) {
    Dude().value_4 = 0x0001;  // food only
    struct Row {
        std::int16_t cargo;
        int low;
        int high;
    };
    // A hold of 10 gives 5 + U(5), so 5 to 9 tons. A hold of 1 halves to 0 but still yields one
    // ton, and an empty hold yields no commodity at all.
    for (const Row row : {Row{1, 1, 1}, Row{10, 5, 9}, Row{0, 0, 0}}) {
        Class(testkit::kAiTrader).cargo_space = row.cargo;
        std::set<int> seen;
        for (std::uint32_t seed = 0; seed < 60; ++seed) {
            const game::BoardingOffer offer = OfferWithSeed(seed);
            if (row.cargo == 0) {
                EXPECT_EQ(offer.commodity, -1);
                EXPECT_EQ(offer.cargo_tons, 0);
                continue;
            }
            EXPECT_EQ(offer.commodity, 0) << "cargo " << row.cargo;
            EXPECT_GE(offer.cargo_tons, row.low);
            EXPECT_LE(offer.cargo_tons, row.high);
            seen.insert(offer.cargo_tons);
        }
        if (row.cargo != 0) {
            // The range checks alone would pass if the tonnage never varied; the count demands
            // that each value between low and high turns up within the 60 seeds.
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(row.high - row.low + 1)) << "cargo " << row.cargo;
        }
    }
    Dude().value_4 = 0x0080;  // higher bits only: no commodity
    Class(testkit::kAiTrader).cargo_space = 10;
    EXPECT_EQ(OfferWithSeed(1).commodity, -1);
    // Dude() still edits population 3, so the full booty mask set next is out of the target's
    // reach and both fields must stay at -1, the value for nothing offered.
    target->dude_index = 600;  // a missing population: no booty
    Dude().value_4 = 0x007F;
    EXPECT_EQ(OfferWithSeed(1).credits, -1);
    EXPECT_EQ(OfferWithSeed(1).commodity, -1);
}

TEST_F(BoardingOfferTest, FuelComesInTens) {
    Class(testkit::kAiTrader).max_fuel = 15;
    game->random.seed(3);
    // The copy is taken after seeding and before the offer, so it can replay exactly what the
    // offer consumes. A capacity of 15 holds one whole ten, which leaves 0 as the only possible
    // fuel amount.
    std::mt19937 before = game->random;
    EXPECT_EQ(game::Boarding_GenerateOffer(*game).fuel, 0);
    game::Random_UniformBelow(before, 11);  // only the odds draw: bound 1 draws nothing
    // Comparing whole engine states catches an extra or missing draw that the fuel value alone
    // would not show.
    EXPECT_EQ(before, game->random);

    Class(testkit::kAiTrader).max_fuel = 300;
    std::set<int> seen;
    for (std::uint32_t seed = 0; seed < 400; ++seed) {
        const int fuel = OfferWithSeed(seed).fuel;
        EXPECT_EQ(fuel % 10, 0);
        EXPECT_GE(fuel, 0);
        EXPECT_LE(fuel, 290);
        seen.insert(fuel);
    }
    // A capacity of 300 gives 10 * U(30), so 0, 10, ... 290: thirty values, and never a full tank.
    EXPECT_EQ(seen.size(), 30u);
}

TEST_F(BoardingOfferTest, CreditsScaleWithThePrice) {
    Dude().value_4 = 0x0040;
    struct Row {
        std::int32_t price;
        std::set<std::int32_t> values;
    };
    // Only the first price leaves a spread, (5 + U(5)) * 1000; the others give one value for every
    // seed. The last three rows land on the floor of 1000. 40000000 is 40000 thousands, which
    // becomes -25536 in 16 bits and so gets the floor instead of a fortune.
    const Row rows[] = {
        {200000, {5000, 6000, 7000, 8000, 9000}},
        {60000, {1500}},
        {20000, {1000}},
        {40000000, {1000}},  // the thousands wrap to a negative 16-bit value
        {0, {1000}},
    };
    for (const Row& row : rows) {
        Class(testkit::kAiTrader).price = row.price;
        std::set<std::int32_t> seen;
        for (std::uint32_t seed = 0; seed < 80; ++seed) {
            seen.insert(OfferWithSeed(seed).credits);
        }
        EXPECT_EQ(seen, row.values) << "price " << row.price;
    }
    Dude().value_4 = 0;
    EXPECT_EQ(OfferWithSeed(0).credits, -1);
}

TEST_F(BoardingOfferTest, DrawOrderReplaysOnAReferenceEngine) {
    Dude().value_4 = 0x0040 | 0x0004;  // credits and medical supplies
    game::ShipClass& hauler = Class(testkit::kAiTrader);
    hauler.price = 200000;
    hauler.cargo_space = 10;
    hauler.max_fuel = 300;
    MountMissileLauncher();
    target->weapon_banks[static_cast<std::size_t>(testkit::kAiMissile)].ammo = 7;
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        game->random.seed(seed);
        // The reference must draw in the generator's order: credits, commodity, tons, ammunition,
        // fuel, odds. One step moved or left out shifts every later number.
        std::mt19937 ref(seed);
        game::BoardingOffer expected;
        expected.credits = (game::Random_UniformBelow(ref, 5) + 5) * 1000;
        int c = 0;
        // Commodities are drawn until one is allowed by the booty mask. 0x0004 is bit 2, so only 2
        // ends the loop; a draw of 6 is rejected although bit 6 is set, because that bit stands
        // for credits.
        do {
            c = game::Random_UniformBelow(ref, 7);
        } while (c != 2);
        expected.commodity = 2;
        expected.cargo_tons = static_cast<std::int16_t>(5 + game::Random_UniformBelow(ref, 5));
        std::uint32_t w = 0;
        // The weapon is picked from the top eight bits of a raw draw, 0 to 255, and redrawn until
        // it fits. The fixture empties the target's other banks, so the missile is the only weapon
        // that can be accepted. Its count is the whole bank of 7 and costs no draw.
        do {
            w = static_cast<std::uint32_t>(ref()) >> 24;
        } while (w != static_cast<std::uint32_t>(testkit::kAiMissile));
        expected.ammo_weapon = static_cast<std::int16_t>(testkit::kAiMissile);
        expected.ammo_count = 7;
        expected.fuel = static_cast<std::int16_t>(10 * game::Random_UniformBelow(ref, 30));
        // Crew 10 against 20: five points.
        expected.capture_odds = static_cast<std::int16_t>(std::max(1, 5 - game::Random_UniformBelow(ref, 11) + 5));
        EXPECT_EQ(game::Boarding_GenerateOffer(*game), expected) << "seed " << seed;
        // Equal offers could still hide a surplus draw at the end, so the engines must also finish
        // in the same state.
        EXPECT_EQ(game->random, ref) << "seed " << seed;
    }
}

// The odds for one seed, replayed: 5 - U(11) + points, clamped to 1..75.
int ReplayOdds(std::uint32_t seed, double points) {
    std::mt19937 ref(seed);
    // The lower bound is applied first, then the upper. With 5 points a draw of 0 gives 10 and a
    // draw of 10 gives 0, raised to 1; -1000 points give 1 whatever is drawn.
    return static_cast<int>(std::min(75.0, std::max(1.0, 5 - game::Random_UniformBelow(ref, 11) + points)));
}

TEST_F(BoardingOfferTest, CaptureOddsWeighCrewsEscortsAndMarines) {
    struct Row {
        const char* what;
        std::int16_t player_strength;
        std::int16_t target_crew;
        int escorts;           // escorts of the fighter class (strength 100, crew 30, behaviour 3)
        bool mission_escort;   // one more escort that belongs to a mission
        std::int16_t marines;  // copies of a +10 marines outfit
        std::int16_t recruits; // copies of a -3 marines outfit
        double points;
    };
    // The crew ratio counts ten points: 10 * 10 / 20 = 5. Two marines outfits raise the crew to
    // 30, hence 15. Two outfits of -3 leave the crew alone and add 6 points directly, hence 11. A
    // target crew of 0 overrides even four of each.
    const Row rows[] = {
        {"crew 10 vs 20", 100, 20, 0, false, 0, 0, 5.0},
        {"strength 0 with one escort", 0, 20, 1, false, 0, 0, 6.0 + 10.0},
        {"a mission escort counts nothing", 100, 20, 0, true, 0, 0, 5.0},
        {"marines join the crew", 100, 20, 0, false, 2, 0, 15.0},
        {"negative marines add points", 100, 20, 0, false, 0, 2, 11.0},
        {"crew 0 gives the lowest odds", 100, 0, 0, false, 4, 4, -1000.0},
    };
    game::ShipClass& fighter = Class(testkit::kAiFighter);
    fighter.crew = 30;
    fighter.default_ai_behavior = 3;
    // Marines use the second effect pair and recruits the first, so the rows also show that the
    // effect is found in either position.
    OutfitAt(testkit::kMarinesOutfit).effect_kind_2 = 25;
    OutfitAt(testkit::kMarinesOutfit).effect_value_2 = 10;
    OutfitAt(testkit::kRecruitsOutfit).effect_kind_1 = 25;
    OutfitAt(testkit::kRecruitsOutfit).effect_value_1 = -3;
    for (const Row& row : rows) {
        // A new world per row keeps escorts and outfit counts from piling up. The outer fixture
        // only serves as the template from which the fighter class and the two outfits are copied.
        BoardingWorld world;
        world.Class(testkit::kAiPlayerHull).strength = row.player_strength;
        world.Class(testkit::kAiTrader).crew = row.target_crew;
        world.Class(testkit::kAiFighter) = fighter;
        world.OutfitAt(testkit::kMarinesOutfit) = OutfitAt(testkit::kMarinesOutfit);
        world.OutfitAt(testkit::kRecruitsOutfit) = OutfitAt(testkit::kRecruitsOutfit);
        world.game->outfit_counts[testkit::kMarinesOutfit] = row.marines;
        world.game->outfit_counts[testkit::kRecruitsOutfit] = row.recruits;
        for (int k = 0; k < row.escorts; ++k) {
            world.AddEscort(static_cast<std::int16_t>(10 + k), testkit::kAiFighter);
        }
        if (row.mission_escort) {
            world.AddEscort(20, testkit::kAiFighter).mission_fleet_slot = 2;
        }
        for (std::uint32_t seed = 0; seed < 12; ++seed) {
            world.game->random.seed(seed);
            EXPECT_EQ(game::Boarding_GenerateOffer(*world.game).capture_odds, ReplayOdds(seed, row.points))
                << row.what << ", seed " << seed;
        }
    }
}

TEST_F(BoardingOfferTest, NoCaptureWithoutEscortRoomOrAgainstAProtectedGovernment) {
    Class(testkit::kAiTrader).crew = 1;  // odds would be 75
    // Crew 10 against 1 is worth 100 points, so even the worst draw leaves 95 and the cap of 75
    // applies for any seed. The zeros below therefore come from the refusals, as ordinary odds
    // never fall under 1.
    EXPECT_EQ(OfferWithSeed(4).capture_odds, 75);
    game->scenario.governments[static_cast<std::size_t>(testkit::kAiMilitia)].flags_primary = 0x0800;
    EXPECT_EQ(OfferWithSeed(4).capture_odds, 0);
    // The flag is cleared again so that the six escorts added next are the only reason left for a
    // zero.
    game->scenario.governments[static_cast<std::size_t>(testkit::kAiMilitia)].flags_primary = 0;
    for (std::int16_t slot = 10; slot < 16; ++slot) {
        AddEscort(slot, testkit::kAiTrader);
    }
    EXPECT_EQ(OfferWithSeed(4).capture_odds, 0);
}

TEST_F(BoardingOfferTest, NoTargetOrClassGivesTheDefaultOffer) {
    // Booty and fuel are made available first, so a default offer can only come from the early
    // exit and not from a ship with nothing to give.
    Dude().value_4 = 0x007F;
    Class(testkit::kAiTrader).max_fuel = 300;
    for (const std::int16_t slot : {-1, 0, 64}) {
        game->player->primary_target_ship_slot = slot;
        EXPECT_EQ(game::Boarding_GenerateOffer(*game), game::BoardingOffer{});
    }
    // The valid slot is restored so that the unknown class alone causes the default offer.
    game->player->primary_target_ship_slot = testkit::kBoardedSlot;
    target->ship_class_id = 5000;
    EXPECT_EQ(game::Boarding_GenerateOffer(*game), game::BoardingOffer{});
}

TEST_F(BoardingOfferTest, CommodityNamesWithoutDataTexts) {
    EXPECT_EQ(game::Commodity_LowerCaseName(*game, 0), "food");
    EXPECT_EQ(game::Commodity_LowerCaseName(*game, 7), "military stores");
    EXPECT_EQ(game::Commodity_LowerCaseName(*game, 8), "?");
    EXPECT_EQ(game::Commodity_LowerCaseName(*game, -1), "?");
    // 256 would turn into 0 and read as "food" if the index were narrowed to a byte before the
    // range check.
    EXPECT_EQ(game::Commodity_LowerCaseName(*game, 256), "?");
}

TEST_F(BoardingOfferTest, AmmunitionNamesAndUse) {
    EXPECT_EQ(game::Outfit_FindAmmunitionFor(*game, testkit::kAiMissile), -1);
    EXPECT_EQ(game::Weapon_AmmunitionName(*game, testkit::kAiMissile, 1), "?");
    EXPECT_FALSE(game::Player_CanUseAmmunition(*game, testkit::kAiMissile));
    MountMissileLauncher();
    // A later outfit that also feeds the launcher is not the supplier.
    OutfitAt(30).effect_kind_4 = 3;
    OutfitAt(30).effect_value_4 = static_cast<std::int16_t>(testkit::kAiMissile);
    EXPECT_EQ(game::Outfit_FindAmmunitionFor(*game, testkit::kAiMissile), static_cast<std::int16_t>(testkit::kMissileRacks));
    EXPECT_EQ(game::Weapon_AmmunitionName(*game, testkit::kAiMissile, 1), "missile");
    EXPECT_EQ(game::Weapon_AmmunitionName(*game, testkit::kAiMissile, 2), "missiles");
    OutfitAt(testkit::kMissileRacks).text_939.clear();
    // A count other than 1 uses the plural text; once that is empty the outfit's own name is used
    // unchanged.
    EXPECT_EQ(game::Weapon_AmmunitionName(*game, testkit::kAiMissile, 5), "Missile Rack");
    EXPECT_TRUE(game::Player_CanUseAmmunition(*game, testkit::kAiMissile));
    EXPECT_FALSE(game::Player_CanUseAmmunition(*game, 255)) << "no such weapon";
    EXPECT_FALSE(game::Player_CanUseAmmunition(*game, -1));

    // A fighter bay ends the walk: its answer is whether the ammunition types match.
    game->player->weapon_banks[static_cast<std::size_t>(testkit::kAiBay)].mounted = 1;
    // A reference, so the later change of ammo_type reaches the scenario table. Weapon 12 is a
    // copy of the missile launcher that differs only in its ammunition type, and it sits behind
    // the bay in bank order.
    game::Weapon& launcher = game->scenario.weapons[12];
    launcher = game->scenario.weapons[static_cast<std::size_t>(testkit::kAiMissile)];
    launcher.ammo_type = 12;
    game->player->weapon_banks[12].mounted = 1;
    // The walk passes the missile launcher at bank 2, whose type differs, then stops at the bay
    // with a mismatch and never reaches the matching launcher at bank 12.
    EXPECT_FALSE(game::Player_CanUseAmmunition(*game, 12)) << "the bay at bank 8 answers first";
    EXPECT_TRUE(game::Player_CanUseAmmunition(*game, testkit::kAiMissile)) << "the launcher at bank 2 comes first";
    launcher.ammo_type = game->scenario.weapons[static_cast<std::size_t>(testkit::kAiBay)].ammo_type;
    EXPECT_TRUE(game::Player_CanUseAmmunition(*game, 12)) << "same ammunition type as the bay";
}

}  // namespace
