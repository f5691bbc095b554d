// The mission offer and mission info windows and their shared acceptance callback and starmap
// hand-off, driven headless: synthetic input from the present hook, the frame read back, the
// rectangles from the published probe elements.
#include "missions/windows/mission_windows.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/pict_decoder.hpp"
#include "core/resource_loaders.hpp"
#include "core/string_lookup.hpp"
#include "kit/interface_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/text_writers.hpp"
#include "missions/mission_window_rules.hpp"
#include "missions/windows/mission_window_support.hpp"
#include "platform/sdl_audio.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/platform/ui_screen_fixture.hpp"
#include "support/scenario/tables_builder.hpp"
#include "ui/text_reader.hpp"

namespace {

using game::MissionOfferResult;

// These are zero-based definition indexes. Each one's resource id is the index plus 128, and its
// offer text is 4000 plus the index; 4001 is left out on purpose for kForced.
constexpr std::int16_t kPlain = 0;     // offer with a text, both buttons
constexpr std::int16_t kForced = 1;    // flag 0x0004, no offer text
constexpr std::int16_t kForcedText = 2;  // flag 0x0004 with a text
constexpr std::int16_t kPictured = 3;  // offer text with graphic 0xffff
// Description ids from here on sit well above 4000 to 4003, so none of them is picked up as an
// offer text.
constexpr std::int16_t kBrief = 4100;
constexpr std::int16_t kCargoText = 4101;
constexpr std::int16_t kRefuseText = 4102;
constexpr std::int16_t kQuickBrief = 4103;
constexpr std::int16_t kEmptyText = 4104;
constexpr std::int16_t kPayBrief = 4105;
// Must match the number in the script written in SetUp.
constexpr std::size_t kRefuseBit = 77;
// Its green of 30 is under the threshold in Ink, so the marker can never be mistaken for text.
constexpr SDL_Color kMarker{200, 30, 160, 255};

// Builds a string list from sparse 1-based positions by filling the gaps with empty strings. For
// {5, "Done"} it writes four empty entries first, then the text, and carries on from 6. The map's
// ascending order is what makes a single pass enough.
std::vector<std::uint8_t> List(const std::map<std::uint16_t, std::string>& entries) {
    kit::StrListWriter list;
    std::uint16_t next = 1;
    for (const auto& [index, text] : entries) {
        for (; next < index; ++next) {
            list.Entry("");
        }
        list.Entry(text);
        ++next;
    }
    return list.Build();
}

SDL_FRect ElementRect(const game::ProbeScreenElement& e) { return SDL_FRect{e.x, e.y, e.width, e.height}; }

// Four definitions that differ only in offer text and flags, with a player in use and a recorder
// in place of listening to sounds. Layouts are installed per test, because several tests are about
// their absence.
class MissionWindowsTest : public uitest::UiScreenTest {
protected:
    void SetUp() override {
        UiScreenTest::SetUp();
        testkit::TablesBuilder t;
        for (std::int16_t index : {kPlain, kForced, kForcedText, kPictured}) {
            game::MissionDef& def = t.Mission(static_cast<std::int16_t>(index + 128), "Courier run");
            // The id of the brief that the acceptance callback shows. Accepting through a window
            // therefore opens a reader afterwards, which the present hooks have to close as well.
            def.value_52 = kBrief;
            def.pickup_mode = 1;
            // The id of the text shown on refusal; -1 means none, until the Escape test sets one.
            def.value_88 = -1;
            def.can_abort = true;
            const char refuse[] = "B77";
            // Copies the three characters without the literal's terminator, so the end of the
            // script depends on what raw already holds after them. Running it sets control bit 77,
            // which is how the tests tell a scripted refusal from other declines.
            std::memcpy(def.raw.data() + game::kOfferRefuseScriptOffset, refuse, 3);
        }
        // Asks the builder again for definitions the loop has made, to add the flag that removes
        // the decline choice. This has to come before Take.
        t.Mission(kForced + 128).flags_primary = 0x0004;
        t.Mission(kForcedText + 128).flags_primary = 0x0004;
        game_->scenario = t.Take();
        // Sized by slot count and not by loaded systems, since the abort test reads the standing
        // in systems 0 and 1 although none were built here.
        game_->legal_status.assign(game::kSystemSlots, 0);
        game_->player->in_use = true;
        // Keeps just the sound id, in playing order; the other arguments are ignored.
        audio_.play_observer = [this](std::int32_t id, float, float, std::int32_t) { played_.push_back(id); };
    }

