// The store window's texts, quantities, info lines and button states.
#include "landed/store_window_rules.hpp"

#include <algorithm>
#include <string>

#include "core/string_lookup.hpp"
#include "encounters/boarding_rules.hpp"
#include "landed/service_text.hpp"
#include "missions/mission_availability.hpp"
#include "pilot/player_info_texts.hpp"
#include "scenario/game_state.hpp"
#include "scenario/outfit_values.hpp"
#include "scenario/player_ship_stats.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/scenario_tables.hpp"
#include "scenario/store_prices.hpp"
#include "scenario/store_rules.hpp"
#include "scenario/store_transactions.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Decides what the store window says and allows for the selected item, reading the game without
// changing it. The session supplies the kind of store, the shipyard mode and the selection, where
// -1 means nothing is selected. A hire session is also a shipyard session, so code that tells the
// two apart has to ask IsHire before it settles on a plain shipyard. Prices, limits and
// permissions come from the scenario's store functions; this code combines them into quantities,
// info lines, refusal texts and button states.
constexpr std::int32_t kMostPerDialog = 32000;
constexpr std::uint16_t kOutfitFlagNotSellable = 0x0008;
constexpr std::int16_t kOutfitDescriptionOffset = 2872;
constexpr std::int16_t kShipDescriptionOffset = 12872;
constexpr std::int16_t kHireDescriptionOffset = 13872;

// STR# 2002 entries by number (Str_ServiceText counts from 0).
std::string Entry(int entry) {
    // Takes one off because Str_ServiceText adds it back: Entry(34) asks for text 33 and reads
    // entry 34.
    return Str_ServiceText(entry - 1);
}

std::string Money(std::int32_t amount) {
    return Text_FormatThousands(amount) + " " + Entry(34);
}

std::string Units(std::int32_t amount) {
    return Text_FormatThousands(amount) + " " + Entry(amount == 1 ? 1 : 2);
}

bool IsShipyard(const LandedStoreSession& session) {
    return session.kind == kStoreKindShipyard;
}

bool IsHire(const LandedStoreSession& session) {
    return IsShipyard(session) && session.shipyard_mode == kShipyardModeForHire;
}

// Compares plain ASCII ranges, so the answer does not depend on the locale and bytes from 128 up,
// such as accented letters, do not count.
bool IsAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

// Counts are stored by index from 0: outfit 130 reads slot 2. An id outside the table counts as
// not held.
std::int16_t Store_HeldCount(const GameState& game, std::int16_t outfit_id) {
    const int index = outfit_id - kFirstScenarioId;
    if (index < 0 || static_cast<std::size_t>(index) >= game.outfit_counts.size()) {
        return 0;
    }
    return game.outfit_counts[static_cast<std::size_t>(index)];
}

// Splits at the first break only; further breaks stay inside the second line.
StoreNameLines StoreName_Split(std::string_view text) {
    std::size_t at = std::string_view::npos;
    std::size_t skip = 0;
    if (text.size() >= 2) {
        // Looks for the two characters backslash and n as written in the data, hence the skip of
        // 2. This form wins over a real line break even when the real one comes earlier.
        at = text.find("\\n");
        skip = 2;
    }
    if (at == std::string_view::npos) {
        at = text.find('\n');
        skip = 1;
    }
    StoreNameLines lines;
    if (at == std::string_view::npos) {
        lines.first = std::string(text);
        return lines;
    }
    lines.first = std::string(text.substr(0, at));
    lines.second = std::string(text.substr(at + skip));
    // A break at the very end leaves an empty second line, and the name then still counts as one
    // line.
    lines.two_lines = !lines.second.empty();
    return lines;
}

// Judged by the first character alone; an empty line is not bright.
bool StoreName_IsBright(std::string_view line) {
    return !line.empty() && IsAlnum(static_cast<unsigned char>(line.front()));
}

// The most one purchase may take, as the smallest of several bounds. With 1000 credits, price 100,
// outfit maximum 8, 3 held and limit 6: 10 affordable, cut to 5 by the maximum and to 3 by the
// limit less those held.
StoreQuantity Store_BuyQuantity(std::int32_t credits, std::int32_t price, std::int16_t outfit_max,
                                std::int16_t held, std::int16_t limit) {
    // A price of 0 or less would break the division, so money then sets no bound and the dialog's
    // cap applies.
    std::int32_t m = price >= 1 ? credits / price : kMostPerDialog;
    m = std::min(m, kMostPerDialog);
    // A maximum at or below the held count, including the 0 passed for an unknown outfit, does not
    // cut the amount here; the limit below still does.
    if (outfit_max > held) {
        m = std::min<std::int32_t>(m, outfit_max - held);
    }
    const std::int32_t n = std::min<std::int32_t>(limit - held, std::min<std::int32_t>(limit, m));
    // A result of 1 does not mean that one can be bought: no money or no room ends here too.
    // Store_CanBuySelected answers that question.
    if (n <= 1) {
        return {1, false};
    }
    return {static_cast<std::int16_t>(n), true};
}

