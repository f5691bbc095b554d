// The radar's rules: the interference level and its one draw, the outfit effects, cloak visibility
// and the blip colours by relation.
#include "flight/radar_interference.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::TeskRgbColor;

// Table ids start at 128 and the vectors at 0, so id 130 is entry 2 of the systems.
constexpr std::int16_t kSystemId = 130;
constexpr std::int16_t kReducerId = 140;  // effect kind 24 in its second pair
constexpr std::int16_t kCloakId = 141;

// Builds a small scenario in a fresh GameState for each test. The tests then change outfit counts,
// ships or records in place and ask the radar functions again, so those functions are expected to
// read the current state on each call.
class RadarRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables;
        // The system's interference in percent, before the outfits reduce it.
        tables.System(kSystemId).value_146 = 80;
        game::Outfit& reducer = tables.Outfit(kReducerId);
        // The first pair has an unrelated kind, so a reduction shows that the later pairs are read
        // and that the value 7 is not counted.
        reducer.effect_kind_1 = 4;
        reducer.effect_value_1 = 7;
        reducer.effect_kind_2 = 24;
        reducer.effect_value_2 = 25;
        game::Outfit& cloak = tables.Outfit(kCloakId);
        cloak.effect_kind_1 = 17;
        // Bit 0x0002 in the value of a kind 17 pair is what leaves the cloaked ship visible on the
        // radar.
        cloak.effect_value_1 = 0x0002;
        tables.Outfit(142).effect_kind_1 = 17;  // a cloak that hides from the radar
        // The two radar outfits carry their effect in the second and third pair, so a search of
        // the first pair alone would miss them.
        tables.Outfit(143).effect_kind_2 = 14;
        tables.Outfit(144).effect_kind_3 = 13;
        // Entry 0 has the landing privilege and entry 1 below does not; the stellar colour rows
        // pick between them by index.
        tables.Government(128).rank_always_land = true;
        tables.Government(129);
        game_->scenario = tables.Take();
        // Ships and the player hold the table index, here 2, and not the id 130.
        game_->player->current_system_id = kSystemId - 128;
        // Sized from the systems table, so this has to follow the line that installs the scenario.
        game_->legal_status.assign(game_->scenario.systems.size(), 0);
    }

    GameState& game() { return *game_; }
    // Takes an outfit id and returns its count by reference: id 140 is entry 12.
    std::int16_t& Held(std::int16_t id) { return game_->outfit_counts[static_cast<std::size_t>(id - 128)]; }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

TEST_F(RadarRulesTest, InterferenceLessTheClampedReduction) {
    struct Case {
        std::int16_t interference;
        std::int16_t reducers;
        std::int16_t reduction_value;
        int level;
    };
    const std::vector<Case> cases = {
        {80, 2, 25, 30},       // 80 - 50
        {80, 0, 25, 80},       //
        {80, 8, 25, 0},        // 80 - 100, floored at 0
        {20, 8, -25, 100},     // a total of -200 counts as -100: 120, capped at 100
        {-30, 0, 0, 0},        //
        {150, 0, 0, 100},      //
        {50, 32767, 32767, 0}, // far past 32 bits with every slot: still clamped to 100
    };
    for (const Case& c : cases) {
        game().scenario.systems[kSystemId - 128].value_146 = c.interference;
        // Rewrites the kind 24 pair only, so a row's reduction is reducers x reduction_value.
        game().scenario.outfits[kReducerId - 128].effect_value_2 = c.reduction_value;
        Held(kReducerId) = c.reducers;
        EXPECT_EQ(game::Radar_InterferenceLevel(game()), c.level)
            << c.interference << " " << c.reducers << " x " << c.reduction_value;
    }
}

TEST_F(RadarRulesTest, ScriptedCountsOverEverySlotDoNotOverflow) {
    // Every outfit slot held 32767 times with four pairs of 32767: beyond 32 bits by far.
    for (game::Outfit& outfit : game().scenario.outfits) {
        outfit.effect_kind_1 = outfit.effect_kind_2 = outfit.effect_kind_3 = outfit.effect_kind_4 = 24;
        // One pair adds 32767 x 32767 = 1,073,676,289. Two still fit a signed 32-bit sum and the
        // third overflows it, within a single outfit.
        outfit.effect_value_1 = outfit.effect_value_2 = outfit.effect_value_3 = outfit.effect_value_4 = 32767;
    }
    game().outfit_counts.fill(32767);
    game().scenario.systems[kSystemId - 128].value_146 = 150;
    // The reduction is cut to 100 before it is subtracted, so 150 - 100 = 50. Clamping the
    // difference alone would give 0.
    EXPECT_EQ(game::Radar_InterferenceLevel(game()), 50);
}

