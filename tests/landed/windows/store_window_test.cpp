// The store dialog driven headless: its input decisions, its picture cache with counting loaders,
// one script per kind of store with synthetic events, and the frame read back.
#include "landed/windows/store_window.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "core/pict_decoder.hpp"
#include "core/resource_loaders.hpp"
#include "core/string_lookup.hpp"
#include "kit/interface_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/ship_writers.hpp"
#include "kit/text_writers.hpp"
#include "landed/windows/quantity_dialog.hpp"
#include "landed/windows/ship_name_dialog.hpp"
#include "landed/windows/store_drawing.hpp"
#include "platform/sdl_audio.hpp"
#include "scenario/game_state.hpp"
#include "scenario/store_prices.hpp"
#include "support/log_capture.hpp"
#include "ui/text_reader.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/platform/ui_screen_fixture.hpp"
#include "../store_world.hpp"

namespace {

using game::LandedExit;
using game::StoreAction;
using game::StoreGridDirection;
using game::StoreInputDecision;
using game::UiInputEvent;
using game::UiInputKind;
using store_world::kCharm;
using store_world::kHauler;
using store_world::kPort;
using store_world::kWidget;

// SetUp gives the player one of these, so the count left after a run tells how the visit ended: 0
// after leaving the outfitter, still 1 after the shipyard, the hire list or a quit.
constexpr std::int16_t kFlare = 130;  // held, lasts the visit
// Its red of 20 keeps AnyBright from mistaking the picture for text, and it differs from the grid,
// the highlight and the greys, so a match found by AnyPixel can only be the picture.
constexpr SDL_Color kThumbnail{20, 200, 40, 255};
// The frame test spells the channels of this colour and of the highlight as literals, so a change
// here has to be repeated there.
constexpr game::TeskRgbColor kGrid{10, 90, 200};
constexpr game::TeskRgbColor kHighlight{250, 240, 10};

// The cast through unsigned char keeps a character above 127 from turning negative where char is
// signed.
UiInputEvent Char(char c, bool option = false) {
    UiInputEvent event;
    event.kind = UiInputKind::Char;
    event.character = static_cast<unsigned char>(c);
    event.option_held = option;
    return event;
}

UiInputEvent Key(game::PcKeyCode code) {
    UiInputEvent event;
    event.kind = UiInputKind::Key;
    event.key_code = code;
    return event;
}

// A click carries no position in its event here; the pointer's x and y go to StoreInput_Decide as
// separate arguments.
UiInputEvent Kind(UiInputKind kind, bool option = false) {
    UiInputEvent event;
    event.kind = kind;
    event.option_held = option;
    return event;
}

// The parameters are ordered for short table rows and not as the struct's fields, where the
// direction comes second and the Option flag last. A decision that concerns no cell is expected to
// carry -1, and one that is no move the direction Up.
StoreInputDecision Decided(StoreAction action, bool option = false, int cell = -1,
                           StoreGridDirection direction = StoreGridDirection::Up) {
    return StoreInputDecision{action, direction, cell, option};
}

// The decision needs only an event, a point and a layout, so this test runs without a window or a
// platform.
TEST(StoreInputTest, KeysAndClicksMapToStoreActions) {
    const game::StoreLayout outfitter = game::MakeStoreLayout(true);
    const game::StoreLayout shipyard = game::MakeStoreLayout(false);
    const UiInputEvent click = Kind(UiInputKind::Click);
    // The point matters to click rows only; key rows pass 0, 0. The in_outfitter field picks the
    // layout and is also passed on, because the letters differ between the stores as well as the
    // rectangles.
    struct Case {
        const char* name;
        UiInputEvent event;
        float x;
        float y;
        bool in_outfitter;
        StoreInputDecision decision;
    };
    // Neighbouring cells share a border line. Column 0 covers x 9 to 92 and column 1 starts at 9 +
    // 83 = 92, so 92 gives cell 0 and 93 gives cell 1. Rows do the same at 8 + 54 = 62: y 62 stays
    // in cell 0 and y 63 gives cell 4. Right and bottom edges are exclusive: cell 19 takes 341,
    // 278, while x 342 hits nothing.
    const std::vector<Case> cases = {
        {"Escape leaves", Kind(UiInputKind::Escape), 0, 0, true, Decided(StoreAction::Leave)},
        {"L leaves", Char('L'), 0, 0, true, Decided(StoreAction::Leave)},
        {"Return does nothing", Kind(UiInputKind::Return), 0, 0, true, Decided(StoreAction::None)},
        {"p pages up", Char('p'), 0, 0, true, Decided(StoreAction::ScrollUp)},
        {"N pages down", Char('N'), 0, 0, false, Decided(StoreAction::ScrollDown)},
        {"b buys", Char('b'), 0, 0, false, Decided(StoreAction::Buy)},
        {"Option-B buys many", Char('B', true), 0, 0, true, Decided(StoreAction::Buy, true)},
        {"s sells in the outfitter", Char('s', true), 0, 0, true, Decided(StoreAction::SellOrInfo, true)},
        {"s is nothing in the shipyard", Char('s'), 0, 0, false, Decided(StoreAction::None)},
        {"i informs in the shipyard", Char('i'), 0, 0, false, Decided(StoreAction::SellOrInfo)},
        {"i is nothing in the outfitter", Char('i'), 0, 0, true, Decided(StoreAction::None)},
        {"up arrow", Key(0x61), 0, 0, true, Decided(StoreAction::Move, false, -1, StoreGridDirection::Up)},
        {"down arrow", Key(0x66), 0, 0, true, Decided(StoreAction::Move, false, -1, StoreGridDirection::Down)},
        {"left arrow", Key(0x63), 0, 0, true, Decided(StoreAction::Move, false, -1, StoreGridDirection::Left)},
        {"right arrow", Key(0x64), 0, 0, true, Decided(StoreAction::Move, false, -1, StoreGridDirection::Right)},
        {"another key", Key(0x62), 0, 0, true, Decided(StoreAction::None)},
        {"Done's left edge", click, 500, 289, true, Decided(StoreAction::Leave)},
        {"past Done's right edge", click, 599, 300, true, Decided(StoreAction::None)},
        {"below Done", click, 550, 314, true, Decided(StoreAction::None)},
        {"previous page", click, 148, 288, true, Decided(StoreAction::ScrollUp)},
        {"next page", click, 202, 312, true, Decided(StoreAction::ScrollDown)},
        {"the grid's first cell", click, 9, 8, true, Decided(StoreAction::SelectCell, false, 0)},
        {"a shared border goes to the lower cell", click, 92, 62, true, Decided(StoreAction::SelectCell, false, 0)},
        {"just past it", click, 93, 62, true, Decided(StoreAction::SelectCell, false, 1)},
        {"a shared row border", click, 20, 62, true, Decided(StoreAction::SelectCell, false, 0)},
        {"the row below", click, 20, 63, true, Decided(StoreAction::SelectCell, false, 4)},
        {"the last cell's corner", click, 341, 278, true, Decided(StoreAction::SelectCell, false, 19)},
        {"past the grid", click, 342, 100, true, Decided(StoreAction::None)},
        {"Buy with Option", Kind(UiInputKind::Click, true), 288, 289, true, Decided(StoreAction::Buy, true)},
        {"Sell", click, 394, 300, true, Decided(StoreAction::SellOrInfo)},
        {"the shipyard's Info", click, 253, 289, false, Decided(StoreAction::SellOrInfo)},
        {"the shipyard's Buy", click, 365, 300, false, Decided(StoreAction::Buy)},
        {"the shipyard's Done", click, 588, 313, false, Decided(StoreAction::Leave)},
        {"the shipyard's previous page", click, 141, 288, false, Decided(StoreAction::ScrollUp)},
        {"between the shipyard's page buttons", click, 170, 300, false, Decided(StoreAction::None)},
    };
    for (const Case& c : cases) {
        const game::StoreLayout& layout = c.in_outfitter ? outfitter : shipyard;
        // Every row fails on this same line, so the case name is what identifies the broken
        // mapping.
        EXPECT_EQ(game::StoreInput_Decide(c.event, c.x, c.y, layout, c.in_outfitter), c.decision) << c.name;
    }
    // Cell rectangles: four columns 83 apart, rows 54 apart, 84 x 55, covering the grid exactly.
    const SDL_FRect last = game::StoreLayout_CellRect(outfitter, 19);
    // Cell 19 is column 3 of row 4: x = 9 + 249 = 258 and y = 8 + 216 = 224. Adding 84 and 55
    // gives 342 and 279, which must be the grid's own right and bottom edges.
    EXPECT_EQ(last.x, 9.0f + 3 * 83.0f);
    EXPECT_EQ(last.y, 8.0f + 4 * 54.0f);
    EXPECT_EQ(last.x + last.w, outfitter.grid.x + outfitter.grid.w);
    EXPECT_EQ(last.y + last.h, outfitter.grid.y + outfitter.grid.h);
}

TEST(StoreColorsTest, TheSchemeGivesTheGridColoursOrTheDefaultsWithAWarning) {
    game::ColrStyle style;
    // The second half of the test passes a default-constructed style, without this flag or any
    // colours, and must get the built-in pair instead.
    style.valid = true;
    style.grid_dim = kGrid;
    style.grid_bright = kHighlight;
    EXPECT_EQ(game::Store_GridColors(style), (game::StoreColors{kGrid, kHighlight}));
    // The capture starts after the good style has been used, so the warning looked for below
    // belongs to the fallback.
    testkit::LogCapture log;
    const game::StoreColors defaults = game::Store_GridColors(game::ColrStyle{});
    EXPECT_EQ(defaults, (game::StoreColors{{80, 140, 190}, {220, 235, 255}}));
    // The two adjacent literals join into one string; ending the first right after the escape
    // keeps it at two hex digits whatever letter follows.
    EXPECT_TRUE(log.Contains("[WARN] c\x9a" "lr unavailable; using provisional store grid colors"));
}

// A texture of one colour on the platform's renderer.
std::unique_ptr<game::SdlTexture> Solid(game::SdlPlatform& platform, int size) {
    // Four bytes per pixel, so a size of 8 needs 256 bytes. The cache test only asks whether a
    // texture exists, so the value 200 has no meaning of its own.
    const std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4), 200);
    return game::SdlTexture_CreateFromRgba(platform.Renderer(), size, size, rgba);
}

