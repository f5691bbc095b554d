// An outfit's mass and price on a ship of a given mass: scaling only under its flag, never below
// the listed value, and a scaled price that holds at the top of the 32-bit range.
#include "scenario/outfit_values.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int kMaxInt32 = std::numeric_limits<std::int32_t>::max();

game::Outfit MakeOutfit(std::int16_t mass, std::int32_t price, std::uint16_t flags) {
    game::Outfit outfit;
    outfit.mass = mass;
    outfit.price = price;
    outfit.flags = flags;
    return outfit;
}

TEST(OutfitValuesTest, EffectiveMass) {
    struct Row {
        std::int16_t mass;
        std::uint16_t flags;
        std::int16_t ship_mass;
        int expected;
    };
    const std::vector<Row> rows = {
        {20, 0x0400, 300, 60},         {20, 0x0400, 50, 20},     // never below the listed mass
        {20, 0x0000, 300, 20},         {20, 0x0200, 300, 20},    // only the mass flag scales
        {0, 0x0400, 300, 0},           {-5, 0x0400, 300, -5},    // nothing to scale
        {20, 0x0400, -100, 20},        {20, 0x0400, 0, 20},      //
        {7, 0x0400, 333, 23},          {33, 0x0400, 1000, 330},  // 23.31 truncated
        {1000, 0xFFFF, 32767, 327670},                           // past the 16-bit range
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("mass " + std::to_string(r.mass) + " flags " + std::to_string(r.flags) + " ship " +
                     std::to_string(r.ship_mass));
        EXPECT_EQ(game::Outfit_EffectiveMass(MakeOutfit(r.mass, 0, r.flags), r.ship_mass), r.expected);
    }
}

TEST(OutfitValuesTest, EffectivePrice) {
    struct Row {
        std::int32_t price;
        std::uint16_t flags;
        std::int16_t ship_mass;
        int expected;
    };
    const std::vector<Row> rows = {
        {1000, 0x0200, 0, 1000},                 // the product is smaller
        {1000, 0x0200, -5, 1000},                //
        {1000, 0x0200, 1, 1000},                 //
        {1000, 0x0200, 300, 300000},             //
        {1000, 0x0000, 300, 1000},               // only the price flag scales
        {1000, 0x0400, 300, 1000},               //
        {0, 0x0200, 300, 0},                     //
        {-5, 0x0200, 300, 0},                    // never negative
        {-5, 0x0000, 300, 0},                    //
        {715827882, 0x0200, 3, 2147483646},      // just inside the 32-bit range
        {715827883, 0x0200, 3, kMaxInt32},       // just past it: held, not wrapped
        {kMaxInt32, 0x0200, 32767, kMaxInt32},   //
        {kMaxInt32, 0x0200, -32768, kMaxInt32},  // a negative product gives the listed price
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("price " + std::to_string(r.price) + " flags " + std::to_string(r.flags) + " ship " +
                     std::to_string(r.ship_mass));
        EXPECT_EQ(game::Outfit_EffectivePrice(MakeOutfit(0, r.price, r.flags), r.ship_mass), r.expected);
    }
}

}  // namespace