// The same floor of 1 as when buying, so holding none also gives 1; Store_ButtonStates is where
// the held count is tested.
StoreQuantity Store_SellQuantity(std::int16_t held) {
    const std::int32_t n = std::min<std::int32_t>(held, kMostPerDialog);
    if (n <= 1) {
        return {1, false};
    }
    return {static_cast<std::int16_t>(n), true};
}

StoreQuantity Store_BuyQuantityFor(const GameState& game, std::int16_t stellar_id, std::int16_t outfit_id) {
    const Outfit* outfit = Scenario_FindOutfit(game.scenario, outfit_id);
    // The limit is asked for by index from 0, while the price and held count take the outfit id.
    const OutfitLimit limit = Player_OutfitLimit(game, outfit_id - kFirstScenarioId);
    return Store_BuyQuantity(game.player->credits, Store_OutfitPrice(game, stellar_id, outfit_id),
                             outfit != nullptr ? outfit->max_count : std::int16_t{0}, Store_HeldCount(game, outfit_id),
                             limit.max_count);
}

// The two refusals that fall through share one sentence: entry 208, the count, the outfit in the
// way, entry 212 and the sold outfit, closed with a full stop.
std::string Store_SaleRefusalText(const GameState& game, std::int16_t sold_outfit_id, const OutfitSaleResult& result) {
    switch (result.refusal) {
        case SaleRefusal::None:
            return {};
        case SaleRefusal::FreeMass:
            return Entry(207);
        case SaleRefusal::RaisedMaximum:
        case SaleRefusal::LauncherAmmunition:
            break;
    }
    std::string count = std::to_string(result.amount);
    // Counts 1 to 10 are written as words from entries 29 to 38, so 3 reads entry 31. Larger
    // counts, and any word missing from the list, stay in digits.
    if (result.amount >= 1 && result.amount <= 10) {
        if (std::optional<std::string> word =
                Str_GetListEntry(kOutfitNumberWordList, static_cast<std::uint16_t>(result.amount + 28))) {
            count = std::move(*word);
        }
    }
    std::string other;
    // An outfit id of -1 names no particular outfit, so general wording takes the name's place,
    // with entry 210 for the plural and 209 for the singular.
    if (result.outfit_id != -1) {
        if (const Outfit* outfit = Scenario_FindOutfit(game.scenario, result.outfit_id)) {
            other = result.plural ? Outfit_LowerCasePlural(*outfit) : Outfit_LowerCaseName(*outfit);
        }
    } else {
        other = Entry(result.plural ? 210 : 209) + " " + Entry(211);
    }
    std::string sold;
    if (const Outfit* outfit = Scenario_FindOutfit(game.scenario, sold_outfit_id)) {
        // The sold outfit's number follows more_requested, independently of the plural used for
        // the other outfit.
        sold = result.more_requested ? Outfit_LowerCasePlural(*outfit) : Outfit_LowerCaseName(*outfit);
    }
    return Entry(208) + " " + count + " " + other + " " + Entry(212) + " " + sold + ".";
}

StoreInfo Store_InfoLines(const GameState& game, const LandedStoreSession& session, std::int16_t stellar_id) {
    StoreInfo info;
    const std::int16_t id = session.selected_item;
    if (id == -1) {
        return info;
    }
    const std::int32_t credits = game.player->credits;
    // Hiring involves no trade-in, so the price and the player's credits are enough.
    if (IsHire(session)) {
        info.lines.push_back({12.0f, Entry(228), Money(Store_EscortHirePrice(game, stellar_id, id))});
        info.lines.push_back({36.0f, Entry(217), Money(credits)});
        return info;
    }
    if (IsShipyard(session)) {
        // The player's class is kept as an index from 0 and the selection as an id, hence the
        // subtraction. The class already flown gets no lines at all.
        if (id - kFirstScenarioId == game.player->ship_class_id) {
            return info;
        }
        const std::int32_t price = Store_ShipPrice(game, stellar_id, id);
        const std::int32_t trade_in = Store_TradeInValue(game, stellar_id);
        info.lines.push_back({12.0f, Entry(225), Money(price)});
        info.lines.push_back({24.0f, Entry(226), Money(trade_in)});
        // Subtracted in 64 bits and floored at 0: a price of 20000 against a trade-in of 25000
        // shows 0, not a refund.
        const std::int64_t difference = std::max<std::int64_t>(std::int64_t{price} - trade_in, 0);
        info.lines.push_back({48.0f, Entry(227), Money(static_cast<std::int32_t>(difference))});
        info.lines.push_back({72.0f, Entry(217), Money(credits)});
        return info;
    }
    const Outfit* outfit = Scenario_FindOutfit(game.scenario, id);
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, game.player->ship_class_id);
    // The effective mass can depend on the hull, so the player's current class is needed; without
    // the outfit or the class it counts as 0.
    const int mass = outfit != nullptr && ship_class != nullptr ? Outfit_EffectiveMass(*outfit, ship_class->mass) : 0;
    const std::int32_t free = Player_FreeOutfitMass(game);
    info.lines.push_back({12.0f, Entry(215), Money(Store_OutfitPrice(game, stellar_id, id))});
    info.lines.push_back({24.0f, Entry(217), Money(credits)});
    // The outfit's own mass decides whether the space lines appear, while the figure shown is the
    // effective mass.
    if (outfit != nullptr && outfit->mass > 0) {
        info.lines.push_back({48.0f, Entry(216), Units(mass)});
        // Negative free space is shown as 0, but the status test below uses the real value.
        info.lines.push_back({60.0f, Entry(218), Text_FormatThousands(std::max(free, 0)) + " " +
                                                     Entry(free == 1 ? 1 : 2)});
    }
    const bool holds_some = Store_HeldCount(game, id) > 0;
    // The limit takes precedence over lack of space, as there is one status line. In both cases
    // the lower entry is used when some are already held.
    if (Player_OutfitLimit(game, id - kFirstScenarioId).at_limit) {
        info.status = Entry(holds_some ? 219 : 220);
    } else if (mass > 0 && free < mass) {
        info.status = Entry(holds_some ? 221 : 222);
    }
    return info;
}

