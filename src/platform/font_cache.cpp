// Font file lookup, the shared font bytes and the cache of open fonts.
#include "platform/font_cache.hpp"

#include <array>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/font_file.hpp"
#include "core/install_root.hpp"
#include "core/log.hpp"
#include "core/text_encoding.hpp"

namespace game {

namespace fs = std::filesystem;

namespace {

// The file lists per family. The Windows paths hold single backslashes.
constexpr std::array<std::string_view, 1> kTimesNative = {"/System/Library/Fonts/Times.ttc"};
// Tried in order, so the italic file is opened only when the upright one is missing.
constexpr std::array<std::string_view, 2> kNewYorkNative = {
    "/System/Library/Fonts/NewYork.ttf",
    "/System/Library/Fonts/NewYorkItalic.ttf",
};
constexpr std::array<std::string_view, 1> kGenevaNative = {"/System/Library/Fonts/Geneva.ttf"};
constexpr std::array<std::string_view, 2> kHelveticaNative = {
    "/System/Library/Fonts/Helvetica.ttc",
    "/System/Library/Fonts/HelveticaNeue.ttc",
};

// Serif list A: a Times-like face, then the common free serif faces.
constexpr std::array<std::string_view, 12> kSerifListA = {
    "/System/Library/Fonts/Supplemental/Times New Roman.ttf",
    "/Library/Fonts/Times New Roman.ttf",
    "C:\\Windows\\Fonts\\times.ttf",
    "/usr/share/fonts/truetype/msttcorefonts/Times_New_Roman.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/liberation/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/liberation-serif/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/TTF/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "/usr/share/fonts/TTF/DejaVuSerif.ttf",
    "/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf",
    "/usr/share/fonts/TTF/NotoSerif-Regular.ttf",
};

// Serif list B: a wider serif, then the same free serif faces as list A.
constexpr std::array<std::string_view, 10> kSerifListB = {
    "/System/Library/Fonts/Supplemental/Georgia.ttf",
    "C:\\Windows\\Fonts\\georgia.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/liberation/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/liberation-serif/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/TTF/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "/usr/share/fonts/TTF/DejaVuSerif.ttf",
    "/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf",
    "/usr/share/fonts/TTF/NotoSerif-Regular.ttf",
};

// Shared by the Geneva and Helvetica families. Their native lists are tried first, so an entry
// here is reached only when no native file exists.
constexpr std::array<std::string_view, 12> kSansList = {
    "/System/Library/Fonts/Supplemental/Arial.ttf",
    "/System/Library/Fonts/Arial.ttf",
    "C:\\Windows\\Fonts\\arial.ttf",
    "/usr/share/fonts/truetype/msttcorefonts/Arial.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/liberation-sans/LiberationSans-Regular.ttf",
    "/usr/share/fonts/TTF/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "/usr/share/fonts/TTF/NotoSans-Regular.ttf",
};

// Families 0 and 3 are the faces that may come with the install folder; their bitmap strikes are
// removed when the file is read.
bool StripsBitmaps(TeskFontFamily family) {
    // The choice goes by family, not by file: when Geneva resolves to a native or substitute face,
    // that file is also read with stripping asked for.
    return family == kFontFamilySystem || family == kFontFamilyGeneva;
}

// A function-local static exists from the first call on, whatever the order in which other files'
// globals are built. The flags are atomic because a caller tests and sets one in a single step.
std::array<std::atomic<bool>, kFontFamilyCount>& FamilyLoggedFlags() {
    static std::array<std::atomic<bool>, kFontFamilyCount> flags{};
    return flags;
}

std::function<std::string(TeskFontFamily)>& FamilyPathResolver() {
    static std::function<std::string(TeskFontFamily)> resolver;
    return resolver;
}

// Entries stay until Font_ResetForTesting. Open fonts hold their own reference to the bytes, so
// clearing the map does not pull memory from under them. The map has no lock of its own.
std::unordered_map<std::string, FontBytes>& FontBytesCache() {
    static std::unordered_map<std::string, FontBytes> cache;
    return cache;
}

// The search of Font_ResolveFamilyPath without its log line.
std::pair<std::string, FontChoice> SearchFamilyPath(TeskFontFamily family) {
    // A resolver replaces the whole search, the last resort included, so this branch reports only
    // Found or None.
    if (const auto& resolver = FamilyPathResolver()) {
        std::string path = resolver(family);
        const FontChoice choice = path.empty() ? FontChoice::None : FontChoice::Found;
        return {std::move(path), choice};
    }
    // Each stage below runs only while the path is still empty, so the first hit wins and later
    // lists are not touched.
    const FontFamilyFiles files = Font_FamilyFiles(family);
    std::string path;
    if (!files.bundled_name.empty()) {
        path = Font_BundledPath(files.bundled_name);
    }
    if (path.empty()) {
        path = Font_FirstExistingPath(files.native_paths);
    }
    if (path.empty()) {
        path = Font_FirstExistingPath(files.substitute_paths);
    }
    if (!path.empty()) {
        return {std::move(path), FontChoice::Found};
    }
    // The system family has no native or substitute list, so it comes straight here when its own
    // file is missing. For Geneva this repeats the first lookup, which has already failed.
    path = Font_BundledPath(kGenevaFontFileName);
    if (!path.empty()) {
        return {std::move(path), FontChoice::LastResort};
    }
    return {std::string(), FontChoice::None};
}

// The size that is opened: 12 for anything that is not a positive number.
float NormalisedSize(float size) {
    // The finite test also turns away NaN and infinity. 0, -3 and NaN all become 12 and so share
    // one cache entry with a real request for 12, while 9.5 stays 9.5.
    return (std::isfinite(size) && size > 0.0f) ? size : kDefaultFontSize;
}

}  // namespace

// The returned spans point into the constant tables above, which live as long as the program, so
// the result can be kept or copied freely.
FontFamilyFiles Font_FamilyFiles(TeskFontFamily family) {
    switch (family) {
        case kFontFamilySystem:
            return FontFamilyFiles{kSystemFontFileName, {}, {}};
        case kFontFamilyTimes:
            return FontFamilyFiles{{}, kTimesNative, kSerifListA};
        case kFontFamilyNewYork:
            return FontFamilyFiles{{}, kNewYorkNative, kSerifListB};
        case kFontFamilyGeneva:
            return FontFamilyFiles{kGenevaFontFileName, kGenevaNative, kSansList};
        case kFontFamilyHelvetica:
            return FontFamilyFiles{{}, kHelveticaNative, kSansList};
        default:
            return FontFamilyFiles{};
    }
}

// Example: Geneva (3) at size 9, bold (1): 9 × 64 = 576, plus 3 × 31 gives 669, times 31 gives
// 20739, plus 1 gives 20740.
std::uint64_t FontKey_Hash(const FontKey& key) {
    // The truncating conversion, kept inside the range where it is defined.
    const double scaled = static_cast<double>(key.size) * 64.0;
    // The upper bound is 2 to the 64th. NaN fails both comparisons and counts as 0. Sizes closer
    // than 1/64 can share a hash, as 9 and 9.01 both give 576; the key's equality still keeps them
    // apart.
    const std::uint64_t size_part =
        (scaled >= 0.0 && scaled < 18446744073709551616.0) ? static_cast<std::uint64_t>(scaled) : 0;
    std::uint64_t h = size_part + std::uint64_t{key.family} * 31;
    h = h * 31 + key.style;
    return h;
}

std::string Font_BundledPath(std::string_view name) {
    const std::optional<fs::path> root = InstallRoot_Resolve();
    if (!root) {
        return std::string();
    }
    const fs::path path = *root / name;
    std::error_code ec;
    // The error-code form does not throw. A file whose existence cannot be checked counts as
    // missing, so the search moves on to the next stage.
    if (!fs::exists(path, ec) || ec) {
        return std::string();
    }
    return path.string();
}

std::string Font_FirstExistingPath(std::span<const std::string_view> paths) {
    for (const std::string_view candidate : paths) {
        std::error_code ec;
        const fs::file_status status = fs::status(fs::path(candidate), ec);
        // The status follows links, so a link whose target is gone counts as not found and the
        // next candidate is tried.
        if (!ec && status.type() != fs::file_type::not_found && status.type() != fs::file_type::none) {
            return std::string(candidate);
        }
    }
    return std::string();
}

void Font_LogFamilyChoiceOnce(TeskFontFamily family, FontChoice choice, const std::string& path) {
    // The range test must come first, since the family indexes the flag array. The exchange reads
    // and sets the flag in one step, so of two threads arriving together only one logs.
    if (family >= kFontFamilyCount || FamilyLoggedFlags()[family].exchange(true)) {
        return;
    }
    switch (choice) {
        case FontChoice::LastResort:
            Log_Todo("font family {}: no bundled/native/substitute face found; using bundled last-resort '{}'",
                     family, path);
            break;
        case FontChoice::Found:
            Log_Info("font family {}: using '{}'", family, path);
            break;
        case FontChoice::None:
            Log_Warn("font family {}: no face resolved; text will not render", family);
            break;
    }
}

std::string Font_ResolveFamilyPath(TeskFontFamily family) {
    // Stops unknown families before the resolver or the search sees them; otherwise they would
    // fall through their empty lists to the last-resort file.
    if (family >= kFontFamilyCount) {
        return std::string();
    }
    auto [path, choice] = SearchFamilyPath(family);
    Font_LogFamilyChoiceOnce(family, choice, path);
    // The explicit move is needed because a structured binding is not moved implicitly on return.
    // It comes after the log call, which still reads the path.
    return std::move(path);
}

FontBytes Font_LoadBytesCached(const std::string& path, bool strip) {
    auto& cache = FontBytesCache();
    if (const auto found = cache.find(path); found != cache.end()) {
        return found->second;
    }
    FontFileBytes file = Font_ReadFileStrippingBitmaps(path, strip);
    if (file.outcome == FontStripOutcome::Stripped) {
        Log_Info("font '{}' contains embedded bitmap strikes with advances inconsistent with its outlines; "
                 "stripped them at load time",
                 path);
    } else if (file.outcome == FontStripOutcome::DamagedDirectory) {
        Log_Warn("font '{}' has a table directory that reaches past the end of the file; "
                 "its embedded bitmap strikes were left in place",
                 path);
    }
    // The buffer is moved rather than copied, and is const from here on because open fonts read
    // directly from it.
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(file.bytes));
    cache.emplace(path, bytes);
    return bytes;
}

