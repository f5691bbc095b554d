// The typed loaders: each field read big-endian through the bounds-checked reader, one log line at
// most per call, and nothing (or an invalid style) for the caller's fallback.
#include "core/resource_loaders.hpp"

#include <algorithm>
#include <utility>

#include "core/log.hpp"
#include "core/resource_db.hpp"
#include "core/snd_decoder.hpp"

namespace game {

namespace {

constexpr ResType kPictType = FourCC('P', 'I', 'C', 'T');
constexpr std::int16_t kMenuBackdropPictId = 8000;

// Log lines print ids as unsigned 16-bit numbers: -1 is 65535, or 0xffff.
std::uint16_t PrintedId(std::int16_t id) {
    return static_cast<std::uint16_t>(id);
}

// The bytes [begin, end) of a span as text; empty when they do not all lie inside it.
std::string TextOf(ByteSpan bytes, std::uint64_t begin, std::uint64_t end) {
    if (end < begin || !Bytes_Fits(bytes, begin, end - begin)) {
        return {};
    }
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(begin),
                       bytes.begin() + static_cast<std::ptrdiff_t>(end));
}

// The position of the first NUL at or after `from`, or the span's length when there is none.
std::uint64_t FindNul(ByteSpan bytes, std::uint64_t from) {
    if (from >= bytes.size()) {
        return bytes.size();
    }
    const auto it = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), std::uint8_t{0});
    return static_cast<std::uint64_t>(it - bytes.begin());
}

// 'dësc': the text up to the first NUL, the value behind it, then a short tail text.
constexpr std::uint64_t kDescMinimumSize = 2;
constexpr std::uint64_t kDescTailLimit = 32;

// 'DLOG'
constexpr std::uint64_t kDlogMinimumSize = 20;
constexpr std::uint64_t kDlogDitlIdOffset = 18;

// 'DITL': a count word, then items at even offsets. Offsets inside an item:
constexpr std::uint64_t kDitlFirstItem = 2;
constexpr std::uint64_t kDitlRectOffset = 4;
constexpr std::uint64_t kDitlTypeOffset = 12;
constexpr std::uint64_t kDitlDataOffset = 13;
constexpr std::uint64_t kDitlHeaderSize = 14;      // up to and including the first data byte
constexpr std::uint64_t kDitlResourceItemSize = 16;
// Smallest list that holds the header of its first item.
constexpr std::uint64_t kDitlSmallestWithItem = kDitlFirstItem + kDitlHeaderSize;

// 'spïn'
constexpr std::uint64_t kSpinSize = 12;
constexpr std::uint16_t kSpinMaxFrameSize = 1024;
constexpr std::uint16_t kSpinMaxTiles = 64;

// 'cölr': the fields come in groups, each read only when the resource reaches the group's end.
constexpr std::uint64_t kColrMenuGroupEnd = 138;  // below this the style is malformed
constexpr std::uint64_t kColrListGroupEnd = 158;
constexpr std::uint64_t kColrTopAnimEnd = 228;
constexpr std::uint64_t kColrPreviewEnd = 232;
constexpr std::uint64_t kColrRowAnimEnd = 244;

// 'MENU'
constexpr std::uint64_t kMenuMinimumSize = 16;
constexpr std::uint64_t kMenuTitleOffset = 14;
constexpr std::uint64_t kMenuItemTrailer = 4;  // icon, key equivalent, mark and style bytes

bool IsTextItem(std::uint8_t type) {
    return type == kDitlButton || type == kDitlCheckBox || type == kDitlRadioButton || type == kDitlStaticText ||
           type == kDitlEditText;
}

bool IsResourceItem(std::uint8_t type) {
    return type == kDitlControl || type == kDitlIcon || type == kDitlPicture;
}

