// The stores of a spaceport: the outfitter, the shipyard, and the escorts for hire that the bar lists.
#pragma once

#include <cstdint>
#include <functional>

#include "landed/landed_context.hpp"
#include "landed/landed_services.hpp"
#include "landed/windows/store_drawing.hpp"
#include "platform/sdl_platform.hpp"
#include "scenario/store_rules.hpp"

namespace game {

class SdlAudio;
struct GameState;
struct OutfitSaleResult;

// What one input event asks of the store.
enum class StoreAction : std::uint8_t {
    None = 0,
    Leave = 1,
    ScrollUp = 2,
    ScrollDown = 3,
    Move = 4,        // `direction`
    SelectCell = 5,  // `cell`, or -1 for a click on the grid outside every cell
    Buy = 6,
    SellOrInfo = 7,  // Sell in the outfitter, the information window in the shipyard
};

struct StoreInputDecision {
    StoreAction action = StoreAction::None;
    StoreGridDirection direction = StoreGridDirection::Up;
    int cell = -1;
    bool option = false;  // Option was held (characters and clicks only)

    bool operator==(const StoreInputDecision&) const = default;
};

// Keys after tolower: Escape and "l" leave, "p" and "n" page, the arrows move, "b" buys, "s" sells
// (outfitter) and "i" informs (shipyard). Clicks at the logical point (x, y) are tried on Done, the
// page buttons, the grid (its first cell holding the point), Buy and Sell/Info in that order.
StoreInputDecision StoreInput_Decide(const UiInputEvent& event, float x, float y, const StoreLayout& layout,
                                     bool outfitter);

// Explains a refused sale in the text reader over what `redraw` draws; nothing for a sale that went
// through.
void ShowOutfitSaleRefusal(SdlPlatform& platform, GameState& game, std::int16_t outfit_id,
                           const OutfitSaleResult& result, const std::function<void()>& redraw);

// Runs the outfitter (service Outfitter) or the shipyard (any other service; with `hire` the escorts
// for hire) of stellar `stellar_id` over what `redraw` draws: BackToMenu when the player leaves or
// buys a ship, Quit on a quit request, never Launch. The placement is as it was on every way out.
LandedExit RunStoreDialog(SdlPlatform& platform, SdlAudio& audio, GameState& game, LandedService service,
                          short stellar_id, const std::function<void()>& redraw, bool hire);

}  // namespace game
