// The trade center window: its layout, colours, input, drawing and modal loop.
#include "landed/windows/trade_center_window.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/log.hpp"
#include "core/resource_loaders.hpp"
#include "core/string_lookup.hpp"
#include "encounters/hail_text.hpp"
#include "landed/landed_services.hpp"
#include "landed/windows/quantity_dialog.hpp"
#include "missions/mission_availability.hpp"
#include "missions/windows/mission_windows.hpp"
#include "platform/font_cache.hpp"
#include "platform/picture_texture.hpp"
#include "platform/placement.hpp"
#include "platform/probe_publish.hpp"
#include "platform/sdl_audio.hpp"
#include "platform/sdl_texture.hpp"
#include "platform/services_button_art.hpp"
#include "platform/text_draw.hpp"
#include "scenario/game_state.hpp"
#include "scenario/player_cargo.hpp"
#include "scenario/scenario_tables.hpp"

namespace game {

namespace {

// Drawn only when DrawTradeCenter is given no redraw callback; with one, the callback paints what
// lies behind the window and this picture goes unused.
constexpr std::int16_t kBackdropPict = 8500;
constexpr std::int16_t kMessageList = 2002;
// Stellar ids count from here while disasters name their target by zero-based slot, so
// ActiveDisaster subtracts this before comparing: id 130 is slot 2.
constexpr std::int16_t kFirstStellarId = 128;
// A dialog larger than this is bad data, not a window.
constexpr float kLargestDialogSide = 4096.0f;

// DITL positions.
constexpr std::size_t kDonePosition = 0;
constexpr std::size_t kHeaderPosition = 2;
// The market rows take kMarketRowCount consecutive positions from here, and TradeCenterLayout_Load
// turns a position into a row number by subtracting this.
constexpr std::size_t kFirstRowPosition = 3;
constexpr std::size_t kStatusPosition = 11;
constexpr std::size_t kBuyPosition = 12;
constexpr std::size_t kSellPosition = 13;
constexpr std::size_t kPriceEventPosition = 14;

constexpr PcKeyCode kKeyUp = 0x61;
constexpr PcKeyCode kKeyDown = 0x66;
// Most units that one plain key press or click trades; holding Option with a key lifts the limit.
constexpr std::uint16_t kPlainQuantity = 10;

constexpr SDL_Color kLines{64, 64, 64, 255};
constexpr SDL_Color kHeadings{192, 192, 192, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kDisabledLabel{128, 128, 128, 255};
constexpr SDL_Color kBlack{0, 0, 0, 255};
constexpr TeskFontFamily kTextFamily = kFontFamilyGeneva;
constexpr float kTextSize = 9.0f;

// STR# 2002 entries.
constexpr std::uint16_t kTonEntry = 1;
// Used for every count of free tons other than exactly 1, zero included.
constexpr std::uint16_t kTonsEntry = 2;
constexpr std::uint16_t kEventTheEntry = 181;
constexpr std::uint16_t kEventHasEntry = 192;
constexpr std::uint16_t kEventRaisedEntry = 193;
constexpr std::uint16_t kEventLoweredEntry = 194;
constexpr std::uint16_t kCommodityHeading = 197;
constexpr std::uint16_t kFleetHeldHeading = 198;
constexpr std::uint16_t kHeldHeading = 199;
constexpr std::uint16_t kPriceHeading = 200;
constexpr std::uint16_t kLowWord = 201;
constexpr std::uint16_t kMediumWord = 202;
constexpr std::uint16_t kHighWord = 203;
constexpr std::uint16_t kRaisedWord = 204;
constexpr std::uint16_t kLoweredWord = 205;
constexpr std::uint16_t kCargoEntry = 364;
constexpr std::uint16_t kFleetSpaceEntry = 365;
constexpr std::uint16_t kShipSpaceEntry = 366;

// STR# 150 labels.
constexpr std::uint16_t kBuyLabel = 2;
constexpr std::uint16_t kSellLabel = 3;
constexpr std::uint16_t kDoneLabel = 5;

// A missing entry becomes an empty string, so a gap in the string list leaves a blank in the text
// instead of stopping the drawing.
std::string Message(std::uint16_t entry) {
    return Str_GetListEntry(kMessageList, entry).value_or(std::string());
}

void SetDrawColor(SDL_Renderer* renderer, SDL_Color color) {
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
}

// Resource colours carry no alpha here, so the result is made fully opaque.
SDL_Color FromRgb(const TeskRgbColor& rgb) {
    return SDL_Color{rgb.red, rgb.green, rgb.blue, 255};
}

// Half-open: the left and top edges are inside, the right and bottom ones are not.
bool Inside(const SDL_FRect& rect, SDL_FPoint point) {
    // With rows stacked edge to edge at y = 40, a click at exactly 40 belongs to the lower row
    // alone. A rect of zero width or height contains no point.
    return point.x >= rect.x && point.x < rect.x + rect.w && point.y >= rect.y && point.y < rect.y + rect.h;
}

void Outline(SDL_Renderer* renderer, const SDL_FRect& rect) {
    SetDrawColor(renderer, kLines);
    SDL_RenderRect(renderer, &rect);
}

// Measures the text in the same font, size and style that it draws with, then starts that far left
// of `right`: text 18 wide with `right` at 290 starts at 272. Changing the font in one of the two
// calls would break the column alignment.
void DrawRightAligned(SdlPlatform& platform, TeskFontCache& fonts, SDL_Color color, float right, float baseline,
                      const std::string& text) {
    const auto width = static_cast<float>(fonts.TextWidth(kTextFamily, kTextSize, 0, text));
    Text_Draw(platform, fonts, kTextFamily, kTextSize, 0, color, right - width, baseline, text);
}

// A running price event outranks the ordinary level, so such a row says raised or lowered whatever
// its level is. Any level that is neither Low nor High reads as medium.
std::uint16_t LevelWord(const MarketRow& row) {
    if (row.priceEventActive != 0) {
        return row.priceEventRaises != 0 ? kRaisedWord : kLoweredWord;
    }
    switch (static_cast<CommodityPriceLevel>(row.level)) {
        case CommodityPriceLevel::Low:
            return kLowWord;
        case CommodityPriceLevel::High:
            return kHighWord;
        default:
            return kMediumWord;
    }
}

// The first disaster now striking the market's stellar.
const Disaster* ActiveDisaster(const GameState& game, const TradeMarket& market) {
    // Ids below the first stellar would give a negative slot, so they are turned away before the
    // subtraction.
    if (market.stellarId < kFirstStellarId) {
        return nullptr;
    }
    const auto slot = static_cast<std::int16_t>(market.stellarId - kFirstStellarId);
    for (const Disaster& disaster : game.scenario.disasters) {
        // All three conditions must hold: the entry is loaded, it still has days left, and it
        // targets this slot. The scan stops at the first match, so when several disasters strike
        // one stellar, table order decides which is reported.
        if (disaster.loaded && disaster.days_left > 0 && disaster.target_stellar == slot) {
            return &disaster;
        }
    }
    return nullptr;
}

// Paints each row's background and border first and its text after. Only the first row draws a top
// line and only the last a bottom line, so the stacked rows read as one framed table without rules
// between them.
void DrawRows(SdlPlatform& platform, TeskFontCache& fonts, GameState& game, const TradeMarket& market,
              const TradeCenterLayout& layout, const TradeCenterColors& colors) {
    SDL_Renderer* renderer = platform.Renderer();
    for (int r = 0; r < kMarketRowCount; ++r) {
        const SDL_FRect& rect = layout.rows[static_cast<std::size_t>(r)];
        // The fill stays one unit inside the rect on every side, leaving the edge for the lines: a
        // 200 by 14 row at (5, 40) fills 198 by 12 from (6, 41).
        const SDL_FRect inset{rect.x + 1.0f, rect.y + 1.0f, rect.w - 2.0f, rect.h - 2.0f};
        SetDrawColor(renderer, r == market.selectedRow ? colors.selected : colors.row);
        SDL_RenderFillRect(renderer, &inset);
        SetDrawColor(renderer, kLines);
        // The last column inside the rect, not the one past it: x = 5 and width 200 give 204.
        const float right = rect.x + rect.w - 1.0f;
        const float bottom = rect.y + rect.h - 1.0f;
        SDL_RenderLine(renderer, rect.x, rect.y, rect.x, bottom);
        SDL_RenderLine(renderer, right, rect.y, right, bottom);
        if (r == 0) {
            SDL_RenderLine(renderer, rect.x, rect.y, right, rect.y);
        }
        if (r == kMarketRowCount - 1) {
            SDL_RenderLine(renderer, rect.x, bottom, right, bottom);
        }
        const MarketRow& row = market.rows[static_cast<std::size_t>(r)];
        // A price of zero means the commodity is not traded here. The row keeps its background and
        // border but stays empty, and TradeCenterInput_Decide ignores clicks on it by the same
        // test.
        if (row.price == 0) {
            continue;
        }
        const float baseline = rect.y + 10.0f;
        const float name_x = rect.x + (r < static_cast<int>(kCommodityCount) ? 7.0f : 6.0f);
        Text_Draw(platform, fonts, kTextFamily, kTextSize, 0, colors.text, name_x, baseline,
                  Trade_RowName(game, market, r));
        // A quantity of zero leaves the column blank. Columns are measured from the right edge: in
        // a row 300 wide starting at 0, the held quantity ends at 190, the level word starts at
        // 230 and the price ends at 290.
        if (const std::uint16_t held = Trade_HeldQuantity(game, market, r); held > 0) {
            DrawRightAligned(platform, fonts, colors.text, rect.x + rect.w - 110.0f, baseline, std::to_string(held));
        }
        Text_Draw(platform, fonts, kTextFamily, kTextSize, 0, colors.text, rect.x + rect.w - 70.0f, baseline,
                  Message(LevelWord(row)));
        DrawRightAligned(platform, fonts, colors.text, rect.x + rect.w - 10.0f, baseline, std::to_string(row.price));
    }
}

// `enabled` changes only the look. A click on a greyed button still reaches
// TradeCenterInput_Decide, where the quantity it works out determines whether anything is traded.
void DrawButton(SdlPlatform& platform, TeskFontCache& fonts, const ServicesButtonArt& art, const SDL_FRect& rect,
                std::uint16_t label_entry, std::string_view fallback, bool enabled) {
    art.DrawButton(platform, rect, enabled ? ButtonState::Normal : ButtonState::Disabled);
    DrawButtonLabel(platform, fonts, rect, Str_UiLabelOrDefault(label_entry, fallback),
                    enabled ? kWhite : kDisabledLabel);
}

// Reports where the controls are on screen. It maps the layout through the platform's current
// placement, so it has to run after DrawTradeCenter has set the window's placement and before
// anything else replaces it.
void PublishScreen(SdlPlatform& platform, GameState& game, const TradeMarket& market, const TradeCenterLayout& layout) {
    const Placement& placement = platform.placement;
    std::vector<ProbeScreenElement> elements;
    // The returned pointer is good only until the next call, because growing the vector may move
    // its elements. The row loop below finishes with each pointer before adding another.
    const auto add = [&](std::string id, const SDL_FRect& rect) {
        elements.push_back(ProbeElement_ToScreenElement(ProbeElement{std::move(id), placement.MapRect(rect)}));
        return &elements.back();
    };
    add("window", layout.window);
    add("done", layout.done);
    // Leaving goes through the Done button, so the same rect is published under both names.
    add("leave", layout.done);
    add("buy", layout.buy);
    add("sell", layout.sell);
    for (int r = 0; r < kMarketRowCount; ++r) {
        ProbeScreenElement* row = add("trade.row." + std::to_string(r), layout.rows[static_cast<std::size_t>(r)]);
        row->extra_text = Trade_RowName(game, market, r);
        row->flag_a = r == market.selectedRow;
    }
    // The seam has to see the elements before the probe does, since the probe call moves the
    // vector away.
    if (platform.seams.screen_published) {
        platform.seams.screen_published("trade_center", elements);
    }
    platform.probe.PublishScreen("trade_center", std::move(elements));
}

// What an open trade center owns; released on every way out.
struct TradeCenterResources {
    std::unique_ptr<SdlTexture> backdrop;
    std::unique_ptr<SdlTexture> frame;
    TradeCenterColors colors;
    ServicesButtonArt art;
    TeskFontCache fonts;
};

// Passes a missing texture on as null; DrawTradeCenter then skips the frame.
SDL_Texture* Raw(const std::unique_ptr<SdlTexture>& texture) {
    return texture ? texture->Get() : nullptr;
}

// Taking the difference first and reading it as signed keeps the test right when the 32-bit tick
// wraps: tick 5 against counter 0xFFFFFFFE gives 7, which is due, while tick 590 against 600 gives
// -10, which is not. A direct comparison would fail at the wrap. It holds while the two are less
// than 2^31 ticks apart.
bool OfferDue(const GameState& game) {
    return static_cast<std::int32_t>(game.tick_60hz - game.service_offer_counter) >= 0;
}

}  // namespace

// Builds the layout from the dialog's DLOG and the DITL it names. The result is all or nothing: a
// missing resource, an impossible window size or an unusable control rect yields nullopt, so
// drawing and hit testing can use every rect without checking it.
std::optional<TradeCenterLayout> TradeCenterLayout_Load() {
    const std::optional<DlogResource> dlog = Resource_LoadDlog(kTradeCenterDialogId);
    std::optional<std::vector<DitlItem>> items;
    if (dlog) {
        items = Resource_LoadDitl(dlog->ditl_id);
    }
    // Only the size of the DLOG bounds is used: left 100 and right 500 give a width of 400. The
    // window's own space starts at (0, 0) and DrawTradeCenter fits it to the screen. A missing
    // DLOG gives size zero, which the next test refuses.
    const float width = dlog ? static_cast<float>(dlog->right - dlog->left) : 0.0f;
    const float height = dlog ? static_cast<float>(dlog->bottom - dlog->top) : 0.0f;
    if (!items || width <= 0.0f || height <= 0.0f || width > kLargestDialogSide || height > kLargestDialogSide) {
        Log_Todo("Trade Center DLOG/DITL 0x3e9 unavailable; refusing to use a synthetic layout");
        return std::nullopt;
    }
    TradeCenterLayout layout;
    layout.window = SDL_FRect{0.0f, 0.0f, width, height};
    for (const DitlItem& item : *items) {
        const SDL_FRect rect{static_cast<float>(item.left), static_cast<float>(item.top),
                             static_cast<float>(item.right - item.left), static_cast<float>(item.bottom - item.top)};
        // Controls are recognised by their position in the DITL, not by type or text. Positions
        // that match nothing below are ignored.
        const std::uint64_t at = item.index;
        if (at == kDonePosition) {
            layout.done = rect;
        } else if (at == kHeaderPosition) {
            layout.header = rect;
        } else if (at >= kFirstRowPosition && at < kFirstRowPosition + kMarketRowCount) {
            // Position 5, for example, becomes row 2.
            layout.rows[at - kFirstRowPosition] = rect;
        } else if (at == kStatusPosition) {
            layout.status = rect;
        } else if (at == kBuyPosition) {
            layout.buy = rect;
        } else if (at == kSellPosition) {
            layout.sell = rect;
        } else if (at == kPriceEventPosition) {
            layout.priceEvent = rect;
        }
    }
    const bool rows_ok = std::all_of(layout.rows.begin(), layout.rows.end(),
                                     [](const SDL_FRect& row) { return row.w > 0.0f && row.h > 0.0f; });
    const bool others_ok = layout.header.w > 0.0f && layout.status.w > 0.0f && layout.priceEvent.w > 0.0f &&
                           layout.done.w > 0.0f && layout.buy.w > 0.0f && layout.sell.w > 0.0f;
    if (!rows_ok || !others_ok) {
        Log_Todo("Trade Center DITL 0x3e9 is missing a required control rect");
        return std::nullopt;
    }
    // Set only after every check has passed.
    layout.valid = true;
    return layout;
}

// Unlike a missing layout, missing colours do not keep the window from opening: the defaults of
// TradeCenterColors are returned with a warning in the log.
TradeCenterColors TradeCenterColors_Load() {
    const ColrStyle style = Resource_LoadColr();
    TradeCenterColors colors;
    if (!style.valid) {
        Log_Warn("c\\x9alr unavailable; using provisional trade-center colors");
        return colors;
    }
    colors.text = FromRgb(style.list_text);
    colors.row = FromRgb(style.list_background);
    colors.selected = FromRgb(style.list_selected);
    return colors;
}

// A maximum of 25 gives 10, 4 gives 4, and 0 gives 0, which RunTradeCenterDialog treats as no
// trade.
std::uint16_t TradeCenter_DefaultQuantity(std::uint16_t maximum) {
    return std::min(maximum, kPlainQuantity);
}

// Turns one event into a decision and leaves the market as it is; RunTradeCenterDialog applies the
// result. An event that means nothing here comes back with the default decision.
TradeCenterDecision TradeCenterInput_Decide(GameState& game, const TradeMarket& market, const TradeCenterLayout& layout,
                                            const UiInputEvent& event, SDL_FPoint click) {
    TradeCenterDecision decision;
    const short selected = market.selectedRow;
    // Fills in a buy or sell of the selected row. With Option and a maximum of 37, it asks and
    // passes 37 as the dialog's limit; with a maximum of 1 there is nothing to choose, so it
    // trades 1 without asking. Without Option the same 37 becomes 10.
    const auto trade = [&](TradeCenterAction action, bool option) {
        const std::uint16_t most = action == TradeCenterAction::Buy ? Trade_MaxBuyQuantity(game, market, selected)
                                                                    : Trade_MaxSellQuantity(game, market, selected);
        decision.action = action;
        decision.ask = option && most > 1;
        decision.quantity = option ? most : TradeCenter_DefaultQuantity(most);
    };
    switch (event.kind) {
        case UiInputKind::Return:
        case UiInputKind::Escape:
            decision.action = TradeCenterAction::Leave;
            break;
        case UiInputKind::Key:
            if (event.key_code == kKeyUp || event.key_code == kKeyDown) {
                decision.action = TradeCenterAction::Select;
                // Trade_CycleSelection moves this copy on from the current row, so the market's
                // own selection changes only when the caller applies the decision.
                decision.row = selected;
                Trade_CycleSelection(market, decision.row, event.key_code == kKeyUp ? 1 : 0);
            }
            break;
        case UiInputKind::Char:
            if (event.character == 'l' || event.character == 'L') {
                decision.action = TradeCenterAction::Leave;
            } else if (event.character == 'b') {
                trade(TradeCenterAction::Buy, event.option_held);
            } else if (event.character == 's') {
                trade(TradeCenterAction::Sell, event.option_held);
            }
            break;
        case UiInputKind::Click:
            if (Inside(layout.done, click)) {
                decision.action = TradeCenterAction::Leave;
            } else if (Inside(layout.buy, click)) {
                // Clicks trade the plain quantity even with Option held; only the keys can open
                // the quantity dialog.
                trade(TradeCenterAction::Buy, false);
            } else if (Inside(layout.sell, click)) {
                trade(TradeCenterAction::Sell, false);
            } else {
                for (int r = 0; r < kMarketRowCount; ++r) {
                    // A row without a price cannot become the selection, so clicking one leaves
                    // the current selection alone.
                    if (Inside(layout.rows[static_cast<std::size_t>(r)], click) &&
                        market.rows[static_cast<std::size_t>(r)].price != 0) {
                        decision.action = TradeCenterAction::Select;
                        decision.row = static_cast<short>(r);
                        break;
                    }
                }
            }
            break;
        default:
            break;
    }
    return decision;
}

// Paints from back to front: what lies behind, the frame picture, header, rows, status line, price
// event and buttons. It leaves the window's placement in force on return, which PublishScreen
// relies on. Without a renderer it does nothing.
void DrawTradeCenter(SdlPlatform& platform, TeskFontCache& fonts, const ServicesButtonArt& art, GameState& game,
                     const TradeMarket& market, const TradeCenterLayout& layout, const std::function<void()>& redraw,
                     SDL_Texture* backdrop, SDL_Texture* frame, const TradeCenterColors& colors) {
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }
    const FloatSize window = platform.WindowSize();
    if (redraw) {
        redraw();
    } else {
        // With no callback to paint the landed screen, the whole window is cleared and the
        // backdrop drawn under an unscaled placement of its own.
        platform.SetPlacement(Placement_ScaledWindow(window.width, window.height, 1.0f));
        platform.ApplyRenderScale();
        SetDrawColor(renderer, kBlack);
        SDL_RenderClear(renderer);
        DrawBackdropTexture(platform, backdrop);
    }
    // Has to follow the background, which is drawn under a different placement. From here on all
    // coordinates are the dialog's own, with (0, 0) at its top left corner.
    platform.SetPlacement(
        Placement_FitLogicalCanvas(layout.window.w, layout.window.h, window.width, window.height, platform.ui_scale));
    platform.ApplyRenderScale();
    if (frame != nullptr) {
        SDL_RenderTexture(renderer, frame, nullptr, &layout.window);
    }