TEST_F(RadarRulesTest, RollDrawsOnceAndCompares) {
    Held(kReducerId) = 2;  // level 30
    int on = 0;
    for (std::uint32_t seed = 0; seed < 400; ++seed) {
        game().random.seed(seed);
        // Copied after seeding and before the call, so that it can replay the same draw.
        std::mt19937 copy = game().random;
        const int roll = game::Random_UniformBelow(copy, 100);
        game::Radar_RollInterference(game());
        // The draw is 0 to 99, so the draws 0 to 29 switch the static on at level 30, a chance of
        // 30 in 100.
        EXPECT_EQ(game().radar_static, roll + 1 <= 30) << seed;
        // Equal engine states show that neither more nor fewer numbers were taken, which keeps
        // later users of the shared engine in step.
        EXPECT_EQ(game().random, copy) << "exactly one draw, seed " << seed;
        on += game().radar_static ? 1 : 0;
    }
    // 400 rolls at 30 percent average 120. The seeds are fixed, so the bounds cannot fail by
    // chance.
    EXPECT_GT(on, 80);
    EXPECT_LT(on, 160);
    // Without a system there is no interference, and the draw still happens.
    game().player->current_system_id = -200;
    std::mt19937 copy = game().random;
    game::Radar_RollInterference(game());
    game::Random_UniformBelow(copy, 100);
    // The level is 0 here, and a roll + 1 of at least 1 never falls within it.
    EXPECT_FALSE(game().radar_static);
    EXPECT_EQ(game().random, copy);
}

TEST_F(RadarRulesTest, OutfitEffectsOnTheRadar) {
    EXPECT_FALSE(game::Radar_ShowsRelations(game()));
    EXPECT_FALSE(game::Radar_ShowsMass(game()));
    Held(143) = 1;
    EXPECT_TRUE(game::Radar_ShowsRelations(game()));
    // The outfit for relations does not bring the mass display with it.
    EXPECT_FALSE(game::Radar_ShowsMass(game()));
    Held(144) = 1;
    EXPECT_TRUE(game::Radar_ShowsMass(game()));
}

TEST_F(RadarRulesTest, CloakVisibleByFirstPairBit) {
    game::Ship& player = *game().player;
    EXPECT_FALSE(game::Ship_HasRadarVisibleCloak(game(), player));
    Held(142) = 1;
    // A cloak without the visible bit is not reported.
    EXPECT_FALSE(game::Ship_HasRadarVisibleCloak(game(), player));
    Held(kCloakId) = 1;
    // Both cloaks are held now, and one with the bit is enough.
    EXPECT_TRUE(game::Ship_HasRadarVisibleCloak(game(), player));

    // Other ships: their class's default outfits with a count above 0.
    game::ShipClass& ship_class = game().scenario.ship_classes[5];
    game::Ship& other = game().ships[3];
    // Instance 0 stands for the player, whose own outfit counts are read; another number sends the
    // lookup to the class defaults.
    other.ship_instance_id = 9;
    other.ship_class_id = 5;
    // Default outfits are stored by id and not by index, and the entries before this one stay
    // unused, so the search must not stop at slot 0.
    ship_class.default_outfit_ids[2] = kCloakId;
    ship_class.default_outfit_counts[2] = 0;
    EXPECT_FALSE(game::Ship_HasRadarVisibleCloak(game(), other));
    ship_class.default_outfit_counts[2] = 1;
    EXPECT_TRUE(game::Ship_HasRadarVisibleCloak(game(), other));
    ship_class.default_outfit_ids[2] = 142;
    EXPECT_FALSE(game::Ship_HasRadarVisibleCloak(game(), other));
    // An index outside the class table must give false and not be used for a read.
    other.ship_class_id = -500;  // no class
    EXPECT_FALSE(game::Ship_HasRadarVisibleCloak(game(), other));
}