// A colour takes 4 bytes: one unused byte, then red, green and blue.
TeskRgbColor ReadColor(ByteSpan bytes, std::uint64_t offset) {
    return {Bytes_ReadU8(bytes, offset + 1), Bytes_ReadU8(bytes, offset + 2), Bytes_ReadU8(bytes, offset + 3)};
}

ColrPoint ReadPoint(ByteSpan bytes, std::uint64_t offset) {
    return {Bytes_ReadBeI16(bytes, offset), Bytes_ReadBeI16(bytes, offset + 2)};
}

}  // namespace

std::optional<DescResource> Resource_LoadDesc(std::int16_t id) {
    const std::optional<std::vector<std::uint8_t>> found = Resource_GetBytes(kDescResourceType, id);
    if (!found || found->size() < kDescMinimumSize) {
        Log_Todo("description desc {} absent or truncated", PrintedId(id));
        return std::nullopt;
    }
    const ByteSpan bytes(*found);
    const std::uint64_t n = FindNul(bytes, 0);
    DescResource desc;
    desc.text = TextOf(bytes, 0, n);
    // The value and the tail exist only behind a NUL with two bytes after it.
    if (bytes.size() >= n + 3) {
        desc.value = Bytes_ReadBeI16(bytes, n + 1);
        const std::uint64_t tail_end = std::min(FindNul(bytes, n + 3), n + 3 + kDescTailLimit);
        desc.tail_text = TextOf(bytes, n + 3, tail_end);
    }
    return desc;
}

std::optional<DescResource> Resource_LoadScenarioDesc(std::int16_t id) {
    if (id < 128) {
        return std::nullopt;
    }
    return Resource_LoadDesc(id);
}

std::optional<DlogResource> Resource_LoadDlog(std::int16_t id) {
    const std::optional<std::vector<std::uint8_t>> found = Resource_GetBytes(kDlogResourceType, id);
    if (!found) {
        Log_Todo("DLOG 0x{:04x} could not be located", PrintedId(id));
        return std::nullopt;
    }
    if (found->size() < kDlogMinimumSize) {
        return std::nullopt;
    }
    const ByteSpan bytes(*found);
    DlogResource dlog;
    dlog.top = Bytes_ReadBeI16(bytes, 0);
    dlog.left = Bytes_ReadBeI16(bytes, 2);
    dlog.bottom = Bytes_ReadBeI16(bytes, 4);
    dlog.right = Bytes_ReadBeI16(bytes, 6);
    dlog.ditl_id = Bytes_ReadBeI16(bytes, kDlogDitlIdOffset);
    return dlog;
}

std::optional<std::vector<DitlItem>> Resource_LoadDitl(std::int16_t id) {
    const std::optional<std::vector<std::uint8_t>> found = Resource_GetBytes(kDitlResourceType, id);
    if (!found) {
        Log_Todo("DITL 0x{:04x} could not be located", PrintedId(id));
        return std::nullopt;
    }
    if (found->size() < kDitlFirstItem) {
        return std::nullopt;
    }
    const ByteSpan bytes(*found);
    const std::uint64_t size = bytes.size();
    // The count word holds the index of the last item.
    const std::uint64_t last = Bytes_ReadBe16(bytes, 0);
    std::vector<DitlItem> items;
    std::uint64_t p = kDitlFirstItem;
    std::uint64_t i = 0;
    if (size >= kDitlSmallestWithItem) {
        // Each pass starts with the whole item header inside the resource.
        while (true) {
            DitlItem item;
            item.index = i;
            item.top = Bytes_ReadBeI16(bytes, p + kDitlRectOffset);
            item.left = Bytes_ReadBeI16(bytes, p + kDitlRectOffset + 2);
            item.bottom = Bytes_ReadBeI16(bytes, p + kDitlRectOffset + 4);
            item.right = Bytes_ReadBeI16(bytes, p + kDitlRectOffset + 6);
            const std::uint8_t type_byte = Bytes_ReadU8(bytes, p + kDitlTypeOffset);
            item.type = type_byte & 0x7F;
            item.disabled = (type_byte & kDitlDisabledBit) != 0;
            std::uint64_t end = p + kDitlHeaderSize;
            if (IsTextItem(item.type)) {
                const std::uint64_t length = Bytes_ReadU8(bytes, p + kDitlDataOffset);
                end = p + kDitlHeaderSize + length;
                // A text running past the end leaves the item without text; the next item, if
                // the list wants one, then fails the bounds check below.
                if (end <= size) {
                    item.text = TextOf(bytes, p + kDitlHeaderSize, end);
                }
            } else if (IsResourceItem(item.type)) {
                end = p + kDitlResourceItemSize;
                if (end <= size) {
                    item.data_length = Bytes_ReadU8(bytes, p + kDitlDataOffset);
                    item.resource_id = Bytes_ReadBeI16(bytes, p + kDitlHeaderSize);
                }
            }
            items.push_back(std::move(item));
            ++i;
            if (i > last) {
                return items;
            }
            p = end + (end & 1);  // items start at even offsets
            if (p + kDitlHeaderSize > size) {
                break;
            }
        }
    }
    Log_Todo("DITL 0x{:04x}: item {} at {} out of bounds ({})", PrintedId(id), i, p, size);
    return std::nullopt;
}

