// The interface art of the demo data: the main menu (backdrop, splash, loading picture, buttons,
// animations, preview and its colour style), the HUD side panel with its layout record, reticles
// and radar static, the starmap's backdrop and markers, the three-state button strips, the text
// reader's and player info window's frames, the settings arrows, and the intro pictures.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/cicn_decoder.hpp"
#include "core/pict_decoder.hpp"
#include "core/resource_loaders.hpp"
#include "core/rled_decoder.hpp"
#include "demo_data/demo_areas.hpp"
#include "demo_data/demo_art.hpp"
#include "kit/interface_layout_writer.hpp"
#include "kit/interface_writers.hpp"

namespace demo {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr Rgba kPanel = {12, 18, 34, 255};
constexpr Rgba kEdge = {70, 110, 160, 255};
constexpr Rgba kLabel = {120, 190, 240, 255};

// Stars over a dark field whose colour depends on the row alone, so that rows pack into runs.
Canvas Starfield(int width, int height, DemoRandom& random, int stars) {
    Canvas canvas(width, height, {0, 0, 0, 255});
    for (int y = 0; y < height; ++y) {
        const int band = std::max(0, 40 - std::abs(y - height * 2 / 5) / 6);
        canvas.FillRect(0, y, width, 1,
                        {static_cast<std::uint8_t>(4 + band / 3), static_cast<std::uint8_t>(4 + band / 5),
                         static_cast<std::uint8_t>(10 + band / 2), 255});
    }
    for (int i = 0; i < stars; ++i) {
        const int x = random.Below(width);
        const int y = random.Below(height);
        const auto level = static_cast<std::uint8_t>(110 + random.Below(146));
        canvas.Set(x, y, {level, level, static_cast<std::uint8_t>(std::min(255, level + 20)), 255});
    }
    return canvas;
}

void CentredText(Canvas& canvas, int y, const char* text, Rgba colour, int scale) {
    Art_Text(canvas, (canvas.Width() - Art_TextWidth(text, scale)) / 2, y, text, colour, scale);
}

void AddSpin(DemoArchive& archive, std::int16_t id, std::uint16_t image, int width, int height, int across, int down,
             const std::string& name) {
    const game::SpinSpec spin{image,
                              0,
                              static_cast<std::uint16_t>(width),
                              static_cast<std::uint16_t>(height),
                              static_cast<std::uint16_t>(across),
                              static_cast<std::uint16_t>(down)};
    archive.Add(game::kSpinResourceType, id, kit::SpinWriter::Build(spin), name);
}

// A PICT strip: frames stacked top to bottom, one tile across.
Bytes Strip(const std::vector<Canvas>& frames) {
    const int w = frames.front().Width();
    const int h = frames.front().Height();
    Canvas strip(w, h * static_cast<int>(frames.size()));
    for (std::size_t k = 0; k < frames.size(); ++k) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) strip.Set(x, static_cast<int>(k) * h + y, frames[k].Get(x, y));
        }
    }
    return Art_Pict(strip);
}

// The six buttons stand in two columns of three rows: NEW PILOT, OPEN PILOT, QUIT TESK on the
// left, ENTER SHIP, SET PREFS, ABOUT TESK on the right. Button i is in row i % 3, the row that
// reveal i % 3 uncovers.
constexpr int kButtonWidth = 220;
constexpr int kButtonHeight = 40;
constexpr int kButtonLeftColumn = 440;
constexpr int kButtonColumnStep = 260;
constexpr int kButtonTop = 280;
constexpr int kButtonRowStep = 60;
constexpr int kRowRevealWidth = kButtonColumnStep + kButtonWidth;

DemoRect MenuButtonRect(std::size_t i) {
    return DemoRect{kButtonLeftColumn + kButtonColumnStep * static_cast<int>(i / 3),
                    kButtonTop + kButtonRowStep * static_cast<int>(i % 3), kButtonWidth, kButtonHeight};
}