// Creating textures needs a real renderer, which the headless platform supplies; no window script
// or recorded screen is involved.
class StoreTextureCacheTest : public testkit::HeadlessPlatformTest {};

// Three rounds of the same requests stand for three drawn frames. The loaders count their calls,
// so a lookup repeated per frame would show as 3 where the maps at the end demand 1.
TEST_F(StoreTextureCacheTest, EachIdIsLookedUpOncePerVisitFailuresIncluded) {
    testkit::TablesBuilder tables = store_world::MakeTables();
    // The three ships cover the three ways a lookup can end: a picture found at once, no picture
    // but a sprite, and nothing at all.
    tables.Ship(kHauler).pict5000_id = 5001;   // a picture of its own
    tables.Ship(130, "Sprite only");            // no picture: its shän's first frame
    tables.Ship(131, "Bare");                   // neither
    const auto game = store_world::MakeGame(tables);

    // The lambdas hold these counters by reference and both caches get the same loaders, so the
    // counts add up over outfits and ships together.
    std::map<std::int16_t, int> pictures;
    std::map<std::int16_t, int> shans;
    std::map<std::uint16_t, int> sheets;
    game::StoreTextureLoaders loaders;
    // Null stands for a picture the data lacks. Picture 6001 takes this path and must still be
    // asked for only once, so the cache has to remember failures too.
    loaders.picture = [&](std::int16_t id) {
        ++pictures[id];
        return id == 6000 || id == 5001 ? Solid(*platform, 8) : nullptr;
    };
    // Only ship 130 has a record here, and it names sprite sheet 1200, the id that the sheet
    // loader must then receive. The empty optional sends the other ships to the end of the search
    // with no texture.
    loaders.shan = [&](std::int16_t id) -> std::optional<std::vector<std::uint8_t>> {
        ++shans[id];
        if (id == 130) {
            return kit::ShanWriter(176).Sprite(1200, 1).Size(16, 16).Build();
        }
        return std::nullopt;
    };
    // One frame is enough, because the fallback uses a sheet's first frame.
    loaders.sheet = [&](std::uint16_t id) {
        ++sheets[id];
        game::SpriteSheetPtr sheet(new game::SpriteSheet);
        sheet->frames.emplace_back();
        sheet->frames.back().texture = Solid(*platform, 4);
        sheet->frame_count = 1;
        return sheet;
    };

    // Outfit and ship ids overlap (130 is the flare in the window tests and a ship here), so each
    // kind gets a cache of its own.
    game::StoreTextureCache outfits(loaders);
    game::StoreTextureCache ships(loaders);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_NE(outfits.Get(*platform, *game, true, kWidget), nullptr);  // PICT 6000
        EXPECT_EQ(outfits.Get(*platform, *game, true, kCharm), nullptr);   // PICT 6001 is missing
        // An id of -1 means that nothing is selected: it gives null without a lookup, and so
        // leaves no entry in the counters.
        EXPECT_EQ(outfits.Get(*platform, *game, true, -1), nullptr);
        EXPECT_NE(ships.Get(*platform, *game, false, kHauler), nullptr);
        EXPECT_NE(ships.Get(*platform, *game, false, 130), nullptr);
        EXPECT_EQ(ships.Get(*platform, *game, false, 131), nullptr);
        EXPECT_EQ(ships.Get(*platform, *game, false, 128), nullptr);  // the courier: neither
    }
    // Both successes and the missing 6001 were asked for once. An id for the bare ship or for the
    // courier would mean that ships without a picture of their own had queried one anyway.
    EXPECT_EQ(pictures, (std::map<std::int16_t, int>{{6000, 1}, {6001, 1}, {5001, 1}}));
    // Outfits never fall back; ships without a picture id never ask for a picture.
    EXPECT_EQ(shans, (std::map<std::int16_t, int>{{128, 1}, {130, 1}, {131, 1}}));
    // The hauler is absent from the shän counts because its own picture ended the search, so sheet
    // 1200 is loaded for ship 130 alone.
    EXPECT_EQ(sheets, (std::map<std::uint16_t, int>{{1200, 1}}));
}

