// Ship communication rules: hailing, the opening answer, requests, bribes and greetings.
#include "encounters/ship_comm_rules.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "ai/ai_codes.hpp"
#include "ai/ai_goals.hpp"
#include "ai/ship_queries.hpp"
#include "core/log.hpp"
#include "core/string_lookup.hpp"
#include "encounters/hail_text.hpp"
#include "encounters/stellar_hail.hpp"
#include "scenario/credits.hpp"
#include "scenario/escort_upkeep.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government.hpp"
#include "scenario/law_queries.hpp"
#include "scenario/scenario_tables.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Decides how a hailed ship talks to the player and what a request makes it do. ShipComm_Open
// builds the conversation state: traits, a greeting variant, a bribe price and the opening reply.
// ShipComm_ActionFor turns input into an action, and the request and greet handlers read that
// state and replace its reply; a request can also cost credits and change the ship's behavior. The
// handlers follow the ship pointer that ShipComm_Open stores, so it has to run first. Releasing an
// escort takes two steps: the request sets a flag, and ShipComm_ApplyRelease changes the ship.
constexpr std::int16_t kEscapePodClass = 767;
constexpr std::int16_t kSilentPersonality = 1023;

constexpr std::uint16_t kFlagXenophobic = 0x0001;
constexpr std::uint16_t kFlagWarshipsTakeBribes = 0x0200;
constexpr std::uint16_t kFlagNoHail = 0x0400;
constexpr std::uint16_t kFlagWarlike = 0x1000;
constexpr std::uint16_t kFlagTradersTakeBribes = 0x2000;
constexpr std::uint16_t kFlagRichBribes = 0x8000;
// These bits belong to flags2 and go through HasFlag2, while those above belong to flags_primary.
// Values overlap, such as 0x0001 and 0x01, so the wrong helper would compile and test another
// rule.
constexpr std::uint16_t kFlag2NoRequest = 0x01;
constexpr std::uint16_t kFlag2RefusesRequests = 0x08;
constexpr std::uint16_t kFlag2FreeBribe = 0x10;

// Added to the asking price by each refusal, so haggling gets dearer within one conversation and
// can pass the limit set when the price was drawn.
constexpr std::int32_t kBribeRaise = 1000;
constexpr int kBribeLowerRoll = 35;  // a roll up to this accepts at three quarters of the price
constexpr float kLowFuel = 100.0f;
constexpr int kLastFirstListCategory = 37;
constexpr int kMissionGoalEscortToStellar = 3;
constexpr int kMissionBehaviorHostile = 0;
constexpr int kMissionBehaviorJoins = 1;

const Government* ShipGovernment(const GameState& game, const Ship& ship) {
    return Scenario_FindGovernmentByIndex(game.scenario, ship.government_id);
}

const ShipClass* ClassOf(const GameState& game, const Ship& ship) {
    return Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
}

// A class can name another government than the ship's own. The hail ban and the refusal of
// requests look at both.
const Government* ClassGovernment(const GameState& game, const Ship& ship) {
    const ShipClass* ship_class = ClassOf(game, ship);
    return ship_class != nullptr ? Scenario_FindGovernmentByIndex(game.scenario, ship_class->government) : nullptr;
}

// A missing government counts as having no flags, so callers can pass in a failed lookup directly.
bool HasFlag(const Government* government, std::uint16_t flag) {
    return government != nullptr && (government->flags_primary & flag) != 0;
}

bool HasFlag2(const Government* government, std::uint16_t flag) {
    return government != nullptr && (government->flags2 & flag) != 0;
}

// The active mission slot the ship belongs to, if any.
const MissionSlot* ActiveMissionSlot(const GameState& game, const Ship& ship) {
    const int slot = ship.mission_fleet_slot;
    // The range is tested before the status array is indexed, so the -1 of a ship outside any
    // mission ends here.
    if (slot < 0 || static_cast<std::size_t>(slot) >= kMissionSlotCount ||
        !game.mission_status[static_cast<std::size_t>(slot)].active) {
        return nullptr;
    }
    return &game.mission_slots[static_cast<std::size_t>(slot)];
}

