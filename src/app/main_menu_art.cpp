// The main menu's art loaders.
#include "app/main_menu_art.hpp"

#include <cstddef>
#include <utility>

#include "core/log.hpp"
#include "core/pict_decoder.hpp"
#include "core/resource_db.hpp"
#include "core/rled_decoder.hpp"
#include "core/snd_decoder.hpp"

namespace game {

namespace {

// Ids print as unsigned 16-bit numbers, as the resource loaders print them.
std::uint16_t Printed(std::int16_t id) {
    // The unsigned cast keeps the sixteen bits and drops the sign, so with the {:04x} format an id
    // of -1 prints as 0xffff and not as a minus sign with digits.
    return static_cast<std::uint16_t>(id);
}

// Turns a spïn's unsigned image id into the signed id the resource lookups take. The bits stay the
// same: 40000 becomes -25536.
std::int16_t AsResourceId(std::uint16_t id) {
    return static_cast<std::int16_t>(id);
}

// Fills two parallel tables by button row: the spïn, which gives MainMenu_ButtonRect its size, and
// the sheet, which DrawButtons paints. Both are written even on failure, so running this step
// again leaves nothing of an earlier load behind.
void LoadButtons(TeskRuntime& runtime) {
    SDL_Renderer* renderer = runtime.platform.Renderer();
    for (std::size_t row = 0; row < runtime.menu_button_spins.size(); ++row) {
        const auto id = static_cast<std::uint16_t>(kMenuButtonSpinFirst + row);
        const std::optional<SpinSpec> spin = Resource_LoadSpin(id);
        // A missing spïn is stored as a blank SpinSpec. MainMenu_ButtonRect looks for a zero frame
        // size to tell that the row has no button.
        runtime.menu_button_spins[row] = spin.value_or(SpinSpec{});
        runtime.menu_button_sheets[row].reset();
        if (!spin) {
            Log_Todo(
                "main-menu sp\x95"
                "n {} could not be loaded",
                id);
            continue;
        }
        Log_Info(
            "loaded sp\x95"
            "n {}: image resource 0x{:04x}, mask resource 0x{:04x}, {}x{} tiles ({}x{})",
            id, spin->image_id, Printed(spin->mask_id), spin->frame_width, spin->frame_height, spin->tiles_across,
            spin->tiles_down);
        // If the sheet fails here the spïn stays in place, so the row still has a rectangle.
        // DrawButtons then paints nothing for it, while MainMenu_HitTest falls back from the pixel
        // test to that rectangle.
        runtime.menu_button_sheets[row] = MainMenu_LoadRledSheet(renderer, *spin);
        if (!runtime.menu_button_sheets[row]) {
            Log_Todo(
                "main-menu rl\x91"
                "D resource 0x{:04x} failed to decode",
                spin->image_id);
        }
    }
}

// Keeps the backdrop in two forms: a texture for DrawMenu and the raw RGBA bytes, which
// MainMenu_ComposePreview reads to blend the preview with what lies under it.
void LoadBackdrop(TeskRuntime& runtime) {
    const std::optional<std::vector<std::uint8_t>> bytes = Resource_LoadMenuBackdropPict();
    if (!bytes) {
        return;
    }
    std::optional<DecodedImage> image = Pict_Decode(*bytes);
    if (!image) {
        Log_Todo("main-menu backdrop PICT 0x1f40 failed to decode");
        return;
    }
    runtime.menu_backdrop_texture =
        SdlTexture_CreateFromRgba(runtime.platform.Renderer(), image->width, image->height, image->pixels);
    // A failed upload does not end the step. The size and pixels are still stored below, so the
    // preview can be composed even without a backdrop texture.
    if (!runtime.menu_backdrop_texture) {
        Log_Error("main-menu backdrop PICT 0x1f40 decoded but SDL texture upload failed");
    }
    runtime.menu_backdrop_width = image->width;
    runtime.menu_backdrop_height = image->height;
    // The move empties image->pixels, so it has to come after the texture has been created from
    // them.
    runtime.menu_backdrop_pixels = std::move(image->pixels);
    // A composite built earlier holds pixels of the former backdrop, so it is marked stale and
    // MainMenu_BuildPreviewComposite makes a new one at the next draw.
    runtime.menu_preview_composite_valid = false;
}

void LoadTopAnimation(TeskRuntime& runtime) {
    const std::optional<SpinSpec> spin = Resource_LoadSpin(kMenuTopAnimationSpin);
    if (!spin) {
        return;
    }
    runtime.menu_top_animation = MainMenu_LoadPictSpinFrames(runtime.platform.Renderer(), *spin);
    if (runtime.menu_top_animation.empty()) {
        // The message spells the id out, so it has to change together with kMenuTopAnimationSpin.
        Log_Todo(
            "main-menu top animation sp\x95"
            "n 606 failed to load");
    }
}

void LoadPreview(TeskRuntime& runtime) {
    const std::optional<SpinSpec> spin = Resource_LoadSpin(kMenuPreviewSpin);
    if (!spin) {
        return;
    }
    runtime.menu_preview_sheet = MainMenu_LoadRledSheet(runtime.platform.Renderer(), *spin);
    // The cached composite is keyed by frame number alone. Without this reset, a new sheet showing
    // the same frame number would keep the old picture.
    runtime.menu_preview_composite_valid = false;
    if (!runtime.menu_preview_sheet) {
        Log_Todo(
            "main-menu center preview sp\x95"
            "n 607 failed to load");
    }
}

// Each of these animations serves two buttons, since MainMenu_RowRevealed maps row to row % 3. An
// entry left empty counts as finished, so a missing animation shows its buttons at once and does
// not hold up the menu.
void LoadRowAnimations(TeskRuntime& runtime) {
    for (std::size_t k = 0; k < runtime.menu_row_animations.size(); ++k) {
        const auto id = static_cast<std::uint16_t>(kMenuRowAnimationSpinFirst + k);
        const std::optional<SpinSpec> spin = Resource_LoadSpin(id);
        if (!spin) {
            continue;
        }
        runtime.menu_row_animations[k] = MainMenu_LoadPictSpinFrames(runtime.platform.Renderer(), *spin);
        if (runtime.menu_row_animations[k].empty()) {
            Log_Todo(
                "main-menu row reveal sp\x95"
                "n {} failed to load",
                id);
        }
    }
}

void LoadSounds(TeskRuntime& runtime) {
    for (std::size_t i = 0; i < runtime.menu_sounds.size(); ++i) {
        // The table index is the id's offset from kMenuSoundFirst, so entries 2 and 3 are
        // resources 602 and 603, the two that MainMenu_AnimateRows plays.
        runtime.menu_sounds[i] = MainMenu_LoadSound(static_cast<std::int16_t>(kMenuSoundFirst + i));
    }
}

}  // namespace

OwnedTexture MainMenu_LoadPictTexture(TeskRuntime& runtime, std::int16_t id) {
    const std::optional<std::vector<std::uint8_t>> bytes = Resource_LoadPict(id);
    if (!bytes) {
        Log_Error("PICT 0x{:04x} could not be loaded", Printed(id));
        return nullptr;
    }
    const std::optional<DecodedImage> image = Pict_Decode(*bytes);
    if (!image) {
        Log_Todo("PICT 0x{:04x} failed to decode", Printed(id));
        return nullptr;
    }
    // The upload result is returned even when null, so callers have one test for a missing,
    // undecodable or unuploadable picture.
    OwnedTexture texture =
        SdlTexture_CreateFromRgba(runtime.platform.Renderer(), image->width, image->height, image->pixels);
    if (!texture) {
        Log_Error("PICT 0x{:04x} decoded but SDL texture upload failed", Printed(id));
    }
    return texture;
}

std::optional<DecodedSound> MainMenu_LoadSound(std::int16_t id) {
    const std::optional<std::vector<std::uint8_t>> bytes = Resource_LoadSnd(id);
    if (!bytes) {
        Log_Todo("menu snd  resource {} could not be located", id);
        return std::nullopt;
    }
    std::optional<DecodedSound> sound = Snd_Decode(*bytes);
    if (!sound) {
        Log_Todo("menu snd  resource {} could not be decoded", id);
    }
    return sound;
}

std::optional<MenuSpriteSheet> MainMenu_LoadRledSheet(SDL_Renderer* renderer, const SpinSpec& spin) {
    const std::optional<std::vector<std::uint8_t>> bytes =
        Resource_GetBytes(kRledResourceType, AsResourceId(spin.image_id));
    if (!bytes) {
        return std::nullopt;
    }
    std::optional<DecodedRled> rled = Rled_Decode(*bytes);
    // The decoded frames must agree with the spïn because drawing sizes come from both. A spïn of
    // 2 across and 1 down needs exactly 2 frames. The cast makes the product a size_t before it is
    // compared.
    if (!rled || rled->width != spin.frame_width || rled->height != spin.frame_height ||
        rled->frames.size() != static_cast<std::size_t>(spin.tiles_across) * spin.tiles_down) {
        return std::nullopt;
    }
    MenuSpriteSheet sheet;
    sheet.frame_width = rled->width;
    sheet.frame_height = rled->height;
    sheet.textures.reserve(rled->frames.size());
    for (const std::vector<std::uint8_t>& frame : rled->frames) {
        OwnedTexture texture = SdlTexture_CreateFromRgba(renderer, rled->width, rled->height, frame);
        if (!texture) {
            // One failed upload drops the whole sheet, so a returned sheet has as many textures as
            // frames and one index fits both lists.
            return std::nullopt;
        }
        sheet.textures.push_back(std::move(texture));
    }
    // The pixels are kept beside the textures because MainMenu_ButtonHitsPixel reads their alpha
    // and MainMenu_ComposePreview blends them. They move only now, after the loop above has read
    // them.
    sheet.frames = std::move(rled->frames);
    return sheet;
}

std::vector<std::vector<std::uint8_t>> MainMenu_CutPictFrames(const DecodedImage& image, const SpinSpec& spin) {
    // The sizes are widened to 64 bits first, so the products in the checks and the band size do
    // not overflow a 32-bit int.
    const std::int64_t width = spin.frame_width;
    const std::int64_t height = spin.frame_height;
    const std::int64_t count = spin.tiles_down;
    // The picture must be exactly one frame wide because each band is copied as one unbroken run
    // of bytes, which only works if its rows touch. Extra rows below the last band are allowed and
    // ignored.
    if (spin.tiles_across != 1 || count < 1 || width < 1 || height < 1 || image.width != width ||
        image.height < height * count ||
        static_cast<std::int64_t>(image.pixels.size()) < static_cast<std::int64_t>(image.width) * image.height * 4) {
        return {};
    }
    const auto band_bytes = static_cast<std::size_t>(width * height * 4);
    std::vector<std::vector<std::uint8_t>> frames;
    frames.reserve(static_cast<std::size_t>(count));
    for (std::int64_t k = 0; k < count; ++k) {
        // Band k starts k whole bands into the picture. Frames of 100 × 20 take 8000 bytes each,
        // so frame 2 covers bytes 16000 to 23999.
        const auto begin = image.pixels.begin() + static_cast<std::ptrdiff_t>(band_bytes * static_cast<std::size_t>(k));
        frames.emplace_back(begin, begin + static_cast<std::ptrdiff_t>(band_bytes));
    }
    return frames;
}

std::vector<OwnedTexture> MainMenu_LoadPictSpinFrames(SDL_Renderer* renderer, const SpinSpec& spin) {
    const std::optional<std::vector<std::uint8_t>> bytes = Resource_LoadPict(AsResourceId(spin.image_id));
    if (!bytes) {
        return {};
    }
    const std::optional<DecodedImage> image = Pict_Decode(*bytes);
    if (!image) {
        return {};
    }
    std::vector<OwnedTexture> textures;
    // A strip that MainMenu_CutPictFrames refuses yields no frames, so the loop does not run and
    // the result is empty, just as for a failed upload.
    for (const std::vector<std::uint8_t>& frame : MainMenu_CutPictFrames(*image, spin)) {
        OwnedTexture texture = SdlTexture_CreateFromRgba(renderer, spin.frame_width, spin.frame_height, frame);
        if (!texture) {
            return {};
        }
        textures.push_back(std::move(texture));
    }
    return textures;
}

void MainMenu_LoadArtStep(TeskRuntime& runtime, int step) {
    // The cases have to cover 0 to kMenuArtStepCount - 1. A step outside that range does nothing
    // and logs nothing.
    switch (step) {
        case 0:
            LoadButtons(runtime);
            break;
        case 1:
            LoadBackdrop(runtime);
            break;
        case 2:
            LoadTopAnimation(runtime);
            break;
        case 3:
            LoadPreview(runtime);
            break;
        case 4:
            LoadRowAnimations(runtime);
            break;
        case 5:
            LoadSounds(runtime);
            break;
        default:
            break;
    }
}

}  // namespace game
