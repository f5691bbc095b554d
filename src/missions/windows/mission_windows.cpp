// The mission offer window and the mission info window.
#include "missions/windows/mission_windows.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "core/resource_loaders.hpp"
#include "core/string_lookup.hpp"
#include "missions/mission_text.hpp"
#include "missions/mission_window_rules.hpp"
#include "missions/windows/mission_window_support.hpp"
#include "pilot/windows/player_info_window.hpp"
#include "platform/font_cache.hpp"
#include "platform/key_map.hpp"
#include "platform/picture_texture.hpp"
#include "platform/probe_publish.hpp"
#include "platform/sdl_audio.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/services_button_art.hpp"
#include "platform/text_draw.hpp"
#include "scenario/control_script.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "ui/list_control.hpp"
#include "ui/text_reader.hpp"
#include "ui/text_scroll_view.hpp"
#include "ui/word_wrap.hpp"

namespace game {

namespace {

// Runs two modal mission dialogs, each with its own event loop that ends when the player decides
// or the application quits. RunOffer expands the offer text, picks a picture or a text layout, and
// then turns input into Accept or Decline on an OfferWindow. RunInfo lists the missions, keeps
// selection, description and scroll position together in an InfoWindow, and can abort the selected
// one. The offer loop can open the info window on top of itself. The public entry points at the
// end wrap both runs in a placement scope, because the windows set their own placement while
// drawing.
constexpr std::int16_t kOfferBackdropPict = 8500;
constexpr std::int16_t kOfferArtBackdropPict = 0x2150;
constexpr std::int16_t kOfferFrameTopPict = 0x2149;
constexpr std::int16_t kOfferFrameMiddlePict = 0x214a;
constexpr std::int16_t kOfferFrameBottomPict = 0x214b;
constexpr std::int16_t kInfoBackdropPict = 8517;
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr float kInfoRowHeight = 12.0f;
constexpr float kInfoScrollbarWidth = 15.0f;
constexpr float kInfoTextSize = 9.0f;
constexpr std::size_t kSoundOpen = 1;   // snd 151
constexpr std::size_t kSoundClose = 2;  // snd 152
constexpr std::size_t kSoundRefuse = 3; // snd 153
constexpr PcKeyCode kKeyUp = 97;
constexpr PcKeyCode kKeyDown = 102;
constexpr PcKeyCode kKeyTab = 15;

// A missing texture counts as height 0, so the frame pieces can still be positioned when one of
// them failed to load.
float TextureHeight(const std::unique_ptr<SdlTexture>& texture) {
    float width = 0.0f;
    float height = 0.0f;
    if (texture == nullptr || !SDL_GetTextureSize(texture->Get(), &width, &height)) {
        return 0.0f;
    }
    return height;
}

void Stretch(SDL_Renderer* renderer, const std::unique_ptr<SdlTexture>& texture, const SDL_FRect& target) {
    if (texture != nullptr) {
        SDL_RenderTexture(renderer, texture->Get(), nullptr, &target);
    }
}

// The press edge of one window-opening key: remembered per frame, released when the window opens.
struct KeyEdge {
    bool held = false;
    // Has to be called once per frame, since each call overwrites the remembered state. Down,
    // down, up, down over four frames gives true, false, false, true.
    bool Pressed(const SdlPlatform& platform, std::size_t action) {
        const bool now = KeyMap_IsActionDown(platform, action);
        const bool edge = now && !held;
        held = now;
        return edge;
    }
};

void PlayInterfaceSound(SdlAudio& audio, const GameState& game, std::size_t index) {
    // A sound that is out of range or was not loaded is skipped silently. The id passed on follows
    // the index, so index 1 plays as 151.
    if (index < game.ui_sounds.size() && game.ui_sounds[index].has_value()) {
        audio.Play(*game.ui_sounds[index], 1.0f, 1.0f, static_cast<std::int32_t>(150 + index), 1);
    }
}

SDL_FRect MapRect(const Placement& placed, const MissionRect& rect) {
    return placed.MapRect(MissionWindow_ToSdl(rect));
}

// ---------------------------------------------------------------------------------------------
// The offer window

struct OfferWindow {
    OfferWindow(SdlPlatform& p, SdlAudio& a, GameState& g, std::int16_t i, const std::function<void()>& behind)
        : platform(p), audio(a), game(g), index(i), redraw_behind(behind) {}

    SdlPlatform& platform;
    SdlAudio& audio;
    GameState& game;
    std::int16_t index;
    // Held by reference, like the platform, audio and game, so the caller's function must live as
    // long as the window.
    const std::function<void()>& redraw_behind;
    bool allow_decline = true;
    bool picture = false;
    MissionOfferLabels labels;
    MissionOfferGeometry geometry;
    // The rectangle that is drawn, published and hit-tested for accepting: item 1 beside a decline
    // button, item 6 when accepting is the only choice.
    MissionRect accept_rect;
    Placement dialog_placement;
    std::unique_ptr<SdlTexture> backdrop;
    std::unique_ptr<SdlTexture> art_backdrop;
    std::unique_ptr<SdlTexture> picture_texture;
    std::unique_ptr<SdlTexture> frame_top;
    std::unique_ptr<SdlTexture> frame_middle;
    std::unique_ptr<SdlTexture> frame_bottom;
    ServicesButtonArt buttons;
    TeskFontCache fonts;
    // Built over `fonts`, which is declared earlier and therefore destroyed after the view. It is
    // null until RunOffer creates it, and Draw uses it without a check, so it must exist before
    // the first Draw.
    std::unique_ptr<TeskTextScrollView> view;