    // The core archive: labels, texts and, when asked, the layouts.
    void InstallData(bool with_layouts) {
        kit::QarnWriter core;
        // Button labels by 1-based position. Only these four exist, so a label at another position
        // has to come from a default.
        core.Add(game::kStrListResourceType, 150, List({{5, "Done"}, {35, "Abort"}, {50, "Accept"}, {51, "Refuse"}}));
        core.Add(game::kDescResourceType, 4000 + kPlain,
                 kit::DescWriter::Build("Carry a sealed case to the far station, no questions asked.", 0, ""));
        core.Add(game::kDescResourceType, 4000 + kForcedText, kit::DescWriter::Build("You have no choice.", 0, ""));
        // The graphic id -1 is 0xffff when read as unsigned 16 bits, the form in which it appears
        // in the log.
        core.Add(game::kDescResourceType, 4000 + kPictured, kit::DescWriter::Build("A pictured offer.", -1, ""));
        core.Add(game::kDescResourceType, kBrief, kit::DescWriter::Build("The brief.", 0, ""));
        core.Add(game::kDescResourceType, kCargoText, kit::DescWriter::Build("Cargo aboard.", 0, ""));
        core.Add(game::kDescResourceType, kRefuseText, kit::DescWriter::Build("Suit yourself.", 0, ""));
        core.Add(game::kDescResourceType, kQuickBrief, kit::DescWriter::Build("Deliver the case.", 0, ""));
        core.Add(game::kDescResourceType, kEmptyText, kit::DescWriter::Build("", 0, ""));
        // The tag is replaced by a slot's reward, which lets a test see which slot the text was
        // built from.
        core.Add(game::kDescResourceType, kPayBrief, kit::DescWriter::Build("Pay <PAY>.", 0, ""));
        if (with_layouts) {
            // One item list serves both the plain and the pictured offer. The 1 by 1 items hold
            // numbers open: without them the lone button, the picture and the arrows would move
            // off 6, 8, 9 and 10.
            kit::DitlWriter offer;
            offer.TextItem(game::kDitlButton, {200, 20, 220, 120}, "")   // 1 accept
                .TextItem(game::kDitlButton, {200, 300, 220, 400}, "")  // 2 decline
                .TextItem(game::kDitlUserItem, {20, 20, 180, 380}, "")  // 3 text
                .TextItem(game::kDitlUserItem, {0, 0, 1, 1}, "")
                .TextItem(game::kDitlUserItem, {0, 0, 1, 1}, "")
                .TextItem(game::kDitlButton, {200, 160, 220, 260}, "")  // 6 the only button
                .TextItem(game::kDitlUserItem, {0, 0, 1, 1}, "")
                .TextItem(game::kDitlUserItem, {20, 240, 180, 400}, "")  // 8 picture
                .TextItem(game::kDitlUserItem, {20, 384, 36, 400}, "")   // 9 up
                .TextItem(game::kDitlUserItem, {164, 384, 180, 400}, "");  // 10 down
            AddDialog(core, game::kMissionOfferTextDialogId, 1016, 420, 240, offer);
            AddDialog(core, game::kMissionOfferPictureDialogId, 1020, 420, 240, offer);
            // Done is item 1 and abort item 5, with a filler at 6 so that the date stays item 7.
            kit::DitlWriter info;
            info.TextItem(game::kDitlButton, {270, 300, 290, 400}, "")   // 1 done
                .TextItem(game::kDitlUserItem, {30, 20, 150, 400}, "")   // 2 list
                .TextItem(game::kDitlUserItem, {8, 20, 24, 300}, "")     // 3 title
                .TextItem(game::kDitlUserItem, {160, 20, 260, 400}, "")  // 4 description
                .TextItem(game::kDitlButton, {270, 20, 290, 120}, "")    // 5 abort
                .TextItem(game::kDitlUserItem, {0, 0, 1, 1}, "")
                .TextItem(game::kDitlUserItem, {8, 300, 24, 400}, "");   // 7 date
            AddDialog(core, game::kMissionInfoDialogId, 1012, 420, 300, info);
            // The brief and the refusal text are shown in this reader, so it is installed with the
            // windows that lead to it.
            kit::DitlWriter reader;
            reader.TextItem(game::kDitlButton, {200, 150, 220, 250}, "")
                .TextItem(game::kDitlUserItem, {0, 0, 1, 1}, "")
                .TextItem(game::kDitlUserItem, {20, 20, 180, 380}, "")
                .TextItem(game::kDitlUserItem, {0, 0, 1, 1}, "")
                .TextItem(game::kDitlUserItem, {20, 384, 36, 400}, "")
                .TextItem(game::kDitlUserItem, {164, 384, 180, 400}, "");
            AddDialog(core, game::kTextReaderDialogId, 3003, 420, 240, reader);
        }
        Install(core);
    }

