// The mission windows that flight and the landed screen open: the list of active missions and the
// offer of one mission.
#pragma once

#include <functional>

#include "missions/mission_events.hpp"

namespace game {

class SdlPlatform;
class SdlAudio;
struct GameState;

// The modal list of active missions with the selected one's short briefing and its Abort button;
// returns when closed. Opens nothing when DLOG 1012 is unusable or no mission is listed.
void TeskMission_RunMissionInfoWindow(SdlPlatform& platform, SdlAudio& audio, GameState& game,
                                      const std::function<void()>& redraw_behind);

// Offers mission definition `definition` with its offer text (dësc 4000 + definition), an accept
// button and, unless the definition forbids it, a decline button.
MissionOfferResult TeskMission_RunMissionOfferWindow(SdlPlatform& platform, SdlAudio& audio, GameState& game,
                                                     short definition, const std::function<void()>& redraw_behind);

}  // namespace game