    void Draw();
    MissionOfferResult Accept();
    MissionOfferResult Decline();
};

// Paints in two placements: first a canvas as large as the window at scale 1 for what lies behind,
// then the dialog's own. The dialog placement is still set on return, and the event loop relies on
// that when it compares the mouse with dialog rectangles.
void OfferWindow::Draw() {
    SDL_Renderer* renderer = platform.Renderer();
    const FloatSize window = platform.WindowSize();
    platform.SetPlacement(Placement_FitLogicalCanvas(window.width, window.height, window.width, window.height, 1.0f));
    if (renderer != nullptr) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    if (redraw_behind) {
        redraw_behind();
    } else if (backdrop != nullptr) {
        DrawBackdropTexture(platform, backdrop->Get());
    }
    // Set again after the background, because redraw_behind is free to change the placement for
    // its own drawing.
    platform.SetPlacement(dialog_placement);
    const SDL_FRect box = MissionWindow_ToSdl(geometry.window);
    if (renderer != nullptr) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer, &box);
        // The clip keeps the art inside the dialog box, which may have been made smaller to fit
        // its text while the frame textures keep their size. Negative sizes are raised to 0.
        const SDL_Rect clip{static_cast<int>(box.x), static_cast<int>(box.y), std::max(static_cast<int>(box.w), 0),
                            std::max(static_cast<int>(box.h), 0)};
        SDL_SetRenderClipRect(renderer, &clip);
        if (picture) {
            Stretch(renderer, art_backdrop, box);
            Stretch(renderer, picture_texture, MissionWindow_ToSdl(geometry.item8));
        } else {
            // The middle piece starts below the top piece and is drawn first, so the top and
            // bottom pieces cover it where they overlap. The bottom piece hangs from the lower
            // edge: a box 200 high with a 30 high piece puts it at 170.
            const float top_height = TextureHeight(frame_top);
            DrawTextureAt(platform, frame_middle.get(), box.x, box.y + top_height);
            DrawTextureAt(platform, frame_top.get(), box.x, box.y);
            DrawTextureAt(platform, frame_bottom.get(), box.x, box.y + box.h - TextureHeight(frame_bottom));
        }
        // Lifted before the text and buttons are drawn, so the art's clip does not apply to them.
        SDL_SetRenderClipRect(renderer, nullptr);
        view->Draw(platform);
        // Both arrows appear as soon as scrolling is possible in either direction, each marked by
        // whether its own direction has room. Offset 0 with range 40 gives an inactive up arrow
        // and an active down arrow; offset 0 with range 0 draws neither.
        if (view->scroll_offset > 0.0f || view->scroll_range > view->scroll_offset) {
            DrawScrollArrowButton(platform, buttons, MissionWindow_ToSdl(geometry.item9), true,
                                  view->scroll_offset > 0.0f);
            DrawScrollArrowButton(platform, buttons, MissionWindow_ToSdl(geometry.item10), false,
                                  view->scroll_range > view->scroll_offset);
        }
        buttons.DrawButton(platform, MissionWindow_ToSdl(accept_rect), ButtonState::Normal);
        DrawButtonLabel(platform, fonts, MissionWindow_ToSdl(accept_rect), labels.accept, kWhite);
        if (allow_decline) {
            buttons.DrawButton(platform, MissionWindow_ToSdl(geometry.item2), ButtonState::Normal);
            DrawButtonLabel(platform, fonts, MissionWindow_ToSdl(geometry.item2), labels.decline, kWhite);
        }
    }
    // The probe rectangles are mapped through the placement in force now, so this has to run while
    // the dialog placement is still set.
    const Placement& placed = platform.placement;
    std::vector<ProbeElement> elements{
        ProbeElement{"window", MapRect(placed, geometry.window)}, ProbeElement{"accept", MapRect(placed, accept_rect)},
        ProbeElement{"text", MapRect(placed, geometry.item3)}, ProbeElement{"scroll_up", MapRect(placed, geometry.item9)},
        ProbeElement{"scroll_down", MapRect(placed, geometry.item10)}};
    // Published only when the button is really there, so the probe's elements match what can be
    // clicked.
    if (allow_decline) {
        elements.push_back(ProbeElement{"decline", MapRect(placed, geometry.item2)});
    }
    Probe_PublishScreen(platform, "mission_offer", std::move(elements));
    platform.Present();
}

