// The news texts of a bar visit.
#include "landed/holovid_news.hpp"

#include <algorithm>
#include <vector>

#include "core/string_lookup.hpp"
#include "encounters/hail_text.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/scenario_tables.hpp"

namespace game {

namespace {

// Builds the headline and body text of one bar visit from string lists, running disasters and
// running timed events. Bar_PrepareNewsTexts drives the work: it settles the headline, lets a
// disaster line fill the body, lets a government list replace that line, and falls back to general
// news while the body is still empty. The random choices go through Pick, which draws from the
// game's engine, so adding, dropping or reordering a call shifts the later draws.
constexpr std::int16_t kMessageList = 2002;
// Timed-event news: "no government matched" and "no list".
constexpr std::int16_t kNoMatch = -2;

// A uniform index below n (n >= 1); one draw even for a single candidate.
std::size_t Pick(GameState& game, std::size_t n) {
    // The range includes both ends, so n = 3 draws 0, 1 or 2. An n of 0 would ask for the range 0
    // to -1, which is why the callers rule out empty lists first.
    return static_cast<std::size_t>(Random_UniformInRange(game, 0, static_cast<std::int32_t>(n) - 1));
}

// A random entry of a list with entries; nothing for an empty list or a missing entry.
std::optional<std::string> PickListEntry(GameState& game, std::int16_t list) {
    const std::uint16_t count = Str_CountListEntries(list);
    if (count == 0) {
        return std::nullopt;
    }
    // List entries count from 1 while Pick counts from 0: in a list of 5, a pick of 4 reads entry
    // 5.
    return Str_GetListEntry(list, static_cast<std::uint16_t>(Pick(game, count) + 1));
}

const Stellar* LoadedStellar(const ScenarioTables& tables, std::int16_t id) {
    const Stellar* stellar = Scenario_FindStellar(tables, id);
    return stellar != nullptr && stellar->loaded ? stellar : nullptr;
}

}  // namespace

std::string News_MessageEntry(std::uint16_t n) { return Str_GetListEntry(kMessageList, n).value_or(""); }

std::string Commodity_EventName(short commodity) {
    // The price-event and news wording is the commodity naming of hails and tips.
    return Commodity_DisplayName(static_cast<unsigned short>(commodity));
}

std::optional<std::string> News_BuildDisasterLine(GameState& game, short stellar_id) {
    // Disasters name the struck stellar by zero-based index, not by resource id, so id 130 becomes
    // 2 here.
    const std::int16_t here = stellar_id >= 128 ? static_cast<std::int16_t>(stellar_id - 128) : std::int16_t{-1};
    std::vector<const Disaster*> all;
    std::vector<const Disaster*> local;
    for (const Disaster& disaster : game.scenario.disasters) {
        // A disaster with 2 days left still makes news; one with 1 day left does not.
        if (!disaster.loaded || disaster.days_left <= 1) {
            continue;
        }
        all.push_back(&disaster);
        if (disaster.target_stellar == here || disaster.stellar == kDisasterEverywhere) {
            local.push_back(&disaster);
        }
    }
    if (all.empty()) {
        return std::nullopt;
    }
    // Local disasters displace the others instead of sharing the draw: with one local and four
    // elsewhere, the local one is certain, though Pick still spends a draw.
    const std::vector<const Disaster*>& candidates = local.empty() ? all : local;
    const Disaster& picked = *candidates[Pick(game, candidates.size())];
    // The test follows the draw, so an unusable pick gives no line at all; no second candidate is
    // tried.
    if (picked.target_stellar == -1 || picked.name.empty()) {
        return std::nullopt;
    }
    std::string text = News_MessageEntry(kNewsHeadlineEntry);
    text += ' ';
    text += picked.name;
    text += ' ';
    text += News_MessageEntry(kNewsStruckEntry);
    text += ' ';
    text += News_MessageEntry(picked.value_4 >= 1 ? kNewsPricesUpEntry : kNewsPricesDownEntry);
    text += ' ';
    text += News_MessageEntry(kNewsNeedEntry);
    text += ' ';
    text += Commodity_EventName(picked.commodity);
    text += ' ';
    text += News_MessageEntry(kNewsOfEntry);
    text += ' ';
    const std::vector<Stellar>& stellars = game.scenario.stellars;
    // The index comes from scenario data, so its range is checked before it is used. A target
    // outside the table or not loaded leaves the name out.
    if (picked.target_stellar >= 0 && static_cast<std::size_t>(picked.target_stellar) < stellars.size() &&
        stellars[static_cast<std::size_t>(picked.target_stellar)].loaded) {
        text += stellars[static_cast<std::size_t>(picked.target_stellar)].name;
    }
    text += '.';
    return text;
}

std::optional<std::int16_t> News_PickGovernmentList(GameState& game, short stellar_id) {
    const Stellar* stellar = LoadedStellar(game.scenario, stellar_id);
    const std::int16_t government = stellar != nullptr ? stellar->government : std::int16_t{-1};
    std::vector<std::int16_t> for_government;
    std::vector<std::int16_t> for_others;
    // Definitions and states are parallel, read with one index, so the shorter vector bounds the
    // scan: 600 definitions with 520 states stop at 512, and with 300 states at 300.
    const std::size_t count = std::min({game.scenario.crons.size(), game.cron_state.size(), kNewsCronLimit});
    for (std::size_t i = 0; i < count; ++i) {
        const CronEvent& event = game.scenario.crons[i];
        const CronState& state = game.cron_state[i];
        if (!event.loaded || state.active == 0 || state.wait_days > 0) {
            continue;
        }
        std::int16_t found = kNoMatch;
        // The loop runs on after a match, so if slots 0 and 2 both match with lists 8200 and 8300,
        // `found` ends as 8300.
        for (std::size_t k = 0; k < event.indexes.size(); ++k) {
            if (event.indexes[k] != -1 && Government_AreAllied(game.scenario, event.indexes[k], government)) {
                found = event.values[k];
            }
        }
        // A `found` of 0 or -1 can come only from a matching government. Such an event offers
        // nothing, not even its list for the others.
        if (found > 0) {
            for_government.push_back(found);
        } else if (found < -1 && event.value_20 > 0) {
            for_others.push_back(event.value_20);
        }
    }
    const std::vector<std::int16_t>& candidates = for_government.empty() ? for_others : for_government;
    if (candidates.empty()) {
        return std::nullopt;
    }
    // Lists are not made unique: one offered by two events sits here twice and has twice the
    // chance.
    return candidates[Pick(game, candidates.size())];
}

void Bar_PrepareNewsTexts(GameState& game, short stellar_id, std::string& headline, std::string& body) {
    headline.clear();
    body.clear();
    if (std::optional<std::string> picked = PickListEntry(game, kNewsHeadlineList)) {
        headline = std::move(*picked);
    } else {
        headline = Str_GetListEntry(kMessageList, kNewsHeadlineEntry).value_or(kNewsHeadlineFallback);
    }
    if (std::optional<std::string> local = News_BuildDisasterLine(game, stellar_id)) {
        body = std::move(*local);
    }
    if (const std::optional<std::int16_t> list = News_PickGovernmentList(game, stellar_id)) {
        // The assignment replaces the disaster line even when the chosen list yields no entry; the
        // body is then empty and general news takes over below.
        body = PickListEntry(game, *list).value_or("");
    }
    if (body.empty()) {
        if (std::optional<std::string> general = PickListEntry(game, kNewsGeneralList)) {
            body = std::move(*general);
        } else {
            body = Str_GetListEntry(kMessageList, kNewsGeneralEntry).value_or("");
        }
    }
}

}  // namespace game