void AddMainMenu(DemoRandom& random, DemoContents& contents, DemoArchive& archive) {
    Canvas backdrop = Starfield(1024, 768, random, 900);
    // The pilot panel's area at the bottom and a frame around the preview.
    backdrop.FillRect(300, 610, 424, 150, {6, 10, 22, 255});
    backdrop.FrameRect(300, 610, 424, 150, kEdge);
    backdrop.FrameRect(78, 238, 304, 229, kEdge);
    archive.Add(game::kPictResourceType, 8000, Art_Pict(backdrop), "menu backdrop");

    Canvas splash = Starfield(640, 480, random, 300);
    CentredText(splash, 190, "KAL TESK", {230, 240, 255, 255}, 8);
    CentredText(splash, 270, "DEMO REACH", kLabel, 3);
    archive.Add(game::kPictResourceType, 8100, Art_Pict(splash), "splash");
    Canvas loading = Starfield(640, 480, random, 300);
    CentredText(loading, 160, "LOADING THE REACH", kLabel, 3);
    archive.Add(game::kPictResourceType, 131, Art_Pict(loading), "loading");

    // Buttons: frame 0 plain, frame 1 lit, both with the label.
    const std::array<const char*, 6> labels = {"NEW PILOT",  "OPEN PILOT", "QUIT TESK",
                                               "ENTER SHIP", "SET PREFS",  "ABOUT TESK"};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        contents.menu_buttons[i] = MenuButtonRect(i);
        std::vector<Canvas> frames;
        for (int lit = 0; lit < 2; ++lit) {
            Canvas button(kButtonWidth, kButtonHeight);
            button.FillRect(0, 0, kButtonWidth, kButtonHeight,
                            lit != 0 ? Rgba{40, 80, 140, 255} : Rgba{16, 30, 60, 255});
            button.FrameRect(0, 0, kButtonWidth, kButtonHeight, lit != 0 ? Rgba{200, 230, 255, 255} : kEdge);
            CentredText(button, 13, labels[i], lit != 0 ? Rgba{255, 255, 255, 255} : kLabel, 2);
            frames.push_back(std::move(button));
        }
        const auto id = static_cast<std::int16_t>(600 + i);
        archive.Add(game::kRledResourceType, id, Art_Rled(frames), labels[i]);
        AddSpin(archive, id, static_cast<std::uint16_t>(id), kButtonWidth, kButtonHeight, 1, 2, labels[i]);
    }

    // Top animation (spïn 606): a title bar whose light sweeps across, eight frames in a strip.
    {
        std::vector<Canvas> frames;
        for (int f = 0; f < 8; ++f) {
            Canvas bar(400, 60, {0, 0, 0, 255});
            bar.FillRect(0, 0, 400, 60, {8, 14, 30, 255});
            bar.FillRect(f * 50, 0, 50, 60, {20, 34, 64, 255});
            CentredText(bar, 16, "KAL TESK", {220, 235, 255, 255}, 4);
            frames.push_back(std::move(bar));
        }
        archive.Add(game::kPictResourceType, 8600, Strip(frames), "menu title");
        AddSpin(archive, 606, 8600, 400, 60, 1, 8, "menu title");
    }
    // Preview (spïn 607): one frame per button and a seventh at rest.
    {
        const std::array<const char*, 7> captions = {"A NEW PILOT", "A SAVED PILOT", "LEAVE",    "TO THE STARS",
                                                     "SETTINGS",    "ABOUT",         "THE REACH"};
        std::vector<Canvas> frames;
        for (std::size_t k = 0; k < captions.size(); ++k) {
            Canvas frame(300, 225, {0, 0, 0, 0});
            Art_ShadedDisc(frame, 70,
                           {static_cast<std::uint8_t>(60 + 20 * k), 120, static_cast<std::uint8_t>(200 - 15 * k), 255},
                           {230, 230, 240, 255}, static_cast<int>(k % 4));
            CentredText(frame, 200, captions[k], kLabel, 2);
            frames.push_back(std::move(frame));
        }
        archive.Add(game::kRledResourceType, 607, Art_Rled(frames), "menu preview");
        AddSpin(archive, 607, 607, 300, 225, 7, 1, "menu preview");
    }
    // Row reveals (spïn 608..610): a bright wipe across one row of both columns, twelve frames each.
    for (int k = 0; k < 3; ++k) {
        std::vector<Canvas> frames;
        for (int f = 0; f < 12; ++f) {
            Canvas wipe(kRowRevealWidth, kButtonHeight, {0, 0, 0, 255});
            wipe.FillRect(0, 0, kRowRevealWidth * (f + 1) / 12, kButtonHeight,
                          {static_cast<std::uint8_t>(30 + 10 * k), 60, 120, 255});
            wipe.FillRect(kRowRevealWidth * (f + 1) / 12 - 4, 0, 4, kButtonHeight, {220, 240, 255, 255});
            frames.push_back(std::move(wipe));
        }
        const auto pict = static_cast<std::int16_t>(8608 + k);
        archive.Add(game::kPictResourceType, pict, Strip(frames), "row reveal " + std::to_string(k));
        AddSpin(archive, static_cast<std::int16_t>(608 + k), static_cast<std::uint16_t>(pict), kRowRevealWidth,
                kButtonHeight, 1, 12, "row reveal " + std::to_string(k));
    }

    game::ColrStyle style;
    style.menu_bright = {200, 230, 255};
    style.menu_dim = {70, 110, 160};
    style.grid_bright = {120, 200, 255};
    style.grid_dim = {40, 70, 110};
    style.menu_font_size = 12;
    for (std::size_t i = 0; i < style.menu_button_pos.size(); ++i) {
        const DemoRect button = MenuButtonRect(i);
        style.menu_button_pos[i] = {static_cast<std::int16_t>(button.x), static_cast<std::int16_t>(button.y)};
    }
    style.menu_top_anim_pos = {312, 40};
    style.menu_preview_pos = {80, 240};
    for (std::size_t k = 0; k < style.menu_row_anim_pos.size(); ++k) {
        const DemoRect row_start = MenuButtonRect(k);
        style.menu_row_anim_pos[k] = {static_cast<std::int16_t>(row_start.x), static_cast<std::int16_t>(row_start.y)};
    }
    style.map_colour = {60, 120, 170};
    style.list_text = {220, 225, 235};
    style.list_background = {8, 12, 24};
    style.list_selected = {40, 80, 140};
    style.hud_highlight = {120, 220, 120};
    style.progress_rect = {160, -100, 172, 100};
    style.progress_fill = {80, 150, 230};
    style.progress_edge = {170, 210, 250};
    style.progress_frame = {60, 80, 110};
    style.valid = true;
    archive.Add(game::kColrResourceType, 128, kit::ColrWriter::Build(style), "demo style");
}

