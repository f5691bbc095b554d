// Store lists, purchase tests and sessions.
#include "scenario/store_rules.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "ai/carried_fighters.hpp"
#include "flight/weapon_banks.hpp"
#include "missions/mission_expressions.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/held_outfits.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/outfit_values.hpp"
#include "scenario/player_cargo.hpp"
#include "scenario/player_outfits.hpp"
#include "scenario/player_ship_stats.hpp"
#include "scenario/store_prices.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

constexpr std::uint16_t kOutfitFlagNotSold = 0x0008;
constexpr std::uint16_t kOutfitFlagListRequiresBits = 0x0100;
constexpr std::uint16_t kOutfitFlagListedWhenHeld = 0x0800;
constexpr std::uint16_t kOutfitFlagFirstOfDisplayOrder = 0x1000;
constexpr std::uint16_t kOutfitFlagListRequiresAvailability = 0x4000;
constexpr std::uint16_t kClassFlag3ListRequiresAvailability = 0x0100;
constexpr std::uint16_t kClassFlag3ListRequiresBits = 0x0200;
constexpr std::uint16_t kClassFlag3FirstOfDisplayOrder = 0x4000;
constexpr std::uint16_t kStellarFlag2BuysBackEverything = 0x0400;
constexpr std::int16_t kNoTechLevel = 0x7FFF;
// The listings look at no more table entries than these two limits; entries past them are not
// offered.
constexpr std::size_t kListedOutfitCount = 512;
constexpr std::size_t kListedClassCount = 768;

// The data holds the bit sets as signed halves. As unsigned values, their top bit is masked and
// compared like the others.
std::uint32_t Bits(std::int32_t half) {
    return static_cast<std::uint32_t>(half);
}

// A negative tech or kNoTechLevel fails before the special techs are searched, so listing such a
// value there does not help. Otherwise the stellar's level covers everything up to itself, while a
// special tech matches exactly: level 3 with special tech 7 passes 3 and 7 but not 5.
bool TechTestPasses(const Stellar& stellar, std::int16_t tech) {
    if (tech < 0 || tech == kNoTechLevel) {
        return false;
    }
    if (stellar.tech_level >= tech) {
        return true;
    }
    return std::find(stellar.special_techs.begin(), stellar.special_techs.end(), tech) != stellar.special_techs.end();
}

struct ListKey {
    bool first_of_order = false;  // later entries of the same display order are dropped
    std::int16_t display_order = 0;
};

// Drops the later entries that an entry flagged first-of-its-order shadows, walking from the
// front, then orders by display order, highest first, keeping the table order among equals.
template <typename KeyOf>
void DropShadowedAndSort(std::vector<std::int16_t>& ids, KeyOf key_of) {
    // The size is read again on each pass because the erase below shortens the list. Only entries
    // after k are removed, so k stays valid and a dropped entry never shadows others. For A (order
    // 5), B (order 5, flagged), C (order 5) and D (order 7), B drops C but not A, and the sort
    // yields D, A, B.
    for (std::size_t k = 0; k < ids.size(); ++k) {
        const ListKey key = key_of(ids[k]);
        if (!key.first_of_order) {
            continue;
        }
        const auto later =
            std::remove_if(ids.begin() + static_cast<std::ptrdiff_t>(k) + 1, ids.end(),
                           [&](std::int16_t id) { return key_of(id).display_order == key.display_order; });
        ids.erase(later, ids.end());
    }
    std::stable_sort(ids.begin(), ids.end(),
                     [&](std::int16_t a, std::int16_t b) { return key_of(a).display_order > key_of(b).display_order; });
}