    const SDL_FRect& header = layout.header;
    Outline(renderer, header);
    const float header_right = header.x + header.w;
    const float header_baseline = header.y + 12.0f;
    // True when escorts add cargo room to the player's ship. The held heading and the status line
    // then both speak of the fleet instead of the ship.
    const bool fleet_holds_more = Player_ShipCargoCapacity(game) < Player_FleetCargoCapacity(game);
    Text_Draw(platform, fonts, kTextFamily, kTextSize, 0, kHeadings, header.x + 7.0f, header_baseline,
              Message(kCommodityHeading));
    Text_Draw(platform, fonts, kTextFamily, kTextSize, 0, kHeadings, header_right - 123.0f, header_baseline,
              Message(fleet_holds_more ? kFleetHeldHeading : kHeldHeading));
    Text_Draw(platform, fonts, kTextFamily, kTextSize, 0, kHeadings, header_right - 70.0f, header_baseline,
              Message(kPriceHeading));

    DrawRows(platform, fonts, game, market, layout, colors);

    Outline(renderer, layout.status);
    // Cargo in use can exceed the capacity, so the difference is held at zero: 60 tons in a fleet
    // with room for 50 shows 0, not -10.
    const int free = std::max(static_cast<int>(Player_FleetCargoCapacity(game)) - Player_CargoTonsInUse(game), 0);
    const std::string status = Message(kCargoEntry) + ' ' +
                               Message(fleet_holds_more ? kFleetSpaceEntry : kShipSpaceEntry) + ": " +
                               std::to_string(free) + ' ' + Message(free == 1 ? kTonEntry : kTonsEntry);
    Text_Draw(platform, fonts, kTextFamily, kTextSize, 0, kWhite, layout.status.x + 7.0f, layout.status.y + 14.0f,
              status);