std::optional<SpinSpec> Resource_ParseSpin(ByteSpan bytes) {
    if (bytes.size() < kSpinSize) {
        return std::nullopt;
    }
    SpinSpec spin;
    spin.image_id = Bytes_ReadBe16(bytes, 0);
    spin.mask_id = Bytes_ReadBeI16(bytes, 2);
    spin.frame_width = Bytes_ReadBe16(bytes, 4);
    spin.frame_height = Bytes_ReadBe16(bytes, 6);
    spin.tiles_across = Bytes_ReadBe16(bytes, 8);
    spin.tiles_down = Bytes_ReadBe16(bytes, 10);
    const auto in_range = [](std::uint16_t value, std::uint16_t maximum) { return value >= 1 && value <= maximum; };
    if (!in_range(spin.frame_width, kSpinMaxFrameSize) || !in_range(spin.frame_height, kSpinMaxFrameSize) ||
        !in_range(spin.tiles_across, kSpinMaxTiles) || !in_range(spin.tiles_down, kSpinMaxTiles)) {
        return std::nullopt;
    }
    return spin;
}

std::optional<SpinSpec> Resource_LoadSpin(std::uint16_t id) {
    const std::optional<std::vector<std::uint8_t>> found =
        Resource_GetBytes(kSpinResourceType, static_cast<std::int16_t>(id));
    if (!found) {
        // The type's i with diaeresis is the single Mac OS Roman byte 0x95, as in the type code.
        Log_Todo("sp\x95" "n resource {} could not be located", id);
        return std::nullopt;
    }
    std::optional<SpinSpec> spin = Resource_ParseSpin(*found);
    if (!spin) {
        Log_Warn("sp\x95" "n resource {} is malformed", id);
    }
    return spin;
}

