// The main menu's actions; each is also the row of its button.
#pragma once

#include <cstdint>

namespace game {

enum class GameModeAction : std::uint8_t {
    NewPilot = 0,
    OpenPilot = 1,
    Quit = 2,
    EnterShip = 3,
    SetPrefs = 4,
    About = 5,
    SecondaryText = 6,  // has a key but no button
};

}  // namespace game