// Whether the outfit's government code lets the stellar of government `g` (-1 independent) sell it.
bool GovernmentCodeAdmits(const GameState& game, std::int16_t code, std::int16_t g) {
    const auto allied = [&](std::int16_t government) { return Government_AreAllied(game.scenario, g, government); };
    // Each block of 256 codes holds a government index above its base, so 130 means government 2.
    // This block admits that government and its allies and refuses independents.
    if (code >= 128 && code <= 383) {
        const auto government = static_cast<std::int16_t>(code - 128);
        return g == government || (g != -1 && allied(government));
    }
    // As the block from 128, but independent stellars are admitted too.
    if (code >= 1128 && code <= 1383) {
        const auto government = static_cast<std::int16_t>(code - 1128);
        return g == government || g == -1 || allied(government);
    }
    // The exact opposite of the block from 128: all but the government and its allies,
    // independents included.
    if (code >= 2128 && code <= 2383) {
        const auto government = static_cast<std::int16_t>(code - 2128);
        return g != government && (g == -1 || !allied(government));
    }
    // The exact opposite of the block from 1128, so independents are refused here.
    if (code >= 3128 && code <= 3383) {
        const auto government = static_cast<std::int16_t>(code - 3128);
        return g != government && g != -1 && !allied(government);
    }
    // A code outside the four blocks sets no restriction.
    return true;
}

// The effect rules of a purchase: room in a fighter bay for its fighters, hold space for a cargo
// outfit that takes some, and one map and one record clearing per store visit.
bool EffectRulesAllow(const GameState& game, const Outfit& outfit, int outfit_index, const ShipClass& ship_class) {
    // Only the first rule that applies decides, in the order ammunition, cargo, map, record
    // clearing. The ammunition rule looks at the first pair alone; the others may come from any
    // pair, and the last cargo pair supplies the value.
    const auto pairs = Outfit_EffectPairs(outfit);
    std::optional<std::int16_t> cargo;
    bool map = false;
    bool clears_record = false;
    for (const OutfitEffectPair pair : pairs) {
        if (pair.kind == kOutfitEffectCargo) {
            cargo = pair.value;
        }
        map = map || pair.kind == EffectCode(OutfitEffectKind::Map);
        clears_record = clears_record || pair.kind == EffectCode(OutfitEffectKind::ClearLegalRecord);
    }
    if (pairs[0].kind == kOutfitEffectAmmunition && pairs[0].value >= 0) {
        const Weapon* weapon = Table_AtIndex(game.scenario.weapons, pairs[0].value);
        if (weapon != nullptr && weapon->guidance == kWeaponGuidanceFighterBay) {
            // The bay's ammo_type counts from the first scenario id, so it is shifted to a
            // zero-based number.
            return Player_FighterBayHasRoom(game, static_cast<std::int16_t>(weapon->ammo_type - kFirstScenarioId),
                                            static_cast<std::int16_t>(outfit_index), pairs[0].value);
        }
        return true;
    }
    if (cargo) {
        if (*cargo >= 0) {
            return true;
        }
        // A negative value is the hold space the outfit takes. With a capacity of 40 and 25 tons
        // in use, 15 are free: -10 is allowed and -20 is refused.
        const int free = Player_ShipCargoCapacity(game) - Player_CargoTonsInUse(game);
        return ship_class.cargo_space_positive && free >= -*cargo;
    }
    // Grant flag 0 stands for the map and flag 1 for the record clearing. They are only read here;
    // Store_OpenOutfitterSession resets both.
    if (map) {
        return !game.outfit_grant_flags[0];
    }
    if (clears_record) {
        return !game.outfit_grant_flags[1];
    }
    return true;
}

// A ship-class id of the table (128 and up).
const ShipClass* ClassById(const GameState& game, std::int16_t class_id) {
    return class_id >= kFirstScenarioId ? Scenario_FindShipClass(game.scenario, class_id) : nullptr;
}

}  // namespace

ControlExpressionState TeskLanded_ControlExpressionState(const GameState& game) {
    return MissionControlExpressionState(game);
}

