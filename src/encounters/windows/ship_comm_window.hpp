// The ship communication window and the escort management window: geometry from the data's dialog
// layouts, drawing over the flight scene, and the modal loops that feed the player's input to the
// rules of encounters/ship_comm_rules and encounters/escort_management.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_render.h>

#include "encounters/ship_comm_rules.hpp"
#include "encounters/windows/encounter_windows.hpp"
#include "platform/font_cache.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/services_button_art.hpp"

namespace game {

struct Ship;
struct ShipClass;

inline constexpr std::int16_t kShipCommDialogId = 1007;
inline constexpr std::int16_t kEscortDialogId = 1022;
inline constexpr std::int16_t kShipCommFramePict = 0x213f;
inline constexpr std::int16_t kEscortBackdropPict = 0x2141;
// The communication window is drawn on a canvas of this size whatever its layout says.
inline constexpr float kShipCommCanvasWidth = 423.0f;
inline constexpr float kShipCommCanvasHeight = 215.0f;

// The communication window's geometry.
struct CommFrameLayout {
    SDL_FRect window_rect{0.0f, 0.0f, 423.0f, 215.0f};
    // Close, request, greet.
    std::array<SDL_FRect, 3> button_rects{SDL_FRect{21.0f, 181.0f, 166.0f, 26.0f},
                                          SDL_FRect{21.0f, 153.0f, 166.0f, 26.0f},
                                          SDL_FRect{21.0f, 125.0f, 166.0f, 26.0f}};
    SDL_FRect reply_rect{11.0f, 8.0f, 192.0f, 58.0f};
    SDL_FRect picture_rect{216.0f, 7.0f, 200.0f, 200.0f};
    SDL_FRect info_rect{40.0f, 73.0f, 134.0f, 46.0f};
};

// The built-in geometry with DLOG 1007's size and its items 0..2 and 9..11 where they exist; a
// missing layout logs a Todo line.
CommFrameLayout CommFrameLayout_Load();

// The escort management window's geometry.
struct EscortWindowLayout {
    SDL_FRect window_rect{0.0f, 0.0f, 424.0f, 259.0f};
    // Close, release, upgrade, sell.
    std::array<SDL_FRect, 4> button_rects{
        SDL_FRect{29.0f, 225.0f, 146.0f, 26.0f}, SDL_FRect{29.0f, 197.0f, 146.0f, 26.0f},
        SDL_FRect{29.0f, 141.0f, 146.0f, 26.0f}, SDL_FRect{29.0f, 169.0f, 146.0f, 26.0f}};
    SDL_FRect info_rect{14.0f, 79.0f, 192.0f, 52.0f};
    SDL_FRect picture_rect{217.0f, 30.0f, 200.0f, 200.0f};
    SDL_FRect text_rect{14.0f, 9.0f, 192.0f, 58.0f};
};

// The built-in geometry with DLOG 1022's size and its items 0..3 and 9..11 where they exist; a
// missing layout logs a Todo line.
EscortWindowLayout EscortWindowLayout_Load();

// The platform's event as the encounter rules read it; a click is tested against `buttons` in the
// current placement's canvas.
EncounterInput EncounterInput_FromEvent(const SdlPlatform& platform, const UiInputEvent& event,
                                        std::span<const ServiceButton> buttons);

// One frame of the communication window with the flight scene behind it; not presented.
void DrawShipCommDialog(SdlPlatform& platform, GameState& game, SpaceflightView& view, HudRenderer& hud,
                        TeskFontCache& fonts, const ServicesButtonArt& art, SDL_Texture* frame, SDL_Texture* picture,
                        const Ship& ship, bool released, std::string_view name, std::string_view government_name,
                        std::string_view reply, std::span<const ServiceButton> buttons,
                        std::span<const std::string> labels, const CommFrameLayout& layout);

// The escort management window for one of the player's escorts: true after it ran, false (nothing
// shown) when the escort's class does not exist.
bool TeskShipComm_RunEscortWindow(SdlPlatform& platform, GameState& game, Ship& escort, SpaceflightView& view,
                                  HudRenderer& hud);

// One frame of the escort management window with the flight scene behind it; not presented.
void DrawEscortWindow(SdlPlatform& platform, GameState& game, SpaceflightView& view, HudRenderer& hud,
                      TeskFontCache& fonts, const ServicesButtonArt& art, SDL_Texture* backdrop, SDL_Texture* picture,
                      const Ship& escort, const ShipClass& ship_class, bool upgrade_available, bool sellable,
                      const EscortWindowLayout& layout);

}  // namespace game
