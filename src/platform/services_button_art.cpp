// Three-state button art: loading the strips with their cap masks, drawing buttons and labels.
#include "platform/services_button_art.hpp"

#include <cmath>
#include <cstddef>

#include "core/log.hpp"
#include "core/pict_decoder.hpp"
#include "core/resource_loaders.hpp"
#include "platform/text_draw.hpp"

namespace game {

namespace {

// Ids print as their unsigned 16-bit value, as the data's editors show them.
std::uint16_t PrintedId(std::int16_t id) {
    // The cast keeps a negative id from printing with a minus sign: -1 shows as 0xffff.
    return static_cast<std::uint16_t>(id);
}

std::int16_t OffsetId(std::int16_t id, int offset) {
    // The sum is computed as int, then cut to 16 bits, so an id past the top of the range wraps
    // instead of overflowing: 32767 + 1 becomes -32768.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(id + offset));
}

// True when the pixel buffer holds four bytes for every pixel. The size checks come first because
// they guard the division by width. Dividing the buffer length, rather than multiplying the
// dimensions, avoids overflow: a 3 x 2 image with 23 bytes gives 23 / 4 = 5, then 5 / 3 = 1 full
// row, which is less than 2, so it is refused.
bool ImageComplete(const DecodedImage& image) {
    return image.width > 0 && image.height > 0 &&
           image.pixels.size() / 4 / static_cast<std::size_t>(image.width) >= static_cast<std::size_t>(image.height);
}

// The piece's decoded pixels, with the cap mask applied; nothing when the piece is missing or
// cannot be decoded (logged).
std::optional<DecodedImage> DecodePiece(std::int16_t pict_id, bool is_cap) {
    const std::optional<std::vector<std::uint8_t>> bytes = Resource_LoadPict(pict_id);
    if (!bytes) {
        return std::nullopt;
    }
    std::optional<DecodedImage> piece = Pict_Decode(*bytes);
    if (!piece) {
        Log_Todo("button strip PICT 0x{:04x} failed to decode", PrintedId(pict_id));
        return std::nullopt;
    }
    if (!is_cap) {
        return piece;
    }
    // Pictures decode fully opaque, so a cap's rounded corners come only from its mask. A missing
    // mask has been logged by the lookup; the cap then stays opaque.
    const std::int16_t mask_id = OffsetId(pict_id, kButtonCapMaskOffset);
    const std::optional<std::vector<std::uint8_t>> mask_bytes = Resource_LoadPict(mask_id);
    if (!mask_bytes) {
        return piece;
    }
    const std::optional<DecodedImage> mask = Pict_Decode(*mask_bytes);
    // The null test must stay first, since the mask is dereferenced in the second operand. On
    // either failure the piece is still returned with the alpha it was decoded with.
    if (!mask || !ButtonCap_ApplyMask(*piece, *mask)) {
        Log_Todo("button cap mask 0x{:04x} missing or mismatched", PrintedId(mask_id));
    }
    return piece;
}

void SetDrawColor(SDL_Renderer* renderer, const SDL_Color& color) {
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
}

}  // namespace

bool ButtonCap_ApplyMask(DecodedImage& cap, const DecodedImage& mask) {
    // All checks run before the first write, so a refused mask leaves no half-masked cap, and the
    // loop below can index both buffers without further bounds tests.
    if (cap.width != mask.width || cap.height != mask.height || !ImageComplete(cap) || !ImageComplete(mask)) {
        return false;
    }
    const std::size_t pixels = static_cast<std::size_t>(cap.width) * static_cast<std::size_t>(cap.height);
    for (std::size_t i = 0; i < pixels; ++i) {
        // Only the red byte decides, so masks are read as greyscale: 128 clears the cap's alpha,
        // 127 leaves it as it was.
        if (mask.pixels[i * 4] >= 128) {
            cap.pixels[i * 4 + 3] = 0;
        }
    }
    return true;
}

bool ServicesButtonArt::Load(SdlPlatform& platform) {
    bool any_loaded = false;
    // The strip order here must match the indices DrawButton picks by state. The one flag is
    // shared by all three calls, so a single uploaded piece anywhere makes the load count as
    // successful.
    LoadStrip(platform, kButtonStripNormalPict, strips[0], any_loaded);
    LoadStrip(platform, kButtonStripHighlightedPict, strips[1], any_loaded);
    LoadStrip(platform, kButtonStripDisabledPict, strips[2], any_loaded);
    loaded = any_loaded;
    if (!loaded) {
        Log_Warn("no three-state button strips loaded; buttons will render as flat fills");
    }
    return loaded;
}

void ServicesButtonArt::LoadStrip(SdlPlatform& platform, std::int16_t first_pict, ButtonStrip& strip,
                                  bool& any_loaded) {
    // Pointers to the strip's own slots, in the order of the picture ids, let one loop fill them:
    // for first id 7503 the pieces are 7503, 7504 and 7505, and the cap masks are 7603 and 7605.
    std::unique_ptr<SdlTexture>* const pieces[3] = {&strip.left_cap, &strip.middle, &strip.right_cap};
    for (int i = 0; i < 3; ++i) {
        const std::int16_t pict_id = OffsetId(first_pict, i);
        std::unique_ptr<SdlTexture>& piece = *pieces[i];
        const std::optional<DecodedImage> image = DecodePiece(pict_id, i != 1);
        if (!image) {
            // On a repeated load this drops the earlier texture, so the slot falls back to the
            // flat fill rather than showing a stale picture.
            piece.reset();
            continue;
        }
        piece = SdlTexture_CreateFromRgba(platform.Renderer(), image->width, image->height, image->pixels);
        if (piece == nullptr) {
            Log_Error("button strip piece 0x{:04x} decoded but upload failed", PrintedId(pict_id));
            continue;
        }
        any_loaded = true;
    }
}

std::array<SDL_FRect, 3> Button_PieceRects(const SDL_FRect& rect) {
    // On a button narrower than both caps the caps overlap and the middle vanishes.
    const float middle_width = std::fmax(rect.w - 2.0f * kButtonCapWidth, 0.0f);
    return {SDL_FRect{rect.x, rect.y, kButtonCapWidth, rect.h},
            SDL_FRect{rect.x + kButtonCapWidth, rect.y, middle_width, rect.h},
            SDL_FRect{rect.x + rect.w - kButtonCapWidth, rect.y, kButtonCapWidth, rect.h}};
}

void ServicesButtonArt::DrawButton(SdlPlatform& platform, const SDL_FRect& rect, ButtonState state) const {
    SDL_Renderer* renderer = platform.Renderer();
    // Any state other than Highlighted or Disabled uses the normal strip.
    const ButtonStrip& strip = state == ButtonState::Highlighted ? strips[1]
                               : state == ButtonState::Disabled  ? strips[2]
                                                                 : strips[0];
    const SdlTexture* const pieces[3] = {strip.left_cap.get(), strip.middle.get(), strip.right_cap.get()};
    const std::array<SDL_FRect, 3> targets = Button_PieceRects(rect);
    for (int i = 0; i < 3; ++i) {
        if (pieces[i] != nullptr) {
            // The null source rectangle takes the whole texture, so each piece is scaled to its
            // target in height as well as width.
            SDL_RenderTexture(renderer, pieces[i]->Get(), nullptr, &targets[i]);
        } else {
            SetDrawColor(renderer, kButtonFlatFill);
            SDL_RenderFillRect(renderer, &targets[i]);
        }
    }
}

float Button_LabelBaseline(const SDL_FRect& rect) {
    // For y = 100 and height 25 the centre is 112.5, floored to 112, giving a baseline of 117.
    return std::floor(rect.y + rect.h * 0.5f) + 5.0f;
}

std::vector<SDL_FRect> ArrowGlyph_Squares(const SDL_FRect& rect, bool up) {
    std::vector<SDL_FRect> squares;
    // Written as a negated "less than" so that NaN, for which every comparison is false, is
    // rejected too.
    if (!(std::fabs(rect.h) < 1.0e6f && std::fabs(rect.w) < 1.0e6f)) {
        return squares;  // no glyph spans a million pixels; this keeps the integer conversions defined
    }
    const int height = static_cast<int>(rect.h);
    // Integer division sets the chevron's size: height 24 gives step 2 and 4 rows, starting 10
    // below the top. Heights under 10, negative ones included, give no rows.
    const int step = height / 10;
    const int rows = 2 * step;
    if (rows <= 0) {
        return squares;
    }
    const int half_width = static_cast<int>(rect.w) / 2;
    const int half_height = height / 2;
    squares.reserve(static_cast<std::size_t>(rows) * 2);
    for (int i = 0; i < rows; ++i) {
        const float y = rect.y + static_cast<float>(half_height - step + i);
        // Up: the squares touch on the top row and spread apart downward; down: the reverse.
        const int a = up ? half_width - 1 - i : half_width - rows + i;
        // With width 40 and 4 rows, an up glyph runs from offsets 19 and 20 on the top row to 16
        // and 23 on the last; a down glyph runs the other way. Rows advance by 1 while squares are
        // 2 wide, so neighbours overlap into a solid stroke.
        const int b = up ? half_width + i : half_width + rows - 1 - i;
        squares.push_back(SDL_FRect{rect.x + static_cast<float>(a), y, 2.0f, 2.0f});
        squares.push_back(SDL_FRect{rect.x + static_cast<float>(b), y, 2.0f, 2.0f});
    }
    return squares;
}

std::vector<LineSegment> ButtonLabel_SignLines(const SDL_FRect& rect, char kind) {
    const float cx = (rect.x + (rect.x + rect.w)) * 0.5f;
    const float cy = (rect.y + (rect.y + rect.h)) * 0.5f;
    std::vector<LineSegment> lines;
    const auto add_bar = [&lines](float x1, float y1, float x2, float y2) {
        lines.push_back(LineSegment{x1, y1, x2, y2});
        lines.push_back(LineSegment{x1 + 1.0f, y1 + 1.0f, x2 + 1.0f, y2 + 1.0f});
    };
    if (kind == '+') {
        // Both bars take their length from the width, so the plus keeps equal arms whatever the
        // button's height: width 40 gives arms of 5.
        const float arm = rect.w * 0.125f;
        add_bar(cx - arm, cy, cx + arm, cy);
        add_bar(cx, cy - arm, cx, cy + arm);
    } else if (kind == '-') {
        const float half_length = rect.w / 9.0f;
        add_bar(cx - half_length, cy, cx + half_length, cy);
    }
    return lines;
}

void DrawArrowGlyph(SDL_Renderer* renderer, const SDL_FRect& rect, bool up, const SDL_Color& color) {
    const std::vector<SDL_FRect> squares = ArrowGlyph_Squares(rect, up);
    if (squares.empty()) {
        return;
    }
    SetDrawColor(renderer, color);
    SDL_RenderFillRects(renderer, squares.data(), static_cast<int>(squares.size()));
}

void DrawButtonLabel(SdlPlatform& platform, TeskFontCache& fonts, const SDL_FRect& rect, std::string_view label,
                     const SDL_Color& color) {
    // This must precede the switch, because front() on an empty view is undefined.
    if (label.empty()) {
        return;
    }
    SDL_Renderer* renderer = platform.Renderer();
    switch (label.front()) {
        case '^':
            DrawArrowGlyph(renderer, rect, true, color);
            return;
        case '&':
            DrawArrowGlyph(renderer, rect, false, color);
            return;
        case '+':
        case '-':
            SetDrawColor(renderer, color);
            for (const LineSegment& line : ButtonLabel_SignLines(rect, label.front())) {
                SDL_RenderLine(renderer, line.x1, line.y1, line.x2, line.y2);
            }
            return;
        default:
            Text_DrawCentered(platform, fonts, kButtonLabelFamily, kButtonLabelSize, 0, color, rect.x,
                              rect.x + rect.w, Button_LabelBaseline(rect), label);
            return;
    }
}

std::optional<std::uint8_t> ServiceButton_HitTest(std::span<const ServiceButton> buttons, float x, float y) {
    for (const ServiceButton& button : buttons) {
        const SDL_FRect& r = button.rect;
        // Where two buttons share an edge the earlier one wins: with spans 0 to 50 and 50 to 100,
        // x = 50 returns the first id. The point must be in the same coordinates as the
        // rectangles.
        if (r.x <= x && x <= r.x + r.w && r.y <= y && y <= r.y + r.h) {
            return button.id;
        }
    }
    return std::nullopt;
}

}  // namespace game
