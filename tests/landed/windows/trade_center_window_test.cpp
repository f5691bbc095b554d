// The trade center driven headless: its layout from DLOG/DITL 1001, the colours, the input decisions
// as a table, the drawing read back, and the modal loop with synthetic events over a landed screen.
#include "landed/windows/trade_center_window.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "core/resource_loaders.hpp"
#include "core/string_lookup.hpp"
#include "kit/interface_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/text_writers.hpp"
#include "landed/windows/quantity_dialog.hpp"
#include "core/pict_decoder.hpp"
#include "platform/sdl_audio.hpp"
#include "platform/services_button_art.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/platform/ui_screen_fixture.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::LandedExit;
using game::TradeCenterAction;
using game::TradeCenterDecision;
using game::UiInputEvent;
using game::UiInputKind;

// The id as the tables know it. The disaster record counts stellars from zero, so the same port
// appears there as 150 - 128 = 22.
constexpr std::int16_t kPort = 150;
constexpr std::int16_t kWidth = 400;
constexpr std::int16_t kHeight = 300;
// With these two flags on the port, the tests expect Food at 60 credits a ton and Industrial at
// 437. All the credit sums below rest on those two prices.
constexpr std::int32_t kFoodLow = 0x10000000;
constexpr std::int32_t kIndustrialHigh = 0x04000000;

// The fields run top, left, bottom, right, so Done covers x 300 to 390 and y 270 to 295. The cases
// in InputDecisions give their points as x, y, the other way round.
constexpr kit::DitlRect kDone{270, 300, 295, 390};
constexpr kit::DitlRect kBuy{270, 10, 295, 100};
constexpr kit::DitlRect kSell{270, 110, 295, 200};
constexpr kit::DitlRect kHeader{10, 10, 30, 390};
constexpr kit::DitlRect kStatus{200, 10, 220, 390};
constexpr kit::DitlRect kEvent{230, 10, 260, 390};
// Rows are stacked without a gap: row 0 spans y 30 to 50, row 1 spans 50 to 70, and row 7 ends at
// 190, above the status line at 200. A shared edge belongs to the lower row, which the "top edge
// of row 1" case relies on.
kit::DitlRect Row(int r) {
    return kit::DitlRect{static_cast<std::int16_t>(30 + 20 * r), 10, static_cast<std::int16_t>(50 + 20 * r), 390};
}

// Every layer has a colour of its own, so one pixel read back tells which layer was drawn there.
// Keep them distinct when adding another, or a check could pass on the wrong layer.
constexpr SDL_Color kMarker{250, 120, 0, 255};
constexpr SDL_Color kLandedFill{0, 0, 255, 255};
constexpr SDL_Color kNormalStrip{30, 160, 60, 255};
constexpr SDL_Color kDisabledStrip{160, 40, 160, 255};
constexpr SDL_Color kListBackground{10, 20, 30, 255};
constexpr SDL_Color kListSelected{200, 10, 10, 255};
// The expected colour of the line at the edge of the list, compared exactly. Unlike the strip and
// list colours it is not fed in through the test data.
constexpr SDL_Color kLines{64, 64, 64, 255};

// Turns edges into origin and size: Done becomes x 300, y 270, width 90, height 25.
SDL_FRect Rect(kit::DitlRect r) {
    return SDL_FRect{static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right - r.left),
                     static_cast<float>(r.bottom - r.top)};
}

// The layout written out by hand. It is the expected value for the loader test, and it lets
// InputDecisions run with no archive installed.
game::TradeCenterLayout TestLayout() {
    game::TradeCenterLayout layout;
    layout.window = SDL_FRect{0, 0, kWidth, kHeight};
    layout.done = Rect(kDone);
    layout.buy = Rect(kBuy);
    layout.sell = Rect(kSell);
    layout.header = Rect(kHeader);
    layout.status = Rect(kStatus);
    layout.priceEvent = Rect(kEvent);
    for (int r = 0; r < 8; ++r)
        layout.rows[static_cast<std::size_t>(r)] = Rect(Row(r));
    // Set by hand because no loader has checked these rectangles.
    layout.valid = true;
    return layout;
}

