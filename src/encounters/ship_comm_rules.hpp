// The rules of talking to a ship: whether it may be hailed, what it thinks of the player when the
// channel opens, its answers to a request or a greeting, bribes and paid help, and the release of a
// mission escort. No drawing: the window in encounters/windows shows the state and feeds it input.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace game {

struct GameState;
struct Ship;

// The ships' answers, in groups of five (one per greeting variant); the groups go on in the second
// list, whose first group is also the release of a mission escort.
inline constexpr std::int16_t kShipAnswerList = 3000;
inline constexpr std::int16_t kShipAnswerList2 = 3001;

// The answer categories of `ShipComm_OfferText`: paid help in a fight and paid assistance.
inline constexpr int kOfferHelpInFight = 18;
inline constexpr int kOfferAssistance = 28;

// Whether the player may hail the ship: never a free or destroyed slot, a disabled ship, an escape
// pod or the silent personality; a ship that the player does not lead, or one of a mission, also
// not when its government or its class's government keeps silent (flag 0x400).
bool Ship_CanBeHailed(const GameState& game, const Ship& ship);

// What the ship's government (and its class's) makes of requests, read when the channel opens.
struct ShipCommTraits {
    bool bribable = false;
    bool no_request = false;
    bool refuses_requests = false;
    bool xenophobic = false;
    bool warlike = false;
    bool free_bribe = false;

    bool operator==(const ShipCommTraits&) const = default;
};

ShipCommTraits ShipComm_Traits(const GameState& game, const Ship& ship);

// One open channel. `ship` stays valid while the window is open (a slot of the game state).
struct ShipCommState {
    Ship* ship = nullptr;
    std::int16_t greeting_variant = 0;  // 0..4: the row within each group of five answers
    float price_factor = 1.0f;
    std::int32_t bribe_price = 0;  // raised by 1000 after each refused bribe
    ShipCommTraits traits;
    bool mission_joiner = false;  // of an active mission slot whose ships join the player
    bool released = false;        // a mission escort the player let go; applied when the window closes
    std::string reply_text;
    std::string display_name;
    std::string government_name;
    std::array<std::string, 3> button_labels;  // close, request, greet
};

// Opens the channel with `ship`: the traits, the greeting variant, the price factor and the bribe
// price (drawn in that order), the opening answer, the names and the button labels.
ShipCommState ShipComm_Open(GameState& game, Ship& ship);

// (U(41) + 80) / 100, lowered by 0.5 on a first U(5) of 0, else raised by 0.5 on a second.
float ShipComm_DrawPriceFactor(GameState& game);

// The bribe asked of a player holding `credits`: a draw over one step per 2,000,000 credits (per
// 10,000 for a government with `rich` bribes) above a base of 3,000 (10,000), times the factor; at
// most a third of the credits, in whole thousands, 1,000 to 20,000.
std::int32_t ShipComm_DrawBribePrice(GameState& game, std::int32_t credits, bool rich, float factor);

// The request button: help, a bribe, or the release of a mission escort.
void ShipComm_HandleRequest(GameState& game, ShipCommState& state);

// The greet button: the ship's hail text when it is friendly.
void ShipComm_HandleGreet(GameState& game, ShipCommState& state);

// The outcome of a bribe or a paid offer.
inline constexpr std::uint8_t kBribeRefused = 0;
inline constexpr std::uint8_t kBribeAccepted = 1;
inline constexpr std::uint8_t kBribeTooPoor = 255;

// Pays `price` (or three quarters of it, in whole hundreds, on a roll of 35 or less) when the ship
// accepts; a refusal raises `price` by 1000. `free` accepts at once without a draw or payment.
std::uint8_t ShipComm_ResolveBribe(GameState& game, std::int32_t& price, bool free);

// Entry g + 5c + 1 of the first list for categories up to 37, the second list's entry g + 5c - 189
// above.
std::optional<std::string> ShipComm_GroupText(int greeting_variant, int category);

// The offer of category `category` at price factor `factor`: a cheap offer below 0.8, a dear one
// above 1.2, else the category's own text.
std::optional<std::string> ShipComm_OfferText(int greeting_variant, float factor, int category);

// The released mission escort leaves the player when the window closes: its share of the cargo, its
// class's own behaviour, no goal, and it roams the system.
void ShipComm_ApplyRelease(GameState& game, Ship& ship);

// The buttons of the window: which rectangle (0..2 of the layout) each button id sits in; the
// request button (id 1) is absent when the government takes no requests and the greet button moves
// into its place.
struct ShipCommButtonPlace {
    std::uint8_t id = 0;
    std::uint8_t rect_index = 0;
};
struct ShipCommButtonPlaces {
    std::array<ShipCommButtonPlace, 3> places{};
    std::uint8_t count = 0;
};
ShipCommButtonPlaces ShipComm_ButtonPlaces(bool no_request);

// The input the encounter windows act on, translated from the platform's events.
enum class EncounterInputKind : std::uint8_t {
    Char,            // a typed character
    ReturnOrEscape,
    Click,           // `button` is the id of the button under it, if any
    Other,
};

struct EncounterInput {
    EncounterInputKind kind = EncounterInputKind::Other;
    char character = 0;
    std::optional<std::uint8_t> button;
};

enum class ShipCommAction : std::uint8_t {
    None,
    Close,
    Request,
    Greet,
};

// E, Return or Escape close; G greets; R requests unless the government takes no requests; a click
// on button 0, 1 or 2 closes, requests or greets.
ShipCommAction ShipComm_ActionFor(const ShipCommState& state, const EncounterInput& input);

}  // namespace game
