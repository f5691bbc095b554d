// The weapon fixture with an archive behind it: ship sheets (a filled 48-px ship of 36 frames, a
// 48-px ring and a 24-px ship), a 4-px shot of 36 frames behind spïn 3000 (and debris spïn 500), a
// stellar of 24 px behind spïn 1000, and the message lists the hit rules show (entries "text <n>").
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/resource_db.hpp"
#include "core/resource_loaders.hpp"
#include "core/rled_decoder.hpp"
#include "core/string_lookup.hpp"
#include "kit/interface_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/rled_writer.hpp"
#include "kit/text_writers.hpp"
#include "support/temp_install_root.hpp"
#include "weapon_test_fixture.hpp"

namespace hittest {

inline constexpr std::int16_t kFilledSheet = 200;
inline constexpr std::int16_t kRingSheet = 201;
inline constexpr std::int16_t kSmallSheet = 202;
inline constexpr std::int16_t kShotSheet = 210;
inline constexpr std::int16_t kRingHull = 1;
inline constexpr std::int16_t kSmallHull = 2;

// `frames` frames of size × size, opaque where `opaque` (x, y) says so.
inline std::vector<std::uint8_t> Sheet(std::uint16_t size, int frames, const std::function<bool(int, int)>& opaque) {
    kit::RledWriter writer(size, size);
    for (int k = 0; k < frames; ++k) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (opaque(x, y)) {
                    const std::size_t at = (static_cast<std::size_t>(y) * size + x) * 4;
                    rgba[at] = 255;
                    rgba[at + 3] = 255;
                }
            }
        }
        writer.ImageFrame(rgba);
    }
    return writer.Take();
}

inline std::vector<std::uint8_t> MessageList(int count) {
    kit::StrListWriter list;
    for (int i = 1; i <= count; ++i) {
        list.Entry("text " + std::to_string(i));
    }
    return list.Build();
}

class HitTest : public weapontest::WeaponTest {
protected:
    void SetUp() override {
        WeaponTest::SetUp();
        const auto all = [](int, int) { return true; };
        // A ring: opaque from 16 to 24 px off the centre, a hole within.
        const auto ring = [](int x, int y) {
            const double dx = x + 0.5 - 24.0;
            const double dy = y + 0.5 - 24.0;
            const double r2 = dx * dx + dy * dy;
            return r2 >= 16.0 * 16.0 && r2 <= 24.0 * 24.0;
        };
        kit::QarnWriter core;
        core.Add(game::kRledResourceType, kFilledSheet, Sheet(48, 36, all))
            .Add(game::kRledResourceType, kRingSheet, Sheet(48, 36, ring))
            .Add(game::kRledResourceType, kSmallSheet, Sheet(24, 36, all))
            .Add(game::kRledResourceType, kShotSheet, Sheet(4, 36, all))
            .Add(game::kSpinResourceType, 3000,
                 kit::SpinWriter::Build(game::SpinSpec{static_cast<std::uint16_t>(kShotSheet), 0, 4, 4, 6, 6}))
            .Add(game::kSpinResourceType, 500,
                 kit::SpinWriter::Build(game::SpinSpec{static_cast<std::uint16_t>(kShotSheet), 0, 4, 4, 6, 6}))
            .Add(game::kSpinResourceType, 1000,
                 kit::SpinWriter::Build(game::SpinSpec{static_cast<std::uint16_t>(kSmallSheet), 0, 24, 24, 6, 6}))
            .Add(game::kStrListResourceType, 2002, MessageList(300))
            .Add(game::kStrListResourceType, 30000, MessageList(20));
        install_.WriteCore(core.Build());
        install_.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();

        auto& classes = game_->scenario.ship_classes;
        classes[weapontest::kHull].sprite_id = kFilledSheet;
        classes[kRingHull].sprite_id = kRingSheet;
        classes[kRingHull].frames_per_set = 36;
        classes[kRingHull].mass = 100;
        classes[kSmallHull].name = "Small hull";
        classes[kSmallHull].sprite_id = kSmallSheet;
        classes[kSmallHull].frames_per_set = 36;
        classes[kSmallHull].max_armor = 100;
    }

    testkit::TempInstallRoot install_;
};

}  // namespace hittest
