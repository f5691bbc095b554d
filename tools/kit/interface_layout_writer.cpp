// HUD interface record writer.
#include "kit/interface_layout_writer.hpp"

#include <algorithm>

namespace kit {

namespace {

// Fills one fixed-layout HUD record in place. Each setter stores its values at hard-coded byte
// offsets in the shared record_ and returns the writer, so calls chain and may come in any order.
// The panel setters store their own colours and hand their rectangle to Rect. The fields run
// without a gap from byte 0 to 165, so widening one means shifting those after it.
constexpr game::ResType kInterfaceType = game::FourCC(0x95, 0x6E, 0x74, 0x66);  // ïntf

}  // namespace

InterfaceLayoutWriter::InterfaceLayoutWriter(std::size_t length) : record_(kInterfaceType, length) {}
game::ResType InterfaceLayoutWriter::Type() {
    return kInterfaceType;
}

// Takes eight bytes, two per edge: the rectangle at 64 covers 64 to 71 and the next one starts at
// 72.
InterfaceLayoutWriter& InterfaceLayoutWriter::Rect(std::size_t offset, DitlRect rect) {
    record_.I16(offset, rect.top).I16(offset + 2, rect.left).I16(offset + 4, rect.bottom).I16(offset + 6, rect.right);
    return *this;
}

InterfaceLayoutWriter& InterfaceLayoutWriter::TextColours(std::uint32_t bright, std::uint32_t dim) {
    record_.U32(0, bright).U32(4, dim);
    return *this;
}
InterfaceLayoutWriter& InterfaceLayoutWriter::Radar(DitlRect rect, std::uint32_t bright, std::uint32_t dim) {
    record_.U32(16, bright).U32(20, dim);
    return Rect(8, rect);
}
InterfaceLayoutWriter& InterfaceLayoutWriter::ShieldGauge(DitlRect rect, std::uint32_t colour) {
    record_.U32(32, colour);
    return Rect(24, rect);
}
InterfaceLayoutWriter& InterfaceLayoutWriter::ArmorGauge(DitlRect rect, std::uint32_t colour) {
    record_.U32(44, colour);
    return Rect(36, rect);
}
InterfaceLayoutWriter& InterfaceLayoutWriter::FuelGauge(DitlRect rect, std::uint32_t full, std::uint32_t partial) {
    record_.U32(56, full).U32(60, partial);
    return Rect(48, rect);
}
InterfaceLayoutWriter& InterfaceLayoutWriter::NavPanel(DitlRect rect) {
    return Rect(64, rect);
}
InterfaceLayoutWriter& InterfaceLayoutWriter::WeaponPanel(DitlRect rect) {
    return Rect(72, rect);
}
InterfaceLayoutWriter& InterfaceLayoutWriter::TargetPanel(DitlRect rect) {
    return Rect(80, rect);
}
InterfaceLayoutWriter& InterfaceLayoutWriter::CargoPanel(DitlRect rect) {
    return Rect(88, rect);
}
InterfaceLayoutWriter& InterfaceLayoutWriter::StatusFont(std::string_view name, std::uint16_t size) {
    // Clears the whole 64-byte field first, so a short name set after a longer one leaves no old
    // tail behind.
    record_.Fill(96, 64, 0);
    // Cut to 63 bytes, so byte 159 stays zero as the terminator; a 70-byte name loses its last
    // seven bytes.
    record_.Text(96, name.substr(0, std::min<std::size_t>(name.size(), 63)));
    record_.U16(160, size);
    return *this;
}
InterfaceLayoutWriter& InterfaceLayoutWriter::SubtitleFontSize(std::int16_t size) {
    record_.I16(162, size);
    return *this;
}
InterfaceLayoutWriter& InterfaceLayoutWriter::BackgroundPict(std::uint16_t pict_id) {
    record_.U16(164, pict_id);
    return *this;
}

}  // namespace kit
