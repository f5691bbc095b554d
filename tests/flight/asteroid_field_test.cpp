// The asteroid field: how many rocks a system gets, where the field spawn puts them and in what
// order it draws, fragments, and the visual step that moves and frees them.
#include "flight/asteroid_field.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::Asteroid;

// The player's system, whose record holds the field's rock count and type mask.
constexpr std::int16_t kSystem = 5;

// The generator has a fixed seed, so a test can run a second std::mt19937 with the same seed
// beside the game's and predict each value. Such tests pin the order and number of draws as well
// as the results: a draw added or moved in the field code breaks them even if the rocks look
// right.
class AsteroidFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        game_->scenario = testkit::TablesBuilder().Take();
        game_->player->current_system_id = kSystem;
        game_->player->pos_x = 1000.0f;
        game_->player->pos_y = -400.0f;
        game_->half_view_width = 300;
        game_->half_view_height = 200;
        game_->random.seed(42);
        for (int t = 0; t < 16; ++t) {
            game::AsteroidType& type = Type(t);
            type.loaded = true;
            // Strength and spin factor differ for every type, so a rock's values show which record
            // they came from. Type 2 has strength 30, and type 6 has strength 70 and factor 2.0.
            type.value_0 = static_cast<std::int16_t>(10 * (t + 1));  // strength
            type.factor_2 = 0.5f + 0.25f * static_cast<float>(t);   // spin factor
        }
    }

    game::StarSystem& System() { return game_->scenario.systems.at(kSystem); }
    game::AsteroidType& Type(int t) { return game_->scenario.asteroid_types.at(static_cast<std::size_t>(t)); }

    void Field(std::int16_t count, std::uint16_t mask) {
        System().value_106 = count;
        // The mask uses all 16 bits, but the record's field is signed. The cast keeps the bit
        // pattern, so 0xFFFF is stored as -1 and still allows every type.
        System().value_108 = static_cast<std::int16_t>(mask);
    }

    // Rocks live in fixed slots and are freed by their flag, so the count has to go over all of
    // them.
    int InUse() const {
        return static_cast<int>(std::count_if(game_->asteroids.begin(), game_->asteroids.end(),
                                              [](const Asteroid& rock) { return rock.in_use; }));
    }

    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
};

TEST_F(AsteroidFieldTest, CountsAndTheClearedMark) {
    struct Case {
        std::int16_t count;
        std::uint16_t mask;
        int rocks;
        bool cleared;
    };
    const std::vector<Case> cases = {
        {20, 0x000F, 16, false},  // slots beyond 16 are refused
        {16, 0xFFFF, 16, false},
        {5, 0x0001, 5, false},
        {1, 0x8000, 1, false},
        {20, 0x0000, 0, false},  // no types: no rocks, but the field is not marked cleared
        {0, 0x000F, 0, true},
        {-4, 0x000F, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("count {} mask {:#x}", c.count, c.mask));
        // Rocks of the system before are gone whatever the new one holds.
        for (Asteroid& rock : game_->asteroids) {
            // Every slot starts occupied, so the count afterwards also proves that the spawn
            // emptied the field first.
            rock.in_use = true;
        }
        // Starts from the opposite of the expected value, so the check passes only if the spawn
        // wrote the mark itself.
        game_->asteroid_field_cleared = !c.cleared;
        Field(c.count, c.mask);
        game::Asteroid_SpawnSystemField(*game_);
        EXPECT_EQ(InUse(), c.rocks);
        EXPECT_EQ(game_->asteroid_field_cleared, c.cleared);
        for (const Asteroid& rock : game_->asteroids) {
            if (rock.in_use) {
                // Bit t of the mask allows type t: 0x000F allows types 0 to 3, and 0x8000 allows
                // type 15 alone.
                EXPECT_NE(c.mask & (1u << rock.type), 0u) << "type " << rock.type;
            }
        }
    }
}

TEST_F(AsteroidFieldTest, SpawnOneRefusesBeyondTheCountAndWithoutARecord) {
    // 0x0004 has only bit 2 set, so the type is certain whatever is drawn, and its strength is 10
    // x (2 + 1) = 30.
    Field(2, 0x0004);
    EXPECT_EQ(game::Asteroid_SpawnOne(*game_), 0);
    EXPECT_EQ(game::Asteroid_SpawnOne(*game_), 1);
    EXPECT_EQ(game::Asteroid_SpawnOne(*game_), -1);  // as many rocks as the count allows
    EXPECT_EQ(game_->asteroids[0].type, 2);
    EXPECT_EQ(game_->asteroids[0].strength, 30);

    game_->player->current_system_id = 5000;  // outside the table
    // Frees a slot first, so that the refusal can come only from the missing system record and not
    // from the count. The rock in slot 1 stays, which is the one still counted at the end.
    game_->asteroids[0].in_use = false;
    EXPECT_EQ(game::Asteroid_SpawnOne(*game_), -1);
    game::Asteroid_SpawnSystemField(*game_);  // nothing at all without a record
    EXPECT_EQ(InUse(), 1);
}

