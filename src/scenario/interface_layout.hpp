// The HUD's interface record ('ïntf'): where the radar, the gauges and the text panels sit on the
// side panel, their colours, the panel font and the cockpit picture; and the geometry every HUD
// element shares (placing a layout rectangle on the panel, cutting a gauge down to its fill).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/byte_reader.hpp"
#include "core/four_cc.hpp"

namespace game {

inline constexpr ResType kInterfaceResourceType = FourCC(kMacIUmlaut, 'n', 't', 'f');
// Records shorter than this are refused; bytes past it are ignored.
inline constexpr std::size_t kInterfaceRecordSize = 166;
// The side panel's design width: layout x values are measured from its left edge.
inline constexpr int kHudPanelWidth = 194;

// Left, top, right, bottom. Empty when left >= right or top >= bottom.
struct InterfaceRect {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;

    bool Empty() const { return left >= right || top >= bottom; }
    bool operator==(const InterfaceRect&) const = default;
};

// A layout colour as its four stored bytes: byte 0 (ignored), red, green, blue.
struct InterfaceColor {
    std::array<std::uint8_t, 4> bytes{};

    std::uint8_t Red() const { return bytes[1]; }
    std::uint8_t Green() const { return bytes[2]; }
    std::uint8_t Blue() const { return bytes[3]; }
    bool operator==(const InterfaceColor&) const = default;
};

struct InterfaceLayout {
    InterfaceRect radar_rect;
    InterfaceRect shield_rect;
    InterfaceRect armor_rect;
    InterfaceRect fuel_rect;
    InterfaceRect nav_rect;
    InterfaceRect weapon_rect;
    InterfaceRect target_rect;
    InterfaceRect cargo_rect;
    InterfaceColor text_bright_color;
    InterfaceColor text_dim_color;
    InterfaceColor radar_bright_color;
    InterfaceColor radar_dim_color;
    InterfaceColor shield_color;
    InterfaceColor armor_color;
    InterfaceColor fuel_full_color;
    InterfaceColor fuel_partial_color;
    std::string status_font_name;  // logged only: the panels draw in the Geneva family
    std::uint16_t status_font_size = 0;
    std::int16_t subtitle_font_size = 0;  // 0: the status font size
    std::uint16_t background_pict_id = 128;

    bool operator==(const InterfaceLayout&) const = default;
};

// A float rectangle: x, y, width, height.
struct HudFloatRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool operator==(const HudFloatRect&) const = default;
};

// A classic rectangle (top, left, bottom, right) at `offset`; a value whose two bytes are not both
// inside the data reads 0.
InterfaceRect InterfaceLayout_ReadRect(ByteSpan bytes, std::uint64_t offset);

// The record's bytes as a layout; nothing, without a log line, when fewer than 166 bytes.
std::optional<InterfaceLayout> InterfaceLayout_Decode(ByteSpan bytes);

// The 'ïntf' of that id, decoded and logged; nothing when it is missing (an Info line) or short.
std::optional<InterfaceLayout> InterfaceLayout_Read(std::uint16_t interface_id);

// The rectangle moved onto the panel at the right edge of a canvas `logical_width` wide (x plus
// logical_width - 194, in 16-bit arithmetic).
InterfaceRect InterfaceRect_AlignToPanel(const InterfaceRect& rect, std::uint16_t logical_width);

// The part of a gauge between the fractions a and b (each clamped to 0..1): a vertical gauge (not
// wider than high) fills up from the bottom rounding up, a horizontal one from the left rounding
// down. Empty for an empty rectangle or a >= b.
HudFloatRect HudGauge_SectionRect(const InterfaceRect& rect, double a, double b);
HudFloatRect HudGauge_FillRect(const InterfaceRect& rect, double fraction);
// The part of the fuel gauge that shows the incomplete last hundred units.
HudFloatRect HudGauge_PartialFuelRect(const InterfaceRect& rect, float fuel, float capacity);

}  // namespace game
