// The board key on screen: the board rules with the sounds, the text reader, the plunder window and
// the mission offer window drawn over the flight scene.
#include "encounters/windows/encounter_windows.hpp"

#include <functional>

#include "encounters/board_command.hpp"
#include "encounters/windows/plunder_window.hpp"
#include "missions/windows/mission_windows.hpp"
#include "platform/sound_cache.hpp"
#include "ui/text_reader.hpp"
#include "view/spaceflight_view.hpp"

namespace game {

void Player_HandleBoardTargetCommand(SdlPlatform& platform, SdlAudio& audio, GameState& game, SpaceflightView& view,
                                     HudRenderer& hud) {
    UiSounds_EnsureLoaded(game);
    const std::function<void()> redraw = [&] { view.RenderFrame(platform, game, &hud); };
    BoardCommandHost host;
    host.play_ui_sound = [&](int index, int priority) { UiSounds_Play(audio, game, index, priority); };
    host.mission_dialog = [&](const MissionDialogText& text) {
        if (!text.text.empty()) {
            TeskTextReader_RunWindow(platform, game, text.text, false, redraw,
                                     static_cast<std::uint16_t>(text.graphicId), false);
        }
    };
    host.play_boarding_sound = [&] { Sound_PlayBoardingSound(audio, game); };
    host.run_plunder_window = [&] { TeskUi_RunBoardingPlunderWindow(platform, audio, game, view, hud); };
    host.run_mission_offer = [&](std::int16_t mission) {
        return TeskMission_RunMissionOfferWindow(platform, audio, game, mission, redraw);
    };
    Player_BoardTarget(game, host);
}

}  // namespace game
