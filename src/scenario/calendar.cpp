// The calendar and the daily tick.
#include "scenario/calendar.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "missions/mission_expressions.hpp"
#include "scenario/control_script.hpp"
#include "scenario/credits.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/held_outfits.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/table_index.hpp"
#include "scenario/timed_events.hpp"

namespace game {

namespace {

// Moves the game date forward and applies what each new day brings to the shared GameState.
// Calendar_AdvanceDay is the entry point: it steps the date, then runs timed events, mission
// deadlines, tribute, disasters, reinforcements, stellar upkeep, salaries and store rolls in a
// fixed order. Tribute and salaries change the same credits, and several steps draw random numbers
// through the same state, so the order affects the results. The remaining functions answer
// questions without changing the game, such as the date some days ahead or the length of a jump.
constexpr std::int32_t kStellarFlagUninhabitedForDisasters = 0x0020;
// A dominated stellar's tribute days stand still while the player is landed on a stellar with this.
constexpr std::uint16_t kStellarFlag2PausesTribute = 0x0020;
constexpr int kDefenceRegrowthOdds = 450;  // one new defence ship in 450 per day
constexpr std::int32_t kDefenceListedCap = 1000;
// Only this many ship classes and outfits have daily rolls.
constexpr std::size_t kRolledClassCount = 768;
constexpr std::size_t kRolledOutfitCount = 512;

int MonthLength(const GameDate& date) {
    switch (date.month) {
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        case 2:
            // Every year divisible by four is a leap year, with no exception for centuries: 2024
            // and 2100 both give 29.
            return (date.year & 3) == 0 ? 29 : 28;
        default:
            return 31;
    }
}

// The -1 in both caches marks them as holding no figure, as a real one could be 0.
void MarkPlayerFiguresStale(GameState& game) {
    game.player_stats_valid = false;
    game.ion_capacity_cache = -1.0f;
    game.ion_dissipation_cache = -1.0f;
}

std::size_t StellarCount(const GameState& game) {
    return std::min(game.scenario.stellars.size(), kStellarSlots);
}

void CountDownDeadlines(GameState& game) {
    for (MissionSlot& slot : game.mission_slots) {
        // A limit of 1 drops to 0 and stays there; zero and negative limits are left alone. This
        // step only counts and fails no mission.
        if (slot.time_limit_days_remaining > 0) {
            --slot.time_limit_days_remaining;
        }
    }
}

void CollectTribute(GameState& game) {
    // For the player's ship this field is read as the resource id of the stellar landed on.
    const Stellar* landed = Scenario_FindStellar(game.scenario, game.player->ai_secondary_target_slot);
    const bool paused = landed != nullptr && landed->loaded && (landed->flags2 & kStellarFlag2PausesTribute) != 0;
    for (std::size_t i = 0; i < StellarCount(game); ++i) {
        Stellar& stellar = game.scenario.stellars[i];
        if (!stellar.present || !stellar.dominated) {
            continue;
        }
        // The pause stops only the count of days; the tribute itself is still paid.
        if (!paused) {
            ++stellar.tribute_days;
        }
        game.player->credits = Credits_Add(game.player->credits, stellar.tribute);
        MarkPlayerFiguresStale(game);
    }
}

void EaseReinforcements(GameState& game) {
    const std::size_t count = std::min(game.scenario.systems.size(), game.system_reinforcement_counts.size());
    for (std::size_t i = 0; i < count; ++i) {
        std::int16_t& inhibition = game.system_reinforcement_counts[i];
        // Systems that are not visible keep their count until they are visible again.
        if (game.scenario.systems[i].visible && inhibition > 0) {
            --inhibition;
        }
    }
}

void TendStellars(GameState& game) {
    for (std::size_t i = 0; i < StellarCount(game); ++i) {
        Stellar& stellar = game.scenario.stellars[i];
        if (!stellar.present) {
            continue;
        }
        if (stellar.dominated) {
            // A listed count above 1000 carries its cap in the last three digits.
            const std::int32_t listed = stellar.defence_count_listed;
            // A listed 500 gives a cap of 500, 1000 gives 1000 and 2015 gives 15.
            const std::int32_t cap = listed <= kDefenceListedCap ? listed : listed % kDefenceListedCap;
            // The count is tested first, so a stellar at its cap draws no random number.
            if (stellar.defence_count < cap && Random_UniformInRange(game, 0, kDefenceRegrowthOdds - 1) == 0) {
                ++stellar.defence_count;
            }
        }
        // A stellar without positive strength never counts as destroyed. A running countdown keeps
        // it destroyed whatever its current strength.
        const bool destroyed = stellar.strength > 0 && (stellar.current_strength < 0 || stellar.regen_countdown > 0);
        if (!destroyed) {
            stellar.regen_countdown = -1;
        } else if (stellar.regen_days < 0) {
            stellar.regen_countdown = 1;  // stays destroyed for good
        } else {
            // A countdown of 3 goes to 2, then 1, then 0, and the stellar returns on the third
            // day. Strength is restored before the script runs, so the script finds it whole.
            --stellar.regen_countdown;
            if (stellar.regen_countdown < 1) {
                stellar.regen_countdown = -1;
                stellar.current_strength = stellar.strength;
                ControlScript_Run(game, stellar.schedule_script, {"stellar schedule", -1}, {});
            }
        }
    }
}

void PaySalaries(GameState& game) {
    std::int32_t& credits = game.player->credits;
    for (const Rank& rank : game.scenario.ranks) {
        if (!rank.held || !rank.loaded || rank.salary == 0) {
            continue;
        }
        const std::int32_t ceiling = rank.salary_ceiling;
        // The ceiling is compared before paying, so a balance just below it still earns the full
        // salary and may end above it. A ceiling below 1 means none. Each rank sees the credits
        // left by the one before.
        if (credits < ceiling || ceiling < 1) {
            credits = Credits_Add(credits, rank.salary);
        }
        // Keeps a negative salary from pushing the player into debt.
        credits = std::max(credits, 0);
    }
}

std::int16_t RollPercent(GameState& game) {
    return static_cast<std::int16_t>(Random_UniformInRange(game, 0, 99) + 1);
}

void RollStores(GameState& game) {
    const std::size_t classes = std::min(game.scenario.ship_classes.size(), kRolledClassCount);
    // Entries beyond the loaded table keep their old rolls.
    for (std::size_t i = 0; i < classes; ++i) {
        game.class_availability_rolls[i] = RollPercent(game);
        game.class_hire_rolls[i] = RollPercent(game);
    }
    const std::size_t outfits = std::min(game.scenario.outfits.size(), kRolledOutfitCount);
    for (std::size_t i = 0; i < outfits; ++i) {
        game.outfit_availability_rolls[i] = RollPercent(game);
    }
}

// Strikes the stellar the disaster names (a resource id), or a random inhabited one for -1.
void StrikeStellar(GameState& game, Disaster& disaster) {
    // Resource id 130 strikes index 2. Ids below 128 other than -1 strike nothing.
    if (disaster.stellar >= kFirstScenarioId) {
        // An id past the stellar table strikes nothing: the markets index stellars with it.
        const std::size_t index = static_cast<std::size_t>(disaster.stellar - kFirstScenarioId);
        if (index < game.scenario.stellars.size()) {
            disaster.target_stellar = static_cast<std::int16_t>(index);
            disaster.days_left = disaster.duration_days;
        }
        return;
    }
    if (disaster.stellar != -1) {
        return;
    }
    const auto candidate = [&game](std::size_t i) {
        const Stellar& stellar = game.scenario.stellars[i];
        return stellar.present && (stellar.flags & kStellarFlagUninhabitedForDisasters) == 0;
    };
    int count = 0;
    for (std::size_t i = 0; i < StellarCount(game); ++i) {
        count += candidate(i) ? 1 : 0;
    }
    if (count == 0) {
        return;
    }
    int chosen = Random_UniformInRange(game, 0, count - 1);
    for (std::size_t i = 0; i < StellarCount(game); ++i) {
        // Only candidates lower the counter, so the pick is even: with three candidates and 1
        // chosen, the first is passed over and the second struck.
        if (candidate(i) && chosen-- == 0) {
            disaster.target_stellar = static_cast<std::int16_t>(i);
            disaster.days_left = disaster.duration_days;
            return;
        }
    }
}

}  // namespace

void GameDate_AddOneDay(GameDate& date) {
    ++date.day;
    // The day is compared with the month it was raised in: 28 February 2023 becomes 29, exceeds 28
    // and turns into 1 March.
    if (date.day > MonthLength(date)) {
        date.day = 1;
        ++date.month;
        if (date.month > 12) {
            date.month = 1;
            ++date.year;
        }
    }
}

// Works on a copy, leaving the game's date alone; a count of zero or less returns today.
GameDate GameDate_DaysFromToday(const GameState& game, std::int16_t count) {
    GameDate date = game.date;
    for (int i = 0; i < count; ++i) {
        GameDate_AddOneDay(date);
    }
    return date;
}

std::int32_t Ship_HyperjumpDays(const GameState& game, const Ship& ship) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    if (ship_class == nullptr) {
        return 1;
    }
    std::int64_t days = 1;
    // A mass of 99 takes one day, 150 two and 250 three, before outfits.
    days += ship_class->mass >= 100 ? 1 : 0;
    days += ship_class->mass >= 200 ? 1 : 0;
    if (ship.ship_instance_id == 0) {
        Player_ForEachHeldOutfit(game, [&days](std::size_t, const Outfit& outfit, int count) {
            for (const OutfitEffectPair pair : Outfit_EffectPairs(outfit)) {
                if (pair.kind == EffectCode(OutfitEffectKind::ExtraJumpDays)) {
                    // Summed in 64 bits so that the clamp sees the true total; negative values can
                    // shorten a jump, but never below one day.
                    days += static_cast<std::int64_t>(count) * pair.value;
                }
            }
        });
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(days, 1, std::numeric_limits<std::int32_t>::max()));
}