    // Takes a definition index, not a resource id. redraw_ is passed as it stands at the call, so
    // PaintMarkerBehind must run first. The call returns after the offer and any reader that
    // follows it have closed.
    MissionOfferResult Offer(std::int16_t index) {
        return game::TeskMission_RunMissionOfferWindow(*platform, audio_, *game_, index, redraw_);
    }
    void Info() { game::TeskMission_RunMissionInfoWindow(*platform, audio_, *game_, redraw_); }

    // A redraw-behind closure that paints a marker in the top-left corner of the whole window.
    void PaintMarkerBehind() {
        // Sets the whole-window placement itself, because at the time of the call the dialog's own
        // may be in force and would move the square. At 1024 by 768 and scale 1, the 20 by 20
        // corner covers pixel (5, 5), where the tests sample it.
        redraw_ = [this] {
            platform->SetPlacement(game::Placement_FitLogicalCanvas(1024, 768, 1024, 768, 1.0f));
            SDL_Renderer* renderer = platform->Renderer();
            SDL_SetRenderDrawColor(renderer, kMarker.r, kMarker.g, kMarker.b, 255);
            const SDL_FRect corner{0, 0, 20, 20};
            SDL_RenderFillRect(renderer, &corner);
        };
    }

    // Bright pixels inside a window-pixel rectangle.
    int Ink(const SDL_FRect& r) const {
        // Tests green above 128, and truncates the scaled edges to whole pixels.
        int ink = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
                ink += Pixel(x, y).g > 128 ? 1 : 0;
            }
        }
        return ink;
    }

    // Puts a mission straight into a slot without going through acceptance. The flags and the
    // reward are not touched, so a test sets them afterwards when they matter.
    void Activate(std::size_t slot, std::int16_t definition, bool can_abort) {
        game_->mission_status[slot].active = true;
        game_->mission_slots[slot].template_id = definition;
        game_->mission_slots[slot].can_abort = can_abort;
        game_->mission_slots[slot].quick_brief_text_id = kQuickBrief;
    }

    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    game::SdlAudio audio_;
    // Empty unless PaintMarkerBehind is called, so most tests run with nothing drawn behind.
    std::function<void()> redraw_;
    std::vector<std::int32_t> played_;
};

// Lets a test edit a loaded definition in place; casting const away is valid because the GameState
// itself is not const. The result is dereferenced unchecked, so the index must be one that SetUp
// loaded.
game::MissionDef& Def(game::GameState& game, std::int16_t index) {
    return *const_cast<game::MissionDef*>(game::Scenario_FindMission(game.scenario, static_cast<std::int16_t>(index + 128)));
}