// The fifteen items of DITL 1001; `event_width` 0 breaks the price-event rectangle.
kit::DitlWriter Items(std::int16_t event_width = 380) {
    // User items carry no text, so their place in the list is all that tells them apart. Counting
    // from 1, Done is 1, the header 3, the rows 4 to 11, the status 12, Buy 13, Sell 14 and the
    // price event 15. Inserting an item shifts everything after it.
    kit::DitlWriter items;
    items.TextItem(game::kDitlButton, kDone, "Done").OtherItem(game::kDitlUserItem, {0, 0, 0, 0});
    items.OtherItem(game::kDitlUserItem, kHeader);
    for (int r = 0; r < 8; ++r)
        items.OtherItem(game::kDitlUserItem, Row(r));
    items.OtherItem(game::kDitlUserItem, kStatus)
        .TextItem(game::kDitlButton, kBuy, "Buy")
        .TextItem(game::kDitlButton, kSell, "Sell")
        .OtherItem(game::kDitlUserItem,
                   {kEvent.top, kEvent.left, kEvent.bottom, static_cast<std::int16_t>(kEvent.left + event_width)});
    return items;
}

// Builds a string list from sparse numbers. A list stores its strings in sequence from entry 1, so
// the gaps have to be written as empty strings to keep later entries at their numbers: the list
// with 371 as its highest key gets 371 strings, 14 of them with text.
std::vector<std::uint8_t> List(const std::map<std::uint16_t, std::string>& entries) {
    kit::StrListWriter list;
    // The map is ordered by key, so its last element holds the highest entry. An empty map gives 0
    // and the loop writes nothing.
    const std::uint16_t last = entries.empty() ? 0 : entries.rbegin()->first;
    for (std::uint16_t entry = 1; entry <= last; ++entry) {
        const auto named = entries.find(entry);
        list.Entry(named != entries.end() ? named->second : std::string());
    }
    return list.Build();
}

UiInputEvent Char(char c, bool option = false) {
    UiInputEvent event;
    event.kind = UiInputKind::Char;
    // Going through unsigned char keeps a character above 127 from being sign-extended into a
    // negative value.
    event.character = static_cast<unsigned char>(c);
    event.option_held = option;
    return event;
}

// For events other than characters. The key code matters for UiInputKind::Key and stays at
// kPcKeyNone for clicks, Return and Escape.
UiInputEvent Kind(UiInputKind kind, game::PcKeyCode code = game::kPcKeyNone) {
    UiInputEvent event;
    event.kind = kind;
    event.key_code = code;
    return event;
}

// Fixture with a port, a ship and an archive built in memory. A test calls InstallData, sets a
// hook with OnEveryPresent and then calls Run, which blocks in the modal loop. The hook runs at
// each presented frame, where it reads pixels and pushes the events that drive the next step, so
// one of its passes has to push something that ends the loop.
class TradeCenterTest : public uitest::UiScreenTest {
protected:
    void SetUp() override {
        UiScreenTest::SetUp();
        // The base prices live outside the game state, so they are reset before and after each
        // test. Otherwise the prices here could depend on which test ran earlier.
        game::Trade_ResetBasePricesForTesting();
        testkit::TablesBuilder tables;
        // Fifty tons of room is more than any purchase below needs, so credits set the limit: 1000
        // credits at 60 buy 16 tons at most.
        tables.Ship(128, "Hauler").cargo_space = 50;
        game::Stellar& port = tables.Stellar(kPort, "Harbor");
        port.flags = 0x01 | 0x02 | kFoodLow | kIndustrialHigh;
        port.system_index = 0;
        game::Disaster& blight = tables.Disaster(128, "Blight");
        // Commodity 0 is Food, the first row of the list. A striking disaster therefore leaves the
        // Industrial price of 437 as it was.
        blight.commodity = 0;
        blight.value_4 = -30;
        blight.days_left = 0;  // not striking unless a test says so
        blight.target_stellar = kPort - 128;
        game_->scenario = tables.Take();
        // Ship classes are counted from zero here, so 0 is the Hauler built with id 128.
        game_->player->ship_class_id = 0;
        game_->player->credits = 1000;
    }
    void TearDown() override {
        // Done before the base class tears down, the reverse of the order in SetUp.
        game::Trade_ResetBasePricesForTesting();
        UiScreenTest::TearDown();
    }

