// The rules of hailing a stellar: greetings, bribes, tribute demands, domination and release.
#include "encounters/stellar_hail.hpp"

#include <algorithm>
#include <cstddef>

#include "ai/system_population.hpp"
#include "core/log.hpp"
#include "core/string_lookup.hpp"
#include "flight/targeting_queries.hpp"
#include "scenario/control_script.hpp"
#include "scenario/credits.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/legal_record.hpp"
#include "scenario/scenario_tables.hpp"

namespace game {

namespace {

// A value_22 equal to this asks for a bribe whatever the legal record, and its negative twin below
// asks for none. DropLegalRecord leaves the record alone for both, since neither is a real
// threshold.
constexpr std::int16_t kAlwaysNeedsBribe = 32767;
constexpr std::int16_t kNeverNeedsBribe = -32767;
constexpr std::int16_t kDescriptionStringBase = 7000;
constexpr std::int16_t kDescriptionList = 1100;
// Demanding tribute is the crime of destroying a ship of the stellar's government.
constexpr CrimeType kTributeCrime = CrimeType::Destroying;
// Added to the single crime that every demand costs, so a surrender or a freshly launched wave
// comes to 1 + 5 = 6 crimes.
constexpr int kSurrenderExtraCrimes = 5;

constexpr NegotiationColor kDominatedColor{255, 102, 0, 255};
constexpr NegotiationColor kHostileColor{255, 0, 0, 255};
constexpr NegotiationColor kForbiddenColor{255, 102, 0, 255};

// Replaces the reply with entry `entry` of `list`; a missing entry leaves the last reply showing.
void SetReply(NegotiationState& state, std::int16_t list, int entry) {
    // List entries count from 1, and the bounds keep the cast to 16 bits from wrapping to a
    // different entry.
    if (entry < 1 || entry > 0xFFFF) {
        return;
    }
    if (std::optional<std::string> text = Str_GetListEntry(list, static_cast<std::uint16_t>(entry))) {
        state.reply_text = std::move(*text);
    }
}

// An index outside the table reads as a record of 0, so with no valid system a bribe is needed
// just for thresholds above 0.
std::int16_t LegalRecord(const GameState& game, std::int16_t system_index) {
    if (system_index < 0 || static_cast<std::size_t>(system_index) >= game.legal_status.size()) {
        return 0;
    }
    return game.legal_status[static_cast<std::size_t>(system_index)];
}

// Returns -1 instead of an index that legal_status cannot hold; DropLegalRecord relies on this and
// tests just for a negative index before it writes. The player must exist.
std::int16_t SystemIndexOf(const GameState& game) {
    const std::int16_t system = game.player->current_system_id;
    if (system >= 0 && static_cast<std::size_t>(system) < game.legal_status.size()) {
        return system;
    }
    return -1;
}

void CommitCrimes(GameState& game, const Stellar& stellar, int count) {
    for (int i = 0; i < count; ++i) {
        Government_ApplyPlayerCrime(game, game.player->current_system_id, stellar.government, kTributeCrime, -1);
    }
}

// Lowers the record in the system to just below what the stellar tolerates.
void DropLegalRecord(GameState& game, const NegotiationState& state, const Stellar& stellar) {
    // The sentinels are excluded here, as lowering the record to 32766 or -32768 would make no
    // sense as a threshold.
    if (state.system_index < 0 || stellar.value_22 <= kNeverNeedsBribe || stellar.value_22 >= kAlwaysNeedsBribe) {
        return;
    }
    std::int16_t& record = game.legal_status[static_cast<std::size_t>(state.system_index)];
    // Lowers but does not raise: with a threshold of -50, a record of 10 becomes -51, while a
    // record of -80 stays. The result satisfies the record < value_22 test in Negotiation_Open, so
    // the next hail finds a bribe needed.
    if (stellar.value_22 <= record) {
        record = static_cast<std::int16_t>(stellar.value_22 - 1);
    }
}

// Slots not in use are skipped, because they may still carry the origin of a ship that is gone.
bool WaveStillOut(const GameState& game, std::int16_t stellar_id) {
    return std::any_of(game.ships.begin(), game.ships.end(),
                       [stellar_id](const Ship& ship) { return ship.in_use && ship.origin_stellar_id == stellar_id; });
}

// Each demand spoils the record and costs a crime before the outcome is known. A player below the
// rating is then turned away; otherwise the stellar surrenders if it has no defenders left and
// none in flight, or else it fights.
void DemandTribute(GameState& game, NegotiationState& state, Stellar& stellar) {
    // A launched wave marks the stellar until the wave is gone; nothing else clears the mark, so
    // the demand itself looks whether any of its defenders is still about.
    if (stellar.defence_launched && !WaveStillOut(game, state.stellar_id)) {
        stellar.defence_launched = false;
    }
    // The greet button turns into the bribe button at once, even if the stellar was friendly when
    // the channel opened.
    state.bribe_needed = true;
    state.button_labels[1] = Str_UiLabelOrDefault(24, "Offer Bribe");
    DropLegalRecord(game, state, stellar);
    CommitCrimes(game, stellar, 1);
    const int g = state.greeting_variant;
    if (game.combat_rating < kTributeCombatRating) {
        SetReply(state, kStellarReplyList, g + 6);
        return;
    }
    // defense_triggered bars a surrender in the same window that saw a fight or an earlier
    // surrender, so the player has to close the channel and hail again after beating the last
    // wave.
    if (!state.defense_triggered && stellar.defence_count < 1 && !stellar.defence_launched) {
        CommitCrimes(game, stellar, kSurrenderExtraCrimes);
        SetReply(state, kStellarReplyList, (stellar.flags & kStellarFlagStation) != 0 ? 27 : 26);
        // Clearance and selection are dropped together, so a landing bribe paid before the demand
        // no longer counts.
        game.landing_clearance = 0;
        game.selected_stellar_id = -1;
        if (game.scenario.personalities.size() > kDominationPersonality) {
            game.scenario.personalities[kDominationPersonality].loaded = true;
        }
        stellar.dominated = true;
        stellar.tribute_days = 0;
        state.button_labels[2] = Str_UiLabelOrDefault(32, "Release");
        // The script may change the stellar's record; run it on a copy of the text.
        const std::string script = stellar.text_54;
        ControlScript_Run(game, script, ScriptTraceLabel{"script"}, {});
        // If the stellar is released and pressed again in this window, it takes the fighting
        // branch instead of surrendering a second time.
        state.defense_triggered = true;
        return;
    }
    SetReply(state, kStellarReplyList, g + 11);
    // While a wave is still out, a repeated demand launches nothing more and costs just the one
    // crime committed above.
    if (!stellar.defence_launched) {
        CommitCrimes(game, stellar, kSurrenderExtraCrimes);
        std::int32_t launches = 0;
        const std::int32_t listed = stellar.defence_count_listed;
        // Above 1000 the listed number is a code whose last digit is the wave size. For 1204 each
        // wave has 4 ships, taken from a full count of 20, so five waves empty it. Up to 1000 the
        // whole remaining count launches at once.
        if (listed >= 1001) {
            // The inner max keeps the upper bound from falling below 0, which std::clamp requires,
            // and the clamp keeps the last wave from exceeding what is left.
            launches = std::clamp(listed % 10, 0, std::max(stellar.defence_count, 0));
            stellar.defence_count -= launches;
        } else {
            launches = std::max(stellar.defence_count, 0);
            stellar.defence_count = 0;
        }
        for (std::int32_t i = 0; i < launches; ++i) {
            Stellar_LaunchDefenseFleet(game, state.stellar_id);
        }
    }
    state.defense_triggered = true;
}

// Undoes the domination and refills the defences, so a later demand has to wear them down again.
// bribe_needed stays as it is; the lowered record is weighed when the channel is next opened.
void Release(GameState& game, NegotiationState& state, Stellar& stellar) {
    SetReply(state, kStellarReplyList, (stellar.flags & kStellarFlagStation) != 0 ? 37 : 36);
    game.landing_clearance = 0;
    game.selected_stellar_id = -1;
    stellar.dominated = false;
    state.button_labels[2] = Str_UiLabelOrDefault(45, "Demand Tribute");
    stellar.defence_count = Stellar_RestoredDefenceCount(stellar.defence_count_listed);
    DropLegalRecord(game, state, stellar);
    const std::string script = stellar.text_309;
    ControlScript_Run(game, script, ScriptTraceLabel{"script"}, {});
}

}  // namespace

std::int32_t Negotiation_DrawBribePrice(GameState& game, std::int32_t credits, bool greedy) {
    // One choice per full million credits, at least one: 5,500,000 credits give 5 choices, so the
    // draw yields 3000 to 7000. The inner max keeps a zero or negative balance from mattering.
    const auto choices = static_cast<int>(std::max(1.0, static_cast<double>(std::max(credits, 1)) * 0.000001));
    const std::int64_t random_price = (static_cast<std::int64_t>(Random_UniformBelow(game, choices)) + 3) * 1000;
    const auto third = static_cast<std::int64_t>(static_cast<double>(std::max(credits, 0)) * 0.333);
    // The integer division cuts to whole thousands. With 7,000 credits the third is 2331, which
    // becomes 2000; with 2,000 credits it becomes 0, and the clamp below lifts it to 1000.
    std::int64_t price = std::min(third, random_price) / 1000 * 1000;
    price = std::clamp<std::int64_t>(price, 1000, 900000);
    // Applied after rounding and clamping, so a greedy price can end in 500 (3000 becomes 4500)
    // and can pass the clamp's upper limit.
    if (greedy) {
        price = static_cast<std::int64_t>(static_cast<double>(price) * 1.5);
    }
    return static_cast<std::int32_t>(price);
}

// Draws the variant, then the hail roll if needed, then the price. Changing that order changes
// what a given random sequence produces.
std::optional<NegotiationState> Negotiation_Open(GameState& game, std::int16_t stellar_id) {
    const Stellar* stellar = Scenario_FindStellar(game.scenario, stellar_id);
    if (stellar == nullptr) {
        Log_Warn("target stellar {} not in the scenario; cancelling the interaction dialog", stellar_id);
        return std::nullopt;
    }
    NegotiationState state;
    state.stellar_id = stellar_id;
    state.greeting_variant = static_cast<std::int16_t>(Random_UniformBelow(game, 5));
    game.arrival_roll = -1;
    // A roll already drawn is kept, so closing and reopening the channel does not buy a new chance
    // of a willing stellar.
    if (game.hail_roll < 0) {
        game.hail_roll = static_cast<std::int16_t>(Random_UniformBelow(game, 100));
    }
    state.system_index = SystemIndexOf(game);
    const std::int16_t record = LegalRecord(game, state.system_index);

    state.bribe_needed =
        stellar->value_22 == kAlwaysNeedsBribe || (stellar->value_22 != kNeverNeedsBribe && record < stellar->value_22);
    const Government* government =
        stellar->government != -1 ? Scenario_FindGovernmentByIndex(game.scenario, stellar->government) : nullptr;
    // A rank privilege or an active scrambler lifts the need for a bribe, even where value_22
    // demands one regardless of the record.
    if (state.bribe_needed && government != nullptr &&
        (Government_RankPrivilege(game.scenario, stellar->government, 1) || government->iff_scrambler_active)) {
        state.bribe_needed = false;
    }
    const bool greedy = government != nullptr && (government->flags_primary & kGovernmentFlagGreedy) != 0;
    // Rolls 31 to 99 make a stellar willing if it has no government or one that takes bribes. A
    // greedy government ignores the roll, and so also the 0 that a failed payment leaves there.
    state.bribe_willing = (game.hail_roll > 30 &&
                           (government == nullptr || (government->flags_primary & kGovernmentFlagTakesBribes) != 0)) ||
                          greedy;
    state.bribe_price = Negotiation_DrawBribePrice(game, game.player->credits, greedy);

    state.action2_enabled = !stellar->dominated || (stellar->flags2 & kStellarFlag2AlwaysDominated) == 0;
    state.button_labels[0] = Str_UiLabelOrDefault(21, "Close Channel");
    state.button_labels[1] =
        state.bribe_needed ? Str_UiLabelOrDefault(24, "Offer Bribe") : Str_UiLabelOrDefault(22, "Greetings");
    state.button_labels[2] =
        stellar->dominated ? Str_UiLabelOrDefault(32, "Release") : Str_UiLabelOrDefault(45, "Demand Tribute");
    state.stellar_name = stellar->name;
    const std::optional<std::string> description =
        Str_GetString(static_cast<std::int16_t>(kDescriptionStringBase + stellar->graphic));
    // The stellar's own string wins; otherwise the shared list serves, where graphic 0 is entry 1.
    if (description.has_value() && !description->empty()) {
        state.description_text = *description;
    } else if (stellar->graphic >= 0 && stellar->graphic < 0x7FFF) {
        state.description_text =
            Str_GetListEntry(kDescriptionList, static_cast<std::uint16_t>(stellar->graphic + 1)).value_or("");
    }
    // Has to follow the setting of system_index and bribe_needed, which the status line reads.
    Negotiation_RefreshStatusLine(game, state);

    const int g = state.greeting_variant;
    if (state.bribe_needed && !stellar->dominated) {
        state.reply_text =
            Str_GetListEntry(kStellarAnswerList, static_cast<std::uint16_t>(g + 11)).value_or("What is it you want?");
    } else {
        state.reply_text = Str_GetListEntry(kStellarReplyList, static_cast<std::uint16_t>(g + 1))
                               .value_or("Communications channel open to ") +
                           stellar->name + ".";
    }
    return state;
}

// Clears both texts first, so a status that no longer applies disappears. Domination outranks the
// others; a needed bribe shows as hostile on a record below 0 and as forbidden from 0 up.
void Negotiation_RefreshStatusLine(const GameState& game, NegotiationState& state) {
    state.status_label.clear();
    state.status_text.clear();
    const Stellar* stellar = Scenario_FindStellar(game.scenario, state.stellar_id);
    if (stellar == nullptr) {
        return;
    }
    const std::int16_t record = LegalRecord(game, state.system_index);
    if (stellar->dominated) {
        const bool always = (stellar->flags2 & kStellarFlag2AlwaysDominated) != 0;
        state.status_text = Str_GameMessageTextOr(always ? 171 : 172, "Dominated");
        state.status_color = kDominatedColor;
    } else if (state.bribe_needed && record < 0) {
        state.status_text = Str_GameMessageTextOr(174, "Hostile");
        state.status_color = kHostileColor;
    } else if (state.bribe_needed) {
        state.status_text = Str_GameMessageTextOr(173, "Forbidden");
        state.status_color = kForbiddenColor;
    }
    if (!state.status_text.empty()) {
        state.status_label = Str_GameMessageTextOr(196, "Status:");
    }
}

// Works through the refusals before opening the payment window: no bribe needed, dominated,
// unwilling. Money and clearance change just when the player pays and can afford the offer.
void Negotiation_HandleGreetOrBribe(GameState& game, NegotiationState& state, const PaymentRunner& run_payment) {
    Stellar* stellar = Scenario_FindStellar(game.scenario, state.stellar_id);
    if (stellar == nullptr) {
        return;
    }
    const int g = state.greeting_variant;
    if (!state.bribe_needed) {
        SetReply(state, kStellarAnswerList, g + 46);
        return;
    }
    if (stellar->dominated) {
        SetReply(state, kStellarReplyList, g + 21);
        return;
    }
    if (!state.bribe_willing) {
        SetReply(state, kStellarReplyList, g + 46);
        return;
    }
    SetReply(state, kStellarReplyList, g + 41);
    // The payment window may lower this copy, while state.bribe_price keeps the full price for
    // another try.
    std::int32_t offer = state.bribe_price;
    const PaymentChoice choice = run_payment ? run_payment(offer) : PaymentChoice::Withdrawn;
    // Too little money answers the same whatever the payment window returned, and changes nothing
    // else, so the offer may be made again.
    if (game.player->credits < offer) {
        // bribe_willing and hail_roll stay untouched here. The test uses the lowered offer, so
        // 4000 credits suffice for a price of 5000 brought down to 3700.
        SetReply(state, kStellarReplyList, g + 21);
        return;
    }
    if (choice == PaymentChoice::Pay) {
        const bool station = (stellar->flags & kStellarFlagStation) != 0;
        std::string message = stellar->name + ", ";
        message += station ? Str_GameMessageTextOr(95, "you're cleared to dock.")
                           : Str_GameMessageTextOr(98, "you're cleared to land.");
        message += " ";
        message += Str_GameMessageTextOr(100, "Commence final approach.");
        Hud_SetStatusMessageColored(game, std::move(message), 224, 224, 224, 250);
        game.player->credits = Credits_Add(game.player->credits, -static_cast<std::int64_t>(offer));
        game.selected_stellar_id = state.stellar_id;
        game.landing_clearance = kBribedLandingClearance;
        game.player->ai_maneuver_timer = 0.0f;
        // One payment per window; a further press gets the unwilling answer.
        state.bribe_willing = false;
        return;
    }
    // Withdrawing and pushing for a refused reduction both end here. The zeroed roll also fails
    // the test above 30 when the channel is reopened, so a stellar that is not greedy stays
    // unwilling while that roll lasts.
    state.bribe_willing = false;
    game.hail_roll = 0;
    SetReply(state, kStellarReplyList, g + 31);
}

void Negotiation_HandleTributeOrRelease(GameState& game, NegotiationState& state) {
    Stellar* stellar = Scenario_FindStellar(game.scenario, state.stellar_id);
    if (stellar == nullptr || (stellar->flags2 & kStellarFlag2AlwaysDominated) != 0) {
        return;
    }
    if (stellar->dominated) {
        Release(game, state, *stellar);
    } else {
        DemandTribute(game, state, *stellar);
    }
}

std::int32_t Stellar_RestoredDefenceCount(std::int32_t listed) {
    if (listed <= 1000) {
        return listed;
    }
    // Tenths carry the count in a coded listing: 1204 gives 120 - 100 = 20, and 10253 gives 1025 -
    // 1000 = 25. The last digit, the wave size, falls away in the division.
    if (listed <= 10000) {
        return listed / 10 - 100;
    }
    return listed / 10 - 1000;
}

NegotiationAction Negotiation_ActionFor(NegotiationInput input, std::optional<std::uint8_t> button) {
    switch (input) {
        case NegotiationInput::ReturnOrEscape:
            return NegotiationAction::Close;
        case NegotiationInput::Click:
            if (!button.has_value()) {
                return NegotiationAction::None;
            }
            switch (*button) {
                case 0:
                    return NegotiationAction::Close;
                case 1:
                    return NegotiationAction::GreetOrBribe;
                case 2:
                    return NegotiationAction::TributeOrRelease;
                default:
                    return NegotiationAction::None;
            }
        case NegotiationInput::Other:
            break;
    }
    return NegotiationAction::None;
}

PaymentState Payment_Begin(GameState& game, std::int32_t price) {
    PaymentState state;
    state.price = price;
    // Drawn once when the window opens, so the answer to a request for less is already settled and
    // asking again cannot change it.
    state.can_lower = Random_UniformBelow(game, 100) <= 35;
    return state;
}

std::int32_t Payment_LoweredPrice(std::int32_t price) {
    // Both casts truncate, so rounding favours the player: 1000 becomes 750 and then 700.
    const auto three_quarters = static_cast<std::int64_t>(static_cast<double>(price) * 0.75);
    return static_cast<std::int32_t>(static_cast<std::int64_t>(static_cast<double>(three_quarters) * 0.01) * 100);
}

// An empty result keeps the window open, which happens after a granted reduction.
std::optional<PaymentChoice> Payment_HandleInput(PaymentState& state, PaymentInput input) {
    switch (input) {
        case PaymentInput::Accept:
            return PaymentChoice::Pay;
        case PaymentInput::Lower:
            if (!state.can_lower) {
                // Also reached by a second request after a granted one, which loses the deal even
                // at the lowered price.
                return PaymentChoice::LowerRefused;
            }
            state.price = Payment_LoweredPrice(state.price);
            state.can_lower = false;
            state.lowered = true;
            return std::nullopt;
        case PaymentInput::ReturnOrEscape:
        case PaymentInput::Quit:
            // Accepting a reduction commits the player: leaving the window afterwards still pays.
            return state.lowered ? PaymentChoice::Pay : PaymentChoice::Withdrawn;
    }
    return std::nullopt;
}

}  // namespace game
