// Publishing a screen to the probe harness: each element becomes the harness's record.
#include "platform/probe_publish.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl_platform.hpp"

namespace {

// The fraction in 12.5 shows that coordinates are carried over without rounding. The fields that a
// ProbeElement has no counterpart for must come out false, empty or 0, so a reader of the record
// never meets leftover values.
TEST(ProbePublishTest, ElementBecomesRecordWithoutExtraData) {
    const game::ProbeScreenElement record =
        game::ProbeElement_ToScreenElement(game::ProbeElement{"open_pilot", SDL_FRect{12.5f, 30, 200, 40}});
    EXPECT_EQ(record.id, "open_pilot");
    EXPECT_FLOAT_EQ(record.x, 12.5f);
    EXPECT_FLOAT_EQ(record.y, 30.0f);
    EXPECT_FLOAT_EQ(record.width, 200.0f);
    EXPECT_FLOAT_EQ(record.height, 40.0f);
    EXPECT_FALSE(record.flag_a);
    EXPECT_FALSE(record.flag_b);
    EXPECT_EQ(record.extra_text, "");
    EXPECT_EQ(record.value, 0);
}

TEST(ProbePublishTest, InertHarnessKeepsNothing) {
    game::SdlPlatform platform;
    // The rectangles are mapped through a real placement, as a screen would do it, but the harness
    // must still report no screen and no elements after the call.
    const game::Placement canvas = game::Placement_FitLogicalCanvas(1024, 768, 1280, 768, 1.0f);
    game::Probe_PublishScreen(platform, "main_menu",
                              {game::ProbeElement{"new_pilot", canvas.MapRect(SDL_FRect{10, 10, 100, 20})},
                               game::ProbeElement{"quit_tesk", canvas.MapRect(SDL_FRect{10, 40, 100, 20})}});
    EXPECT_EQ(platform.probe.CurrentScreenId(), "");
    EXPECT_EQ(platform.probe.ScreenElementCount(), 0u);
}

TEST(ProbePublishTest, TestObserverSeesEachScreenAsHandedOver) {
    game::SdlPlatform platform;
    std::vector<std::string> ids;
    std::vector<std::vector<game::ProbeScreenElement>> published;
    // The observer is called even though this platform is set up no differently from the inert one
    // above. It copies the id and the elements, so that both can be checked after the calls have
    // returned.
    platform.seams.screen_published = [&](const std::string& id,
                                          const std::vector<game::ProbeScreenElement>& elements) {
        ids.push_back(id);
        published.push_back(elements);
    };
    game::Probe_PublishScreen(platform, "ui_dialog_ditl_3002", {game::ProbeElement{"ok", SDL_FRect{1, 2, 3, 4}}});
    // A screen without elements is still handed over, as an empty list.
    game::Probe_PublishScreen(platform, "text_reader", {});
    // Guards the indexing below: both vectors grow together, so two ids mean two element lists.
    ASSERT_EQ(ids, (std::vector<std::string>{"ui_dialog_ditl_3002", "text_reader"}));
    ASSERT_EQ(published[0].size(), 1u);
    EXPECT_EQ(published[0][0].id, "ok");
    EXPECT_FLOAT_EQ(published[0][0].x, 1.0f);
    EXPECT_FLOAT_EQ(published[0][0].height, 4.0f);
    EXPECT_TRUE(published[1].empty());
}

}  // namespace