// An outfit also needs a store on this stellar; ships and escorts rely on their own checks.
bool Store_CanBuySelected(const GameState& game, const LandedStoreSession& session, std::int16_t stellar_id) {
    const std::int16_t id = session.selected_item;
    if (id == -1) {
        return false;
    }
    if (!IsShipyard(session)) {
        return Stellar_HasStore(game, stellar_id) && Store_CanBuyOutfit(game, stellar_id, id);
    }
    if (IsHire(session)) {
        // One visit must not hire past the escorts the player can lead.
        return Store_CanHireEscort(game, stellar_id, id) && Player_HasEscortRoom(game);
    }
    return Store_CanBuyShip(game, stellar_id, id);
}

StoreButtonStates Store_ButtonStates(const GameState& game, const LandedStoreSession& session,
                                     std::int16_t stellar_id) {
    StoreButtonStates states;
    states.buy = Store_CanBuySelected(game, session, stellar_id);
    const std::int16_t id = session.selected_item;
    if (IsShipyard(session)) {
        // In a shipyard this button opens the information window, so a selection is enough. In the
        // outfitter it sells, which needs one held, a known outfit and no flag against selling.
        states.sell_or_info = id != -1;
    } else if (id != -1) {
        const Outfit* outfit = Scenario_FindOutfit(game.scenario, id);
        states.sell_or_info =
            Store_HeldCount(game, id) >= 1 && outfit != nullptr && (outfit->flags & kOutfitFlagNotSellable) == 0;
    }
    states.previous = session.CanScrollUp();
    states.next = session.CanScrollDown();
    return states;
}

// Id 128 gives description 3000 for an outfit, 13000 for a ship and 14000 for a hired escort.
std::optional<std::int16_t> Store_DescriptionId(const LandedStoreSession& session, std::int16_t item_id) {
    if (item_id < kFirstScenarioId) {
        return std::nullopt;
    }
    const std::int32_t offset =
        IsHire(session) ? kHireDescriptionOffset : (IsShipyard(session) ? kShipDescriptionOffset : kOutfitDescriptionOffset);
    const std::int32_t id = item_id + offset;
    // The sum is kept in 32 bits so that an id too high for its offset is refused here instead of
    // wrapping in the cast.
    if (id > INT16_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(id);
}

// Hiring has no offer location, so callers must handle an empty result.
std::optional<std::int16_t> Store_OfferLocation(const LandedStoreSession& session) {
    if (IsHire(session)) {
        return std::nullopt;
    }
    return IsShipyard(session) ? kOfferShipyard : kOfferOutfitter;
}

// The hire label is settled first; otherwise a hire session would read as an ordinary ship
// purchase.
std::string Store_BuyLabel(const LandedStoreSession& session) {
    if (IsHire(session)) {
        return Str_UiLabelOrDefault(13, "Hire Escort");
    }
    return IsShipyard(session) ? Str_UiLabelOrDefault(4, "Buy Ship") : Str_UiLabelOrDefault(2, "Buy");
}

// Labels the button whose state is sell_or_info, so both must branch on the shipyard in the same
// way. Hire mode keeps the information label.
std::string Store_SellOrInfoLabel(const LandedStoreSession& session) {
    return IsShipyard(session) ? Str_UiLabelOrDefault(48, "Info") : Str_UiLabelOrDefault(3, "Sell");
}

}  // namespace game