TEST_F(MissionWindowsTest, TheSinkShowsTheBriefThenTheCargoTextOnlyWithPickupAtAcceptance) {
    InstallData(false);
    struct Shown {
        std::string text;
        bool starmap;
    };
    std::vector<Shown> shown;
    // The lambda's third argument is unnamed because these checks don't need it.
    const game::MissionAcceptanceSink sink = game::MakeAcceptanceSinkWithReader(
        *game_, [&](const std::string& text, bool starmap, std::uint16_t) { shown.push_back({text, starmap}); });
    sink(500);
    EXPECT_TRUE(shown.empty()) << "no such definition";

    // Set while pickup_mode is still 1, so the single text that follows shows that the mode, not a
    // missing id, holds the cargo text back.
    Def(*game_, kPlain).cargo_loaded_text = kCargoText;
    sink(kPlain);
    ASSERT_EQ(shown.size(), 1u) << "pickup 1 shows only the brief";
    EXPECT_EQ(shown[0].text, "The brief.");
    // The brief offers the starmap; the cargo text below does not.
    EXPECT_TRUE(shown[0].starmap);

    shown.clear();
    // Mode 0 loads the cargo at acceptance, so its text follows the brief.
    Def(*game_, kPlain).pickup_mode = 0;
    sink(kPlain);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, "Cargo aboard.");
    EXPECT_FALSE(shown[1].starmap);

    shown.clear();
    // Two different ways to have nothing to say: the brief exists but is empty, and 4999 was never
    // installed.
    Def(*game_, kPlain).value_52 = kEmptyText;
    Def(*game_, kPlain).cargo_loaded_text = 4999;  // missing
    sink(kPlain);
    EXPECT_TRUE(shown.empty()) << "empty and missing texts open no reader";

    // The brief of the lowest active slot holding the definition: <DL> reads that slot's deadline.
    shown.clear();
    Def(*game_, kPlain).value_52 = kBrief;
    Def(*game_, kPlain).pickup_mode = 1;
    Def(*game_, kPlain).value_52 = kPayBrief;
    // Three slots hold the same definition and are filled from the highest down, so the order of
    // filling cannot explain the result. Slot 1 is lowest but inactive, so its 555 is passed over;
    // of the active slots 2 and 6, the lower gives 111 and not 999.
    Activate(6, kPlain, true);
    Activate(2, kPlain, true);
    Activate(1, kPlain, true);
    game_->mission_status[1].active = false;
    game_->mission_slots[1].reward = 555;
    game_->mission_slots[2].reward = 111;
    game_->mission_slots[6].reward = 999;
    sink(kPlain);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Pay 111.") << "the lowest active slot of the definition";
}

// The map uses the player's navigation fields while open, so they must read the same afterwards,
// with and without a route already set. The return value reports a quit request, not a choice made
// on the map.
TEST_F(MissionWindowsTest, TheStarmapGivesBackTheNavigationFields) {
    InstallData(false);
    for (const bool armed : {false, true}) {
        SCOPED_TRACE(armed);
        game_->player->nav_mode = 3;
        game_->player->ai_secondary_target_slot = 9;
        if (armed) {
            game_->route[0] = 5;
        }
        // Copies taken before the map opens, to compare with the state after it closes.
        const auto route = game_->route;
        const auto destination = game_->destination_system_id;
        OnEveryPresent([&](int) { PushEscape(); });
        EXPECT_FALSE(game::MissionWindow_RunStarmap(*platform, *game_, -1));
        EXPECT_EQ(game_->player->nav_mode, 3);
        EXPECT_EQ(game_->player->ai_secondary_target_slot, 9);
        EXPECT_EQ(game_->route, route);
        EXPECT_EQ(game_->destination_system_id, destination);
    }
    OnEveryPresent([&](int) { platform->quit_requested = true; });
    EXPECT_TRUE(game::MissionWindow_RunStarmap(*platform, *game_, -1));
}

