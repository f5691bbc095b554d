// The visibility pass: systems by their expressions, twin groups and the stellars they claim, the
// cached activation flags of the other records, and the player kept in a visible system.
#include "missions/system_visibility.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

// Systems: 0 Lone (empty expression), 1 Hidden ("b1"), 2 Old (lists stellar 3), then the twin
// group 3 Twin A ("!b500") / 4 Twin B ("b500") / 5 Twin C ("b501") at one position.
constexpr int kLone = 0;
constexpr int kHidden = 1;
constexpr int kOld = 2;
constexpr int kTwinA = 3;
constexpr int kTwinB = 4;
constexpr int kTwinC = 5;

std::int16_t Id(int index) {
    return static_cast<std::int16_t>(index + game::kFirstScenarioId);
}

class SystemVisibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder t;
        t.System(Id(kLone), "Lone").stellars[0] = Id(0);
        game::StarSystem& hidden = t.System(Id(kHidden), "Hidden");
        hidden.x = 10;
        hidden.text_150 = "b1";
        hidden.stellars[0] = Id(1);
        game::StarSystem& old = t.System(Id(kOld), "Old");
        old.x = 20;
        old.text_150 = "b2";
        old.stellars[0] = Id(3);  // also listed by Twin B, after it in index order
        const char* twin_names[] = {"Twin A", "Twin B", "Twin C"};
        const char* expressions[] = {"!b500", "b500", "b501"};
        for (int k = 0; k < 3; ++k) {
            game::StarSystem& twin = t.System(Id(kTwinA + k), twin_names[k]);
            twin.x = 50;
            twin.text_150 = expressions[k];
            twin.stellars[0] = Id(2);  // shared by the whole group
        }
        t.System(Id(kTwinB)).stellars[1] = Id(3);
        t.System(Id(kTwinC)).stellars[1] = Id(4);
        for (int s = 0; s <= 4; ++s) {
            t.Stellar(Id(s), "Stellar " + std::to_string(s));
        }
        game_->scenario = t.FinishGalaxy().Take();
        game_->player->current_system_id = kLone;
    }

    const game::StarSystem& System(int index) const { return game_->scenario.systems[static_cast<std::size_t>(index)]; }
    const game::Stellar& Stellar(int index) const { return game_->scenario.stellars[static_cast<std::size_t>(index)]; }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

TEST_F(SystemVisibilityTest, SystemsByTheirExpressions) {
    game::System_UpdateVisibility(*game_);
    EXPECT_TRUE(System(kLone).visible);  // an empty expression
    EXPECT_FALSE(System(kHidden).visible);
    EXPECT_TRUE(System(kTwinA).visible);
    EXPECT_FALSE(System(kTwinB).visible);
    EXPECT_FALSE(System(6).visible);  // never loaded
    EXPECT_EQ(Stellar(0).system_index, kLone);
    EXPECT_TRUE(Stellar(0).present);
    EXPECT_FALSE(Stellar(1).present);  // its system is hidden
    EXPECT_EQ(Stellar(2).system_index, kTwinA);
    EXPECT_TRUE(Stellar(2).present);

    game::ControlBit_Write(*game_, 1, true);
    game::ControlBit_Write(*game_, 500, true);
    game::System_UpdateVisibility(*game_);
    EXPECT_TRUE(System(kHidden).visible);
    EXPECT_TRUE(Stellar(1).present);
    EXPECT_FALSE(System(kTwinA).visible);
    EXPECT_TRUE(System(kTwinB).visible);
    EXPECT_EQ(Stellar(2).system_index, kTwinB);
    EXPECT_EQ(Stellar(3).system_index, kTwinB);  // Old is hidden: the visible twin claims it
    EXPECT_TRUE(Stellar(3).present);
}

// Twin B and Twin C both visible: only Twin B, the lower index, claims stellars. Twin C's own
// stellar 4 and stellar 3, which the hidden Old lists before Twin B does, are left to the flight
// code's first-lister rule.
TEST_F(SystemVisibilityTest, OfTwoVisibleTwinsOnlyTheFirstClaimsStellars) {
    game::ControlBit_Write(*game_, 500, true);
    game::ControlBit_Write(*game_, 501, true);
    game::System_UpdateVisibility(*game_);
    EXPECT_TRUE(System(kTwinB).visible);
    EXPECT_TRUE(System(kTwinC).visible);
    EXPECT_EQ(Stellar(2).system_index, kTwinB);
    EXPECT_EQ(Stellar(3).system_index, kTwinB);
    EXPECT_EQ(Stellar(4).system_index, kTwinC);  // claimed later, by the first system listing it

    // Stellar 3 listed by a visible Old (index 2) goes to Old, the first visible system listing it.
    game::ControlBit_Write(*game_, 2, true);
    game::System_UpdateVisibility(*game_);
    EXPECT_EQ(Stellar(3).system_index, kOld);

    // With Twin A visible as well, Twin B is skipped too: stellar 3 then falls to the hidden Old.
    game::ControlBit_Write(*game_, 2, false);
    game_->scenario.systems[kTwinA].text_150.clear();
    game::System_UpdateVisibility(*game_);
    EXPECT_TRUE(System(kTwinA).visible);
    EXPECT_TRUE(System(kTwinB).visible);
    EXPECT_EQ(Stellar(2).system_index, kTwinA);
    EXPECT_EQ(Stellar(3).system_index, kOld);
    EXPECT_FALSE(Stellar(3).present);
}