// A well sunk into the panel under a layout rectangle (top, left, bottom, right): a dark floor
// with a shadowed top-left edge and a lit bottom-right one, one pixel outside the rectangle.
void Recess(Canvas& panel, kit::DitlRect rect) {
    const int left = rect.left - 1;
    const int top = rect.top - 1;
    const int width = rect.right - rect.left + 2;
    const int height = rect.bottom - rect.top + 2;
    panel.FillRect(left, top, width, height, {4, 6, 14, 255});
    panel.FillRect(left, top, width, 1, {2, 3, 8, 255});
    panel.FillRect(left, top, 1, height, {2, 3, 8, 255});
    panel.FillRect(left, top + height - 1, width, 1, kEdge);
    panel.FillRect(left + width - 1, top, 1, height, kEdge);
}

void AddHud(DemoRandom& random, DemoArchive& archive) {
    // The layout's rectangles (top, left, bottom, right; x from the panel's left edge).
    constexpr kit::DitlRect kRadar{12, 10, 152, 184};
    constexpr kit::DitlRect kShield{164, 60, 172, 184};
    constexpr kit::DitlRect kArmor{192, 60, 200, 184};
    constexpr kit::DitlRect kFuel{220, 60, 228, 184};
    constexpr kit::DitlRect kNav{256, 10, 324, 184};
    constexpr kit::DitlRect kWeapon{352, 10, 420, 184};
    constexpr kit::DitlRect kTarget{432, 10, 620, 184};
    constexpr kit::DitlRect kCargo{642, 10, 740, 184};  // tall enough for the credits line at + 82

    // The side panel, 194 x 767, with the gauges' labels and a recessed well under every part the
    // layout places.
    Canvas panel(194, 767, kPanel);
    panel.FrameRect(0, 0, 194, 767, kEdge);
    for (const kit::DitlRect& well : {kRadar, kShield, kArmor, kFuel, kNav, kWeapon, kTarget, kCargo}) {
        Recess(panel, well);
    }
    const std::array<std::pair<int, const char*>, 3> gauges = {{{164, "SHIELD"}, {192, "ARMOR"}, {220, "FUEL"}}};
    for (const auto& [y, label] : gauges) {
        Art_Text(panel, 10, y, label, kLabel);
    }
    const std::array<std::pair<int, const char*>, 4> panels = {
        {{244, "NAVIGATION"}, {340, "SECONDARY"}, {420, "TARGET"}, {630, "CARGO"}}};
    for (const auto& [y, label] : panels) {
        Art_Text(panel, 10, y, label, kLabel);
    }
    archive.Add(game::kPictResourceType, kCockpitPict, Art_Pict(panel), "cockpit");

    kit::InterfaceLayoutWriter layout;
    layout.TextColours(0x00E0F0FF, 0x0060A0D0)
        .Radar(kRadar, 0x00FFFFFF, 0x0080C080)
        .ShieldGauge(kShield, 0x004080FF)
        .ArmorGauge(kArmor, 0x00C0C0C0)
        .FuelGauge(kFuel, 0x00F0C040, 0x00806020)
        .NavPanel(kNav)
        .WeaponPanel(kWeapon)
        .TargetPanel(kTarget)
        .CargoPanel(kCargo)
        .StatusFont("Geneva", 9)
        .SubtitleFontSize(0)
        .BackgroundPict(static_cast<std::uint16_t>(kCockpitPict));
    archive.Add(kit::InterfaceLayoutWriter::Type(), kInterfaceId, layout.Build(), "demo interface");

    // The x2 indicator: a badge of two bars, drawn in the top-left corner while time runs double.
    Canvas badge(20, 14, {0, 0, 0, 0});
    badge.FillRect(0, 0, 20, 14, {30, 40, 70, 255});
    badge.FrameRect(0, 0, 20, 14, kEdge);
    badge.FillRect(5, 3, 3, 8, {255, 220, 60, 255});
    badge.FillRect(12, 3, 3, 8, {255, 220, 60, 255});
    archive.Add(game::kCicnResourceType, 20000, Art_Cicn(badge), "x2 indicator");

    // Reticles: corners in the order top-left, top-right, bottom-right, bottom-left; the travel
    // reticle in two sets (10000..10007), the target reticle in four colours (10008..10023).
    const std::array<Rgba, 6> reticle_colours = {{{200, 200, 200, 255},
                                                  {120, 200, 255, 255},
                                                  {80, 255, 80, 255},
                                                  {255, 80, 60, 255},
                                                  {255, 220, 60, 255},
                                                  {200, 120, 255, 255}}};
    for (int set = 0; set < 6; ++set) {
        for (int corner = 0; corner < 4; ++corner) {
            Canvas icon(10, 10);
            const bool right = corner == 1 || corner == 2;
            const bool bottom = corner >= 2;
            const int x = right ? 9 : 0;
            const int y = bottom ? 9 : 0;
            icon.FillRect(right ? 2 : 0, y, 8, 1, reticle_colours[static_cast<std::size_t>(set)]);
            icon.FillRect(x, bottom ? 2 : 0, 1, 8, reticle_colours[static_cast<std::size_t>(set)]);
            archive.Add(game::kCicnResourceType, static_cast<std::int16_t>(10000 + 4 * set + corner), Art_Cicn(icon),
                        "reticle");
        }
    }
    // Weapon smoke: puffs that swell and thin out over 8 frames, grey (cicn 1000..1007) and a warm
    // exhaust (1008..1015); from frame 4 on the thinning puff lets more and more of space through.
    for (int set = 0; set < 2; ++set) {
        for (int f = 0; f < 8; ++f) {
            Canvas puff(16, 16);
            const int radius = 2 + f * 5 / 7;
            const int level = 220 - 18 * f;
            const Rgba colour = set == 0 ? Rgba{static_cast<std::uint8_t>(level), static_cast<std::uint8_t>(level),
                                                static_cast<std::uint8_t>(level), 255}
                                         : Rgba{static_cast<std::uint8_t>(std::min(255, level + 40)),
                                                static_cast<std::uint8_t>(level * 3 / 4),
                                                static_cast<std::uint8_t>(level / 3), 255};
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 16; ++x) {
                    const int dx = 2 * x + 1 - 16;
                    const int dy = 2 * y + 1 - 16;
                    if (dx * dx + dy * dy > 4 * radius * radius) continue;
                    if ((x * 73 + y * 151 + f * 31) % 7 < f - 3) continue;
                    puff.Set(x, y, colour);
                }
            }
            archive.Add(game::kCicnResourceType, static_cast<std::int16_t>(1000 + 8 * set + f), Art_Cicn(puff),
                        "weapon smoke");
        }
    }
    // Radar static: ten 8 x 8 frames of grey noise, tiled over the radar.
    for (int k = 0; k < 10; ++k) {
        Canvas noise(8, 8, {0, 0, 0, 255});
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (random.Chance(30)) {
                    const auto level = static_cast<std::uint8_t>(64 + 64 * random.Below(3));
                    noise.Set(x, y, {level, level, level, 255});
                }
            }
        }
        archive.Add(game::kPpatResourceType, static_cast<std::int16_t>(128 + k), Art_Ppat(noise), "radar static");
    }
}

