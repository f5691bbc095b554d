// Store transactions.
#include "scenario/store_transactions.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "ai/ai_codes.hpp"
#include "ai/ship_queries.hpp"
#include "ai/ship_slots.hpp"
#include "flight/weapon_banks.hpp"
#include "landed/refuel.hpp"
#include "missions/mission_expressions.hpp"
#include "scenario/control_script.hpp"
#include "scenario/credits.hpp"
#include "scenario/escort_upkeep.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/outfit_values.hpp"
#include "scenario/player_outfits.hpp"
#include "scenario/player_ship_stats.hpp"
#include "scenario/store_prices.hpp"
#include "scenario/store_rules.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Store_SellOutfit turns an outfit with this bit away before any copy is touched.
constexpr std::uint16_t kOutfitFlagNotSold = 0x0008;
// Store_AfterOutfitChange drops all copies of an outfit with this bit.
constexpr std::uint16_t kOutfitFlagLastsTheVisit = 0x0010;
constexpr std::int16_t kFirstWeaponId = 128;
// The range 128..383 maps to weapon indices 0..255 once the first id is taken off.
constexpr std::int16_t kLastWeaponId = 383;
constexpr std::size_t kRolledClassCount = 768;

void MarkPlayerFiguresStale(GameState& game) {
    game.player_stats_valid = false;
    game.ion_capacity_cache = -1.0f;
    game.ion_dissipation_cache = -1.0f;
}

// A negative amount pays money back, which Store_HireEscort uses for its refund. The 64-bit amount
// lets any 32-bit price be negated without overflow.
void Pay(GameState& game, std::int64_t amount) {
    game.player->credits = Credits_Add(game.player->credits, -amount);
}

// The sum is made in int and capped before it is narrowed, so 32760 + 10 gives 32767 and not a
// negative count.
std::int16_t AddCount(std::int16_t count, int more) {
    return static_cast<std::int16_t>(std::min(count + more, 32767));
}

// The draw from 0 to 99 is shifted to 1..100, so a fresh roll is never 0.
std::int16_t RollPercent(GameState& game) {
    return static_cast<std::int16_t>(Random_UniformInRange(game, 0, 99) + 1);
}

// `fighter_class` is an index into the ship classes, not an id. Disabled fighters do not count.
bool IsBayFighterOfPlayer(const GameState& game, const Ship& ship, int fighter_class) {
    return ship.in_use && ship.squad_leader_ship_slot == 0 &&
           ship.ai_behavior_code == AiCode(AiBehavior::CarriedFighter) && ship.ship_class_id == fighter_class &&
           !Ship_IsDisabled(game, ship);
}

