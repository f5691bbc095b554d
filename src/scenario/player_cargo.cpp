// Cargo sums, free space and the jettison.
#include "scenario/player_cargo.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "ai/ai_codes.hpp"
#include "ai/ship_queries.hpp"
#include "core/string_lookup.hpp"
#include "flight/explosions_and_debris.hpp"
#include "missions/mission_events.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Adds up what the player carries, what the ship and its trader escorts can hold, and what is
// still free, and empties the holds in flight. The sums are computed afresh from the game state on
// each call: outfit counts and class cargo give the capacity, while commodity holds, junk and
// mission slots give the load. The free-space figure combines the two and keeps mission cargo
// confined to the player's own ship. The jettison changes holds and missions, so it also marks the
// cached player figures stale.
constexpr std::uint16_t kMissionNotListedFlag = 0x0400;

constexpr std::uint16_t kMissionCargoMessage = 284;
constexpr std::uint16_t kJettisonWithMissionMessage = 289;
constexpr std::uint16_t kJettisonMessage = 290;
constexpr std::uint64_t kJettisonMessageSteps = 240;
constexpr std::int16_t kJettisonSound = 4;
constexpr std::int16_t kJettisonSoundPriority = 1;

constexpr float kTonsPerPiece = 5.0f;
constexpr int kMaxPieces = 12;

const ShipClass* PlayerClass(const GameState& game) {
    return Table_AtIndex(game.scenario.ship_classes, game.player->ship_class_id);
}

// A quantity of 0 tons still counts as cargo aboard; a negative quantity means there is none. The
// cargo type is not looked at here, unlike in Player_HasAnyCargo.
bool CarriesMissionCargo(const GameState& game, std::size_t slot) {
    const MissionSlot& mission = game.mission_slots[slot];
    return game.mission_status[slot].active && mission.carrying_resources && mission.cargo_qty_tons >= 0;
}

// The ion caches are reset to -1 along with the validity flag, so no figure worked out for the old
// load stays behind. Player_RecomputeOutfitEffects resets the same three fields.
void MarkPlayerFiguresStale(GameState& game) {
    game.player_stats_valid = false;
    game.ion_capacity_cache = -1.0f;
    game.ion_dissipation_cache = -1.0f;
}

}  // namespace

bool Ship_IsCargoEscortOfPlayer(const GameState& game, const Ship& ship) {
    if (!ship.in_use || ship.squad_leader_ship_slot != 0 || ship.ai_behavior_code != AiCode(AiBehavior::Escort) ||
        ship.mission_fleet_slot != -1) {
        return false;
    }
    // Classes whose own behaviour is that of a trader carry cargo for the fleet.
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    // Table_AtIndex may give null for a class id without a record, and such a ship carries
    // nothing. A true result therefore also tells callers that the class id can be used to index
    // the class table.
    return ship_class != nullptr && ship_class->default_ai_behavior < AiCode(AiBehavior::Warship);
}

bool Ship_IsTraderEscort(const GameState& game, const Ship& ship, int slot) {
    // Slot 0 is left out because it is the player's own ship, whose hold Player_ShipCargoCapacity
    // already covers.
    return slot >= 1 && slot < static_cast<int>(kShipSlotCount) && !Ship_IsDestroyed(ship) &&
           Ship_IsCargoEscortOfPlayer(game, ship);
}

std::int16_t Player_ShipCargoCapacity(const GameState& game) {
    const ShipClass* ship_class = PlayerClass(game);
    if (ship_class == nullptr) {
        return 0;
    }
    std::int16_t capacity = ship_class->cargo_space;
    // Counts and outfit records share one index, so the shorter table bounds the walk.
    const std::size_t outfit_count = std::min(game.outfit_counts.size(), game.scenario.outfits.size());
    for (std::size_t i = 0; i < outfit_count; ++i) {
        const int count = game.outfit_counts[i];
        if (count <= 0) {
            continue;
        }
        for (const OutfitEffectPair pair : Outfit_EffectPairs(game.scenario.outfits[i])) {
            if (pair.kind == kOutfitEffectCargo) {
                // An outfit with several cargo pairs adds each of them. Three held outfits with a
                // pair value of 10 add 30 tons; a negative value takes space away.
                capacity = static_cast<std::int16_t>(capacity + count * pair.value);
            }
        }
    }
    return capacity;
}