// The field spawn draws, in order: per rock the type (raw >> 28 until the mask allows it), no phase
// draw (the range is 0), U(41) and the sign from a raw draw; then per slot x, y, vx, vy.
TEST_F(AsteroidFieldTest, FieldDrawsInOrderAndPlacesEverySlotAroundThePlayer) {
    Field(3, 0x0012);  // types 1 and 4
    testkit::LogCapture log;
    game::Asteroid_SpawnSystemField(*game_);

    // Has the same seed as the game's generator. It has to repeat every draw of the spawn in the
    // same order, or all later comparisons drift apart.
    std::mt19937 replica(42);
    // The field is half the view plus 128 on each axis, 428 by 328, and is centred on the player.
    // A rock is thus at most 214 away across and 164 up or down.
    const int width = 300 + 128;
    const int height = 200 + 128;
    for (int slot = 0; slot < 3; ++slot) {
        int type = 0;
        do {
            // The top four bits give a type from 0 to 15. A type that the mask forbids is thrown
            // away and drawn again, so the number of draws spent here varies from rock to rock.
            type = static_cast<int>(replica() >> 28);
        } while (type != 1 && type != 4);
        const Asteroid& rock = game_->asteroids[static_cast<std::size_t>(slot)];
        EXPECT_EQ(rock.type, type);
        EXPECT_EQ(rock.phase, 0.0f);
        EXPECT_EQ(rock.strength, 10 * (type + 1));
        const float factor = 0.5f + 0.25f * static_cast<float>(type);
        // 80 to 120 hundredths times the type's factor: type 1 has factor 0.75 and spins at 0.6 to
        // 0.9. The steps follow the same order as in the game, since the result is compared for
        // exact equality.
        float spin = static_cast<float>(80 + game::Random_UniformBelow(replica, 41)) * factor * 0.01f;
        // A clear top bit turns the spin negative, so both directions are equally likely.
        if ((replica() & 0x80000000u) == 0) {
            spin = -spin;
        }
        EXPECT_EQ(rock.spin, spin);
        EXPECT_TRUE(log.Contains(fmt::format("[DEBUG] asteroid spawn slot {} type {} ring=0 radius 0", slot, type)));
    }
    // Runs over all 16 slots, not just the three rocks. Empty slots get a position and speed too
    // and use up draws, so stopping at three would leave the replica behind.
    for (int slot = 0; slot < 16; ++slot) {
        SCOPED_TRACE(slot);
        const Asteroid& rock = game_->asteroids[static_cast<std::size_t>(slot)];
        const int ux = game::Random_UniformBelow(replica, width);
        const int uy = game::Random_UniformBelow(replica, height);
        const int uvx = game::Random_UniformBelow(replica, 400);
        const int uvy = game::Random_UniformBelow(replica, 400);
        // A draw of 0 lands on the left edge, 1000 - 214 = 786, and the highest, 427, lands on
        // 1213, just inside the right edge.
        EXPECT_EQ(rock.x, static_cast<float>(ux) + 1000.0f - static_cast<float>(width) * 0.5f);
        EXPECT_EQ(rock.y, static_cast<float>(uy) - 400.0f - static_cast<float>(height) * 0.5f);
        // Draws of 0 to 399 become -2.00 to 1.99, so the upper end is never quite 2.
        EXPECT_EQ(rock.vx, static_cast<float>(uvx - 200) * 0.01f);
        EXPECT_EQ(rock.vy, static_cast<float>(uvy - 200) * 0.01f);
        EXPECT_GE(rock.x, 1000.0f - 214.0f);
        EXPECT_LT(rock.x, 1000.0f + 214.0f);
        EXPECT_GE(rock.y, -400.0f - 164.0f);
        EXPECT_LT(rock.y, -400.0f + 164.0f);
        EXPECT_GE(rock.vx, -2.0f);
        EXPECT_LE(rock.vx, 1.99f);
        EXPECT_EQ(rock.in_use, slot < 3);
    }
    // Equal next values show that the spawn made no draw beyond those repeated here.
    EXPECT_EQ(game_->random(), replica());
}

