// The text reader: layout, art, one frame, and the modal loop.
#include "ui/text_reader.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "core/log.hpp"
#include "core/resource_loaders.hpp"
#include "core/string_lookup.hpp"
#include "platform/key_map.hpp"
#include "platform/picture_texture.hpp"
#include "platform/probe_publish.hpp"
#include "platform/text_draw.hpp"
#include "ui/rect_contains.hpp"
#include "view/starmap_window.hpp"

namespace game {

namespace {

// Shows one long text in a modal window. TeskTextReader_RunWindow loads the layout, wraps the text
// into a scroll view, shrinks the box for a short text, loads the art and then loops over input,
// auto-repeat and drawing. The layout, art and view are locals that TextReaderFrame refers to, so
// a scroll made by the input code shows in the next frame without being passed on. The picture id
// decides both the layout and the art, with the same threshold in each loader.
constexpr SDL_Color kDoneLabelColour{255, 255, 255, 255};
// A short text's area keeps at least this height, plus the margin below it.
constexpr float kShortTextMinHeight = 48.0f;
constexpr float kShortTextMargin = 16.0f;

SDL_FRect ItemRectOrZero(const std::vector<DitlItem>& items, std::size_t number) {
    // Item numbers count from 1, so item 3 is items[2]. Number 0 or one past the end gives the
    // empty rectangle, which contains no point and so takes no click.
    if (number < 1 || number > items.size()) {
        return SDL_FRect{0.0f, 0.0f, 0.0f, 0.0f};
    }
    const DitlItem& item = items[number - 1];
    return SDL_FRect{static_cast<float>(item.left), static_cast<float>(item.top),
                     static_cast<float>(item.right) - static_cast<float>(item.left),
                     static_cast<float>(item.bottom) - static_cast<float>(item.top)};
}

float TextureHeight(const std::unique_ptr<SdlTexture>& texture) {
    float width = 0.0f;
    float height = 0.0f;
    // The null test comes first because Get() is called on the texture after it. A missing piece
    // counts as height 0, so the middle piece then starts at the top of the box.
    if (texture == nullptr || !SDL_GetTextureSize(texture->Get(), &width, &height)) {
        return 0.0f;
    }
    return height;
}

void StretchTexture(SDL_Renderer* renderer, const std::unique_ptr<SdlTexture>& texture, const SDL_FRect& target) {
    if (texture != nullptr) {
        SDL_RenderTexture(renderer, texture->Get(), nullptr, &target);
    }
}

void DrawArt(SdlPlatform& platform, const TextReaderLayout& layout, const TextReaderArt& art) {
    // With nothing loaded the clip is left alone and the black fill from TextReader_Draw stays as
    // the backdrop.
    if (!art.frame_top && !art.frame_middle && !art.frame_bottom && !art.art_backdrop && !art.picture) {
        return;
    }
    SDL_Renderer* renderer = platform.Renderer();
    const SDL_FRect& box = layout.box;
    // The middle piece is drawn at its own height, so the clip is what cuts it off at the bottom
    // of a box that FitShortText made shorter.
    const SDL_Rect clip{static_cast<int>(box.x), static_cast<int>(box.y), std::max(static_cast<int>(box.w), 0),
                        std::max(static_cast<int>(box.h), 0)};
    SDL_SetRenderClipRect(renderer, &clip);
    if (layout.has_picture) {
        StretchTexture(renderer, art.art_backdrop, box);
        StretchTexture(renderer, art.picture, layout.picture_rect);
    } else {
        // The middle piece first, so the top and bottom pieces lie over its ends.
        const float top_height = TextureHeight(art.frame_top);
        DrawTextureAt(platform, art.frame_middle.get(), box.x, box.y + top_height);
        DrawTextureAt(platform, art.frame_top.get(), box.x, box.y);
        DrawTextureAt(platform, art.frame_bottom.get(), box.x, box.y + box.h - TextureHeight(art.frame_bottom));
    }
    SDL_SetRenderClipRect(renderer, nullptr);
}

// A text area taller than its text shrinks to fit, and the box with it; the box moves down by 30%
// of the change so the shorter window stays near the middle of the area it was laid out in.
void FitShortText(TextReaderLayout& layout, TeskTextScrollView& view) {
    // Written as a negated "greater than" so that a NaN height also leaves the layout alone. Text
    // exactly as tall as its area is not refitted.
    if (layout.has_picture || !(layout.text_rect.h > view.content_height)) {
        return;
    }
    // Text 22 high in an area of 200 gives max(48, 22) + 16 = 64, so c is 136 and t is round(40.8)
    // = 41. With text 190 high the new height is 206 and c is -6, so the same steps enlarge the
    // box to make room for the margin.
    const float new_height = std::max(kShortTextMinHeight, view.content_height) + kShortTextMargin;
    const float c = layout.text_rect.h - new_height;
    // Heights are whole pixels, so c × 0.3 is computed as c × 3 / 10, whose halves are exact.
    const auto t = static_cast<float>(std::round(static_cast<double>(c) * 3.0 / 10.0));
    layout.text_rect.h -= c;
    layout.box.h -= c;
    layout.box.y += t;
    layout.text_rect.y += t;
    // The buttons keep their distance from the bottom edge, which moves down by t with the box and
    // up by c with the shrink. In the example above that is 41 - 136 = -95.
    layout.done_rect.y += t - c;
    layout.scroll_up_rect.y += t - c;
    layout.scroll_down_rect.y += t - c;
    // The view holds its own copy of the rectangle, so it must be updated here, and before the
    // range is worked out from its height. The offset is clamped last, against the new range.
    view.view_rect = layout.text_rect;
    view.UpdateScrollRange();
    view.scroll_offset = std::clamp(view.scroll_offset, 0.0f, view.scroll_range);
}

bool CanScroll(const TeskTextScrollView& view) {
    // True when at least one of the two arrows would be enabled; TextReader_Draw uses the same two
    // comparisons for the arrows themselves.
    return view.scroll_offset > 0.0f || view.scroll_range > view.scroll_offset;
}

}  // namespace

TextReaderLayout TextReader_LoadLayout(std::uint16_t picture_id) {
    const std::int16_t dlog_id =
        picture_id < kTextReaderFirstPictureId ? kTextReaderDialogId : kTextReaderPictureDialogId;
    TextReaderLayout layout;
    const std::optional<DlogResource> dlog = Resource_LoadDlog(dlog_id);
    std::optional<std::vector<DitlItem>> items;
    if (dlog) {
        items = Resource_LoadDitl(dlog->ditl_id);
    }
    // Either resource missing returns the default layout, whose zero width tells
    // TeskTextReader_RunWindow not to open the window.
    if (!dlog || !items) {
        Log_Todo("text-reader DLOG/DITL {:#x} unavailable; refusing a synthetic layout", dlog_id);
        return layout;
    }
    // Only the size of the DLOG rectangle is kept. The box starts at (0, 0) because the item
    // rectangles are used unshifted, as offsets from the window's top left corner.
    layout.box = SDL_FRect{0.0f, 0.0f, static_cast<float>(dlog->right) - static_cast<float>(dlog->left),
                           static_cast<float>(dlog->bottom) - static_cast<float>(dlog->top)};
    layout.done_rect = ItemRectOrZero(*items, 1);
    layout.picture_rect = ItemRectOrZero(*items, 2);
    layout.text_rect = ItemRectOrZero(*items, 3);
    layout.scroll_up_rect = ItemRectOrZero(*items, 5);
    layout.scroll_down_rect = ItemRectOrZero(*items, 6);
    layout.done_label = Str_GetListEntry(kUiLabelListId, kTextReaderDoneLabelEntry).value_or(kTextReaderDoneFallback);
    layout.has_picture = picture_id >= kTextReaderFirstPictureId;
    return layout;
}

TextReaderArt TextReader_LoadArt(SdlPlatform& platform, std::uint16_t picture_id) {
    TextReaderArt art;
    // This threshold must agree with has_picture in TextReader_LoadLayout, since DrawArt picks the
    // textures to draw by that flag.
    if (picture_id < kTextReaderFirstPictureId) {
        art.frame_top = Pict_LoadTexture(platform, kTextReaderFrameTopPict);
        art.frame_middle = Pict_LoadTexture(platform, kTextReaderFrameMiddlePict);
        art.frame_bottom = Pict_LoadTexture(platform, kTextReaderFrameBottomPict);
        // The pieces that did load are kept and still drawn; the line is logged once however many
        // are missing.
        if (!art.frame_top || !art.frame_middle || !art.frame_bottom) {
            Log_Todo("text-reader backdrop PICT 0x214c/0x214d/0x214e missing; window stays a flat fill");
        }
        return art;
    }
    art.art_backdrop = Pict_LoadTexture(platform, kTextReaderArtBackdropPict);
    if (!art.art_backdrop) {
        Log_Todo("text-reader art backdrop PICT 0x214f missing; window stays a flat fill");
    }
    art.picture = Pict_LoadTexture(platform, static_cast<std::int16_t>(picture_id));
    if (!art.picture) {
        Log_Todo("text-reader variant PICT {:#x} missing; entry 2 stays unpainted", picture_id);
    }
    return art;
}

void TextReader_Draw(SdlPlatform& platform, const TextReaderFrame& frame) {
    SDL_Renderer* renderer = platform.Renderer();
    // Whatever lies behind is painted under the reader's previous placement: a callback sets its
    // own placement or clears the whole target.
    if (frame.redraw_behind) {
        frame.redraw_behind();
    } else if (renderer != nullptr) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    const FloatSize window = platform.WindowSize();
    // The fit uses the box size as loaded, not layout.box. A short text therefore changes neither
    // the scale nor the origin, and the downward shift from FitShortText is what recentres the
    // smaller box.
    platform.SetPlacement(
        Placement_FitLogicalCanvas(frame.box_width, frame.box_height, window.width, window.height, frame.max_scale));

    const TextReaderLayout& layout = frame.layout;
    const Placement& placed = platform.placement;
    // Comes after SetPlacement because MapRect must use the reader's placement, not the one left
    // by the background. The arrow rectangles are published even when the arrows are not drawn.
    Probe_PublishScreen(
        platform, "text_reader",
        {ProbeElement{"window", placed.MapRect(layout.box)}, ProbeElement{"done", placed.MapRect(layout.done_rect)},
         ProbeElement{"scroll_up", placed.MapRect(layout.scroll_up_rect)},
         ProbeElement{"scroll_down", placed.MapRect(layout.scroll_down_rect)}});
    if (renderer != nullptr) {
        // The black fill goes under the art, so it shows wherever a texture is missing or does not
        // reach.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer, &layout.box);
        DrawArt(platform, layout, frame.art);
        frame.view.Draw(platform);
        // A text that fits has no arrows at all; one that scrolls shows both, with the arrow at an
        // end of the range disabled.
        if (CanScroll(frame.view)) {
            DrawScrollArrowButton(platform, frame.buttons, layout.scroll_up_rect, true,
                                  frame.view.scroll_offset > 0.0f);
            DrawScrollArrowButton(platform, frame.buttons, layout.scroll_down_rect, false,
                                  frame.view.scroll_range > frame.view.scroll_offset);
        }
        frame.buttons.DrawButton(platform, layout.done_rect, ButtonState::Normal);
        Text_DrawCentered(platform, frame.fonts, kButtonLabelFamily, kButtonLabelSize, 0, kDoneLabelColour,
                          layout.done_rect.x, layout.done_rect.x + layout.done_rect.w,
                          Button_LabelBaseline(layout.done_rect), layout.done_label);
    }
    platform.Present();
}

void TeskTextReader_RunWindow(SdlPlatform& platform, GameState& state, const std::string& text, bool allow_starmap,
                              const std::function<void()>& redraw_behind, std::uint16_t picture_id,
                              bool mission_scale) {
    // The reader replaces the current placement every frame; the copy keeps the caller's.
    PlacementScope caller_placement(platform, platform.placement);
    const float max_scale = platform.ui_scale * (mission_scale ? platform.mission_scale : 1.0f);

    TextReaderLayout layout = TextReader_LoadLayout(picture_id);
    // Catches the zero box of a failed load before anything is drawn. The negated test also
    // refuses a NaN width.
    if (!(layout.box.w > 0.0f)) {
        return;
    }
    // Both sizes must be read before FitShortText changes layout.box, because they fix the
    // placement for the whole run.
    const float box_width = layout.box.w;
    const float box_height = layout.box.h;
    ServicesButtonArt buttons;
    buttons.Load(platform);
    TeskFontCache fonts;

    std::string shown = text;
    if (!shown.empty()) {
        // The closing carriage return goes onto a copy, so the caller's text is unchanged. An
        // empty text stays empty.
        shown.push_back('\r');
    }
    // The view has to exist before the fitting step, because wrapping the text is what gives
    // content_height. The wrap width is taken from the text area here, and FitShortText changes
    // only heights and vertical positions, so the lines stay valid.
    TeskTextScrollView view(fonts, shown, layout.text_rect);
    FitShortText(layout, view);

    const TextReaderArt art = TextReader_LoadArt(platform, picture_id);
    // The frame holds references to these locals, so it can be built once and reused for every
    // redraw. The box size and scale are copied values.
    const TextReaderFrame frame{layout, art, view, buttons, fonts, box_width, box_height, max_scale, redraw_behind};
    TextReader_Draw(platform, frame);

    ScrollAutoRepeat repeat;
    bool map_key_was_held = false;
    while (!platform.QuitRequested()) {
        while (const std::optional<UiInputEvent> event = platform.PollEvent()) {
            switch (event->kind) {
                case UiInputKind::Return:
                case UiInputKind::Escape:
                    Log_Todo("text-reader Esc/Enter closes; the original exits only via Done (0x004982a0)");
                    return;
                case UiInputKind::Click: {
                    const SDL_FPoint mouse = platform.MousePosition();
                    // Done is tested before the arrows, so it wins where the rectangles overlap.
                    if (Rect_ContainsPoint(layout.done_rect, mouse.x, mouse.y)) {
                        return;
                    }
                    // A click on an arrow with no room to scroll does nothing, which matches its
                    // disabled look.
                    if (Rect_ContainsPoint(layout.scroll_up_rect, mouse.x, mouse.y) && view.scroll_offset > 0.0f) {
                        repeat.Begin(view, true, platform.RealTicks());
                    } else if (Rect_ContainsPoint(layout.scroll_down_rect, mouse.x, mouse.y) &&
                               view.scroll_offset < view.scroll_range) {
                        repeat.Begin(view, false, platform.RealTicks());
                    }
                    break;
                }
                case UiInputKind::Key:
                    // Keys without a scroll meaning map to None, and Scroll leaves the offset
                    // alone for it.
                    view.Scroll(TextScroll_ActionForKey(event->key_code));
                    break;
                case UiInputKind::Char:
                case UiInputKind::Backspace:
                    break;
            }
        }
        // Runs once per pass after the event queue is empty. It reads the button's present state,
        // so letting go ends the repeat without a release event.
        repeat.Advance(view, platform.IsMouseButtonDown(), platform.RealTicks());

        const bool map_key_held = KeyMap_IsActionDown(platform, kStarmapActionSlot);
        // Opens the starmap only on the change from up to down, so holding the key does not open
        // it again on each pass.
        if (allow_starmap && map_key_held && !map_key_was_held) {
            TeskStarmap_RunWindow(platform, state, -1, nullptr, nullptr, -1);
        }
        // Stores the state read before the starmap ran. A key still down when the starmap closes
        // is then not taken for a new press.
        map_key_was_held = map_key_held;

        TextReader_Draw(platform, frame);
        platform.DelayFrame();
    }
}

}  // namespace game