void AddWindowsArt(DemoRandom& random, DemoArchive& archive) {
    // Starmap frame, the window's own 601 x 513 canvas: framed wells for the map, the information
    // panel beside it and the status area below, where the window's default layout puts them; the
    // map is drawn over its well, the buttons below the status area.
    Canvas starmap(601, 513, {6, 10, 20, 255});
    starmap.FrameRect(0, 0, 601, 513, kEdge);
    starmap.FillRect(9, 8, 458, 420, {0, 0, 0, 255});
    starmap.FrameRect(8, 7, 460, 422, kEdge);
    starmap.FillRect(474, 8, 120, 429, {2, 5, 12, 255});
    starmap.FrameRect(473, 7, 122, 431, kEdge);
    starmap.FillRect(8, 437, 586, 41, {2, 5, 12, 255});
    starmap.FrameRect(7, 436, 588, 43, kEdge);
    archive.Add(game::kPictResourceType, 8509, Art_Pict(starmap), "starmap");
    Canvas mission(16, 16);
    for (int k = 0; k < 8; ++k) {
        mission.FillRect(8 - k, k, 2 * k, 1, {255, 200, 40, 255});
        mission.FillRect(8 - k, 15 - k, 2 * k, 1, {255, 200, 40, 255});
    }
    archive.Add(game::kCicnResourceType, 15000, Art_Cicn(mission), "mission marker");
    Canvas focus(16, 16);
    focus.FrameRect(0, 0, 16, 16, {120, 255, 120, 255});
    focus.FrameRect(3, 3, 10, 10, {120, 255, 120, 255});
    archive.Add(game::kCicnResourceType, 15001, Art_Cicn(focus), "focus marker");

    // Three-state button strips: left cap, middle, right cap for Normal, Highlighted and Disabled;
    // the caps' masks cut their outer corners (mask red 128 or more: transparent).
    const std::array<Rgba, 3> fills = {{{30, 60, 110, 255}, {60, 110, 180, 255}, {40, 44, 52, 255}}};
    for (int state = 0; state < 3; ++state) {
        const int first = 7500 + 3 * state;
        for (int piece = 0; piece < 3; ++piece) {
            const int width = piece == 1 ? 24 : 13;
            Canvas art(width, 24, fills[static_cast<std::size_t>(state)]);
            art.FillRect(0, 0, width, 1, Rgba_Scale(fills[static_cast<std::size_t>(state)], 400));
            art.FillRect(0, 23, width, 1, Rgba_Scale(fills[static_cast<std::size_t>(state)], 120));
            archive.Add(game::kPictResourceType, static_cast<std::int16_t>(first + piece), Art_Pict(art),
                        "button strip");
            if (piece == 1) continue;
            Canvas mask(13, 24, {0, 0, 0, 255});
            for (int y = 0; y < 24; ++y) {
                const int inset = y < 4 ? 4 - y : (y > 19 ? y - 19 : 0);
                for (int x = 0; x < inset; ++x) mask.Set(piece == 0 ? x : 12 - x, y, {255, 255, 255, 255});
            }
            archive.Add(game::kPictResourceType, static_cast<std::int16_t>(first + piece + 100), Art_Pict(mask),
                        "button cap mask");
        }
    }

    // Text reader: top, middle and bottom of the frame (0x214c..0x214e) and the picture layout's
    // backdrop (0x214f); player info: three backdrops (8518..8520).
    auto frame_piece = [&](int width, int height, bool top, bool bottom) {
        Canvas piece(width, height, kPanel);
        piece.FillRect(0, 0, 1, height, kEdge);
        piece.FillRect(width - 1, 0, 1, height, kEdge);
        if (top) piece.FillRect(0, 0, width, 2, kEdge);
        if (bottom) piece.FillRect(0, height - 2, width, 2, kEdge);
        return piece;
    };
    archive.Add(game::kPictResourceType, 0x214c, Art_Pict(frame_piece(400, 24, true, false)), "reader top");
    archive.Add(game::kPictResourceType, 0x214d, Art_Pict(frame_piece(400, 16, false, false)), "reader middle");
    archive.Add(game::kPictResourceType, 0x214e, Art_Pict(frame_piece(400, 24, false, true)), "reader bottom");
    archive.Add(game::kPictResourceType, 0x214f, Art_Pict(frame_piece(520, 336, true, true)), "reader backdrop");
    archive.Add(game::kPictResourceType, 8518, Art_Pict(frame_piece(430, 40, true, false)), "player info top");
    archive.Add(game::kPictResourceType, 8519, Art_Pict(frame_piece(430, 16, false, false)), "player info middle");
    archive.Add(game::kPictResourceType, 8520, Art_Pict(frame_piece(430, 40, false, true)), "player info bottom");
    // The stellar hail window (0x2140) and its payment window (0x2142).
    archive.Add(game::kPictResourceType, 0x2140, Art_Pict(frame_piece(540, 295, true, true)), "hail backdrop");
    archive.Add(game::kPictResourceType, 0x2142, Art_Pict(frame_piece(262, 107, true, true)), "payment backdrop");
    // The ship communication window (0x213f) and the escort management window (0x2141).
    archive.Add(game::kPictResourceType, 0x213f, Art_Pict(frame_piece(423, 215, true, true)), "ship comm frame");
    archive.Add(game::kPictResourceType, 0x2141, Art_Pict(frame_piece(424, 259, true, true)), "escort backdrop");
    // The plunder window (8515) and the capture choice over it (8516): framed, with a band under
    // the text panel where the buttons stand.
    {
        Canvas plunder = frame_piece(309, 198, true, true);
        plunder.FillRect(6, 106, 297, 86, Rgba_Scale(kPanel, 140));
        archive.Add(game::kPictResourceType, 8515, Art_Pict(plunder), "plunder backdrop");
        Canvas choice = frame_piece(257, 114, true, true);
        choice.FillRect(6, 48, 245, 62, Rgba_Scale(kPanel, 140));
        archive.Add(game::kPictResourceType, 8516, Art_Pict(choice), "capture choice backdrop");
    }

    // Settings: the volume arrows and the key settings' backdrop.
    for (const bool up : {true, false}) {
        Canvas arrow(16, 16, {136, 136, 136, 255});
        for (int k = 0; k < 6; ++k) {
            const int y = up ? 4 + k : 11 - k;
            arrow.FillRect(8 - k, y, 2 * k + 1, 1, {20, 20, 20, 255});
        }
        archive.Add(game::kPictResourceType, static_cast<std::int16_t>(up ? 134 : 135), Art_Pict(arrow),
                    up ? "volume up" : "volume down");
    }
    // The key settings' backdrop names the action of each key box (the boxes of DITL 4002 stand
    // in two columns of 17 from x 180 and 440, one every 24 pixels from y 14), in the order the
    // preferences store the bindable keys.
    constexpr std::array<const char*, 34> kKeyActions = {
        "THRUST",         "REVERSE",         "TURN RIGHT",   "TURN LEFT",     "AFTERBURNER",  "FACE TARGET",
        "ROUTE TARGET",   "NEXT SYSTEM",     "HYPERJUMP",    "CLEAR NAV",     "HAIL",         "LAND",
        "FIRE PRIMARY",   "FIRE SECONDARY",  "NEXT WEAPON",  "CLEAR WEAPON",  "NEXT TARGET",  "NEAREST HOSTILE",
        "ESCORT ORDER 1", "ESCORT ORDER 2",  "ESCORT ORDER 3", "ESCORT ORDER 4", "ESCORT ORDER 5", "LEAVE FLIGHT",
        "CLEAR MESSAGE",  "BOARD",           "JETTISON",     "EJECT",         "SELF-DESTRUCT", "CLOAK",
        "STAR MAP",       "PILOT INFO",      "MISSION INFO", "SPARE KEY"};
    Canvas keys(530, 424, kPanel);
    keys.FrameRect(0, 0, 530, 424, kEdge);
    for (std::size_t n = 0; n < kKeyActions.size(); ++n) {
        const int column = static_cast<int>(n / 17);
        const int row = static_cast<int>(n % 17);
        const int right = 172 + 260 * column;
        Art_Text(keys, right - Art_TextWidth(kKeyActions[n]), 21 + 24 * row, kKeyActions[n], kLabel);
    }
    archive.Add(game::kPictResourceType, 139, Art_Pict(keys), "key settings");

    // Intro pictures.
    const std::array<const char*, 2> captions = {"THE CONCORD REACH", "A SHIP OF YOUR OWN"};
    for (int k = 0; k < 2; ++k) {
        Canvas scene = Starfield(640, 480, random, 250);
        Canvas world(200, 200);
        Art_ShadedDisc(world, 90, k == 0 ? Rgba{50, 110, 210, 255} : Rgba{190, 150, 100, 255}, {230, 240, 250, 255}, 3);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                if (world.Get(x, y).a != 0) scene.Set(220 + x, 120 + y, world.Get(x, y));
            }
        }
        CentredText(scene, 420, captions[static_cast<std::size_t>(k)], kLabel, 3);
        archive.Add(game::kPictResourceType, static_cast<std::int16_t>(kIntroPictFirst + k), Art_Pict(scene), "intro");
    }
}

}  // namespace