// The required bits may be gathered from several sources: a need for 0x5 is met by a hull giving
// 0x1 and a held outfit giving 0x4. Element 0 of each bit pair is the high half and element 1 the
// low half, and callers must pass them in that order. How many of an outfit are held makes no
// difference.
bool Store_MeetsRequiredBits(const GameState& game, std::uint32_t high, std::uint32_t low) {
    if (high == 0 && low == 0) {
        return true;
    }
    std::uint32_t contributed_high = 0;
    std::uint32_t contributed_low = 0;
    if (const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, game.player->ship_class_id)) {
        contributed_high |= Bits(ship_class->contribute_bits[0]);
        contributed_low |= Bits(ship_class->contribute_bits[1]);
    }
    Player_ForEachHeldOutfit(game, [&](std::size_t, const Outfit& outfit, int) {
        contributed_high |= Bits(outfit.contribute_bits[0]);
        contributed_low |= Bits(outfit.contribute_bits[1]);
    });
    return (high & contributed_high) == high && (low & contributed_low) == low;
}

// The game state is not const because listing a held outfit resets its availability roll.
std::vector<std::int16_t> Store_ListOutfitsForSale(GameState& game, const Stellar& stellar,
                                                   const ControlExpressionState& state) {
    std::vector<std::int16_t> ids;
    const std::size_t count = std::min(game.scenario.outfits.size(), kListedOutfitCount);
    for (std::size_t i = 0; i < count; ++i) {
        const Outfit& outfit = game.scenario.outfits[i];
        if (outfit.name.empty()) {
            continue;
        }
        const auto id = static_cast<std::int16_t>(i + kFirstScenarioId);
        bool offered = TechTestPasses(stellar, outfit.tech_level);
        // Held outfits are decided here alone: the availability expression, the required bits and
        // the chance roll are skipped, so the player can find them in the list to sell.
        if (game.outfit_counts[i] >= 1) {
            offered =
                offered ||
                ((stellar.flags2 & kStellarFlag2BuysBackEverything) != 0 && (outfit.flags & kOutfitFlagNotSold) == 0) ||
                (outfit.flags & kOutfitFlagListedWhenHeld) != 0;
            if (offered) {
                // With a roll of 0 any chance of at least 1 passes, so the roll no longer hides
                // the outfit if the list is rebuilt after the last one is sold.
                game.outfit_availability_rolls[i] = 0;
                ids.push_back(id);
            }
            continue;
        }
        // This flag and the next only decide whether an outfit that fails the test is hidden.
        // Without them it is still listed, and Store_CanBuyOutfit refuses the purchase, as it
        // makes both tests regardless of the flags.
        if ((outfit.flags & kOutfitFlagListRequiresAvailability) != 0) {
            offered = offered && ControlExpression_Evaluate(outfit.availability, state);
        }
        if ((outfit.flags & kOutfitFlagListRequiresBits) != 0) {
            offered =
                offered && Store_MeetsRequiredBits(game, Bits(outfit.require_bits[0]), Bits(outfit.require_bits[1]));
        }
        // A chance of 40 lists the outfit for rolls up to 40 and not for 41. A chance of 0 never
        // lists an outfit that is not held.
        if (offered && outfit.outfitter_chance >= 1 && outfit.outfitter_chance >= game.outfit_availability_rolls[i]) {
            ids.push_back(id);
        }
    }
    // The ids were built from table indexes above, so taking the first id off again gives a valid
    // index.
    DropShadowedAndSort(ids, [&game](std::int16_t id) {
        const Outfit& outfit = game.scenario.outfits[static_cast<std::size_t>(id - kFirstScenarioId)];
        return ListKey{(outfit.flags & kOutfitFlagFirstOfDisplayOrder) != 0, outfit.display_order};
    });
    return ids;
}