void Disaster_DailyStep(GameState& game) {
    for (Disaster& disaster : game.scenario.disasters) {
        if (!disaster.loaded) {
            disaster.target_stellar = -1;
            disaster.days_left = -1;
            continue;
        }
        // A running disaster only counts down. The day it reaches 0 brings no roll; the next one
        // does.
        if (disaster.days_left >= 1) {
            --disaster.days_left;
            continue;
        }
        const int roll = Random_UniformInRange(game, 0, 99);
        // The roll becomes 1 to 100, so a chance of 100 always passes and 0 never does. The
        // activation test is evaluated only after the roll passes.
        if (roll + 1 > disaster.daily_chance || !Mission_TestControlExpression(game, disaster.activation_test)) {
            continue;
        }
        StrikeStellar(game, disaster);
    }
}

// The date moves first so that every later step works on the new day. Tribute comes before
// salaries, so salary ceilings are compared with credits that already include it.
void Calendar_AdvanceDay(GameState& game) {
    GameDate_AddOneDay(game.date);
    CronEvent_DailyStep(game);
    CountDownDeadlines(game);
    CollectTribute(game);
    Disaster_DailyStep(game);
    EaseReinforcements(game);
    TendStellars(game);
    PaySalaries(game);
    RollStores(game);
}

}  // namespace game
