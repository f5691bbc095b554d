// Granting outfits, the derived outfit state, and the player's contribute bits.
#include "scenario/player_outfits.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "ai/ai_codes.hpp"
#include "ai/ship_queries.hpp"
#include "flight/system_knowledge.hpp"
#include "flight/weapon_banks.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/held_outfits.hpp"
#include "scenario/player_cargo.hpp"
#include "scenario/player_ranks.hpp"
#include "scenario/player_ship_stats.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Applies granted outfits to the player and rebuilds the state that follows from what is held. A
// grant either takes effect at once (maps, paint, cleared records) or raises the held count and
// then runs Player_RecomputeOutfitEffects, which resets the derived flags, timers and caches and
// derives them again from junk, outfits and ranks. The queries at the end tell scripts and rules
// whether the player has an outfit, an effect or the required contribute bits; they read the game
// state without changing it.
constexpr std::int16_t kNone = -1;
constexpr std::int16_t kMapExploredLevel = 2;
constexpr std::int16_t kMapIndependentSystems = -1;
constexpr std::int16_t kMapClassSystemsFirst = -1000;  // -1000 - class id
constexpr std::int16_t kBombCountdownDraw = 100;
constexpr std::int16_t kBombModeDestroys = 1;
constexpr std::int16_t kBombModeBlast = 2;

// Keeps the bit pattern of a signed half, so a negative value contributes its top bit like any
// other.
std::uint32_t Bits(std::int32_t half) {
    return static_cast<std::uint32_t>(half);
}

bool HasClass(const Government& government, std::int16_t class_id) {
    return std::find(government.class_ids.begin(), government.class_ids.end(), class_id) != government.class_ids.end();
}

// Explores, alone, every system the test picks; for the systems a map outfit reveals.
template <typename Test>
void ExploreSystemsWhere(GameState& game, Test&& picks) {
    for (std::size_t i = 0; i < game.scenario.systems.size() && i < kSystemSlots; ++i) {
        const auto index = static_cast<std::int16_t>(i);
        if (picks(index)) {
            // A distance of 0 jumps keeps the exploring to the picked system itself.
            System_ExploreWithinJumps(game, index, 0, kMapExploredLevel);
        }
    }
}

void ApplyMap(GameState& game, std::int16_t value) {
    if (value >= 1) {
        // A positive value is a number of jumps, counted from the system the player is in now.
        System_ExploreWithinJumps(game, game.player->current_system_id, value, kMapExploredLevel);
    } else if (value == kMapIndependentSystems) {
        ExploreSystemsWhere(game, [&](std::int16_t index) {
            return game.scenario.systems[static_cast<std::size_t>(index)].government == kNone &&
                   System_IsInhabited(game, index);
        });
    } else if (value <= kMapClassSystemsFirst) {
        // The class id is packed below -1000: a value of -1005 gives class 5, and -1000 itself
        // gives class 0.
        const auto class_id = static_cast<std::int16_t>(kMapClassSystemsFirst - value);
        ExploreSystemsWhere(game, [&](std::int16_t index) {
            const Government* government = Scenario_FindGovernmentByIndex(
                game.scenario, game.scenario.systems[static_cast<std::size_t>(index)].government);
            // A system whose government has no record is skipped.
            return government != nullptr && HasClass(*government, class_id);
        });
    }
    // Set for every map value, including 0 and -2 to -999, which reveal nothing.
    game.outfit_grant_flags[0] = true;
}

void ApplyPaint(GameState& game, std::int16_t value) {
    const auto colour = static_cast<std::uint16_t>(value);
    // The value packs three 5-bit channels, the first one highest, and the top bit is ignored.
    // 0x7C1F gives 31, 0, 31.
    game.player_tint = {static_cast<std::uint16_t>((colour >> 10) & 31), static_cast<std::uint16_t>((colour >> 5) & 31),
                        static_cast<std::uint16_t>(colour & 31)};
}

// Raises the negative records of the systems of government `government` (all systems for -1) to 0.
void ClearRecords(GameState& game, std::int16_t government) {
    const std::size_t count = std::min(game.legal_status.size(), game.scenario.systems.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Only negative records are touched, so a good standing survives.
        if ((government == kNone || game.scenario.systems[i].government == government) && game.legal_status[i] < 0) {
            game.legal_status[i] = 0;
        }
    }
}

