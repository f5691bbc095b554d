// Escort wages, the settlement at a shipyard, the cargo share of a departing escort and the texts of
// their messages.
#include "scenario/escort_upkeep.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>

#include <fmt/format.h>

#include "ai/ai_codes.hpp"
#include "ai/ship_queries.hpp"
#include "core/string_lookup.hpp"
#include "flight/weapon_banks.hpp"
#include "scenario/calendar.hpp"
#include "scenario/credits.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/player_cargo.hpp"
#include "scenario/player_outfits.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Entries of the game's message list that these rules show.
constexpr std::uint16_t kCreditEntry = 32;
constexpr std::uint16_t kCreditsEntry = 33;
constexpr std::uint16_t kEscortEntry = 298;
constexpr std::uint16_t kEscortsEntry = 299;
constexpr std::uint16_t kSoldForEntry = 300;
constexpr std::uint16_t kUpgradedForEntry = 301;
constexpr std::uint16_t kOneEscortLeftEntry = 302;
constexpr std::uint16_t kEscortsLeftEntry = 303;
constexpr std::int16_t kNumberWordListId = 137;
constexpr int kNumberWordOffset = 28;  // entry n + 28 of the date list is the word for n
constexpr std::int32_t kStellarFlagShipyard = 0x0008;
constexpr std::int16_t kFirstWeaponId = 128;
constexpr std::int16_t kLastWeaponId = 383;
// Mission ships with this behaviour are the mission's, not hired: they draw no wage.
constexpr std::int16_t kMissionShipBehaviorNoWage = 1;
// Slot 0 is the player's own ship, so the escort loops run from 1 to this slot.
constexpr int kLastSlot = static_cast<int>(kShipSlotCount) - 1;

int ClassCargo(const GameState& game, const Ship& ship) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    return ship_class != nullptr ? ship_class->cargo_space : 0;
}

// Each path here that changes the credits or releases an escort calls this, so that the player's
// derived figures are not read from before the change.
void MarkPlayerFiguresStale(GameState& game) {
    game.player_stats_valid = false;
    game.ion_capacity_cache = -1.0f;
    game.ion_dissipation_cache = -1.0f;
}

// Releasing an escort clears in_use and the leader slot, so this test drops it from every later
// pass and every later wage day.
bool IsPlayerEscort(const Ship& ship) {
    return ship.in_use && ship.squad_leader_ship_slot == 0 && ship.ai_behavior_code == AiCode(AiBehavior::Escort);
}

// The escort belongs to an active mission whose ships are the mission's own.
bool ServesMissionWithoutWage(const GameState& game, const Ship& ship) {
    // An escort outside any mission carries -1, so the range is checked before the slot indexes
    // the two mission arrays.
    const int slot = ship.mission_fleet_slot;
    if (slot < 0 || slot >= static_cast<int>(kMissionSlotCount)) {
        return false;
    }
    const auto index = static_cast<std::size_t>(slot);
    return game.mission_status[index].active && game.mission_slots[index].ship_behavior == kMissionShipBehaviorNoWage;
}

// "Three escorts sold for 45,000 credits."
std::string SettlementSentence(unsigned count, std::uint16_t verb_entry, std::int32_t sum) {
    // Sums of 0 and 1 both take the singular credit word.
    return Text_NumberWord(count, true) + " " + Str_GameMessageText(count == 1 ? kEscortEntry : kEscortsEntry) + " " +
           Str_GameMessageText(verb_entry) + " " + Text_FormatAmountShort(static_cast<unsigned>(sum)) + " " +
           Str_GameMessageText(sum < 2 ? kCreditEntry : kCreditsEntry) + ".";
}