namespace {

// The spaceport backdrop (PICT 8500): wells for the title, the picture, the description and the
// buttons of the spaceport layout.
void AddSpaceportArt(DemoArchive& archive) {
    Canvas dock(618, 517, {14, 20, 34, 255});
    dock.FrameRect(0, 0, 618, 517, kEdge);
    const auto well = [&dock](const DemoRect& r, Rgba fill) {
        dock.FillRect(r.x, r.y, r.width, r.height, fill);
        dock.FrameRect(r.x - 1, r.y - 1, r.width + 2, r.height + 2, kEdge);
    };
    well(kSpaceportTitle, {6, 10, 22, 255});
    well(kSpaceportPicture, {2, 5, 12, 255});
    well(kSpaceportText, {8, 22, 44, 255});
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            const DemoRect r = SpaceportButton(column, row);
            dock.FrameRect(r.x - 2, r.y - 2, r.width + 4, r.height + 4, {40, 56, 80, 255});
        }
    }
    archive.Add(game::kPictResourceType, 8500, Art_Pict(dock), "spaceport backdrop");
}

// The shipyard information window's backgrounds: PICT 8506 (250 x 285, no class picture) and 8507
// (614 x 537, around a class picture), with wells where the window draws its title, statistics,
// picture, armament and Done button.
void AddShipyardInfoArt(DemoArchive& archive) {
    struct Well {
        int x, y, width, height;
    };
    const auto panel = [](int width, int height, const std::vector<Well>& wells) {
        Canvas canvas(width, height, kPanel);
        canvas.FrameRect(0, 0, width, height, kEdge);
        for (const Well& w : wells) {
            canvas.FillRect(w.x, w.y, w.width, w.height, {4, 8, 18, 255});
            canvas.FrameRect(w.x - 1, w.y - 1, w.width + 2, w.height + 2, kEdge);
        }
        return canvas;
    };
    // Title, statistics, Done.
    archive.Add(game::kPictResourceType, 8506,
                Art_Pict(panel(250, 285, {{3, 3, 240, 24}, {9, 32, 234, 214}, {84, 251, 78, 29}})),
                "shipyard info");
    // Picture, title, statistics, armament, Done.
    archive.Add(game::kPictResourceType, 8507,
                Art_Pict(panel(614, 537,
                               {{7, 6, 600, 400},
                                {7, 413, 600, 24},
                                {11, 442, 256, 92},
                                {266, 442, 342, 59},
                                {501, 505, 103, 29}})),
                "shipyard info with picture");
}

