// Saturating money arithmetic.
#include "scenario/credits.hpp"

#include <cmath>
#include <limits>

namespace game {

namespace {

// Both limits are 32-bit values that widen exactly to 64-bit integers and to double, so the
// comparisons below lose nothing.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::int32_t Credits_Saturate(std::int64_t amount) {
    if (amount < kMin) {
        return kMin;
    }
    if (amount > kMax) {
        return kMax;
    }
    return static_cast<std::int32_t>(amount);
}

std::int32_t Credits_FromDouble(double amount) {
    // NaN compares false with both limits, so without this test it would reach the cast.
    if (std::isnan(amount)) {
        return 0;
    }
    // Compared before the conversion, which is undefined outside the range.
    const double truncated = std::trunc(amount);
    if (truncated <= static_cast<double>(kMin)) {
        return kMin;
    }
    if (truncated >= static_cast<double>(kMax)) {
        return kMax;
    }
    return static_cast<std::int32_t>(truncated);
}

std::int32_t Credits_Add(std::int32_t credits, std::int64_t delta) {
    std::int64_t sum = 0;
    // The wide sum can overflow too, as delta may be any 64-bit value. That happens only in the
    // direction of delta, so its sign picks the end.
    if (__builtin_add_overflow(static_cast<std::int64_t>(credits), delta, &sum)) {
        return delta < 0 ? kMin : kMax;
    }
    return Credits_Saturate(sum);
}

std::int32_t Credits_Multiply(std::int32_t amount, std::int64_t factor) {
    std::int64_t product = 0;
    if (__builtin_mul_overflow(static_cast<std::int64_t>(amount), factor, &product)) {
        // An overflowing product has two nonzero factors, so differing signs mean it lies below
        // the range.
        return (amount < 0) != (factor < 0) ? kMin : kMax;
    }
    return Credits_Saturate(product);
}

}  // namespace game