std::vector<std::int16_t> Store_ListShipsForSale(const GameState& game, const Stellar& stellar,
                                                 const ControlExpressionState& state, std::uint8_t shipyard_mode) {
    std::vector<std::int16_t> ids;
    const std::size_t count = std::min(game.scenario.ship_classes.size(), kListedClassCount);
    for (std::size_t i = 0; i < count; ++i) {
        const ShipClass& ship_class = game.scenario.ship_classes[i];
        if (ship_class.name.empty()) {
            continue;
        }
        // Hiring and buying have separate chances and separate rolls, so a class can be for hire
        // where it is not for sale.
        const bool hire = shipyard_mode == kShipyardModeForHire;
        const std::int16_t chance = hire ? ship_class.hire_chance : ship_class.shipyard_chance;
        const std::int16_t roll = hire ? game.class_hire_rolls[i] : game.class_availability_rolls[i];
        if (chance <= 0 || chance < roll || !TechTestPasses(stellar, ship_class.tech_level)) {
            continue;
        }
        // As with outfits, the two flags only hide classes that fail; Store_CanBuyShip tests the
        // bits and the availability in any case.
        if ((ship_class.flags3 & kClassFlag3ListRequiresBits) != 0 &&
            !Store_MeetsRequiredBits(game, Bits(ship_class.require_bits[0]), Bits(ship_class.require_bits[1]))) {
            continue;
        }
        if ((ship_class.flags3 & kClassFlag3ListRequiresAvailability) != 0 &&
            !ControlExpression_Evaluate(ship_class.availability, state)) {
            continue;
        }
        ids.push_back(static_cast<std::int16_t>(i + kFirstScenarioId));
    }
    DropShadowedAndSort(ids, [&game](std::int16_t id) {
        const ShipClass& ship_class = game.scenario.ship_classes[static_cast<std::size_t>(id - kFirstScenarioId)];
        return ListKey{(ship_class.flags3 & kClassFlag3FirstOfDisplayOrder) != 0, ship_class.display_order};
    });
    return ids;
}

bool Store_CanBuyOutfit(const GameState& game, std::int16_t stellar_id, std::int16_t outfit_id) {
    const Stellar* stellar = Store_FindStellar(game, stellar_id);
    const Outfit* outfit = Scenario_FindOutfit(game.scenario, outfit_id);
    // The tech test is repeated because a held outfit can be listed without passing it. Such an
    // outfit can be sold but no more of it bought.
    if (stellar == nullptr || outfit == nullptr || !TechTestPasses(*stellar, outfit->tech_level)) {
        return false;
    }
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, game.player->ship_class_id);
    if (ship_class == nullptr) {
        return false;
    }
    const int mass = Outfit_EffectiveMass(*outfit, ship_class->mass);
    // Only an outfit with positive mass needs free mass; one of zero or negative mass passes even
    // when nothing is free.
    if (mass >= 1 && Player_FreeOutfitMass(game) < mass) {
        return false;
    }
    // The limit and effect rules take the zero-based table index, not the id.
    const int index = outfit_id - kFirstScenarioId;
    if (Player_OutfitLimit(game, index).at_limit || !EffectRulesAllow(game, *outfit, index, *ship_class) ||
        !GovernmentCodeAdmits(game, outfit->government_code, stellar->government) ||
        !Store_MeetsRequiredBits(game, Bits(outfit->require_bits[0]), Bits(outfit->require_bits[1])) ||
        !ControlExpression_Evaluate(outfit->availability, TeskLanded_ControlExpressionState(game))) {
        return false;
    }
    return game.player->credits >= Store_OutfitPrice(game, stellar_id, outfit_id);
}

bool Store_CanBuyShip(const GameState& game, std::int16_t stellar_id, std::int16_t class_id) {
    const ShipClass* ship_class = ClassById(game, class_id);
    // The class the player already flies cannot be bought. The player's value is a table index,
    // hence the subtraction.
    if (ship_class == nullptr || Store_FindStellar(game, stellar_id) == nullptr ||
        class_id - kFirstScenarioId == game.player->ship_class_id) {
        return false;
    }
    // The trade-in pays towards the new ship. When it is worth more, as with a price of 50,000
    // against 62,000, the cost of -12,000 counts as 0 in the test below and a player without
    // credits can still afford the ship.
    const std::int64_t cost =
        static_cast<std::int64_t>(Store_ShipPrice(game, stellar_id, class_id)) - Store_TradeInValue(game, stellar_id);
    if (game.player->credits < std::max<std::int64_t>(cost, 0)) {
        return false;
    }
    // Tech level and chance are not tested here; Store_ListShipsForSale applies them when it
    // builds the list.
    return Store_MeetsRequiredBits(game, Bits(ship_class->require_bits[0]), Bits(ship_class->require_bits[1])) &&
           Mission_TestControlExpression(game, ship_class->availability);
}