// Shrinks the commodity holds in proportion when the fleet can no longer carry them.
void ScaleOverfullHolds(GameState& game) {
    const int capacity = Player_FleetCargoCapacity(game);
    const int used = Player_CargoTonsInUse(game);
    if (capacity < used && used > 0) {
        for (std::int16_t& bin : game.bins) {
            // With room for 50 tons and 100 in use, a hold of 35 becomes 17.5 and is cut to 17.
            // Mission cargo and junk count toward the tons in use but are not scaled; only the
            // commodities shrink.
            const float scaled = static_cast<float>(bin) * static_cast<float>(capacity) / static_cast<float>(used);
            // A negative capacity (cargo outfits of negative size) could push it past the 16-bit range.
            bin = static_cast<std::int16_t>(std::clamp(std::trunc(scaled), -32768.0f, 32767.0f));
        }
    }
    // Runs whether or not anything was scaled, and after it, so a hold pushed below 0 by a
    // negative capacity ends up empty.
    for (std::int16_t& bin : game.bins) {
        bin = std::max<std::int16_t>(bin, 0);
    }
    for (std::int16_t& junk : game.junk) {
        junk = std::max<std::int16_t>(junk, 0);
    }
}

void ApplyRankPrivileges(GameState& game) {
    std::vector<Government>& governments = game.scenario.governments;
    // The flags are cleared first and rebuilt from the ranks held now, so a privilege ends once
    // its rank is gone.
    for (Government& government : governments) {
        government.rank_no_auto_attack = false;
        government.rank_always_land = false;
    }
    for (const Rank& rank : game.scenario.ranks) {
        const bool no_attack = (rank.flags & kRankFlagNoAutoAttack) != 0;
        const bool always_land = (rank.flags & kRankFlagAlwaysLand) != 0;
        if (!rank.held || !rank.loaded || (!no_attack && !always_land) || rank.government == kNone) {
            continue;
        }
        for (std::size_t g = 0; g < governments.size(); ++g) {
            if (Government_AreAllied(game.scenario, static_cast<std::int16_t>(g), rank.government)) {
                // Joined with what earlier ranks gave, so a rank that lacks one privilege does not
                // take it away again.
                governments[g].rank_no_auto_attack = governments[g].rank_no_auto_attack || no_attack;
                governments[g].rank_always_land = governments[g].rank_always_land || always_land;
            }
        }
    }
}

}  // namespace

// True means the outfit was used up by its immediate effect and is not counted as held. False
// covers everything else: a bad index, an outfit already at its limit, and also an ordinary outfit
// that was added to the held ones. The result therefore does not tell whether the grant succeeded.
bool Player_GrantOutfit(GameState& game, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= Player_OutfitIndexCount(game)) {
        return false;
    }
    const Outfit& outfit = game.scenario.outfits[static_cast<std::size_t>(index)];
    const std::optional<std::int16_t> map = Outfit_FirstEffectValue(outfit, OutfitEffectKind::Map);
    const std::optional<std::int16_t> paint = Outfit_FirstEffectValue(outfit, OutfitEffectKind::Paint);
    if (map) {
        ApplyMap(game, *map);
        // An outfit that is both map and paint applies both. A map or paint outfit returns before
        // the legal-record pairs are read.
        if (!paint) {
            return true;
        }
    }
    if (paint) {
        ApplyPaint(game, *paint);
        return true;
    }
    bool cleared = false;
    // Every matching pair is applied, so one outfit can clear the records of several governments,
    // whereas for maps and paint only the first value counts.
    for (const OutfitEffectPair pair : Outfit_EffectPairs(outfit)) {
        if (pair.kind == EffectCode(OutfitEffectKind::ClearLegalRecord)) {
            ClearRecords(game, pair.value);
            cleared = true;
        }
    }
    if (cleared) {
        game.outfit_grant_flags[1] = true;
        return true;
    }
    std::int16_t& held = game.outfit_counts[static_cast<std::size_t>(index)];
    // At the limit the count stays as it is and nothing is recomputed.
    if (held < Player_OutfitLimit(game, index).max_count) {
        ++held;
        Player_RecomputeOutfitEffects(game);
    }
    return false;
}