// Each script runs in a callback after every presented frame, with passes counted from 0. Events
// pushed in one pass take effect before the next, so what pass N sees is the result of pass N - 1.
// Frames of a prompt opened over the store count as passes too, and a change in how often a dialog
// draws shifts the scripts below.
class StoreWindowTest : public uitest::UiScreenTest {
protected:
    // The base class must set up first, since it provides the platform. The resource files are
    // left to InstallData, so that each test can choose which dialogs and texts exist before it
    // calls Run.
    void SetUp() override {
        UiScreenTest::SetUp();
        testkit::TablesBuilder tables = store_world::MakeTables();
        game::Outfit& flare = tables.Outfit(kFlare, "Flare");
        flare.price = 10;
        flare.tech_level = 1;
        flare.max_count = 5;
        flare.outfitter_chance = 100;
        flare.flags = 0x0010;
        flare.store_label = "Flare";
        game_ = store_world::MakeGame(tables);
        store_world::Held(*game_, kFlare) = 1;
        // A marker that no store writes: the outfitter replaces it with 6 and the shipyard with 5,
        // so a remaining 99 proves that a visit offered no missions.
        game_->mission_offer_location = 99;
    }

    // The core archive: the store's texts, the colour scheme, the widget's picture.
    void InstallData(bool with_empty_shipyard_text = true, bool with_quantity_dialog = false) {
        kit::QarnWriter core;
        kit::StrListWriter texts;
        // List entries are found by position, so the blank ones have to be written too or the
        // three texts would move to other numbers. Entry 224, the hire list's notice, stays empty
        // on purpose; the empty shipyard test depends on it.
        for (int entry = 1; entry <= 224; ++entry) {
            std::string text;
            if (entry == 213) {
                text = "NO PICTURE";
            } else if (entry == 214) {
                text = "AVAILABLE";
            } else if (entry == 223 && with_empty_shipyard_text) {
                text = "The shipyard is closed today.";
            }
            texts.Entry(text);
        }
        core.Add(game::kStrListResourceType, 2002, texts.Build());
        game::ColrStyle style;
        style.valid = true;
        style.grid_dim = kGrid;
        style.grid_bright = kHighlight;
        core.Add(game::kColrResourceType, 128, kit::ColrWriter::Build(style));
        // The picture is 16 pixels square and the store draws it 32 wide in a cell, so the frame
        // test checks scaling as well as colour.
        core.Add(game::kPictResourceType, 6000, uitest::SolidPict(16, 16, kThumbnail));
        // Only the widget gets a description. The charm has none, which lets the frame test see
        // the text area go dark when the selection moves on.
        core.Add(game::kDescResourceType, 3000, kit::DescWriter::Build("A widget for every need.", 0, ""));
        // Item rectangles are given as top, left, bottom, right: the button {200, 150, 220, 250}
        // spans y 200 to 220 and x 150 to 250 in a dialog 420 wide and 240 high. Items are
        // addressed by their order, so unused places are held by 1 x 1 items.
        kit::DitlWriter reader;
        reader.TextItem(game::kDitlButton, {200, 150, 220, 250}, "")
            .TextItem(game::kDitlUserItem, {0, 0, 1, 1}, "")
            .TextItem(game::kDitlUserItem, {20, 20, 180, 380}, "")
            .TextItem(game::kDitlUserItem, {0, 0, 1, 1}, "")
            .TextItem(game::kDitlUserItem, {20, 384, 36, 400}, "")
            .TextItem(game::kDitlUserItem, {164, 384, 180, 400}, "");
        AddDialog(core, game::kTextReaderDialogId, 3003, 420, 240, reader);
        // The new ship's name prompt: 1 OK, 3 the prompt, 5 the name, 6 Cancel.
        kit::DitlWriter name_prompt;
        name_prompt.TextItem(game::kDitlButton, {96, 236, 118, 312}, "OK")
            .TextItem(game::kDitlUserItem, {0, 0, 1, 1}, "")
            .TextItem(game::kDitlStaticText, {12, 16, 52, 316}, "")
            .TextItem(game::kDitlUserItem, {0, 0, 1, 1}, "")
            .TextItem(game::kDitlEditText, {58, 16, 80, 312}, "")
            .TextItem(game::kDitlButton, {96, 148, 118, 224}, "Cancel");
        AddDialog(core, game::kShipNameDialogId, game::kShipNameDialogId, 328, 130, name_prompt);
        // Left out by default, so that Option trades can be tested both with the quantity prompt
        // and without it.
        if (with_quantity_dialog) {
            kit::DitlWriter quantity;
            quantity.TextItem(game::kDitlButton, {90, 200, 110, 280}, "OK")
                .TextItem(game::kDitlStaticText, {10, 10, 40, 290}, "")
                .TextItem(game::kDitlEditText, {50, 10, 70, 200}, "")
                .TextItem(game::kDitlButton, {90, 100, 110, 180}, "Cancel");
            AddDialog(core, game::kQuantityDialogId, game::kQuantityDialogId, 300, 120, quantity);
        }
        // The archive takes effect here, so everything has to be added before this call.
        Install(core);
    }

