// Stellar sprite animation steps.
#include "flight/stellar_animation.hpp"

#include <algorithm>

#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"

namespace game {

namespace {

// U[first..last]: nothing drawn for a range of one value.
std::int32_t Uniform(GameState& game, std::int32_t first, std::int32_t last) {
    // The size of the range is last - first + 1, so both ends can come up: 0..3 asks for a value
    // below 4.
    return first + Random_UniformBelow(game, last - first + 1);
}

// Whether some frame of first..last differs from every excluded one.
bool AnyFrameBut(std::int32_t first, std::int32_t last, std::int32_t excluded_a, std::int32_t excluded_b) {
    for (std::int32_t frame = first; frame <= last; ++frame) {
        if (frame != excluded_a && frame != excluded_b)
            return true;
    }
    return false;
}

// Expects n of at least 2, which Stellar_StepAnimation sees to; the remainders and the redraw
// loops below rest on it.
void StepPlain(GameState& game, Stellar& stellar, std::int32_t n) {
    const std::uint16_t flags = stellar.flags2;
    const float delay = static_cast<float>(stellar.value_34);
    const std::int16_t hold = stellar.anim_hold_factor;
    // Only frame 0 is stretched by the hold: a delay of 3 with a hold of 4 keeps frame 0 for 12
    // and the others for 3.
    const float wait = stellar.anim_frame == 0 && hold > 1 ? delay * static_cast<float>(hold) : delay;
    if (stellar.anim_timer < wait)
        return;
    // The timer restarts from zero and drops any excess, so one call changes the frame at most
    // once however large the step was.
    stellar.anim_timer = 0.0f;
    std::int32_t& current = stellar.anim_frame;
    std::int32_t& next = stellar.anim_next_frame;
    const bool random = (flags & kStellarAnimRandom) != 0;
    if ((flags & kStellarAnimBackToZero) == 0) {
        current = next;
        if (random) {
            // Redraws until the frame differs from the one shown; with two or more frames there is
            // one to find.
            do {
                next = Uniform(game, 0, n - 1);
            } while (next == current);
        } else {
            next = (current + 1) % n;
        }
        return;
    }
    // The fall back to frame 0 leaves `next` alone, so the frame that follows the rest is already
    // chosen.
    if (current != 0) {
        current = 0;
        return;
    }
    current = next;
    if (random && AnyFrameBut(0, n - 1, 0, current)) {
        do {
            next = Uniform(game, 0, n - 1);
        } while (next == 0 || next == current);
        return;
    }
    // With four frames the order shown is 0, 1, 0, 2, 0, 3, 0, 1: the wrap to 0 becomes 1, as 0 is
    // already shown between the others.
    next = (current + 1) % n;
    if (next == 0)
        next = 1;
}

// Frames below m are the door's travel and m..n - 1 its open loop, so the position of `current`
// relative to m tells which phase the door is in.
void StepDoor(GameState& game, Stellar& stellar, std::int32_t n, bool open) {
    const std::uint16_t flags = stellar.flags2;
    const std::int32_t m = Stellar_DoorOpenFrame(stellar.anim_open_frame, n);
    std::int32_t& current = stellar.anim_frame;
    std::int32_t& next = stellar.anim_next_frame;
    const float delay = static_cast<float>(stellar.value_34);
    const std::int16_t hold = stellar.anim_hold_factor;
    const float wait = open && current == m && hold > 1 ? delay * static_cast<float>(hold) : delay;
    if (stellar.anim_timer < wait)
        return;
    stellar.anim_timer = 0.0f;
    const bool random = (flags & kStellarAnimRandom) != 0;
    // With n = 8 and m = 4 a door closing from frame 5 plays 6 and 7, then 3, 2, 1, 0. A random
    // loop has no order to finish and drops straight to 3.
    if (!open) {
        if (current < m) {
            current = std::max(current - 1, 0);
        } else if (random) {
            current = m - 1;
        } else if (current < n - 1) {
            ++current;
        } else {
            current = m - 1;
        }
        return;
    }
    if (current < m) {
        ++current;
        // Keeping `next` equal to `current` makes the open loop start at m when the door gets
        // there, not at a frame left over from an earlier opening.
        next = current;
        return;
    }
    if ((flags & kStellarAnimBackToZero) == 0) {
        current = next;
        // A two-frame sheet has m = 1 and a loop of one frame; without this test the redraw would
        // not end.
        if (random && AnyFrameBut(m, n - 1, current, current)) {
            do {
                next = m + Uniform(game, 0, n - m - 1);
            } while (next == current);
        } else {
            // At the last frame the remainder is 0, which the maximum lifts to m, so the open loop
            // does not run back through the travel frames.
            next = std::max(m, (current + 1) % n);
        }
        return;
    }
    if (current != m) {
        current = m;
        return;
    }
    current = next;
    if (random && AnyFrameBut(m, n - 1, m, current)) {
        do {
            next = m + Uniform(game, 0, n - m - 1);
        } while (next == m || next == current);
        return;
    }
    next = (current + 1) % n;
    if (next < m)
        next = m + 1;
}

}  // namespace

std::int32_t Stellar_DoorOpenFrame(std::int16_t open_frame, std::int32_t frame_count) {
    // Of 8 frames, 1..6 are accepted, while 0 or 7 gives 4. For two or more frames the result is
    // at least 1, so m - 1 in StepDoor stays a valid frame.
    if (open_frame >= 1 && open_frame < frame_count - 1)
        return open_frame;
    return frame_count / 2;
}

void Stellar_StepAnimation(GameState& game, Stellar& stellar, std::int32_t frame_count, bool open, float step) {
    stellar.anim_timer += step;
    // Also keeps an empty or single-frame sheet away from the steps below, which take remainders
    // by the count and look for a second frame.
    if (frame_count < 2) {
        stellar.anim_frame = 0;
        return;
    }
    if ((stellar.flags2 & kStellarAnimDoor) == 0) {
        StepPlain(game, stellar, frame_count);
    } else {
        StepDoor(game, stellar, frame_count, open);
    }
}

}  // namespace game
