// The modal reader of one long text (an About text, a description, a mission text): a window laid
// out by DLOG 3003, or 3004 when the text comes with a picture, with its backdrop art, a Done button,
// two scroll arrows and the scrolling text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <SDL3/SDL_rect.h>

#include "platform/font_cache.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/sdl_texture.hpp"
#include "platform/services_button_art.hpp"
#include "ui/text_scroll_view.hpp"

namespace game {

struct GameState;

inline constexpr std::int16_t kTextReaderDialogId = 3003;
inline constexpr std::int16_t kTextReaderPictureDialogId = 3004;
// Picture ids below this mean "no picture".
inline constexpr std::uint16_t kTextReaderFirstPictureId = 128;
// The frame pieces of the plain reader and the backdrop of the pictured one.
inline constexpr std::int16_t kTextReaderFrameTopPict = 0x214c;
inline constexpr std::int16_t kTextReaderFrameMiddlePict = 0x214d;
inline constexpr std::int16_t kTextReaderFrameBottomPict = 0x214e;
inline constexpr std::int16_t kTextReaderArtBackdropPict = 0x214f;
// The Done button's label: STR# 150 entry 27, else this.
inline constexpr std::uint16_t kTextReaderDoneLabelEntry = 27;
inline constexpr const char* kTextReaderDoneFallback = "Okay";
// The key map's action slot of the key that opens the starmap.
inline constexpr std::size_t kStarmapActionSlot = 9;

// The reader's geometry in its own logical coordinates. A missing item gives an all-zero rectangle.
struct TextReaderLayout {
    SDL_FRect box{0.0f, 0.0f, 0.0f, 0.0f};               // (0, 0, DLOG width, DLOG height); all zero when refused
    SDL_FRect done_rect{0.0f, 0.0f, 0.0f, 0.0f};         // item 1
    SDL_FRect picture_rect{0.0f, 0.0f, 0.0f, 0.0f};      // item 2
    SDL_FRect text_rect{0.0f, 0.0f, 0.0f, 0.0f};         // item 3
    SDL_FRect scroll_up_rect{0.0f, 0.0f, 0.0f, 0.0f};    // item 5
    SDL_FRect scroll_down_rect{0.0f, 0.0f, 0.0f, 0.0f};  // item 6
    std::string done_label;
    bool has_picture = false;
};

// Any texture may be null. Destroyed from the last to the first.
struct TextReaderArt {
    std::unique_ptr<SdlTexture> frame_top;
    std::unique_ptr<SdlTexture> frame_middle;
    std::unique_ptr<SdlTexture> frame_bottom;
    std::unique_ptr<SdlTexture> art_backdrop;
    std::unique_ptr<SdlTexture> picture;
};

// The layout of DLOG 3003 (picture id below 128) or 3004; a missing DLOG or DITL gives an all-zero
// box after one Todo line.
TextReaderLayout TextReader_LoadLayout(std::uint16_t picture_id);

// The frame pieces, or the art backdrop and the picture; each missing group logs one Todo line.
TextReaderArt TextReader_LoadArt(SdlPlatform& platform, std::uint16_t picture_id);

// Everything one frame of the reader draws from.
struct TextReaderFrame {
    const TextReaderLayout& layout;
    const TextReaderArt& art;
    TeskTextScrollView& view;
    const ServicesButtonArt& buttons;
    TeskFontCache& fonts;
    float box_width = 0.0f;  // the box as loaded, before a short text shrank it
    float box_height = 0.0f;
    float max_scale = 1.0f;
    const std::function<void()>& redraw_behind;
};

// One frame, presented: what lies behind (under the reader's previous placement), the reader
// centred in the window, the art, the text, the arrows when the text can scroll, and Done.
void TextReader_Draw(SdlPlatform& platform, const TextReaderFrame& frame);

// Runs the reader until Done, Return, Escape or a request to quit. With `allow_starmap`, pressing
// the map key opens the starmap once per press. `mission_scale` multiplies the largest scale by the
// mission scale. The caller's placement is the same on return.
void TeskTextReader_RunWindow(SdlPlatform& platform, GameState& state, const std::string& text, bool allow_starmap,
                              const std::function<void()>& redraw_behind, std::uint16_t picture_id, bool mission_scale);

}  // namespace game
