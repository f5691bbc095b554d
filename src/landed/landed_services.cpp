// The service table.
#include "landed/landed_services.hpp"

#include <array>

#include "scenario/game_state.hpp"
#include "scenario/player_ship_stats.hpp"
#include "scenario/scenario_tables.hpp"

namespace game {

namespace {

// Describes the landed window's services in one table and decides which of them a stellar offers.
// Labels, keys and docked titles are read from the table by service number, so its row order must
// match the LandedService values. Availability is worked out apart from the table, from the
// stellar's flags and, for refuelling, the player's credits and fuel. Each function also takes
// numbers or keys that fit no service and answers with an empty result, a default or false.
constexpr std::array<LandedServiceInfo, kLandedServiceCount> kServices{{
    {"launch", "Leave", "", 11},
    {"refuel", "Refuel", "fr", 3},
    {"trade_center", "Trade center", "ct", 6},
    {"outfitter", "Outfitter", "o", 7},
    {"shipyard", "Shipyard", "s", 8},
    {"mission_bbs", "Mission BBS", "n", 9},
    {"bar", "Bar", "b", 10},
}};

// Single bits of a stellar's `flags`, so they combine: 0x46 means trade center, outfitter and bar,
// without a shipyard.
constexpr std::int32_t kFlagUninhabited = 0x20;
constexpr std::int32_t kFlagTradeCenter = 0x02;
constexpr std::int32_t kFlagOutfitter = 0x04;
constexpr std::int32_t kFlagShipyard = 0x08;
constexpr std::int32_t kFlagBar = 0x40;
// A tank less than this short of full is not worth a trip to the pump.
constexpr float kRefuelMargin = 0.5f;

}  // namespace

std::optional<LandedServiceInfo> LandedService_Info(std::uint8_t service) {
    if (service >= kLandedServiceCount) {
        return std::nullopt;
    }
    return kServices[service];
}

std::string_view LandedService_Label(std::uint8_t service) {
    return service < kLandedServiceCount ? kServices[service].label : std::string_view{};
}

std::optional<LandedService> LandedService_ForKey(unsigned char character) {
    // Just A to Z are folded, by plain arithmetic, so the locale plays no part and other bytes
    // pass unchanged: 'T' becomes 't' and finds the trade center.
    const auto lower = static_cast<char>(character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character);
    for (std::uint8_t i = 0; i < kLandedServiceCount; ++i) {
        // The first row holding the key wins, so a key added to two rows would reach only the
        // lower-numbered service.
        if (kServices[i].keys.find(lower) != std::string_view::npos) {
            return static_cast<LandedService>(i);
        }
    }
    return std::nullopt;
}

bool TeskLanded_IsServiceAvailable(const GameState& game, short stellar_id, std::uint8_t service) {
    const Stellar* stellar = Scenario_FindStellar(game.scenario, stellar_id);
    const std::int32_t flags = stellar != nullptr && stellar->loaded ? stellar->flags : 0;
    switch (static_cast<LandedService>(service)) {
        case LandedService::Launch:
            return true;
        case LandedService::Refuel: {
            // The cheap tests come first, so the ship's figures are not recomputed for a player
            // without credits.
            if ((flags & kFlagUninhabited) != 0 || game.player->credits <= 0) {
                return false;
            }
            const float capacity =
                game.player_stats_valid ? game.fuel_capacity : Player_ComputeShipStats(game).fuel_capacity;
            // The comparison is strict: with a capacity of 300, a tank at 299.5 gets no offer and
            // one at 299 does.
            return capacity > game.player->fuel_points + kRefuelMargin;
        }
        case LandedService::TradeCenter:
            return (flags & kFlagTradeCenter) != 0;
        case LandedService::Outfitter:
            return (flags & kFlagOutfitter) != 0;
        case LandedService::Shipyard:
            return (flags & kFlagShipyard) != 0;
        case LandedService::MissionBbs:
            // Here the bit takes the service away, whereas the trade center, outfitter, shipyard
            // and bar need theirs set.
            return (flags & kFlagUninhabited) == 0;
        case LandedService::Bar:
            return (flags & kFlagBar) != 0;
    }
    // A number above 6 matches no case and ends up here.
    return false;
}

std::uint16_t LandedService_FramePictId(std::uint8_t service) {
    switch (static_cast<LandedService>(service)) {
        case LandedService::TradeCenter:
            return 8510;
        case LandedService::Outfitter:
            return 8502;
        case LandedService::Shipyard:
            return 8501;
        case LandedService::MissionBbs:
            return 8505;
        case LandedService::Bar:
            return 8503;
        default:
            return 0;
    }
}

std::string_view LandedService_Title(std::uint8_t service) {
    switch (static_cast<LandedService>(service)) {
        case LandedService::TradeCenter:
        case LandedService::Outfitter:
        case LandedService::Shipyard:
        case LandedService::MissionBbs:
        case LandedService::Bar:
            // The index needs no bounds test because only the five cases above, values 2 to 6,
            // reach it.
            return kServices[service].label;
        default:
            return "Services";
    }
}

}  // namespace game
