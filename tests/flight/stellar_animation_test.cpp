// Stellar sprite animation steps: plain loops, back-to-zero loops, holds, doors opening, looping
// and closing, random orders replayed on a reference engine, and the random choices that no frame
// can meet (they take the sequential rule and draw nothing).
#include "flight/stellar_animation.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"

namespace {

using game::Stellar;

// One table row is one whole run on a fresh stellar. The lengths of open and shown must match,
// because each entry of open makes one step and one recorded frame.
struct Row {
    const char* name;
    std::int32_t frames;
    std::uint16_t flags;
    std::int16_t open_frame;
    std::int16_t hold;
    std::vector<bool> open;  // per step; the frame shown after each step follows
    std::vector<std::int32_t> shown;
};

class StellarAnimationTest : public ::testing::Test {
protected:
    // With value_34 at 1 and a step scale of 1.0, every step is a frame change, so the expected
    // lists can name one frame per step.
    Stellar Make(std::uint16_t flags, std::int16_t open_frame, std::int16_t hold) {
        Stellar stellar;
        stellar.flags2 = flags;
        stellar.value_34 = 1;  // one step of 1/30 s a frame
        stellar.anim_open_frame = open_frame;
        stellar.anim_hold_factor = hold;
        return stellar;
    }

    // The test framework builds a new fixture for each test, so each test begins with a new game
    // state and its generator in the starting state.
    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
};

std::vector<bool> Steps(std::size_t count, bool open) {
    return std::vector<bool>(count, open);
}

// The first list is taken by value, so the append works on a copy and leaves the caller's list
// alone.
std::vector<bool> Join(std::vector<bool> first, const std::vector<bool>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A plain stellar shows its stored next frame and then picks another, so the first step still
// shows 0. A door moves at once, so its first open step shows 1. In the door of 10, closing begins
// after step 12 on frame 6, yet the loop runs on through 7, 8 and 9 before dropping to 4.
TEST_F(StellarAnimationTest, SequentialLoopsHoldsAndDoorsShowTheirFrames) {
    const std::vector<Row> rows = {
        {"plain loop", 3, 0, 0, 0, Steps(5, false), {0, 1, 2, 0, 1}},
        {"back to zero between frames", 4, 0x0001, 0, 0, Steps(8, false), {0, 1, 0, 2, 0, 3, 0, 1}},
        {"frame 0 held three delays", 4, 0x0001, 0, 3, Steps(10, false), {0, 0, 0, 0, 0, 1, 0, 0, 0, 2}},
        {"a hold of 1 holds nothing", 4, 0x0001, 0, 1, Steps(4, false), {0, 1, 0, 2}},
        {"door of 10 opens, loops 5..9, runs to 9, drops to 4, closes", 10, 0x1000, 0, 0,
         Join(Steps(12, true), Steps(9, false)),
         {1, 2, 3, 4, 5, 5, 6, 7, 8, 9, 5, 6, 7, 8, 9, 4, 3, 2, 1, 0, 0}},
        {"door with its own open frame 3", 6, 0x1000, 3, 0, Join(Steps(6, true), Steps(4, false)),
         {1, 2, 3, 3, 4, 5, 2, 1, 0, 0}},
        {"door back to the open frame between frames", 6, 0x1000 | 0x0001, 0, 0, Steps(8, true),
         {1, 2, 3, 3, 4, 3, 5, 3}},
        {"door held at its open frame", 6, 0x1000 | 0x0001, 0, 2, Steps(8, true), {1, 2, 3, 3, 3, 3, 4, 3}},
        {"a closed door stays shut", 10, 0x1000, 0, 0, Steps(3, false), {0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Stellar stellar = Make(row.flags, row.open_frame, row.hold);
        // The copy holds the whole generator state, so the comparison after the run would notice
        // even one draw.
        const std::mt19937 before = game_->random;
        std::vector<std::int32_t> shown;
        for (const bool open : row.open) {
            game::Stellar_StepAnimation(*game_, stellar, row.frames, open, 1.0f);
            shown.push_back(stellar.anim_frame);
        }
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(game_->random, before) << "sequential orders draw nothing";
    }
}

// The timer grows by the step scale and a change sets it back to 0. With a wait of 3, changes fall
// on steps 3 and 6, so after step 5 it stands at 2.
TEST_F(StellarAnimationTest, TheWaitRunsOnTheStepTimeAndFewFramesStayAtZero) {
    Stellar stellar = Make(0, 0, 0);
    stellar.value_34 = 3;
    for (int i = 0; i < 5; ++i)
        game::Stellar_StepAnimation(*game_, stellar, 4, false, 1.0f);
    EXPECT_EQ(stellar.anim_frame, 0) << "the first change, on step 3, takes the next frame 0";
    EXPECT_FLOAT_EQ(stellar.anim_timer, 2.0f);
    game::Stellar_StepAnimation(*game_, stellar, 4, false, 1.0f);
    EXPECT_EQ(stellar.anim_frame, 1);
    EXPECT_FLOAT_EQ(stellar.anim_timer, 0.0f);
    // Frame 3 lies outside a one-frame sheet. A single step puts it back to 0, although the timer
    // is far from the wait of 3.
    stellar.anim_frame = 3;
    game::Stellar_StepAnimation(*game_, stellar, 1, false, 1.0f);
    EXPECT_EQ(stellar.anim_frame, 0);
    // An open frame of 0 or less means half the frame count, rounded down: 10 gives 5 and 7 gives
    // 3. A given frame is kept only while at least one frame follows it.
    EXPECT_EQ(game::Stellar_DoorOpenFrame(0, 10), 5);
    EXPECT_EQ(game::Stellar_DoorOpenFrame(3, 10), 3);
    EXPECT_EQ(game::Stellar_DoorOpenFrame(8, 10), 8);
    EXPECT_EQ(game::Stellar_DoorOpenFrame(9, 10), 5) << "the last frame cannot be the open frame";
    EXPECT_EQ(game::Stellar_DoorOpenFrame(-1, 7), 3);
}

TEST_F(StellarAnimationTest, RandomOrdersDrawFromTheGameRandom) {
    // Plain random order over 5 frames: each next frame differs from the current one.
    Stellar stellar = Make(0x0002, 0, 0);
    // The reference starts as a copy of the game's generator and must make the same draws in the
    // same order to stay level with it.
    std::mt19937 reference = game_->random;
    std::int32_t current = 0;
    std::int32_t next = 0;
    for (int step = 0; step < 20; ++step) {
        game::Stellar_StepAnimation(*game_, stellar, 5, false, 1.0f);
        current = next;
        // A draw equal to the current frame is thrown away and repeated. The rejected draws count
        // too, or the two generators would part.
        do {
            next = game::Random_UniformBelow(reference, 5);
        } while (next == current);
        ASSERT_EQ(stellar.anim_frame, current);
        ASSERT_EQ(stellar.anim_next_frame, next);
    }
    // Equal states after 20 steps show that the number of draws matches as well as the frames.
    EXPECT_EQ(game_->random, reference);

    // An open random door loops over its open frames m..n - 1 only.
    Stellar door = Make(0x1000 | 0x0002, 0, 0);
    // With 8 frames the door opens at 8 / 2 = 4. Steps 0 to 3 show 1, 2, 3 and 4, so the range
    // check begins at step 4.
    for (int step = 0; step < 40; ++step) {
        game::Stellar_StepAnimation(*game_, door, 8, true, 1.0f);
        if (step >= 4) {
            EXPECT_GE(door.anim_frame, 4);
            EXPECT_LT(door.anim_frame, 8);
        }
    }
    // Closing a random door drops straight below the open frame.
    door.anim_frame = 6;
    // Unlike the sequential door, this one does not run on to its last frame first: 6 is followed
    // by 4 - 1 = 3.
    game::Stellar_StepAnimation(*game_, door, 8, false, 1.0f);
    EXPECT_EQ(door.anim_frame, 3);
}

// In these rows a draw repeated until it fits would never end. A door of two frames opens at 1, so
// its loop holds frame 1 alone, and no draw can differ from the current 1.
TEST_F(StellarAnimationTest, RandomChoicesThatNoFrameCanMeetTakeTheSequentialRule) {
    struct Hang {
        const char* name;
        std::int32_t frames;
        std::uint16_t flags;
        bool open;
        std::int32_t current;
        std::int32_t next;
        std::int32_t shown;
        std::int32_t then_next;
    };
    // In the third row the open loop is frames 2 and 3. Frame 2 is the one returned to and 3 is
    // the one just shown, so neither is left for the draw.
    const std::vector<Hang> hangs = {
        {"two frames, back to zero and random", 2, 0x0001 | 0x0002, false, 0, 1, 1, 1},
        {"door of two frames, random", 2, 0x1000 | 0x0002, true, 1, 1, 1, 1},
        {"door of four frames, open frame 2, back to it and random", 4, 0x1000 | 0x0001 | 0x0002, true, 2, 3, 3, 3},
    };
    for (const Hang& hang : hangs) {
        SCOPED_TRACE(hang.name);
        Stellar stellar = Make(hang.flags, 0, 0);
        // Both the shown and the stored next frame are set by hand, so the very first step lands
        // on the choice that cannot be met.
        stellar.anim_frame = hang.current;
        stellar.anim_next_frame = hang.next;
        const std::mt19937 before = game_->random;
        game::Stellar_StepAnimation(*game_, stellar, hang.frames, hang.open, 1.0f);
        EXPECT_EQ(stellar.anim_frame, hang.shown);
        EXPECT_EQ(stellar.anim_next_frame, hang.then_next);
        EXPECT_EQ(game_->random, before) << "no draw";
        // And it keeps going: a hundred more steps end.
        for (int i = 0; i < 100; ++i)
            game::Stellar_StepAnimation(*game_, stellar, hang.frames, hang.open, 1.0f);
        EXPECT_GE(stellar.anim_frame, 0);
        EXPECT_LT(stellar.anim_frame, hang.frames);
    }
}

}  // namespace
