// The store dialog: its input, its purchases and sales, the missions offered while it is open, and
// its modal loop.
#include "landed/windows/store_window.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/resource_loaders.hpp"
#include "landed/service_text.hpp"
#include "landed/store_window_rules.hpp"
#include "landed/windows/quantity_dialog.hpp"
#include "landed/windows/ship_name_dialog.hpp"
#include "landed/windows/shipyard_info_window.hpp"
#include "missions/mission_availability.hpp"
#include "missions/mission_text.hpp"
#include "missions/windows/mission_windows.hpp"
#include "platform/font_cache.hpp"
#include "platform/picture_texture.hpp"
#include "platform/sdl_audio.hpp"
#include "platform/services_button_art.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "scenario/store_prices.hpp"
#include "scenario/store_transactions.hpp"
#include "ui/text_reader.hpp"

namespace game {

namespace {

// Runs one store visit as a modal loop: it opens a session, shows a frame, empties the queue of
// input and starts over. StoreInput_Decide turns each event into a decision without touching any
// state, and RunStoreDialog applies it to the session or the game. Session, texture cache, fonts
// and description live for the whole visit and are shared with the inner windows through a redraw
// callback. Once running, the loop ends on a leave command, a bought ship or a quit.
constexpr std::int16_t kStoreBackdropPict = 8500;
constexpr PcKeyCode kKeyUp = 0x61;
constexpr PcKeyCode kKeyLeft = 0x63;
constexpr PcKeyCode kKeyRight = 0x64;
constexpr PcKeyCode kKeyDown = 0x66;

// Lets a picture that failed to load be passed on as null, which the drawing accepts.
SDL_Texture* Raw(const std::unique_ptr<SdlTexture>& texture) {
    return texture ? texture->Get() : nullptr;
}

// Folds only the ASCII letters, independent of the locale; other bytes come back unchanged.
unsigned char Lower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Fields not named here, the cell and the direction, keep the defaults of StoreInputDecision.
StoreInputDecision Action(StoreAction action, bool option = false) {
    StoreInputDecision decision;
    decision.action = action;
    decision.option = option;
    return decision;
}

// The price depends on how the store was opened: the same ship class has one price for hire and
// another for sale, so the session's mode has to be looked at and not only the id.
std::int32_t ItemPrice(const GameState& game, const LandedStoreSession& session, std::int16_t stellar_id,
                       std::int16_t id) {
    if (session.kind == kStoreKindOutfitter) {
        return Store_OutfitPrice(game, stellar_id, id);
    }
    return session.shipyard_mode == kShipyardModeForHire ? Store_EscortHirePrice(game, stellar_id, id)
                                                          : Store_ShipPrice(game, stellar_id, id);
}

// Uses the record's name field, not the label drawn under the thumbnails, so the two texts can
// differ. Unknown ids give an empty string.
std::string ItemName(const GameState& game, const LandedStoreSession& session, std::int16_t id) {
    if (session.kind == kStoreKindOutfitter) {
        const Outfit* outfit = Scenario_FindOutfit(game.scenario, id);
        return outfit != nullptr ? outfit->name : std::string();
    }
    const ShipClass* ship_class = Scenario_FindShipClass(game.scenario, id);
    return ship_class != nullptr ? ship_class->name : std::string();
}

// Hands the store's screen to the probe harness (inert in this build): the window, the buttons and
// one element per visible cell with its item's name and price.
void PublishStoreScreen(SdlPlatform& platform, const GameState& game, const LandedStoreSession& session,
                        std::int16_t stellar_id, const StoreLayout& layout) {
    // The rectangles are mapped through whatever placement is current, so the store's own must be
    // set before the call; the main loop does that just ahead of it.
    const Placement& placement = platform.placement;
    std::vector<ProbeScreenElement> elements;
    const auto add = [&](std::string id, const SDL_FRect& logical) {
        const SDL_FRect rect = placement.MapRect(logical);
        ProbeScreenElement element;
        element.id = std::move(id);
        element.x = rect.x;
        element.y = rect.y;
        element.width = rect.w;
        element.height = rect.h;
        elements.push_back(std::move(element));
        // This pointer is good only until the next add, which may make the vector move its
        // elements. The cell loop finishes with it before adding another.
        return &elements.back();
    };
    add("window", layout.window);
    add("done", layout.doneButton);
    add("leave", layout.doneButton);
    add("buy", layout.buyButton);
    add("sell_or_info", layout.sellOrInfoButton);
    add("previous", layout.previousButton);
    add("next", layout.nextButton);
    const auto count = static_cast<std::int64_t>(session.items.size());
    // Stops at the last item, so a short list publishes fewer cells. Empty slots are published
    // too, although the drawing leaves them blank.
    for (int cell = 0; cell < kStoreGridCells && session.first_visible + cell < count; ++cell) {
        const std::int16_t id = session.items[static_cast<std::size_t>(session.first_visible + cell)];
        ProbeScreenElement* element = add("store.slot." + std::to_string(cell), StoreLayout_CellRect(layout, cell));
        element->flag_a = true;
        // The test for -1 matters because an empty slot and an empty selection share that value;
        // without it every empty slot would count as selected when nothing is.
        element->flag_b = id != -1 && id == session.selected_item;
        element->extra_text = ItemName(game, session, id);
        element->value = ItemPrice(game, session, stellar_id, id);
    }
    const char* screen = session.kind == kStoreKindOutfitter                     ? "outfitter"
                         : session.shipyard_mode == kShipyardModeForHire ? "shipyard_hire"
                                                                                 : "shipyard";
    if (platform.seams.screen_published) {
        // Called before the line below moves the elements away; in the other order the callback
        // would get an emptied list.
        platform.seams.screen_published(screen, elements);
    }
    platform.probe.PublishScreen(screen, std::move(elements));
}

}  // namespace

// The point is in the store's logical canvas, like the layout. Whether an action is allowed at the
// moment is not considered here: a click on a greyed button still returns its action, and the
// caller has to check.
StoreInputDecision StoreInput_Decide(const UiInputEvent& event, float x, float y, const StoreLayout& layout,
                                     bool outfitter) {
    switch (event.kind) {
        case UiInputKind::Escape:
            return Action(StoreAction::Leave);
        case UiInputKind::Char:
            switch (Lower(event.character)) {
                case 'l':
                    return Action(StoreAction::Leave);
                case 'p':
                    return Action(StoreAction::ScrollUp);
                case 'n':
                    return Action(StoreAction::ScrollDown);
                case 'b':
                    // Buying and the shared sell or info action are the letter commands that carry
                    // the Option key, since it asks for a quantity.
                    return Action(StoreAction::Buy, event.option_held);
                case 's':
                    // The keys s and i give the same action, as sell and info share one button;
                    // each works only in the store that shows its label.
                    return outfitter ? Action(StoreAction::SellOrInfo, event.option_held) : Action(StoreAction::None);
                case 'i':
                    return outfitter ? Action(StoreAction::None) : Action(StoreAction::SellOrInfo, event.option_held);
                default:
                    return Action(StoreAction::None);
            }
        case UiInputKind::Key: {
            // Prepared for the arrows alone. Another key returns None instead, so this decision's
            // preset direction cannot move the selection by accident.
            StoreInputDecision decision = Action(StoreAction::Move);
            switch (event.key_code) {
                case kKeyUp:
                    decision.direction = StoreGridDirection::Up;
                    return decision;
                case kKeyDown:
                    decision.direction = StoreGridDirection::Down;
                    return decision;
                case kKeyLeft:
                    decision.direction = StoreGridDirection::Left;
                    return decision;
                case kKeyRight:
                    decision.direction = StoreGridDirection::Right;
                    return decision;
                default:
                    return Action(StoreAction::None);
            }
        }
        case UiInputKind::Click: {
            const bool option = event.option_held;
            if (StoreRect_Contains(layout.doneButton, x, y)) {
                return Action(StoreAction::Leave, option);
            }
            if (StoreRect_Contains(layout.previousButton, x, y)) {
                return Action(StoreAction::ScrollUp, option);
            }
            if (StoreRect_Contains(layout.nextButton, x, y)) {
                return Action(StoreAction::ScrollDown, option);
            }
            if (StoreRect_Contains(layout.grid, x, y)) {
                StoreInputDecision decision = Action(StoreAction::SelectCell, option);
                // Cells overlap by one pixel on their shared borders, and the lower number wins:
                // at x = 92 in the top row both cell 0 (9 up to 93) and cell 1 (from 92) match,
                // and cell 0 is chosen.
                for (int cell = 0; cell < kStoreGridCells; ++cell) {
                    if (StoreRect_Contains(StoreLayout_CellRect(layout, cell), x, y)) {
                        decision.cell = cell;
                        break;
                    }
                }
                return decision;
            }
            if (StoreRect_Contains(layout.buyButton, x, y)) {
                return Action(StoreAction::Buy, option);
            }
            if (StoreRect_Contains(layout.sellOrInfoButton, x, y)) {
                return Action(StoreAction::SellOrInfo, option);
            }
            // A click outside the buttons and the grid changes nothing, so the selection survives
            // it.
            return Action(StoreAction::None);
        }
        default:
            return Action(StoreAction::None);
    }
}

void ShowOutfitSaleRefusal(SdlPlatform& platform, GameState& game, std::int16_t outfit_id,
                           const OutfitSaleResult& result, const std::function<void()>& redraw) {
    const std::string text = Store_SaleRefusalText(game, outfit_id, result);
    // An empty text opens no window, which lets the caller pass on every sale result without first
    // asking whether it was refused.
    if (!text.empty()) {
        TeskTextReader_RunWindow(platform, game, text, false, redraw, 0, false);
    }
}

// Blocks until the visit is over. The hire flag matters only for the shipyard, where it selects
// the mode of the session and the notice for an empty list.
LandedExit RunStoreDialog(SdlPlatform& platform, SdlAudio& audio, GameState& game, LandedService service,
                          short stellar_id, const std::function<void()>& redraw, bool hire) {
    const bool outfitter = service == LandedService::Outfitter;
    // Lives as long as the function, so the caller's placement is covered on each return path, the
    // early ones included.
    const PlacementScope scope(platform, platform.placement);
    LandedStoreSession session =
        outfitter ? Store_OpenOutfitterSession(game, stellar_id)
                  : Store_OpenShipyardSession(game, stellar_id, hire ? kShipyardModeForHire : kShipyardModeForSale);
    // A shipyard with nothing to offer shows its notice, if there is one, and does not open. An
    // outfitter opens even with an empty list.
    if (!outfitter && session.items.empty()) {
        const std::string notice = Str_ServiceText(hire ? 223 : 222);
        if (!notice.empty()) {
            TeskTextReader_RunWindow(platform, game, notice, false, redraw, 0, false);
        }
        return LandedExit::BackToMenu;
    }

    const std::unique_ptr<SdlTexture> backdrop = Pict_LoadTexture(platform, kStoreBackdropPict);
    const std::unique_ptr<SdlTexture> frame = Pict_LoadTexture(
        platform, static_cast<std::int16_t>(LandedService_FramePictId(static_cast<std::uint8_t>(service))));
    const StoreColors colors = Store_GridColors(Resource_LoadColr());
    // Made anew for each visit, which keeps outfit and ship ids from meeting in one cache.
    StoreTextureCache cache;
    ServicesButtonArt art;
    art.Load(platform);
    TeskFontCache fonts;
    std::string description;
    // Matches the empty description, so a visit that starts without a selection has nothing to
    // load.
    std::int16_t description_id = -1;
    const std::optional<std::int16_t> offer_location = Store_OfferLocation(session);

    // Captures by reference, so it shows the session and description as they are when called, even
    // after the session has been replaced. It must not be used after this function returns. Inner
    // windows call it to paint the store behind themselves.
    const std::function<void()> store_redraw = [&] {
        DrawStoreFrame(platform, fonts, art, game, session, stellar_id, cache, redraw, Raw(backdrop), Raw(frame),
                       description, colors.grid, colors.highlight);
    };
    const auto offer_missions = [&] {
        if (!offer_location) {
            return;
        }
        Mission_OfferAtLocation(game, *offer_location, platform.GameTicks(), [&](short definition) {
            return TeskMission_RunMissionOfferWindow(platform, audio, game, definition, store_redraw);
        });
    };
    // How many copies one Option-buy or Option-sell asks for; 0 or less does nothing.
    const auto quantity = [&](const StoreQuantity& rule) -> std::int16_t {
        // Without a question the rule's own count is the answer.
        if (!rule.ask) {
            return rule.count;
        }
        const std::uint16_t chosen = RunQuantityDialog(platform, rule.count, store_redraw);
        // The dialog's answer is capped at the rule's count: with a count of 5, a choice of 9
        // becomes 5. Both are compared as unsigned and then turned back into the signed type the
        // transactions take.
        return static_cast<std::int16_t>(std::min<std::uint16_t>(chosen, static_cast<std::uint16_t>(rule.count)));
    };

    // Comes before the first frame is built, so a mission window opened here has the store behind
    // it with its description still empty.
    offer_missions();
    if (platform.QuitRequested()) {
        return LandedExit::Quit;
    }

    while (!platform.QuitRequested()) {
        // Converts thousandths to sixtieths, multiplying first so that the fraction is not lost
        // early: 2500 becomes 150.
        game.tick_60hz = static_cast<std::uint32_t>(platform.GameTicks() * 60 / 1000);
        // The difference is taken unsigned and read as signed, so the test survives the counter
        // wrapping round. With a tick of 5 and a due time 10 ticks earlier, just below the wrap,
        // it gives 10 and is due, where comparing the values directly would say not yet.
        if (offer_location && static_cast<std::int32_t>(game.tick_60hz - game.service_offer_counter) >= 0) {
            offer_missions();
        }
        // Set again on each pass, as a mission window may have run since the last one; the
        // publishing below maps through it.
        Store_UsePlacement(platform, outfitter);
        const StoreLayout layout = MakeStoreLayout(outfitter);
        PublishStoreScreen(platform, game, session, stellar_id, layout);
        // The text is loaded and its conditional blocks are applied only when the selection
        // changes, not on every frame. It is cleared first, so an item without a description does
        // not keep the previous one's.
        if (session.selected_item != description_id) {
            description.clear();
            if (const std::optional<std::int16_t> desc_id = Store_DescriptionId(session, session.selected_item)) {
                if (std::optional<DescResource> desc = Resource_LoadDesc(*desc_id)) {
                    description = std::move(desc->text);
                    Text_ApplyConditionalBlocks(game, description);
                }
            }
            // Noted even when nothing was found, so a missing description is not looked for again
            // each frame.
            description_id = session.selected_item;
        }
        store_redraw();
        platform.Present();

        // Handles all waiting events before the next frame is drawn, so several key presses can
        // act between two frames. The layout from above stays right, because the kind of store
        // does not change during a visit.
        while (!platform.QuitRequested()) {
            const std::optional<UiInputEvent> event = platform.PollEvent();
            if (!event) {
                break;
            }
            // Inner windows restore the store's placement; the mouse is read in it.
            Store_UsePlacement(platform, outfitter);
            const SDL_FPoint mouse = platform.MousePosition();
            const StoreInputDecision decision = StoreInput_Decide(*event, mouse.x, mouse.y, layout, outfitter);
            // Taken before the action runs, so the whole transaction works on the item that was
            // selected when the input arrived.
            const std::int16_t selected = session.selected_item;
            switch (decision.action) {
                case StoreAction::None:
                    break;
                case StoreAction::Leave:
                    // The outfitter's closing step belongs to this exit, for the key, Escape and
                    // the Done button alike.
                    if (outfitter) {
                        Store_AfterOutfitChange(game);
                    }
                    return LandedExit::BackToMenu;
                case StoreAction::ScrollUp:
                    session.ScrollUp();
                    break;
                case StoreAction::ScrollDown:
                    session.ScrollDown();
                    break;
                case StoreAction::Move:
                    session.MoveSelection(decision.direction);
                    break;
                case StoreAction::SelectCell:
                    // A cell of 0 or more picks that visible cell; a negative one means that no
                    // cell was hit and drops the selection.
                    if (decision.cell >= 0) {
                        session.SelectCell(static_cast<std::size_t>(decision.cell));
                    } else {
                        session.ClearSelection();
                    }
                    break;
                case StoreAction::Buy: {
                    // Has to be checked here, since the b key and a click on the greyed button
                    // both arrive as a buy action.
                    if (selected == -1 || !Store_CanBuySelected(game, session, stellar_id)) {
                        break;
                    }
                    if (outfitter) {
                        // One copy without Option. With it, the quantity rule decides, and a
                        // result of 0 or less buys nothing and leaves the items alone.
                        const std::int16_t count =
                            decision.option ? quantity(Store_BuyQuantityFor(game, stellar_id, selected)) : 1;
                        if (count > 0) {
                            Store_BuyOutfit(game, stellar_id, selected, count);
                            Store_RefreshSessionItems(game, session, stellar_id);
                        }
                    } else if (session.shipyard_mode == kShipyardModeForHire) {
                        // A result of -1 means nobody was hired, and the session stays as it was.
                        // Otherwise a fresh session replaces it, so the old selection and scroll
                        // position are not carried over.
                        if (Store_HireEscort(game, stellar_id, selected) != -1) {
                            session = Store_OpenShipyardSession(game, stellar_id, kShipyardModeForHire);
                        }
                    } else if (const ShipClass* ship_class = Scenario_FindShipClass(game.scenario, selected)) {
                        const std::optional<std::string> name =
                            RunShipNameDialog(platform, game, *ship_class, store_redraw);
                        // The name is asked for before any purchase: closing the dialog without
                        // one buys nothing. A completed purchase ends the visit, while a failed
                        // one leaves the store open.
                        if (name && Store_BuyShip(game, stellar_id, selected, *name)) {
                            return LandedExit::BackToMenu;
                        }
                    }
                    break;
                }
                case StoreAction::SellOrInfo: {
                    if (selected == -1) {
                        break;
                    }
                    if (!outfitter) {
                        // Gets the caller's redraw and the store's textures, not store_redraw,
                        // because this window draws the store behind itself from those parts.
                        RunShipyardInfoDialog(platform, game, session, stellar_id, redraw, Raw(backdrop), Raw(frame),
                                              cache, fonts, art, description, colors.grid, colors.highlight);
                        break;
                    }
                    // One copy without Option; with it, the number held sets the rule for how many
                    // can be asked for.
                    const std::int16_t count =
                        decision.option ? quantity(Store_SellQuantity(Store_HeldCount(game, selected))) : 1;
                    if (count <= 0) {
                        break;
                    }
                    // Unlike buying, there is no check beforehand: the sale itself decides, and
                    // its result carries the reason for a refusal to the next call.
                    const OutfitSaleResult result = Store_SellOutfit(game, session, stellar_id, selected, count);
                    ShowOutfitSaleRefusal(platform, game, selected, result, store_redraw);
                    // Done after every attempt, refused or not, and only once the refusal window
                    // has closed.
                    Store_RefreshSessionItems(game, session, stellar_id);
                    break;
                }
            }
        }
        // Skips the frame delay when a quit came in during the events, so the dialog closes at
        // once.
        if (platform.QuitRequested()) {
            break;
        }
        platform.DelayFrame();
    }
    // Nothing is saved after a quit, so the outfitter's closing step is skipped.
    return LandedExit::Quit;
}

}  // namespace game
