// The scancode to key-code table, built once at compile time.
#include "platform/pc_key_code.hpp"

#include <array>

namespace game {

namespace {

// One entry for each scancode index SDL defines, 0 to 511, so a lookup is a plain array index with
// no search.
constexpr std::size_t kScancodeCount = SDL_SCANCODE_COUNT;

// Rows may stand in any order, since each is placed by its scancode. If a scancode appeared twice,
// the later row would win without a warning.
struct KeyRow {
    SDL_Scancode scancode;
    // Must differ between rows, or a binding could not tell the two keys apart. Up and keypad 8
    // share set-1 code 72, so the keypad key keeps 72 and Up takes 0x61.
    PcKeyCode code;
};

// clang-format off
constexpr KeyRow kKeyRows[] = {
    // Letters, in scancode order.
    {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_B, 48}, {SDL_SCANCODE_C, 46}, {SDL_SCANCODE_D, 32}, {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_F, 33}, {SDL_SCANCODE_G, 34}, {SDL_SCANCODE_H, 35}, {SDL_SCANCODE_I, 23}, {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37}, {SDL_SCANCODE_L, 38}, {SDL_SCANCODE_M, 50}, {SDL_SCANCODE_N, 49}, {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25}, {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_R, 19}, {SDL_SCANCODE_S, 31}, {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_U, 22}, {SDL_SCANCODE_V, 47}, {SDL_SCANCODE_W, 17}, {SDL_SCANCODE_X, 45}, {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_Z, 44},
    // Digits of the main block.
    {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_2, 3}, {SDL_SCANCODE_3, 4}, {SDL_SCANCODE_4, 5}, {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7}, {SDL_SCANCODE_7, 8}, {SDL_SCANCODE_8, 9}, {SDL_SCANCODE_9, 10}, {SDL_SCANCODE_0, 11},
    // Main block.
    {SDL_SCANCODE_RETURN, 28}, {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_SPACE, 57}, {SDL_SCANCODE_MINUS, 12}, {SDL_SCANCODE_EQUALS, 13}, {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27}, {SDL_SCANCODE_BACKSLASH, 43}, {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40}, {SDL_SCANCODE_GRAVE, 41}, {SDL_SCANCODE_COMMA, 51}, {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53}, {SDL_SCANCODE_CAPSLOCK, 58},
    // Function keys.
    {SDL_SCANCODE_F1, 59}, {SDL_SCANCODE_F2, 60}, {SDL_SCANCODE_F3, 61}, {SDL_SCANCODE_F4, 62}, {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64}, {SDL_SCANCODE_F7, 65}, {SDL_SCANCODE_F8, 66}, {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68}, {SDL_SCANCODE_F11, 87}, {SDL_SCANCODE_F12, 88},
    // Extended keys share their set-1 code with another key, so they get codes of their own.
    {SDL_SCANCODE_HOME, 0x60}, {SDL_SCANCODE_UP, 0x61}, {SDL_SCANCODE_PAGEUP, 0x62}, {SDL_SCANCODE_LEFT, 0x63},
    {SDL_SCANCODE_RIGHT, 0x64}, {SDL_SCANCODE_END, 0x65}, {SDL_SCANCODE_DOWN, 0x66}, {SDL_SCANCODE_PAGEDOWN, 0x67},
    {SDL_SCANCODE_INSERT, 0x68}, {SDL_SCANCODE_DELETE, 0x69}, {SDL_SCANCODE_KP_ENTER, 0x6A},
    {SDL_SCANCODE_RCTRL, 0x6B}, {SDL_SCANCODE_KP_DIVIDE, 0x6C}, {SDL_SCANCODE_PRINTSCREEN, 0x6D},
    {SDL_SCANCODE_PAUSE, 0x6E}, {SDL_SCANCODE_RALT, 0x6F},
    // Lock keys and the keypad.
    {SDL_SCANCODE_SCROLLLOCK, 70}, {SDL_SCANCODE_NUMLOCKCLEAR, 69}, {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_KP_MINUS, 74}, {SDL_SCANCODE_KP_PLUS, 78}, {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73}, {SDL_SCANCODE_KP_4, 75}, {SDL_SCANCODE_KP_5, 76}, {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_1, 79}, {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_3, 81}, {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
    // Modifiers (right Control and right Alt are extended keys, above).
    {SDL_SCANCODE_LCTRL, 29}, {SDL_SCANCODE_LSHIFT, 42}, {SDL_SCANCODE_LALT, 56}, {SDL_SCANCODE_RSHIFT, 54},
};
// clang-format on

constexpr std::array<PcKeyCode, kScancodeCount> BuildTable() {
    std::array<PcKeyCode, kScancodeCount> table{};
    // The braces above leave zeros, which differ from kPcKeyNone (0xFFFF). Without this fill, a
    // key with no row, such as F13, would yield code 0 instead of "no key".
    for (auto& code : table) {
        code = kPcKeyNone;
    }
    for (const KeyRow& row : kKeyRows) {
        // SDL_SCANCODE_A is 4, so its row sets table[4] to 30. The table is a compile-time
        // constant, so a scancode past its end stops the build rather than writing out of bounds.
        table[static_cast<std::size_t>(row.scancode)] = row.code;
    }
    return table;
}

// Being constexpr, the table is ready before any start-up code runs and is never written
// afterwards.
constexpr std::array<PcKeyCode, kScancodeCount> kTable = BuildTable();

}  // namespace

PcKeyCode PcKeyCode_FromScancode(SDL_Scancode scancode) {
    const auto index = static_cast<std::size_t>(scancode);
    // Scancodes are checked before indexing: -1 turns into a huge index and 512 is one past the
    // end, so both give kPcKeyNone.
    if (static_cast<int>(scancode) < 0 || index >= kTable.size()) {
        return kPcKeyNone;
    }
    // Can still be kPcKeyNone for a valid scancode without a row, so callers cannot tell that from
    // an out-of-range value.
    return kTable[index];
}

}  // namespace game