// Walks the outcomes that are settled before a window exists. The hook fails the test if a frame
// is drawn, and its Escape keeps such a failure from hanging.
TEST_F(MissionWindowsTest, OffersThatOpenNoWindow) {
    InstallData(false);
    OnEveryPresent([&](int) {
        ADD_FAILURE() << "no window opens";
        PushEscape();
    });
    testkit::LogCapture log;
    const std::size_t depth = platform->placement_stack.size();
    // Above the range, below it, and a plausible index with no definition loaded. All three count
    // as declined, and silently.
    for (const std::int16_t index : {std::int16_t{1000}, std::int16_t{-1}, std::int16_t{40}}) {
        EXPECT_EQ(Offer(index), MissionOfferResult::Declined) << index;
    }
    EXPECT_TRUE(log.Lines().empty()) << "invalid indexes log nothing";

    // With no way to decline and no text to read there is nothing to ask, so the mission goes
    // directly into slot 0, even without layouts.
    EXPECT_EQ(Offer(kForced), MissionOfferResult::Accepted) << "no decline and no text: accepted at once";
    EXPECT_TRUE(game_->mission_status[0].active);
    for (std::size_t slot = 0; slot < game::kMissionSlotCount; ++slot) {
        game_->mission_status[slot].active = true;
    }
    // A failed acceptance is reported apart from a refusal, so a caller can tell the two cases
    // from each other.
    EXPECT_EQ(Offer(kForced), MissionOfferResult::NotAccepted) << "no free slot";

    EXPECT_EQ(Offer(kPlain), MissionOfferResult::Declined);
    // 0x3f8 is 1016, the plain offer's dialog; the pictured one is 0x3fc, 1020. The number at the
    // end of the message is the definition index.
    EXPECT_TRUE(log.Contains("[TODO(decomp)] mission offer DLOG/DITL 0x3f8 unavailable; declining offer for misn def 0"));
    // The player was never asked, so a missing layout must not have the side effects of a refusal.
    EXPECT_FALSE(game_->control_bits.test(kRefuseBit)) << "no Refuse script without a window";
    EXPECT_EQ(Offer(kPictured), MissionOfferResult::Declined);
    EXPECT_TRUE(log.Contains("[TODO(decomp)] mission offer DLOG/DITL 0x3fc unavailable; declining offer for misn def 3"));
    EXPECT_EQ(platform->placement_stack.size(), depth);
}

TEST_F(MissionWindowsTest, ReturnAcceptsAndTheBehindStaysVisible) {
    InstallData(true);
    RecordScreens();
    PaintMarkerBehind();
    // A fixed clock makes the final check exact: closing the window restarts the frame clock at
    // the current tick, so the time spent in the dialog is not counted as one long frame.
    platform->seams.game_ticks = [] { return std::uint64_t{4321}; };
    // Set to false so that the value seen inside and the one restored afterwards differ.
    game_->mission_dialog_open = false;
    const std::size_t depth = platform->placement_stack.size();
    SDL_Color marker{};
    bool open_inside = false;
    int accept_ink = 0;
    int decline_ink = 0;
    // Pass 0 is the offer itself. Everything after it belongs to the brief's reader, since kPlain
    // carries a brief, and Escape is what closes that.
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            marker = Pixel(5, 5);
            open_inside = game_->mission_dialog_open;
            accept_ink = Ink(ElementRect(screens.back().Element("accept")));
            decline_ink = Ink(ElementRect(screens.back().Element("decline")));
            PushReturn();
        } else {
            PushEscape();  // the brief's reader
        }
    });
    EXPECT_EQ(Offer(kPlain), MissionOfferResult::Accepted);
    EXPECT_TRUE(game_->mission_status[0].active);
    EXPECT_EQ(game_->mission_slots[0].template_id, kPlain);
    EXPECT_TRUE(uitest::SameRgb(marker, kMarker)) << uitest::Describe(marker);
    EXPECT_TRUE(open_inside);
    EXPECT_FALSE(game_->mission_dialog_open) << "given back";
    EXPECT_EQ(game_->last_frame_clock_ms, 4321u);
    EXPECT_GT(accept_ink, 20) << "the accept label is drawn in its button";
    EXPECT_GT(decline_ink, 20);
    EXPECT_EQ(platform->placement_stack.size(), depth);
    // The assertion guards front() below, which is undefined on an empty list.
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.front().id, "mission_offer");
    // The short text shrank the window: item 3 (160 high) holds one line.
    const game::ProbeScreenElement window = screens.front().Element("window");
    // Probe heights are window pixels, so the dialog's 240 is scaled before the comparison.
    EXPECT_LT(window.height, 240.0f * platform->placement.scale);
}

