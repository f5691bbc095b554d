// How a screen tells the probe harness which screen it shows and where its clickable elements are.
#pragma once

#include <string>
#include <vector>

#include <SDL3/SDL_rect.h>

#include "probe/probe_state.hpp"

namespace game {

class SdlPlatform;

// One clickable element of a screen: a fixed id and its rectangle in window coordinates
// (the logical rectangle through Placement::MapRect).
struct ProbeElement {
    std::string id;
    SDL_FRect rect{0.0f, 0.0f, 0.0f, 0.0f};
};

// The harness's record of an element: id and rectangle moved over, no extra data.
ProbeScreenElement ProbeElement_ToScreenElement(ProbeElement element);

// Hands the screen id and its elements to the platform's probe harness, once per pass of a screen.
void Probe_PublishScreen(SdlPlatform& platform, std::string screen_id, std::vector<ProbeElement> elements);

}  // namespace game
