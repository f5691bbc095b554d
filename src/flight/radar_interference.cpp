// The radar's rules: interference, outfit effects, cloak visibility and blip colours.
#include "flight/radar_interference.hpp"

#include <algorithm>

#include "ai/ship_queries.hpp"
#include "flight/targeting_queries.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/held_outfits.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/player_outfits.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/scenario_tables.hpp"

namespace game {

namespace {

// Bit of a cloaking device's value that leaves the ship on the radar.
constexpr std::int16_t kCloakShowsOnRadar = 0x02;
// The rank privilege that lets the player always land.
constexpr int kPrivilegeAlwaysLand = 1;
// At 32767, the largest 16-bit value, Radar_StellarLegalColor takes its refusing branch whatever
// the player's record is.
constexpr std::int16_t kNoLegalMinimum = 0x7fff;

// The bit is tested by itself, so a value of 3 passes and a value of 5 does not.
bool IsRadarVisibleCloak(const Outfit& outfit) {
    return outfit.effect_kind_1 == EffectCode(OutfitEffectKind::CloakingDevice) &&
           (outfit.effect_value_1 & kCloakShowsOnRadar) != 0;
}

}  // namespace

int Radar_InterferenceLevel(const GameState& game) {
    int interference = 0;
    // The player's system is a zero-based index while scenario ids begin at 128, so index 0 looks
    // up id 128. If no system is found the base stays 0, and a negative reduction can still raise
    // the result.
    if (const StarSystem* system = Scenario_FindSystem(game.scenario, static_cast<std::int16_t>(
                                                                          game.player->current_system_id + 128))) {
        interference = System_Interference(*system);
    }
    std::int64_t reduction = 0;
    Player_ForEachHeldOutfit(game, [&](std::size_t, const Outfit& outfit, int count) {
        for (const OutfitEffectPair pair : Outfit_EffectPairs(outfit)) {
            if (pair.kind == EffectCode(OutfitEffectKind::InterferenceReduction)) {
                // Every matching pair counts once for each copy held: three copies of an outfit
                // with value 10 take off 30.
                reduction += std::int64_t{count} * pair.value;
            }
        }
    });
    // Clamping comes before the narrowing, so the cast to int loses nothing. A negative sum adds
    // interference: a system at 20 with a reduction of -15 gives 35.
    const auto clamped = static_cast<int>(std::clamp<std::int64_t>(reduction, -100, 100));
    return std::clamp(interference - clamped, 0, 100);
}

void Radar_RollInterference(GameState& game) {
    const int level = Radar_InterferenceLevel(game);
    // The draw is made even at level 0, so the generator advances by the same amount whatever the
    // player carries.
    const int roll = Random_UniformBelow(game, 100);
    game.radar_static = roll + 1 <= level;
}

bool Radar_ShowsRelations(const GameState& game) {
    return Player_HasOutfitWithModType(game, OutfitEffectKind::RadarRelations);
}

bool Radar_ShowsMass(const GameState& game) {
    return Player_HasOutfitWithModType(game, OutfitEffectKind::RadarMass);
}

TeskRgbColor Radar_ShipColor(const GameState& game, const Ship& ship) {
    if (ship.ship_instance_id == 0) {
        return kRadarCyan;
    }
    // The first matching test wins, so a disabled enemy shows grey rather than red, and a threat
    // shows red even if it flies in the player's squad.
    if (Ship_IsDisabled(game, ship)) {
        return kRadarDarkGrey;
    }
    if (Ship_IsThreatToPlayer(game, ship)) {
        return kRadarRed;
    }
    const int leader = ship.squad_leader_ship_slot;
    if (leader == 0 && ship.origin_stellar_id == -1) {
        return kRadarGreen;
    }
    // This reaches one level further down: a ship led by slot 3 is green when slot 3 itself
    // follows slot 0. The range test must come first, because a leader of -1 would index outside
    // the array.
    if (leader >= 0 && leader < static_cast<int>(kShipSlotCount) &&
        game.ships[static_cast<std::size_t>(leader)].squad_leader_ship_slot == 0) {
        return kRadarGreen;
    }
    return kRadarBlue;
}

TeskRgbColor Radar_StellarLegalColor(const GameState& game, const Stellar& stellar) {
    // A stellar whose system index lies outside the record is judged as if the record were 0.
    int record = 0;
    const int index = stellar.system_index;
    if (index >= 0 && static_cast<std::size_t>(index) < game.legal_status.size()) {
        record = game.legal_status[static_cast<std::size_t>(index)];
    }
    const int minimum = stellar.value_22;  // the lowest record the stellar accepts
    // With a minimum of 10, a record of 10 gives yellow, 5 gives orange and -5 gives red. A
    // minimum of -32767 or less accepts any record.
    if (minimum == kNoLegalMinimum || (record < minimum && minimum > -32767)) {
        return record < 0 ? kRadarRed : kRadarOrange;
    }
    return kRadarYellow;
}

TeskRgbColor Radar_StellarColor(const GameState& game, const Stellar& stellar) {
    if (!Stellar_IsAccessible(stellar) || (stellar.flags & kStellarFlagUninhabited) != 0) {
        return kRadarMidGrey;
    }
    const bool privileged = stellar.government != -1 &&
                            Government_RankPrivilege(game.scenario, stellar.government, kPrivilegeAlwaysLand);
    // Gates are settled before domination is looked at, so a dominated hypergate still gets a
    // privilege or legal colour.
    if ((stellar.flags2 & kStellarFlag2Hypergate) != 0) {
        return privileged ? kRadarYellow : Radar_StellarLegalColor(game, stellar);
    }
    if ((stellar.flags2 & kStellarFlag2Wormhole) != 0) {
        return kRadarDarkCyan;
    }
    if (stellar.dominated) {
        return kRadarGreen;
    }
    if (privileged) {
        return kRadarYellow;
    }
    return Radar_StellarLegalColor(game, stellar);
}

bool Ship_HasRadarVisibleCloak(const GameState& game, const Ship& ship) {
    if (ship.ship_instance_id == 0) {
        bool found = false;
        Player_ForEachHeldOutfit(game, [&](std::size_t, const Outfit& outfit, int) {
            found = found || IsRadarVisibleCloak(outfit);
        });
        return found;
    }
    // Class indices are zero-based here too, hence the 128. A ship of an unknown class counts as
    // having no such cloak.
    const ShipClass* ship_class =
        Scenario_FindShipClass(game.scenario, static_cast<std::int16_t>(ship.ship_class_id + 128));
    if (ship_class == nullptr) {
        return false;
    }
    // Ids and counts are parallel arrays sharing the index k; an entry with a count of zero or
    // less is treated as empty.
    for (std::size_t k = 0; k < ship_class->default_outfit_ids.size(); ++k) {
        if (ship_class->default_outfit_counts[k] <= 0) {
            continue;
        }
        const Outfit* outfit = Scenario_FindOutfit(game.scenario, ship_class->default_outfit_ids[k]);
        if (outfit != nullptr && IsRadarVisibleCloak(*outfit)) {
            return true;
        }
    }
    return false;
}

}  // namespace game
