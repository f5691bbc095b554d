// The intro's slide show and its text.
#include "app/intro_cinematic.hpp"

#include <algorithm>
#include <optional>

#include "core/log.hpp"
#include "core/pict_decoder.hpp"
#include "core/resource_loaders.hpp"
#include "core/snd_decoder.hpp"
#include "missions/mission_text.hpp"
#include "platform/sdl_texture.hpp"
#include "ui/text_reader.hpp"

namespace game {

namespace {

// Shows each picture slot of the game state in turn, then hands the intro text to the reader.
// TeskIntroCinematic_Run loads the sound once and walks the slots. ShowSlot redraws a slot's
// picture until it can report how the slot ended, and that answer decides whether the show goes
// on. Missing pictures or sound do not stop it: they travel as empty optionals and become a black
// frame or silence. Input left over from the show is drained before the reader may open.
constexpr float kCanvasWidth = static_cast<float>(kLogicalCanvasWidth);
constexpr float kCanvasHeight = static_cast<float>(kLogicalCanvasHeight);

// The skip key as bound; unset when it has no key.
std::optional<PcKeyCode> SkipKey(const TeskPreferences& prefs) {
    // Both codes for "no key" become nullopt, so ShowSlot never compares an event with them; an
    // event carrying kPcKeyNone would otherwise count as the skip key.
    const PcKeyCode code = prefs.key_map[kIntroSkipKeySlot];
    if (code == kPcKeyNone || code == kPcKeyUnbound) {
        return std::nullopt;
    }
    return code;
}

std::optional<DecodedSound> LoadIntroSound() {
    const std::optional<std::vector<std::uint8_t>> bytes = Resource_LoadSnd(kIntroSoundId);
    if (!bytes) {
        return std::nullopt;  // a missing sound leaves the intro silent without a word
    }
    std::optional<DecodedSound> sound = Snd_Decode(*bytes);
    if (!sound) {
        // The cast makes the id print as plain 16-bit hex: 30003 comes out as 0x7533.
        Log_Todo("intro sound snd 0x{:04x} could not be decoded", static_cast<std::uint16_t>(kIntroSoundId));
    }
    return sound;
}

// The picture of a slot, or nothing (after a line) for a black frame.
std::optional<DecodedImage> LoadFrame(std::int16_t id) {
    std::optional<DecodedImage> image;
    if (const std::optional<std::vector<std::uint8_t>> bytes = Resource_LoadPict(id)) {
        image = Pict_Decode(*bytes);
    }
    // A missing resource and a failed decode both leave the image empty, so one line serves both.
    if (!image) {
        Log_Todo("intro frame PICT 0x{:04x} could not be decoded; showing blank frame", static_cast<std::uint16_t>(id));
    }
    return image;
}

// One redraw of a slot: the window black, the picture at its own size in the middle of the canvas.
void DrawFrame(SdlPlatform& platform, const std::optional<DecodedImage>& image) {
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    // The clear above has already made the black frame, so an empty picture needs nothing more.
    if (!image) {
        return;
    }
    // Uploaded for this redraw only, as a picture is shown for seconds and never again.
    const std::unique_ptr<SdlTexture> texture =
        SdlTexture_CreateFromRgba(renderer, image->width, image->height, image->pixels);
    if (texture == nullptr) {
        return;
    }
    const float w = static_cast<float>(image->width);
    const float h = static_cast<float>(image->height);
    // A picture larger than the canvas gets a negative origin: one 100 units too wide starts at x
    // = -50 and overhangs equally on both sides.
    const SDL_FRect target{(kCanvasWidth - w) / 2.0f, (kCanvasHeight - h) / 2.0f, w, h};
    SDL_RenderTexture(renderer, texture->Get(), nullptr, &target);
}

// The canvas centred in the window, never enlarged.
Placement IntroPlacement(const SdlPlatform& platform) {
    const FloatSize window = platform.WindowSize();
    // Written as negated comparisons so that a NaN size also lands here. Without a usable window
    // size there is nothing to fit into, and the canvas is placed at scale 1.
    if (!(window.width > 0.0f) || !(window.height > 0.0f)) {
        return Placement_ScaledWindow(kCanvasWidth, kCanvasHeight, 1.0f);
    }
    return Placement_FitLogicalCanvas(kCanvasWidth, kCanvasHeight, window.width, window.height, 1.0f);
}

// TimeUp and Advanced both lead to the next slot; Skipped and Quit end the whole show.
enum class SlotEnd { TimeUp, Advanced, Skipped, Quit };

// Shows one slot until its time runs out or the player moves on.
SlotEnd ShowSlot(SdlPlatform& platform, const std::optional<DecodedImage>& image, std::int16_t ticks,
                 std::optional<PcKeyCode> skip_key) {
    const std::uint64_t start = platform.GameTicks();
    // Negative ticks are clamped first, as the unsigned cast would turn -1 into an enormous
    // duration. 30 ticks give 1800 ms; 0 ticks still show one frame, because the time is checked
    // only after presenting.
    const std::uint64_t duration = static_cast<std::uint64_t>(std::max<std::int16_t>(ticks, 0)) * kIntroTickMs;
    while (!platform.QuitRequested()) {
        bool advanced = false;
        bool skipped = false;
        {
            // Worked out again on each pass, so the picture follows a change of window size. The
            // click test below compares against canvas bounds and so stays inside this scope.
            PlacementScope canvas(platform, IntroPlacement(platform));
            DrawFrame(platform, image);
            platform.Present();
            // The queue is emptied before anything is decided, so the order of events within a
            // pass does not matter: quit beats skip, and skip beats advance.
            while (const std::optional<UiInputEvent> event = platform.PollEvent()) {
                // Tested before Return and space, so a skip key bound to either of them skips
                // instead of advancing.
                if (skip_key && event->key_code == *skip_key) {
                    skipped = true;
                } else if (event->kind == UiInputKind::Return ||
                           (event->kind == UiInputKind::Char && event->character == ' ')) {
                    advanced = true;
                } else if (event->kind == UiInputKind::Click) {
                    const SDL_FPoint at = platform.MousePosition();
                    // Clicks outside the canvas are ignored. Keeping the old value stops such a
                    // click from undoing an advance seen earlier in the same pass.
                    advanced = advanced || (at.x >= 0.0f && at.x < kCanvasWidth && at.y >= 0.0f && at.y < kCanvasHeight);
                }
            }
            if (platform.QuitRequested()) {
                return SlotEnd::Quit;
            }
            if (skipped) {
                return SlotEnd::Skipped;
            }
            if (advanced) {
                return SlotEnd::Advanced;
            }
            const std::uint64_t now = platform.GameTicks();
            // A clock that reads earlier than the start also ends the slot, without relying on the
            // unsigned difference wrapping round.
            if (now < start || now - start >= duration) {
                return SlotEnd::TimeUp;
            }
            platform.DelayFrame();
        }
    }
    return SlotEnd::Quit;
}

}  // namespace

bool TeskIntroCinematic_Run(SdlPlatform& platform, SdlAudio& audio, GameState& game, const TeskPreferences& prefs) {
    const std::optional<PcKeyCode> skip_key = SkipKey(prefs);
    // Sampled once, before any loading. If no slot has a picture, this value stands to the end, so
    // the text is left out and the result is false.
    bool skipped = skip_key && platform.IsKeyHeld(*skip_key);
    bool quit = false;
    const std::optional<DecodedSound> sound = LoadIntroSound();

    for (std::size_t slot = 0; slot < game.intro_pict_ids.size(); ++slot) {
        const std::int16_t id = game.intro_pict_ids[slot];
        // An id below 1 marks an empty slot, which takes no time and starts no sound. Quit is
        // checked here because `continue` bypasses the later check.
        if (id < 1) {
            if (platform.QuitRequested()) {
                quit = true;
                break;
            }
            continue;
        }
        // Held from the start, the skip key still lets the first picture load and the sound start.
        const std::optional<DecodedImage> image = LoadFrame(id);
        // Played again for every slot with a picture, from the one decoded copy.
        if (sound) {
            audio.Play(*sound, 1.0f, 1.0f, -1, kIntroSoundPriority);
        }
        if (skipped) {
            break;
        }
        // Ids and ticks share the slot index, so the two arrays must stay parallel.
        const SlotEnd end = platform.QuitRequested() ? SlotEnd::Quit
                                                     : ShowSlot(platform, image, game.intro_pict_ticks[slot], skip_key);
        skipped = end == SlotEnd::Skipped;
        quit = end == SlotEnd::Quit;
        if (skipped || quit) {
            break;
        }
    }
    // Discards pending events so that keys pressed during the pictures do not reach the text
    // reader. Polling can also bring in a quit request, hence the check after it.
    while (platform.PollEvent()) {
    }
    quit = quit || platform.QuitRequested();
    if (!quit && !skipped) {
        Log_Info("intro cinematic finished (input may have advanced individual frames)");
        IntroCinematic_ShowText(platform, game, IntroCinematic_ClearBackdropLambda(platform));
    }
    return !skipped;
}

void IntroCinematic_ShowText(SdlPlatform& platform, GameState& game, const std::function<void()>& redraw_behind) {
    const std::int16_t id = game.intro_text_desc_id;
    if (id == -1) {
        return;
    }
    std::string text;
    std::int16_t picture = 0;
    if (const std::optional<DescResource> desc = Resource_LoadDesc(id)) {
        text = desc->text;
        // Conditional blocks are resolved in place first, so tokens are expanded only in the text
        // that remains.
        Text_ApplyConditionalBlocks(game, text);
        text = Text_ExpandTokens(game, text, false, -1);
        picture = desc->value;
    }
    // Covers a description that failed to load as well as one whose text came out empty.
    if (text.empty()) {
        Log_Info("intro text desc {} produced empty text; reader stays closed (original's empty-text arm)", id);
        return;
    }
    TeskTextReader_RunWindow(platform, game, text, false, redraw_behind, static_cast<std::uint16_t>(picture), false);
}

// The callable holds a reference to the platform and must not outlive it. The renderer is fetched
// at each call, and a null one makes the call do nothing.
std::function<void()> IntroCinematic_ClearBackdropLambda(SdlPlatform& platform) {
    return [&platform] {
        if (SDL_Renderer* renderer = platform.Renderer()) {
            SDL_SetRenderDrawColor(renderer, 1, 4, 12, 255);
            SDL_RenderClear(renderer);
        }
    };
}

}  // namespace game
