// Pilot files.
#include "pilot/pilot_files.hpp"

namespace game {

int Pilot_OpenLast(GameState& /*game*/) {
    return kPilotNoLastPilot;
}

int Pilot_LoadFile(const std::filesystem::path& /*path*/, GameState& /*game*/) {
    return kPilotLoadFailed;
}

}  // namespace game
