// The mission windows that flight and the landed screen open: the list of active missions and the
// offer of one mission.
#pragma once

#include <functional>

#include "missions/mission_events.hpp"

namespace game {

class SdlPlatform;
class SdlAudio;
struct GameState;

// The modal list of active missions; returns when closed. For now no window opens: it returns at
// once.
void TeskMission_RunMissionInfoWindow(SdlPlatform& platform, SdlAudio& audio, GameState& game,
                                      const std::function<void()>& redraw_behind);

// Offers mission definition `definition`. For now no window opens and the offer counts as declined.
MissionOfferResult TeskMission_RunMissionOfferWindow(SdlPlatform& platform, SdlAudio& audio, GameState& game,
                                                     short definition, const std::function<void()>& redraw_behind);

}  // namespace game