void Font_SetFamilyPathResolverForTesting(std::function<std::string(TeskFontFamily)> resolver) {
    FamilyPathResolver() = std::move(resolver);
}

// Leaves a resolver in place; only setting an empty function removes that. Fonts already held by a
// TeskFontCache are not reopened either.
void Font_ResetForTesting() {
    for (auto& flag : FamilyLoggedFlags()) {
        flag.store(false);
    }
    FontBytesCache().clear();
}

TeskFontCache::~TeskFontCache() {
    // Every font goes before the TTF_Quit that may shut the library down under it.
    for (auto& [key, open] : open_fonts) {
        // Entries with a null font record failed opens and have nothing to close.
        if (open.font != nullptr) {
            TTF_CloseFont(open.font);
        }
    }
    // Drops the byte references only after the fonts reading from them are closed.
    open_fonts.clear();
    // SDL_ttf counts its initialisations, so this undoes just this cache's own and leaves the
    // library running for another live cache.
    if (ttf_initialized) {
        TTF_Quit();
    }
}

// The key holds the normalised size, and the same value is passed to the open below, so lookup and
// font cannot disagree about the size.
TTF_Font* TeskFontCache::GetFont(TeskFontFamily family, float size, TeskFontStyle style) {
    const FontKey key{family, NormalisedSize(size), style};
    if (const auto found = open_fonts.find(key); found != open_fonts.end()) {
        return found->second.font;
    }
    if (!ttf_initialized) {
        if (!TTF_Init()) {
            // Not remembered: the next request tries again.
            Log_Error("SDL_ttf failed to initialize: {}", SDL_GetError());
            return nullptr;
        }
        ttf_initialized = true;
    }

    const std::string path = Font_ResolveFamilyPath(family);
    if (path.empty()) {
        Log_Warn("font family {} (style {:#x}) unavailable: no font file resolved; text will not render for this face",
                 family, style);
        // Remembering the failure keeps a caller that draws every frame from repeating the file
        // search and the warning. A different size or style is a new key and tries again.
        open_fonts.emplace(key, OpenFont{});
        return nullptr;
    }

    FontBytes bytes = Font_LoadBytesCached(path, StripsBitmaps(family));
    TTF_Font* font = nullptr;
    // An empty file gets no stream; SDL's error then says why the font did not open.
    if (SDL_IOStream* stream = SDL_IOFromConstMem(bytes->data(), bytes->size())) {
        // Passing true hands the stream to SDL_ttf, which closes it even when the open fails, so
        // neither path below has to.
        font = TTF_OpenFontIO(stream, true, key.size);
    }
    if (font == nullptr) {
        Log_Warn("font family {} failed to open '{}': {}", family, path, SDL_GetError());
        open_fonts.emplace(key, OpenFont{});
        return nullptr;
    }
    // Other style bits are masked off here but stay in the key: 0x5 opens a second font that looks
    // the same as 0x1.
    TTF_SetFontStyle(font, style & (kFontStyleBold | kFontStyleItalic));
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // The memory stream does not copy its data, so the entry must keep the bytes for as long as
    // the font is open.
    open_fonts.emplace(key, OpenFont{font, std::move(bytes)});
    return font;
}

