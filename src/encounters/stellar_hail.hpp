// The rules of hailing a stellar: the opening answer, the bribe for landing clearance with its
// payment window's choices, tribute demands that end in domination, and the release. No drawing:
// the window in encounters/windows shows what the state holds and feeds it the player's input.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace game {

struct GameState;

// The answers of the stellars (rows of five per situation) and the labels of the window's buttons.
inline constexpr std::int16_t kStellarAnswerList = 3000;
inline constexpr std::int16_t kStellarReplyList = 3002;

// Landing needs at least 750; a bought clearance holds 751.
inline constexpr std::int16_t kBribedLandingClearance = 751;
// The combat rating a stellar yields to.
inline constexpr std::int32_t kTributeCombatRating = 12800;
// The special personality that may appear near dominated stellars.
inline constexpr std::size_t kDominationPersonality = 1022;

// Government flags of the bribe.
inline constexpr std::uint16_t kGovernmentFlagTakesBribes = 0x4000;
inline constexpr std::uint16_t kGovernmentFlagGreedy = 0x8000;  // always takes bribes, at 1.5 times the price
// The second flag word's 0x0020 (also read as the second-present mark): always dominated.
inline constexpr std::uint16_t kStellarFlag2AlwaysDominated = 0x0020;

// How the payment window ends.
enum class PaymentChoice : std::uint8_t {
    Pay = 0,
    LowerRefused = 1,
    Withdrawn = 2,
};

struct NegotiationColor {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
    bool operator==(const NegotiationColor&) const = default;
};

// One open hail window: what the stellar thinks of the player and everything the window shows.
// `bribe_needed` only turns true, `bribe_willing` only false and `defense_triggered` only true while
// one window is open.
struct NegotiationState {
    std::int16_t stellar_id = -1;
    std::int16_t system_index = -1;     // the player's system when it indexes the legal records, else -1
    std::int16_t greeting_variant = 0;  // 0..4: the row within each group of five answers
    bool bribe_needed = false;
    bool bribe_willing = false;
    std::int32_t bribe_price = 0;
    bool defense_triggered = false;

    // What the window shows. Button 0 closes, 1 greets or bribes, 2 demands tribute or releases.
    bool action2_enabled = true;
    std::array<std::string, 3> button_labels;
    std::string reply_text;
    std::string stellar_name;
    std::string description_text;
    std::string status_label;
    std::string status_text;
    NegotiationColor status_color;
};

// Opens the hail of stellar `stellar_id`: draws the greeting variant, the system's hail roll when
// none is drawn yet and the bribe price, and fills the texts. Nothing, after one Warn line and with
// nothing changed, when the id names no stellar.
std::optional<NegotiationState> Negotiation_Open(GameState& game, std::int16_t stellar_id);

// The bribe asked of a player holding `credits`; one draw when the player holds two full millions
// or more. `greedy` is a government with flag 0x8000.
std::int32_t Negotiation_DrawBribePrice(GameState& game, std::int32_t credits, bool greedy);

// The status line: dominated, hostile or forbidden, or nothing.
void Negotiation_RefreshStatusLine(const GameState& game, NegotiationState& state);

// The payment window, run with the offer; it may lower the price in place.
using PaymentRunner = std::function<PaymentChoice(std::int32_t& price)>;

// Button 1: a greeting, or the bribe through `run_payment` when the stellar needs and takes one.
void Negotiation_HandleGreetOrBribe(GameState& game, NegotiationState& state, const PaymentRunner& run_payment);

// Button 2: demands tribute of a free stellar or releases a dominated one. Does nothing for a stellar
// that is always dominated. The window refreshes the status line afterwards.
void Negotiation_HandleTributeOrRelease(GameState& game, NegotiationState& state);

// The defence count a released stellar has again: the listed count up to 1000, the count of a
// wave-coded listing (tenths less 100, or less 1000 above 10000) beyond.
std::int32_t Stellar_RestoredDefenceCount(std::int32_t listed);

// The input the hail window acts on.
enum class NegotiationInput : std::uint8_t {
    ReturnOrEscape,
    Click,
    Other,
};

enum class NegotiationAction : std::uint8_t {
    None,
    Close,
    GreetOrBribe,
    TributeOrRelease,
};

// What an input does; `button` is the button under a click (0..2), if any.
NegotiationAction Negotiation_ActionFor(NegotiationInput input, std::optional<std::uint8_t> button);

// The payment window's state: the price on offer and whether it may still be lowered.
struct PaymentState {
    std::int32_t price = 0;
    bool can_lower = false;
    bool lowered = false;
};

enum class PaymentInput : std::uint8_t {
    Accept,
    Lower,
    ReturnOrEscape,
    Quit,
};

// Opens the payment window on `price`: one draw decides whether the stellar will come down (36 in
// 100).
PaymentState Payment_Begin(GameState& game, std::int32_t price);

// Three quarters of the price, down to whole hundreds.
std::int32_t Payment_LoweredPrice(std::int32_t price);

// Applies one input; the window's result once it ends. Return, Escape and a quit pay only a lowered
// price; a second lowering, or any on a stellar that will not come down, is refused.
std::optional<PaymentChoice> Payment_HandleInput(PaymentState& state, PaymentInput input);

}  // namespace game