// The sink passed along is what shows the brief and cargo texts, so those windows open from inside
// this call, before the result is returned.
MissionOfferResult OfferWindow::Accept() {
    return Mission_Accept(game, index, MakeAcceptanceSink(platform, game, redraw_behind))
               ? MissionOfferResult::Accepted
               : MissionOfferResult::NotAccepted;
}

// Runs the consequences of a refusal: first the optional refusal text, then the refusal script.
// Only the player's own choice gets here; the other paths in RunOffer that return Declined skip
// both.
MissionOfferResult OfferWindow::Decline() {
    const MissionDef* def = MissionWindow_FindDefinition(game, index);
    if (def == nullptr) {
        return MissionOfferResult::Declined;
    }
    // Ids below 128 mean there is no refusal text. The slot is -1 because an offer being declined
    // has no mission slot to expand the text from.
    if (def->value_88 >= 128) {
        const MissionDialogText text = Mission_LoadDialogText(game, def->value_88, false, -1);
        if (!text.text.empty()) {
            TeskTextReader_RunWindow(platform, game, text.text, false, redraw_behind,
                                     static_cast<std::uint16_t>(text.graphicId), true);
        }
    }
    // Copied first: the script may change the definitions it runs from.
    const std::string script(MissionOffer_RefuseScript(*def));
    // The script gets the same kind of sink as Accept, so a mission accepted through it can show
    // its texts over the same background.
    ControlScript_Run(game, script, ScriptTraceLabel{"offer decline", -1},
                      MakeAcceptanceSink(platform, game, redraw_behind));
    return MissionOfferResult::Declined;
}