// The rounds that launcher copies would have to carry after selling one more: the pooled ammunition
// (a fighter bay's own bank, plus its fighters out in space) beyond what h - 1 launchers hold.
std::optional<OutfitSaleResult> LauncherRefusal(const GameState& game, const Outfit& outfit, int held) {
    const auto pairs = Outfit_EffectPairs(outfit);
    const auto launcher = std::find_if(pairs.begin(), pairs.end(),
                                       [](const OutfitEffectPair& pair) { return pair.kind == kOutfitEffectWeapon; });
    // Only the first weapon effect is looked at. Its value is a weapon index counted from 0, not
    // an id, and an empty result means that nothing stands against the sale.
    if (launcher == pairs.end() || launcher->value < 0) {
        return std::nullopt;
    }
    const int w = launcher->value;
    const Weapon* weapon = Table_AtIndex(game.scenario.weapons, w);
    // A launcher without a positive `max_ammo` sets no limit on its rounds, so it can always be
    // sold as far as ammunition goes.
    if (weapon == nullptr || weapon->max_ammo <= 0 || w >= static_cast<int>(kWeaponBankCount)) {
        return std::nullopt;
    }
    const int ammo_type = weapon->ammo_type;
    const bool bay = weapon->guidance == kWeaponGuidanceFighterBay;
    int rounds = 0;
    // The rounds lie in the launcher's own bank when `ammo_type` names no bank. A fighter bay must
    // take this path too, because its `ammo_type` is a ship class id and would pick an unrelated
    // bank.
    if (ammo_type < 0 || ammo_type >= static_cast<int>(kWeaponBankCount) || bay) {
        rounds = game.player->weapon_banks[static_cast<std::size_t>(w)].ammo;
        if (bay) {
            for (std::size_t slot = 1; slot < kShipSlotCount; ++slot) {
                rounds += IsBayFighterOfPlayer(game, game.ships[slot], ammo_type - kFirstScenarioId) ? 1 : 0;
            }
        }
    } else {
        rounds = game.player->weapon_banks[static_cast<std::size_t>(ammo_type)].ammo;
    }
    // With 3 launchers of 10 rounds each and 25 rounds aboard, 25 - 2 * 10 leaves 5 too many and
    // the sale is refused; with 20 rounds it goes through. For the last launcher a single round is
    // enough to refuse.
    const int excess = rounds - (held - 1) * weapon->max_ammo;
    if (excess <= 0 || rounds <= 0) {
        return std::nullopt;
    }
    OutfitSaleResult refusal;
    refusal.refusal = SaleRefusal::LauncherAmmunition;
    refusal.amount = static_cast<std::int16_t>(std::min(excess, 32767));
    refusal.plural = excess >= 2;
    const std::size_t outfits = std::min(game.scenario.outfits.size(), kOutfitSlots);
    // Looks for the first outfit whose ammunition effect names this launcher, so that the refusal
    // can say what to sell first. The loop relies on `outfit_id` starting at -1, and it stays -1
    // when no outfit matches.
    for (std::size_t i = 0; i < outfits && refusal.outfit_id == -1; ++i) {
        for (const OutfitEffectPair pair : Outfit_EffectPairs(game.scenario.outfits[i])) {
            if (pair.kind == kOutfitEffectAmmunition && pair.value == w) {
                refusal.outfit_id = static_cast<std::int16_t>(i + kFirstScenarioId);
                break;
            }
        }
    }
    return refusal;
}

// An outfit whose maximum this one raises and which would be over it once `left` copies remain.
std::optional<OutfitSaleResult> RaisedMaximumRefusal(const GameState& game, const Outfit& outfit, int left) {
    for (const OutfitEffectPair pair : Outfit_EffectPairs(outfit)) {
        // The range test comes before the value is used as an index into `outfit_counts` below.
        if (pair.kind != EffectCode(OutfitEffectKind::RaiseOutfitMaximum) || pair.value < 128 || pair.value > 639) {
            continue;
        }
        const Outfit* raised = Scenario_FindOutfit(game.scenario, pair.value);
        if (raised == nullptr) {
            continue;
        }
        const int held = game.outfit_counts[static_cast<std::size_t>(pair.value - kFirstScenarioId)];
        // Each remaining copy allows `max_count` of the raised outfit: with a maximum of 2, 1 copy
        // left and 5 held, 5 - 2 * 1 makes 3 too many. With no copy left, any held one refuses the
        // sale.
        const auto excess = static_cast<std::int16_t>(held - raised->max_count * left);
        if (excess > 0) {
            OutfitSaleResult refusal;
            refusal.refusal = SaleRefusal::RaisedMaximum;
            refusal.amount = excess;
            refusal.outfit_id = pair.value;
            refusal.plural = excess >= 2;
            return refusal;
        }
    }
    return std::nullopt;
}

// The new class's default weapons: each bank mounts at least the entry's count and holds at least
// its rounds, pooled in the ammunition bank of a launcher that fires another weapon's rounds.
void MountClassDefaultWeapons(GameState& game, const ShipClass& ship_class) {
    auto& banks = game.player->weapon_banks;
    for (const ShipDefaultWeapon& entry : ship_class.default_weapons) {
        if (entry.weapon_id < kFirstWeaponId || entry.weapon_id > kLastWeaponId) {
            continue;
        }
        const int index = entry.weapon_id - kFirstWeaponId;
        WeaponBank& bank = banks[static_cast<std::size_t>(index)];
        // The count is raised to the entry's, not added to it: a bank with 2 mounted and an entry
        // of 3 ends with 3, not 5. A negative entry counts as 0.
        bank.mounted = std::max<std::int16_t>(bank.mounted, std::max<std::int16_t>(entry.count, 0));
        if (entry.ammunition <= 0) {
            continue;
        }
        int pool = index;
        const Weapon* weapon = Table_AtIndex(game.scenario.weapons, index);
        // A bay keeps its rounds in its own bank, since its `ammo_type` is a class id and not a
        // bank index.
        if (weapon != nullptr && weapon->guidance != kWeaponGuidanceFighterBay && weapon->ammo_type >= 0 &&
            weapon->ammo_type < static_cast<int>(kWeaponBankCount)) {
            pool = weapon->ammo_type;
        }
        WeaponBank& ammo = banks[static_cast<std::size_t>(pool)];
        // Two launchers that share a pool do not add up: entries of 20 and 30 rounds leave at
        // least 30, not 50.
        ammo.ammo = std::max(ammo.ammo, entry.ammunition);
    }
}

}  // namespace

