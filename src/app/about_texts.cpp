// The About texts.
#include "app/about_texts.hpp"

namespace game {

void MainMenu_ShowAboutText(SdlPlatform& /*platform*/, GameState& /*game*/,
                            const std::function<void()>& /*redraw_behind*/) {}

void MainMenu_ShowSecondaryText(SdlPlatform& /*platform*/, GameState& /*game*/,
                                const std::function<void()>& /*redraw_behind*/) {}

}  // namespace game