    // Switches for leaving out one part of the archive. The defaults give complete data, so a test
    // names just the part it breaks, and InstallData({}) installs everything.
    struct Data {
        bool dialog = true;
        std::int16_t event_width = 380;
        bool colr = true;
        bool art = true;
        bool quantity = true;
    };

    // Builds one archive from the chosen parts and installs it at the end. It has to run before
    // Run or any of the Load functions, which read their resources from what is installed.
    void InstallData(const Data& data) {
        kit::QarnWriter core;
        if (data.dialog)
            AddDialog(core, game::kTradeCenterDialogId, 1001, kWidth, kHeight, Items(data.event_width));
        if (data.quantity) {
            kit::DitlWriter items;
            // OK, the prompt, the edit field and Cancel, in that order. The prompt and the field
            // start empty.
            items.TextItem(game::kDitlButton, {90, 200, 110, 280}, "OK")
                .TextItem(game::kDitlStaticText, {10, 10, 40, 290}, "")
                .TextItem(game::kDitlEditText, {50, 10, 70, 200}, "")
                .TextItem(game::kDitlButton, {90, 100, 110, 180}, "Cancel");
            AddDialog(core, game::kQuantityDialogId, 1003, 300, 120, items);
        }
        if (data.colr) {
            game::ColrStyle style;
            style.list_text = {1, 2, 3};
            style.list_background = {kListBackground.r, kListBackground.g, kListBackground.b};
            style.list_selected = {kListSelected.r, kListSelected.g, kListSelected.b};
            core.Add(game::kColrResourceType, 128, kit::ColrWriter::Build(style));
        }
        if (data.art) {
            // One solid picture stands for each strip. The button tests read a point 15 to the
            // right of the button's left edge, where the colour shows whether the normal or the
            // disabled strip was used.
            core.Add(game::kPictResourceType, game::kButtonStripNormalPict + 1,
                     uitest::SolidPict(20, 25, kNormalStrip));
            core.Add(game::kPictResourceType, game::kButtonStripDisabledPict + 1,
                     uitest::SolidPict(20, 25, kDisabledStrip));
        }
        // Names for the two commodities the port trades. They come back as the extra text of rows
        // 0 and 1 in the published screen.
        core.Add(game::kStrListResourceType, 4000, List({{1, "Food"}, {2, "Industrial"}}));
        core.Add(game::kStrListResourceType, 2002,
                 List({{1, "ton"},
                       {2, "tons"},
                       {181, "of"},
                       {192, "has"},
                       {193, "raised prices"},
                       {194, "lowered prices"},
                       {197, "Commodity"},
                       {198, "Fleet"},
                       {199, "Held"},
                       {200, "Price"},
                       {201, "Low"},
                       {202, "Med"},
                       {203, "High"},
                       {371, "How many?"}}));
        Install(core);
    }

    // The landed screen: blue with an orange marker in the window's corner, outside the dialog.
    std::function<void()> Landed() {
        // The lambda holds this fixture's pointer, so it must not outlive the test. It draws the
        // whole background again at each call, as the dialog needs it beneath every frame.
        return [this] {
            ++landed_draws;
            SDL_Renderer* renderer = platform->Renderer();
            // This replaces the current placement with that of the landed screen. The dialog must
            // have its own placement back before it draws, and the tests that read
            // platform->placement during a present depend on that.
            platform->SetPlacement(
                game::Placement_ScaledWindow(platform->WindowSize().width, platform->WindowSize().height, 1.0f));
            platform->ApplyRenderScale();
            SDL_SetRenderDrawColor(renderer, kLandedFill.r, kLandedFill.g, kLandedFill.b, 255);
            SDL_RenderClear(renderer);
            SDL_SetRenderDrawColor(renderer, kMarker.r, kMarker.g, kMarker.b, 255);
            // Spans 2 to 22 in both directions, so the tests can read it at window pixel (5, 5),
            // well inside its edges.
            const SDL_FRect marker{2, 2, 20, 20};
            SDL_RenderFillRect(renderer, &marker);
        };
    }

