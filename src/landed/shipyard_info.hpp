// What the shipyard's information window shows about a ship class: its two layouts and the
// picture that picks between them, the title, the statistics with their rating words, the standard
// armament and the outfit space a new ship of the class has free.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct GameState;
struct ShipClass;

// x, y, width and height in the window's own logical canvas.
struct ShipyardInfoRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    bool operator==(const ShipyardInfoRect&) const = default;
};

struct ShipyardInfoLayout {
    ShipyardInfoRect window;
    ShipyardInfoRect doneButton;
    ShipyardInfoRect titleBar;
    ShipyardInfoRect statsBox;
    ShipyardInfoRect pictureBox;   // empty without a picture
    ShipyardInfoRect armamentBox;  // empty without a picture
    bool hasPicture = false;

    bool operator==(const ShipyardInfoLayout&) const = default;
};

// The window's background pictures.
inline constexpr std::int16_t kShipyardInfoSmallBackground = 8506;
inline constexpr std::int16_t kShipyardInfoLargeBackground = 8507;

// The 614 x 537 layout around a picture, or the 250 x 285 one without.
ShipyardInfoLayout ShipyardInfo_MakeLayout(bool has_picture);

// The PICT that shows the class: the value of the class's dësc (id + 12872, in hire mode + 13872)
// when that dësc exists and its value is at least 128; nothing otherwise, or for an id below 128.
// The window has a picture only when this PICT also loads.
std::optional<std::int16_t> ShipyardInfo_PictureId(std::int16_t class_id, bool hire);

// The class's title text with a picture, its name without.
std::string ShipyardInfo_Title(const ShipClass& ship_class, bool has_picture);

// The count, a blank and STR# 2002 entry 1 when the count is 1, else entry 2.
std::string Text_CountWithUnit(std::int64_t count);

// The rating word (a STR# 2002 entry) of an acceleration (/ 10000) and of a turn rate (x 0.1), each
// computed and compared in the one precision given: 245 the best, 250 the least above 0, 396 none.
template <typename Real>
std::uint16_t ShipRating_AccelerationEntry(Real acceleration) {
    const Real rate = acceleration / static_cast<Real>(10000);
    if (rate > static_cast<Real>(0.073)) return 245;
    if (rate > static_cast<Real>(0.055)) return 246;
    if (rate > static_cast<Real>(0.038)) return 247;
    if (rate > static_cast<Real>(0.025)) return 248;
    if (rate > static_cast<Real>(0.013)) return 249;
    if (rate > static_cast<Real>(0)) return 250;
    return 396;
}

template <typename Real>
std::uint16_t ShipRating_TurnEntry(Real turn_rate) {
    const Real rate = turn_rate * static_cast<Real>(0.1);
    if (rate > static_cast<Real>(5)) return 245;
    if (rate > static_cast<Real>(4)) return 246;
    if (rate > static_cast<Real>(3)) return 247;
    if (rate > static_cast<Real>(2)) return 248;
    if (rate > static_cast<Real>(1)) return 249;
    if (rate > static_cast<Real>(0)) return 250;
    return 396;
}

// One statistic: a grey label and a white value on baseline statsBox y + y, the label at statsBox
// x (column 1) or x + 130 (column 2), the value 45 px right of its label.
struct ShipyardStatLine {
    int column = 1;
    int y = 0;
    std::string label;
    std::string value;

    bool operator==(const ShipyardStatLine&) const = default;
};

// The statistics in drawing order, column 1 then column 2; the crew line only for a crew above 0.
std::vector<ShipyardStatLine> ShipyardInfo_StatLines(const GameState& game, const ShipClass& ship_class);

// The outfit space a new ship of the class has free. With the `safe` option the class's listed free
// mass (at least 0); otherwise the total outfit space less the standard weapons, their ammunition
// and the standard outfits, each subtraction stopping at 0.
std::int32_t ShipClass_FreeOutfitMass(const GameState& game, const ShipClass& ship_class);

// The standard armament, one text per weapon in weapon order: "2 Blasters",
// "1 Launcher + 8 missiles", and for a bay the fighters it carries.
std::vector<std::string> ShipClass_DescribeArmament(const GameState& game, const ShipClass& ship_class);

// The armament heading: STR# 2002 entry 241 over a list, 242 when the class carries none.
std::string ShipyardInfo_ArmamentHeading(const std::vector<std::string>& armament);

}  // namespace game