// Rebuilds all derived state from nothing, so it can be run again after any change to what is
// held. The resets must come before the passes over junk and outfits, because those only switch
// flags on and never off.
void Player_RecomputeOutfitEffects(GameState& game) {
    game.player_cargo_flags.fill(false);
    game.player_stats_valid = false;
    game.bomb_timer = 0;
    for (Government& government : game.scenario.governments) {
        government.iff_scrambler_active = false;
    }
    game.ion_capacity_cache = -1.0f;
    game.ion_dissipation_cache = -1.0f;

    const std::size_t junk_count = std::min(game.junk.size(), game.scenario.junk_defs.size());
    for (std::size_t i = 0; i < junk_count; ++i) {
        if (game.junk[i] > 0 && Junk_ScanMask(game.scenario.junk_defs[i]) != 0) {
            game.player_cargo_flags[0] = true;
        }
    }
    Player_ForEachHeldOutfit(game, [&](std::size_t, const Outfit& outfit, int) {
        if (Outfit_ScanMask(outfit) != 0) {
            game.player_cargo_flags[1] = true;
        }
    });

    // Must come before the pickup test at the end, which compares the tons in use with the
    // capacity and has to see the reduced holds.
    ScaleOverfullHolds(game);

    float& bomb_countdown = game.player_timed_values[0];
    Player_ForEachHeldOutfit(game, [&](std::size_t, const Outfit& outfit, int) {
        for (const OutfitEffectPair pair : Outfit_EffectPairs(outfit)) {
            switch (static_cast<OutfitEffectKind>(pair.kind)) {
                case OutfitEffectKind::IffScrambler:
                    if (pair.value != kNone) {
                        for (Government& government : game.scenario.governments) {
                            // The value names a government class, so one scrambler can work on
                            // several governments at once.
                            if (HasClass(government, pair.value)) {
                                government.iff_scrambler_active = true;
                            }
                        }
                    }
                    break;
                case OutfitEffectKind::Bomb:
                    // This mode wins over the timed blast in either order: it overwrites mode 2,
                    // and the blast below sets its own mode only while the timer is still 0.
                    game.bomb_timer = kBombModeDestroys;
                    bomb_countdown = 0.0f;
                    break;
                case OutfitEffectKind::TimedBlast:
                    if (game.bomb_timer < kBombModeDestroys) {
                        game.bomb_timer = kBombModeBlast;
                    }
                    bomb_countdown = 0.0f;
                    break;
                default:
                    break;
            }
        }
    });
    // Both bomb cases zero the countdown, so with such an outfit held every recompute draws a new
    // one. Without one the old countdown value is left alone.
    if (game.bomb_timer != 0 && !(bomb_countdown > 0.0f)) {
        bomb_countdown = static_cast<float>(Random_UniformBelow(game, kBombCountdownDraw));
    }

    ApplyRankPrivileges(game);

    Ship& player = *game.player;
    // The player's cached cloak and jamming values go back to -1, so none worked out from the
    // earlier set of outfits remains.
    player.cloak_scanner_cache.fill(-1);
    player.cloak_breaks_on_hit_cache = -1;
    player.jamming_cache.fill(-1);
    // Needs a scoop and at least one free ton in the fleet; an exactly full fleet cannot pick
    // anything up.
    player.cargo_pickup_ready = Player_HasOutfitWithModType(game, OutfitEffectKind::CargoScoop) &&
                                Player_CargoTonsInUse(game) < Player_FleetCargoCapacity(game);
    game.player_timed_values[1] = -1.0f;
}

bool Player_HasOutfit(const GameState& game, int id) {
    const int index = id - kFirstScenarioId;
    if (index < 0 || static_cast<std::size_t>(index) >= game.outfit_counts.size()) {
        return false;
    }
    // Fighters for a bay count as the outfit even when the held count is 0, either flying with the
    // player or waiting in a bay.
    return game.outfit_counts[static_cast<std::size_t>(index)] >= 1 || Player_CountBayFighters(game, id) >= 1;
}