// Works in a fixed order: text, dialog choice, labels, geometry, scroll view, placement, art, then
// the loop. Each stage uses results of the ones before, such as button widths measured from the
// labels and a window height fitted to the wrapped text.
MissionOfferResult RunOffer(SdlPlatform& platform, SdlAudio& audio, GameState& game, std::int16_t index,
                            const std::function<void()>& redraw_behind) {
    const MissionDef* def = MissionWindow_FindDefinition(game, index);
    if (def == nullptr) {
        return MissionOfferResult::Declined;
    }
    OfferWindow w(platform, audio, game, index, redraw_behind);
    // The cast to unsigned keeps a negative flags value from being sign-extended before the bit
    // test.
    w.allow_decline = (static_cast<std::uint16_t>(def->flags_primary) & kMissionCannotDecline) == 0;
    std::string text;
    std::uint16_t graphic = 0;
    // A missing description is not an error: the text stays empty and the graphic 0.
    if (const std::optional<DescResource> desc =
            Resource_LoadDesc(static_cast<std::int16_t>(kMissionOfferTextBase + index))) {
        text = desc->text;
        // Conditional blocks are applied before the tokens are expanded, so expansion works on the
        // text that the conditions leave.
        Text_ApplyConditionalBlocks(game, text);
        text = Text_ExpandTokens(game, text, true, index);
        graphic = static_cast<std::uint16_t>(desc->value);
    }
    // With nothing to read and nothing to decide, the mission is accepted without opening a
    // window. An empty text on an offer that can be declined still opens one, because the player
    // has a choice to make.
    if (!w.allow_decline && text.empty()) {
        return w.Accept();
    }
    // The graphic id alone selects the dialog: from kMissionOfferFirstPictureId upwards it is
    // drawn as a picture in item 8, and below that the text dialog with its three-piece frame is
    // used.
    w.picture = graphic >= kMissionOfferFirstPictureId;
    const std::int16_t dlog_id = w.picture ? kMissionOfferPictureDialogId : kMissionOfferTextDialogId;
    const std::optional<DlogResource> dlog = Resource_LoadDlog(dlog_id);
    std::optional<std::vector<DitlItem>> items;
    if (dlog) {
        items = Resource_LoadDitl(dlog->ditl_id);
    }
    // The offer counts as declined, but Decline() is not called, so no refusal text or script runs
    // for a window the player did not see.
    if (!dlog || !items) {
        Log_Todo("mission offer DLOG/DITL {:#x} unavailable; declining offer for misn def {}", dlog_id, index);
        return MissionOfferResult::Declined;
    }
    // Created after the early returns, so it covers only an offer whose window really opens, and
    // it lasts until this function returns, including the Accept or Decline that ends the loop.
    MissionDialogScope dialog_scope(game);
    w.labels = MissionOffer_ChooseLabels(*def, w.allow_decline, [](std::int16_t entry) {
        return Str_GetListEntry(kUiLabelListId, static_cast<std::uint16_t>(entry));
    });
    // One width is derived from both labels, so it has to be measured after the labels are chosen
    // and before the buttons are sized.
    const int width =
        MissionOffer_ButtonWidth(w.fonts.TextWidth(kFontFamilySystem, 12.0f, 0, w.labels.accept),
                                 w.fonts.TextWidth(kFontFamilySystem, 12.0f, 0, w.labels.decline));
    MissionOfferGeometry& g = w.geometry;
    g.window = MissionRect{0.0f, 0.0f, static_cast<float>(dlog->right) - static_cast<float>(dlog->left),
                           static_cast<float>(dlog->bottom) - static_cast<float>(dlog->top)};
    g.item1 = MissionWindow_ItemRect(*items, 1);
    g.item2 = MissionWindow_ItemRect(*items, 2);
    g.item3 = MissionWindow_ItemRect(*items, 3);
    g.item6 = MissionWindow_ItemRect(*items, 6);
    g.item8 = MissionWindow_ItemRect(*items, 8);
    g.item9 = MissionWindow_ItemRect(*items, 9);
    g.item10 = MissionWindow_ItemRect(*items, 10);
    MissionOffer_SizeButtons(g, width);
    // Kept from before the window may shrink to its text. The placement is computed from this
    // original size, so short and long offers appear at the same scale.
    const float dialog_width = g.window.w;
    const float dialog_height = g.window.h;
    w.view = std::make_unique<TeskTextScrollView>(w.fonts, text, MissionWindow_ToSdl(g.item3));
    // The view wraps the text at the original item 3 to learn its height, and only then can the
    // window be fitted. It holds its own copy of the rectangle, so after a change that copy is
    // replaced, the scroll range recomputed from it, and the offset clamped to the new range, in
    // that order.
    if (!w.picture && MissionOffer_ShrinkToText(g, w.view->content_height)) {
        w.view->view_rect = MissionWindow_ToSdl(g.item3);
        w.view->UpdateScrollRange();
        w.view->scroll_offset = std::clamp(w.view->scroll_offset, 0.0f, w.view->scroll_range);
    }
    // Copied only now, because sizing the buttons and shrinking the window both work on the
    // geometry and an earlier copy would be stale.
    w.accept_rect = w.allow_decline ? g.item1 : g.item6;
    const FloatSize window = platform.WindowSize();
    w.dialog_placement = Placement_FitLogicalCanvas(dialog_width, dialog_height, window.width, window.height,
                                                    platform.mission_scale * platform.ui_scale);
    platform.SetPlacement(w.dialog_placement);

    w.backdrop = Pict_LoadTexture(platform, kOfferBackdropPict);
    if (w.picture) {
        w.art_backdrop = Pict_LoadTexture(platform, kOfferArtBackdropPict);
        // Missing art is logged but does not stop the offer: Stretch skips a null texture and the
        // black fill from Draw shows instead.
        if (!w.art_backdrop) {
            Log_Todo("mission offer art backdrop PICT 0x2150 missing; using a flat window fill");
        }
        w.picture_texture = Pict_LoadTexture(platform, static_cast<std::int16_t>(graphic));
        if (!w.picture_texture) {
            Log_Todo("mission offer variant PICT {:#x} missing; entry 8 stays unpainted", graphic);
        }
    } else {
        w.frame_middle = Pict_LoadTexture(platform, kOfferFrameMiddlePict);
        w.frame_top = Pict_LoadTexture(platform, kOfferFrameTopPict);
        w.frame_bottom = Pict_LoadTexture(platform, kOfferFrameBottomPict);
        if (!w.frame_middle || !w.frame_top || !w.frame_bottom) {
            Log_Todo("mission offer window art PICTs 0x2149/0x214a/0x214b incomplete; using a flat window fill");
        }
    }
    w.buttons.Load(platform);

    // Drawn once before the loop, so the offer is on screen before the first event is handled.
    w.Draw();
    ScrollAutoRepeat repeat;
    KeyEdge starmap_key;
    KeyEdge player_info_key;
    KeyEdge mission_info_key;
    while (!platform.QuitRequested()) {
        // The queue is emptied before the next frame is drawn, so several events can act within
        // one frame. Accept and Decline return at once and leave later events unread.
        while (const std::optional<UiInputEvent> event = platform.PollEvent()) {
            MissionOfferInput input;
            switch (event->kind) {
                case UiInputKind::Escape:
                    input = MissionOfferInput::Escape;
                    break;
                case UiInputKind::Return:
                    input = MissionOfferInput::Return;
                    break;
                case UiInputKind::Char:
                    input = MissionOfferInput::Char;
                    break;
                case UiInputKind::Click:
                    input = MissionOfferInput::Click;
                    break;
                case UiInputKind::Key:
                    // Keys go straight to the scroll view and do not reach the decision below; the
                    // continue moves on to the next event, not to the next frame.
                    w.view->Scroll(TextScroll_ActionForKey(event->key_code));
                    continue;
                default:
                    continue;
            }
            // The position is in the dialog's coordinates, the same space as the geometry it is
            // compared with. It is read for key events too, where only the input kind and
            // character should matter.
            const SDL_FPoint mouse = platform.MousePosition();
            const MissionOfferAction action =
                MissionOffer_DecideInput(input, static_cast<char>(event->character), mouse.x, mouse.y, w.labels,
                                         w.allow_decline, w.accept_rect, g, w.view->scroll_offset, w.view->scroll_range);
            switch (action) {
                case MissionOfferAction::Accept:
                    return w.Accept();
                case MissionOfferAction::Decline:
                    return w.Decline();
                case MissionOfferAction::ScrollUp:
                    // Begin only starts the scrolling. Advance, further down, carries it on once
                    // per frame for as long as the mouse button is held.
                    repeat.Begin(*w.view, true, platform.RealTicks());
                    break;
                case MissionOfferAction::ScrollDown:
                    repeat.Begin(*w.view, false, platform.RealTicks());
                    break;
                case MissionOfferAction::None:
                    break;
            }
        }
        // Pressed comes first in the condition, so the edge is updated on each frame even when no
        // starmap opens. The starmap returns true only on quitting, and the offer then ends as
        // declined without its refusal script.
        if (starmap_key.Pressed(platform, kMissionStarmapAction) &&
            MissionWindow_RunStarmap(platform, game, MissionWindow_DefinitionDestination(game, index))) {
            return MissionOfferResult::Declined;
        }
        if (player_info_key.Pressed(platform, kMissionPlayerInfoAction)) {
            TeskPlayerInfo_RunWindow(platform, game, redraw_behind);
        }
        // The info window is skipped when it would have nothing to list. It restores the placement
        // when it closes, and this loop continues with the same offer.
        if (mission_info_key.Pressed(platform, kMissionInfoAction) && MissionWindow_HasListedMission(game)) {
            TeskMission_RunMissionInfoWindow(platform, audio, game, redraw_behind);
        }
        repeat.Advance(*w.view, platform.IsMouseButtonDown(), platform.RealTicks());
        w.Draw();
        platform.DelayFrame();
    }
    // Reached only through a quit request, so it reports Declined without running the refusal text
    // or script.
    return MissionOfferResult::Declined;
}

