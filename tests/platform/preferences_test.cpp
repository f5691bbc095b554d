// The classic preferences file: its exact layout, what a load honours and refuses, writes that
// never leave a half file, and the key map with its key names.
#include "platform/preferences.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/file_replace.hpp"
#include "platform/sdl_platform.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_install_root.hpp"

namespace {

namespace fs = std::filesystem;
using game::PcKeyCode;
using game::TeskPreferences;

// The default key map as documented: slot, code, key name and, for a stored slot, its file offset.
struct DefaultKey {
    // Index into TeskPreferences::key_map, and the action number that the KeyMap lookups take.
    std::size_t slot;
    PcKeyCode code;
    const char* name;
    // Byte offset of the slot's 16-bit word in the file. It is empty for a slot that the file does
    // not hold; such a slot comes back at its default after a load.
    std::optional<std::size_t> offset;
};

// Built once and shared by the tests. The rows run through slots 0 to 52 without a gap, and the
// stored ones fill all 34 words from offset 8 to offset 74. Codes may repeat: slots 36 and 46 both
// carry 0x0005, so a row must be identified by its slot and not by its code.
const std::vector<DefaultKey>& DocumentedDefaultKeys() {
    static const std::vector<DefaultKey> keys = {
        {0, 0x0011, "W", 36},         {1, 0x001F, "S", 38},        {2, 0x0039, "Space", 32},
        {3, 0x001D, "Ctrl", 34},      {4, 0x0015, "Y", 28},        {5, 0x0026, "L", 30},
        {6, 0x001C, "Return", 56},    {7, 0x001E, "A", 18},        {8, 0x0031, "N", 26},
        {9, 0x0032, "M", 68},         {10, 0x0029, "`", 40},       {11, 0x0013, "R", 42},
        {12, 0x0023, "H", 20},        {13, 0x002B, "\\", 22},      {14, 0x0024, "J", 24},
        {15, 0x0025, "K", 60},        {16, 0x0030, "B", 58},       {17, 0x002D, "X", 62},
        {18, 0x000C, "-", 64},        {19, 0x0063, "Left", 14},    {20, 0x0064, "Right", 12},
        {21, 0x0061, "Up", 8},        {22, 0x0066, "Down", 10},    {23, 0x0001, "Escape", 54},
        {24, 0x002C, "Z", 16},        {25, 0x0019, "P", 70},       {26, 0x003B, "F1", {}},
        {27, 0x003C, "F2", {}},       {28, 0x003D, "F3", {}},      {29, 0x003E, "F4", {}},
        {30, 0x0068, "Insert", {}},   {31, 0x0069, "Delete", {}},  {32, 0x0060, "Home", {}},
        {33, 0x00FF, "none", {}},     {34, 0x00FF, "none", {}},    {35, 0x0040, "F6", {}},
        {36, 0x0005, "4", {}},        {37, 0x0065, "End", {}},     {38, 0x0062, "Page Up", {}},
        {39, 0x0067, "Page Down", {}}, {40, 0x0017, "I", 72},      {41, 0x0016, "U", 66},
        {42, 0x0012, "E", 44},        {43, 0x0002, "1", {}},       {44, 0x0003, "2", {}},
        {45, 0x0004, "3", {}},        {46, 0x0005, "4", {}},       {47, 0x0006, "5", {}},
        {48, 0x0021, "F", 46},        {49, 0x0020, "D", 48},       {50, 0x002F, "V", 50},
        {51, 0x002E, "C", 52},        {52, 0x0058, "F12", 74},
    };
    return keys;
}

using PrefsFile = std::vector<std::uint8_t>;

// Stores the low byte first whatever the byte order of the machine, so 300 (0x012C) becomes 2C 01.
// The caller must keep offset + 1 inside the file, since nothing grows the vector.
void PutWord(PrefsFile& file, std::size_t offset, std::uint16_t value) {
    file[offset] = static_cast<std::uint8_t>(value & 0xFF);
    file[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The file that saving the defaults must produce, built from the documented layout alone.
PrefsFile DocumentedDefaultFile() {
    // Zero-filled first, so that a word nobody sets below, such as those at 4, 76 or 104, is
    // expected to be saved as 0.
    PrefsFile file(140, 0);
    // The tag word, which a load compares in full before it accepts the file.
    PutWord(file, 0, 105);
    // The music switch.
    PutWord(file, 2, 1);
    // The sound volume at its default of 5.
    PutWord(file, 6, 5);
    for (const DefaultKey& key : DocumentedDefaultKeys()) {
        // Slots without an offset are skipped: their defaults never show up in the file.
        if (key.offset) PutWord(file, *key.offset, key.code);
    }
    // Option words by offset. Of these, a load honours 116, 118 and 120 (landing sound, starmap
    // borders, fade to black); the word at 124 holds the greyed level, which is written but not
    // read back.
    const std::vector<std::pair<std::size_t, std::uint16_t>> options = {
        {98, 1},  {100, 1}, {102, 0}, {106, 1}, {108, 1}, {110, 1}, {112, 1},
        {114, 1}, {116, 1}, {118, 1}, {120, 0}, {122, 1}, {124, 3}};
    for (const auto& [offset, value] : options) PutWord(file, offset, value);
    return file;
}

// Gives each test its own copy, so that changing one never disturbs the expectation built from
// another.
TeskPreferences Defaults() {
    TeskPreferences prefs;
    game::Prefs_SetDefaults(prefs);
    return prefs;
}

// Preferences unlike the defaults in every field, to show what a refused load leaves alone.
TeskPreferences Unusual() {
    TeskPreferences prefs = Defaults();
    // 0x0042 is not the default of any slot, so a slot that a call has rewritten with its default
    // can be told from one it left alone.
    prefs.key_map.fill(0x0042);
    prefs.music_on = false;
    prefs.sound_volume = 2;
    prefs.greyed_level = 7;
    prefs.greyed_option_1 = false;
    prefs.greyed_option_9 = true;
    prefs.run_in_window = false;
    prefs.landing_sound = false;
    prefs.fade_to_black = true;
    prefs.starmap_borders = false;
    return prefs;
}

class PreferencesTest : public ::testing::Test {
protected:
    // Both settings outlive a test. A fault hook left in place would break the writes of the next
    // test, and the published key map points into a local TeskPreferences that is gone once the
    // test body returns.
    void TearDown() override {
        game::File_SetReplaceFaultForTesting({});
        game::KeyMap_ResetForTesting();
    }

    testkit::TempDir dir;
};

// Checks slot, code and name together, so a wrong code and a wrong name for a right code are told
// apart in the output.
TEST_F(PreferencesTest, DefaultKeyMapMatchesTheDocumentedTable) {
    const TeskPreferences prefs = Defaults();
    for (const DefaultKey& key : DocumentedDefaultKeys()) {
        EXPECT_EQ(prefs.key_map[key.slot], key.code) << "slot " << key.slot;
        EXPECT_EQ(game::KeyMap_FormatKeyName(key.code), key.name) << "slot " << key.slot;
    }
    // Slots past the documented table hold code 0. That is a different value from the unbound
    // codes 0x00FF and 0xFFFF.
    for (std::size_t slot = 53; slot < game::kKeyMapSlotCount; ++slot) {
        EXPECT_EQ(prefs.key_map[slot], 0) << "slot " << slot;
    }
    EXPECT_TRUE(prefs.music_on);
    EXPECT_EQ(prefs.sound_volume, 5);
    EXPECT_EQ(prefs.greyed_level, 3);
    EXPECT_TRUE(prefs.run_in_window);
    EXPECT_TRUE(prefs.starmap_borders);
    EXPECT_FALSE(prefs.fade_to_black);
    EXPECT_FALSE(prefs.greyed_option_9);
}

TEST_F(PreferencesTest, DefaultKeyMapTouchesNothingElse) {
    TeskPreferences prefs = Unusual();
    game::Prefs_SetDefaultKeyMap(prefs);
    TeskPreferences expected = Unusual();
    // The key map is the one difference allowed. Comparing the whole struct then catches a reset
    // that reaches into the volume or the options as well.
    expected.key_map = Defaults().key_map;
    EXPECT_EQ(prefs, expected);
}

TEST_F(PreferencesTest, SavedDefaultsAreTheDocumentedFile) {
    const PrefsFile golden = DocumentedDefaultFile();
    const auto encoded = game::Prefs_Encode(Defaults());
    // The encoder is measured against bytes laid out by this file's own table, not against a load,
    // so a mistake shared by encoder and parser cannot cancel itself out.
    EXPECT_EQ(PrefsFile(encoded.begin(), encoded.end()), golden);

    // The folder "deeper" does not exist yet, so the write has to make it before it can create the
    // file.
    const fs::path path = dir / "deeper" / "Kal Tesk Prefs.prf";
    ASSERT_TRUE(game::Prefs_Write(path, Defaults())) << "creates the missing folder";
    EXPECT_EQ(testkit::ReadFileBytes(path), golden);
}

TEST_F(PreferencesTest, RefusedFilesLeaveThePreferencesUntouched) {
    PrefsFile longer = DocumentedDefaultFile();
    // One byte too many or too few is enough to refuse a file: the size must be exactly 140.
    longer.push_back(0);
    PrefsFile shorter = DocumentedDefaultFile();
    shorter.pop_back();
    PrefsFile wrong_tag = DocumentedDefaultFile();
    PutWord(wrong_tag, 0, 104);
    PrefsFile high_tag = DocumentedDefaultFile();
    // 105 + 0x100 is stored as 69 01. Its low byte equals that of a good tag, so a check of the
    // low byte alone would let this file through.
    PutWord(high_tag, 0, 105 + 0x100);
    const std::vector<std::pair<const char*, PrefsFile>> cases = {
        {"141 bytes", longer}, {"139 bytes", shorter}, {"tag 104", wrong_tag},
        {"tag with a high byte", high_tag}, {"empty", {}}};
    for (const auto& [name, bytes] : cases) {
        const fs::path path = dir / "refused.prf";
        testkit::WriteFile(path, bytes);
        // Starts afresh for each case, so that a case which did change the preferences cannot
        // spoil the ones after it.
        TeskPreferences prefs = Unusual();
        EXPECT_FALSE(game::Prefs_Parse(path, prefs)) << name;
        EXPECT_EQ(prefs, Unusual()) << name;
    }
    TeskPreferences prefs = Unusual();
    EXPECT_FALSE(game::Prefs_Parse(dir / "missing.prf", prefs));
    // A path that exists but is not a regular file must fail in the same way as a missing one.
    EXPECT_FALSE(game::Prefs_Parse(dir.Path(), prefs)) << "a folder";
    EXPECT_EQ(prefs, Unusual());
}

TEST_F(PreferencesTest, OnlyTheHonouredWordsAreRead) {
    PrefsFile file = DocumentedDefaultFile();
    // Most of these words are 1 in the default file, so clearing them would show up if a load took
    // them. The words at 102 and 104 are 0 already; with 104 at 0, run_in_window must still come
    // back true.
    for (const std::size_t offset : {98, 100, 102, 104, 106, 108, 110, 112, 114, 122}) PutWord(file, offset, 0);
    // The load must still give the default greyed level of 3, not 9.
    PutWord(file, 124, 9);
    PutWord(file, 4, 0x7777);   // unused words are ignored too
    PutWord(file, 80, 0x1234);
    PutWord(file, 130, 0x5555);
    PutWord(file, 2, 0);        // music off
    PutWord(file, 6, 300);      // a volume no dialog would store, taken as it is
    // Two actions may share a key; the load neither refuses nor repairs the duplicate.
    PutWord(file, 8, 0x0011);   // Up's slot (21) bound to W, which slot 0 also has
    PutWord(file, 74, 0x00FF);  // F12's slot (52) unbound
    // Both unbound codes are kept as they stand in the file. Folding them into one value happens
    // later, in KeyMap_GetActionKey.
    PutWord(file, 54, 0xFFFF);  // Escape's slot (23) unbound the other way
    PutWord(file, 116, 0);
    PutWord(file, 118, 0);
    PutWord(file, 120, 2);  // any non-zero word is on

    const fs::path path = dir / "Kal Tesk Prefs.prf";
    testkit::WriteFile(path, file);
    // Starts from unusual values rather than the defaults: a field that the load forgot to reset
    // would keep its 0x0042 or its 7 and fail the comparison, instead of looking right by chance.
    TeskPreferences prefs = Unusual();
    ASSERT_TRUE(game::Prefs_Parse(path, prefs));

    TeskPreferences expected = Defaults();
    expected.music_on = false;
    expected.sound_volume = 300;
    expected.key_map[21] = 0x0011;
    expected.key_map[52] = 0x00FF;
    expected.key_map[23] = 0xFFFF;
    expected.landing_sound = false;
    expected.starmap_borders = false;
    expected.fade_to_black = true;
    EXPECT_EQ(prefs, expected) << "greyed options, greyed level and the unstored slots come back at their defaults";
}

TEST_F(PreferencesTest, RoundTripKeepsWhatTheFileHonours) {
    TeskPreferences prefs = Unusual();
    // 0x12345 loses its top bits and is read back as 0x2345, which is 9029.
    prefs.sound_volume = 0x12345;  // only the low 16 bits are stored
    const fs::path path = dir / "Kal Tesk Prefs.prf";
    ASSERT_TRUE(game::Prefs_Write(path, prefs));
    const PrefsFile bytes = testkit::ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 140u);
    // Here run_in_window is false, while the saved defaults have it true; both files are expected
    // to hold 0 in this word, so it says nothing about the setting.
    EXPECT_EQ(bytes[104] | (bytes[105] << 8), 0) << "the window mode is never written";
    // The greyed level goes out as 7, yet the loaded copy below is expected to hold 3: writing a
    // word does not mean that it is honoured.
    EXPECT_EQ(bytes[124] | (bytes[125] << 8), 7);

    TeskPreferences loaded = Defaults();
    ASSERT_TRUE(game::Prefs_Parse(path, loaded));
    TeskPreferences expected = Defaults();
    // Slots that have a place in the file bring 0x0042 back; the others are expected at their
    // defaults, although they held 0x0042 when the file was written.
    for (const std::uint8_t slot : game::kStoredKeySlotOrder) expected.key_map[slot] = 0x0042;
    expected.music_on = false;
    expected.sound_volume = 0x2345;
    expected.landing_sound = false;
    expected.fade_to_black = true;
    expected.starmap_borders = false;
    EXPECT_EQ(loaded, expected);

    // The low 16 bits of -1 are 0xFFFF. The word carries no sign, so the load gives 65535.
    prefs.sound_volume = -1;
    ASSERT_TRUE(game::Prefs_Write(path, prefs));
    ASSERT_TRUE(game::Prefs_Parse(path, loaded));
    EXPECT_EQ(loaded.sound_volume, 65535) << "read back unsigned";
}

TEST_F(PreferencesTest, FailedWritesLogAndKeepTheOldFile) {
    // A file where the folder should be: the folder cannot be made.
    testkit::WriteFile(dir / "blocked", "not a folder");
    {
        // The capture ends with this block, so the line count covers this one write and not the
        // faults tried below.
        testkit::LogCapture log;
        EXPECT_FALSE(game::Prefs_Write(dir / "blocked" / "Kal Tesk Prefs.prf", Defaults()));
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        // Searching backwards from position 0 can match at the very start alone, which makes this
        // a prefix test. The system's own reason varies between machines and so is not compared.
        EXPECT_EQ(lines[0].rfind("[ERROR] preferences: cannot create '" + (dir / "blocked").string() + "': ", 0), 0u)
            << lines[0];
        EXPECT_GT(lines[0].size(), ("[ERROR] preferences: cannot create '" + (dir / "blocked").string() + "': ").size())
            << "the system's reason follows";
    }

    const fs::path path = dir / "Kal Tesk Prefs.prf";
    // Known contents to compare against after each failed write. The write tries to store
    // Unusual(), whose bytes differ, so a half-done replacement would be noticed.
    const PrefsFile old_file = DocumentedDefaultFile();
    testkit::WriteFile(path, old_file);
    for (const auto step : {game::FileReplaceStep::Open, game::FileReplaceStep::Write, game::FileReplaceStep::Rename}) {
        // The hook answers true at the chosen step, which makes that step of the replacement fail.
        // Each round overwrites the hook of the round before, and TearDown removes the last one.
        game::File_SetReplaceFaultForTesting([step](game::FileReplaceStep at) { return at == step; });
        testkit::LogCapture log;
        EXPECT_FALSE(game::Prefs_Write(path, Unusual()));
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[ERROR] preferences: failed writing '" + path.string() + "'"}));
        EXPECT_EQ(testkit::ReadFileBytes(path), old_file);
        // No temporary file may stay behind, wherever the replacement stopped: not after a failed
        // rename either, when the new contents had already been written beside the old file.
        EXPECT_FALSE(fs::exists(game::File_ReplacementTempPath(path)));
    }
}

TEST_F(PreferencesTest, SaveAndLoadUseTheSupportFolder) {
    testkit::TempInstallRoot sandbox;
    const fs::path path = sandbox.Support() / "Kal Tesk Prefs.prf";
    // Must stop the test when it fails: going on would save to some other path than the sandbox's.
    ASSERT_EQ(game::Prefs_GetPath(), path);

    TeskPreferences prefs = Defaults();
    EXPECT_FALSE(game::Prefs_Load(prefs)) << "no file yet";
    prefs.music_on = false;
    {
        testkit::LogCapture log;
        ASSERT_TRUE(game::Prefs_Save(prefs));
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[INFO] preferences: saved '" + path.string() + "'"}));
    }
    // The default has music on, so the false checked below can come from nothing but the file.
    TeskPreferences loaded = Defaults();
    ASSERT_TRUE(game::Prefs_Load(loaded));
    EXPECT_FALSE(loaded.music_on);

    // A failed write is never reported as saved.
    game::File_SetReplaceFaultForTesting([](game::FileReplaceStep step) { return step == game::FileReplaceStep::Verify; });
    // Expecting the error as the sole line also proves that no "saved" line was logged for the
    // failed write.
    testkit::LogCapture log;
    EXPECT_FALSE(game::Prefs_Save(Defaults()));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[ERROR] preferences: failed writing '" + path.string() + "'"}));
}

TEST_F(PreferencesTest, WithoutASupportFolderNothingIsReadOrWritten) {
    testkit::TempInstallRoot sandbox;
    sandbox.FailPrefPath("no home");
    EXPECT_FALSE(game::Prefs_GetPath().has_value());
    TeskPreferences prefs = Unusual();
    // The path lookup may log its own trouble, so the test does not ask for an empty log; it just
    // rules out lines from the preferences code.
    testkit::LogCapture log;
    EXPECT_FALSE(game::Prefs_Load(prefs));
    EXPECT_FALSE(game::Prefs_Save(prefs));
    EXPECT_EQ(prefs, Unusual());
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find("preferences:"), std::string::npos) << "save and load stay silent: " << line;
    }
}

