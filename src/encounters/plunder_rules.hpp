// The plunder that follows a successful boarding, as rules: the opening (panic and offer), one frame
// of the window with at most one action, the takes, the capture and the self-destruct check. The
// window loop feeds it the clicked action and supplies the sounds and dialogs through hooks, so the
// rules run headless.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "encounters/boarding_offer.hpp"

namespace game {

struct GameState;

struct BoardingWindowResult {
    bool self_destructed = false;
    bool captured_as_escort = false;
    bool captured_as_player_ship = false;
    bool capture_failed = false;

    bool operator==(const BoardingWindowResult&) const = default;
};

// The number each window button carries.
enum class PlunderAction : std::uint8_t {
    Abort = 1,
    Cargo = 2,
    Credits = 3,
    Ammo = 4,
    Energy = 6,
    Capture = 7,
};

// The name of an action number in the log; "?" for any other number.
std::string_view PlunderAction_LogName(int action);

// What the rules ask of the window around them. Every hook may be empty: no sound, the escort
// answer, a cancelled rename, no HUD to re-install.
struct PlunderHooks {
    std::function<void(int index, int priority)> play_ui_sound;
    // The capture choice: true for "use as my ship".
    std::function<bool()> choose_own_ship;
    // The rename prompt with its initial text; nothing when cancelled.
    std::function<std::optional<std::string>(const std::string& prompt, const std::string& initial)> rename;
    std::function<void()> reinstall_hud;
};

// One run of the plunder window.
struct PlunderSession {
    std::int16_t target_slot = -1;
    BoardingOffer offer;
    std::int32_t panic = 0;
    bool armed = false;        // a take happened and the self-destruct check is due
    bool done = false;         // close at the top of the next frame
    bool closed = false;       // the window has closed
    std::string close_reason = "target lost";
    BoardingWindowResult result;
};

// Opening: takes the player's target (1..63), draws the panic, makes the offer and logs them. False,
// with nothing drawn, when the target is not a ship slot.
bool Plunder_Open(PlunderSession& session, GameState& game);

// One frame after the window was drawn: the action read this frame (or none), the self-destruct
// check while armed, then the action. Closes the session at once where the rules say so. Call only
// while neither `done` nor `closed` is set.
void Plunder_Frame(PlunderSession& session, GameState& game, std::optional<int> action, const PlunderHooks& hooks);

// Closing: the log line with the reason and the player's figures marked stale. Idempotent.
void Plunder_Close(PlunderSession& session, GameState& game);

}  // namespace game
