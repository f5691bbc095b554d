// The stellar hail window and its payment window: geometry from the data's dialog layouts, drawing,
// and the modal loops that feed the player's input to the hail rules.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include <SDL3/SDL_pixels.h>
#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_render.h>

#include "encounters/stellar_hail.hpp"
#include "encounters/windows/encounter_windows.hpp"
#include "platform/font_cache.hpp"

namespace game {

class ServicesButtonArt;
struct SpriteSheet;
struct Stellar;

inline constexpr std::int16_t kNegotiationDialogId = 1009;
inline constexpr std::int16_t kPaymentDialogId = 1008;
inline constexpr std::int16_t kNegotiationBackdropPict = 0x2140;
inline constexpr std::int16_t kPaymentBackdropPict = 0x2142;

// The hail window's geometry on its own canvas and everything it draws.
struct NegotiationFrame {
    SDL_FRect window_rect{0.0f, 0.0f, 540.0f, 295.0f};
    // Close Channel, greeting or bribe, tribute or release.
    std::array<SDL_FRect, 3> button_rects{SDL_FRect{27.0f, 244.0f, 146.0f, 26.0f},
                                          SDL_FRect{27.0f, 184.0f, 146.0f, 26.0f},
                                          SDL_FRect{27.0f, 214.0f, 146.0f, 26.0f}};
    SDL_FRect reply_rect{5.0f, 5.0f, 200.0f, 60.0f};
    SDL_FRect picture_rect{222.0f, 5.0f, 310.0f, 283.0f};
    SDL_FRect info_rect{16.0f, 82.0f, 120.0f, 50.0f};  // only its corner is used
    std::array<std::string, 3> button_labels;
    bool action2_enabled = true;
    std::string reply_text;
    std::string stellar_name;
    std::string description_text;
    std::string status_label;
    std::string status_text;
    SDL_Color status_color{255, 255, 255, 255};
    // The stellar's spin sheet, looked up once when the window opens (owned by the view's cache);
    // null draws the picture instead.
    SpriteSheet* spin_sheet = nullptr;
    std::int16_t sprite_frame = 0;
};

// Copies what the rules' state shows into the frame.
void NegotiationFrame_TakeTexts(NegotiationFrame& frame, const NegotiationState& state);

// DLOG 1009 and its item list: the window size, and items 0..5 for the three buttons, the reply box,
// the picture and the info area. False, the frame untouched, when either cannot be loaded or the
// window has no area.
bool NegotiationFrame_LoadFromDitl(NegotiationFrame& frame);

// The payment window's geometry.
struct PaymentFrame {
    SDL_FRect window_rect{0.0f, 0.0f, 262.0f, 107.0f};
    SDL_FRect accept_rect{58.0f, 74.0f, 146.0f, 26.0f};
    SDL_FRect lower_rect{58.0f, 39.0f, 146.0f, 26.0f};
    SDL_FRect text_rect{7.0f, 6.0f, 248.0f, 25.0f};
};

// The built-in geometry replaced by DLOG 1008 and its items 0..2 where they exist.
PaymentFrame PaymentFrame_Load();

// The index of the first button, in order, under the point (edges included), button 2 only when
// enabled; -1 when none.
int Negotiation_HoverButton(const NegotiationFrame& frame, float x, float y);

// One frame of the hail window with the flight scene behind it; not presented.
void DrawNegotiationDialog(SdlPlatform& platform, GameState& game, SpaceflightView& view, HudRenderer& hud,
                           TeskFontCache& fonts, const ServicesButtonArt& art, SDL_Texture* backdrop,
                           SDL_Texture* picture, const Stellar& stellar, const NegotiationFrame& frame, int hover);

void DrawNegotiationButton(SdlPlatform& platform, TeskFontCache& fonts, const ServicesButtonArt& art,
                           const SDL_FRect& rect, const std::string& label, bool enabled, bool hovered);

// The payment window over whatever `redraw_behind` draws; may lower `price`.
PaymentChoice RunPaymentDialog(SdlPlatform& platform, GameState& game, TeskFontCache& fonts,
                               const ServicesButtonArt& art, SDL_Texture* backdrop,
                               const std::function<void()>& redraw_behind, std::int32_t& price);

void DrawPaymentDialog(SdlPlatform& platform, TeskFontCache& fonts, const ServicesButtonArt& art, SDL_Texture* backdrop,
                       const PaymentFrame& frame, std::int32_t price, int hover);

// The offer line of the payment window: "I'll pay you 3,000 credits."
std::string Payment_OfferText(std::int32_t price);

}  // namespace game
