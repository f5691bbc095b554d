// The mission windows' rules without a window: destinations, labels, button and text geometry,
// input decisions, the info list, selection steps and the record cost of an abort.
#include "missions/mission_window_rules.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "kit/text_writers.hpp"
#include "core/resource_loaders.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::MissionOfferAction;
using game::MissionOfferInput;
using game::MissionRect;

constexpr std::int16_t kDef = 3;  // mission 131
// The id after this one holds an empty text, for the case where the resource exists but says
// nothing.
constexpr std::int16_t kQuickBrief = 4200;

// Writes the bytes without an ending zero, so a shorter text put over a longer one would keep the
// old tail. The caller must keep offset plus length inside the raw block, as nothing is checked
// here.
void PutRaw(game::MissionDef& def, std::size_t offset, std::string_view text) {
    std::memcpy(def.raw.data() + offset, text.data(), text.size());
}

class MissionWindowRulesTest : public ::testing::Test {
protected:
    // Builds one definition and four stellars with systems, so each test only sets the fields its
    // rule reads.
    void SetUp() override {
        testkit::TablesBuilder t;
        t.Mission(static_cast<std::int16_t>(kDef + 128), "Run to <DST>");
        for (int i = 0; i < 4; ++i) {
            // The system index is 10 more than the stellar index, so a result of 11 can only be
            // the system of stellar 1 and not the stellar itself.
            t.Stellar(static_cast<std::int16_t>(128 + i)).system_index = static_cast<std::int16_t>(10 + i);
            // Governments alternate 0, 1, 0, 1, so systems 1 and 3 belong to government 1. The
            // abort test relies on this.
            t.System(static_cast<std::int16_t>(128 + i)).government = static_cast<std::int16_t>(i % 2);
        }
        game_->scenario = t.Take();
    }
    // Searches by resource id, 3 + 128 = 131, and relies on SetUp having built that mission, since
    // the result is used without a null check. Writing through the cast is allowed because the
    // scenario held by game_ is not const.
    game::MissionDef& Def() { return *const_cast<game::MissionDef*>(game::Scenario_FindMission(game_->scenario, kDef + 128)); }

    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
};

// The travel and return values are stellar indexes, while the expected value is a system index, or
// -1 for no destination.
struct DestinationCase {
    std::uint16_t flags;
    std::int16_t travel;
    std::int16_t ret;
    std::int16_t expected;
};

TEST_F(MissionWindowRulesTest, DestinationFollowsTravelThenReturnStellar) {
    // Taken from the table itself so that the two cases at its end stay there if the table size
    // changes.
    const std::int16_t stellar_count = static_cast<std::int16_t>(game_->scenario.stellars.size());
    // Flag 0x0100 turns the destination on. Only a travel value of exactly -1 passes on to the
    // return stellar; -5 or an index past the end gives no destination, even with a valid return
    // stellar beside it.
    const DestinationCase cases[] = {
        {0x0000, 1, 2, -1},                // no destination flag
        {0x0100, 1, 2, 11},                // the travel stellar's system
        {0x0100, -1, 2, 12},               // no travel stellar: the return one
        {0x0100, -1, -1, -1},              // neither
        {0x0100, -5, 2, -1},               // a negative travel stellar is not replaced
        {0x0100, stellar_count, 2, -1},    // past the table
        {0x0100, static_cast<std::int16_t>(stellar_count - 1), 2, game_->scenario.stellars.back().system_index},
    };
    for (const DestinationCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.travel << " " << c.ret);
        // The definition stores its flags as a signed number and the slot as an unsigned one, so
        // only this assignment needs the cast.
        Def().flags_primary = static_cast<std::int16_t>(c.flags);
        game_->mission_def_state[kDef].travel_stellar_id = c.travel;
        game_->mission_def_state[kDef].return_stellar_id = c.ret;
        EXPECT_EQ(game::MissionWindow_DefinitionDestination(*game_, kDef), c.expected);
        // A slot reads its own fields, never the definition's.
        game::MissionSlot& slot = game_->mission_slots[5];
        slot.flags_primary = c.flags;
        slot.travel_stellar_id = c.travel;
        slot.return_stellar_id = c.ret;
        // Clearing the definition's flag makes a wrong read visible: a slot lookup that went to
        // the definition would give -1 where 11 or 12 is expected.
        Def().flags_primary = 0;
        EXPECT_EQ(game::MissionWindow_SlotDestination(*game_, 5), c.expected);
    }
    EXPECT_EQ(game::MissionWindow_DefinitionDestination(*game_, 900), -1) << "no such definition";
    // One index on each side of the slot table; both must give "no destination" and not read
    // outside it.
    EXPECT_EQ(game::MissionWindow_SlotDestination(*game_, 16), -1);
    EXPECT_EQ(game::MissionWindow_SlotDestination(*game_, -1), -1);
}