int TeskFontCache::Ascent(TeskFontFamily family, float size, TeskFontStyle style) {
    TTF_Font* font = GetFont(family, size, style);
    return font != nullptr ? TTF_GetFontAscent(font) : 0;
}

int TeskFontCache::LineHeight(TeskFontFamily family, float size, TeskFontStyle style) {
    TTF_Font* font = GetFont(family, size, style);
    return font != nullptr ? TTF_GetFontHeight(font) : 0;
}

// Opens no font, so a true result does not promise that GetFont succeeds. The files are searched
// on each call, and the first call may write the family's one log line.
bool TeskFontCache::HasFamily(TeskFontFamily family) const {
    return !Font_ResolveFamilyPath(family).empty();
}

int TeskFontCache::TextWidth(TeskFontFamily family, float size, TeskFontStyle style, std::string_view mac_roman) {
    // Returns before GetFont, so measuring an empty text does not open a font or start SDL_ttf.
    if (mac_roman.empty()) {
        return 0;
    }
    TTF_Font* font = GetFont(family, size, style);
    if (font == nullptr) {
        return 0;
    }
    // SDL_ttf measures UTF-8, so the length passed below is that of the converted text, which can
    // be longer in bytes than the Mac OS Roman original.
    const std::string utf8 = Text_MacRomanToUtf8(mac_roman);
    int width = 0;
    int height = 0;
    if (!TTF_GetStringSize(font, utf8.data(), utf8.size(), &width, &height)) {
        return 0;
    }
    return width;
}

}  // namespace game
