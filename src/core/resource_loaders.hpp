// Typed loaders of the non-scenario resources every screen reads: descriptions, dialog windows and
// their item lists, sprite descriptions, the interface colour scheme, menus, pictures and sounds.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/byte_reader.hpp"
#include "core/four_cc.hpp"

namespace game {

inline constexpr ResType kDescResourceType = FourCC('d', kMacEUmlaut, 's', 'c');
inline constexpr ResType kDlogResourceType = FourCC('D', 'L', 'O', 'G');
inline constexpr ResType kDitlResourceType = FourCC('D', 'I', 'T', 'L');
inline constexpr ResType kSpinResourceType = FourCC('s', 'p', kMacIUmlaut, 'n');
inline constexpr ResType kColrResourceType = FourCC('c', kMacOUmlaut, 'l', 'r');
inline constexpr ResType kMenuResourceType = FourCC('M', 'E', 'N', 'U');

// Item types of a dialog item list (the low 7 bits of an item's type byte).
inline constexpr std::uint8_t kDitlUserItem = 0;
inline constexpr std::uint8_t kDitlButton = 4;
inline constexpr std::uint8_t kDitlCheckBox = 5;
inline constexpr std::uint8_t kDitlRadioButton = 6;
inline constexpr std::uint8_t kDitlControl = 7;  // a popup; its resource id names a 'MENU'
inline constexpr std::uint8_t kDitlStaticText = 8;
inline constexpr std::uint8_t kDitlEditText = 16;
inline constexpr std::uint8_t kDitlIcon = 32;
inline constexpr std::uint8_t kDitlPicture = 64;  // its resource id names a 'PICT'
inline constexpr std::uint8_t kDitlDisabledBit = 0x80;

// A 'dësc'. Texts are the resource's raw Mac OS Roman bytes.
struct DescResource {
    std::string text;
    std::string tail_text;  // at most 32 bytes
    std::int16_t value = 0;
    bool operator==(const DescResource&) const = default;
};

// A 'DLOG': the window's bounds and the item list it names.
struct DlogResource {
    std::int16_t top = 0;
    std::int16_t left = 0;
    std::int16_t bottom = 0;
    std::int16_t right = 0;
    std::int16_t ditl_id = 0;
    bool operator==(const DlogResource&) const = default;
};

// One item of a 'DITL'.
struct DitlItem {
    std::uint64_t index = 0;  // 0-based position in the list
    std::int16_t top = 0;
    std::int16_t left = 0;
    std::int16_t bottom = 0;
    std::int16_t right = 0;
    std::uint8_t type = 0;  // the low 7 bits of the type byte
    bool disabled = false;  // bit 0x80 of the type byte
    std::string text;       // buttons, check boxes, radio buttons, static and edit texts
    std::uint8_t data_length = 0;  // controls, icons and pictures
    std::int16_t resource_id = 0;  // controls, icons and pictures
    bool operator==(const DitlItem&) const = default;
};

// A 'spïn': which sprite sheet to use and how it is tiled.
struct SpinSpec {
    std::uint16_t image_id = 0;
    std::int16_t mask_id = 0;
    std::uint16_t frame_width = 0;   // 1 ... 1024
    std::uint16_t frame_height = 0;  // 1 ... 1024
    std::uint16_t tiles_across = 0;  // 1 ... 64
    std::uint16_t tiles_down = 0;    // 1 ... 64
    bool operator==(const SpinSpec&) const = default;
};

struct TeskRgbColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const TeskRgbColor&) const = default;
};

struct ColrPoint {
    std::int16_t x = 0;
    std::int16_t y = 0;
    bool operator==(const ColrPoint&) const = default;
};

struct ColrRect {
    std::int16_t top = 0;
    std::int16_t left = 0;
    std::int16_t bottom = 0;
    std::int16_t right = 0;
    bool operator==(const ColrRect&) const = default;
};

// The 'cölr' interface colour scheme and main-menu layout. When `valid` is false no other field
// means anything and each user takes its own defaults. Fields the resource is too short for are 0.
struct ColrStyle {
    TeskRgbColor menu_bright;
    TeskRgbColor menu_dim;
    TeskRgbColor grid_bright;
    TeskRgbColor grid_dim;
    std::int16_t menu_font_size = 0;
    std::array<ColrPoint, 6> menu_button_pos{};
    ColrPoint menu_top_anim_pos;
    ColrPoint menu_preview_pos;
    std::array<ColrPoint, 3> menu_row_anim_pos{};
    TeskRgbColor map_colour;
    TeskRgbColor list_text;
    TeskRgbColor list_background;
    TeskRgbColor list_selected;
    TeskRgbColor hud_highlight;
    ColrRect progress_rect;
    TeskRgbColor progress_fill;
    TeskRgbColor progress_edge;
    TeskRgbColor progress_frame;
    bool valid = false;
    bool operator==(const ColrStyle&) const = default;
};

// A 'MENU': its title and item texts, raw Mac OS Roman bytes.
struct MenuResource {
    std::string title;
    std::vector<std::string> items;
    bool operator==(const MenuResource&) const = default;
};

// Every loader reads through Resource_GetBytes, so a plug-in's copy overrides the core data's.
// None throws; each logs at most one line (ids print as unsigned 16-bit numbers) and gives nothing.

// Nothing, with a Todo line, when the resource is missing or shorter than 2 bytes.
std::optional<DescResource> Resource_LoadDesc(std::int16_t id);
// Descriptions of scenario records: ids below 128 give nothing without a line.
std::optional<DescResource> Resource_LoadScenarioDesc(std::int16_t id);

// Nothing with a Todo line when missing; nothing without a line when shorter than 20 bytes.
std::optional<DlogResource> Resource_LoadDlog(std::int16_t id);

// Nothing with a Todo line when missing or when an item header does not fit (the items read so
// far are dropped); nothing without a line when shorter than 2 bytes.
std::optional<std::vector<DitlItem>> Resource_LoadDitl(std::int16_t id);

// At least 12 bytes, both frame sizes 1 ... 1024 and both tile counts 1 ... 64, or nothing.
// The parse never logs; the loader logs a missing (Todo) or malformed (Warn) resource.
std::optional<SpinSpec> Resource_LoadSpin(std::uint16_t id);
std::optional<SpinSpec> Resource_ParseSpin(ByteSpan bytes);

// The first 'cölr' of the last archive that holds one, whatever its id. `valid` is false, with a
// Todo line when there is none and a Warn line when it is shorter than 138 bytes.
ColrStyle Resource_LoadColr();
ColrStyle Resource_ParseColr(ByteSpan bytes);

// Nothing with a Todo line when missing or shorter than 16 bytes; nothing without a line when the
// title runs past the end. An item running past the end ends the list there.
std::optional<MenuResource> Resource_LoadMenu(std::int16_t id);

// The raw bytes, for the picture decoder; a missing picture logs a Todo line.
std::optional<std::vector<std::uint8_t>> Resource_LoadPict(std::int16_t id);
// The main menu's backdrop, PICT 8000.
std::optional<std::vector<std::uint8_t>> Resource_LoadMenuBackdropPict();

// The raw bytes, for the sound decoder; a missing sound is for the caller to report.
std::optional<std::vector<std::uint8_t>> Resource_LoadSnd(std::int16_t id);

}  // namespace game
