// The board key's rules: whether the player's target can be boarded now, and what boarding it does
// (mission pickups and rescues, escorts and fighters taken back, a personality's offer, plunder).
// The sounds and the windows it opens come through a host, so the rules run headless.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "missions/mission_events.hpp"

namespace game {

struct GameState;
struct Ship;

// What the board command asks of the screen around it. Every member may be empty: no sound, no
// text shown, no window (an empty offer window counts as not accepted).
struct BoardCommandHost {
    std::function<void(int index, int priority)> play_ui_sound;
    // Shows a mission text (the cargo-room refusal) over the flight scene.
    MissionDialogSink mission_dialog;
    std::function<void()> play_boarding_sound;
    std::function<void()> run_plunder_window;
    std::function<MissionOfferResult(std::int16_t mission)> run_mission_offer;
};

// The sprite size that sets how close the player must come: the width and height of the class's
// shän when it parses, else 32 × 32.
struct BoardSpriteSize {
    int width = 32;
    int height = 32;
    bool operator==(const BoardSpriteSize&) const = default;
};
BoardSpriteSize Board_TargetSpriteSize(std::int16_t ship_class_id);

// Whether two headings (radians) point the same way or opposite ways, within 30 whole degrees.
bool Board_HeadingsLineUp(float player_heading, float target_heading);

// "You retrieved the food from this ship." from the data's texts (or their fallbacks); a commodity
// name that starts with "*" is used without the star and without the article.
std::string Board_MissionPickupText(const GameState& game, int commodity);

// One press of the board key.
void Player_BoardTarget(GameState& game, const BoardCommandHost& host);

}  // namespace game
