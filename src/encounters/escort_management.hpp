// The rules of managing one of the player's escorts in flight: whether it can be upgraded, the sale
// and upgrade marks that the next shipyard settles, its release, the window's text lines and what
// each key or click does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "encounters/ship_comm_rules.hpp"

namespace game {

struct GameState;
struct Ship;
struct ShipClass;

// The class has an upgrade class that exists and whose availability test holds now.
bool EscortWindow_UpgradeAvailable(const GameState& game, const ShipClass& ship_class);

// Flips the upgrade mark when the upgrade is available now (tested again); a new mark clears the
// sale mark. False when nothing changed.
bool Escort_ToggleUpgrade(const GameState& game, Ship& escort);

// Flips the sale mark of an escort that is not hired; a new mark clears the upgrade mark. False
// when nothing changed.
bool Escort_ToggleSale(Ship& escort);

// The escort leaves the player's fleet at once, with its share of the cargo, under its class's own
// behaviour, roaming the system; the player's statistics are marked stale.
void Escort_Release(GameState& game, Ship& escort);

// "1 credit", "0 credits", "2,500 credits": the amount grouped by thousands (0 below 1), "credit"
// only for exactly 1.
std::string Escort_AmountText(std::int32_t amount);

// The daily pay of a hired escort of a class costing `class_price`: a hundredth of it, "1 credit
// per day" (the last words from the data).
std::string Escort_DailyPayText(std::int32_t class_price);

// One text of the window: its place relative to the corner of its area, grey or white.
enum class EscortTextArea : std::uint8_t { Info, Terms };
struct EscortTextLine {
    EscortTextArea area = EscortTextArea::Info;
    float dx = 0.0f;
    float dy = 0.0f;  // the baseline below the area's top
    bool white = false;
    std::string text;

    bool operator==(const EscortTextLine&) const = default;
};

// Every text the window shows for the escort of this class, in drawing order.
std::vector<EscortTextLine> EscortWindow_TextLines(const Ship& escort, const ShipClass& ship_class,
                                                   bool upgrade_available, bool sellable);

enum class EscortAction : std::uint8_t {
    None,
    Close,
    Release,
    ToggleUpgrade,
    ToggleSale,
};

// Return, Escape and C close; R releases; U toggles the upgrade mark only when an upgrade is
// available, S the sale mark only for an escort that can be sold; a click on button 0..3 closes,
// releases, toggles the upgrade or the sale mark under the same conditions.
EscortAction EscortWindow_ActionFor(const EncounterInput& input, bool upgrade_available, bool sellable);

}  // namespace game