TEST_F(RadarRulesTest, ShipColours) {
    struct Case {
        const char* name;
        std::int16_t instance;
        std::int16_t leader;
        std::int16_t origin;
        std::int16_t leaders_leader;
        TeskRgbColor color;
    };
    // Green needs a leader of slot 0, directly or through one leader between, and no origin
    // stellar. Slot 64 is just past the last ship slot, so it has to be rejected before the leader
    // is looked up.
    const std::vector<Case> cases = {
        {"the player", 0, -1, -1, -1, game::kRadarCyan},
        {"the player's escort", 5, 0, -1, -1, game::kRadarGreen},
        {"led by the player but defending a stellar", 5, 0, 140, -1, game::kRadarBlue},
        {"wing of an escort", 5, 7, -1, 0, game::kRadarGreen},
        {"wing of another ship", 5, 7, -1, 9, game::kRadarBlue},
        {"no leader", 5, -1, -1, -1, game::kRadarBlue},
        {"leader slot beyond the table", 5, 64, -1, -1, game::kRadarBlue},
    };
    for (const Case& c : cases) {
        game::Ship& ship = game().ships[4];
        // Clears what the previous row set; the in-use flag is lost with it and is set again
        // below.
        ship = game::Ship{};
        ship.in_use = true;
        ship.ship_instance_id = c.instance;
        ship.squad_leader_ship_slot = c.leader;
        ship.origin_stellar_id = c.origin;
        // Slot 7 is the leader in the two wing rows, so this decides whose escort that leader is.
        game().ships[7].squad_leader_ship_slot = c.leaders_leader;
        EXPECT_EQ(game::Radar_ShipColor(game(), ship), c.color) << c.name;
    }
    // A ship attacking the player is red, even one the player leads.
    game::Ship& attacker = game().ships[4];
    // The ship in slot 4 would be green with this leader, so the red result shows that the attack
    // is tested before the escort rule.
    attacker.squad_leader_ship_slot = 0;
    attacker.primary_target_ship_slot = 0;
    attacker.ai_state_code = 1;  // attacking its target
    EXPECT_EQ(game::Radar_ShipColor(game(), attacker), game::kRadarRed);
    // A disabled ship is grey even when it was the player's escort: a derelict government's ship.
    game().scenario.governments[1].flags_primary = 0x0800;
    // The same ship as above, still attacking the player, so dark grey takes precedence over red
    // as well as green.
    game::Ship& derelict = game().ships[4];
    derelict.government_id = 1;
    derelict.squad_leader_ship_slot = 0;
    EXPECT_EQ(game::Radar_ShipColor(game(), derelict), game::kRadarDarkGrey);
}

TEST_F(RadarRulesTest, StellarColours) {
    struct Case {
        const char* name;
        std::int32_t flags;
        std::uint16_t flags2;
        std::int16_t government;
        bool dominated;
        std::int16_t record;
        std::int16_t minimum;
        TeskRgbColor color;
    };
    // The rows share one legal rule: a record of at least the minimum is yellow, a lower one is
    // red when negative and orange otherwise. Domination and privilege come first, as a record of
    // -50 against 100 shows. Minimums of -32767 and below accept everyone, even a record of
    // -32768, which a plain comparison with -32767 would refuse.
    const std::vector<Case> cases = {
        {"no landing", 0x00, 0, -1, false, 0, 0, game::kRadarMidGrey},
        {"uninhabited", 0x21, 0, -1, false, 0, 0, game::kRadarMidGrey},
        {"gate with the privilege", 0x01, 0x1000, 0, false, 0, 0, game::kRadarYellow},
        {"gate without it, refused", 0x01, 0x1000, 1, false, -5, 0, game::kRadarRed},
        {"wormhole", 0x01, 0x2000, 0, false, 0, 0, game::kRadarDarkCyan},
        {"dominated", 0x01, 0, 1, true, -50, 100, game::kRadarGreen},
        {"privileged government", 0x01, 0, 0, false, -50, 100, game::kRadarYellow},
        {"accepted record", 0x01, 0, 1, false, 10, 5, game::kRadarYellow},
        {"refused, negative record", 0x01, 0, 1, false, -10, 5, game::kRadarRed},
        {"refused, record below the minimum", 0x01, 0, 1, false, 3, 5, game::kRadarOrange},
        {"minimum 0x7fff refuses everyone", 0x01, 0, -1, false, 32000, 0x7fff, game::kRadarOrange},
        {"minimum -32767 refuses nobody", 0x01, 0, -1, false, -32768, -32767, game::kRadarYellow},
        {"minimum -32768 refuses nobody", 0x01, 0, -1, false, -32768, -32768, game::kRadarYellow},
    };
    for (const Case& c : cases) {
        game::Stellar stellar;
        stellar.flags = c.flags;
        stellar.flags2 = c.flags2;
        // An index into the governments: 0 has the landing privilege, 1 does not and -1 is none.
        stellar.government = c.government;
        stellar.dominated = c.dominated;
        stellar.value_22 = c.minimum;
        stellar.system_index = 4;
        // The same index as system_index above, so the colour is read from this record.
        game().legal_status[4] = c.record;
        EXPECT_EQ(game::Radar_StellarColor(game(), stellar), c.color) << c.name;
    }
}

TEST_F(RadarRulesTest, LegalColourReadsTheStellarsSystemEntry) {
    game::Stellar stellar;
    stellar.value_22 = 5;
    game().legal_status[6] = -10;
    game().legal_status[7] = 20;
    stellar.system_index = 6;
    EXPECT_EQ(game::Radar_StellarLegalColor(game(), stellar), game::kRadarRed);
    stellar.system_index = 7;
    EXPECT_EQ(game::Radar_StellarLegalColor(game(), stellar), game::kRadarYellow);
    // No entry: the record counts as 0, below the minimum of 5 and not negative.
    for (const std::int16_t index : {-1, 30000}) {
        stellar.system_index = index;
        EXPECT_EQ(game::Radar_StellarLegalColor(game(), stellar), game::kRadarOrange) << index;
    }
}

}  // namespace
