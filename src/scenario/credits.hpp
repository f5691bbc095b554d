// The player's money is a signed 32-bit amount. Every change of it goes through these helpers: they
// compute wide and stop at the ends of the 32-bit range, so that a huge pay, price, fine or resale
// value saturates instead of wrapping into money of the opposite sign. Amounts inside the range
// come out exactly as plain 32-bit arithmetic gives them.
#pragma once

#include <cstdint>

namespace game {

// The amount clamped to INT32_MIN..INT32_MAX.
std::int32_t Credits_Saturate(std::int64_t amount);

// The amount truncated toward zero and clamped to the 32-bit range; NaN gives 0.
std::int32_t Credits_FromDouble(double amount);

// credits + delta, saturated.
std::int32_t Credits_Add(std::int32_t credits, std::int64_t delta);

// amount x factor, saturated.
std::int32_t Credits_Multiply(std::int32_t amount, std::int64_t factor);

}  // namespace game