std::int16_t Player_FleetCargoCapacity(const GameState& game) {
    // Summed wide, so that many escorts reach the limit instead of wrapping past it.
    int capacity = Player_ShipCargoCapacity(game);
    for (int slot = 1; slot < static_cast<int>(kShipSlotCount); ++slot) {
        const Ship& ship = game.ships[static_cast<std::size_t>(slot)];
        if (Ship_IsTraderEscort(game, ship, slot)) {
            // The class is indexed without a check because Ship_IsTraderEscort has just found its
            // record.
            capacity += game.scenario.ship_classes[static_cast<std::size_t>(ship.ship_class_id)].cargo_space;
        }
    }
    // The lower bound is the 16-bit minimum rather than 0, so a negative capacity caused by cargo
    // outfits of negative size stays visible to the callers.
    return static_cast<std::int16_t>(std::clamp(capacity, -32768, kFleetCargoCapacityLimit));
}

std::int16_t Player_MissionCargoTons(const GameState& game) {
    std::int16_t tons = 0;
    for (std::size_t slot = 0; slot < kMissionSlotCount; ++slot) {
        if (CarriesMissionCargo(game, slot)) {
            tons = static_cast<std::int16_t>(tons + game.mission_slots[slot].cargo_qty_tons);
        }
    }
    return tons;
}

std::int16_t Player_CargoTonsInUse(const GameState& game) {
    std::int16_t tons = Player_MissionCargoTons(game);
    for (const std::int16_t bin : game.bins) {
        // A negative hold counts as empty, so it cannot hide tons lying in another hold.
        tons = static_cast<std::int16_t>(tons + std::max<std::int16_t>(bin, 0));
    }
    for (const std::int16_t junk : game.junk) {
        tons = static_cast<std::int16_t>(tons + std::max<std::int16_t>(junk, 0));
    }
    return tons;
}

std::int16_t Player_FreeCargoSpace(const GameState& game) {
    const int own = Player_ShipCargoCapacity(game);
    const int fleet = Player_FleetCargoCapacity(game);
    const int used = Player_CargoTonsInUse(game);
    const int mission = Player_MissionCargoTons(game);
    // Without extra space from escorts the whole load sits in the player's ship. This branch also
    // covers an own capacity above the fleet limit, where the fleet figure is the smaller one.
    if (own >= fleet) {
        return static_cast<std::int16_t>(own - used);
    }
    // The last term is the commodities and junk that do not fit in the escorts. With own 100,
    // fleet 300, used 250 and mission 20, the goods are 230 tons, the escorts take 200 and 30
    // spill over, leaving 100 - 20 - 30 = 50. With used 150 nothing spills and 80 tons are free.
    return static_cast<std::int16_t>(own - mission - std::max(0, own + used - mission - fleet));
}

bool Player_HasAnyCargo(const GameState& game) {
    for (const std::int16_t bin : game.bins) {
        if (bin > 0) {
            return true;
        }
    }
    for (std::size_t slot = 0; slot < kMissionSlotCount; ++slot) {
        const MissionSlot& mission = game.mission_slots[slot];
        // A mission carrying 0 tons of a real cargo type counts, so the answer can be true while
        // Player_CargoTonsInUse gives 0.
        if (game.mission_status[slot].active && mission.carrying_resources && mission.cargo_type_id >= 0 &&
            mission.cargo_qty_tons >= 0) {
            return true;
        }
    }
    for (const std::int16_t junk : game.junk) {
        if (junk > 0) {
            return true;
        }
    }
    return false;
}

