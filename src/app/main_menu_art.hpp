// Loading the main menu's art and sounds: pictures, the sprite sheets of its buttons, preview and
// animations, and the six loading steps the progress bar counts.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <SDL3/SDL_render.h>

#include "app/tesk_runtime.hpp"
#include "core/decoded_image.hpp"
#include "core/decoded_sound.hpp"
#include "core/resource_loaders.hpp"

namespace game {

// Resource ids of the main menu's art.
inline constexpr std::uint16_t kMenuButtonSpinFirst = 600;  // rows 0..5
inline constexpr std::uint16_t kMenuTopAnimationSpin = 606;
inline constexpr std::uint16_t kMenuPreviewSpin = 607;
inline constexpr std::uint16_t kMenuRowAnimationSpinFirst = 608;  // 608, 609, 610
inline constexpr std::int16_t kMenuSplashPict = 8100;
inline constexpr std::int16_t kMenuLoadingPict = 131;
inline constexpr std::int16_t kMenuSoundFirst = 600;  // hover, hover left, reveal starts, reveal ends
inline constexpr std::int16_t kShipPictureBase = 3000;
inline constexpr int kMenuArtStepCount = 6;

// A picture as a texture, or null after one line: Error when the picture is missing or cannot be
// uploaded, Todo when it does not decode.
OwnedTexture MainMenu_LoadPictTexture(TeskRuntime& runtime, std::int16_t id);

// A decoded 'snd ', or nothing after one Todo line.
std::optional<DecodedSound> MainMenu_LoadSound(std::int16_t id);

// The 'rlëD' the spïn names, when its frames have the spïn's size and it has exactly across × down
// of them, each uploaded as a texture; nothing otherwise (the caller logs). Never logs.
std::optional<MenuSpriteSheet> MainMenu_LoadRledSheet(SDL_Renderer* renderer, const SpinSpec& spin);

// The bands of rows of a one-column picture strip, one per tile down, each frame width × frame
// height pixels; empty unless the strip is one tile across, exactly the frame width wide and at
// least tall enough, with all its pixel bytes.
std::vector<std::vector<std::uint8_t>> MainMenu_CutPictFrames(const DecodedImage& image, const SpinSpec& spin);

// The 'PICT' strip the spïn names, cut and uploaded frame by frame; empty on any failure.
std::vector<OwnedTexture> MainMenu_LoadPictSpinFrames(SDL_Renderer* renderer, const SpinSpec& spin);

// One of the six loading steps (0..5): the buttons, the backdrop, the top animation, the preview,
// the row reveals and the sounds. Each failure logs one line and leaves its member empty.
void MainMenu_LoadArtStep(TeskRuntime& runtime, int step);

}  // namespace game