// Follows a chain of records from the outfit to its ammunition effect, on to the bay weapon and
// then to the fighter class; a break anywhere gives 0. Fighters in space are counted first, and
// the bay's stock is consulted only when there are none. With two flying and three in the bay the
// result is 2, not 5, so it tells whether there are fighters rather than how many in all.
std::int16_t Player_CountBayFighters(const GameState& game, int id) {
    const Outfit* outfit = Table_AtIndex(game.scenario.outfits, id - kFirstScenarioId);
    if (outfit == nullptr) {
        return 0;
    }
    const std::optional<std::int16_t> bay_index = Outfit_FirstEffectValue(*outfit, OutfitEffectKind::Ammunition);
    // The effect value is used directly as a weapon index, whereas the ammunition type below is an
    // id and needs the first id taken off.
    const Weapon* bay = bay_index ? Table_AtIndex(game.scenario.weapons, *bay_index) : nullptr;
    if (bay == nullptr || bay->guidance != kWeaponGuidanceFighterBay) {
        return 0;
    }
    // A bay's ammunition type names the class of the fighters it carries.
    const int fighter_class = bay->ammo_type - kFirstScenarioId;
    if (Table_AtIndex(game.scenario.ship_classes, fighter_class) == nullptr) {
        return 0;
    }
    std::int16_t in_space = 0;
    for (std::size_t slot = 1; slot < kShipSlotCount; ++slot) {
        const Ship& ship = game.ships[slot];
        // Disabled fighters are left out, so if all those in space are disabled the search goes on
        // to the bays.
        if (ship.in_use && ship.squad_leader_ship_slot == 0 &&
            ship.ai_behavior_code == AiCode(AiBehavior::CarriedFighter) && ship.ship_class_id == fighter_class &&
            !Ship_IsDisabled(game, ship)) {
            ++in_space;
        }
    }
    if (in_space > 0) {
        return in_space;
    }
    const std::size_t weapon_count = std::min(game.scenario.weapons.size(), kWeaponBankCount);
    for (std::size_t w = 0; w < weapon_count; ++w) {
        const Weapon& weapon = game.scenario.weapons[w];
        const WeaponBank& bank = game.player->weapon_banks[w];
        // Any mounted bay with the same ammunition type will do, not just the weapon the outfit
        // names; the first one with stock gives the result.
        if (weapon.guidance == kWeaponGuidanceFighterBay && weapon.ammo_type == bay->ammo_type && bank.mounted >= 1 &&
            bank.ammo > 0) {
            return bank.ammo;
        }
    }
    return 0;
}

bool Player_HasOutfitWithModType(const GameState& game, OutfitEffectKind kind) {
    bool found = false;
    Player_ForEachHeldOutfit(
        game, [&](std::size_t, const Outfit& outfit, int) { found = found || Outfit_HasEffect(outfit, kind); });
    return found;
}

// Joins the bits of the ship class, held ranks, held outfits and running timed events. Because
// they are combined by OR, two sources of the same bit count as one, and losing one of them leaves
// the bit set.
ContributedBits Player_ContributedBits(const GameState& game) {
    ContributedBits bits;
    const auto add = [&bits](const std::array<std::int32_t, 2>& halves) {
        // The first half holds the high 32 bits, the second the low ones.
        bits.high |= Bits(halves[0]);
        bits.low |= Bits(halves[1]);
    };
    if (const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, game.player->ship_class_id)) {
        add(ship_class->contribute_bits);
    }
    for (const Rank& rank : game.scenario.ranks) {
        if (rank.held && rank.loaded) {
            add(rank.contribute_bits);
        }
    }
    Player_ForEachHeldOutfit(game, [&](std::size_t, const Outfit& outfit, int) { add(outfit.contribute_bits); });
    // A timed event contributes while it runs: active, past its start delay and not holding off.
    const std::size_t cron_count = std::min(game.scenario.crons.size(), game.cron_state.size());
    for (std::size_t i = 0; i < cron_count; ++i) {
        const CronEvent& cron = game.scenario.crons[i];
        const CronState& state = game.cron_state[i];
        if (state.active != 0 && cron.loaded && state.wait_days < 1) {
            add({cron.bits[0], cron.bits[1]});
        }
    }
    return bits;
}

bool Player_MeetsRequiredBits(const GameState& game, std::uint32_t high, std::uint32_t low) {
    // No requirement is always met, and the walk over all sources is spared.
    if (high == 0 && low == 0) {
        return true;
    }
    const ContributedBits bits = Player_ContributedBits(game);
    // Every required bit must be present; extra ones do no harm. A low requirement of 0x5 is met
    // by 0x7 but not by 0x4.
    return (high & bits.high) == high && (low & bits.low) == low;
}

}  // namespace game