bool Store_CanHireEscort(const GameState& game, std::int16_t stellar_id, std::int16_t class_id) {
    const ShipClass* ship_class = ClassById(game, class_id);
    // No trade-in counts towards a hire, and the class the player flies is allowed.
    return ship_class != nullptr && game.player->credits >= Store_EscortHirePrice(game, stellar_id, class_id) &&
           Mission_TestControlExpression(game, ship_class->availability);
}

bool Stellar_HasStore(const GameState& game, std::int16_t stellar_id) {
    const Stellar* stellar = Store_FindStellar(game, stellar_id);
    if (stellar == nullptr) {
        return false;
    }
    // Any level other than 0 is enough. At level 0 a special tech above 0 is needed: 0 and 12 make
    // a store, zeros alone do not.
    if (stellar->tech_level != 0) {
        return true;
    }
    return std::any_of(stellar->special_techs.begin(), stellar->special_techs.end(),
                       [](std::int16_t tech) { return tech > 0; });
}

LandedStoreSession Store_OpenOutfitterSession(GameState& game, std::int16_t stellar_id) {
    LandedStoreSession session;
    // Cleared at each opening, so that the limit of one map and one record clearing starts afresh
    // with the visit.
    game.outfit_grant_flags = {false, false};
    // This has to run before the counts are copied and the list is built, since both read the
    // outfit counts.
    Player_SyncWeaponOutfitsFromBanks(game);
    session.counts_at_open = game.outfit_counts;
    // With no such stellar the session is still returned, with an empty list.
    if (const Stellar* stellar = Store_FindStellar(game, stellar_id)) {
        session.items = Store_ListOutfitsForSale(game, *stellar, TeskLanded_ControlExpressionState(game));
    }
    return session;
}

LandedStoreSession Store_OpenShipyardSession(GameState& game, std::int16_t stellar_id, std::uint8_t shipyard_mode) {
    LandedStoreSession session;
    // The kind and the mode are kept in the session because Store_RefreshSessionItems chooses the
    // listing to rebuild from them.
    session.kind = kStoreKindShipyard;
    session.shipyard_mode = shipyard_mode;
    session.counts_at_open = game.outfit_counts;
    if (const Stellar* stellar = Store_FindStellar(game, stellar_id)) {
        session.items = Store_ListShipsForSale(game, *stellar, TeskLanded_ControlExpressionState(game), shipyard_mode);
    }
    return session;
}

void Store_RefreshSessionItems(GameState& game, LandedStoreSession& session, std::int16_t stellar_id) {
    const Stellar* stellar = Store_FindStellar(game, stellar_id);
    if (stellar == nullptr) {
        return;
    }
    const ControlExpressionState state = TeskLanded_ControlExpressionState(game);
    std::vector<std::int16_t> items = session.kind == kStoreKindShipyard
                                          ? Store_ListShipsForSale(game, *stellar, state, session.shipyard_mode)
                                          : Store_ListOutfitsForSale(game, *stellar, state);
    // An unchanged list returns early, so the selection and the scroll position survive a refresh
    // that alters nothing.
    if (items == session.items) {
        return;
    }
    session.items = std::move(items);
    if (session.kind == kStoreKindShipyard) {
        // The shipyard keeps the selected class as long as the new list still holds it.
        if (std::find(session.items.begin(), session.items.end(), session.selected_item) == session.items.end()) {
            session.selected_item = -1;
        }
    } else {
        // The outfitter selects the first outfit id, listed or not, as the store window always has.
        session.selected_item = session.items.empty() ? -1 : kFirstScenarioId;
    }
    // The cell and the scroll position refer to places in the old list, so they are reset even
    // when the selected item is kept.
    session.selected_cell = -1;
    session.first_visible = 0;
}

}  // namespace game