TEST_F(MissionWindowsTest, EscapeDeclinesThroughTheRefusalTextAndScript) {
    InstallData(true);
    // Gives the refusal a text, so that declining opens a reader as a second window.
    Def(*game_, kPlain).value_88 = kRefuseText;
    std::vector<std::string> ids;
    RecordScreens();
    // The same key serves both windows: the first Escape declines the offer and a later one closes
    // the reader.
    OnEveryPresent([&](int) { PushEscape(); });
    EXPECT_EQ(Offer(kPlain), MissionOfferResult::Declined);
    EXPECT_TRUE(game_->control_bits.test(kRefuseBit));
    EXPECT_FALSE(game_->mission_status[0].active);
    bool reader_seen = false;
    for (const auto& screen : screens) {
        reader_seen = reader_seen || screen.id == "text_reader";
    }
    EXPECT_TRUE(reader_seen) << "the refusal text is shown";
}

// Escape is sent twice and must be ignored both times, because this offer has no decline. Reaching
// pass 2 proves that the window was still open for the "o".
TEST_F(MissionWindowsTest, WithoutDeclineOneCentredButtonAndEscapeDoesNothing) {
    InstallData(true);
    RecordScreens();
    int passes = 0;
    OnEveryPresent([&](int pass) {
        passes = pass;
        if (pass < 2) {
            PushEscape();
        } else if (pass == 2) {
            PushText("o");  // alone, the accept button reads "Okay"
        } else {
            // Later frames belong to the brief's reader. Quitting there does not undo the
            // acceptance, so the result is still Accepted.
            platform->quit_requested = true;
        }
    });
    EXPECT_EQ(Offer(kForcedText), MissionOfferResult::Accepted);
    EXPECT_GE(passes, 2);
    bool decline_published = false;
    for (const auto& screen : screens) {
        // The reader publishes screens too, so the search is limited to the offer's own.
        if (screen.id != "mission_offer") {
            continue;
        }
        for (const auto& element : screen.elements) {
            decline_published = decline_published || element.id == "decline";
        }
    }
    EXPECT_FALSE(decline_published);
}

// The result is the same Declined that Escape gives; the clear control bit is what shows that
// quitting is not treated as a refusal.
TEST_F(MissionWindowsTest, QuittingDeclinesWithoutTheScript) {
    InstallData(true);
    OnEveryPresent([&](int) { platform->quit_requested = true; });
    EXPECT_EQ(Offer(kPlain), MissionOfferResult::Declined);
    EXPECT_FALSE(game_->control_bits.test(kRefuseBit));
}

// Neither picture is installed. Each absence is logged and the window still opens, which is why
// the hook is needed to end it.
TEST_F(MissionWindowsTest, APicturedOfferWithoutItsPictureLogsTheId) {
    InstallData(true);
    testkit::LogCapture log;
    OnEveryPresent([&](int) { platform->quit_requested = true; });
    EXPECT_EQ(Offer(kPictured), MissionOfferResult::Declined);
    EXPECT_TRUE(log.Contains("[TODO(decomp)] mission offer variant PICT 0xffff missing; entry 8 stays unpainted"));
    EXPECT_TRUE(log.Contains("[TODO(decomp)] mission offer art backdrop PICT 0x2150 missing; using a flat window fill"));
}

// Slot 4 is visible and slot 5 hidden, so the list should show one mission, already selected when
// the window opens.
TEST_F(MissionWindowsTest, TheInfoWindowListsAndEscapeCloses) {
    InstallData(true);
    RecordScreens();
    PaintMarkerBehind();
    Activate(4, kPlain, true);
    Activate(5, kPlain, true);
    game_->mission_status[5].flags_primary = game::kMissionStatusHidden;
    // Sounds 1 and 2 have to be present to be played; they appear in played_ as 151 and 152, in
    // that order.
    game_->ui_sounds[1] = game::DecodedSound{};
    game_->ui_sounds[2] = game::DecodedSound{};
    const std::size_t depth = platform->placement_stack.size();
    SDL_Color marker{};
    int row_ink = 0;
    int description_ink = 0;
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            marker = Pixel(5, 5);
            const SDL_FRect list = ElementRect(screens.back().Element("list"));
            // A list row is 12 logical units high, scaled here to cover just the first row.
            const float row = 12.0f * platform->placement.scale;
            row_ink = Ink(SDL_FRect{list.x, list.y, list.w, row});
            description_ink = Ink(ElementRect(screens.back().Element("description")));
            PushEscape();
        }
    });
    Info();
    EXPECT_TRUE(uitest::SameRgb(marker, kMarker));
    EXPECT_GT(row_ink, 10) << "the first row shows the mission";
    EXPECT_GT(description_ink, 10) << "the first entry is selected and described";
    EXPECT_EQ(played_, (std::vector<std::int32_t>{151, 152}));
    EXPECT_EQ(platform->placement_stack.size(), depth);
    EXPECT_TRUE(game_->mission_status[4].active);
}