// The outfitter's frame (PICT 8502, 765 x 321) and the shipyard's (PICT 8501, 765 x 323): wells for
// the item grid, the description, the picture and the price box, and a rim around each button.
void AddStoreFrames(DemoArchive& archive) {
    for (const bool outfitter : {true, false}) {
        const int height = outfitter ? 321 : 323;
        Canvas frame(765, height, {14, 20, 34, 255});
        frame.FrameRect(0, 0, 765, height, kEdge);
        const auto well = [&frame](const DemoRect& r, Rgba fill) {
            frame.FillRect(r.x, r.y, r.width, r.height, fill);
            frame.FrameRect(r.x - 1, r.y - 1, r.width + 2, r.height + 2, kEdge);
        };
        well({9, 8, 333, 271}, {4, 8, 16, 255});
        well({354, 10, 192, 267}, {8, 22, 44, 255});
        well({557, 8, 200, 200}, {2, 5, 12, 255});
        well(outfitter ? DemoRect{618, 214, 135, 100} : DemoRect{614, 214, 143, 100}, {6, 10, 22, 255});
        const std::vector<DemoRect> buttons =
            outfitter ? std::vector<DemoRect>{{500, 289, 99, 25}, {288, 289, 99, 25}, {394, 289, 99, 25},
                                              {148, 288, 25, 25}, {178, 288, 25, 25}}
                      : std::vector<DemoRect>{{480, 289, 109, 25}, {365, 289, 109, 25}, {253, 289, 89, 25},
                                              {141, 288, 25, 25}, {171, 288, 25, 25}};
        for (const DemoRect& r : buttons) {
            frame.FrameRect(r.x - 2, r.y - 2, r.width + 4, r.height + 4, {40, 56, 80, 255});
        }
        archive.Add(game::kPictResourceType, static_cast<std::int16_t>(outfitter ? 8502 : 8501), Art_Pict(frame),
                    outfitter ? "outfitter frame" : "shipyard frame");
    }
}

}  // namespace

