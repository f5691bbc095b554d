// The new-pilot flow from the main menu's NEW PILOT: the identity dialog, the overwrite question,
// the christening of the ship, then the new game.
#pragma once

#include <cstdint>
#include <functional>

#include "pilot/new_pilot.hpp"

namespace game {

class SdlPlatform;
class TeskFontCache;
struct GameState;

// The layouts and their items.
inline constexpr std::int16_t kNewPilotDialogWithTemplates = 3101;
inline constexpr std::int16_t kNewPilotDialogPlain = 3102;
inline constexpr short kNewPilotOkItem = 1;
inline constexpr short kNewPilotCancelItem = 2;
inline constexpr short kNewPilotOptionItem = 4;
inline constexpr short kNewPilotNameItem = 8;
inline constexpr short kNewPilotNicknameItem = 9;
inline constexpr short kNewPilotGenderItem = 11;
inline constexpr short kNewPilotTemplateItem = 13;

// Asks for the pilot's name, nickname, option, gender and (with two or more visible templates) the
// character template, over `redraw_behind`. The default names are drawn from the game's random.
// True when the player accepted; false on cancel, a quit request or a missing layout. A name of
// more than 24 characters, or a pilot name that cannot be a file name, keeps the dialog open with
// the offending text selected.
bool Pilot_RunNewPilotDialog(SdlPlatform& platform, TeskFontCache& fonts, GameState& game, NewPilotIdentity& identity,
                             const std::function<void()>& redraw_behind);

// Runs the whole flow. True when a pilot was created, with `game_active` set; false, with the game
// as it was (but for the gameplay clock and the random draws of the default names), when the player
// cancelled, declined to replace a pilot of that name, or there is no Pilots folder.
// `ship_animation_sets` is the preference passed on to the scenario loader.
bool Pilot_CreateNew(SdlPlatform& platform, GameState& game, bool ship_animation_sets,
                     const std::function<void()>& redraw_behind);

}  // namespace game