ColrStyle Resource_ParseColr(ByteSpan bytes) {
    ColrStyle style;
    const std::uint64_t size = bytes.size();
    if (size < kColrMenuGroupEnd) {
        return style;
    }
    style.menu_font_size = Bytes_ReadBeI16(bytes, 76);
    style.menu_bright = ReadColor(bytes, 78);
    style.menu_dim = ReadColor(bytes, 82);
    style.grid_bright = ReadColor(bytes, 86);
    style.grid_dim = ReadColor(bytes, 90);
    style.progress_rect = {Bytes_ReadBeI16(bytes, 94), Bytes_ReadBeI16(bytes, 96), Bytes_ReadBeI16(bytes, 98),
                           Bytes_ReadBeI16(bytes, 100)};
    style.progress_fill = ReadColor(bytes, 102);
    style.progress_edge = ReadColor(bytes, 106);
    style.progress_frame = ReadColor(bytes, 110);
    for (std::size_t k = 0; k < style.menu_button_pos.size(); ++k) {
        style.menu_button_pos[k] = ReadPoint(bytes, 114 + 4 * k);
    }
    if (size >= kColrListGroupEnd) {
        style.map_colour = ReadColor(bytes, 138);
        style.list_text = ReadColor(bytes, 142);
        style.list_background = ReadColor(bytes, 146);
        style.list_selected = ReadColor(bytes, 150);
        style.hud_highlight = ReadColor(bytes, 154);
    }
    if (size >= kColrTopAnimEnd) {
        style.menu_top_anim_pos = ReadPoint(bytes, 224);
    }
    if (size >= kColrPreviewEnd) {
        style.menu_preview_pos = ReadPoint(bytes, 228);
    }
    if (size >= kColrRowAnimEnd) {
        for (std::size_t k = 0; k < style.menu_row_anim_pos.size(); ++k) {
            style.menu_row_anim_pos[k] = ReadPoint(bytes, 232 + 4 * k);
        }
    }
    style.valid = true;
    return style;
}

ColrStyle Resource_LoadColr() {
    // One scheme for the whole game, whatever its id: the first in archive order of the last
    // archive that has any, so a plug-in's scheme replaces the core one.
    const std::vector<ResourceArchive>& archives = ResourceDb::Instance().Archives();
    for (auto archive = archives.rbegin(); archive != archives.rend(); ++archive) {
        for (const ResourceEntry& entry : archive->entries) {
            if (entry.type != kColrResourceType) {
                continue;
            }
            ColrStyle style = Resource_ParseColr(ResourceArchive_EntryBytes(*archive, entry));
            if (!style.valid) {
                // The o with diaeresis is the single Mac OS Roman byte 0x9A, as in the type code.
                Log_Warn("c\x9a" "lr resource is malformed");
            }
            return style;
        }
    }
    Log_Todo("main-menu c\x9a" "lr resource could not be located");
    return ColrStyle{};
}

std::optional<MenuResource> Resource_LoadMenu(std::int16_t id) {
    const std::optional<std::vector<std::uint8_t>> found = Resource_GetBytes(kMenuResourceType, id);
    if (!found || found->size() < kMenuMinimumSize) {
        Log_Todo("MENU {:#06x} absent or truncated", PrintedId(id));
        return std::nullopt;
    }
    const ByteSpan bytes(*found);
    const std::uint64_t size = bytes.size();
    const std::uint64_t title_length = Bytes_ReadU8(bytes, kMenuTitleOffset);
    const std::uint64_t title_begin = kMenuTitleOffset + 1;
    if (title_begin + title_length > size) {
        return std::nullopt;
    }
    MenuResource menu;
    menu.title = TextOf(bytes, title_begin, title_begin + title_length);
    std::uint64_t p = title_begin + title_length;
    while (p < size) {
        const std::uint64_t length = Bytes_ReadU8(bytes, p);
        if (length == 0 || p + 1 + length > size) {
            break;
        }
        menu.items.push_back(TextOf(bytes, p + 1, p + 1 + length));
        p += 1 + length + kMenuItemTrailer;
    }
    return menu;
}

std::optional<std::vector<std::uint8_t>> Resource_LoadPict(std::int16_t id) {
    std::optional<std::vector<std::uint8_t>> bytes = Resource_GetBytes(kPictType, id);
    if (!bytes) {
        Log_Todo("PICT resource 0x{:04x} could not be located", PrintedId(id));
    }
    return bytes;
}

std::optional<std::vector<std::uint8_t>> Resource_LoadMenuBackdropPict() {
    return Resource_LoadPict(kMenuBackdropPictId);
}

std::optional<std::vector<std::uint8_t>> Resource_LoadSnd(std::int16_t id) {
    return Resource_GetBytes(kSndResourceType, id);
}

}  // namespace game