    if (const Disaster* disaster = ActiveDisaster(game, market)) {
        // The sentence is put together as disaster name, "has" entry, lowered or raised, "the"
        // entry, commodity name and a full stop. A value_4 of zero or less picks the lowered
        // wording, 1 or more the raised one.
        const std::string line = disaster->name + ' ' + Message(kEventHasEntry) + ' ' +
                                 Message(disaster->value_4 < 1 ? kEventLoweredEntry : kEventRaisedEntry) + ' ' +
                                 Message(kEventTheEntry) + ' ' +
                                 Commodity_DisplayName(static_cast<unsigned short>(disaster->commodity)) + '.';
        const SDL_FRect& area = layout.priceEvent;
        Text_DrawCentered(platform, fonts, kTextFamily, kTextSize, 0, kWhite, area.x, area.x + area.w, area.y + 16.0f,
                          line);
    }

    DrawButton(platform, fonts, art, layout.done, kDoneLabel, "Done", true);
    // Buy and Sell are judged afresh for the selected row on every draw, so their look follows
    // each trade and each change of selection.
    DrawButton(platform, fonts, art, layout.buy, kBuyLabel, "Buy", Trade_CanBuy(game, market, market.selectedRow));
    DrawButton(platform, fonts, art, layout.sell, kSellLabel, "Sell", Trade_CanSell(game, market, market.selectedRow));
}

// Mission_OfferAtLocation calls back with a mission definition to present, and the window's answer
// is handed back to it. `redraw` paints what shows behind the offer window.
void TradeCenter_OfferMissions(SdlPlatform& platform, SdlAudio& audio, GameState& game,
                               const std::function<void()>& redraw) {
    Mission_OfferAtLocation(game, kTradeCenterOfferLocation, platform.GameTicks(), [&](short definition) {
        return TeskMission_RunMissionOfferWindow(platform, audio, game, definition, redraw);
    });
}

// Runs the window until the player leaves, a quit is requested or the layout fails to load. The
// market is built once on opening; trades and selection then work on that copy, while each frame
// reads it again for drawing. Every return goes through `finish`, and a new way out must do the
// same or the pushed placement stays behind.
LandedExit RunTradeCenterDialog(SdlPlatform& platform, SdlAudio& audio, GameState& game, short stellar_id,
                                const std::function<void()>& redraw) {
    // Saved before anything is drawn, because DrawTradeCenter replaces the placement on every
    // frame.
    platform.PushPlacement(platform.placement);
    TradeMarket market = Trade_BuildMarket(game, stellar_id);
    // Held by pointer so that `finish` can free the textures and fonts at a chosen moment while
    // the lambdas still refer to them.
    auto resources = std::make_unique<TradeCenterResources>();
    resources->backdrop = Pict_LoadTexture(platform, kBackdropPict);
    resources->frame = Pict_LoadTexture(
        platform,
        static_cast<std::int16_t>(LandedService_FramePictId(static_cast<std::uint8_t>(LandedService::TradeCenter))));
    resources->colors = TradeCenterColors_Load();
    resources->art.Load(platform);

    std::optional<TradeCenterLayout> layout;
    // What the windows opened from here draw behind them: this dialog over the landed screen, once it
    // has a layout.
    const std::function<void()> draw_self = [&] {
        if (layout) {
            DrawTradeCenter(platform, resources->fonts, resources->art, game, market, *layout, redraw,
                            Raw(resources->backdrop), Raw(resources->frame), resources->colors);
        } else if (redraw) {
            redraw();
        }
    };
    const auto finish = [&](LandedExit exit) {
        // After this `draw_self` must not run again, as it dereferences the resources.
        resources.reset();
        platform.PopPlacement();
        return exit;
    };

    // Offers come before the first layout is loaded, so only the landed screen shows behind them.
    // A quit requested during an offer is caught by the first test in the loop.
    TradeCenter_OfferMissions(platform, audio, game, draw_self);
    while (true) {
        if (platform.QuitRequested()) {
            return finish(LandedExit::Quit);
        }
        // Milliseconds to sixtieths of a second: 1500 ms becomes 90. Multiplying first keeps the
        // precision that dividing first would lose. It must be refreshed before OfferDue reads it.
        game.tick_60hz = static_cast<std::uint32_t>(platform.GameTicks() * 60 / 1000);
        if (OfferDue(game)) {
            TradeCenter_OfferMissions(platform, audio, game, draw_self);
        }
        // Loaded anew on each pass, so a failure closes the window even after it has been showing.
        layout = TradeCenterLayout_Load();
        if (!layout) {
            return finish(LandedExit::BackToMenu);
        }
        // The order matters: drawing sets the placement, publishing maps the controls through it,
        // and presenting then shows the frame.
        draw_self();
        PublishScreen(platform, game, market, *layout);
        platform.Present();

        // Handles all waiting events before the next frame. Each one is decided on the market as
        // the previous one left it, so a second buy in the same batch is limited by what the first
        // used up.
        while (const std::optional<UiInputEvent> event = platform.PollEvent()) {
            const TradeCenterDecision decision =
                TradeCenterInput_Decide(game, market, *layout, *event, platform.MousePosition());
            std::uint16_t quantity = decision.quantity;
            if (decision.ask) {
                // The dialog gets the maximum as its limit and its answer replaces the quantity;
                // an answer of zero trades nothing.
                quantity = RunQuantityDialog(platform, static_cast<std::int16_t>(decision.quantity), draw_self);
            }
            switch (decision.action) {
                case TradeCenterAction::Leave:
                    // Returns at once, leaving any events still queued unread.
                    return finish(LandedExit::BackToMenu);
                case TradeCenterAction::Select:
                    market.selectedRow = decision.row;
                    break;
                case TradeCenterAction::Buy:
                    if (quantity > 0) {
                        Trade_BuyCommodity(game, market, market.selectedRow, static_cast<short>(quantity));
                    }
                    break;
                case TradeCenterAction::Sell:
                    if (quantity > 0) {
                        Trade_SellCommodity(game, market, market.selectedRow, static_cast<short>(quantity));
                    }
                    break;
                case TradeCenterAction::None:
                    break;
            }
            // Leaves only the event loop, so no further queued event can trade after a quit
            // request, which may also have come from the quantity dialog. The test at the top of
            // the outer loop then returns Quit.
            if (platform.QuitRequested()) {
                break;
            }
        }
        platform.DelayFrame();
    }
}

}  // namespace game