TEST_F(PreferencesTest, LookupsAnswerFromTheDefaultsUntilAMapIsPublished) {
    // Nothing has been published yet, so slot 21 answers with its default, the code for Up.
    EXPECT_EQ(game::KeyMap_GetActionKey(21), 0x0061);
    EXPECT_EQ(game::KeyMap_GetActionKey(33), game::kPcKeyNone) << "0x00FF folds to 0xFFFF";
    EXPECT_EQ(game::KeyMap_GetActionKey(53), 0x0000) << "an empty slot is code 0, not unbound";
    // Slot 81 is the last one in range and empty, so it answers 0. Index 82 is the first one past
    // the end and answers kPcKeyNone.
    EXPECT_EQ(game::KeyMap_GetActionKey(81), 0x0000);
    EXPECT_EQ(game::KeyMap_GetActionKey(82), game::kPcKeyNone);
    EXPECT_EQ(game::KeyMap_GetActionKey(1000), game::kPcKeyNone);

    TeskPreferences prefs = Defaults();
    // The map is used in place and not copied, which is why the edits below take effect without
    // another call. The array must therefore outlive its use as the active map.
    game::KeyMap_SetActive(prefs.key_map.data());
    prefs.key_map[21] = 0x0011;
    prefs.key_map[22] = 0x00FF;
    prefs.key_map[23] = 0xFFFF;
    EXPECT_EQ(game::KeyMap_GetActionKey(21), 0x0011) << "edits are seen at once";
    EXPECT_EQ(game::KeyMap_GetActionKey(22), game::kPcKeyNone);
    EXPECT_EQ(game::KeyMap_GetActionKey(23), game::kPcKeyNone);
}