// Entries count from 1 and must fit in 16 bits; without the test, 65536 would be cut down to 0 and
// a negative number would wrap to a large entry.
std::optional<std::string> Entry(std::int16_t list, int entry) {
    if (entry < 1 || entry > 0xFFFF) {
        return std::nullopt;
    }
    return Str_GetListEntry(list, static_cast<std::uint16_t>(entry));
}

// Replaces the reply with `text` when there is one; a missing entry leaves the last reply showing.
void SetReply(ShipCommState& state, std::optional<std::string> text) {
    if (text.has_value()) {
        state.reply_text = std::move(*text);
    }
}

// Answers come in groups of five wordings, one per greeting variant, and k is the first entry of a
// group: variant 3 with a k of 11 gives entry 14.
void SetAnswer(ShipCommState& state, int k) {
    SetReply(state, Entry(kShipAnswerList, state.greeting_variant + k));
}

// True for a ship with Escort behavior led by slot 0, the player, unless an active mission made it
// join. No mission is required: a ship captured as an escort qualifies too.
bool IsPlayersMissionEscort(const ShipCommState& state) {
    const Ship& ship = *state.ship;
    return ship.squad_leader_ship_slot == 0 && ship.ai_behavior_code == AiCode(AiBehavior::Escort) &&
           !state.mission_joiner;
}

// Needs the variant and traits already set. It starts from a neutral line that later cases
// overwrite; since SetAnswer ignores missing entries, that line is also the fallback.
void OpeningReply(GameState& game, ShipCommState& state) {
    const Ship& ship = *state.ship;
    state.reply_text =
        Entry(kShipAnswerList, state.greeting_variant + 1).value_or("Communications channel open.");
    if (state.traits.no_request) {
        return;
    }
    if (const MissionSlot* mission = ActiveMissionSlot(game, ship)) {
        if (mission->ship_goal == 0) {
            SetAnswer(state, 11);
        } else if (mission->ship_goal == kMissionGoalEscortToStellar) {
            // The player's ship name and a full stop are appended to complete this answer.
            SetAnswer(state, 41);
            state.reply_text += game.player->ship_name;
            state.reply_text += '.';
        }
        // The behaviour speaks after the goal and has the last word.
        if (mission->ship_behavior == kMissionBehaviorHostile) {
            SetAnswer(state, 11);
        } else if (mission->ship_behavior == kMissionBehaviorJoins) {
            SetAnswer(state, 21);
        }
        return;
    }
    // The ship carries a mission slot number that led to no active mission. It keeps the neutral
    // line, and the tests of mood and squad are skipped.
    if (ship.mission_fleet_slot != -1) {
        return;
    }
    // Hostility is tested first, so it outranks squad membership. Among ships the player does not
    // lead, one that is merely not friendly gets the same answer 11. The last two cases are the
    // player's own fighters and escorts.
    if (Ship_IsHostileToPlayer(game, ship)) {
        SetAnswer(state, 11);
    } else if (ship.squad_leader_ship_slot != 0) {
        SetAnswer(state, Ship_IsFriendlyToPlayer(game, ship) ? 1 : 11);
    } else if (ship.ai_behavior_code == AiCode(AiBehavior::CarriedFighter)) {
        SetAnswer(state, 26);
    } else if (ship.ai_behavior_code == AiCode(AiBehavior::Escort)) {
        SetAnswer(state, 21);
    }
}

// A paid offer of category `category`: the offer, then the outcome's answer over it. Returns the
// outcome.
std::uint8_t PaidOffer(GameState& game, ShipCommState& state, int category, int accepted_k, int refused_k) {
    // The offer stays visible only if the outcome's answer has no entry. The stored price goes to
    // ShipComm_ResolveBribe by reference, so a refusal carries over to the next offer.
    SetReply(state, ShipComm_OfferText(state.greeting_variant, state.price_factor, category));
    const std::uint8_t outcome = ShipComm_ResolveBribe(game, state.bribe_price, state.traits.free_bribe);
    switch (outcome) {
        case kBribeAccepted:
            SetAnswer(state, accepted_k);
            break;
        case kBribeRefused:
            SetAnswer(state, refused_k);
            break;
        default:
            SetAnswer(state, 61);
            break;
    }
    return outcome;
}