    // Blocks until the dialog returns, so the present hook has to be in place first.
    LandedExit Run() { return game::RunTradeCenterDialog(*platform, audio_, *game_, kPort, Landed()); }

    // A canvas point of the trade center's placement in window pixels.
    SDL_Color At(float x, float y) const {
        // Uses the placement of the moment, so it is meant for calls from the present hook while
        // the dialog is up. With origin 120 and scale 1.5, canvas x 10 reads window pixel 135.
        // Negative coordinates are allowed and reach the screen outside the dialog.
        const game::Placement& p = platform->placement;
        return Pixel(static_cast<int>(p.origin_x + x * p.scale), static_cast<int>(p.origin_y + y * p.scale));
    }
    void ClickCanvas(kit::DitlRect r) {
        // Aims at the centre, away from the edges where inside and outside meet: Buy is clicked at
        // canvas (55, 282.5) and row 1 at (200, 60).
        PushClick(platform->placement, (r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f);
    }

    // Any pixel of the rectangle in exactly this colour.
    bool AnyPixel(const SDL_FRect& r, SDL_Color color) const {
        // Steps one canvas unit at a time and leaves out the right and bottom edges. At a scale
        // above 1 some window pixels fall between the samples, so look for something larger than a
        // single pixel.
        for (float y = r.y; y < r.y + r.h; y += 1.0f) {
            for (float x = r.x; x < r.x + r.w; x += 1.0f) {
                if (uitest::SameRgb(At(x, y), color))
                    return true;
            }
        }
        return false;
    }

    // Any pixel of the rectangle in another colour.
    bool AnyPixelBut(const SDL_FRect& r, SDL_Color color) const {
        // The same walk with the test reversed: the first pixel that differs from the given colour
        // is enough. It detects that something was drawn without knowing its colour.
        for (float y = r.y; y < r.y + r.h; y += 1.0f) {
            for (float x = r.x; x < r.x + r.w; x += 1.0f) {
                if (!uitest::SameRgb(At(x, y), color))
                    return true;
            }
        }
        return false;
    }

    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    game::SdlAudio audio_;
    // Counts calls of the Landed lambda, to compare with the number of presented frames.
    int landed_draws = 0;
};

// ---------------------------------------------------------------------------------------------

TEST_F(TradeCenterTest, TheLayoutComesFromTheDataOnly) {
    {
        InstallData({});
        // Starts after the archive is installed, so the check for an empty log at the end covers
        // the loader alone.
        testkit::LogCapture log;
        const std::optional<game::TradeCenterLayout> layout = game::TradeCenterLayout_Load();
        ASSERT_TRUE(layout.has_value());
        EXPECT_TRUE(layout->valid);
        EXPECT_EQ(layout->window.w, kWidth);
        EXPECT_EQ(layout->window.h, kHeight);
        const game::TradeCenterLayout expected = TestLayout();
        // Exact comparison of floats holds here because all values are small whole numbers, which
        // a float represents without rounding.
        const auto same = [](const SDL_FRect& a, const SDL_FRect& b) {
            return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
        };
        EXPECT_TRUE(same(layout->done, expected.done));
        EXPECT_TRUE(same(layout->buy, expected.buy));
        EXPECT_TRUE(same(layout->sell, expected.sell));
        EXPECT_TRUE(same(layout->header, expected.header));
        EXPECT_TRUE(same(layout->status, expected.status));
        EXPECT_TRUE(same(layout->priceEvent, expected.priceEvent));
        for (std::size_t r = 0; r < 8; ++r)
            EXPECT_TRUE(same(layout->rows[r], expected.rows[r])) << r;
        EXPECT_TRUE(log.Lines().empty());
    }
}

// Each archive is installed once per test, so each broken layout has a test of its own.
class TradeCenterBrokenLayoutTest : public TradeCenterTest {
protected:
    // Checks a refusal to open. BackToMenu is also what an ordinary leave returns, so the result
    // alone proves little. The zero presents and the log line are what tell the two apart.
    void ExpectClosedAtOnce(const std::string& line) {
        testkit::LogCapture log;
        // The hook pushes no event, so nothing in the test asks the dialog to close.
        OnEveryPresent([](int) {});
        // Taken before Run to check that an early return leaves no placement pushed on the stack.
        const std::size_t depth = platform->placement_stack.size();
        EXPECT_EQ(Run(), LandedExit::BackToMenu);
        EXPECT_EQ(presents, 0);
        EXPECT_TRUE(log.Contains(line));
        EXPECT_FALSE(game::TradeCenterLayout_Load().has_value());
        EXPECT_EQ(platform->placement_stack.size(), depth);
    }
};

TEST_F(TradeCenterBrokenLayoutTest, WithoutTheDialogNothingOpens) {
    Data data;
    data.dialog = false;
    InstallData(data);
    // The message writes the dialog id in hexadecimal: 0x3e9 is 1001.
    ExpectClosedAtOnce("[TODO(decomp)] Trade Center DLOG/DITL 0x3e9 unavailable; refusing to use a synthetic layout");
}

TEST_F(TradeCenterBrokenLayoutTest, APriceEventItemOfNoWidthIsNoLayout) {
    Data data;
    // The right edge becomes 10 + 0, equal to the left. The dialog itself is present, yet one
    // empty rectangle is enough to reject the whole layout.
    data.event_width = 0;
    InstallData(data);
    ExpectClosedAtOnce("[TODO(decomp)] Trade Center DITL 0x3e9 is missing a required control rect");
}

TEST_F(TradeCenterTest, ColoursFromTheColourResource) {
    InstallData({});
    const game::TradeCenterColors colors = game::TradeCenterColors_Load();
    // The three components differ from one another, so a swapped channel would fail here.
    EXPECT_TRUE(uitest::SameRgb(colors.text, SDL_Color{1, 2, 3, 255}));
    EXPECT_TRUE(uitest::SameRgb(colors.row, kListBackground));
    EXPECT_TRUE(uitest::SameRgb(colors.selected, kListSelected));
}

TEST_F(TradeCenterTest, ProvisionalColoursWithoutTheColourResource) {
    Data without;
    without.colr = false;
    InstallData(without);
    testkit::LogCapture log;
    const game::TradeCenterColors provisional = game::TradeCenterColors_Load();
    EXPECT_TRUE(uitest::SameRgb(provisional.text, uitest::kWhite));
    EXPECT_TRUE(uitest::SameRgb(provisional.row, uitest::kBlack));
    EXPECT_TRUE(uitest::SameRgb(provisional.selected, SDL_Color{128, 0, 0, 255}));
    // The non-ASCII byte of the resource type appears in the log as the four printable characters
    // \x9a, hence the doubled backslash.
    EXPECT_TRUE(log.Contains("[WARN] c\\x9alr unavailable; using provisional trade-center colors"));
}

TEST_F(TradeCenterTest, InputDecisions) {
    const game::TradeCenterLayout layout = TestLayout();
    // Rows 0, 1 and 5 get a price and the others count as not traded. That is why Down goes from
    // row 1 straight to 5 and then wraps to 0, and why Up from 0 lands on 5.
    game::TradeMarket market;
    market.stellarId = kPort;
    market.rows[0].price = 100;
    market.rows[1].price = 100;
    market.rows[5].price = 7;
    // Outside every rectangle, so a keyboard case cannot pass by hitting a button.
    const SDL_FPoint nowhere{-10, -10};
    const auto centre = [](kit::DitlRect r) {
        return SDL_FPoint{(r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f};
    };
    struct Case {
        const char* name;
        std::int32_t credits;
        std::int16_t held;  // of row 0
        short selected;
        UiInputEvent event;
        SDL_FPoint click;
        // Members a case leaves out keep their defaults and are still compared. An empty decision
        // therefore demands no action, row 0, quantity 0 and no question.
        TradeCenterDecision decision;
    };
    using A = TradeCenterAction;
    const UiInputEvent click = Kind(UiInputKind::Click);
    // Option held on a click must not bring up the question. The Buy case with this event still
    // expects ten tons at once.
    UiInputEvent option_click = click;
    option_click.option_held = true;
    // At 100 a ton, 3000 credits afford 30. A plain b takes the smaller of 10 and 30, while option
    // b proposes all 30 and asks. With one or none affordable there is nothing to choose, so ask
    // stays false. Rectangles include their left and top edges but not the right: x 300 hits Done
    // and x 390 misses it.
    const std::vector<Case> cases = {
        {"b with 30 affordable buys 10", 3000, 0, 0, Char('b'), nowhere, {A::Buy, 0, 10, false}},
        {"b with 4 affordable buys 4", 400, 0, 0, Char('b'), nowhere, {A::Buy, 0, 4, false}},
        {"option b asks", 3000, 0, 0, Char('b', true), nowhere, {A::Buy, 0, 30, true}},
        {"option b with one affordable buys it", 100, 0, 0, Char('b', true), nowhere, {A::Buy, 0, 1, false}},
        {"option b with nothing affordable", 99, 0, 0, Char('b', true), nowhere, {A::Buy, 0, 0, false}},
        {"b on an unpriced row", 3000, 0, 3, Char('b'), nowhere, {A::Buy, 0, 0, false}},
        {"s sells ten at most", 0, 40, 0, Char('s'), nowhere, {A::Sell, 0, 10, false}},
        {"option s asks", 0, 40, 0, Char('s', true), nowhere, {A::Sell, 0, 40, true}},
        {"option s with one held", 0, 1, 0, Char('s', true), nowhere, {A::Sell, 0, 1, false}},
        {"a Sell click with 4 held", 0, 4, 0, click, centre(kSell), {A::Sell, 0, 4, false}},
        {"a Buy click never asks", 3000, 0, 0, option_click, centre(kBuy), {A::Buy, 0, 10, false}},
        {"a click on Done", 0, 0, 0, click, centre(kDone), {A::Leave}},
        {"Done's left edge is inside", 0, 0, 0, click, {300, 270}, {A::Leave}},
        {"Done's right edge is not", 0, 0, 0, click, {390, 280}, {}},
        {"a click on a priced row", 0, 0, 0, click, centre(Row(5)), {A::Select, 5}},
        {"the top edge of row 1 is row 1", 0, 0, 0, click, {200, 50}, {A::Select, 1}},
        {"a click on an unpriced row", 0, 0, 1, click, centre(Row(3)), {}},
        {"a click past the rows' right edge", 0, 0, 1, click, {390, 40}, {}},
        {"Return", 0, 0, 0, Kind(UiInputKind::Return), nowhere, {A::Leave}},
        {"Escape", 0, 0, 0, Kind(UiInputKind::Escape), nowhere, {A::Leave}},
        {"l", 0, 0, 0, Char('l'), nowhere, {A::Leave}},
        {"L", 0, 0, 0, Char('L'), nowhere, {A::Leave}},
        {"Down skips unpriced rows", 0, 0, 1, Kind(UiInputKind::Key, 0x66), nowhere, {A::Select, 5}},
        {"Down wraps", 0, 0, 5, Kind(UiInputKind::Key, 0x66), nowhere, {A::Select, 0}},
        {"Up wraps and skips", 0, 0, 0, Kind(UiInputKind::Key, 0x61), nowhere, {A::Select, 5}},
        {"another key", 0, 0, 0, Kind(UiInputKind::Key, 0x48), nowhere, {}},
        {"another character", 0, 0, 0, Char('x'), nowhere, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three inputs are set again for every case, so no case inherits state from the one
        // before it.
        game_->player->credits = c.credits;
        game_->bins[0] = c.held;
        market.selectedRow = c.selected;
        // This call just decides. Credits and cargo are changed elsewhere, in the modal loop that
        // acts on the decision.
        const TradeCenterDecision got = game::TradeCenterInput_Decide(*game_, market, layout, c.event, c.click);
        EXPECT_EQ(got.action, c.decision.action);
        EXPECT_EQ(got.row, c.decision.row);
        EXPECT_EQ(got.quantity, c.decision.quantity);
        EXPECT_EQ(got.ask, c.decision.ask);
    }
    // Ten is the ceiling and smaller amounts pass through unchanged.
    EXPECT_EQ(game::TradeCenter_DefaultQuantity(32000), 10);
    EXPECT_EQ(game::TradeCenter_DefaultQuantity(9), 9);
}

TEST_F(TradeCenterTest, TheFrameShowsRowsButtonsAndTheLandedScreenBehind) {
    InstallData({});
    // Has to precede Run, since the screens are recorded while the loop is publishing them.
    RecordScreens();
    game_->player->credits = 0;  // nothing can be bought: Buy and Sell are off
    // The hook stores what it reads and the checks follow after Run, because the frame's pixels
    // and the dialog's placement are current only while it is up.
    SDL_Color marker{}, selected{}, other{}, line{}, buy{}, sell{}, buy_after{}, sell_after{}, behind{};
    game::Placement placed;
    bool grey_label = false;
    OnEveryPresent([&](int pass) {
        const SDL_FRect row0 = Rect(Row(0));
        if (pass == 0) {
            placed = platform->placement;
            marker = Pixel(5, 5);
            // Five units up and left of the dialog's corner, where the landed screen must still
            // show.
            behind = At(-5, -5);
            // Canvas (13, 47), near the lower left corner of row 0 and clear of its text. The next
            // probe is the same point one row down, at (13, 67).
            selected = At(row0.x + 3, row0.y + row0.h - 3);
            other = At(row0.x + 3, row0.y + 20 + row0.h - 3);
            line = At(row0.x, row0.y + 10);
            buy = At(kBuy.left + 15, kBuy.top + 3);
            sell = At(kSell.left + 15, kSell.top + 3);
            grey_label = AnyPixel(Rect(kBuy), SDL_Color{128, 128, 128, 255});
            // Changed while the dialog is open. The second frame must then show Buy enabled, which
            // proves the button states are worked out anew for each frame.
            game_->player->credits = 1000;
            PushText("b");
        } else if (pass == 1) {
            buy_after = At(kBuy.left + 15, kBuy.top + 3);
            sell_after = At(kSell.left + 15, kSell.top + 3);
            PushEscape();
        }
    });
    EXPECT_EQ(Run(), LandedExit::BackToMenu);
    EXPECT_EQ(presents, 2);
    EXPECT_TRUE(uitest::SameRgb(marker, kMarker)) << uitest::Describe(marker);
    EXPECT_TRUE(uitest::SameRgb(behind, kLandedFill)) << uitest::Describe(behind);
    EXPECT_TRUE(uitest::SameRgb(selected, kListSelected)) << uitest::Describe(selected);
    EXPECT_TRUE(uitest::SameRgb(other, kListBackground)) << uitest::Describe(other);
    EXPECT_TRUE(uitest::SameRgb(line, kLines)) << uitest::Describe(line);
    EXPECT_TRUE(uitest::SameRgb(buy, kDisabledStrip)) << uitest::Describe(buy);
    EXPECT_TRUE(uitest::SameRgb(sell, kDisabledStrip)) << uitest::Describe(sell);
    EXPECT_TRUE(grey_label) << "the disabled Buy label is grey";
    EXPECT_TRUE(uitest::SameRgb(buy_after, kNormalStrip)) << uitest::Describe(buy_after);
    // The ten tons just bought are what enable Sell. Buy stays on as well, since the remaining 400
    // credits still afford six tons at 60.
    EXPECT_TRUE(uitest::SameRgb(sell_after, kNormalStrip)) << "food aboard: " << uitest::Describe(sell_after);
    EXPECT_EQ(game_->bins[0], 10);
    EXPECT_EQ(game_->player->credits, 1000 - 10 * 60);
    // One background draw per presented frame, matching the two presents above.
    EXPECT_EQ(landed_draws, 2);

    ASSERT_FALSE(screens.empty());
    // The first published screen belongs to the frame drawn with no credits and row 0 selected.
    const uitest::PublishedScreen& screen = screens.front();
    EXPECT_EQ(screen.id, "trade_center");
    // Elements are published in window pixels, so the expected values go through the placement
    // saved in pass 0. By now Run has returned and the dialog's placement is no longer the current
    // one.
    const game::Placement& p = placed;
    const game::ProbeScreenElement done = screen.Element("done");
    EXPECT_EQ(done.x, p.origin_x + kDone.left * p.scale);
    // Two names for the same button, so both must report the same position.
    EXPECT_EQ(screen.Element("leave").x, done.x);
    EXPECT_EQ(screen.Element("buy").width, 90.0f * p.scale);
    screen.Element("sell");
    screen.Element("window");
    const game::ProbeScreenElement row0 = screen.Element("trade.row.0");
    EXPECT_EQ(row0.extra_text, "Food");
    // Row 0 is the selected row and row 1 is not, in agreement with the two row colours checked
    // above.
    EXPECT_TRUE(row0.flag_a);
    const game::ProbeScreenElement row1 = screen.Element("trade.row.1");
    EXPECT_EQ(row1.extra_text, "Industrial");
    EXPECT_FALSE(row1.flag_a);
    // Rows without a price are looked up too: row 7 has no commodity in this data.
    screen.Element("trade.row.7");
}

TEST_F(TradeCenterTest, TheQuantityDialogBuysWhatIsTyped) {
    InstallData({});
    const std::size_t depth = platform->placement_stack.size();
    SDL_Color marker_under_dialog{};
    // The pass number runs on across both dialogs: pass 0 is the trade center and pass 1 the
    // quantity dialog. Pass 2 pushes nothing, and the Escape of pass 3 is meant for the trade
    // center, once the purchase is made.
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            // A text event carries no modifiers of its own, so the option key has to be set in
            // SDL's modifier state before the b is handled.
            SDL_SetModState(SDL_KMOD_LALT);
            PushText("b");
        } else if (pass == 1) {
            // The quantity dialog's first pass: the landed marker is still drawn behind both.
            marker_under_dialog = Pixel(5, 5);
            // Released before typing, so the digit reaches the edit field as a plain character.
            SDL_SetModState(SDL_KMOD_NONE);
            PushText("5");
            PushReturn();
        } else if (pass == 3) {
            PushEscape();
        }
    });
    EXPECT_EQ(Run(), LandedExit::BackToMenu);
    EXPECT_TRUE(uitest::SameRgb(marker_under_dialog, kMarker)) << uitest::Describe(marker_under_dialog);
    // Five is within the 16 tons that 1000 credits afford at 60, so the typed amount is bought as
    // it stands.
    EXPECT_EQ(game_->bins[0], 5);
    EXPECT_EQ(game_->player->credits, 1000 - 5 * 60);
    // Both dialogs use a placement of their own, and neither may leave one behind.
    EXPECT_EQ(platform->placement_stack.size(), depth);
}