TEST_F(PreferencesTest, HeldActionsAskThePlatformOnlyForBoundSlots) {
    game::SdlPlatform platform;
    std::vector<SDL_Scancode> asked;
    bool held = true;
    // Stands in for the keyboard. It records the scancode it was asked about and answers with the
    // current value of `held`, which is changed further down.
    platform.seams.key_down = [&asked, &held](SDL_Scancode scancode) {
        asked.push_back(scancode);
        return held;
    };
    TeskPreferences prefs = Defaults();
    // Unbinds slots 5 and 6, one with each of the two unbound codes; index 82 below covers the
    // out-of-range case.
    prefs.key_map[5] = 0x00FF;
    prefs.key_map[6] = 0xFFFF;
    game::KeyMap_SetActive(prefs.key_map.data());

    EXPECT_FALSE(game::KeyMap_IsActionDown(platform, 5));
    EXPECT_FALSE(game::KeyMap_IsActionDown(platform, 6));
    EXPECT_FALSE(game::KeyMap_IsActionDown(platform, 82));
    EXPECT_TRUE(asked.empty()) << "unbound slots never reach the platform";

    EXPECT_TRUE(game::KeyMap_IsActionDown(platform, 21));
    ASSERT_EQ(asked.size(), 1u);
    // Slot 21 holds 0x0061, so the lookup must have turned the stored key code into SDL's scancode
    // before asking.
    EXPECT_EQ(asked[0], SDL_SCANCODE_UP);
    held = false;
    // The same bound slot now answers false, so the result follows the platform and not merely the
    // binding.
    EXPECT_FALSE(game::KeyMap_IsActionDown(platform, 21));
}