// Low fuel counts only for tanks that can hold more than 100; otherwise a ship with a capacity of
// 80 would be in need even when full. A disabled ship needs help at any fuel level.
bool PlayerNeedsHelp(const GameState& game) {
    const Ship& player = *game.player;
    return (player.fuel_points < kLowFuel && Ship_GetMaxFuel(game, player) > kLowFuel) ||
           Ship_IsDisabled(game, player);
}

}  // namespace

bool Ship_CanBeHailed(const GameState& game, const Ship& ship) {
    if (!ship.in_use || Ship_IsDestroyed(ship) || Ship_IsDisabled(game, ship) ||
        ship.ship_class_id == kEscapePodClass || ship.pers_def_slot == kSilentPersonality) {
        return false;
    }
    // The hail ban does not reach ships the player leads outside a mission, so they stay open to
    // hails and can be released. A mission ship is subject to it even under the player's lead.
    if (ship.squad_leader_ship_slot != 0 || ship.mission_fleet_slot != -1) {
        if (HasFlag(ShipGovernment(game, ship), kFlagNoHail) || HasFlag(ClassGovernment(game, ship), kFlagNoHail)) {
            return false;
        }
    }
    return true;
}

ShipCommTraits ShipComm_Traits(const GameState& game, const Ship& ship) {
    const Government* own = ShipGovernment(game, ship);
    const Government* of_class = ClassGovernment(game, ship);
    // Compares behavior codes by size, so the order of the AiBehavior values matters. The result
    // picks which of the two bribe flags applies.
    const bool warship = ship.ai_behavior_code > AiCode(AiBehavior::ArmedTrader);
    ShipCommTraits traits;
    // A ship without a government can be bribed outright. A number that finds no government leaves
    // the default standing.
    if (ship.government_id == -1) {
        traits.bribable = true;
    } else if (own != nullptr) {
        traits.bribable = warship ? HasFlag(own, kFlagWarshipsTakeBribes) : HasFlag(own, kFlagTradersTakeBribes);
    }
    traits.no_request = HasFlag2(own, kFlag2NoRequest);
    // The one trait that the government of the class can impose as well as the ship's own.
    traits.refuses_requests = HasFlag2(own, kFlag2RefusesRequests) || HasFlag2(of_class, kFlag2RefusesRequests);
    traits.warlike = warship && HasFlag(own, kFlagWarlike);
    traits.xenophobic = HasFlag(own, kFlagXenophobic);
    traits.free_bribe = HasFlag2(own, kFlag2FreeBribe);
    return traits;
}

// Draws 0.80 to 1.20. One time in five it drops to 0.30 to 0.70; otherwise, one time in five, it
// rises to 1.30 to 1.70. That leaves 64 percent in the middle, and the three bands match the
// limits in ShipComm_OfferText.
float ShipComm_DrawPriceFactor(GameState& game) {
    auto factor = static_cast<float>((Random_UniformBelow(game, 41) + 80) * 0.01);
    if (Random_UniformBelow(game, 5) == 0) {
        factor = static_cast<float>(factor - 0.5);
    } else if (Random_UniformBelow(game, 5) == 0) {
        factor = static_cast<float>(factor + 0.5);
    }
    return factor;
}

std::int32_t ShipComm_DrawBribePrice(GameState& game, std::int32_t credits, bool rich, float factor) {
    const double step = rich ? 0.0001 : 0.0000005;
    // Wealth widens the draw, and at least one step is kept so that the random bound cannot be 0.
    // In the rich case 50000 credits give 5 steps, so 10000 to 14000 before the factor. Otherwise
    // a second step needs 4000000 credits, and below that the sum is a flat 3000.
    const auto steps = static_cast<int>(std::max(1.0, std::floor(static_cast<double>(std::max(credits, 1)) * step)));
    const std::int32_t base = rich ? 10000 : 3000;
    // The sum is at most about 2.1e8, exact in a float up to its last few units; the product is
    // taken in single precision as the factor is stored.
    const float offer = static_cast<float>(Random_UniformBelow(game, steps) * 1000 + base) * factor;
    const auto value = static_cast<std::int64_t>(offer);
    const auto third = static_cast<std::int64_t>(static_cast<double>(std::max(credits, 0)) * 0.333);
    // With 50000 credits, a rich draw of 3 and a factor of 1.2, 13000 becomes 15600, which is
    // under the third of about 16650 and is cut to 15000. With 2000 credits the third is 666, the
    // cut gives 0 and the clamp lifts it to 1000, so a poor player can face a price above a third
    // of the purse.
    std::int64_t price = std::min(value, third) / 1000 * 1000;
    price = std::clamp<std::int64_t>(price, 1000, 20000);
    return static_cast<std::int32_t>(price);
}