    // The call returns only once the store has closed, so each script has to end in a key that
    // leaves or in a quit; otherwise the test would hang.
    LandedExit Run(game::LandedService service, bool hire = false) {
        return game::RunStoreDialog(*platform, audio_, *game_, service, kPort, {}, hire);
    }

    // A logical point of the current placement in window pixels.
    SDL_Color At(float x, float y) const {
        // The result follows the placement that is current at the call, so the same point means
        // something else while a panel lies over the store. With an origin of 100 and a scale of
        // 2, x = 40 reads window pixel 180.
        const game::Placement& p = platform->placement;
        return Pixel(static_cast<int>(p.origin_x + x * p.scale), static_cast<int>(p.origin_y + y * p.scale));
    }

    // Whether any pixel of the logical rectangle has exactly the colour.
    bool AnyPixel(const SDL_FRect& logical, SDL_Color color) const {
        // The frame is read back once before the loops, as reading it per pixel would be very
        // slow. The right and bottom edges are left out of the search.
        const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
        const SDL_FRect r = platform->placement.MapRect(logical);
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
                if (uitest::SameRgb(frame.At(x, y), color)) {
                    return true;
                }
            }
        }
        return false;
    }

    // Whether any pixel of the logical rectangle is near white (text is drawn antialiased).
    bool AnyBright(const SDL_FRect& logical) const {
        const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
        const SDL_FRect r = platform->placement.MapRect(logical);
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
                const SDL_Color c = frame.At(x, y);
                // All three channels have to reach 200, which rules out the yellow highlight (blue
                // 10), the placeholder's grey of 192 and the thumbnail green. The margin below 255
                // admits the softened edges of letters.
                if (c.r >= 200 && c.g >= 200 && c.b >= 200) {
                    return true;
                }
            }
        }
        return false;
    }

    // Searches from the newest frame back, so it gives the final state of that screen. Null means
    // it was not published, provided that RecordScreens ran first. The pointer leads into the
    // recorded list and should be used before more frames are added.
    const uitest::PublishedScreen* LastScreen(const std::string& id) const {
        for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
            if (it->id == id) {
                return &*it;
            }
        }
        return nullptr;
    }

    // Created in SetUp, because the state is built from the scenario tables.
    std::unique_ptr<game::GameState> game_;
    game::SdlAudio audio_;
};