void Player_JettisonCargo(GameState& game, bool include_mission_cargo, bool /*fail_option*/) {
    // The holds are added as unsigned 16-bit values, as the count of pieces expects.
    std::uint16_t total = 0;
    for (const std::int16_t bin : game.bins) {
        total = static_cast<std::uint16_t>(total + static_cast<std::uint16_t>(bin));
    }
    for (std::int16_t& junk : game.junk) {
        if (junk > 0) {
            total = static_cast<std::uint16_t>(total + static_cast<std::uint16_t>(junk));
            junk = 0;
        }
    }
    // Taken before mission cargo joins the total: escorts throw out a share of commodities and
    // junk only, while the player's own ship accounts for the mission cargo as well.
    const std::uint16_t goods = total;

    bool message_shown = false;
    if (include_mission_cargo) {
        for (std::size_t slot = 0; slot < kMissionSlotCount; ++slot) {
            MissionSlot& mission = game.mission_slots[slot];
            if (!game.mission_status[slot].active || !mission.carrying_resources || mission.cargo_type_id == -1 ||
                mission.cargo_qty_tons < 0 || !mission.can_abort) {
                continue;
            }
            total = static_cast<std::uint16_t>(total + static_cast<std::uint16_t>(mission.cargo_qty_tons));
            // Cleared before the mission is failed, so the cargo is already gone when
            // Mission_FailQuick runs.
            mission.carrying_resources = false;
            if ((mission.flags_primary & kMissionNotListedFlag) == 0 && !game.engaging) {
                if (std::optional<std::string> text = Str_GetListEntry(kGameMessageListId, kMissionCargoMessage)) {
                    Hud_SetStatusMessage(game, std::move(*text), kJettisonMessageSteps);
                    // Keeps the general jettison message below from replacing the mission one.
                    message_shown = true;
                }
            }
            Mission_FailQuick(game, static_cast<std::int16_t>(slot));
            // Mission cargo of 0 tons still counts as something thrown out.
            if (total == 0) {
                total = 1;
            }
        }
    }

    const int fleet = Player_FleetCargoCapacity(game);
    for (int slot = 0; slot < static_cast<int>(kShipSlotCount); ++slot) {
        const Ship& ship = game.ships[static_cast<std::size_t>(slot)];
        float share = 0.0f;
        if (slot == 0) {
            share = static_cast<float>(total);
        } else if (fleet > 0 && Ship_IsTraderEscort(game, ship, slot)) {
            const int cargo = game.scenario.ship_classes[static_cast<std::size_t>(ship.ship_class_id)].cargo_space;
            // The division is done in floating point, since whole numbers would give 0 for an
            // escort smaller than the fleet. An escort of 50 tons in a fleet of 200 gets 10 of 40
            // tons of goods, which makes two pieces. Its share is not deducted from the player's,
            // so the pieces show the jettison and do not account for the tons.
            share = static_cast<float>(cargo) / static_cast<float>(fleet) * static_cast<float>(goods);
        }
        if (share <= 0.0f) {
            continue;
        }
        MarkPlayerFiguresStale(game);
        if (!game.engaging) {
            // A small share still shows one piece, and 60 tons or more show 12.
            const int pieces = std::clamp(static_cast<int>(share / kTonsPerPiece), 1, kMaxPieces);
            for (int piece = 0; piece < pieces; ++piece) {
                Debris_SpawnJettisonedCargo(game, ship);
            }
        }
    }

    // Done even while the drive is engaging: only the visible and audible signs are skipped, not
    // the loss of the cargo.
    game.bins.fill(0);

    if (total > 0 && !game.engaging) {
        game.ui_sound_requests.push_back({kJettisonSound, kJettisonSoundPriority});
        if (!message_shown) {
            const std::uint16_t entry = include_mission_cargo ? kJettisonWithMissionMessage : kJettisonMessage;
            if (std::optional<std::string> text = Str_GetListEntry(kGameMessageListId, entry)) {
                Hud_SetStatusMessage(game, std::move(*text), kJettisonMessageSteps);
            }
        }
    }
    // Repeated after the loop because the holds were reset even when no ship had a share to throw
    // out.
    MarkPlayerFiguresStale(game);
}

}  // namespace game