// The factor must be drawn before the price it multiplies, and the traits and variant set before
// OpeningReply. The state keeps a pointer to the ship, so the ship has to stay where it is while
// the conversation lasts.
ShipCommState ShipComm_Open(GameState& game, Ship& ship) {
    ShipCommState state;
    state.ship = &ship;
    state.traits = ShipComm_Traits(game, ship);
    state.greeting_variant = static_cast<std::int16_t>(Random_UniformBelow(game, 5));
    state.price_factor = ShipComm_DrawPriceFactor(game);
    const Government* own = ShipGovernment(game, ship);
    state.bribe_price =
        ShipComm_DrawBribePrice(game, game.player->credits, HasFlag(own, kFlagRichBribes), state.price_factor);
    const MissionSlot* mission = ActiveMissionSlot(game, ship);
    state.mission_joiner = mission != nullptr && mission->ship_behavior == kMissionBehaviorJoins;
    OpeningReply(game, state);

    const ShipClass* ship_class = ClassOf(game, ship);
    state.display_name = ship_class != nullptr && !ship_class->texts[1].empty() ? ship_class->texts[1] : ship.ship_name;
    if (own != nullptr) {
        state.government_name = own->name;
    }
    state.button_labels[0] = Str_UiLabelOrDefault(21, "?");
    if (Ship_IsHostileToPlayer(game, ship)) {
        // Label 32 is for the escort that a request would release. The condition before it is the
        // reverse of IsPlayersMissionEscort, so the two must change together. The label indexes
        // are the button numbers ShipComm_ActionFor expects.
        state.button_labels[1] = Str_UiLabelOrDefault(25, "?");
    } else if (ship.squad_leader_ship_slot != 0 || ship.ai_behavior_code != AiCode(AiBehavior::Escort) ||
               state.mission_joiner) {
        state.button_labels[1] = Str_UiLabelOrDefault(23, "?");
    } else {
        state.button_labels[1] = Str_UiLabelOrDefault(32, "?");
    }
    state.button_labels[2] = Str_UiLabelOrDefault(22, "?");
    return state;
}

// One roll settles both the answer and the cost: 0 to 35 accepts at the lowered price, anything
// higher refuses. The purse is tested first, so at a price of 8000 and a roll of 60, 7000 credits
// count as too poor and leave the price alone, while 9000 credits bring a refusal and a new price
// of 9000.
std::uint8_t ShipComm_ResolveBribe(GameState& game, std::int32_t& price, bool free) {
    if (free) {
        return kBribeAccepted;
    }
    const int roll = Random_UniformBelow(game, 100);
    const std::int32_t cost = roll > kBribeLowerRoll ? price : Payment_LoweredPrice(price);
    if (game.player->credits < cost) {
        return kBribeTooPoor;
    }
    if (roll > kBribeLowerRoll) {
        price = Credits_Add(price, kBribeRaise);
        return kBribeRefused;
    }
    game.player->credits = Credits_Add(game.player->credits, -static_cast<std::int64_t>(cost));
    Log_Info("ship-comm: bribe of {} accepted", cost);
    return kBribeAccepted;
}

// Each category fills five entries. Category 37 with variant 4 gives entry 190 of the first list,
// and category 38 with variant 0 gives entry 1 of the second, which is why 189 is taken off.
std::optional<std::string> ShipComm_GroupText(int greeting_variant, int category) {
    if (category <= kLastFirstListCategory) {
        return Entry(kShipAnswerList, greeting_variant + 5 * category + 1);
    }
    return Entry(kShipAnswerList2, greeting_variant + 5 * category - 189);
}