TEST_F(StoreWindowTest, TheOutfitterBuysSellsAndClosesTheVisit) {
    InstallData();
    const std::int32_t price = game::Store_OutfitPrice(*game_, kPort, kWidget);
    // With a price of 0 the credit checks below would hold even if nothing were traded.
    ASSERT_GT(price, 0);
    // Enough for two widgets and a half. At a price of 100 the recorded credits run 250, 250, 150,
    // 50, 150, 150, 150: two purchases of 100, then one sale that returns 100.
    game_->player->credits = 2 * price + price / 2;
    // The store pushes its own placement while it is open; the equal depth at the end shows that
    // it removed what it pushed.
    const std::size_t depth = platform->placement_stack.size();
    RecordScreens();
    std::vector<std::int32_t> credits;
    OnEveryPresent([&](int pass) {
        // Recorded before this pass acts, so each entry shows the outcome of the keys sent one
        // pass earlier: the purchase made in pass 1 appears in credits[2].
        credits.push_back(game_->player->credits);
        switch (pass) {
            case 0:
                PushKey(SDL_SCANCODE_RIGHT);
                break;
            case 1:
                PushText("b");
                break;
            case 2:
                // Option held: only one more copy is affordable, so it is bought without asking.
                SDL_SetModState(SDL_KMOD_LALT);
                PushText("b");
                break;
            case 3:
                // The modifier state stays set in SDL until it is changed. Without this reset the
                // sale would count as Option-S.
                SDL_SetModState(SDL_KMOD_NONE);
                PushText("s");
                break;
            case 4:
                PushKey(SDL_SCANCODE_RIGHT);
                break;
            case 5:
                PushText("s");  // the charm is never bought back: nothing happens, nothing is said
                break;
            default:
                PushEscape();
                break;
        }
    });
    // The player must own a charm, or the refused sale in pass 5 would prove nothing. Setting it
    // before Run is early enough, as the script has not started yet.
    store_world::Held(*game_, kCharm) = 1;
    EXPECT_EQ(Run(game::LandedService::Outfitter), LandedExit::BackToMenu);
    ASSERT_EQ(credits.size(), 7u);
    EXPECT_EQ(credits[6], credits[4]);
    EXPECT_EQ(store_world::Held(*game_, kCharm), 1);
    // The refusal is silent: no message window was published during the visit.
    EXPECT_EQ(LastScreen("text_reader"), nullptr);
    EXPECT_EQ(credits[2], 2 * price + price / 2 - price);
    EXPECT_EQ(credits[3], price / 2);
    EXPECT_EQ(credits[4], price / 2 + price);  // bought this visit: the full price back
    // Two bought and one sold.
    EXPECT_EQ(store_world::Held(*game_, kWidget), 1);
    EXPECT_EQ(store_world::Held(*game_, kFlare), 0);  // the visit's outfits go on leaving
    EXPECT_EQ(platform->placement_stack.size(), depth);
    EXPECT_EQ(game_->mission_offer_location, 6);
    const uitest::PublishedScreen* screen = LastScreen("outfitter");
    ASSERT_NE(screen, nullptr);
    // The last store frame was drawn after the selection had moved to the charm, so slot 0
    // describes a widget that is listed but no longer selected; flag_b carries the selection.
    const game::ProbeScreenElement slot = screen->Element("store.slot.0");
    EXPECT_TRUE(slot.flag_a);
    EXPECT_FALSE(slot.flag_b);
    EXPECT_TRUE(screen->Element("store.slot.1").flag_b) << "the charm is selected last";
    EXPECT_FALSE(screen->Element("buy").flag_a);
    EXPECT_EQ(slot.extra_text, "Widget");
    EXPECT_EQ(slot.value, price);
}

// Passes 2, 4 and 5 are frames of the quantity prompt. Return alone takes the proposed 10, while
// typing 4 first replaces the proposal, so the sale moves 4 and not 104 or 10. That leaves 10 - 4
// = 6 widgets, paid for at 6 times the price.
TEST_F(StoreWindowTest, OptionBuysAndSellsAsManyAsThePromptAllows) {
    InstallData(true, true);
    const std::int32_t price = game::Store_OutfitPrice(*game_, kPort, kWidget);
    std::vector<std::int16_t> held;
    OnEveryPresent([&](int pass) {
        held.push_back(store_world::Held(*game_, kWidget));
        switch (pass) {
            case 0:
                PushKey(SDL_SCANCODE_RIGHT);
                break;
            case 1:
            case 3:
                SDL_SetModState(SDL_KMOD_LALT);
                PushText(pass == 1 ? "b" : "s");
                break;
            case 2:  // the prompt offers all ten the widget's maximum allows
                SDL_SetModState(SDL_KMOD_NONE);
                PushReturn();
                break;
            case 4:
                SDL_SetModState(SDL_KMOD_NONE);
                PushText("4");
                break;
            case 5:
                PushReturn();
                break;
            default:
                PushEscape();
                break;
        }
    });
    EXPECT_EQ(Run(game::LandedService::Outfitter), LandedExit::BackToMenu);
    // Taking the maximum of the samples finds the peak without tying the check to the pass in
    // which it appears.
    EXPECT_EQ(*std::max_element(held.begin(), held.end()), 10) << "all ten were bought first";
    EXPECT_EQ(store_world::Held(*game_, kWidget), 6);
    EXPECT_EQ(game_->player->credits, store_world::kCredits - 6 * price);  // this visit's copies refund in full
}

