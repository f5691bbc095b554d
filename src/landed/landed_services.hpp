// The services a spaceport offers: their names, labels and keys, when a stellar offers them, and
// the frame picture and title of the docked ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

struct GameState;

enum class LandedService : std::uint8_t {
    Launch = 0,
    Refuel = 1,
    TradeCenter = 2,
    Outfitter = 3,
    Shipyard = 4,
    MissionBbs = 5,
    Bar = 6,
};

inline constexpr std::uint8_t kLandedServiceCount = 7;

// One row of the service table. The DITL position is the item's zero-based place in DITL 1000.
struct LandedServiceInfo {
    std::string_view control_name;  // the name the probe harness knows the button by
    std::string_view label;
    std::string_view keys;  // lower case; empty for Leave, which Return, Escape and "l" stand in for
    std::int64_t ditl_position = 0;
};

// The row of `service`; nothing above 6.
std::optional<LandedServiceInfo> LandedService_Info(std::uint8_t service);

// The button label; empty above 6.
std::string_view LandedService_Label(std::uint8_t service);

// The service a character key picks (matched case-insensitively); nothing for any other key.
std::optional<LandedService> LandedService_ForKey(unsigned char character);

// Whether stellar `stellar_id` offers `service` now. A missing stellar has no flags: it offers Leave
// and the mission board, and Refuel when the credit and fuel tests hold. Refuel needs an inhabited
// stellar, credits above 0 and a tank more than half a unit short of its capacity (computed afresh
// when the cached figures are stale). Nothing above 6 is offered.
bool TeskLanded_IsServiceAvailable(const GameState& game, short stellar_id, std::uint8_t service);

// The frame picture of a docked service (8510 trade center, 8502 outfitter, 8501 shipyard, 8505
// mission board, 8503 bar); 0 for any other service.
std::uint16_t LandedService_FramePictId(std::uint8_t service);

// The docked service's title, "Services" for any other.
std::string_view LandedService_Title(std::uint8_t service);

}  // namespace game