namespace {

// The trade center's frame (PICT 8510): a panel with its title, wells behind the headings, the cargo
// line and the price-event line, and frames around the buttons of the trade center layout.
void AddTradeCenterArt(DemoArchive& archive) {
    Canvas panel(kTradeCenterWidth, kTradeCenterHeight, {12, 18, 30, 255});
    panel.FrameRect(0, 0, kTradeCenterWidth, kTradeCenterHeight, kEdge);
    Art_Text(panel, 10, 9, "TRADE CENTER", kLabel);
    for (const DemoRect& r : {kTradeHeader, kTradeStatus}) {
        panel.FillRect(r.x, r.y, r.width, r.height, {6, 10, 22, 255});
    }
    panel.FillRect(kTradeEvent.x, kTradeEvent.y, kTradeEvent.width, kTradeEvent.height, {20, 12, 12, 255});
    for (const DemoRect& r : {kTradeDone, kTradeBuy, kTradeSell}) {
        panel.FrameRect(r.x - 2, r.y - 2, r.width + 4, r.height + 4, {40, 56, 80, 255});
    }
    archive.Add(game::kPictResourceType, 8510, Art_Pict(panel), "trade center frame");
}

}  // namespace

void DemoArt_AddInterface(DemoRandom& random, DemoContents& contents, DemoArchive& archive) {
    AddMainMenu(random, contents, archive);
    AddHud(random, archive);
    AddWindowsArt(random, archive);
    AddSpaceportArt(archive);
    AddShipyardInfoArt(archive);
    AddStoreFrames(archive);
    AddTradeCenterArt(archive);
}

}  // namespace demo