TEST_F(StoreWindowTest, WithoutThePromptOptionTradesNothing) {
    InstallData(true, false);
    // Some widgets have to be held, or the sale would fail for lack of stock and not for lack of
    // the prompt.
    store_world::Held(*game_, kWidget) = 3;
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            PushKey(SDL_SCANCODE_RIGHT);
        } else if (pass == 1 || pass == 2) {
            // With no prompt to open, each pass is a store frame. Both trades could go through
            // more than one copy here, unlike the case where a single affordable copy is bought
            // without asking.
            SDL_SetModState(SDL_KMOD_LALT);
            PushText(pass == 1 ? "b" : "s");
        } else {
            SDL_SetModState(SDL_KMOD_NONE);
            PushEscape();
        }
    });
    EXPECT_EQ(Run(game::LandedService::Outfitter), LandedExit::BackToMenu);
    EXPECT_EQ(store_world::Held(*game_, kWidget), 3);
    EXPECT_EQ(game_->player->credits, store_world::kCredits);
}

TEST_F(StoreWindowTest, TheFrameShowsOutlinesThumbnailsAndGreyLabels) {
    InstallData();
    const game::StoreLayout layout = game::MakeStoreLayout(true);
    const SDL_FRect cell0 = game::StoreLayout_CellRect(layout, 0);
    const SDL_FRect cell1 = game::StoreLayout_CellRect(layout, 1);
    // The checks sit inside the script because the picture exists only while the store is open;
    // after Run there would be nothing to read back.
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            // No selection: every outline in the grid colour, no picture.
            EXPECT_TRUE(uitest::SameRgb(At(cell0.x + 40, cell0.y), {10, 90, 200, 255}));
            EXPECT_FALSE(AnyPixel(layout.picture, kThumbnail));
            PushKey(SDL_SCANCODE_RIGHT);
        } else if (pass == 1) {
            // Sampled 40 pixels along the top edge, well away from the corners and the side
            // borders that neighbouring cells share and either one could paint.
            EXPECT_TRUE(uitest::SameRgb(At(cell0.x + 40, cell0.y), {250, 240, 10, 255})) << "the highlight";
            EXPECT_TRUE(uitest::SameRgb(At(cell1.x + 40, cell1.y), {10, 90, 200, 255})) << "the grid";
            // The thumbnail starts 26 pixels into the cell and is 32 wide, which centres it in 84
            // (26 + 32 + 26). Offset 16 is its middle; offset 33 on the next line lies just past
            // its edge and must be black.
            EXPECT_TRUE(uitest::SameRgb(At(cell0.x + 26 + 16, cell0.y + 3 + 16), kThumbnail)) << "the thumbnail";
            EXPECT_TRUE(uitest::SameRgb(At(cell0.x + 26 + 33, cell0.y + 3 + 16), uitest::kBlack)) << "32 px wide";
            EXPECT_TRUE(uitest::SameRgb(At(layout.picture.x + 100, layout.picture.y + 100), kThumbnail));
            // The widget is not held: Sell is disabled and its label grey.
            EXPECT_TRUE(AnyPixel(layout.sellOrInfoButton, {128, 128, 128, 255}));
            // Buy serves as the counterpart: the widget is affordable, so grey in both labels
            // would mean that the disabled look had spread to enabled buttons.
            EXPECT_FALSE(AnyPixel(layout.buyButton, {128, 128, 128, 255}));
            EXPECT_TRUE(AnyBright(layout.description)) << "the widget's description";
            PushKey(SDL_SCANCODE_RIGHT);
        } else if (pass == 2) {
            // The charm has no picture: the placeholder lines.
            EXPECT_TRUE(AnyPixel(layout.picture, {192, 192, 192, 255}));
            EXPECT_FALSE(AnyPixel(layout.picture, kThumbnail));
            EXPECT_FALSE(AnyBright(layout.description)) << "the charm has none";
            PushEscape();
        } else {
            PushEscape();
        }
    });
    EXPECT_EQ(Run(game::LandedService::Outfitter), LandedExit::BackToMenu);
    // One frame for the opening and one after each of the two moves; Escape closes the store
    // without another.
    EXPECT_EQ(presents, 3);
}

// Two steps to the right reach the second ship, the hauler. The purchase runs through the name
// prompt and then closes the shipyard by itself, unlike a purchase in the outfitter.
TEST_F(StoreWindowTest, TheShipyardSellsAShipUnderTheNameGivenAndEndsAtOnce) {
    InstallData();
    store_world::Held(*game_, kFlare) = 1;
    RecordScreens();
    int buy_pass = -1;
    OnEveryPresent([&](int pass) {
        if (pass < 2) {
            PushKey(SDL_SCANCODE_RIGHT);
        } else if (pass == 2) {
            buy_pass = pass;
            PushText("b");
        } else if (pass == 3) {
            // The name prompt over the store: its proposal is taken.
            ASSERT_FALSE(screens.empty());
            EXPECT_EQ(screens.back().id, "ui_dialog_ditl_3001");
            PushReturn();
        } else {
            PushEscape();
        }
    });
    EXPECT_EQ(Run(game::LandedService::Shipyard), LandedExit::BackToMenu);
    EXPECT_EQ(buy_pass, 2);
    EXPECT_EQ(presents, 5) << "the prompt's two frames, then no store frame after the purchase";
    // The player's class is stored as an index from 0, while the scenario's ids start at 128.
    EXPECT_EQ(game_->player->ship_class_id, kHauler - 128);
    // The class title and three digits 1..9.
    const std::string& name = game_->player->ship_name;
    // Four characters of "Big " plus three digits. The length is asserted, so that the loop below
    // cannot index past the end of a shorter name.
    ASSERT_EQ(name.size(), 7u) << name;
    EXPECT_EQ(name.substr(0, 4), "Big ");
    for (std::size_t k = 4; k < 7; ++k) {
        EXPECT_TRUE(name[k] >= '1' && name[k] <= '9') << name;
    }
    EXPECT_EQ(game_->mission_offer_location, 5);
    ASSERT_NE(LastScreen("shipyard"), nullptr);
}