// The category matters only in the middle band, both ends included. A cheaper or dearer factor has
// its own five wordings, the same for each kind of offer.
std::optional<std::string> ShipComm_OfferText(int greeting_variant, float factor, int category) {
    if (factor < 0.8f) {
        return Entry(kShipAnswerList, greeting_variant + 116);
    }
    if (factor <= 1.2f) {
        return ShipComm_GroupText(greeting_variant, category);
    }
    return Entry(kShipAnswerList, greeting_variant + 121);
}

// The first case that fits answers and returns, so the order is the rule: release, flat refusal,
// hostile ship, unfriendly ship, busy ship, threat to the player, then fuel or repair. Answer 71
// is left for a player who needs nothing.
void ShipComm_HandleRequest(GameState& game, ShipCommState& state) {
    Ship& ship = *state.ship;
    const ShipCommTraits& traits = state.traits;
    const std::int16_t behavior = ship.ai_behavior_code;
    // Comes before the refusal flag and the hostility test, so neither can keep the player from
    // releasing an escort. Only the flag is set here; the ship stays an escort until
    // ShipComm_ApplyRelease runs.
    if (IsPlayersMissionEscort(state)) {
        state.released = true;
        SetReply(state, Entry(kShipAnswerList2, state.greeting_variant + 1));
        return;
    }
    if (traits.refuses_requests) {
        SetAnswer(state, 6);
        return;
    }
    if (Ship_IsHostileToPlayer(game, ship)) {
        // A hostile ship with an origin stellar takes no money, even if its government allows
        // bribes.
        if (ship.origin_stellar_id != -1 || !traits.bribable) {
            SetAnswer(state, 96);
            return;
        }
        const std::uint8_t outcome = PaidOffer(game, state, kOfferHelpInFight, 101, 151);
        // Payment turns the attacker into a roaming trader, and a refusal starts an attack. If the
        // player is too poor, the ship's behavior stays as it was.
        if (outcome == kBribeAccepted) {
            Ship_SetRoamGoal(game, ship);
            ship.ai_behavior_code = AiCode(AiBehavior::Trader);
        } else if (outcome == kBribeRefused) {
            Ship_BeginAttackOnPlayer(game, ship);
        }
        return;
    }
    if (!Ship_IsFriendlyToPlayer(game, ship) || traits.xenophobic || traits.warlike) {
        SetAnswer(state, 96);
        return;
    }
    if (Ship_IsTargetedByHostile(game, ship) || ship.IsBusy()) {
        // Help already on its way is confirmed with the same answer as a fresh promise, and no
        // second payment is asked.
        if (Ship_IsComingToRefuelPlayer(game, ship) || Ship_IsComingToAssistPlayer(game, ship)) {
            SetAnswer(state, 146);
        } else {
            SetAnswer(state, behavior > AiCode(AiBehavior::Patrol) ? 111 : 81);
        }
        return;
    }
    if (System_AnyShipThreatensPlayer(game)) {
        if (!Ship_SharesEnemyWithPlayer(game, ship) || traits.xenophobic) {
            SetAnswer(state, 96);
            return;
        }
        if (behavior == AiCode(AiBehavior::Trader)) {
            SetAnswer(state, 86);
            return;
        }
        // Warships and patrols ask for pay, as do independent armed traders whose instance id
        // divides by 3: id 9 asks, id 10 helps for free. The choice hangs on the id and not on a
        // roll, so asking again does not change it.
        const bool asks_pay = (behavior == AiCode(AiBehavior::ArmedTrader) && ship.ship_instance_id % 3 == 0 &&
                               ship.government_id == -1) ||
                              behavior == AiCode(AiBehavior::Warship) || behavior == AiCode(AiBehavior::Patrol);
        if (asks_pay) {
            // A refusal here only raises the price; unlike the hostile case, it does not provoke
            // an attack.
            if (PaidOffer(game, state, kOfferHelpInFight, 146, 156) == kBribeAccepted) {
                Ship_TargetRandomPlayerAttacker(game, ship);
            }
            return;
        }
        SetAnswer(state, 146);
        Ship_TargetRandomPlayerThreat(game, ship);
        return;
    }
    if (PlayerNeedsHelp(game)) {
        if (traits.xenophobic) {
            SetAnswer(state, 96);
        } else if (behavior > AiCode(AiBehavior::Patrol)) {
            SetAnswer(state, 126);
        } else {
            if (PaidOffer(game, state, kOfferAssistance, 146, 156) == kBribeAccepted) {
                // Being disabled goes first, so a player who is also low on fuel gets assistance
                // and not a refuelling.
                if (Ship_IsDisabled(game, *game.player)) {
                    ship.BeginAssistPlayer();
                } else {
                    ship.BeginRefuelPlayer();
                }
            }
        }
        return;
    }
    SetAnswer(state, 71);
}