TEST_F(PreferencesTest, KeyNames) {
    // Besides the named keys the list probes the gaps between them. A code without a name is shown
    // as "Key" with its decimal value, so 0x0054 gives "Key 84". 0xFFFE lies right below the
    // unbound 0xFFFF and must still count as an ordinary unnamed code.
    const std::vector<std::pair<PcKeyCode, std::string>> names = {
        {0x00FF, "none"},      {0xFFFF, "none"},     {0x0001, "Escape"},   {0x0002, "1"},
        {0x000B, "0"},         {0x000D, "="},        {0x000E, "Backspace"}, {0x000F, "Tab"},
        {0x0010, "Q"},         {0x001A, "["},        {0x001B, "]"},        {0x0027, ";"},
        {0x0028, "'"},         {0x002A, "LShift"},   {0x002B, "\\"},       {0x0033, ","},
        {0x0034, "."},         {0x0035, "/"},        {0x0036, "RShift"},   {0x0037, "KPad*"},
        {0x0038, "LAlt"},      {0x003A, "Caps Lock"}, {0x0044, "F10"},     {0x0045, "NumLck"},
        {0x0046, "ScrLck"},    {0x0047, "KPad7"},    {0x004A, "KPad-"},    {0x004E, "KPad+"},
        {0x0052, "KPad0"},     {0x0053, "KPad."},    {0x0057, "F11"},      {0x0058, "F12"},
        {0x006A, "KPadEnter"}, {0x006B, "RCtrl"},    {0x006C, "KPad/"},    {0x006D, "PrtScn"},
        {0x006E, "Pause"},     {0x006F, "RAlt"},     {0x0000, "Key 0"},    {0x0054, "Key 84"},
        {0x0056, "Key 86"},    {0x0059, "Key 89"},   {0x005F, "Key 95"},   {0x0070, "Key 112"},
        {0x0100, "Key 256"},   {0xFFFE, "Key 65534"}};
    for (const auto& [code, name] : names) {
        // The two functions must agree on each code, including those that have no fixed name.
        EXPECT_EQ(game::KeyMap_FormatKeyName(code), name) << "code " << code;
        EXPECT_EQ(game::KeyMap_GetKeyName(code), name) << "code " << code;
    }
    EXPECT_EQ(game::KeyMap_FormatKeyName(0x002B).size(), 1u) << "one backslash";
}

}  // namespace