// Passes 3 and 4 are the prompt's two frames. Pass 4 sends nothing, so that no key is spent on a
// prompt that is already closing; the store is back in pass 5 and "l" then leaves it, which gives
// six frames.
TEST_F(StoreWindowTest, CancellingTheNamePromptBuysNothing) {
    InstallData();
    OnEveryPresent([&](int pass) {
        if (pass < 2) {
            PushKey(SDL_SCANCODE_RIGHT);
        } else if (pass == 2) {
            PushText("b");
        } else if (pass == 3) {
            PushEscape();  // presses the prompt's Cancel
        } else if (pass >= 5) {
            PushText("l");
        }
    });
    EXPECT_EQ(Run(game::LandedService::Shipyard), LandedExit::BackToMenu);
    EXPECT_EQ(presents, 6) << "the store drew again after the prompt";
    EXPECT_EQ(game_->player->ship_class_id, store_world::kCourier - 128);
    EXPECT_TRUE(game_->player->ship_name.empty());
}

TEST_F(StoreWindowTest, InfoShowsTheClassOverTheStore) {
    InstallData();
    RecordScreens();
    int info_frames = 0;
    OnEveryPresent([&](int pass) {
        if (pass < 2) {
            PushKey(SDL_SCANCODE_RIGHT);
        } else if (pass == 2) {
            // Nothing is bought by this key; the class check at the end confirms that the player
            // still flies the courier.
            PushText("i");
        } else if (!screens.empty() && screens.back().id == "shipyard_info") {
            // The class has no picture: the small panel, centred, with the store around it.
            ++info_frames;
            // The panel's own placement is on top at this moment, so At below takes coordinates
            // within its 250 x 285 area and not within the store.
            EXPECT_EQ(platform->placement.logical_width, 250.0f);
            EXPECT_EQ(platform->placement.logical_height, 285.0f);
            EXPECT_TRUE(uitest::SameRgb(At(120, 240), uitest::kBlack)) << "the statistics box";
            PushEscape();
        } else {
            PushText("l");
        }
    });
    EXPECT_EQ(Run(game::LandedService::Shipyard), LandedExit::BackToMenu);
    // Escape closed the panel after a single frame, and the store underneath took the next key.
    EXPECT_EQ(info_frames, 1);
    ASSERT_NE(LastScreen("shipyard_info"), nullptr);
    EXPECT_EQ(game_->player->ship_class_id, store_world::kCourier - 128);
}

// Only leaving the outfitter removes outfits that last the visit, so the flare given in SetUp must
// survive here.
TEST_F(StoreWindowTest, LeavingTheShipyardKeepsTheVisitsOutfits) {
    InstallData();
    OnEveryPresent([&](int) { PushText("l"); });
    EXPECT_EQ(Run(game::LandedService::Shipyard), LandedExit::BackToMenu);
    EXPECT_EQ(store_world::Held(*game_, kFlare), 1);
}

TEST_F(StoreWindowTest, HiringAnEscortStartsTheListAfresh) {
    InstallData();
    RecordScreens();
    std::vector<bool> selected;
    OnEveryPresent([&](int pass) {
        const uitest::PublishedScreen* screen = LastScreen("shipyard_hire");
        ASSERT_NE(screen, nullptr);
        // Sampled before this pass sends its keys, so the three entries show the list on opening,
        // after the moves and after the hire.
        selected.push_back(screen->Element("store.slot.1").flag_b);
        if (pass == 0) {
            // Both moves are sent in one pass and handled before the next frame, so slot 0 is
            // passed without being drawn as selected.
            PushKey(SDL_SCANCODE_RIGHT);
            PushKey(SDL_SCANCODE_RIGHT);
        } else if (pass == 1) {
            PushText("b");
        } else {
            PushEscape();
        }
    });
    EXPECT_EQ(Run(game::LandedService::Shipyard, true), LandedExit::BackToMenu);
    // The selection is gone after the hire, yet the list stays open, whereas buying a ship closes
    // the shipyard. Three entries in total also mean that no name prompt drew a frame in between.
    EXPECT_EQ(selected, (std::vector<bool>{false, true, false}));
    int escorts = 0;
    // Counting starts at 1 to leave the first slot out, so one ship in use here is the escort just
    // hired.
    for (std::size_t slot = 1; slot < game_->ships.size(); ++slot) {
        escorts += game_->ships[slot].in_use ? 1 : 0;
    }
    EXPECT_EQ(escorts, 1);
    EXPECT_EQ(game_->mission_offer_location, 99) << "no missions are offered in the hire list";
    EXPECT_EQ(store_world::Held(*game_, kFlare), 1);
}

