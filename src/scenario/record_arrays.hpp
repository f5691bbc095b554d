// Fixed-size record arrays whose default is not zero (most "none" references are -1).
#pragma once

#include <array>
#include <cstddef>

namespace game {

// An array with every element set to `value`, usable in default member initialisers.
template <typename T, std::size_t N>
constexpr std::array<T, N> Array_Filled(T value) {
    std::array<T, N> result{};
    result.fill(value);
    return result;
}

}  // namespace game
