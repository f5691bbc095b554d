// The interface record reader and the HUD's panel and gauge geometry.
#include "scenario/interface_layout.hpp"

#include <algorithm>
#include <cmath>

#include "core/log.hpp"
#include "core/resource_db.hpp"
#include "scenario/resource_text.hpp"

namespace game {

namespace {

// Keeps the four bytes in stored order, the ignored byte 0 included, so two colours that differ
// only in that byte still compare unequal.
InterfaceColor ReadColor(ByteSpan bytes, std::uint64_t offset) {
    InterfaceColor color;
    for (std::size_t k = 0; k < color.bytes.size(); ++k) {
        color.bytes[k] = Bytes_ReadU8(bytes, offset + k);
    }
    return color;
}

// Going through the unsigned type reduces the value modulo 65536: 40000 becomes -25536, and
// nothing is clamped.
std::int16_t Wrap16(int value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

}  // namespace

// The stored order is top, left, bottom, right, while the struct declares left first. The fields
// are therefore set by name; a braced list in reading order would swap the axes.
InterfaceRect InterfaceLayout_ReadRect(ByteSpan bytes, std::uint64_t offset) {
    InterfaceRect rect;
    rect.top = Bytes_ReadBeI16(bytes, offset);
    rect.left = Bytes_ReadBeI16(bytes, offset + 2);
    rect.bottom = Bytes_ReadBeI16(bytes, offset + 4);
    rect.right = Bytes_ReadBeI16(bytes, offset + 6);
    return rect;
}

// The one size check covers the fixed reads below, since the last takes bytes 164 and 165. Offsets
// follow the record, where colours sit between the rectangles, not the order of the struct's
// fields.
std::optional<InterfaceLayout> InterfaceLayout_Decode(ByteSpan bytes) {
    if (bytes.size() < kInterfaceRecordSize) {
        return std::nullopt;
    }
    InterfaceLayout layout;
    layout.radar_rect = InterfaceLayout_ReadRect(bytes, 8);
    layout.shield_rect = InterfaceLayout_ReadRect(bytes, 24);
    layout.armor_rect = InterfaceLayout_ReadRect(bytes, 36);
    layout.fuel_rect = InterfaceLayout_ReadRect(bytes, 48);
    layout.nav_rect = InterfaceLayout_ReadRect(bytes, 64);
    layout.weapon_rect = InterfaceLayout_ReadRect(bytes, 72);
    layout.target_rect = InterfaceLayout_ReadRect(bytes, 80);
    layout.cargo_rect = InterfaceLayout_ReadRect(bytes, 88);
    layout.text_bright_color = ReadColor(bytes, 0);
    layout.text_dim_color = ReadColor(bytes, 4);
    layout.radar_bright_color = ReadColor(bytes, 16);
    layout.radar_dim_color = ReadColor(bytes, 20);
    layout.shield_color = ReadColor(bytes, 32);
    layout.armor_color = ReadColor(bytes, 44);
    layout.fuel_full_color = ReadColor(bytes, 56);
    layout.fuel_partial_color = ReadColor(bytes, 60);
    // A name field without a NUL runs on into the sizes after it, up to the record's end.
    layout.status_font_name = Resource_ReadCString(bytes, 96);
    layout.status_font_size = Bytes_ReadBe16(bytes, 160);
    layout.subtitle_font_size = Bytes_ReadBeI16(bytes, 162);
    // The id is read unsigned before the floor is applied, so a stored 0 becomes 128, while 0xFFFF
    // counts as 65535 and stays.
    layout.background_pict_id = std::max<std::uint16_t>(Bytes_ReadBe16(bytes, 164), 128);
    return layout;
}

std::optional<InterfaceLayout> InterfaceLayout_Read(std::uint16_t interface_id) {
    // The cast carries ids from 0x8000 up into the negative resource ids; the log lines print the
    // id unsigned, as it was passed.
    const std::optional<std::vector<std::uint8_t>> bytes =
        Resource_GetBytes(kInterfaceResourceType, static_cast<std::int16_t>(interface_id));
    if (!bytes) {
        Log_Info("gameplay interface layout: no 'interface' record for interface {:#04x}", interface_id);
        return std::nullopt;
    }
    std::optional<InterfaceLayout> layout = InterfaceLayout_Decode(*bytes);
    if (!layout) {
        return std::nullopt;
    }
    const InterfaceLayout& l = *layout;
    // The nav, weapon and cargo rectangles and the colours are not in this line, so a wrong value
    // there does not show in the log.
    Log_Info(
        "gameplay interface layout {:#04x}: radar ({},{})-({},{}), shield ({},{})-({},{}), armor ({},{})-({},{}), "
        "fuel ({},{})-({},{}), target ({},{})-({},{}), bg PICT {}, font '{}' {}",
        interface_id, l.radar_rect.left, l.radar_rect.top, l.radar_rect.right, l.radar_rect.bottom,
        l.shield_rect.left, l.shield_rect.top, l.shield_rect.right, l.shield_rect.bottom, l.armor_rect.left,
        l.armor_rect.top, l.armor_rect.right, l.armor_rect.bottom, l.fuel_rect.left, l.fuel_rect.top,
        l.fuel_rect.right, l.fuel_rect.bottom, l.target_rect.left, l.target_rect.top, l.target_rect.right,
        l.target_rect.bottom, l.background_pict_id, l.status_font_name, l.status_font_size);
    return layout;
}

InterfaceRect InterfaceRect_AlignToPanel(const InterfaceRect& rect, std::uint16_t logical_width) {
    // On a canvas 1024 wide the shift is 830, so a left edge of 10 lands at 840. A canvas narrower
    // than the panel gives a negative shift.
    const int shift = static_cast<int>(logical_width) - kHudPanelWidth;
    InterfaceRect aligned = rect;
    // Each edge wraps on its own. If only the right one passes 32767 it turns negative, the
    // rectangle becomes empty, and a gauge cut from it draws nothing.
    aligned.left = Wrap16(rect.left + shift);
    aligned.right = Wrap16(rect.right + shift);
    return aligned;
}

HudFloatRect HudGauge_SectionRect(const InterfaceRect& rect, double a, double b) {
    HudFloatRect section;
    if (rect.Empty()) {
        return section;
    }
    a = std::clamp(a, 0.0, 1.0);
    b = std::clamp(b, 0.0, 1.0);
    // Written as a negation so that a NaN fraction, which fails every comparison, also ends in the
    // empty section.
    if (!(a < b)) {
        return section;
    }
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // A square gauge counts as vertical.
    if (height >= width) {
        // Vertical gauges fill up from the bottom, rounding up.
        const int t = static_cast<int>(std::ceil(height * b));
        const int u = static_cast<int>(std::ceil(height * a));
        // With top 10, bottom 60, a 0.25 and b 0.5, t is 25 and u is 13, giving y 35 and height
        // 12. The section from 0 to 0.25 starts at y 47, just where this one ends: both edges
        // round the same way, so adjoining sections neither gap nor overlap.
        section = {static_cast<float>(rect.left), static_cast<float>(rect.bottom - t), static_cast<float>(width),
                   static_cast<float>(t - u)};
    } else {
        // Horizontal gauges fill from the left, rounding down.
        const int u = static_cast<int>(std::floor(width * a));
        const int t = static_cast<int>(std::floor(width * b));
        // For a width of 50 the same fractions give u 12 and t 25, so x is left + 12 and the width
        // 13. A small fraction can round down to a width of 0.
        section = {static_cast<float>(rect.left + u), static_cast<float>(rect.top), static_cast<float>(t - u),
                   static_cast<float>(height)};
    }
    return section;
}

// A fraction of 0 or less gives an empty rectangle, and one above 1 the whole gauge.
HudFloatRect HudGauge_FillRect(const InterfaceRect& rect, double fraction) {
    return HudGauge_SectionRect(rect, 0.0, fraction);
}

HudFloatRect HudGauge_PartialFuelRect(const InterfaceRect& rect, float fuel, float capacity) {
    // The negated tests turn away NaN as well as zero and negative amounts, which also keeps the
    // divisions below from dividing by zero.
    if (!(fuel > 0.0f) || !(capacity > 0.0f)) {
        return {};
    }
    const float whole = std::trunc(fuel / 100.0f);
    // The remainder is truncated too, so less than one unit over a full hundred, such as 200.5,
    // shows no partial section.
    if (std::trunc(fuel - 100.0f * whole) <= 0.0f) {
        return {};
    }
    // Fuel 250 of 400 has two whole hundreds, so the section runs from 0.5 to 0.625. Fuel 450 of
    // 400 puts both ends at 1 or above; clamping makes them equal and the section empty.
    return HudGauge_SectionRect(rect, 100.0 * whole / capacity, static_cast<double>(fuel) / capacity);
}

}  // namespace game