TEST_F(StoreWindowTest, AnEmptyShipyardOnlyShowsItsNotice) {
    InstallData();
    // Both chances are cleared because the sale list and the hire list are each tried below, and
    // each has to come out empty.
    for (game::ShipClass& ship_class : game_->scenario.ship_classes) {
        ship_class.shipyard_chance = 0;
        ship_class.hire_chance = 0;
    }
    RecordScreens();
    OnEveryPresent([&](int) { PushEscape(); });
    const std::size_t depth = platform->placement_stack.size();
    EXPECT_EQ(Run(game::LandedService::Shipyard), LandedExit::BackToMenu);
    ASSERT_FALSE(screens.empty());
    // The notice opens in place of the store and not on top of it, as the missing "shipyard"
    // screen confirms.
    EXPECT_EQ(screens.front().id, "text_reader");
    EXPECT_EQ(LastScreen("shipyard"), nullptr);
    // The frame count runs on over several calls of Run, so the value is kept to show that the
    // hire list adds nothing to it.
    const int reader_presents = presents;
    EXPECT_GE(reader_presents, 1);
    // The hire list's notice (entry 224) is empty here: nothing opens.
    EXPECT_EQ(Run(game::LandedService::Shipyard, true), LandedExit::BackToMenu);
    EXPECT_EQ(presents, reader_presents);
    EXPECT_EQ(platform->placement_stack.size(), depth);
    // An empty outfitter still opens.
    for (game::Outfit& outfit : game_->scenario.outfits) {
        outfit.outfitter_chance = 0;
    }
    // The flare is taken away too, so that the outfitter has neither the zero-chance outfits on
    // offer nor this one in the player's possession.
    store_world::Held(*game_, kFlare) = 0;
    EXPECT_EQ(Run(game::LandedService::Outfitter), LandedExit::BackToMenu);
    EXPECT_NE(LastScreen("outfitter"), nullptr);
}

TEST_F(StoreWindowTest, TheOutfitterOffersMissionsOnEntryThenWhenTheirTickComes) {
    InstallData();
    // Two missions offered anywhere at the outfitter; without an offer layout each is declined
    // with a log line, which is how the test sees the offer.
    for (std::size_t k = 0; k < 2; ++k) {
        game::MissionDef& def = game_->scenario.missions[k];
        def.loaded = true;
        def.name = "Errand";
        def.offer_stellar = -1;
        def.value_4 = 6;
        def.value_10 = 100;
    }
    // One entry per star system, because the scenario tables were built without going through a
    // new game.
    game_->legal_status.assign(game_->scenario.systems.size(), 0);
    for (game::Stellar& stellar : game_->scenario.stellars) {
        stellar.present = true;
    }
    for (game::StarSystem& system : game_->scenario.systems) {
        system.visible = true;
        system.present = true;
    }
    game_->selected_stellar_id = kPort;
    game_->player_landed = true;
    std::uint64_t now_ms = 1000;
    // The store's clock stands still until the script moves it, which makes the wait exact. The
    // lambda refers to a local variable, so that variable has to live until Run returns.
    platform->seams.game_ticks = [&now_ms] { return now_ms; };
    testkit::LogCapture log;
    // The log only grows, so an offer once seen counts as seen in each later pass; the first pass
    // with a true value is the one that matters.
    const auto offered = [&log](int definition) {
        return log.Contains("[TODO(decomp)] mission offer DLOG/DITL 0x3f8 unavailable; declining offer for misn def " +
                            std::to_string(definition));
    };
    std::vector<bool> second;
    OnEveryPresent([&](int pass) {
        EXPECT_TRUE(offered(0)) << "on entry";
        second.push_back(offered(1));
        if (pass == 0) {
            // Ticks are sixtieths of a second: 1000 ms on entry is tick 60, and the next offer
            // falls 30 to 59 ticks later, between 90 and 119. 1400 x 60 / 1000 = 84 is too early
            // and 2000 x 60 / 1000 = 120 is past any choice, so the outcome does not depend on the
            // random delay.
            now_ms = 1400;  // tick 84: before the earliest next offer (90)
        } else if (pass == 1) {
            now_ms = 2000;  // tick 120: past the latest (119)
        } else {
            PushEscape();
        }
    });
    EXPECT_EQ(Run(game::LandedService::Outfitter), LandedExit::BackToMenu);
    // The entry for pass 2 is the first one recorded after the clock reached tick 120.
    EXPECT_EQ(second, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(game_->mission_offer_location, 6);
}

// A quit must skip the work done on leaving, so the flare stays, but the store still has to take
// its placement off the stack.
TEST_F(StoreWindowTest, AQuitEndsTheStoreWithoutClosingTheVisit) {
    InstallData();
    const std::size_t depth = platform->placement_stack.size();
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            PushText("b");  // nothing selected: nothing bought
            ASSERT_TRUE(testkit::PushQuit());
        }
    });
    EXPECT_EQ(Run(game::LandedService::Outfitter), LandedExit::Quit);
    // No further frame was drawn once the quit had been read.
    EXPECT_EQ(presents, 1);
    EXPECT_EQ(store_world::Held(*game_, kFlare), 1);
    EXPECT_EQ(game_->player->credits, store_world::kCredits);
    EXPECT_EQ(platform->placement_stack.size(), depth);
}

}  // namespace
