// The mini-map overlay: its size and fade, the zoom keys through their latch, and clicks on the
// centre, on a link and beside them.
#include "view/minimap_overlay.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "flight/minimap_keys.hpp"
#include "scenario/game_state.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

// The size is a quarter of the width with a floor of 200: 640 / 4 is 160, so 200 wins. The fade
// goes by the ticks since the last use, the first argument less the second: opaque up to 118, then
// (150 - t) / 32, so t = 134 gives 16 / 32 = 0.5 and t = 150 gives 0.
TEST(MiniMapTest, SizeAndFade) {
    EXPECT_EQ(game::MiniMap_Size(1024.0f), 256);
    EXPECT_EQ(game::MiniMap_Size(640.0f), 200);
    EXPECT_EQ(game::MiniMap_Size(1282.0f), 321);  // 320.5 rounds up
    EXPECT_FLOAT_EQ(game::MiniMap_FadeFactor(1118, 1000), 1.0f);
    EXPECT_FLOAT_EQ(game::MiniMap_FadeFactor(1134, 1000), 0.5f);
    EXPECT_FLOAT_EQ(game::MiniMap_FadeFactor(1149, 1000), 1.0f / 32.0f);
    EXPECT_FLOAT_EQ(game::MiniMap_FadeFactor(1150, 1000), 0.0f);
    EXPECT_FLOAT_EQ(game::MiniMap_FadeFactor(900, 1000), 1.0f);  // the tick not ahead: t = 0
}

// A step multiplies the span by 4 / 3 or 3 / 4, and one that would pass a limit is dropped whole.
// The three flags are up, down and Shift. A press acts once and then latches until a call with the
// keys up, which is why all-false calls separate the presses.
TEST(MiniMapTest, ZoomKeysThroughTheLatch) {
    auto state = std::make_unique<game::GameState>();
    game::GameState& game = *state;
    game.tick_60hz = 100;
    game.minimap_zoom = 0.4f;
    game::MiniMap_Show(game);
    EXPECT_FLOAT_EQ(game.minimap_zoom, 1.0f);
    EXPECT_TRUE(game.minimap_shown);

    // 1.7777 x 4 / 3 = 2.370, which is still allowed; one more step would reach 3.16 and is
    // refused below.
    game.minimap_zoom = 1.7777f;
    game.tick_60hz = 110;
    game::MiniMap_HandleZoomKeys(game, true, false, false);
    EXPECT_NEAR(game.minimap_zoom, 2.370f, 0.001f);
    // The step also restarts the fade, which counts from this tick.
    EXPECT_EQ(game.minimap_last_use_tick, 110u);
    ASSERT_EQ(game.ui_sound_requests.size(), 1u);
    EXPECT_EQ(game.ui_sound_requests[0], (game::UiSoundEvent{0, 1}));
    game::MiniMap_HandleZoomKeys(game, true, false, false);  // still held: once only
    game::MiniMap_HandleZoomKeys(game, false, false, false);
    game::MiniMap_HandleZoomKeys(game, true, false, false);  // pressed again, but at the limit
    EXPECT_NEAR(game.minimap_zoom, 2.370f, 0.001f);
    EXPECT_EQ(game.ui_sound_requests.size(), 1u);

    game.minimap_zoom = 0.5625f;
    // Releases the key of the last press above, so that Shift alone is what blocks the next one.
    game::MiniMap_HandleZoomKeys(game, false, false, false);
    game::MiniMap_HandleZoomKeys(game, false, true, true);  // Shift blocks and latches
    EXPECT_FLOAT_EQ(game.minimap_zoom, 0.5625f);
    game::MiniMap_HandleZoomKeys(game, false, true, false);
    EXPECT_FLOAT_EQ(game.minimap_zoom, 0.5625f);  // the latch from the blocked press
    game::MiniMap_HandleZoomKeys(game, false, false, false);
    game::MiniMap_HandleZoomKeys(game, false, true, false);
    EXPECT_NEAR(game.minimap_zoom, 0.4219f, 0.0001f);
    game::MiniMap_HandleZoomKeys(game, false, false, false);
    game::MiniMap_HandleZoomKeys(game, false, true, false);
    EXPECT_NEAR(game.minimap_zoom, 0.4219f, 0.0001f);
    // Two sounds in all, one for the step up and one for the step down: held, refused and blocked
    // presses add none.
    EXPECT_EQ(game.ui_sound_requests.size(), 2u);

    // No key is down here: the same call also hides a map left unused for 501 ticks, long after
    // the fade has ended at 150.
    game.tick_60hz = game.minimap_last_use_tick + 501;
    game::MiniMap_HandleZoomKeys(game, false, false, false);
    EXPECT_FALSE(game.minimap_shown);
}