std::int16_t Store_BuyOutfit(GameState& game, std::int16_t stellar_id, std::int16_t outfit_id, std::int16_t count) {
    if (count <= 0) {
        return 0;
    }
    std::int16_t bought = 0;
    // The whole check runs again for each copy, because the copy before it has changed the credits
    // and the outfit counts, and its script may have changed more.
    while (bought < count && Store_CanBuyOutfit(game, stellar_id, outfit_id)) {
        // The price is read before the grant, while the state is still the one the check has just
        // passed.
        const std::int32_t price = Store_OutfitPrice(game, stellar_id, outfit_id);
        const bool one_time = Player_GrantOutfit(game, outfit_id - kFirstScenarioId);
        Pay(game, price);
        // Scripts may change the table's strings; the run works on its own copy.
        const std::string script = Scenario_FindOutfit(game.scenario, outfit_id)->on_purchase;
        ControlScript_Run(game, script, {"outfit OnPurchase", -1}, {});
        if (one_time) {
            return 1;
        }
        ++bought;
    }
    if (bought > 0) {
        Player_RebuildWeaponBanksFromOutfits(game);
    }
    return bought;
}

OutfitSaleResult Store_SellOutfit(GameState& game, const LandedStoreSession& session, std::int16_t stellar_id,
                                  std::int16_t outfit_id, std::int16_t count) {
    OutfitSaleResult result;
    const Outfit* outfit = outfit_id >= kFirstScenarioId ? Scenario_FindOutfit(game.scenario, outfit_id) : nullptr;
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, game.player->ship_class_id);
    const auto index = static_cast<std::size_t>(outfit_id - kFirstScenarioId);
    // Any of these returns the untouched result with no refusal set. The index test must come
    // before `outfit_counts` is read.
    if (count <= 0 || outfit == nullptr || index >= kOutfitSlots || (outfit->flags & kOutfitFlagNotSold) != 0 ||
        ship_class == nullptr || game.outfit_counts[index] <= 0) {
        return result;
    }
    const int held_at_start = game.outfit_counts[index];
    // A request for more than the player holds is cut down: 10 asked with 4 held sells 4 at most.
    const int copies = std::min<int>(count, held_at_start);
    const std::int32_t price = Store_OutfitPrice(game, stellar_id, outfit_id);
    // The halving goes through float, which holds every whole number only up to 16,777,216. Doing
    // it in double could change what dear outfits fetch.
    const std::int32_t half_price = Credits_FromDouble(static_cast<double>(static_cast<float>(price) * 0.5f));
    const int mass = Outfit_EffectiveMass(*outfit, ship_class->mass);
    const std::string sell_script = outfit->on_sell;

    for (int i = 0; i < copies; ++i) {
        const int held = held_at_start - i;
        // An outfit of negative mass gives room, and selling it takes that room away. At mass -10,
        // 6 free would become -4 and is refused, while 10 free becomes 0 and passes.
        if (mass < 0 && Player_FreeOutfitMass(game) + mass < 0) {
            result.refusal = SaleRefusal::FreeMass;
            break;
        }
        // The count passed is what remains after the whole request, not after this copy. Selling 2
        // of 3 tests with 1 left from the first pass on.
        std::optional<OutfitSaleResult> refusal = RaisedMaximumRefusal(game, *outfit, held_at_start - copies);
        if (!refusal) {
            refusal = LauncherRefusal(game, *outfit, held);
        }
        if (refusal) {
            // The refusal replaces the result as a whole, so the copies already sold must be
            // carried over first. If the second of 3 copies is refused, `sold` is 1 and
            // `more_requested` is true.
            refusal->sold = result.sold;
            refusal->more_requested = i < copies - 1;
            result = *refusal;
            break;
        }

        // A script of an earlier copy may have taken copies away; the count never goes below 0.
        game.outfit_counts[index] = static_cast<std::int16_t>(std::max(game.outfit_counts[index] - 1, 0));
        Player_RecomputeOutfitEffects(game);
        // With the last copy gone, the active bank is deselected if it is the one this outfit's
        // weapon uses.
        if (game.outfit_counts[index] < 1) {
            for (const OutfitEffectPair pair : Outfit_EffectPairs(*outfit)) {
                if (pair.kind == kOutfitEffectWeapon && pair.value == game.player->active_weapon_bank_slot) {
                    game.player->active_weapon_bank_slot = -1;
                    MarkPlayerFiguresStale(game);
                    break;
                }
            }
        }
        // Copies bought this visit are sold first. With 2 at opening and 5 held now, the copies at
        // 5, 4 and 3 bring the full price and those at 2 and 1 half of it.
        const bool bought_this_visit = held > session.counts_at_open[index];
        game.player->credits = Credits_Add(game.player->credits, bought_this_visit ? price : half_price);
        ControlScript_Run(game, sell_script, {"outfit OnSell", -1}, {});
        ++result.sold;
    }
    if (result.sold > 0) {
        Player_RebuildWeaponBanksFromOutfits(game);
    }
    return result;
}