// Changes nothing but the reply. Hostility is tested alongside friendliness, so a ship for which
// both hold still gets the cold answer 66. An empty composed text leaves the last reply showing.
void ShipComm_HandleGreet(GameState& game, ShipCommState& state) {
    const Ship& ship = *state.ship;
    if (state.traits.no_request) {
        SetAnswer(state, 6);
        return;
    }
    if (!Ship_IsHostileToPlayer(game, ship) && Ship_IsFriendlyToPlayer(game, ship)) {
        std::string text = HailText_Compose(game, ship, state.greeting_variant);
        if (!text.empty()) {
            state.reply_text = std::move(text);
        }
        return;
    }
    SetAnswer(state, 66);
}

// Undoes the escort settings: leader slot -1 takes the ship out of the player's squad, and its
// class supplies the new behavior, with Trader as the fallback for an unknown class.
void ShipComm_ApplyRelease(GameState& game, Ship& ship) {
    // Runs while the ship still has its leader slot and Escort behavior; the lines below overwrite
    // both.
    Fleet_DetachCargoShare(game, ship.ship_instance_id);
    ship.squad_leader_ship_slot = -1;
    const ShipClass* ship_class = ClassOf(game, ship);
    ship.ai_behavior_code = ship_class != nullptr ? ship_class->default_ai_behavior : AiCode(AiBehavior::Trader);
    ship.boarded_target_latch = true;
    ship.fleet_recovery_hint = -1;
    ship.ai_state_code = 0;
    ship.ai_control_mode = 0;
    ship.ai_secondary_target_slot = -1;
    // Comes after the resets, so they cannot wipe out a goal that it sets.
    Ship_SetRoamGoal(game, ship);
}

// Pairs a button number with its place. Without requests, button 1 is left out and the greet
// button, number 2, moves up into place 1 so that no gap remains.
ShipCommButtonPlaces ShipComm_ButtonPlaces(bool no_request) {
    ShipCommButtonPlaces places;
    if (no_request) {
        places.places[0] = {0, 0};
        places.places[1] = {2, 1};
        places.count = 2;
    } else {
        places.places[0] = {0, 0};
        places.places[1] = {1, 1};
        places.places[2] = {2, 2};
        places.count = 3;
    }
    return places;
}

ShipCommAction ShipComm_ActionFor(const ShipCommState& state, const EncounterInput& input) {
    switch (input.kind) {
        case EncounterInputKind::ReturnOrEscape:
            return ShipCommAction::Close;
        case EncounterInputKind::Char:
            switch (input.character) {
                case 'E':
                case 'e':
                    return ShipCommAction::Close;
                case 'G':
                case 'g':
                    return ShipCommAction::Greet;
                case 'R':
                case 'r':
                    // A key press works without a visible button, so the trait has to be tested
                    // here. The click on button 1 below has no such test, because
                    // ShipComm_ButtonPlaces leaves that button out.
                    return state.traits.no_request ? ShipCommAction::None : ShipCommAction::Request;
                default:
                    return ShipCommAction::None;
            }
        case EncounterInputKind::Click:
            if (!input.button.has_value()) {
                return ShipCommAction::None;
            }
            switch (*input.button) {
                case 0:
                    return ShipCommAction::Close;
                case 1:
                    return ShipCommAction::Request;
                case 2:
                    return ShipCommAction::Greet;
                default:
                    return ShipCommAction::None;
            }
        case EncounterInputKind::Other:
            break;
    }
    return ShipCommAction::None;
}

}  // namespace game