TEST_F(AsteroidFieldTest, MissingTypeRecordSpinsAtFactorOne) {
    Field(1, 0x0008);
    // The record still holds strength 40 and factor 1.25. The result must ignore both and use
    // strength 0 and factor 1, which puts the spin between 0.8 and 1.2 either way round.
    Type(3).loaded = false;
    ASSERT_EQ(game::Asteroid_SpawnOne(*game_), 0);
    const Asteroid& rock = game_->asteroids[0];
    EXPECT_EQ(rock.strength, 0);
    EXPECT_EQ(rock.phase, 0.0f);
    const float magnitude = std::abs(rock.spin);
    EXPECT_GE(magnitude, 0.8f - 1e-6f);
    EXPECT_LE(magnitude, 1.2f + 1e-6f);
}

TEST_F(AsteroidFieldTest, FragmentsTakeTheFirstFreeSlotOrAreLost) {
    // Occupies the first slot so that the fragment has to take the next one.
    game_->asteroids[0].in_use = true;
    testkit::LogCapture log;
    const int slot = game::Asteroid_SpawnFragment(*game_, 12.0f, -7.0f, 6);
    ASSERT_EQ(slot, 1);
    const Asteroid& fragment = game_->asteroids[1];
    EXPECT_TRUE(fragment.in_use);
    EXPECT_EQ(fragment.type, 6);
    EXPECT_EQ(fragment.x, 12.0f);
    EXPECT_EQ(fragment.y, -7.0f);
    EXPECT_EQ(fragment.strength, 70);

    // Draws: vx, vy, then (no phase draw) the spin and its sign.
    std::mt19937 replica(42);
    // A fragment's speed runs from -1.00 to 0.99 on each axis, half the range of a rock from the
    // field spawn.
    EXPECT_EQ(fragment.vx, static_cast<float>(game::Random_UniformBelow(replica, 200) - 100) * 0.01f);
    EXPECT_EQ(fragment.vy, static_cast<float>(game::Random_UniformBelow(replica, 200) - 100) * 0.01f);
    // 2.0 is the spin factor of type 6: 0.5 + 0.25 x 6.
    float spin = static_cast<float>(80 + game::Random_UniformBelow(replica, 41)) * 2.0f * 0.01f;
    if ((replica() & 0x80000000u) == 0) {
        spin = -spin;
    }
    EXPECT_EQ(fragment.spin, spin);
    EXPECT_EQ(game_->random(), replica());
    EXPECT_TRUE(log.Contains(fmt::format("[DEBUG] asteroid spawn slot 1 type 6 frame_seed 0 speed {}", spin)));

    for (Asteroid& rock : game_->asteroids) {
        rock.in_use = true;
    }
    // Draws from a copy of the generator, which shows the next value without moving the game's
    // own.
    const std::uint32_t before = std::mt19937(game_->random)();
    EXPECT_EQ(game::Asteroid_SpawnFragment(*game_, 0.0f, 0.0f, 1), -1);
    EXPECT_EQ(std::mt19937(game_->random)(), before) << "a lost fragment draws nothing";
}

TEST_F(AsteroidFieldTest, MoveAllMovesByTheStepScaleAndFreesWhatIsGone) {
    Asteroid& moving = game_->asteroids[0];
    moving.in_use = true;
    moving.x = 10.0f;
    moving.y = 20.0f;
    moving.vx = 1.5f;
    moving.vy = -0.5f;
    moving.phase = 3.0f;
    moving.spin = -0.25f;
    Asteroid& worn = game_->asteroids[1];
    worn.in_use = true;
    // The two strengths sit on either side of the limit: a rock at -32000 is freed, while one at
    // -31999 stays.
    worn.strength = -32000;
    Asteroid& last = game_->asteroids[2];
    last.in_use = true;
    last.strength = -31999;

    // The worn rock is freed even in this step, so the clearing out does not depend on the step
    // scale.
    game::Asteroid_MoveAll(*game_, -1.0f);  // a negative scale moves nothing
    EXPECT_EQ(moving.x, 10.0f);
    EXPECT_EQ(moving.phase, 3.0f);
    EXPECT_FALSE(worn.in_use);
    EXPECT_TRUE(last.in_use);

    // Speed and spin are both multiplied by the scale: 10 + 1.5 x 2 = 13, 20 - 0.5 x 2 = 19, and 3
    // - 0.25 x 2 = 2.5.
    game::Asteroid_MoveAll(*game_, 2.0f);
    EXPECT_EQ(moving.x, 13.0f);
    EXPECT_EQ(moving.y, 19.0f);
    EXPECT_EQ(moving.phase, 2.5f);

    // While the field is cleared (after a jump) every rock goes, so none is drawn or hit.
    game_->asteroid_field_cleared = true;
    game::Asteroid_MoveAll(*game_, 1.0f);
    EXPECT_FALSE(moving.in_use);
    EXPECT_FALSE(last.in_use);
    // The rock was freed without being moved first, or x would now be 14.5.
    EXPECT_EQ(moving.x, 13.0f);
}

}  // namespace