TEST_F(MissionWindowRulesTest, LabelsComeFromTheDefinitionThenTheListThenBuiltIn) {
    std::map<std::int16_t, std::string> list;
    // Captures the list by reference, so each new assignment to it below changes what the next
    // call finds.
    const game::MissionLabelLookup lookup = [&](std::int16_t entry) -> std::optional<std::string> {
        const auto it = list.find(entry);
        return it == list.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    // The second argument says whether the mission may be declined. If so, entries 50 and 51 name
    // the two buttons; if not, entry 27 names the single one, with "Okay" built in.
    auto labels = game::MissionOffer_ChooseLabels(Def(), true, lookup);
    EXPECT_EQ(labels.accept, "Yes");
    EXPECT_EQ(labels.decline, "No");
    EXPECT_EQ(game::MissionOffer_ChooseLabels(Def(), false, lookup).accept, "Okay");

    list = {{50, ""}, {27, ""}, {51, ""}};
    EXPECT_EQ(game::MissionOffer_ChooseLabels(Def(), true, lookup).accept, "Yes") << "an empty entry counts as missing";
    EXPECT_EQ(game::MissionOffer_ChooseLabels(Def(), true, lookup).decline, "No");

    // Three different texts show which entry each button reads: accept moves from entry 50 to 27
    // when declining is not allowed.
    list = {{50, "Accept"}, {27, "Fine"}, {51, "Refuse"}};
    labels = game::MissionOffer_ChooseLabels(Def(), true, lookup);
    EXPECT_EQ(labels.accept, "Accept");
    EXPECT_EQ(labels.decline, "Refuse");
    EXPECT_EQ(game::MissionOffer_ChooseLabels(Def(), false, lookup).accept, "Fine");

    // The definition's own labels lie as plain bytes in its raw block. A first character that is a
    // digit or a blank rules the label out, and the list's text is used.
    PutRaw(Def(), game::kOfferAcceptLabelOffset, "9 lives");
    PutRaw(Def(), game::kOfferDeclineLabelOffset, " blank");
    labels = game::MissionOffer_ChooseLabels(Def(), true, lookup);
    EXPECT_EQ(labels.accept, "Accept") << "a label starting with a digit is ignored";
    EXPECT_EQ(labels.decline, "Refuse") << "a label starting with a blank is ignored";

    PutRaw(Def(), game::kOfferAcceptLabelOffset, "Sign on\0xx");
    PutRaw(Def(), game::kOfferDeclineLabelOffset, "walk away");
    // Both labels now start with a letter, so they win over the list's "Accept" and "Refuse".
    labels = game::MissionOffer_ChooseLabels(Def(), true, lookup);
    EXPECT_EQ(labels.accept, "Sign on");
    EXPECT_EQ(labels.decline, "walk away");

    // A label running to the end of the block stops there.
    std::memset(Def().raw.data() + game::kOfferDeclineLabelOffset, 'z', Def().raw.size() - game::kOfferDeclineLabelOffset);
    // With no ending zero in the block, only the block's size can end the label, so the length
    // must be exactly the bytes from the offset to the end.
    EXPECT_EQ(game::MissionOffer_ReadButtonLabel(Def(), game::kOfferDeclineLabelOffset).size(),
              Def().raw.size() - game::kOfferDeclineLabelOffset);
    PutRaw(Def(), game::kOfferRefuseScriptOffset, "B12 S140");
    EXPECT_EQ(game::MissionOffer_RefuseScript(Def()), "B12 S140");
}

TEST(MissionOfferGeometryTest, ButtonsTakeTheLabelWidth) {
    EXPECT_EQ(game::MissionOffer_ButtonWidth(20, 30), 100) << "at least 100";
    // The wider label decides: 90 + 40 = 130. For 20 and 30 the same sum gives 70, which the
    // minimum raises to 100.
    EXPECT_EQ(game::MissionOffer_ButtonWidth(90, 75), 130);
    game::MissionOfferGeometry g;
    g.item1 = MissionRect{20, 200, 80, 20};
    g.item2 = MissionRect{250, 200, 80, 20};
    g.item6 = MissionRect{135, 200, 81, 20};
    // An odd width shows the difference between the buttons: the outer two take all 131, while the
    // middle one is built from two halves of 65 and gets 130. Item 1 keeps its left edge, and item
    // 2 starts at 330 - 131 = 199.
    game::MissionOffer_SizeButtons(g, 131);
    EXPECT_EQ(g.item1, (MissionRect{20, 200, 131, 20}));
    EXPECT_EQ(g.item2, (MissionRect{199, 200, 131, 20})) << "the right edge stays at 330";
    // half = 65; x = (270 + 81) / 2 - 65 = 175 - 65 = 110; width 130.
    EXPECT_EQ(g.item6, (MissionRect{110, 200, 130, 20}));
}

TEST(MissionOfferGeometryTest, AShortTextShrinksTheWindowAndMovesItDown) {
    game::MissionOfferGeometry g;
    g.window = MissionRect{0, 0, 400, 300};
    g.item1 = MissionRect{20, 260, 100, 20};
    g.item2 = MissionRect{280, 260, 100, 20};
    g.item6 = MissionRect{150, 260, 100, 20};
    g.item3 = MissionRect{10, 20, 360, 200};
    g.item9 = MissionRect{375, 20, 16, 16};
    g.item10 = MissionRect{375, 200, 16, 16};
    // Each case works on a fresh copy, since a successful shrink changes the geometry it is given.
    game::MissionOfferGeometry shrunk = g;
    ASSERT_TRUE(game::MissionOffer_ShrinkToText(shrunk, 60.0f));
    // s = 200 - 60 - 16 = 124, d = trunc(37.2) = 37.
    EXPECT_EQ(shrunk.window, (MissionRect{0, 37, 400, 176}));
    // The text box becomes 60 + 16 = 76 high and moves down with the window, from 20 to 57.
    EXPECT_EQ(shrunk.item3, (MissionRect{10, 57, 360, 76}));
    // The buttons follow the window's lower edge: 260 - 124 + 37 = 173. Their gap to the bottom
    // stays 20, as before.
    EXPECT_EQ(shrunk.item1, (MissionRect{20, 173, 100, 20}));
    EXPECT_EQ(shrunk.item2, (MissionRect{280, 173, 100, 20}));
    EXPECT_EQ(shrunk.item6, (MissionRect{150, 173, 100, 20}));
    // Items 9 and 10 only take the downward move of 37 and do not follow the lost height, so item
    // 10 goes from 200 to 237.
    EXPECT_EQ(shrunk.item9, (MissionRect{375, 57, 16, 16}));
    EXPECT_EQ(shrunk.item10, (MissionRect{375, 237, 16, 16}));

    shrunk = g;
    ASSERT_TRUE(game::MissionOffer_ShrinkToText(shrunk, 11.0f));
    EXPECT_EQ(shrunk.item3.h, 64.0f) << "a tiny text keeps 48 + 16";

    shrunk = g;
    EXPECT_FALSE(game::MissionOffer_ShrinkToText(shrunk, 200.5f)) << "trunc(200.5) is not below 200";
    EXPECT_FALSE(game::MissionOffer_ShrinkToText(shrunk, 400.0f));
    // A refused shrink must leave the geometry as it was, because the caller may go on using it.
    EXPECT_EQ(shrunk.window, g.window);
    EXPECT_EQ(shrunk.item3, g.item3);
}

TEST(MissionOfferInputTest, KeysAndClicksDecide) {
    game::MissionOfferGeometry g;
    g.item2 = MissionRect{200, 100, 100, 20};
    g.item9 = MissionRect{300, 10, 16, 16};
    g.item10 = MissionRect{300, 80, 16, 16};
    // The accept rectangle is passed on its own and is not taken from the geometry, whose item1 is
    // left unset here.
    const MissionRect accept{20, 100, 100, 20};
    const game::MissionOfferLabels labels{"Accept", "Refuse"};
    const auto decide = [&](MissionOfferInput input, char c, float x, float y, bool allow, float offset = 0.0f,
                            float range = 0.0f, const game::MissionOfferLabels& l = {"Accept", "Refuse"}) {
        // The defaults of the helper put the scroll offset and range at 0, so a case that does not
        // name them has nothing to scroll.
        return game::MissionOffer_DecideInput(input, c, x, y, l, allow, accept, g, offset, range);
    };
    // Escape means decline and so does nothing when declining is not allowed; Return accepts in
    // either case.
    EXPECT_EQ(decide(MissionOfferInput::Escape, 0, 0, 0, true), MissionOfferAction::Decline);
    EXPECT_EQ(decide(MissionOfferInput::Escape, 0, 0, 0, false), MissionOfferAction::None);
    EXPECT_EQ(decide(MissionOfferInput::Return, 0, 0, 0, false), MissionOfferAction::Accept);
    // Letter keys compare with the first letter of each label, whatever its case, so they follow
    // the texts in use and not fixed keys.
    EXPECT_EQ(decide(MissionOfferInput::Char, 'a', 0, 0, true), MissionOfferAction::Accept);
    EXPECT_EQ(decide(MissionOfferInput::Char, 'A', 0, 0, true), MissionOfferAction::Accept);
    EXPECT_EQ(decide(MissionOfferInput::Char, 'r', 0, 0, true), MissionOfferAction::Decline);
    EXPECT_EQ(decide(MissionOfferInput::Char, 'r', 0, 0, false), MissionOfferAction::None);
    EXPECT_EQ(decide(MissionOfferInput::Char, 'x', 0, 0, true), MissionOfferAction::None);
    const game::MissionOfferLabels same{"Sure", "Skip"};
    EXPECT_EQ(decide(MissionOfferInput::Char, 's', 0, 0, true, 0, 0, same), MissionOfferAction::None)
        << "labels with one first letter have no letter keys";
    EXPECT_EQ(decide(MissionOfferInput::Return, 0, 0, 0, true, 0, 0, same), MissionOfferAction::Accept);
    EXPECT_EQ(decide(MissionOfferInput::Escape, 0, 0, 0, true, 0, 0, same), MissionOfferAction::Decline);

    // A rectangle includes its left and top edges but not its right and bottom ones: with x = 20
    // and width 100, 119.5 is inside and 120 is not.
    EXPECT_EQ(decide(MissionOfferInput::Click, 0, 20, 100, true), MissionOfferAction::Accept) << "top-left inside";
    EXPECT_EQ(decide(MissionOfferInput::Click, 0, 120, 110, true), MissionOfferAction::None) << "x = left + width";
    EXPECT_EQ(decide(MissionOfferInput::Click, 0, 119.5f, 119.5f, true), MissionOfferAction::Accept);
    EXPECT_EQ(decide(MissionOfferInput::Click, 0, 250, 110, true), MissionOfferAction::Decline);
    EXPECT_EQ(decide(MissionOfferInput::Click, 0, 250, 110, false), MissionOfferAction::None);
    EXPECT_EQ(decide(MissionOfferInput::Click, 0, 305, 15, true, 0.0f, 50.0f), MissionOfferAction::None)
        << "up at the top does nothing";
    // Scrolling up needs an offset above 0, and scrolling down an offset below the range. At 3 of
    // 50 both work; at 50 of 50 the lower arrow does nothing.
    EXPECT_EQ(decide(MissionOfferInput::Click, 0, 305, 15, true, 3.0f, 50.0f), MissionOfferAction::ScrollUp);
    EXPECT_EQ(decide(MissionOfferInput::Click, 0, 305, 85, true, 3.0f, 50.0f), MissionOfferAction::ScrollDown);
    EXPECT_EQ(decide(MissionOfferInput::Click, 0, 305, 85, true, 50.0f, 50.0f), MissionOfferAction::None);
}

TEST_F(MissionWindowRulesTest, TheListSkipsHiddenSlotsAndMarksFailedOnes) {
    // Fills the status and the slot under one index, because the list takes the hidden and failed
    // marks from the first and the definition and destination from the second.
    const auto activate = [&](std::size_t slot, std::uint16_t status_flags, bool failed) {
        game_->mission_status[slot].active = true;
        game_->mission_status[slot].flags_primary = status_flags;
        game_->mission_status[slot].failed = failed;
        game_->mission_slots[slot].template_id = kDef;
        game_->mission_slots[slot].travel_stellar_id = 2;
    };
    EXPECT_FALSE(game::MissionWindow_HasListedMission(*game_));
    // Slot 7 lies between the two slots activated later, so the final list also shows that a
    // hidden mission is skipped in the middle.
    activate(7, game::kMissionStatusHidden, false);
    EXPECT_TRUE(game::MissionInfo_BuildList(*game_).empty());
    EXPECT_FALSE(game::MissionWindow_HasListedMission(*game_)) << "hidden missions are not counted";
    activate(2, 0, false);
    activate(9, 0, true);
    game_->mission_slots[9].template_id = 700;  // no such definition
    EXPECT_TRUE(game::MissionWindow_HasListedMission(*game_));
    // The entries come in slot order, 2 and then 9, although their place in the list is 0 and 1.
    // Each entry carries its slot number, so callers must not use the list position as a slot.
    const auto list = game::MissionInfo_BuildList(*game_);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].slot, 2);
    // Only the beginning is compared, since SetUp gives the stellar no name that could be expected
    // after it.
    EXPECT_EQ(list[0].label.rfind("Run to ", 0), 0u) << list[0].label;
    EXPECT_EQ(list[0].label.find("<DST>"), std::string::npos) << "the name's tokens are expanded";
    EXPECT_FALSE(list[0].failed);
    EXPECT_EQ(list[1].slot, 9);
    // The byte 0xA5 is the bullet in the Mac Roman character set. The blank after it also ends the
    // hex escape; a letter from a to f there would be read as part of the number.
    EXPECT_EQ(list[1].label, std::string("\xA5 ")) << "a failed mission without a definition: bullet and blank";
    EXPECT_TRUE(list[1].failed);
}

