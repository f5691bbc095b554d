// Writer of the HUD interface record ('ïntf'): the side panel's rectangles, colours, status font
// and cockpit picture at their offsets, at an explicit total length. Raw() reaches any other offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "kit/interface_writers.hpp"
#include "kit/record_writer.hpp"

namespace kit {

inline constexpr std::size_t kInterfaceRecordLength = 166;

// Rectangles are classic (top, left, bottom, right), x from the panel's left edge; colours are
// 0x00RRGGBB in a 32-bit field.
class InterfaceLayoutWriter {
public:
    explicit InterfaceLayoutWriter(std::size_t length = kInterfaceRecordLength);
    static game::ResType Type();

    InterfaceLayoutWriter& TextColours(std::uint32_t bright, std::uint32_t dim);
    InterfaceLayoutWriter& Radar(DitlRect rect, std::uint32_t bright, std::uint32_t dim);
    InterfaceLayoutWriter& ShieldGauge(DitlRect rect, std::uint32_t colour);
    InterfaceLayoutWriter& ArmorGauge(DitlRect rect, std::uint32_t colour);
    InterfaceLayoutWriter& FuelGauge(DitlRect rect, std::uint32_t full, std::uint32_t partial);
    InterfaceLayoutWriter& NavPanel(DitlRect rect);
    InterfaceLayoutWriter& WeaponPanel(DitlRect rect);
    InterfaceLayoutWriter& TargetPanel(DitlRect rect);
    InterfaceLayoutWriter& CargoPanel(DitlRect rect);
    // The name (at most 63 bytes and a NUL) and the point size of the panel texts.
    InterfaceLayoutWriter& StatusFont(std::string_view name, std::uint16_t size);
    InterfaceLayoutWriter& SubtitleFontSize(std::int16_t size);
    InterfaceLayoutWriter& BackgroundPict(std::uint16_t pict_id);

    RecordWriter& Raw() { return record_; }
    std::vector<std::uint8_t> Build() const { return record_.Data(); }

private:
    InterfaceLayoutWriter& Rect(std::size_t offset, DitlRect rect);

    RecordWriter record_;
};

}  // namespace kit
