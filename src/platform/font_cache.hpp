// The five classic font families at any size and style: where each family's font file is found,
// the process-wide cache of font file bytes, and the per-owner cache of open SDL_ttf fonts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <SDL3_ttf/SDL_ttf.h>

namespace game {

// 0 System, 1 Times, 2 NewYork, 3 Geneva, 4 Helvetica; 5 and above name no font.
using TeskFontFamily = std::uint16_t;
inline constexpr TeskFontFamily kFontFamilySystem = 0;
inline constexpr TeskFontFamily kFontFamilyTimes = 1;
inline constexpr TeskFontFamily kFontFamilyNewYork = 2;
inline constexpr TeskFontFamily kFontFamilyGeneva = 3;
inline constexpr TeskFontFamily kFontFamilyHelvetica = 4;
inline constexpr TeskFontFamily kFontFamilyCount = 5;

// Bit 0x1 bold, bit 0x2 italic. The whole value keys the cache; only these two bits reach SDL_ttf.
using TeskFontStyle = std::uint16_t;
inline constexpr TeskFontStyle kFontStyleBold = 0x1;
inline constexpr TeskFontStyle kFontStyleItalic = 0x2;

// The size used for any size of 0 or below.
inline constexpr float kDefaultFontSize = 12.0f;

// The font files the install folder may hold.
inline constexpr std::string_view kSystemFontFileName = "Charcoal.ttf";
inline constexpr std::string_view kGenevaFontFileName = "Geneva.ttf";

// Where a family's font file may be: a file in the install folder (empty for none), the native
// system paths, then the substitutes, each list in the order it is tried.
struct FontFamilyFiles {
    std::string_view bundled_name;
    std::span<const std::string_view> native_paths;
    std::span<const std::string_view> substitute_paths;
};

// The file lists of families 0..4; all lists are empty for any other value.
FontFamilyFiles Font_FamilyFiles(TeskFontFamily family);

// One open font: the family, the point size actually opened (after the pixel-density factor), and
// the whole style value.
struct FontKey {
    TeskFontFamily family = 0;
    float size = 0.0f;
    TeskFontStyle style = 0;

    bool operator==(const FontKey&) const = default;
};

// h = (size × 64, truncated to an unsigned 64-bit value) + family × 31; h = h × 31 + style.
std::uint64_t FontKey_Hash(const FontKey& key);

struct FontKeyHasher {
    std::size_t operator()(const FontKey& key) const { return static_cast<std::size_t>(FontKey_Hash(key)); }
};

// The install root joined with `name` when the root is known and the file exists; else empty.
std::string Font_BundledPath(std::string_view name);

// The first path whose status can be read and is anything but "not found" (a file, a folder, a
// link to either); empty when there is none.
std::string Font_FirstExistingPath(std::span<const std::string_view> paths);

// How a family's file was found, for the one log line per family and process.
enum class FontChoice {
    Found,       // in the install folder, at a native path or among the substitutes
    LastResort,  // only the install folder's "Geneva.ttf" was left
    None,        // nothing resolved; the family's text will not render
};

// Logs the family's choice the first time it is made in the process; later calls log nothing.
void Font_LogFamilyChoiceOnce(TeskFontFamily family, FontChoice choice, const std::string& path);

// The font file for a family (empty when none): the install folder's file, the native paths, the
// substitutes, and last the install folder's "Geneva.ttf". The choice is logged once per family.
// Families 5 and above give an empty path and log nothing.
std::string Font_ResolveFamilyPath(TeskFontFamily family);

using FontBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// The bytes of a font file, read once per process and shared by every font opened over them. The
// first load of a path decides whether its bitmap tables were stripped; an unreadable file stays
// empty for the process.
FontBytes Font_LoadBytesCached(const std::string& path, bool strip);

// Test seams. A resolver set here replaces the file search of Font_ResolveFamilyPath for families
// 0..4 (an empty result means "no file"); the choice is still logged once per family. An empty
// function restores the search. The reset forgets the once-per-family log flags and the bytes
// cache; fonts already open keep their bytes.
void Font_SetFamilyPathResolverForTesting(std::function<std::string(TeskFontFamily)> resolver);
void Font_ResetForTesting();

// A cache of open fonts for one owner. Fonts open lazily and stay open, failures included, until
// the cache is destroyed; SDL_ttf is initialised by the first GetFont and released by the destructor.
class TeskFontCache {
public:
    TeskFontCache() = default;
    ~TeskFontCache();
    TeskFontCache(const TeskFontCache&) = delete;
    TeskFontCache& operator=(const TeskFontCache&) = delete;

    // The font at this point size (12 for a size of 0 or below, or one that is not a number), or
    // null when the family has no usable file. A failed open is remembered and not retried.
    TTF_Font* GetFont(TeskFontFamily family, float size, TeskFontStyle style);

    // TTF's ascent and line height of the font at this size; 0 without a font.
    int Ascent(TeskFontFamily family, float size, TeskFontStyle style);
    int LineHeight(TeskFontFamily family, float size, TeskFontStyle style);

    // Whether a file resolves for the family.
    bool HasFamily(TeskFontFamily family) const;

    // The width of a Mac OS Roman text at the given (unscaled) size, in logical pixels; 0 for an
    // empty text, without a font, or when measuring fails.
    int TextWidth(TeskFontFamily family, float size, TeskFontStyle style, std::string_view mac_roman);

    // A handle and the bytes it reads from, which must outlive it.
    struct OpenFont {
        TTF_Font* font = nullptr;  // null records a failed open
        FontBytes bytes;
    };
    std::unordered_map<FontKey, OpenFont, FontKeyHasher> open_fonts;
    bool ttf_initialized = false;  // this cache initialised SDL_ttf and owes one TTF_Quit
};

}  // namespace game