// System 128 at (0, 0) links to 129 at (40, -20); a 1024 x 768 window: a 256-pixel map at scale 1.
class MiniMapClickTest : public testkit::HeadlessPlatformTest {
protected:
    void SetUp() override {
        HeadlessPlatformTest::SetUp();
        testkit::TablesBuilder tables;
        game::StarSystem& home = tables.System(128, "Home");
        // The link sits in slot 1, the number that travel_slot must show after a click on it.
        home.links = {-1, 129, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
        game::StarSystem& next = tables.System(129, "Next");
        next.x = 40;
        next.y = -20;
        tables.FinishGalaxy();
        game_->scenario = tables.Take();
        // An index into the systems, not an id: 128 is 0 and 129 is 1. The selections below start
        // filled so that a click on the centre can be seen to clear them.
        game_->player->current_system_id = 0;
        game_->selected_stellar_id = 130;
        game_->destination_system_id = 1;
        game_->starmap_destination_system_id = 1;
        game::MiniMap_Show(*game_);
    }
    // Answers: 0 the map takes no click, 1 outside the map, 2 the centre, 3 a link, 4 on the map
    // but on neither.
    int Click(float x, float y) { return game::MiniMap_HandleClick(*game_, *platform, x, y); }

    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
};

TEST_F(MiniMapClickTest, CentreLinksAndOutside) {
    EXPECT_EQ(Click(300.0f, 10.0f), 1);
    EXPECT_EQ(Click(128.0f + 9.0f, 128.0f + 9.0f), 4);  // past the centre's reach, on no link
    EXPECT_EQ(game_->destination_system_id, 1);
    // An offset of 8 counts on both axes at once, a distance of over 11, so the reach is a square
    // and not a circle.
    EXPECT_EQ(Click(128.0f + 8.0f, 128.0f - 8.0f), 2);
    EXPECT_EQ(game_->destination_system_id, -1);
    EXPECT_EQ(game_->starmap_destination_system_id, -1);
    EXPECT_EQ(game_->selected_stellar_id, -1);
    EXPECT_EQ(game_->player->nav_mode, 3);
    EXPECT_EQ(game_->ui_sound_requests.back(), (game::UiSoundEvent{2, 1}));

    // The link is drawn at (168, 108); reach 12 at span 1, 8 below 0.5.
    EXPECT_EQ(Click(168.0f + 12.0f, 108.0f - 12.0f), 3);
    // The link brings back the destination that the centre click cleared.
    EXPECT_EQ(game_->destination_system_id, 1);
    EXPECT_EQ(game_->starmap_destination_system_id, 1);
    EXPECT_EQ(game_->travel_slot, 1);
    // A smaller span spreads the map: 40 / 0.45 = 88.9, cut to 88.
    game_->minimap_zoom = 0.45f;  // the link at (128 + 88, 128 - 44) = (216, 84)
    EXPECT_EQ(Click(216.0f + 9.0f, 84.0f), 4);
    EXPECT_EQ(Click(216.0f + 8.0f, 84.0f), 3);

    // A running jump turns away even a click on the centre. The timer goes back to 0 afterwards so
    // that the hidden map is tested alone.
    game_->player->hyperspace_jump_timer = 1.0f;
    EXPECT_EQ(Click(128.0f, 128.0f), 0);
    game_->player->hyperspace_jump_timer = 0.0f;
    game_->minimap_shown = false;
    EXPECT_EQ(Click(128.0f, 128.0f), 0);
}

TEST_F(MiniMapClickTest, DrawsTheSquareUntilTheFadeEnds) {
    game_->scenario.systems[0].colour = 0x204060;
    game::MiniMapOverlay overlay;
    SDL_Renderer* renderer = platform->Renderer();
    // White under the overlay tells untouched pixels (255) from the fill and the black outline.
    // The tick is set before drawing because the fade is worked out from it.
    auto draw_at = [&](std::uint32_t tick) {
        game_->tick_60hz = tick;
        SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
        SDL_RenderClear(renderer);
        overlay.Draw(*platform, *game_);
        return testkit::ReadWindowFrame(renderer);
    };
    const std::uint32_t shown = game_->minimap_last_use_tick;
    testkit::WindowFrame frame = draw_at(shown + 10);
    // Away from the centre and the link, so only the square's fill is read.
    const SDL_Color fill = frame.At(30, 200);
    EXPECT_EQ(fill.r, 0x20);
    EXPECT_EQ(fill.g, 0x40);
    EXPECT_EQ(fill.b, 0x60);
    EXPECT_EQ(frame.At(0, 0).r, 0);  // the outline (black until a colour style gives one)
    EXPECT_EQ(frame.At(255, 255).r, 0);
    EXPECT_EQ(frame.At(256, 100).r, 255);  // 256 wide at 1024
    EXPECT_EQ(frame.At(100, 256).r, 255);

    // The fade factor reaches 0 at 150 ticks, yet drawing leaves minimap_shown alone; the zoom-key
    // call is what clears it.
    frame = draw_at(shown + 150);  // still shown, but faded out
    EXPECT_TRUE(game_->minimap_shown);
    EXPECT_EQ(frame.At(30, 200).r, 255);
}

}  // namespace