// ---------------------------------------------------------------------------------------------
// The info window

struct InfoLayout {
    MissionRect window;
    MissionRect list;
    MissionRect title;
    MissionRect description;
    MissionRect abort;
    MissionRect done;
    MissionRect date;
};

// Reads the dialog's rectangles by item number, where item 1 is the done button and item 5 the
// abort button. Yields nothing, after logging, when the dialog or a needed item is missing, so the
// window code can rely on usable rectangles.
std::optional<InfoLayout> LoadInfoLayout() {
    const std::optional<DlogResource> dlog = Resource_LoadDlog(kMissionInfoDialogId);
    std::optional<std::vector<DitlItem>> items;
    if (dlog) {
        items = Resource_LoadDitl(dlog->ditl_id);
    }
    if (!dlog || !items) {
        Log_Todo("mission info DLOG/DITL 0x3f4 unavailable");
        return std::nullopt;
    }
    InfoLayout layout;
    layout.window = MissionRect{0.0f, 0.0f, static_cast<float>(dlog->right) - static_cast<float>(dlog->left),
                                static_cast<float>(dlog->bottom) - static_cast<float>(dlog->top)};
    layout.done = MissionWindow_ItemRect(*items, 1);
    layout.list = MissionWindow_ItemRect(*items, 2);
    layout.title = MissionWindow_ItemRect(*items, 3);
    layout.description = MissionWindow_ItemRect(*items, 4);
    layout.abort = MissionWindow_ItemRect(*items, 5);
    layout.date = MissionWindow_ItemRect(*items, 7);
    // An item that does not exist comes back as an all-zero rectangle, so a positive width doubles
    // as the test for presence. The list needs a height as well, since its rows are clipped and
    // paged by it.
    const bool valid = layout.done.w > 0.0f && layout.list.w > 0.0f && layout.list.h > 0.0f &&
                       layout.title.w > 0.0f && layout.description.w > 0.0f && layout.abort.w > 0.0f &&
                       layout.date.w > 0.0f;
    if (!valid) {
        Log_Todo("mission info DITL 0x3f4 is missing a required control rect");
        return std::nullopt;
    }
    return layout;
}

struct InfoWindow {
    InfoWindow(SdlPlatform& p, SdlAudio& a, GameState& g, const std::function<void()>& behind, const InfoLayout& l)
        : platform(p), audio(a), game(g), redraw_behind(behind), layout(l) {}

    SdlPlatform& platform;
    SdlAudio& audio;
    GameState& game;
    const std::function<void()>& redraw_behind;
    InfoLayout layout;
    Placement placement;
    std::unique_ptr<SdlTexture> backdrop;
    ServicesButtonArt buttons;
    TeskFontCache fonts;
    TeskRgbColor list_text{255, 255, 255};
    TeskRgbColor list_background{0, 0, 0};
    TeskRgbColor list_selected{128, 0, 0};
    // The rows on show, one per listed mission. A rebuild can shift them, so `selection` must be
    // reset or checked whenever this changes.
    std::vector<MissionInfoEntry> entries;
    // An index into `entries`, or -1 for none. It is a row number and not a mission slot;
    // SelectedSlot converts between the two.
    int selection = -1;
    // The text for the current selection, kept so that drawing does not rebuild it each frame.
    // Code that changes the selection has to call Describe or clear this.
    std::string description;
    TeskListControl list;
    SDL_FRect scrollbar{0.0f, 0.0f, 0.0f, 0.0f};