TEST_F(TradeCenterTest, RowsClicksAndThePriceEvent) {
    InstallData({});
    // Set before Run, so the disaster is already striking in the first frame.
    game_->scenario.disasters[0].days_left = 3;
    bool event_line = false;
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            event_line = AnyPixelBut(Rect(kEvent), kLandedFill);
            ClickCanvas(Row(1));
        } else if (pass == 1) {
            ClickCanvas(Row(4));  // not traded: the selection stays
        } else if (pass == 2) {
            ClickCanvas(kSell);  // nothing held: nothing sold
        } else if (pass == 3) {
            // Buys whatever is selected by now. Industrial aboard and no Food afterwards shows
            // that the click on row 1 took effect and the one on row 4 did not undo it.
            ClickCanvas(kBuy);
        } else if (pass == 4) {
            ClickCanvas(kDone);
        }
    });
    EXPECT_EQ(Run(), LandedExit::BackToMenu);
    EXPECT_TRUE(event_line) << "the disaster's line";
    EXPECT_EQ(game_->bins[0], 0);
    EXPECT_EQ(game_->bins[1], 2) << "1000 credits buy 2 tons at 437";
    // 1000 / 437 leaves two whole tons, below the usual ten, and 126 credits remain.
    EXPECT_EQ(game_->player->credits, 1000 - 2 * 437);
}

TEST_F(TradeCenterTest, AQuitEndsTheDialog) {
    InstallData({});
    // An ASSERT leaves just the lambda, which is possible because it returns void. The distinct
    // Quit result lets a caller tell closing the program from leaving the dialog.
    OnEveryPresent([](int) { ASSERT_TRUE(testkit::PushQuit()); });
    EXPECT_EQ(Run(), LandedExit::Quit);
}

}  // namespace
