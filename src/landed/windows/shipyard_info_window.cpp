// Until the information window is built, Info shows nothing.
#include "landed/windows/shipyard_info_window.hpp"

namespace game {

void RunShipyardInfoDialog(SdlPlatform& /*platform*/, GameState& /*game*/, const LandedStoreSession& /*session*/,
                           std::int16_t /*stellar_id*/, const std::function<void()>& /*redraw*/,
                           SDL_Texture* /*backdrop*/, SDL_Texture* /*frame*/, StoreTextureCache& /*cache*/,
                           TeskFontCache& /*fonts*/, const ServicesButtonArt& /*art*/,
                           std::string_view /*description*/, TeskRgbColor /*grid_color*/,
                           TeskRgbColor /*highlight_color*/) {}

}  // namespace game