    // Returns -1 both for no selection and for a row beyond the list, so callers need only one
    // test before indexing mission_slots.
    std::int16_t SelectedSlot() const {
        return selection >= 0 && selection < static_cast<int>(entries.size())
                   ? entries[static_cast<std::size_t>(selection)].slot
                   : static_cast<std::int16_t>(-1);
    }
    void Describe() { description = MissionInfo_Description(game, SelectedSlot()); }
    // Brings the list control in line with `entries`. The rectangle is first reset to full width
    // and then narrowed if the rows overflow, so it widens again once scrolling is no longer
    // needed. A list 200 wide becomes 185 beside the 15 wide scrollbar.
    void Refresh() {
        list.row_count = entries.size();
        list.ClampScroll();
        list.rect = MissionWindow_ToSdl(layout.list);
        if (list.MaxScroll() > 0) {
            list.rect.w = std::max(layout.list.w - kInfoScrollbarWidth, 1.0f);
        }
        if (selection >= 0) {
            list.ScrollToRow(selection);
        }
    }
    void Step(int step) {
        // Returning early keeps a row count of 0 away from the stepping code and leaves the
        // selection at -1.
        if (entries.empty()) {
            return;
        }
        selection = MissionInfo_StepSelection(selection, step, static_cast<int>(entries.size()));
        list.ScrollToRow(selection);
        Describe();
    }
    // With no row selected it plays the refusal sound; a mission that cannot be aborted is left
    // alone silently. After an abort the list is rebuilt with no selection, and the caller closes
    // the window if nothing remains.
    void AbortSelected() {
        const std::int16_t slot = SelectedSlot();
        if (slot < 0) {
            PlayInterfaceSound(audio, game, kSoundRefuse);
            return;
        }
        if (!game.mission_slots[static_cast<std::size_t>(slot)].can_abort) {
            return;
        }
        // The cost is applied before the abort, while the slot still describes the mission it is
        // charged for.
        MissionInfo_ApplyAbortRecordCost(game, slot);
        Mission_Abort(game, slot, true, MakeAcceptanceSink(platform, game, redraw_behind));
        entries = MissionInfo_BuildList(game);
        // Rows may have moved up after the rebuild, so the old index could point at a different
        // mission. Clearing it makes the player choose again before another abort.
        selection = -1;
        description.clear();
        Refresh();
    }
    void Draw();
};

