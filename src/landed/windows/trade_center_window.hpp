// The trade center, where the player buys and sells commodities and special cargo at a stellar: eight
// market rows, Buy, Sell and Done, a cargo line and a price-event line, laid out by DLOG/DITL 1001 over
// the landed screen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include <SDL3/SDL_pixels.h>
#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_render.h>

#include "landed/landed_context.hpp"
#include "landed/trade_market.hpp"
#include "platform/sdl_platform.hpp"

namespace game {

class SdlAudio;
class ServicesButtonArt;
class TeskFontCache;
struct GameState;

inline constexpr std::int16_t kTradeCenterDialogId = 1001;
// Where the trade center offers missions.
inline constexpr std::int16_t kTradeCenterOfferLocation = 4;

// The geometry of the dialog's canvas, from the DLOG's size and the DITL's items at positions 0 and
// 2..14; every rectangle is in canvas coordinates.
struct TradeCenterLayout {
    SDL_FRect window{0.0f, 0.0f, 0.0f, 0.0f};
    SDL_FRect header{0.0f, 0.0f, 0.0f, 0.0f};
    std::array<SDL_FRect, kMarketRowCount> rows{};
    SDL_FRect status{0.0f, 0.0f, 0.0f, 0.0f};
    SDL_FRect priceEvent{0.0f, 0.0f, 0.0f, 0.0f};
    SDL_FRect done{0.0f, 0.0f, 0.0f, 0.0f};
    SDL_FRect buy{0.0f, 0.0f, 0.0f, 0.0f};
    SDL_FRect sell{0.0f, 0.0f, 0.0f, 0.0f};
    bool valid = false;
};

// The text, row and selected-row colours.
struct TradeCenterColors {
    SDL_Color text{255, 255, 255, 255};
    SDL_Color row{0, 0, 0, 255};
    SDL_Color selected{128, 0, 0, 255};
};

// The layout, or nothing (with a Todo line) when DLOG/DITL 1001 is missing or a required rectangle is
// empty: there is no built-in layout.
std::optional<TradeCenterLayout> TradeCenterLayout_Load();

// The colours of the interface colour resource, or the provisional ones with a Warn line.
TradeCenterColors TradeCenterColors_Load();

// min(maximum, 10): what Buy, Sell and the plain keys trade.
std::uint16_t TradeCenter_DefaultQuantity(std::uint16_t maximum);

enum class TradeCenterAction : std::uint8_t {
    None = 0,
    Leave = 1,
    Select = 2,  // `row` is the new selection
    Buy = 3,
    Sell = 4,
};

// What one input event does. For Buy and Sell: `ask` opens the quantity dialog with `quantity` as its
// maximum; otherwise `quantity` units are traded (none when 0).
struct TradeCenterDecision {
    TradeCenterAction action = TradeCenterAction::None;
    short row = 0;
    std::uint16_t quantity = 0;
    bool ask = false;

    bool operator==(const TradeCenterDecision&) const = default;
};

// The decision for `event` with the market as it stands; `click` is the canvas point of a click.
TradeCenterDecision TradeCenterInput_Decide(GameState& game, const TradeMarket& market, const TradeCenterLayout& layout,
                                            const UiInputEvent& event, SDL_FPoint click);

// One frame of the trade center over the landed screen (`redraw`), or over the backdrop without one.
void DrawTradeCenter(SdlPlatform& platform, TeskFontCache& fonts, const ServicesButtonArt& art, GameState& game,
                     const TradeMarket& market, const TradeCenterLayout& layout, const std::function<void()>& redraw,
                     SDL_Texture* backdrop, SDL_Texture* frame, const TradeCenterColors& colors);

// Offers the missions of the trade center once, each in the offer window drawn over `redraw`.
void TradeCenter_OfferMissions(SdlPlatform& platform, SdlAudio& audio, GameState& game,
                               const std::function<void()>& redraw);

// Runs the trade center of stellar `stellar_id` over the landed screen, which `redraw` draws: BackToMenu
// when the player leaves or the layout is missing, Quit on a quit request.
LandedExit RunTradeCenterDialog(SdlPlatform& platform, SdlAudio& audio, GameState& game, short stellar_id,
                                const std::function<void()>& redraw);

}  // namespace game
