// The manifest of the demo data: what the generator wrote, with its ids, names and counts, so that
// tests and later work read it instead of repeating constants.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace demo {

// The default seed of tesk-demo.
inline constexpr std::uint64_t kDemoDefaultSeed = 20261217;

// A scenario record: its resource id and its name (empty for the types that keep none).
struct DemoRecord {
    std::int16_t id = 0;
    std::string name;
};

struct DemoSystem {
    std::int16_t id = 0;
    std::string name;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::vector<std::int16_t> links;     // system ids
    std::vector<std::int16_t> stellars;  // stellar ids
    std::int16_t government = -1;        // government id, -1 none
    std::int16_t twin_of = -1;           // the system it shares its position with, -1 none
    std::string visibility;              // its visibility expression, empty: always visible
};

// What a stellar is, for tests that look for one of a kind.
enum class DemoStellarKind : std::uint8_t { Planet, Station, Uninhabited, Hypergate, Wormhole };

struct DemoStellar {
    std::int16_t id = 0;
    std::string name;
    std::int16_t system = 0;  // the system id that lists it
    DemoStellarKind kind = DemoStellarKind::Planet;
    std::int32_t flags = 0;
    std::uint16_t flags2 = 0;
    std::int16_t graphic = 0;                // spïn 1000 + graphic
    std::vector<std::int16_t> destinations;  // stellar ids of a gate or wormhole
};

// A rectangle on the 1024 x 768 canvas.
struct DemoRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct DemoContents {
    std::uint64_t seed = kDemoDefaultSeed;

    std::vector<DemoSystem> systems;       // ascending ids from 128, no gaps
    std::vector<DemoStellar> stellars;     // ascending ids from 128, no gaps
    std::vector<DemoRecord> nebulae;       // names are the generator's, the records keep none
    std::vector<DemoRecord> ship_classes;  // the escape pod last
    std::vector<DemoRecord> weapons;
    std::vector<DemoRecord> outfits;
    std::vector<DemoRecord> governments;
    std::vector<DemoRecord> fleets;
    std::vector<DemoRecord> dudes;
    std::vector<DemoRecord> personalities;
    std::vector<DemoRecord> missions;
    std::vector<DemoRecord> crons;
    std::vector<DemoRecord> ranks;
    std::vector<DemoRecord> junk;
    std::vector<DemoRecord> disasters;
    std::vector<DemoRecord> asteroid_types;
    std::vector<DemoRecord> impact_effects;
    std::vector<DemoRecord> char_templates;  // the default first

    std::int16_t start_system = -1;   // of the default template
    std::int16_t start_stellar = -1;  // a landable stellar with a shipyard there
    std::int16_t castaway_system = -1;  // where the castaway personality drifts
    std::int16_t uninhabited_moon = -1;  // landable, uninhabited, in the start system
    std::int16_t fee_stellar = -1;       // a planet that charges a landing fee
    std::int16_t start_port_picture = -1;  // the start port's own landing picture
    // Stellars of the start system to hail: one that forbids landing but takes bribes, one without
    // defenders that yields tribute, and one whose defenders come in waves of three.
    std::int16_t bribe_stellar = -1;
    std::int16_t tribute_stellar = -1;
    std::int16_t defended_tribute_stellar = -1;
    // The hazard system: an asteroid field of every rock type, a gun platform (a stellar with a
    // defence weapon), a star deadly to touch and a station that planet-busting shots can destroy.
    std::int16_t hazard_system = -1;
    std::int16_t gun_platform_stellar = -1;
    std::int16_t deadly_stellar = -1;
    std::int16_t destructible_stellar = -1;
    // A trading station of the start system that is always dominated: Food sells dear there, and a
    // disaster can strike its Food market.
    std::int16_t exchange_stellar = -1;
    std::int16_t escape_pod_class = 895;
    std::int16_t map_outfit = -1;                // the outfit the default template's OnStart grants
    std::int16_t honour_outfit = -1;             // the honour the default template's OnStart grants
    std::int16_t hostile_government = -1;        // hostile to all, claims no system
    std::int16_t nebula_control_bit = -1;        // the bit a mission sets and the second nebula waits for
    std::vector<std::int16_t> stellar_graphics;  // every graphic g that has a spïn 1000 + g

    // The plug-in: the string it replaces (STR# id, entry, new text) and the ship class it adds.
    std::filesystem::path plugin_file;  // relative to the install folder
    std::int16_t plugin_string_list = 0;
    std::uint16_t plugin_string_entry = 0;
    std::string plugin_string_text;
    DemoRecord plugin_ship_class;

    // The main menu's six buttons, in the order of their actions (NEW PILOT, OPEN PILOT, QUIT TESK,
    // ENTER SHIP, SET PREFS, ABOUT TESK): two columns of three.
    std::array<DemoRect, 6> menu_buttons{};

    std::filesystem::path music_file;  // relative to the install folder
    std::filesystem::path font_file;   // the system font family's file, relative to the install folder
    // Every file written, relative to the install folder, sorted.
    std::vector<std::filesystem::path> files;
    // The Todo lines a run over the folder may log (a part of the data the program reads but the
    // demo does not provide), for smoke runs that fail on any other.
    std::vector<std::string> expected_todo_lines;
};

}  // namespace demo