void InfoWindow::Draw() {
    SDL_Renderer* renderer = platform.Renderer();
    if (redraw_behind) {
        redraw_behind();
    } else if (renderer != nullptr) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    // Set after the background has been redrawn, because redraw_behind may have left a different
    // placement.
    platform.SetPlacement(placement);
    if (renderer != nullptr) {
        const SDL_FRect box = MissionWindow_ToSdl(layout.window);
        if (backdrop != nullptr) {
            SDL_RenderTexture(renderer, backdrop->Get(), nullptr, &box);
        } else {
            SDL_SetRenderDrawColor(renderer, 16, 40, 72, 255);
            SDL_RenderFillRect(renderer, &box);
            SDL_SetRenderDrawColor(renderer, 80, 140, 190, 255);
            SDL_RenderRect(renderer, &box);
        }
        const std::string title =
            Str_GetListEntry(kInfoTitleList, static_cast<std::uint16_t>(kInfoTitleEntry)).value_or(kInfoTitleFallback);
        // Text is placed by its baseline, so the text size is added to the top of the item to keep
        // the letters inside it.
        Text_Draw(platform, fonts, kFontFamilyGeneva, kInfoTextSize, 0, kWhite, layout.title.x,
                  layout.title.y + kInfoTextSize, title);
        const std::string date = GameDate_Format(game.date, true, game.date_prefix, game.date_suffix);
        Text_DrawCentered(platform, fonts, kFontFamilyGeneva, kInfoTextSize, 0, kWhite, layout.date.x,
                          layout.date.x + layout.date.w, layout.date.y + kInfoTextSize, date);
        if (!entries.empty()) {
            const SDL_Rect clip{static_cast<int>(list.rect.x), static_cast<int>(list.rect.y),
                                std::max(static_cast<int>(list.rect.w), 0), std::max(static_cast<int>(list.rect.h), 0)};
            SDL_SetRenderClipRect(renderer, &clip);
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const SDL_FRect row = list.RowRect(i);
                // Only rows wholly outside the list are skipped; partly visible ones are cut by
                // the clip. For a list at y 50 with height 24, a row at 38 with height 12 ends
                // exactly at 50 and is skipped, as is a row starting at 74.
                if (row.y + row.h <= list.rect.y || row.y >= list.rect.y + list.rect.h) {
                    continue;
                }
                DrawListRow(platform, fonts, row, entries[i].label, static_cast<int>(i) == selection, list_text,
                            list_background, list_selected);
            }
            SDL_SetRenderClipRect(renderer, nullptr);
        }
        // Drawn after the clip is lifted, because the scrollbar lies to the right of the narrowed
        // list rectangle.
        DrawListScrollbar(platform, list, scrollbar);
        const SDL_FRect text_box = MissionWindow_ToSdl(layout.description);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer, &text_box);
        if (selection >= 0 && !description.empty()) {
            // Wrapping measures with the same font and size that draw the lines below, so the
            // breaks fit the box. The width is at least 1, even for a box narrower than one unit.
            const std::vector<std::string> lines = Text_WrapLines(
                description, std::max(static_cast<int>(layout.description.w), 1), [this](std::string_view line) {
                    return fonts.TextWidth(kFontFamilyGeneva, kInfoTextSize, 0, line);
                });
            const SDL_Rect clip{static_cast<int>(text_box.x), static_cast<int>(text_box.y),
                                std::max(static_cast<int>(text_box.w), 0), std::max(static_cast<int>(text_box.h), 0)};
            SDL_SetRenderClipRect(renderer, &clip);
            const auto step = static_cast<float>(fonts.LineHeight(kFontFamilyGeneva, kInfoTextSize, 0));
            float baseline = text_box.y + kInfoTextSize;
            for (const std::string& line : lines) {
                // Lines whose baseline falls below the box are dropped, as the description does
                // not scroll. With a height of 30, a size of 9 and a step of 12 the baselines are
                // 9, 21 and 33, so two lines are drawn.
                if (baseline > text_box.y + text_box.h) {
                    break;
                }
                Text_Draw(platform, fonts, kFontFamilyGeneva, kInfoTextSize, 0, kWhite, text_box.x, baseline, line);
                // A step of at least 1 keeps the baseline moving down even if the font reports a
                // line height of 0.
                baseline += std::max(step, 1.0f);
            }
            SDL_SetRenderClipRect(renderer, nullptr);
        }
        const std::int16_t slot = SelectedSlot();
        // Uses the same test as AbortSelected, so the button's look agrees with what a click does.
        // Both have to change together.
        const bool can_abort = slot >= 0 && game.mission_slots[static_cast<std::size_t>(slot)].can_abort;
        buttons.DrawButton(platform, MissionWindow_ToSdl(layout.abort),
                           can_abort ? ButtonState::Normal : ButtonState::Disabled);
        DrawButtonLabel(platform, fonts, MissionWindow_ToSdl(layout.abort),
                        Str_GetListEntry(kUiLabelListId, static_cast<std::uint16_t>(kInfoAbortEntry)).value_or("Abort"),
                        kWhite);
        buttons.DrawButton(platform, MissionWindow_ToSdl(layout.done), ButtonState::Normal);
        DrawButtonLabel(platform, fonts, MissionWindow_ToSdl(layout.done),
                        Str_GetListEntry(kUiLabelListId, static_cast<std::uint16_t>(kInfoDoneEntry)).value_or("Done"),
                        kWhite);
    }
    const Placement& placed = platform.placement;
    Probe_PublishScreen(platform, "mission_info",
                        {ProbeElement{"window", MapRect(placed, layout.window)},
                         ProbeElement{"abort", MapRect(placed, layout.abort)},
                         ProbeElement{"done", MapRect(placed, layout.done)},
                         ProbeElement{"list", MapRect(placed, layout.list)},
                         ProbeElement{"description", MapRect(placed, layout.description)}});
    platform.Present();
}