// Repairs and restocks escort slot `ship`, upgrading it first when asked and affordable.
void UpgradeAndRestock(GameState& game, Ship& ship, std::int64_t& upgrade_sum, int& upgrades) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    // Only the upgrade is limited to the player's escorts outside missions; the repair and restock
    // below run for whichever slot is passed. Credits are tested per ship in slot order: with
    // 50,000 credits and two upgrades at 30,000, the first goes through, and the second finds
    // 20,000 left and keeps its request.
    if (IsPlayerEscort(ship) && ship.escort_upgrade_requested && ship_class != nullptr &&
        ship_class->upgrade_class != -1 && ship.mission_fleet_slot == -1 &&
        game.player->credits >= ship_class->upgrade_price) {
        // The price is widened before it is negated, since the negative of the lowest 32-bit value
        // does not fit 32 bits.
        game.player->credits = Credits_Add(game.player->credits, -static_cast<std::int64_t>(ship_class->upgrade_price));
        upgrade_sum += ship_class->upgrade_price;
        ++upgrades;
        MarkPlayerFiguresStale(game);
        ship.ship_class_id = ship_class->upgrade_class;
        // The old hull's guns and rounds go before the new class is armed, or they would carry
        // over to it.
        for (WeaponBank& bank : ship.weapon_banks) {
            bank.mounted = 0;
            bank.ammo = 0;
        }
        ship.escort_upgrade_requested = false;
        // Looked up again so that the repair and restock use the new hull's figures. It may be
        // null when the upgrade class is not in the table, and the repair is then skipped.
        ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
        // The restock below refills only rounds: the new hull gets its class's guns here, or it
        // would fly on unarmed.
        Ship_ArmFromClassDefaults(game, ship);
    }
    if (ship_class != nullptr) {
        ship.shield = ship_class->max_shield;
        ship.armor = ship_class->max_armor;
    }
    // Rounds are reset to the class defaults, not topped up: a bank that the class does not list
    // ends with none. Mounted guns stay as they are.
    for (WeaponBank& bank : ship.weapon_banks) {
        bank.ammo = 0;
    }
    if (ship_class != nullptr) {
        for (const ShipDefaultWeapon& entry : ship_class->default_weapons) {
            if (entry.weapon_id >= kFirstWeaponId && entry.weapon_id <= kLastWeaponId) {
                // Weapon ids map to banks from 0, so id 130 fills bank 2. When a class lists a
                // weapon twice, the later entry's rounds stand.
                ship.weapon_banks[static_cast<std::size_t>(entry.weapon_id - kFirstWeaponId)].ammo = entry.ammunition;
            }
        }
    }
    ship.armed_class_id = ship.ship_class_id;
}

}  // namespace

void Fleet_DetachCargoShare(GameState& game, std::int16_t slot) {
    if (slot < 0 || slot >= static_cast<std::int16_t>(kShipSlotCount)) {
        return;
    }
    Ship& detached = game.ships[static_cast<std::size_t>(slot)];
    const int own = Player_ShipCargoCapacity(game);
    // For slot 0 the leaving part is the player's own capacity, which is also the starting value
    // of the fleet sum.
    const int leaving = slot == 0 ? own : ClassCargo(game, detached);
    int fleet = own;
    for (int i = 1; i < static_cast<int>(kShipSlotCount); ++i) {
        const Ship& ship = game.ships[static_cast<std::size_t>(i)];
        // The leaving escort counts even when it was just destroyed.
        if (ship.current_system_id == game.player->current_system_id && Ship_IsCargoEscortOfPlayer(game, ship) &&
            (i == slot || !Ship_IsDestroyed(ship))) {
            fleet += ClassCargo(game, ship);
        }
    }
    // With 100 tons of own space, a leaving escort of 50 and another of 50, the share is 50 / 200
    // = 0.25. The cap matters when the leaving ship was not counted in the sum, for example
    // because it is in another system. A fleet without space gives a share of 1, so everything
    // goes.
    const float share = fleet > 0 ? std::min(static_cast<float>(leaving) / static_cast<float>(fleet), 1.0f) : 1.0f;

    for (std::size_t k = 0; k < game.bins.size(); ++k) {
        const std::int16_t tons = game.bins[k];
        // The cut is toward zero, so fractions of a ton stay behind: 30 tons at a share of 0.25
        // give 7 taken and 23 left.
        const auto taken = static_cast<std::int16_t>(static_cast<float>(tons) * share);
        const int left = tons - taken;
        detached.cargo_share[k] = taken;
        game.bins[k] = slot == 0 ? taken : static_cast<std::int16_t>(left > 0 ? left : 0);
    }
    for (std::int16_t& junk : game.junk) {
        const auto taken = static_cast<std::int16_t>(static_cast<float>(junk) * share);
        const int left = junk - taken;
        junk = static_cast<std::int16_t>(left > 0 ? left : 0);
    }
    // Runs last, once the holds have their final contents.
    Player_RecomputeOutfitEffects(game);
}

}  // namespace game

