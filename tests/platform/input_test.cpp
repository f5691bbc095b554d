// Event translation of the three polls, held keys and the quit request, driven by pushed events.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "platform/sdl_platform.hpp"
#include "support/platform/headless_platform.hpp"

namespace {

using game::UiInputEvent;
using game::UiInputKind;
using testkit::HeadlessPlatformTest;

// Builds a whole expected event. The two flags default to false, so a case names them only when
// Alt or a key repeat matters.
UiInputEvent Expect(UiInputKind kind, unsigned char character, game::PcKeyCode code, bool option_held = false,
                    bool repeat = false) {
    return UiInputEvent{kind, character, code, option_held, repeat};
}

// One pushed key down and the event it should become. The event's own modifiers and SDL's modifier
// state are separate fields because the translation uses them for different things: the first
// shapes the character, the second sets option_held.
struct KeyCase {
    std::string name;
    SDL_Scancode scancode;
    SDL_Keycode key;
    SDL_Keymod event_mod;  // the modifiers the key event carries
    SDL_Keymod held_mod;   // SDL's modifier state when the poll begins
    bool repeat;
    // Empty when the key down must be swallowed without giving an event.
    std::optional<UiInputEvent> expected;
};

// gtest finds this overload through argument-dependent lookup, so it must stay in the same
// namespace as KeyCase. Failures then show the case name instead of the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyTranslationTest : public HeadlessPlatformTest, public ::testing::WithParamInterface<KeyCase> {};

// Pushes a single key down into SDL's queue, polls once and compares the result field by field, so
// that a failure names the field that differs.
TEST_P(KeyTranslationTest, TranslatesOneKeyDown) {
    const KeyCase& c = GetParam();
    // Must come before the poll, since option_held is taken from this state and not from the
    // event. RightAltHeldMarksChar carries no modifiers in its event and still expects the flag.
    SDL_SetModState(c.held_mod);
    ASSERT_TRUE(testkit::PushKeyDown(c.scancode, c.key, c.event_mod, c.repeat));
    const std::optional<UiInputEvent> event = platform->PollEvent();
    // An assertion rather than an expectation: when it holds, event and c.expected are both filled
    // or both empty, so the block below can dereference c.expected after testing only event.
    ASSERT_EQ(event.has_value(), c.expected.has_value());
    if (event.has_value()) {
        // A scoped enum does not convert to a number by itself; the casts make gtest print plain
        // integers on a mismatch.
        EXPECT_EQ(static_cast<int>(event->kind), static_cast<int>(c.expected->kind));
        EXPECT_EQ(event->character, c.expected->character);
        EXPECT_EQ(event->key_code, c.expected->key_code);
        EXPECT_EQ(event->option_held, c.expected->option_held);
        EXPECT_EQ(event->repeat, c.expected->repeat);
    }
    // One key down gives at most one event, and a dropped key is taken off the queue too. Nothing
    // may be left for a second poll.
    EXPECT_FALSE(platform->PollEvent().has_value());
}

constexpr SDL_Keymod kNone = SDL_KMOD_NONE;

// The third argument of Expect is the code of the key's place: A gives 30 with or without Caps
// Lock, while Caps Lock in the event changes 'a' to 'A'. Shift with the 1 key gives '!' and still
// code 2. Return and keypad Enter share the kind Return but keep separate codes, 28 and 0x6A. Held
// Alt sets option_held for characters only: with left Alt down 'a' expects true, Tab and Escape
// expect false.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyTranslationTest,
    ::testing::Values(
        KeyCase{"ShiftOneIsExclamation", SDL_SCANCODE_1, SDLK_1, SDL_KMOD_LSHIFT, kNone, false,
                Expect(UiInputKind::Char, '!', 2)},
        KeyCase{"LetterA", SDL_SCANCODE_A, SDLK_A, kNone, kNone, false, Expect(UiInputKind::Char, 'a', 30)},
        KeyCase{"CapsLockMakesUpperCase", SDL_SCANCODE_A, SDLK_A, SDL_KMOD_CAPS, kNone, false,
                Expect(UiInputKind::Char, 'A', 30)},
        KeyCase{"SpaceIsACharacter", SDL_SCANCODE_SPACE, SDLK_SPACE, kNone, kNone, false,
                Expect(UiInputKind::Char, ' ', 57)},
        KeyCase{"AltHeldMarksChar", SDL_SCANCODE_A, SDLK_A, SDL_KMOD_LALT, SDL_KMOD_LALT, false,
                Expect(UiInputKind::Char, 'a', 30, true)},
        KeyCase{"RightAltHeldMarksChar", SDL_SCANCODE_Q, SDLK_Q, kNone, SDL_KMOD_RALT, true,
                Expect(UiInputKind::Char, 'q', 16, true, true)},
        KeyCase{"TabIsAKey", SDL_SCANCODE_TAB, SDLK_TAB, kNone, kNone, false, Expect(UiInputKind::Key, 0, 15)},
        KeyCase{"AltIsNotReportedForKeys", SDL_SCANCODE_TAB, SDLK_TAB, kNone, SDL_KMOD_LALT, false,
                Expect(UiInputKind::Key, 0, 15)},
        KeyCase{"UpArrowHasExtendedCode", SDL_SCANCODE_UP, SDLK_UP, kNone, kNone, true,
                Expect(UiInputKind::Key, 0, 0x61, false, true)},
        KeyCase{"DeleteIsNotPrintable", SDL_SCANCODE_DELETE, SDLK_DELETE, kNone, kNone, false,
                Expect(UiInputKind::Key, 0, 0x69)},
        KeyCase{"KeypadFiveIsAKey", SDL_SCANCODE_KP_5, SDLK_KP_5, kNone, kNone, false, Expect(UiInputKind::Key, 0, 76)},
        KeyCase{"Return", SDL_SCANCODE_RETURN, SDLK_RETURN, kNone, kNone, false, Expect(UiInputKind::Return, 0, 28)},
        KeyCase{"KeypadEnterIsReturn", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, kNone, kNone, false,
                Expect(UiInputKind::Return, 0, 0x6A)},
        KeyCase{"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, kNone, SDL_KMOD_LALT, true,
                Expect(UiInputKind::Escape, 0, 1, false, true)},
        KeyCase{"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, kNone, kNone, false,
                Expect(UiInputKind::Backspace, 0, 14)},
        // The meaning comes from the layout's key, the code from the key's place.
        KeyCase{"ReturnRecognisedByKeycode", SDL_SCANCODE_A, SDLK_RETURN, kNone, kNone, false,
                Expect(UiInputKind::Return, 0, 30)},
        KeyCase{"EscapeByPlaceAloneIsAPlainKey", SDL_SCANCODE_ESCAPE, SDLK_A, kNone, kNone, false,
                Expect(UiInputKind::Key, 0, 1)},
        KeyCase{"KeyWithoutCodeIsDropped", SDL_SCANCODE_F13, SDLK_F13, kNone, kNone, false, std::nullopt},
        KeyCase{"GuiKeyIsDropped", SDL_SCANCODE_LGUI, SDLK_LGUI, kNone, kNone, false, std::nullopt}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

// Three events that translate to nothing stand in front of two that do. PollEvent has to pass over
// them within one call, because an empty result would tell the caller that the queue is exhausted.
TEST_F(HeadlessPlatformTest, PollEventSkipsWhatDoesNotTranslateAndKeepsOrder) {
    ASSERT_TRUE(testkit::PushKeyDown(SDL_SCANCODE_F13, SDLK_F13));
    ASSERT_TRUE(testkit::PushMouseButtonDown(SDL_BUTTON_RIGHT, 5, 5));
    ASSERT_TRUE(testkit::PushKeyDown(SDL_SCANCODE_LGUI, SDLK_LGUI));
    ASSERT_TRUE(testkit::PushKeyDown(SDL_SCANCODE_TAB, SDLK_TAB));
    ASSERT_TRUE(testkit::PushKeyDown(SDL_SCANCODE_B, SDLK_B));

    const auto first = platform->PollEvent();
    ASSERT_TRUE(first.has_value());
    // Tab is the fourth event pushed but the first one returned. The comparison covers the whole
    // event, including the two flags.
    EXPECT_EQ(*first, Expect(UiInputKind::Key, 0, 15));
    const auto second = platform->PollEvent();
    ASSERT_TRUE(second.has_value());
    // B was pushed after Tab, so it has to wait for the second call; the first poll may not
    // consume more than it returns.
    EXPECT_EQ(*second, Expect(UiInputKind::Char, 'b', 48));
    EXPECT_FALSE(platform->PollEvent().has_value());
}

TEST_F(HeadlessPlatformTest, ClickUpdatesBothMousePositionsFirst) {
    // A placement at window (100, 50) with two window units per logical unit.
    game::Placement placed = game::Placement_ScaledWindow(1024, 768, 2.0f);
    // The origin is moved by hand because a scaled window starts at (0, 0). With a nonzero origin
    // the test also catches a conversion that divides by the scale but forgets to subtract the
    // offset.
    placed.origin_x = 100.0f;
    placed.origin_y = 50.0f;
    platform->SetPlacement(placed);

    // A click carries the held Alt key as well, so the expected event below has option_held set.
    SDL_SetModState(SDL_KMOD_LALT);
    // The motion gives no event, so one poll passes it and goes on to the click. Its position
    // differs from the click's to show which of the two remains.
    ASSERT_TRUE(testkit::PushMouseMotion(300, 200));
    ASSERT_TRUE(testkit::PushMouseButtonDown(SDL_BUTTON_LEFT, 500, 400));
    const auto click = platform->PollEvent();
    ASSERT_TRUE(click.has_value());
    // A click has no character and no key, hence 0 and kPcKeyNone.
    EXPECT_EQ(*click, Expect(UiInputKind::Click, 0, game::kPcKeyNone, true, false));
    // The window position is the click's own 500, not the 300 of the motion before it. It is
    // already up to date when PollEvent returns, so a caller can hit-test at once.
    EXPECT_FLOAT_EQ(platform->mouse_window_x, 500.0f);
    EXPECT_FLOAT_EQ(platform->mouse_window_y, 400.0f);
    // Logical position is window position minus origin, divided by scale: (500 - 100) / 2 = 200
    // and (400 - 50) / 2 = 175.
    EXPECT_FLOAT_EQ(platform->MousePosition().x, 200.0f);
    EXPECT_FLOAT_EQ(platform->MousePosition().y, 175.0f);

    // Other buttons are consumed without moving the mouse.
    ASSERT_TRUE(testkit::PushMouseButtonDown(SDL_BUTTON_RIGHT, 10, 10));
    EXPECT_FALSE(platform->PollEvent().has_value());
    // Still the x of the left click; the right click at 10 left it alone.
    EXPECT_FLOAT_EQ(platform->mouse_window_x, 500.0f);

    // Motion alone is consumed but moves the mouse.
    ASSERT_TRUE(testkit::PushMouseMotion(102, 54));
    EXPECT_FALSE(platform->PollEvent().has_value());
    // (102 - 100) / 2 = 1 and (54 - 50) / 2 = 2. The position changes although the poll returned
    // nothing.
    EXPECT_FLOAT_EQ(platform->MousePosition().x, 1.0f);
    EXPECT_FLOAT_EQ(platform->MousePosition().y, 2.0f);
}

// Input for one menu case. The kind decides which fields count: key and repeat for a key, button
// for a click. The others are filled with zeros by the two helpers below and are not read.
struct MenuEvent {
    enum class Kind { Key, Click } kind;
    SDL_Keycode key;
    bool repeat;
    std::uint8_t button;
};

// The expected letter is empty when the main menu poll must ignore the event.
struct MenuCase {
    std::string name;
    MenuEvent event;
    std::optional<char> expected;
};

void PrintTo(const MenuCase& c, std::ostream* os) {
    *os << c.name;
}

MenuEvent MenuKey(SDL_Keycode key, bool repeat = false) {
    return MenuEvent{MenuEvent::Kind::Key, key, repeat, 0};
}
MenuEvent MenuClick(std::uint8_t button) {
    return MenuEvent{MenuEvent::Kind::Click, 0, false, button};
}

class MainMenuPollTest : public HeadlessPlatformTest, public ::testing::WithParamInterface<MenuCase> {};

// Pushes one key or click and checks the letter the menu poll answers with. A left click answers
// 'm' and must also have updated the mouse position.
TEST_P(MainMenuPollTest, ReportsMenuKeysAndClicks) {
    const MenuCase& c = GetParam();
    if (c.event.kind == MenuEvent::Kind::Key) {
        // The cases give only the layout's key, so the scancode is looked up from it. The null
        // pointer says that the modifiers needed for that key are not wanted.
        ASSERT_TRUE(testkit::PushKeyDown(SDL_GetScancodeFromKey(c.event.key, nullptr), c.event.key, SDL_KMOD_NONE,
                                         c.event.repeat));
    } else {
        ASSERT_TRUE(testkit::PushMouseButtonDown(c.event.button, 40, 30));
    }
    EXPECT_EQ(platform->PollMainMenuInput(), c.expected);
    // Ignored events are consumed as well, so the second poll finds nothing in any case.
    EXPECT_FALSE(platform->PollMainMenuInput().has_value());
    // Comparing an optional with a plain char is false when the optional is empty, so this block
    // runs for the left click alone.
    if (c.expected == 'm') {
        EXPECT_FLOAT_EQ(platform->mouse_window_x, 40.0f);
        // The test sets no placement of its own, and the logical y is expected to equal the window
        // y of 30.
        EXPECT_FLOAT_EQ(platform->MousePosition().y, 30.0f);
    }
}

// Seven letters and the left button have an answer. Unlike PollEvent, which passes repeats on with
// a flag, this poll drops them: a Q held down from an earlier screen must not answer the menu.
INSTANTIATE_TEST_SUITE_P(Cases, MainMenuPollTest,
                         ::testing::Values(MenuCase{"A", MenuKey(SDLK_A), 'a'}, MenuCase{"E", MenuKey(SDLK_E), 'e'},
                                           MenuCase{"N", MenuKey(SDLK_N), 'n'}, MenuCase{"O", MenuKey(SDLK_O), 'o'},
                                           MenuCase{"P", MenuKey(SDLK_P), 'p'}, MenuCase{"Q", MenuKey(SDLK_Q), 'q'},
                                           MenuCase{"X", MenuKey(SDLK_X), 'x'},
                                           MenuCase{"RepeatedQIsIgnored", MenuKey(SDLK_Q, true), std::nullopt},
                                           MenuCase{"OtherLetterIsIgnored", MenuKey(SDLK_Z), std::nullopt},
                                           MenuCase{"ReturnIsIgnored", MenuKey(SDLK_RETURN), std::nullopt},
                                           MenuCase{"LeftClickIsM", MenuClick(SDL_BUTTON_LEFT), 'm'},
                                           MenuCase{"RightClickIsIgnored", MenuClick(SDL_BUTTON_RIGHT), std::nullopt}),
                         [](const ::testing::TestParamInfo<MenuCase>& info) { return info.param.name; });

// The first call passes over Z and the repeated Q, answers 'e' and leaves N in the queue for the
// second call. Draining the queue here would lose a key typed quickly after another.
TEST_F(HeadlessPlatformTest, MainMenuPollStopsAtFirstAnswer) {
    ASSERT_TRUE(testkit::PushKeyDown(SDL_SCANCODE_Z, SDLK_Z));
    ASSERT_TRUE(testkit::PushKeyDown(SDL_SCANCODE_Q, SDLK_Q, SDL_KMOD_NONE, true));
    ASSERT_TRUE(testkit::PushKeyDown(SDL_SCANCODE_E, SDLK_E));
    ASSERT_TRUE(testkit::PushKeyDown(SDL_SCANCODE_N, SDLK_N));
    EXPECT_EQ(platform->PollMainMenuInput(), 'e');
    EXPECT_EQ(platform->PollMainMenuInput(), 'n');
    EXPECT_EQ(platform->PollMainMenuInput(), std::nullopt);
}

// The keys reported as held and the three flags the flight poll should derive from them.
struct FlightKeysCase {
    std::string name;
    std::set<SDL_Scancode> held;
    bool tab_without_shift;
    bool tab_with_shift;
    bool control_held;
};

void PrintTo(const FlightKeysCase& c, std::ostream* os) {
    *os << c.name;
}

class FlightPollKeysTest : public HeadlessPlatformTest, public ::testing::WithParamInterface<FlightKeysCase> {};

// These flags come from the held state of the keys, not from queued events, so the test replaces
// the key query and pushes nothing.
TEST_P(FlightPollKeysTest, ReadsTabShiftAndControl) {
    const FlightKeysCase& c = GetParam();
    // The seam stands in for SDL's keyboard state and answers true just for scancodes in the
    // case's set. The lambda refers to the test parameter, which outlives the test body.
    platform->seams.key_down = [&c](SDL_Scancode scancode) { return c.held.count(scancode) > 0; };
    // Starts from the defaults and sets only the key flags, so the comparison also requires that
    // no click and no mouse movement are reported.
    game::FlightPollResult expected;
    expected.tab_without_shift = c.tab_without_shift;
    expected.tab_with_shift = c.tab_with_shift;
    expected.control_held = c.control_held;
    EXPECT_EQ(platform->PollFlightInput(), expected);
}

// Either Shift key moves Tab from tab_without_shift to tab_with_shift, so the two are not set
// together, and Shift alone sets neither. Control is independent: right Control with Tab sets
// control_held and tab_without_shift.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlightPollKeysTest,
    ::testing::Values(FlightKeysCase{"Nothing", {}, false, false, false},
                      FlightKeysCase{"Tab", {SDL_SCANCODE_TAB}, true, false, false},
                      FlightKeysCase{"LeftShiftTab", {SDL_SCANCODE_TAB, SDL_SCANCODE_LSHIFT}, false, true, false},
                      FlightKeysCase{"RightShiftTab", {SDL_SCANCODE_TAB, SDL_SCANCODE_RSHIFT}, false, true, false},
                      FlightKeysCase{"ShiftAlone", {SDL_SCANCODE_LSHIFT}, false, false, false},
                      FlightKeysCase{"LeftControl", {SDL_SCANCODE_LCTRL}, false, false, true},
                      FlightKeysCase{"RightControlTab", {SDL_SCANCODE_RCTRL, SDL_SCANCODE_TAB}, true, false, true}),
    [](const ::testing::TestParamInfo<FlightKeysCase>& info) { return info.param.name; });

// One flight poll reads the entire queue and sums it up: the click is remembered, the mouse ends
// at its last position, and the key down gives nothing.
TEST_F(HeadlessPlatformTest, FlightPollDrainsQueueAndReportsClickAndMouse) {
    platform->SetPlacement(game::Placement_FitLogicalCanvas(512, 384, 1024, 768, 4.0f));  // scale 2
    ASSERT_TRUE(testkit::PushMouseMotion(10, 20));
    ASSERT_TRUE(testkit::PushKeyDown(SDL_SCANCODE_A, SDLK_A));
    ASSERT_TRUE(testkit::PushMouseButtonDown(SDL_BUTTON_LEFT, 100, 60));
    // Motion after the click shows that the reported position is the latest one, (300, 200), and
    // not the click's (100, 60).
    ASSERT_TRUE(testkit::PushMouseMotion(300, 200));

    game::FlightPollResult expected;
    expected.left_click = true;
    // The canvas fills the window from (0, 0) at scale 2, so window (300, 200) becomes logical
    // (150, 100).
    expected.mouse_x = 150.0f;
    expected.mouse_y = 100.0f;
    expected.mouse_window_x = 300.0f;
    expected.mouse_window_y = 200.0f;
    EXPECT_EQ(platform->PollFlightInput(), expected);
    EXPECT_FALSE(platform->PollEvent().has_value()) << "the flight poll drains the whole queue";

    // The next frame starts cleared but keeps the mouse where it was.
    expected.left_click = false;
    // The click is reported for one poll only; otherwise a single press would count again every
    // frame.
    EXPECT_EQ(platform->PollFlightInput(), expected);
}

// A set of held keys, the code asked for, and whether that code counts as held.
struct HeldCase {
    std::string name;
    std::set<SDL_Scancode> held;
    game::PcKeyCode code;
    bool expected;
};

void PrintTo(const HeldCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyHeldTest : public HeadlessPlatformTest, public ::testing::WithParamInterface<HeldCase> {};

// IsKeyHeld receives a game key code, has to find the SDL scancode for it and asks the seam about
// that key. A wrong mapping shows up as a wrong answer, since the seam knows scancodes only.
TEST_P(KeyHeldTest, AsksForTheKeyWithThatCode) {
    const HeldCase& c = GetParam();
    platform->seams.key_down = [&c](SDL_Scancode scancode) { return c.held.count(scancode) > 0; };
    EXPECT_EQ(platform->IsKeyHeld(c.code), c.expected);
}

// Keypad Enter answers to 0x6A but not to 28, so the reverse mapping keeps the two Enter keys
// apart even though both translate to the kind Return. A code that no key has, 0x1234, gives false
// whatever is held.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyHeldTest,
    ::testing::Values(HeldCase{"LetterHeld", {SDL_SCANCODE_W}, 17, true},
                      HeldCase{"OtherLetterHeld", {SDL_SCANCODE_W}, 30, false},
                      HeldCase{"KeypadEnterIsNotReturn", {SDL_SCANCODE_KP_ENTER}, 28, false},
                      HeldCase{"KeypadEnterByItsOwnCode", {SDL_SCANCODE_KP_ENTER}, 0x6A, true},
                      HeldCase{"RightAlt", {SDL_SCANCODE_RALT}, 0x6F, true},
                      HeldCase{"LeftShift", {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_Q}, 42, true},
                      HeldCase{"CodeWithoutKey", {SDL_SCANCODE_A, SDL_SCANCODE_Z, SDL_SCANCODE_SPACE}, 0x1234, false}),
    [](const ::testing::TestParamInfo<HeldCase>& info) { return info.param.name; });

// With no seam installed the queries fall through to SDL itself, which reports nothing held, and a
// flight poll with an empty queue equals a default result.
TEST_F(HeadlessPlatformTest, HeldStateComesFromSdlWithoutSeams) {
    // Nothing is pressed on the offscreen driver.
    EXPECT_FALSE(platform->IsKeyHeld(30));
    EXPECT_FALSE(platform->IsMouseButtonDown());
    EXPECT_EQ(platform->PollFlightInput(), game::FlightPollResult{});

    // Once installed, the seam's answer replaces SDL's.
    platform->seams.left_button_down = [] { return true; };
    EXPECT_TRUE(platform->IsMouseButtonDown());
}

using PollFunction = std::function<void(game::SdlPlatform&)>;

// Wraps each of the three polls in a common signature that drops its result, so one test body can
// run them all.
struct QuitCase {
    std::string name;
    PollFunction poll;
};

void PrintTo(const QuitCase& c, std::ostream* os) {
    *os << c.name;
}

class QuitTest : public HeadlessPlatformTest, public ::testing::WithParamInterface<QuitCase> {};

// The quit event itself is not returned by a poll; it only shows through QuitRequested, which must
// stay true afterwards.
TEST_P(QuitTest, QuitIsRememberedByEveryPoll) {
    EXPECT_FALSE(platform->QuitRequested());
    ASSERT_TRUE(testkit::PushQuit());
    // The key comes after the quit because PollEvent and the menu poll stop at their first answer.
    // In the other order they would return for Q and leave the quit unread.
    ASSERT_TRUE(testkit::PushKeyDown(SDL_SCANCODE_Q, SDLK_Q));
    GetParam().poll(*platform);
    EXPECT_TRUE(platform->QuitRequested());
    // Empties the queue so that the second poll meets no quit event. The flag can then only be
    // true because it was kept from the first poll.
    testkit::DiscardPendingEvents();
    GetParam().poll(*platform);
    EXPECT_TRUE(platform->QuitRequested());
}

// The casts to void state that the results are dropped on purpose; only the effect on the quit
// flag counts.
INSTANTIATE_TEST_SUITE_P(Cases, QuitTest,
                         ::testing::Values(QuitCase{"PollEvent", [](game::SdlPlatform& p) { (void)p.PollEvent(); }},
                                           QuitCase{"MainMenu",
                                                    [](game::SdlPlatform& p) { (void)p.PollMainMenuInput(); }},
                                           QuitCase{"Flight", [](game::SdlPlatform& p) { (void)p.PollFlightInput(); }}),
                         [](const ::testing::TestParamInfo<QuitCase>& info) { return info.param.name; });

}  // namespace