// The hook sends no input, so the window must close by itself. A hidden mission in an active slot
// does not count as an entry to show.
TEST_F(MissionWindowsTest, OnlyHiddenMissionsCloseAfterOneFrame) {
    InstallData(true);
    Activate(5, kPlain, true);
    game_->mission_status[5].flags_primary = game::kMissionStatusHidden;
    OnEveryPresent([&](int) {});
    Info();
    EXPECT_EQ(presents, 1);
}

// The list empties when its one mission is aborted, so the window closes without further input;
// the Escape after pass 3 is a way out if it does not.
TEST_F(MissionWindowsTest, AbortEndsTheLastMissionAndTheWindow) {
    InstallData(true);
    RecordScreens();
    Activate(4, kPlain, true);
    // With this flag on the slot, aborting costs standing with completion_government. The reward
    // of 3 becomes -15, five times as much, in system 0, which that government owns; system 1
    // belongs to government 1 and stays at 0.
    game_->mission_slots[4].flags_primary = 0x0040;
    game_->mission_slots[4].completion_government = 0;
    game_->mission_slots[4].completion_reward = 3;
    game_->scenario.systems[0].government = 0;
    game_->scenario.systems[1].government = 1;
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            const SDL_FRect abort = ElementRect(screens.back().Element("abort"));
            // The element is in window pixels, so the click uses the whole-window placement and
            // not the dialog's. Four pixels in from the corner lands inside the button.
            PushClick(game::Placement_FitLogicalCanvas(1024, 768, 1024, 768, 1.0f), abort.x + 4, abort.y + 4);
        } else if (pass > 3) {
            PushEscape();
        }
    });
    Info();
    EXPECT_FALSE(game_->mission_status[4].active);
    EXPECT_EQ(game_->legal_status[0], -15);
    EXPECT_EQ(game_->legal_status[1], 0);
}

TEST_F(MissionWindowsTest, AMissionThatCannotBeAbortedStays) {
    InstallData(true);
    RecordScreens();
    // The definition allows aborting, as SetUp made it, but the slot does not, so this also shows
    // that the slot's own value decides.
    Activate(4, kPlain, false);
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            const SDL_FRect abort = ElementRect(screens.back().Element("abort"));
            PushClick(game::Placement_FitLogicalCanvas(1024, 768, 1024, 768, 1.0f), abort.x + 4, abort.y + 4);
        } else {
            // The click leaves the window open, and Return then closes it on the next frame.
            PushReturn();
        }
    });
    Info();
    EXPECT_TRUE(game_->mission_status[4].active);
}

TEST_F(MissionWindowsTest, AnUnusableInfoLayoutOpensNothing) {
    InstallData(false);
    // The sound is made available so that an empty played_ means it was not asked for, and not
    // that there was nothing to play.
    game_->ui_sounds[1] = game::DecodedSound{};
    Activate(4, kPlain, true);
    testkit::LogCapture log;
    Info();
    EXPECT_EQ(presents, 0);
    EXPECT_TRUE(played_.empty());
    // 0x3f4 is 1012, the item list number used in InstallData. The active mission in slot 4 rules
    // out an empty list as the reason that no frame was drawn.
    EXPECT_TRUE(log.Contains("[TODO(decomp)] mission info DLOG/DITL 0x3f4 unavailable"));
}

}  // namespace