// The steps depend on their order: the old ship is valued and retired before the class changes,
// and the new figures are computed only after outfits, weapons and the purchase script are in
// place.
bool Store_BuyShip(GameState& game, std::int16_t stellar_id, std::int16_t class_id, std::string name) {
    if (!Store_CanBuyShip(game, stellar_id, class_id)) {
        return false;
    }
    Ship& player = *game.player;
    // The trade-in comes before the payment, so credits do not dip in between: 5000 + 20000 -
    // 22000 ends at 3000, while paying first would pass through -17000.
    game.player->credits = Credits_Add(player.credits, Store_TradeInValue(game, stellar_id));
    if (const ShipClass* old_class = Table_AtIndex(game.scenario.ship_classes, player.ship_class_id)) {
        // The retire script runs while `ship_class_id` still names the old class.
        const std::string retire = old_class->on_retire;
        ControlScript_Run(game, retire, {"ship OnRetire", -1}, {});
    }

    const auto class_index = static_cast<std::int16_t>(class_id - kFirstScenarioId);
    player.ship_class_id = class_index;
    Pay(game, Store_ShipPrice(game, stellar_id, class_id));
    player.ship_name = std::move(name);
    // Fighters out in space go with the old ship, disabled ones included. Slot 0 is the player's
    // and is left out.
    for (std::size_t slot = 1; slot < kShipSlotCount; ++slot) {
        Ship& ship = game.ships[slot];
        if (ship.in_use && ship.squad_leader_ship_slot == 0 &&
            ship.ai_behavior_code == AiCode(AiBehavior::CarriedFighter)) {
            ship.in_use = false;
        }
    }
    for (std::size_t i = 0; i < game.outfit_counts.size(); ++i) {
        const Outfit* outfit = Table_AtIndex(game.scenario.outfits, static_cast<int>(i));
        // Persistent outfits move to the new ship; all other counts are cleared, also those at
        // indices with no outfit in the table.
        if (outfit == nullptr || !outfit->persistent) {
            game.outfit_counts[i] = 0;
        }
    }
    const ShipClass& ship_class = game.scenario.ship_classes[static_cast<std::size_t>(class_index)];
    // The two arrays belong together by index: entry k of one gives the id, entry k of the other
    // the copies.
    for (std::size_t k = 0; k < ship_class.default_outfit_ids.size(); ++k) {
        const std::int16_t id = ship_class.default_outfit_ids[k];
        const std::int16_t extra = ship_class.default_outfit_counts[k];
        const int outfit = id - kFirstScenarioId;
        if (id >= kFirstScenarioId && Table_AtIndex(game.scenario.outfits, outfit) != nullptr &&
            static_cast<std::size_t>(outfit) < kOutfitSlots && extra > 0) {
            std::int16_t& held = game.outfit_counts[static_cast<std::size_t>(outfit)];
            // Default copies come on top of persistent ones that were kept: 1 kept and 2 by
            // default make 3.
            held = AddCount(held, extra);
        }
    }
    Player_RebuildWeaponBanksFromOutfits(game);
    // This only raises banks to a minimum, so the banks that the outfits give must be built first.
    MountClassDefaultWeapons(game, ship_class);
    Fleet_DetachCargoShare(game, 0);
    MarkPlayerFiguresStale(game);
    player.active_weapon_bank_slot = -1;
    player.primary_target_ship_slot = -1;
    const std::string purchase = ship_class.on_purchase;
    ControlScript_Run(game, purchase, {"ship OnPurchase", -1}, {});

    // Computed after the purchase script, so the full shield, armor and fuel take in what the
    // script changed.
    const PlayerShipStats stats = Player_ComputeShipStats(game);
    player.shield = stats.max_shield;
    player.armor = stats.max_armor;
    player.fuel_points = stats.fuel_capacity;
    if (const Stellar* stellar = Store_FindStellar(game, stellar_id)) {
        player.pos_x = stellar->x;
        player.pos_y = stellar->y;
    }
    player.vel_x = 0.0f;
    player.vel_y = 0.0f;
    // The bought class gets a new availability roll. Classes at index 768 and above have none, and
    // the test keeps the write inside the range.
    if (static_cast<std::size_t>(class_index) < kRolledClassCount) {
        game.class_availability_rolls[static_cast<std::size_t>(class_index)] = RollPercent(game);
    }
    return true;
}