namespace game {

void Player_PayEscortWages(GameState& game, std::int16_t days, const EscortMessageSink& sink) {
    if (days <= 0) {
        return;
    }
    int left = 0;
    // Days are the outer loop, so each day is charged in slot order from what the day before left.
    // An escort that leaves on one day is skipped on the following ones.
    for (int day = 0; day < days; ++day) {
        for (int slot = 1; slot <= kLastSlot; ++slot) {
            Ship& ship = game.ships[static_cast<std::size_t>(slot)];
            if (!IsPlayerEscort(ship) || Ship_IsDisabled(game, ship) || !ship.hired_escort ||
                ServesMissionWithoutWage(game, ship)) {
                continue;
            }
            const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
            // A class price of 250,000 gives a wage of 2,500. Fractions are cut, so a price of 150
            // costs 1 a day, and a ship whose class is not in the table costs nothing.
            const std::int32_t wage =
                ship_class != nullptr ? Credits_FromDouble(static_cast<double>(ship_class->price) * 0.01) : 0;
            if (game.player->credits >= wage) {
                game.player->credits = Credits_Add(game.player->credits, -static_cast<std::int64_t>(wage));
                MarkPlayerFiguresStale(game);
                continue;
            }
            // Only an escort outside missions whose class defaults to a behaviour below Warship
            // takes cargo along. The split comes before the release below, because its fleet sum
            // asks whether this ship is still a cargo escort of the player.
            if (ship.mission_fleet_slot == -1 && ship_class != nullptr &&
                ship_class->default_ai_behavior < AiCode(AiBehavior::Warship)) {
                Fleet_DetachCargoShare(game, static_cast<std::int16_t>(slot));
            }
            MarkPlayerFiguresStale(game);
            ship.in_use = false;
            ship.squad_leader_ship_slot = -1;
            ship.ai_behavior_code = AiCode(AiBehavior::Trader);
            ++left;
        }
    }
    // One message covers all the days together, worded for one or for several departures.
    if (left > 0 && sink) {
        sink(Str_GameMessageText(left == 1 ? kOneEscortLeftEntry : kEscortsLeftEntry));
    }
}

// The order matters: sales come first so that their proceeds can pay for upgrades, and wages come
// last, from what the settlement leaves.
void Store_SettleEscortsOnDeparture(GameState& game, std::int16_t stellar_id, const EscortMessageSink& sink) {
    const Stellar* stellar = Scenario_FindStellar(game.scenario, stellar_id);
    if (stellar == nullptr || !stellar->loaded || (stellar->flags & kStellarFlagShipyard) == 0) {
        Player_PayEscortWages(game, 1, sink);
        return;
    }
    std::int64_t sale_sum = 0;
    int sales = 0;
    for (int slot = 1; slot <= kLastSlot; ++slot) {
        Ship& ship = game.ships[static_cast<std::size_t>(slot)];
        // Escorts tied to a mission and disabled ones are not sold, even when marked.
        if (!IsPlayerEscort(ship) || !ship.escort_sell_requested || ship.mission_fleet_slot != -1 ||
            Ship_IsDisabled(game, ship)) {
            continue;
        }
        const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
        // An escort whose class is not in the table still leaves and counts as a sale, for a price
        // of 0.
        const std::int32_t price = ship_class != nullptr ? ship_class->escort_sell_price : 0;
        game.player->credits = Credits_Add(game.player->credits, price);
        // The total is kept in 64 bits and clamped only for the message, so many large prices
        // cannot wrap it.
        sale_sum += price;
        ship.in_use = false;
        ship.squad_leader_ship_slot = -1;
        MarkPlayerFiguresStale(game);
        ++sales;
    }
    std::int64_t upgrade_sum = 0;
    int upgrades = 0;
    // Sold escorts are already released here, so none of them can be charged for an upgrade as
    // well.
    for (int slot = 1; slot <= kLastSlot; ++slot) {
        UpgradeAndRestock(game, game.ships[static_cast<std::size_t>(slot)], upgrade_sum, upgrades);
    }
    if (sales > 0 || upgrades > 0) {
        std::string text;
        if (sales > 0) {
            text = SettlementSentence(static_cast<unsigned>(sales), kSoldForEntry, Credits_Saturate(sale_sum));
            if (upgrades > 0) {
                text += "\r\r";
            }
        }
        if (upgrades > 0) {
            text +=
                SettlementSentence(static_cast<unsigned>(upgrades), kUpgradedForEntry, Credits_Saturate(upgrade_sum));
        }
        if (sink) {
            sink(text);
        }
        // Integer division drops the odd half day: one deal passes no day, three pass one.
        for (int day = 0; day < (sales + upgrades) / 2; ++day) {
            Calendar_AdvanceDay(game);
        }
    }
    Player_PayEscortWages(game, 1, sink);
}

std::string Text_NumberWord(unsigned number, bool capitalise) {
    std::string text;
    std::optional<std::string> word;
    if (number >= 1 && number <= 10) {
        // The word for 3 is entry 31. Zero and numbers above 10 skip the lookup and come out as
        // digits.
        word = Str_GetListEntry(kNumberWordListId, static_cast<std::uint16_t>(number + kNumberWordOffset));
    }
    text = word ? std::move(*word) : std::to_string(number);
    // Only a plain a..z letter is changed, so digits and other leading bytes pass through
    // untouched.
    if (capitalise && !text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    return text;
}

std::string Text_FormatAmountShort(unsigned amount) {
    if (amount < 1000) {
        return std::to_string(amount);
    }
    if (amount < 1000000) {
        // The remainder is padded to three digits: 25050 splits into 25 and 50 and reads "25,050",
        // not "25,50".
        return fmt::format("{},{:03}", amount / 1000, amount % 1000);
    }
    // For 12,345,678 the millions are 12 and the remainder 345,678 / 10,000 is cut to 34, giving
    // "12.34M".
    return fmt::format("{}.{:02}M", amount / 1000000, (amount % 1000000) / 10000);
}

}  // namespace game