// Returns without a sound or a frame when the layout is unusable. Otherwise the first mission
// starts out selected, and the loop runs until a closing key, the done button, an empty list or a
// quit.
void RunInfo(SdlPlatform& platform, SdlAudio& audio, GameState& game, const std::function<void()>& redraw_behind) {
    const std::optional<InfoLayout> layout = LoadInfoLayout();
    if (!layout) {
        return;
    }
    InfoWindow w(platform, audio, game, redraw_behind, *layout);
    const FloatSize window = platform.WindowSize();
    w.placement = Placement_FitLogicalCanvas(w.layout.window.w, w.layout.window.h, window.width, window.height,
                                             platform.mission_scale * platform.ui_scale);
    platform.SetPlacement(w.placement);
    w.backdrop = Pict_LoadTexture(platform, kInfoBackdropPict);
    w.buttons.Load(platform);
    const ColrStyle style = Resource_LoadColr();
    // Without a valid style the window keeps its built-in colours: white text on black with a dark
    // red selection.
    if (style.valid) {
        w.list_text = style.list_text;
        w.list_background = style.list_background;
        w.list_selected = style.list_selected;
    }
    PlayInterfaceSound(audio, game, kSoundOpen);
    w.entries = MissionInfo_BuildList(game);
    w.selection = w.entries.empty() ? -1 : 0;
    w.Describe();
    // Measured from the full list item and not from the narrowed list rectangle, so the two meet
    // without overlapping. A list at x 10 with width 200 puts the scrollbar at 195, where the
    // narrowed rows end.
    w.scrollbar = SDL_FRect{w.layout.list.x + w.layout.list.w - kInfoScrollbarWidth, w.layout.list.y,
                            kInfoScrollbarWidth, w.layout.list.h};
    w.list.rect = MissionWindow_ToSdl(w.layout.list);
    w.list.row_height = kInfoRowHeight;
    w.list.row_count = w.entries.size();
    w.list.first_visible_row = 0;
    // Called once the rectangle, row height and row count are set, because it clamps the scroll
    // position and brings the selected row into view.
    w.Refresh();

    const PcKeyCode info_key = KeyMap_GetActionKey(kMissionInfoAction);
    KeyEdge starmap_key;
    bool done = false;
    while (!platform.QuitRequested() && !done) {
        w.Draw();
        // The starmap opens on the selected mission's destination, passing slot -1 when no row is
        // selected. A true result means quitting, and the break still reaches the closing sound.
        if (starmap_key.Pressed(platform, kMissionStarmapAction) &&
            MissionWindow_RunStarmap(platform, game, MissionWindow_SlotDestination(game, w.SelectedSlot()))) {
            break;
        }
        while (const std::optional<UiInputEvent> event = platform.PollEvent()) {
            // The key that opens this window also closes it. The kPcKeyNone test keeps events that
            // carry no key code from matching an action that has no key assigned.
            if ((event->key_code != kPcKeyNone && event->key_code == info_key) ||
                event->kind == UiInputKind::Return || event->kind == UiInputKind::Escape) {
                done = true;
                // Leaves only the event loop; `done` is what ends the outer loop.
                break;
            }
            if (event->kind == UiInputKind::Key) {
                if (event->key_code == kKeyUp) {
                    w.Step(-1);
                } else if (event->key_code == kKeyDown || event->key_code == kKeyTab) {
                    w.Step(1);
                }
                continue;
            }
            if (event->kind != UiInputKind::Click) {
                continue;
            }
            const SDL_FPoint mouse = platform.MousePosition();
            // The scrollbar is tried before the rows and buttons. In this switch a continue means
            // the click is used up and the next event is fetched, while the break for None lets
            // the click go on to the tests below.
            switch (w.list.HitTestScrollbar(w.scrollbar, mouse.x, mouse.y)) {
                case ScrollbarPart::UpArrow:
                    w.list.ScrollBy(-1);
                    continue;
                case ScrollbarPart::DownArrow:
                    w.list.ScrollBy(1);
                    continue;
                case ScrollbarPart::TrackAbove:
                    w.list.ScrollBy(-w.list.RowsPerPage());
                    continue;
                case ScrollbarPart::TrackBelow:
                    w.list.ScrollBy(w.list.RowsPerPage());
                    continue;
                // A click on the thumb is swallowed without moving the list, so it cannot fall
                // through to a row or a button.
                case ScrollbarPart::Thumb:
                    continue;
                case ScrollbarPart::None:
                    break;
            }
            const MissionRect list_rect{w.list.rect.x, w.list.rect.y, w.list.rect.w, w.list.rect.h};
            if (list_rect.Contains(mouse.x, mouse.y)) {
                const std::optional<std::size_t> row = w.list.RowAtPoint(mouse.x, mouse.y);
                // A click inside the list but below the last row gives -1 and so clears the
                // selection; the description is then rebuilt for no slot.
                const int picked = row && *row < w.entries.size() ? static_cast<int>(*row) : -1;
                if (picked != w.selection) {
                    w.selection = picked;
                    w.Describe();
                }
            } else if (w.layout.abort.Contains(mouse.x, mouse.y)) {
                w.AbortSelected();
                // Aborting the last mission closes the window at once, without handling clicks
                // still in the queue.
                if (w.entries.empty() && w.selection == -1) {
                    done = true;
                    break;
                }
            } else if (w.layout.done.Contains(mouse.x, mouse.y)) {
                done = true;
                break;
            }
        }
        // Also covers a list that was empty from the start: the window is drawn for one frame, its
        // events are handled, and the loop ends here.
        if (w.entries.empty() && w.selection == -1) {
            break;
        }
        platform.DelayFrame();
    }
    // Played however the loop ended, so it pairs with the opening sound above.
    PlayInterfaceSound(audio, game, kSoundClose);
}

}  // namespace

void TeskMission_RunMissionInfoWindow(SdlPlatform& platform, SdlAudio& audio, GameState& game,
                                      const std::function<void()>& redraw_behind) {
    // Saves the caller's placement for the length of the call, because RunInfo replaces it. The
    // offer loop depends on this when it opens this window over itself.
    PlacementScope caller_placement(platform, platform.placement);
    game.last_frame_clock_ms = platform.GameTicks();
    RunInfo(platform, audio, game, redraw_behind);
}

MissionOfferResult TeskMission_RunMissionOfferWindow(SdlPlatform& platform, SdlAudio& audio, GameState& game,
                                                     short definition, const std::function<void()>& redraw_behind) {
    // Holds the caller's placement until the result is returned, whichever of RunOffer's many
    // exits is taken.
    PlacementScope caller_placement(platform, platform.placement);
    game.last_frame_clock_ms = platform.GameTicks();
    return RunOffer(platform, audio, game, definition, redraw_behind);
}

}  // namespace game
