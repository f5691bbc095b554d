// Interface resource writers, big-endian throughout.
#include "kit/interface_writers.hpp"

namespace kit {

namespace {

// Turns plain structs and chained calls into resource bytes. The window, sprite and colour
// builders are static functions that write their fields in order into a local ByteWriter. The
// item-list and menu writers gather their variable part in a member buffer, and Build then puts
// the header in front of a copy, so it can be called again. Position comes from the order of
// writes, so an added or dropped write moves what follows it.
constexpr std::uint16_t kDialogBoxDefinition = 1;

// Vertical edge before horizontal. All four share one type, so swapped arguments would still
// compile.
void Rect(ByteWriter& w, std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right) {
    w.I16BE(top).I16BE(left).I16BE(bottom).I16BE(right);
}

// A colour fills 32 bits with the filler on top: red 0x12, green 0x34, blue 0x56 and filler 0 give
// 00 12 34 56.
void Color(ByteWriter& w, const game::TeskRgbColor& color, std::uint8_t filler) {
    w.U8(filler).U8(color.red).U8(color.green).U8(color.blue);
}

// Horizontal first, the reverse of Rect's order.
void Point(ByteWriter& w, const game::ColrPoint& point) {
    w.I16BE(point.x).I16BE(point.y);
}

}  // namespace

std::vector<std::uint8_t> DlogWriter::Build(const game::DlogResource& dlog, std::string_view title) {
    ByteWriter w;
    Rect(w, dlog.top, dlog.left, dlog.bottom, dlog.right);
    w.U16BE(kDialogBoxDefinition);
    w.U8(1).U8(0);   // visible
    w.U8(0).U8(0);   // no close box
    w.U32BE(0);      // reference constant
    w.I16BE(dlog.ditl_id);
    // The fixed fields take 20 bytes, so the title's length byte lands at offset 20.
    w.PString(title);
    return w.Take();
}

// Writes the 13 bytes shared by every kind of item and counts it, so an item method calls this
// once, before its data.
void DitlWriter::Header(std::uint8_t type_byte, DitlRect rect) {
    items_.U32BE(0);  // the item's handle, filled in by the system at run time
    Rect(items_, rect.top, rect.left, rect.bottom, rect.right);
    items_.U8(type_byte);
    ++item_count_;
}

DitlWriter& DitlWriter::TextItem(std::uint8_t type_byte, DitlRect rect, std::string_view text) {
    Header(type_byte, rect);
    // "Yes" makes 13 + 1 + 3 = 17 bytes, padded to 18. The two-byte count word put in front later
    // keeps this evenness.
    items_.PString(text).Align(2);
    return *this;
}

DitlWriter& DitlWriter::TextItemWithLength(std::uint8_t type_byte, DitlRect rect, std::uint8_t length,
                                           std::string_view text) {
    Header(type_byte, rect);
    // Padding follows the bytes really written, not the declared length.
    items_.U8(length).Text(text).Align(2);
    return *this;
}

DitlWriter& DitlWriter::ResourceItem(std::uint8_t type_byte, DitlRect rect, std::int16_t resource_id,
                                     std::uint8_t data_length) {
    Header(type_byte, rect);
    // 13 + 1 + 2 is already 16, so no padding is needed.
    items_.U8(data_length).I16BE(resource_id);
    return *this;
}

DitlWriter& DitlWriter::OtherItem(std::uint8_t type_byte, DitlRect rect, std::span<const std::uint8_t> data) {
    Header(type_byte, rect);
    // The length is a single byte, so it can describe at most 255 bytes of data.
    items_.U8(static_cast<std::uint8_t>(data.size())).Bytes(data).Align(2);
    return *this;
}

DitlWriter& DitlWriter::CountField(std::uint16_t value) {
    count_field_ = value;
    return *this;
}

std::vector<std::uint8_t> DitlWriter::Build() const {
    ByteWriter w;
    // The count word holds the last item's index.
    const auto last_index = static_cast<std::uint16_t>(item_count_ == 0 ? 0 : item_count_ - 1);
    // A value from CountField wins, even 0, because the optional tells "not set" from zero. Three
    // items give 2 by default; an empty list gives 0, as one item does.
    w.U16BE(count_field_.value_or(last_index));
    w.Bytes(items_.Data());
    return w.Take();
}

MenuWriter::MenuWriter(std::int16_t id, std::string_view title) : id_(id) {
    // Written here so that the title precedes the items in the shared buffer.
    title_and_items_.PString(title);
}

MenuWriter& MenuWriter::Item(std::string_view text) {
    title_and_items_.PString(text).U8(0).U8(0).U8(0).U8(0);  // no icon, key, mark or style
    return *this;
}

MenuWriter& MenuWriter::WithoutEndByte() {
    end_byte_ = false;
    return *this;
}

std::vector<std::uint8_t> MenuWriter::Build() const {
    ByteWriter w;
    w.I16BE(id_);
    w.U16BE(0).U16BE(0);       // width and height, computed by the system
    w.U16BE(0);                // standard menu definition
    w.U16BE(0);
    w.U32BE(0xFFFFFFFF);       // every item enabled
    w.Bytes(title_and_items_.Data());
    // The zero stands where the next item's text length would be, which is how a reader knows the
    // list is over.
    if (end_byte_) {
        w.U8(0);
    }
    return w.Take();
}

std::vector<std::uint8_t> SpinWriter::Build(const game::SpinSpec& spin, std::size_t length) {
    ByteWriter w;
    w.U16BE(spin.image_id).I16BE(spin.mask_id);
    w.U16BE(spin.frame_width).U16BE(spin.frame_height);
    w.U16BE(spin.tiles_across).U16BE(spin.tiles_down);
    std::vector<std::uint8_t> bytes = w.Take();
    // The fields take 12 bytes: a length of 6 keeps the first three, 16 adds four zeros.
    bytes.resize(length, 0);
    return bytes;
}

std::vector<std::uint8_t> ColrWriter::Build(const game::ColrStyle& style, std::size_t length, std::uint8_t filler) {
    ByteWriter w;
    w.Pad(76, filler);
    w.I16BE(style.menu_font_size);
    Color(w, style.menu_bright, filler);
    Color(w, style.menu_dim, filler);
    Color(w, style.grid_bright, filler);
    Color(w, style.grid_dim, filler);
    Rect(w, style.progress_rect.top, style.progress_rect.left, style.progress_rect.bottom, style.progress_rect.right);
    Color(w, style.progress_fill, filler);
    Color(w, style.progress_edge, filler);
    Color(w, style.progress_frame, filler);
    // The loop has no count of its own: the array's size sets where the later colours land, up to
    // the PadTo below.
    for (const game::ColrPoint& point : style.menu_button_pos) Point(w, point);
    Color(w, style.map_colour, filler);
    Color(w, style.list_text, filler);
    Color(w, style.list_background, filler);
    Color(w, style.list_selected, filler);
    Color(w, style.hud_highlight, filler);
    w.PadTo(224, filler);
    Point(w, style.menu_top_anim_pos);
    Point(w, style.menu_preview_pos);
    for (const game::ColrPoint& point : style.menu_row_anim_pos) Point(w, point);
    std::vector<std::uint8_t> bytes = w.Take();
    // A longer scheme is extended with the filler, not with zeros.
    bytes.resize(length, filler);
    return bytes;
}

}  // namespace kit
