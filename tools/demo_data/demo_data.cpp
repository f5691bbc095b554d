// Runs the areas of the demo data in their fixed order over one seeded generator, then writes the
// core archive, the plug-in and the folders.
#include "demo_data/demo_data.hpp"

#include <algorithm>
#include <exception>
#include <string>
#include <system_error>
#include <vector>

#include "core/string_lookup.hpp"
#include "demo_data/demo_areas.hpp"
#include "kit/byte_writer.hpp"
#include "kit/mac_container_writer.hpp"
#include "kit/text_writers.hpp"

namespace demo {

namespace {

// Turns one seed into a complete demo install: two archives held in memory and a manifest that
// describes them. Generate passes the same manifest and core archive through each area in turn, so
// a later area can build on ids an earlier one recorded, and then fills the plug-in archive.
// Describe keeps just the manifest, while Write also puts the archives, the music and the font on
// disk and returns the manifest once they are written.
struct Generated {
    DemoContents contents;
    DemoArchive core;
    DemoArchive plugin;
};

constexpr std::int16_t kPluginShipClassId = 135;
constexpr std::int16_t kPluginStringList = 1000;

Generated Generate(std::uint64_t seed) {
    Generated out;
    out.contents.seed = seed;
    DemoRandom random(seed);
    // One generator per area, forked in this order, so that a change inside one area leaves the
    // others' draws alone.
    DemoRandom ships = random.Fork();
    DemoRandom people = random.Fork();
    DemoRandom galaxy = random.Fork();
    DemoRandom missions = random.Fork();
    DemoRandom art = random.Fork();
    DemoRandom sounds = random.Fork();
    DemoRandom strings = random.Fork();
    DemoRandom dialogs = random.Fork();
    DemoShips_Add(ships, out.contents, out.core);
    DemoPeople_AddFactions(people, out.contents, out.core);
    DemoGalaxy_Add(galaxy, out.contents, out.core);
    DemoPeople_AddMissionsAndTemplates(missions, out.contents, out.core);
    DemoArt_AddInterface(art, out.contents, out.core);
    DemoSounds_Add(sounds, out.contents, out.core);
    DemoStrings_Add(strings, out.contents, out.core);
    DemoDialogs_Add(dialogs, out.contents, out.core);
    // Runs late because it reads the stellars, governments, start port and landing picture from
    // the manifest. It draws no random numbers, so sharing the dialogs' generator shifts nothing.
    DemoBar_Add(dialogs, out.contents, out.core);

    // The plug-in: a new ship class, and the arrival messages with their first entry replaced.
    DemoShips_AddPluginClass(out.plugin, out.contents, kPluginShipClassId);
    out.contents.plugin_string_list = kPluginStringList;
    // Entries count from 1, so this names the first Entry call below, which takes its text from
    // the manifest field to keep the two equal.
    out.contents.plugin_string_entry = 1;
    out.contents.plugin_string_text = "Traffic control: the Skiff racing circuit welcomes you.";
    out.plugin.Add(game::kStrListResourceType, kPluginStringList,
                   kit::StrListWriter()
                       .Entry(out.contents.plugin_string_text)
                       .Entry("Warning: asteroid fields reported near the inner worlds.")
                       .Entry("Beacon: this system is under Concord protection.")
                       .Build(),
                   "arrival messages");
    out.contents.plugin_file = std::filesystem::path("Tesk Plug-ins") / "Skiff Circuit";

    out.contents.music_file = std::filesystem::path("Tesk Files") / "Tesk Music.mp3";
    // Lines the program logs at that level whatever the data hold.
    out.contents.expected_todo_lines = {
        "radar static: ppat lookup uses first-match archive order, not the original newest-first order (ppat 128 only)",
        "text-reader Esc/Enter closes; the original exits only via Done (0x004982a0)",
    };
    out.contents.font_file = "Charcoal.ttf";
    out.contents.files = {"Tesk.rez", out.contents.plugin_file, out.contents.music_file, out.contents.font_file};
    // Paths compare folder by folder, and a space sorts before a dot: Charcoal.ttf, the music in
    // Tesk Files, the plug-in in Tesk Plug-ins, then Tesk.rez.
    std::sort(out.contents.files.begin(), out.contents.files.end());
    return out;
}

}  // namespace

// Does the full generation and discards both archives, so it costs as much as Write without the
// file output.
DemoContents DemoData_Describe(std::uint64_t seed) {
    return Generate(seed).contents;
}

std::optional<DemoContents> DemoData_Write(const std::filesystem::path& root, std::uint64_t seed) {
    Generated generated = Generate(seed);
    std::error_code error;
    // Creates root as well when it is absent; folders that already exist are no error, so a second
    // run over the same root gets past this step.
    std::filesystem::create_directories(root / "Tesk Files", error);
    if (error) return std::nullopt;
    try {
        kit::WriteFileBytes(root / "Tesk.rez", generated.core.BuildQarn());
        kit::MacBinaryOptions options;
        options.name = "Skiff Circuit";
        kit::WriteFileBytes(root / generated.contents.plugin_file,
                            kit::MacBinaryWrap(generated.plugin.BuildFork(), options));
        kit::WriteFileBytes(root / generated.contents.music_file, DemoSounds_MusicTrack());
        kit::WriteFileBytes(root / generated.contents.font_file, DemoFont_SystemFont());
    } catch (const std::exception&) {
        // Files written before the failure stay on disk.
        return std::nullopt;
    }
    // A member of a local is not moved implicitly, so without std::move the whole manifest would
    // be copied.
    return std::move(generated.contents);
}

}  // namespace demo
