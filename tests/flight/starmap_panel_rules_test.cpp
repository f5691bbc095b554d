// The starmap's rules behind its information panel, nebula pictures and Find: services, traded
// goods and ports of a system, the picture chosen for a nebula's size, and finding a system by name.
#include "flight/starmap_rules.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flight/targeting_queries.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::SystemService;

std::int16_t Id(std::int16_t index) {
    return static_cast<std::int16_t>(index + 128);
}

constexpr std::int32_t kTrades = 0x2;
constexpr std::int32_t kOutfits = 0x4;
constexpr std::int32_t kShipyard = 0x8;

class StarmapPanelRulesTest : public ::testing::Test {
protected:
    // Systems 0..n-1 named as given, each visible, explored and known unless changed.
    void MakeSystems(const std::vector<std::string>& names) {
        testkit::TablesBuilder tables;
        for (std::size_t i = 0; i < names.size(); ++i) {
            game::StarSystem& system = tables.System(Id(static_cast<std::int16_t>(i)), names[i]);
            system.stellars[15] = Id(1000);  // names no stellar: the system does not list them all
        }
        for (std::int16_t s = 0; s < 8; ++s) {
            tables.Stellar(Id(s), "Port " + std::to_string(s));
        }
        tables.FinishGalaxy();
        game_->scenario = tables.Take();
        for (auto& system : game_->scenario.systems) {
            system.visible = true;
            system.explored_level = 1;
            system.known_on_map = true;
        }
        for (auto& stellar : game_->scenario.stellars) {
            stellar.present = stellar.loaded;
        }
    }
    game::Stellar& Put(std::int16_t stellar, std::int16_t system, std::size_t entry, std::int32_t flags) {
        game::Stellar& s = game_->scenario.stellars[static_cast<std::size_t>(stellar)];
        s.flags = flags;
        s.loaded = true;
        s.present = true;
        game_->scenario.systems[static_cast<std::size_t>(system)].stellars[entry] = Id(stellar);
        return s;
    }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

TEST_F(StarmapPanelRulesTest, ServicesGoodsAndPortsComeFromPresentInhabitedStellars) {
    MakeSystems({"Alpha", "Beta"});
    const std::int32_t land = game::kStellarFlagCanLand;
    // A trading world with the second commodity's price bits; an outfitter that is uninhabited; a
    // shipyard that is not present; a hypergate that trades everything.
    Put(0, 0, 0, land | kTrades | 0x02000000);
    Put(1, 0, 1, land | kOutfits | game::kStellarFlagUninhabited);
    Put(2, 0, 2, land | kShipyard).present = false;
    Put(3, 0, 3, land | kTrades | kOutfits | 0x70000000).flags2 = game::kStellarFlag2Hypergate;

    EXPECT_TRUE(game::System_HasService(*game_, 0, SystemService::Trading));
    EXPECT_FALSE(game::System_HasService(*game_, 0, SystemService::Outfitting));
    EXPECT_FALSE(game::System_HasService(*game_, 0, SystemService::Shipyard));
    std::vector<int> traded;
    for (int n = 0; n < 6; ++n) {
        if (game::System_TradesCommodity(*game_, 0, n)) {
            traded.push_back(n);
        }
    }
    EXPECT_EQ(traded, std::vector<int>{1});
    // The gate is a port; the uninhabited and the absent stellars are not.
    EXPECT_EQ(game::Starmap_SystemPortNames(*game_, 0), (std::vector<std::string>{"Port 0", "Port 3"}));
    EXPECT_FALSE(game::Starmap_SystemHasGravityShear(*game_, 0));

    // Price bits without the trading flag trade nothing; the services shift 2 << s.
    Put(4, 1, 0, land | 0x00000700 | kShipyard);
    EXPECT_FALSE(game::System_TradesCommodity(*game_, 1, 5));
    EXPECT_TRUE(game::System_HasService(*game_, 1, SystemService::Shipyard));
    Put(5, 1, 1, land | kTrades | 0x00000100);
    EXPECT_TRUE(game::System_TradesCommodity(*game_, 1, 5));

    // Outside the table: nothing.
    EXPECT_FALSE(game::System_HasService(*game_, 7, SystemService::Trading));
    EXPECT_TRUE(game::Starmap_SystemPortNames(*game_, -1).empty());
}

TEST_F(StarmapPanelRulesTest, NormalisedNamesKeepLowerCaseLettersAndDigits) {
    EXPECT_EQ(game::Starmap_NormalizeName("S-O-L"), "sol");
    EXPECT_EQ(game::Starmap_NormalizeName("New Aldor 7!"), "newaldor7");
    EXPECT_EQ(game::Starmap_NormalizeName("Caf\x8e"), "caf");  // a Mac OS Roman letter is dropped
    EXPECT_EQ(game::Starmap_NormalizeName(""), "");
}

TEST_F(StarmapPanelRulesTest, FindPicksTheLongestSharedPrefix) {
    MakeSystems({"Sol", "Alpha", "Alder", "Beta", "Betamax", "Alphabet", "Unexplored", "Unknown", "Gamma"});
    game_->scenario.systems[6].explored_level = 0;
    game_->scenario.systems[7].known_on_map = false;
    game_->scenario.systems[8].visible = false;

    struct Case {
        const char* query;
        std::int16_t found;
    };
    const std::vector<Case> cases = {
        {"sol", 0},        {"S-O-L", 0},      // case and punctuation forgiven
        {"al", 1},                            // Alpha and Alder share 2 and are as long: the first wins
        {"alp", 1},        {"alphab", 5},     // the longer prefix wins
        {"alphabeta", 5},                     // Alphabet shares 8, Alpha only its 5
        {"alphax", 1},                        // longer than Alpha, which shares 5 and is shorter
        {"bet", 3},                           // Beta and Betamax share 3: the shorter name wins
        {"s", 0},                             // one letter, one match
        {"a", -1},                            // one letter, two matches
        {"u", -1},                            // unexplored and unknown systems are never found
        {"gam", -1},                          // nor hidden ones
        {"", -1},          {"--", -1},        // nothing left to search for
        {"zzz", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::Starmap_FindSystemByName(*game_, c.query), c.found) << c.query;
    }
    game_->scenario.systems.clear();
    EXPECT_EQ(game::Starmap_FindSystemByName(*game_, "sol"), -1);
}

TEST_F(StarmapPanelRulesTest, NebulaPictureForATargetSize) {
    using Sizes = std::array<std::int32_t, 7>;
    const Sizes w{64, 128, 256, 0, 0, 0, 0};
    const Sizes h{64, 32, 256, 0, 0, 0, 0};
    EXPECT_EQ(game::NebulaImage_Pick(w, h, 100, 40, false), 0);  // its height covers
    EXPECT_EQ(game::NebulaImage_Pick(w, h, 100, 40, true), 2);
    EXPECT_EQ(game::NebulaImage_Pick(w, h, 1000, 1000, true), 2);  // larger than every picture: the last
    EXPECT_EQ(game::NebulaImage_Pick(w, h, 1000, 1000, false), 2);
    // Empty and negative entries are passed over, also as the last usable one.
    const Sizes gaps_w{0, 50, -3, 70, 0, 0, 0};
    const Sizes gaps_h{0, 50, 90, 0, 0, 0, 0};
    EXPECT_EQ(game::NebulaImage_Pick(gaps_w, gaps_h, 60, 60, false), 1);
    EXPECT_EQ(game::NebulaImage_Pick(gaps_w, gaps_h, 10, 10, false), 1);
    EXPECT_EQ(game::NebulaImage_Pick(Sizes{}, Sizes{}, 10, 10, false), -1);
}

}  // namespace
