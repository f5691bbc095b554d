// What the store window shows and asks that needs no window: the item names split over two lines,
// the buy and sell quantities, the text of a refused sale, the price and status lines beside the
// picture, which buttons act, and where the descriptions and mission offers come from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct GameState;
struct LandedStoreSession;
struct OutfitSaleResult;

// The player's count of the outfit; 0 for an id outside the outfit slots.
std::int16_t Store_HeldCount(const GameState& game, std::int16_t outfit_id);

// A grid label split at its first backslash-n (two characters, looked for first) or line feed.
// `two_lines` when a second part follows; otherwise `first` is the whole text, or the part before a
// trailing separator.
struct StoreNameLines {
    std::string first;
    std::string second;
    bool two_lines = false;

    bool operator==(const StoreNameLines&) const = default;
};

StoreNameLines StoreName_Split(std::string_view text);

// A line of a two-line name is drawn bright when its first byte is a letter or digit of the C
// locale (bytes from 0x80 never are); an empty line is not.
bool StoreName_IsBright(std::string_view line);

// How many copies one Option-buy or Option-sell asks for: `count` at once, or up to `count` through
// the quantity dialog when `ask`.
struct StoreQuantity {
    std::int16_t count = 1;
    bool ask = false;

    bool operator==(const StoreQuantity&) const = default;
};

// What the credits buy at `price` (all of 32000 when the price is below 1), within the outfit's
// maximum over the held count and within the player's limit: 1 without asking when that is 1 or
// less.
StoreQuantity Store_BuyQuantity(std::int32_t credits, std::int32_t price, std::int16_t outfit_max,
                                std::int16_t held, std::int16_t limit);
// At most 32000 of the held copies; 1 without asking when the player holds 1 or less.
StoreQuantity Store_SellQuantity(std::int16_t held);

// The same rule read from the game: the outfit's price at the stellar, its maximum, the held count
// and the player's limit (`Player_OutfitLimit`'s most copies allowed).
StoreQuantity Store_BuyQuantityFor(const GameState& game, std::int16_t stellar_id, std::int16_t outfit_id);

// Why a sale stopped, for the player; empty when nothing needs saying.
std::string Store_SaleRefusalText(const GameState& game, std::int16_t sold_outfit_id, const OutfitSaleResult& result);

// One price or status line of the box under the picture: a label at the box's left and a value
// 70 px further, on the baseline `y` below the box's top.
struct StoreInfoLine {
    float y = 0.0f;
    std::string label;
    std::string value;

    bool operator==(const StoreInfoLine&) const = default;
};

inline constexpr float kStoreStatusLineY = 93.0f;

struct StoreInfo {
    std::vector<StoreInfoLine> lines;
    std::string status;  // drawn alone at kStoreStatusLineY; empty for none

    bool operator==(const StoreInfo&) const = default;
};

// The lines for the selected item: prices, credits and masses in the outfitter with the limit or
// mass status; price, trade-in, difference and credits in the shipyard (none for the player's own
// class); the hire price and credits in hire mode. Nothing without a selection.
StoreInfo Store_InfoLines(const GameState& game, const LandedStoreSession& session, std::int16_t stellar_id);

// Whether Buy acts on the selection: the outfitter sells here and the outfit may be bought; an
// escort may be hired and the player has room for one more; the ship may be bought.
bool Store_CanBuySelected(const GameState& game, const LandedStoreSession& session, std::int16_t stellar_id);

// Which of the store's buttons act (Done always does).
struct StoreButtonStates {
    bool buy = false;
    bool sell_or_info = false;  // Sell in the outfitter (held and sellable), Info in the shipyard
    bool previous = false;
    bool next = false;

    bool operator==(const StoreButtonStates&) const = default;
};

StoreButtonStates Store_ButtonStates(const GameState& game, const LandedStoreSession& session,
                                     std::int16_t stellar_id);

// The dësc describing the item: outfit id + 2872, class id + 12872, or + 13872 for escorts for hire;
// nothing for ids below 128.
std::optional<std::int16_t> Store_DescriptionId(const LandedStoreSession& session, std::int16_t item_id);

// Where the store offers missions: the outfitter 6, the shipyard 5, escorts for hire nowhere.
std::optional<std::int16_t> Store_OfferLocation(const LandedStoreSession& session);

// The Buy button's label (STR# 150 entry 2 "Buy", 4 "Buy Ship" or 13 "Hire Escort") and the
// Sell/Info button's (3 "Sell" or 48 "Info").
std::string Store_BuyLabel(const LandedStoreSession& session);
std::string Store_SellOrInfoLabel(const LandedStoreSession& session);

}  // namespace game