TEST(MissionInfoSelectionTest, StepsWrapAtBothEnds) {
    struct Case {
        int selection, step, count, expected;
    };
    // With three entries, a step back from 0 gives 2 and a step on from 2 gives 0. A selection of
    // -1 means none, so a step on starts at 0, and an empty list always stays at -1.
    const Case cases[] = {{0, -1, 3, 2}, {2, 1, 3, 0}, {1, 1, 3, 2}, {1, -1, 3, 0}, {-1, 1, 3, 0},
                          {-1, 1, 0, -1}, {0, 1, 1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(game::MissionInfo_StepSelection(c.selection, c.step, c.count), c.expected)
            << c.selection << " " << c.step << " " << c.count;
    }
}

TEST_F(MissionWindowRulesTest, AnAbortThatCostsStandingLowersTheGovernmentsSystems) {
    // System 3 also belongs to government 1 but has no entry here, so the walk over the systems
    // has to stop at the shorter of the two tables.
    game_->legal_status.assign(3, 100);  // shorter than the system table: the rest is skipped
    game::MissionSlot& slot = game_->mission_slots[4];
    slot.completion_government = 1;
    slot.completion_reward = 3;
    slot.flags_primary = 0;
    game::MissionInfo_ApplyAbortRecordCost(*game_, 4);
    EXPECT_EQ(game_->legal_status, (std::vector<std::int16_t>{100, 100, 100})) << "no flag 0x0040: no cost";

    slot.flags_primary = 0x0040;
    game::MissionInfo_ApplyAbortRecordCost(*game_, 4);
    // The cost is five times the completion reward: 100 - 5 * 3 = 85. Systems 0 and 2 belong to
    // government 0 and keep their 100.
    EXPECT_EQ(game_->legal_status, (std::vector<std::int16_t>{100, 85, 100})) << "system 1 is government 1";

    // Without a government there is no one to offend, so the flag alone costs nothing and the 85
    // stays.
    slot.completion_government = -1;
    game::MissionInfo_ApplyAbortRecordCost(*game_, 4);
    EXPECT_EQ(game_->legal_status[1], 85);

    // Held within 16 bits instead of wrapping round.
    slot.completion_government = 1;
    // The cost is now 5000, and -30000 - 5000 = -35000 does not fit, so the value stops at -32768.
    // Wrapping round would turn a very bad record into a good one.
    slot.completion_reward = 1000;
    game_->legal_status[1] = -30000;
    game::MissionInfo_ApplyAbortRecordCost(*game_, 4);
    EXPECT_EQ(game_->legal_status[1], -32768);
    // A negative reward raises the record instead, so the upper limit needs its own check: 30000 +
    // 5000 stops at 32767.
    slot.completion_reward = -1000;
    game_->legal_status[1] = 30000;
    game::MissionInfo_ApplyAbortRecordCost(*game_, 4);
    EXPECT_EQ(game_->legal_status[1], 32767);
}

TEST_F(MissionWindowRulesTest, TheDescriptionIsTheExpandedQuickBriefOfAnActiveSlot) {
    testkit::StringArchive strings;
    strings.Resource(game::kDescResourceType, kQuickBrief, kit::DescWriter::Build("Go {G \"he\" \"she\"} now.", 0, ""))
        .Resource(game::kDescResourceType, kQuickBrief + 1, kit::DescWriter::Build("", 0, ""));
    strings.Open();
    // Both the active mark and the text id are needed; the cases below take them away one at a
    // time.
    game_->mission_status[3].active = true;
    game_->mission_slots[3].quick_brief_text_id = kQuickBrief;
    const std::string text = game::MissionInfo_Description(*game_, 3);
    // The test sets no gender, so it checks that the block is gone and does not expect one of its
    // two words.
    EXPECT_EQ(text.find('{'), std::string::npos) << text;
    EXPECT_EQ(text.rfind("Go ", 0), 0u) << text;
    game_->mission_slots[3].quick_brief_text_id = kQuickBrief + 1;
    EXPECT_EQ(game::MissionInfo_Description(*game_, 3), "") << "an empty dësc";
    // Id 0 stands for a mission without a quick brief and gives an empty description.
    game_->mission_slots[3].quick_brief_text_id = 0;
    EXPECT_EQ(game::MissionInfo_Description(*game_, 3), "");
    // The valid text is put back first, so the empty result can only come from the slot being
    // inactive.
    game_->mission_slots[3].quick_brief_text_id = kQuickBrief;
    game_->mission_status[3].active = false;
    EXPECT_EQ(game::MissionInfo_Description(*game_, 3), "") << "an inactive slot";
    EXPECT_EQ(game::MissionInfo_Description(*game_, -1), "");
}

}  // namespace