// Returns the escort's ship slot, or -1 when nothing was hired, in which case no credits are kept.
std::int16_t Store_HireEscort(GameState& game, std::int16_t stellar_id, std::int16_t class_id) {
    const ShipClass* ship_class =
        class_id >= kFirstScenarioId ? Scenario_FindShipClass(game.scenario, class_id) : nullptr;
    if (ship_class == nullptr) {
        return -1;
    }
    const std::int32_t price = Store_EscortHirePrice(game, stellar_id, class_id);
    // Credits equal to the price are enough.
    if (game.player->credits < price || !Mission_TestControlExpression(game, ship_class->availability)) {
        return -1;
    }
    Pay(game, price);
    const auto class_index = static_cast<std::int16_t>(class_id - kFirstScenarioId);
    const std::int16_t slot = Npc_SpawnPlayerEscort(game, class_index, stellar_id);
    // The price was taken before the spawn, so a failed spawn has to give it back; the doubled
    // minus sign adds it to the credits.
    if (slot == -1) {
        Pay(game, -static_cast<std::int64_t>(price));
        return -1;
    }
    if (static_cast<std::size_t>(class_index) < kRolledClassCount) {
        // Hiring has its own rolls, apart from the availability rolls that a ship purchase renews.
        game.class_hire_rolls[static_cast<std::size_t>(class_index)] = RollPercent(game);
    }
    return slot;
}

void Store_AfterOutfitChange(GameState& game) {
    const std::size_t count = std::min(game.scenario.outfits.size(), game.outfit_counts.size());
    for (std::size_t i = 0; i < count; ++i) {
        // These copies must go before the banks are rebuilt below, or the rebuild would still
        // count them.
        if (game.outfit_counts[i] > 0 && (game.scenario.outfits[i].flags & kOutfitFlagLastsTheVisit) != 0) {
            game.outfit_counts[i] = 0;
        }
    }
    Player_RebuildWeaponBanksFromOutfits(game);
    MarkPlayerFiguresStale(game);
    const PlayerShipStats stats = Player_ComputeShipStats(game);
    Ship& player = *game.player;
    // Fuel, shield and armor are only cut to the new maxima, never filled up: a shield of 120
    // under a maximum of 100 becomes 100, one of 80 stays at 80.
    player.fuel_points = std::min(player.fuel_points, stats.fuel_capacity);
    player.shield = std::min(player.shield, stats.max_shield);
    player.armor = std::min(player.armor, stats.max_armor);
    // This comes after the cut, so the refueller starts from fuel that already fits the new
    // capacity.
    if (game.safe) {
        Player_RunAutoRefueller(game);
    }
}

}  // namespace game