TEST_F(SystemVisibilityTest, ThePlayerMovesSilentlyIntoTheVisibleTwin) {
    game_->player->current_system_id = kTwinA;
    game_->ships[3].in_use = true;
    game_->ships[3].current_system_id = kTwinA;
    game_->ships[4].in_use = false;
    game_->ships[4].current_system_id = kTwinA;
    game_->shots.resize(2);
    game_->debris[0].life = 10.0f;
    game_->debris[0].system = kTwinA;
    game_->debris[1].life = -1.0f;
    game_->debris[1].system = kTwinA;
    game::ControlBit_Write(*game_, 500, true);
    testkit::LogCapture log;
    game::System_UpdateVisibility(*game_);
    EXPECT_EQ(game_->player->current_system_id, kTwinB);
    EXPECT_EQ(game_->ships[3].current_system_id, kTwinB);
    EXPECT_EQ(game_->ships[4].current_system_id, kTwinA);  // a free slot stays as it was
    EXPECT_EQ(game_->shots[0].system_id, kTwinB);
    EXPECT_EQ(game_->shots[1].system_id, kTwinB);
    EXPECT_EQ(game_->debris[0].system, kTwinB);
    EXPECT_EQ(game_->debris[1].system, kTwinA);  // dead debris stays
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SystemVisibilityTest, WithoutAVisibleTwinTheHeadIsForcedVisible) {
    game_->player->current_system_id = kTwinC;
    game_->scenario.systems[kTwinA].text_150 = "b3";
    testkit::LogCapture log;
    game::System_UpdateVisibility(*game_);
    EXPECT_EQ(
        log.Lines(),
        (std::vector<std::string>{"[WARN] current system 5 invisible with no visible twin; forcing slot visible"}));
    EXPECT_EQ(game_->player->current_system_id, kTwinA);
    EXPECT_TRUE(System(kTwinA).visible);
    // The forced system shows its stellars.
    EXPECT_EQ(Stellar(2).system_index, kTwinA);
    EXPECT_TRUE(Stellar(2).present);

    // A system without twins is forced visible itself.
    log.Clear();
    game_->player->current_system_id = kHidden;
    game::System_UpdateVisibility(*game_);
    EXPECT_EQ(log.Count("[WARN] current system 1 invisible with no visible twin; forcing slot visible"), 1u);
    EXPECT_EQ(game_->player->current_system_id, kHidden);
    EXPECT_TRUE(System(kHidden).visible);
    EXPECT_TRUE(Stellar(1).present);

    // A player outside the table is left alone.
    log.Clear();
    game_->player->current_system_id = -1;
    game::System_UpdateVisibility(*game_);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(game_->player->current_system_id, -1);
}

TEST_F(SystemVisibilityTest, RecordsCacheTheirExpressionsBehindTheirGuards) {
    game::ScenarioTables& t = game_->scenario;
    game::ControlBit_Write(*game_, 5, true);
    struct Case {
        const char* what;
        bool guard;
        std::string expression;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"guard passes, empty", true, "", true},    {"guard passes, true", true, "b5", true},
        {"guard passes, false", true, "b6", false}, {"guard fails, empty", false, "", false},
        {"guard fails, true", false, "b5", false},  {"not an expression", true, " b5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.ship_classes[0].tech_level = c.guard ? 3 : -9999;
        t.ship_classes[0].availability = c.expression;
        t.personalities[0].value_fixed_1 = c.guard ? 1 : 0;
        t.personalities[0].text_52 = c.expression;
        t.fleet_defs[0].lead_class = c.guard ? 0 : -1;
        t.fleet_defs[0].text_30 = c.expression;
        t.missions[0].offer_stellar = c.guard ? -1 : -32000;
        t.missions[0].availability_test = c.expression;
        t.nebulae[0].width = c.guard ? 1 : 0;
        t.nebulae[0].height = 1;
        t.nebulae[0].active_test = c.expression;
        t.nebulae[1].width = 1;
        t.nebulae[1].height = c.guard ? 1 : 0;
        t.nebulae[1].active_test = c.expression;
        // Stale cached values of the opposite answer.
        t.ship_classes[0].runtime_flag = !c.expected;
        t.personalities[0].active = !c.expected;
        t.fleet_defs[0].runtime_flag = !c.expected;
        t.missions[0].runtime_byte = !c.expected;
        t.nebulae[0].active = !c.expected;
        t.nebulae[1].active = !c.expected;
        game::System_UpdateVisibility(*game_);
        EXPECT_EQ(t.ship_classes[0].runtime_flag, c.expected);
        EXPECT_EQ(t.personalities[0].active, c.expected);
        EXPECT_EQ(t.fleet_defs[0].runtime_flag, c.expected);
        EXPECT_EQ(t.missions[0].runtime_byte, c.expected);
        EXPECT_EQ(t.nebulae[0].active, c.expected);
        EXPECT_EQ(t.nebulae[1].active, c.expected);
    }
    // A personality that was inactive becomes active again once its expression holds: the guard is
    // its alive flag, not the cached result.
    t.personalities[0].value_fixed_1 = 1;
    t.personalities[0].text_52 = "b7";
    game::System_UpdateVisibility(*game_);
    EXPECT_FALSE(t.personalities[0].active);
    game::ControlBit_Write(*game_, 7, true);
    game::System_UpdateVisibility(*game_);
    EXPECT_TRUE(t.personalities[0].active);
}

}  // namespace
