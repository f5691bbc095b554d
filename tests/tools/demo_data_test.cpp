// The demo data: the same bytes from the same seed; an install folder that loads through the
// program's own readers without a warning; every resource of a type the program reads decodes;
// every reference between records resolves; and the galaxy has the shape players and later tests
// rely on. Each check runs for the default seed and for another one.
#include "demo_data/demo_areas.hpp"
#include "demo_data/demo_data.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ai/ai_codes.hpp"
#include "ai/ai_goals.hpp"
#include "ai/ai_step.hpp"
#include "ai/fleet_spawns.hpp"
#include "ai/formation.hpp"
#include "ai/goal_machine.hpp"
#include "ai/ship_queries.hpp"
#include "ai/ship_slots.hpp"
#include "ai/system_population.hpp"
#include "core/byte_reader.hpp"
#include "core/cicn_decoder.hpp"
#include "core/pict_decoder.hpp"
#include "core/resource_db.hpp"
#include "core/resource_loaders.hpp"
#include "core/rled_decoder.hpp"
#include "core/snd_decoder.hpp"
#include "core/string_lookup.hpp"
#include "demo_data/demo_areas.hpp"
#include "encounters/stellar_hail.hpp"
#include "flight/asteroid_field.hpp"
#include "flight/gate_travel.hpp"
#include "flight/navigation_keys.hpp"
#include "flight/ship_dynamics.hpp"
#include "flight/ship_effects.hpp"
#include "flight/shot_collisions.hpp"
#include "flight/stellar_combat.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/weapon_fire.hpp"
#include "kit/char_writer.hpp"
#include "kit/interface_layout_writer.hpp"
#include "landed/shipyard_info.hpp"
#include "missions/system_visibility.hpp"
#include "pilot/char_template.hpp"
#include "platform/font_cache.hpp"
#include "platform/sdl_music.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "support/child_process.hpp"
#include "support/log_capture.hpp"
#include "support/platform/font_sandbox.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_install_root.hpp"

namespace {

namespace fs = std::filesystem;

// Checks the generated demo data from its bytes up to play. DemoInstall writes an install folder
// for a seed into a sandbox, configures it as the root and loads the scenario tables. A test can
// then compare three views: the manifest in contents, the raw resources in the database and the
// records in tables. Tests that play put the tables into a fresh GameState and drive the flight,
// AI, hail or pilot code on it. The resource database is process-wide, so the sandbox has to live
// as long as anything reads from it.
constexpr std::uint64_t kOtherSeed = 7;

// One generation per seed for the tests that only read the manifest.
const demo::DemoContents& Contents(std::uint64_t seed) {
    // The cache lives for the whole process. References handed out stay valid when another seed is
    // added, because a map does not move its elements.
    static std::map<std::uint64_t, demo::DemoContents> cache;
    auto it = cache.find(seed);
    // The contents are generated on a miss alone; a later call with the same seed returns the
    // stored manifest.
    if (it == cache.end()) it = cache.emplace(seed, demo::DemoData_Describe(seed)).first;
    return it->second;
}

// Asks the process-wide database, so the answer depends on the root configured at that moment. It
// tells whether the bytes are there, not whether they decode.
bool Present(game::ResType type, std::int16_t id) {
    return game::Resource_GetBytes(type, id).has_value();
}

// Gives the type as eight hex digits for failure messages; with the final null that takes nine of
// the sixteen characters.
std::string Hex(game::ResType type) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", type);
    return text;
}

// The install folder of one seed, opened as the program opens it, with the tables loaded.
class DemoInstall : public ::testing::TestWithParam<std::uint64_t> {
protected:
    // The order matters: the folder is written first, then made the configured root, then the log
    // capture starts, and the tables are loaded last so that the lines of the load are captured. A
    // failed assertion here keeps the test body from running.
    void SetUp() override {
        const auto written = demo::DemoData_Write(sandbox.Root(), GetParam());
        ASSERT_TRUE(written.has_value());
        contents = *written;
        sandbox.ConfigureRoot();
        log = std::make_unique<testkit::LogCapture>();
        tables = std::make_unique<game::ScenarioTables>();
        // The result is stored and not asserted, so a test that needs the tables starts with its
        // own assertion on it.
        loaded = game::Scenario_LoadTables(*tables, nullptr, true);
    }

    // Declared first and so destroyed last: the log capture and the tables are gone before the
    // caches are reset and the folder is removed.
    testkit::TempInstallRoot sandbox;
    demo::DemoContents contents;
    std::unique_ptr<testkit::LogCapture> log;
    std::unique_ptr<game::ScenarioTables> tables;
    bool loaded = false;
};

// Each TEST_P below runs twice, with the default seed and with 7, so what it expects must hold for
// both galaxies.
INSTANTIATE_TEST_SUITE_P(Seeds, DemoInstall, ::testing::Values(demo::kDemoDefaultSeed, kOtherSeed));

// Writes three folders: a and b with the default seed, c with another. The first two must agree
// byte for byte, while c must differ both in its archive and in the parts of the manifest that
// describe the galaxy.
TEST(DemoDataTest, TheSameSeedGivesTheSameBytesAndAnotherSeedAnotherGalaxy) {
    testkit::TempDir dir;
    const auto a = demo::DemoData_Write(dir / "a");
    const auto b = demo::DemoData_Write(dir / "b");
    const auto c = demo::DemoData_Write(dir / "c", kOtherSeed);
    ASSERT_TRUE(a && b && c);
    // The two file lists are compared first, so walking the list of a is enough to cover b as
    // well. The check that it is not empty keeps the loop from passing without comparing anything.
    ASSERT_EQ(a->files, b->files);
    ASSERT_FALSE(a->files.empty());
    for (const fs::path& file : a->files) {
        // The listed paths are relative to the folder written, which is why they can be appended
        // to either one.
        EXPECT_EQ(testkit::ReadFileBytes(dir / "a" / file), testkit::ReadFileBytes(dir / "b" / file)) << file;
    }
    EXPECT_TRUE(fs::is_directory(dir / "a" / "Tesk Files"));
    EXPECT_NE(testkit::ReadFileBytes(dir / "a" / "Tesk.rez"), testkit::ReadFileBytes(dir / "c" / "Tesk.rez"));

    // Names, positions and links all move with the seed.
    std::vector<std::string> names_a, names_c;
    std::vector<std::pair<int, int>> places_a, places_c;
    std::vector<std::vector<std::int16_t>> links_a, links_c;
    // The three lists are filled in the order of the systems, so a difference at one position is
    // enough to make two lists unequal.
    for (const auto& s : a->systems) {
        names_a.push_back(s.name), places_a.emplace_back(s.x, s.y), links_a.push_back(s.links);
    }
    for (const auto& s : c->systems) {
        names_c.push_back(s.name), places_c.emplace_back(s.x, s.y), links_c.push_back(s.links);
    }
    // Checked separately, so that a seed that changes the names but leaves the map alone is
    // noticed.
    EXPECT_NE(names_a, names_c);
    EXPECT_NE(places_a, places_c);
    EXPECT_NE(links_a, links_c);
}

TEST(DemoDataTest, TheArchiveStaysSmall) {
    testkit::TempDir dir;
    ASSERT_TRUE(demo::DemoData_Write(dir.Path()));
    // 8u << 20 is 8,388,608 bytes, so the archive has to stay below 8 MiB.
    EXPECT_LT(fs::file_size(dir / "Tesk.rez"), 8u << 20);
}

// Runs the demo tool as a child process and compares exit statuses: 0 for a usable seed and 2 for
// a refusal. The refused cases cover trailing letters, a sign, an empty value, a number too large
// for 64 bits, an option without its value and no arguments at all.
TEST(DemoDataTest, TheToolTakesADecimalSeedAndRefusesAnythingElse) {
    testkit::TempDir dir;
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    const std::vector<Case> cases = {
        {{(dir / "ok").string(), "--seed", "12345"}, 0},
        {{(dir / "x").string(), "--seed", "12a"}, 2},
        {{(dir / "x").string(), "--seed", "-4"}, 2},
        {{(dir / "x").string(), "--seed", ""}, 2},
        {{(dir / "x").string(), "--seed", "99999999999999999999999"}, 2},
        {{(dir / "x").string(), "--seed"}, 2},
        {{}, 2},
    };
    for (const Case& c : cases) {
        testkit::ChildOptions options;
        options.arguments = c.arguments;
        const auto result = testkit::RunChild(KT_TESK_DEMO_PATH, options);
        // The last argument labels a failure. The test for an empty list is needed because back()
        // may not be called on an empty vector.
        EXPECT_EQ(result.exit_status, c.status) << (c.arguments.empty() ? "" : c.arguments.back());
    }
    // The refused runs that name a folder name x, so its absence shows that the tool refuses
    // before it creates anything.
    EXPECT_TRUE(fs::exists(dir / "ok" / "Tesk.rez"));
    EXPECT_FALSE(fs::exists(dir / "x"));
}

// Reads the log of the load first, then counts the filled records of each table against the
// manifest. A record lost on the way shows up as a smaller count, and a stray one as a larger
// count.
TEST_P(DemoInstall, LoadsWithoutAWarningAndWithTheManifestsCounts) {
    ASSERT_TRUE(loaded);
    for (const std::string& line : log->Lines()) {
        // rfind with position 0 can match at the start of the line alone, so npos means that the
        // line does not begin with this tag. A warning tag quoted further along would not count.
        EXPECT_EQ(line.rfind("[WARN]", 0), std::string::npos) << line;
        EXPECT_EQ(line.find("pruning link"), std::string::npos) << line;
        // A line with this tag is accepted when the text after the tag and its space is one the
        // manifest expects; otherwise the line is reported.
        if (line.rfind("[TODO(decomp)]", 0) == 0) {
            const std::string text = line.substr(std::string("[TODO(decomp)] ").size());
            EXPECT_NE(std::find(contents.expected_todo_lines.begin(), contents.expected_todo_lines.end(), text),
                      contents.expected_todo_lines.end())
                << line;
        }
    }
    // The predicate is a parameter because the tables mark a filled slot in different ways: a
    // name, a present or loaded flag, or a field that is negative or zero while the slot is empty.
    auto count = [](const auto& table, auto&& is_loaded) {
        return static_cast<std::size_t>(std::count_if(table.begin(), table.end(), is_loaded));
    };
    auto named = [](const auto& record) { return !record.name.empty(); };
    // The plug-in adds one ship class to the core's.
    EXPECT_EQ(count(tables->ship_classes, named), contents.ship_classes.size() + 1);
    EXPECT_EQ(count(tables->weapons, named), contents.weapons.size());
    EXPECT_EQ(count(tables->outfits, named), contents.outfits.size());
    EXPECT_EQ(count(tables->systems, [](const auto& s) { return s.present; }), contents.systems.size());
    EXPECT_EQ(count(tables->stellars, [](const auto& s) { return s.loaded; }), contents.stellars.size());
    EXPECT_EQ(count(tables->governments, [](const auto& g) { return g.loaded; }), contents.governments.size());
    EXPECT_EQ(count(tables->dude_defs, [](const auto& d) { return d.loaded; }), contents.dudes.size());
    EXPECT_EQ(count(tables->personalities, [](const auto& p) { return p.loaded; }), contents.personalities.size());
    EXPECT_EQ(count(tables->missions, [](const auto& m) { return m.loaded; }), contents.missions.size());
    EXPECT_EQ(count(tables->crons, [](const auto& c) { return c.loaded; }), contents.crons.size());
    EXPECT_EQ(count(tables->ranks, [](const auto& r) { return r.loaded; }), contents.ranks.size());
    EXPECT_EQ(count(tables->junk_defs, [](const auto& j) { return j.loaded; }), contents.junk.size());
    EXPECT_EQ(count(tables->asteroid_types, [](const auto& a) { return a.loaded; }), contents.asteroid_types.size());
    // These three tables are counted by a field's value: a lead class of 0 or more, a width above
    // 0 and a value_2 of 0 or more mark a filled slot.
    EXPECT_EQ(count(tables->fleet_defs, [](const auto& f) { return f.lead_class >= 0; }), contents.fleets.size());
    EXPECT_EQ(count(tables->nebulae, [](const auto& n) { return n.width > 0; }), contents.nebulae.size());
    EXPECT_EQ(count(tables->impact_effects, [](const auto& e) { return e.value_2 >= 0; }),
              contents.impact_effects.size());
    // The counts alone would not notice two records swapped, so the names are compared by id as
    // well.
    for (const demo::DemoRecord& record : contents.ship_classes) {
        ASSERT_NE(game::Scenario_FindShipClass(*tables, record.id), nullptr);
        EXPECT_EQ(game::Scenario_FindShipClass(*tables, record.id)->name, record.name);
    }
    // Id 895 is slot 767, far beyond the run of ordinary classes; the manifest lists this class
    // last.
    EXPECT_EQ(game::Scenario_FindShipClass(*tables, 895)->name, contents.ship_classes.back().name);
}

// Walks the resources of the open archives and puts each through the decoder for its type. Types
// without a branch here are skipped. The closing loop asks for at least one resource of each type
// handled, so a type missing from the data cannot pass unnoticed.
TEST_P(DemoInstall, EveryResourceOfATypeTheProgramReadsDecodes) {
    // The list can name one type and id more than once. The lookup by key gives one copy whichever
    // entry led to it, so decoding it once is enough.
    std::set<std::pair<game::ResType, std::int16_t>> seen;
    std::map<game::ResType, int> decoded;
    for (const game::ResourceKey& key : game::Resource_ListAll()) {
        if (!seen.insert({key.type, key.id}).second) continue;  // an overridden copy
        const auto bytes = game::Resource_GetBytes(key.type, key.id);
        ASSERT_TRUE(bytes.has_value());
        const std::string what = Hex(key.type) + " " + std::to_string(key.id);
        // The branches change this flag and do not assert, so a broken resource is reported by
        // type and id and the walk goes on.
        bool ok = true;
        if (key.type == game::kPictResourceType) {
            ok = game::Pict_Decode(*bytes).has_value();
        } else if (key.type == game::kRledResourceType) {
            ok = game::Rled_Decode(*bytes).has_value();
        } else if (key.type == game::kCicnResourceType) {
            ok = game::Cicn_Decode(*bytes).has_value();
        } else if (key.type == game::kPpatResourceType) {
            ok = game::Ppat_Decode(*bytes).has_value();
        } else if (key.type == game::kSndResourceType) {
            const auto sound = game::Snd_Decode(*bytes);
            // Decoding is not enough for a sound: the rate must be 22050 and there must be
            // samples.
            ok = sound.has_value() && sound->sample_rate == 22050u && !sound->samples.empty();
        } else if (key.type == game::kStrListResourceType) {
            // Every entry present and none empty: an empty entry would beat the built-in text.
            const std::uint16_t n = game::Str_CountListEntries(key.id);
            // Entries are numbered from 1, so the loop runs up to and including n. An empty list
            // fails here, as the loop would have nothing to check.
            ok = n > 0;
            for (std::uint16_t i = 1; i <= n; ++i) {
                const auto entry = game::Str_ParseListEntry(*bytes, i);
                EXPECT_TRUE(entry.has_value() && !entry->empty()) << what << " entry " << i;
            }
        } else if (key.type == game::kDlogResourceType) {
            const auto dlog = game::Resource_LoadDlog(key.id);
            // A dialog passes when the item list it names loads too. The first half guards the
            // second, which reads the dialog.
            ok = dlog.has_value() && game::Resource_LoadDitl(dlog->ditl_id).has_value();
        } else if (key.type == game::kDitlResourceType) {
            ok = game::Resource_LoadDitl(key.id).has_value();
        } else if (key.type == game::kMenuResourceType) {
            ok = game::Resource_LoadMenu(key.id).has_value() && !game::Resource_LoadMenu(key.id)->items.empty();
        } else if (key.type == game::kDescResourceType) {
            ok = game::Resource_LoadDesc(key.id).has_value() && !game::Resource_LoadDesc(key.id)->text.empty();
        } else if (key.type == game::kColrResourceType) {
            ok = game::Resource_ParseColr(*bytes).valid;
        } else if (key.type == game::kSpinResourceType) {
            // The sheet gives the declared frame size and count: an rlëD's frames are the tiles,
            // a PICT strip is one tile across.
            const auto spin = game::Resource_LoadSpin(static_cast<std::uint16_t>(key.id));
            ok = spin.has_value();
            if (ok) {
                const auto id = static_cast<std::int16_t>(spin->image_id);
                // The sprite sheet is looked for first and the picture strip second; an image id
                // with neither fails.
                if (const auto sheet = game::Resource_GetBytes(game::kRledResourceType, id)) {
                    const auto rled = game::Rled_Decode(*sheet);
                    // The number of tiles is worked out in size_t to match the frame count: a grid
                    // of 6 across and 6 down needs 36 frames. Width and height are compared with a
                    // single frame, not with the whole sheet.
                    ok = rled && rled->width == spin->frame_width && rled->height == spin->frame_height &&
                         rled->frames.size() == std::size_t{spin->tiles_across} * spin->tiles_down;
                } else if (const auto strip = game::Resource_GetBytes(game::kPictResourceType, id)) {
                    const auto image = game::Pict_Decode(*strip);
                    // A strip may be taller than its frames need but not shorter: ten frames 24
                    // pixels high need at least 240 rows.
                    ok = image && spin->tiles_across == 1 && image->width == spin->frame_width &&
                         image->height >= spin->frame_height * spin->tiles_down;
                } else {
                    ok = false;
                }
            }
        } else {
            continue;
        }
        EXPECT_TRUE(ok) << what;
        // Counted whether or not the decoding worked, since a failure has been reported by the
        // line above.
        ++decoded[key.type];
    }
    for (const game::ResType type :
         {game::kPictResourceType, game::kRledResourceType, game::kCicnResourceType, game::kPpatResourceType,
          game::kSndResourceType, game::kStrListResourceType, game::kDlogResourceType, game::kDitlResourceType,
          game::kMenuResourceType, game::kDescResourceType, game::kColrResourceType, game::kSpinResourceType}) {
        // A type that was never met is created here with a count of 0, which makes the check fail.
        EXPECT_GT(decoded[type], 0) << Hex(type);
    }
}

// Each row: what is referenced, and the failures of its lookups (empty when all succeed).
struct ReferenceRow {
    // Names the row in the failure message.
    const char* field;
    // Returns the name of a record for each lookup that failed. Several failures of one record can
    // repeat its name.
    std::function<std::vector<std::string>(const game::ScenarioTables&, const demo::DemoContents&)> failures;
};

// Builds the table of checks that EveryReferenceResolves runs. A row typically walks manifest
// records, fetches what was loaded under their ids and follows the references stored there. Rows
// take it that manifest ids have their record in the tables, so they use such a lookup without a
// null check; the tables must have loaded before a row is run.
std::vector<ReferenceRow> ReferenceRows() {
    using Tables = game::ScenarioTables;
    using Contents = demo::DemoContents;
    using Out = std::vector<std::string>;
    // Covers both ways a stellar can be missing: no slot for the id, or a slot that nothing was
    // loaded into. Rows capture this lambda by value, because they are called after this function
    // has returned.
    auto stellar_loaded = [](const Tables& t, std::int16_t id) {
        const game::Stellar* s = game::Scenario_FindStellar(t, id);
        return s != nullptr && s->loaded;
    };
    return {
        {"system links name present systems",
         [](const Tables& t, const Contents& c) {
             Out out;
             for (const auto& s : c.systems) {
                 // The links are read from the loaded table and not from the manifest, so what the
                 // loader's own passes left there is what gets checked. Values below 128 are
                 // unused entries.
                 for (const std::int16_t link : game::Scenario_FindSystem(t, s.id)->links) {
                     if (link >= 128 && !game::Scenario_FindSystem(t, link)->present) out.push_back(s.name);
                 }
             }
             return out;
         }},
        {"system stellar lists name defined stellars",
         [stellar_loaded](const Tables& t, const Contents& c) {
             Out out;
             for (const auto& s : c.systems) {
                 for (const std::int16_t id : game::Scenario_FindSystem(t, s.id)->stellars) {
                     // The message gives both ends of the reference, since one system can list
                     // several stellars.
                     if (id >= 128 && !stellar_loaded(t, id)) out.push_back(s.name + " -> " + std::to_string(id));
                 }
             }
             return out;
         }},
        {"gate and wormhole destinations",
         [stellar_loaded](const Tables& t, const Contents& c) {
             Out out;
             for (const auto& s : c.stellars) {
                 // The loop covers all stellars; one that leads nowhere has no value of 128 or
                 // more in its list and passes.
                 for (const std::int16_t d : game::Scenario_FindStellar(t, s.id)->id_list) {
                     if (d >= 128 && !stellar_loaded(t, d)) out.push_back(s.name);
                 }
             }
             return out;
         }},
        {"system, stellar, fleet, dude and personality governments",
         [](const Tables& t, const Contents& c) {
             Out out;
             // Governments are stored here as table slots, with -1 for none. Another value must
             // lead to a slot that was loaded, so a negative number other than -1 is looked up as
             // well.
             auto check = [&](std::int16_t index, const std::string& who) {
                 if (index != -1 && (game::Scenario_FindGovernmentByIndex(t, index) == nullptr ||
                                     !game::Scenario_FindGovernmentByIndex(t, index)->loaded)) {
                     out.push_back(who);
                 }
             };
             for (const auto& s : c.systems) check(game::Scenario_FindSystem(t, s.id)->government, s.name);
             for (const auto& s : c.stellars) check(game::Scenario_FindStellar(t, s.id)->government, s.name);
             for (const auto& f : c.fleets) check(game::Scenario_FindFleetDef(t, f.id)->government, f.name);
             for (const auto& d : c.dudes) {
                 check(static_cast<std::int16_t>(game::Scenario_FindDudeDef(t, d.id)->government), d.name);
             }
             for (const auto& p : c.personalities) {
                 // Personalities are fetched by slot directly: id 128 is slot 0.
                 check(t.personalities[static_cast<std::size_t>(p.id - 128)].government, p.name);
             }
             return out;
         }},
        {"system dudes and personalities",
         [](const Tables& t, const Contents& c) {
             Out out;
             for (const auto& s : c.systems) {
                 const game::StarSystem* system = game::Scenario_FindSystem(t, s.id);
                 // A system has eight places for dudes and eight for personalities, checked side
                 // by side at the same position.
                 for (std::size_t k = 0; k < 8; ++k) {
                     const std::int16_t d = system->dude_indexes[k];
                     // A negative dude slot means an unused place and is skipped.
                     if (d >= 0 && !t.dude_defs[static_cast<std::size_t>(d)].loaded) out.push_back(s.name + " dude");
                     const std::int16_t p = system->personality_indexes[k];
                     // The probability decides whether a personality place is in use. A place in
                     // use with a negative slot is therefore a failure, where for dudes a negative
                     // slot is merely empty.
                     if (system->personality_probabilities[k] > 0 &&
                         (p < 0 || !t.personalities[static_cast<std::size_t>(p)].loaded)) {
                         out.push_back(s.name + " personality");
                     }
                 }
             }
             return out;
         }},
        {"dude, fleet and personality ship classes",
         [](const Tables& t, const Contents& c) {
             Out out;
             auto check = [&](std::int16_t slot, const std::string& who) {
                 // Classes are stored as slots, and an empty name marks a slot that nothing was
                 // loaded into. The test for a negative slot comes first because it guards the
                 // indexing.
                 if (slot < 0 || t.ship_classes[static_cast<std::size_t>(slot)].name.empty()) out.push_back(who);
             };
             for (const auto& d : c.dudes) {
                 const game::DudeDef* dude = game::Scenario_FindDudeDef(t, d.id);
                 for (std::size_t k = 0; k < dude->ship_classes.size(); ++k) {
                     // Entries with a probability of 0 are not in use, so what their class field
                     // holds does not matter.
                     if (dude->probabilities[k] > 0) check(dude->ship_classes[k], d.name);
                 }
             }
             for (const auto& f : c.fleets) {
                 const game::FleetDef* fleet = game::Scenario_FindFleetDef(t, f.id);
                 // The lead class is required without a condition, while an escort class counts
                 // once its maximum is above 0.
                 check(fleet->lead_class, f.name);
                 for (std::size_t k = 0; k < 4; ++k) {
                     if (fleet->escort_max[k] > 0) check(fleet->escort_classes[k], f.name);
                 }
             }
             for (const auto& p : c.personalities) {
                 check(t.personalities[static_cast<std::size_t>(p.id - 128)].ship_class, p.name);
             }
             return out;
         }},
        {"outfit weapons and ammunition, ship default weapons",
         [](const Tables& t, const Contents& c) {
             Out out;
             for (const auto& o : c.outfits) {
                 const game::Outfit* outfit = game::Scenario_FindOutfit(t, o.id);
                 // With effect kinds 1 and 3 the first effect value is a weapon slot. For other
                 // kinds the same field means something else and must not be used as an index.
                 if (outfit->effect_kind_1 == 1 || outfit->effect_kind_1 == 3) {
                     if (t.weapons[static_cast<std::size_t>(outfit->effect_value_1)].name.empty()) {
                         out.push_back(o.name);
                     }
                 }
             }
             for (const auto& s : c.ship_classes) {
                 for (const auto& w : game::Scenario_FindShipClass(t, s.id)->default_weapons) {
                     // A ship's default weapons are stored as resource ids from 128 up, unlike the
                     // slots that outfits hold, so they go through the lookup by id.
                     if (w.weapon_id >= 128 && (game::Scenario_FindWeapon(t, w.weapon_id) == nullptr ||
                                                game::Scenario_FindWeapon(t, w.weapon_id)->name.empty()))
                         out.push_back(s.name);
                 }
             }
             return out;
         }},
        {"mission locators and ship groups",
         [stellar_loaded](const Tables& t, const Contents& c) {
             Out out;
             for (const auto& m : c.missions) {
                 const game::MissionDef* mission = game::Scenario_FindMission(t, m.id);
                 for (const std::int16_t locator : {mission->travel_locator, mission->return_locator}) {
                     // Locators below 128 are not stellar ids, so they are left out here.
                     if (locator >= 128 && !stellar_loaded(t, locator)) out.push_back(m.name);
                 }
                 // The dude is looked up when the mission brings ships; with a count of 0 the
                 // field is not used.
                 if (mission->ship_count > 0 && !game::Scenario_FindDudeDef(t, mission->ship_dude)->loaded) {
                     out.push_back(m.name);
                 }
                 // The mission's text is found by its slot: mission 128 has description 4000 and
                 // mission 129 has 4001.
                 if (!game::Resource_LoadDesc(static_cast<std::int16_t>(4000 + m.id - 128))) {
                     out.push_back(m.name + " text");
                 }
             }
             return out;
         }},
        {"store and landing descriptions",
         [](const Tables& t, const Contents& c) {
             Out out;
             for (const auto& o : c.outfits) {
                 // Outfit texts begin at 3000, so outfit 130 needs description 3002.
                 if (!game::Resource_LoadDesc(static_cast<std::int16_t>(3000 + o.id - 128))) out.push_back(o.name);
             }
             for (const auto& s : c.ship_classes) {
                 // Class texts begin at 13000, so the class with id 895 needs description 13767.
                 if (!game::Resource_LoadDesc(static_cast<std::int16_t>(13000 + s.id - 128))) out.push_back(s.name);
             }
             for (const auto& s : c.stellars) {
                 const game::Stellar* stellar = game::Scenario_FindStellar(t, s.id);
                 // Bit 0x01 lets a ship land and 0x20 marks the place uninhabited, so a
                 // description is asked of stellars with the first bit and without the second.
                 const bool port = (stellar->flags & 0x01) != 0 && (stellar->flags & 0x20) == 0;
                 if (port && !game::Resource_LoadScenarioDesc(s.id)) out.push_back(s.name);
             }
             return out;
         }},
        {"ship sprites, their layers and pictures",
         [](const Tables& t, const Contents& c) {
             Out out;
             for (const auto& s : c.ship_classes) {
                 const game::ShipClass* ship = game::Scenario_FindShipClass(t, s.id);
                 if (!ship->has_shan || !Present(game::kRledResourceType, ship->sprite_id)) out.push_back(s.name);
                 // A layer id of 0 means that the ship has no such layer; the main sprite above
                 // has no such exception.
                 for (const std::int16_t layer : {ship->shan_22, ship->shan_30}) {
                     if (layer != 0 && !Present(game::kRledResourceType, layer)) out.push_back(s.name + " layer");
                 }
                 // The picture number is an offset from 3000 kept in its own field, so it need not
                 // follow the class id.
                 if (!Present(game::kPictResourceType, static_cast<std::int16_t>(3000 + ship->pict3000_index))) {
                     out.push_back(s.name + " picture");
                 }
             }
             return out;
         }},
        {"stellar graphics",
         [](const Tables& t, const Contents& c) {
             Out out;
             for (const auto& s : c.stellars) {
                 const game::Stellar* stellar = game::Scenario_FindStellar(t, s.id);
                 for (const std::int16_t g : {stellar->graphic, stellar->destroyed_graphic}) {
                     // Graphics are numbers added to 1000, and a negative one means none, as for a
                     // stellar that has no destroyed look.
                     if (g >= 0 && !Present(game::kSpinResourceType, static_cast<std::int16_t>(1000 + g))) {
                         out.push_back(s.name);
                     }
                 }
             }
             return out;
         }},
        {"shot sprites, weapon sounds, impact sprites and sounds",
         [](const Tables& t, const Contents& c) {
             Out out;
             for (const auto& w : c.weapons) {
                 const game::Weapon* weapon = game::Scenario_FindWeapon(t, w.id);
                 // Weapons with these guidance codes are drawn as beams, so they need no shot
                 // sprite. The sound and impact checks below apply to them all the same.
                 const bool beam = weapon->guidance == 0 || weapon->guidance == 3 || weapon->guidance == 10;
                 const bool bay = weapon->guidance == 99;  // launches ships, no shot
                 if (!beam && !bay && !Present(game::kSpinResourceType, static_cast<std::int16_t>(3000 + weapon->value_14))) {
                     out.push_back(w.name + " sprite");
                 }
                 // The sound check has no exception for beams or bays.
                 if (!Present(game::kSndResourceType, static_cast<std::int16_t>(200 + weapon->sound))) {
                     out.push_back(w.name + " sound");
                 }
                 // A negative value_22 means no impact effect. Otherwise the effect must be filled
                 // in, which a value_2 of 0 or more shows.
                 if (weapon->value_22 >= 0 &&
                     game::Scenario_FindImpactEffect(t, static_cast<std::uint16_t>(weapon->value_22))->value_2 < 0) {
                     out.push_back(w.name + " impact");
                 }
             }
             for (std::size_t i = 0; i < c.impact_effects.size(); ++i) {
                 // Takes the manifest's effects to fill the table from slot 0 on in the same
                 // order, so the position serves as the slot for the record and as the index for
                 // its name.
                 const game::ImpactEffect& effect = t.impact_effects[i];
                 if (!Present(game::kSpinResourceType, static_cast<std::int16_t>(400 + effect.value_4)) ||
                     !Present(game::kSndResourceType, static_cast<std::int16_t>(300 + effect.value_2))) {
                     out.push_back(c.impact_effects[i].name);
                 }
             }
             for (const auto& s : c.ship_classes) {
                 const game::ShipClass* ship = game::Scenario_FindShipClass(t, s.id);
                 // Both fields hold impact effect slots, with a negative number for none.
                 for (const std::int16_t type : {ship->value_56, ship->value_58}) {
                     if (type >= 0 && t.impact_effects[static_cast<std::size_t>(type)].value_2 < 0) {
                         out.push_back(s.name);
                     }
                 }
             }
             return out;
         }},
        {"asteroid sprites of every type a system asks for",
         [](const Tables& t, const Contents& c) {
             Out out;
             for (const auto& s : c.systems) {
                 const game::StarSystem* system = game::Scenario_FindSystem(t, s.id);
                 // A system that asks for no asteroids is skipped, whatever types its mask names.
                 if (system->value_106 <= 0) continue;
                 for (int type = 0; type < 16; ++type) {
                     // Bit n of the mask asks for type 128 + n with sprite 800 + n. The shift
                     // binds tighter than the &, so a mask of 0x000F selects types 128 to 131.
                     if ((system->value_108 >> type & 1) == 0) continue;
                     if (!game::Scenario_FindAsteroidType(t, static_cast<std::int16_t>(128 + type))->loaded ||
                         !Present(game::kSpinResourceType, static_cast<std::int16_t>(800 + type))) {
                         out.push_back(s.name);
                     }
                 }
             }
             return out;
         }},
        {"nebula pictures",
         [](const Tables&, const Contents& c) {
             Out out;
             for (std::size_t n = 0; n < c.nebulae.size(); ++n) {
                 for (int j = 0; j < 7; ++j) {
                     // A nebula has seven pictures in a row: the first uses 9500 to 9506, the
                     // second 9507 to 9513.
                     if (!Present(game::kPictResourceType, static_cast<std::int16_t>(9500 + 7 * n + j))) {
                         out.push_back(c.nebulae[n].name);
                     }
                 }
             }
             return out;
         }},
        {"interface record and its cockpit",
         [](const Tables&, const Contents&) {
             Out out;
             const auto bytes = game::Resource_GetBytes(kit::InterfaceLayoutWriter::Type(), 128);
             // Returns at once, since the reads below use fixed offsets and need a record of full
             // length.
             if (!bytes || bytes->size() != kit::kInterfaceRecordLength) return Out{"no interface record"};
             if (!Present(game::kPictResourceType, static_cast<std::int16_t>(game::Bytes_ReadBe16(*bytes, 164)))) {
                 out.push_back("cockpit");
             }
             // Every rectangle lies inside the 194-pixel side panel.
             for (const std::size_t offset : {8u, 24u, 36u, 48u, 64u, 72u, 80u, 88u}) {
                 // A rectangle is four 16-bit numbers in the order top, left, bottom, right. For
                 // the one at offset 24, left is read at 26 and right at 30; top and bottom are
                 // not checked.
                 const std::int16_t left = game::Bytes_ReadBeI16(*bytes, offset + 2);
                 const std::int16_t right = game::Bytes_ReadBeI16(*bytes, offset + 6);
                 if (left < 0 || right > 194 || left >= right) out.push_back("rectangle at " + std::to_string(offset));
             }
             return out;
         }},
        {"character templates",
         [](const Tables& t, const Contents& c) {
             Out out;
             for (const auto& record : c.char_templates) {
                 const auto bytes = game::Resource_GetBytes(kit::CharWriter::Type(), record.id);
                 // A template of the wrong length is reported and skipped before the fixed offsets
                 // below are read.
                 if (!bytes || bytes->size() != kit::kCharRecordLength) {
                     out.push_back(record.name);
                     continue;
                 }
                 // The record holds resource ids, the ship class at offset 4 and the system at
                 // offset 6, each a big-endian 16-bit number.
                 if (game::Scenario_FindShipClass(t, game::Bytes_ReadBeI16(*bytes, 4))->name.empty()) {
                     out.push_back(record.name);
                 }
                 if (!game::Scenario_FindSystem(t, game::Bytes_ReadBeI16(*bytes, 6))->present) {
                     out.push_back(record.name);
                 }
                 for (std::size_t k = 0; k < 4; ++k) {
                     // Four governments stand at offsets 14, 16, 18 and 20, and four pictures at
                     // 32, 34, 36 and 38. One loop covers both, and a value below 128 leaves a
                     // place unused.
                     const std::int16_t government = game::Bytes_ReadBeI16(*bytes, 14 + 2 * k);
                     if (government >= 128 && !game::Scenario_FindGovernment(t, government)->loaded) {
                         out.push_back(record.name);
                     }
                     const std::int16_t picture = game::Bytes_ReadBeI16(*bytes, 32 + 2 * k);
                     if (picture >= 128 && !Present(game::kPictResourceType, picture)) {
                         out.push_back(record.name + " intro");
                     }
                 }
                 // The introduction text has no unused value: whatever id stands at offset 48 must
                 // load.
                 if (!game::Resource_LoadDesc(game::Bytes_ReadBeI16(*bytes, 48))) {
                     out.push_back(record.name + " intro text");
                 }
             }
             return out;
         }},
    };
}

// Runs the rows one after another and does not stop at a failing one. The message names the row
// and the first failure, which is usually enough to find the record.
TEST_P(DemoInstall, EveryReferenceResolves) {
    ASSERT_TRUE(loaded);
    for (const ReferenceRow& row : ReferenceRows()) {
        const std::vector<std::string> failures = row.failures(*tables, contents);
        EXPECT_TRUE(failures.empty()) << row.field << ": " << (failures.empty() ? "" : failures.front());
    }
}

// The default template's OnStart: the map outfit, the first rank and the honour.
std::string DefaultStartScript(const demo::DemoContents& contents) {
    // The parts are separated by single spaces: G with the map outfit, K with the rank, G with the
    // honour outfit, S with the escort mission. Two tests compare with this text, one with the raw
    // record and one with the parsed template.
    return "G" + std::to_string(contents.map_outfit) + " K" + std::to_string(contents.ranks.front().id) + " G" +
           std::to_string(contents.honour_outfit) + " S" + std::to_string(demo::kEscortMissionId);
}

// Reads the first template's record by byte offsets, without the program's own parser, and then
// follows its values into the loaded tables: the outfits and rank it grants, the start system and
// its port, and the nebulae around them.
TEST_P(DemoInstall, TheDefaultTemplateStartsAtAPortAndGrantsAThreeJumpMap) {
    ASSERT_FALSE(contents.char_templates.empty());
    const auto bytes = game::Resource_GetBytes(kit::CharWriter::Type(), contents.char_templates.front().id);
    ASSERT_TRUE(bytes.has_value());
    // The lowest bit of byte 307 is the mark. The second template must not carry it, or the
    // default would not be unique between these two.
    EXPECT_EQ(game::Bytes_ReadU8(*bytes, 307) & 1, 1);  // the default mark
    const auto second = game::Resource_GetBytes(kit::CharWriter::Type(), contents.char_templates[1].id);
    EXPECT_EQ(game::Bytes_ReadU8(*second, 307) & 1, 0);
    // The manifest's start system is a resource id, as is the number in the record, so the two
    // compare directly.
    EXPECT_EQ(game::Bytes_ReadBeI16(*bytes, 6), contents.start_system);
    // The OnStart script: a length byte, then the map outfit, the first rank, the honour and the escort mission.
    const std::uint8_t length = game::Bytes_ReadU8(*bytes, 50);
    // The length byte sits at 50 and the text starts at 51, so the end is 51 plus the length. The
    // text carries no final null to rely on.
    const std::string script(bytes->begin() + 51, bytes->begin() + 51 + length);
    EXPECT_EQ(script, DefaultStartScript(contents));
    const game::Outfit* honour = game::Scenario_FindOutfit(*tables, contents.honour_outfit);
    ASSERT_NE(honour, nullptr);
    // Masking and comparing with the same value tests the one bit and leaves the outfit free to
    // carry others.
    EXPECT_EQ(honour->flags & 0x2000, 0x2000) << "listed with the ranks";
    EXPECT_EQ(honour->outfitter_chance, 0) << "never sold";
    EXPECT_EQ(honour->group_text, "Concord service medal");
    const game::Rank* rank = &tables->ranks[static_cast<std::size_t>(contents.ranks.front().id - 128)];
    EXPECT_TRUE(rank->loaded);
    EXPECT_EQ(rank->name, contents.ranks.front().name);
    const game::Outfit* map = game::Scenario_FindOutfit(*tables, contents.map_outfit);
    EXPECT_EQ(map->group_text, "star chart");
    EXPECT_EQ(map->text_939, "star charts");
    // The effect kind marks the outfit as the map and the value gives its reach, the three jumps
    // of the test's name.
    EXPECT_EQ(map->effect_kind_1, 16);
    EXPECT_EQ(map->effect_value_1, 3);
    // This field is read as a C string from offset 330 and so ends at the first null byte. The
    // leading space belongs to the text.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data()) + 330), " of the Long Count");
    EXPECT_GE(game::Bytes_ReadBeI16(*bytes, 312), 1);

    const game::StarSystem* start = game::Scenario_FindSystem(*tables, contents.start_system);
    ASSERT_TRUE(start->present);
    // The port must be listed by the start system itself; being defined somewhere in the galaxy is
    // not enough.
    EXPECT_NE(std::find(start->stellars.begin(), start->stellars.end(), contents.start_stellar), start->stellars.end());
    const game::Stellar* port = game::Scenario_FindStellar(*tables, contents.start_stellar);
    // All four low bits have to be set, so a port lacking a single service fails.
    EXPECT_EQ(port->flags & 0x0F, 0x0F);  // lands, trades, outfits and sells ships

    // The nebula seen at once lies around the start system and needs no bit.
    const game::Nebula& first = tables->nebulae.front();
    EXPECT_TRUE(first.active_test.empty());
    // The left and top edges count as inside and the right and bottom edges as outside: a nebula
    // at x 10 with width 20 covers 10 to 29.
    EXPECT_TRUE(start->x >= first.x && start->x < first.x + first.width && start->y >= first.y &&
                start->y < first.y + first.height);
    EXPECT_EQ(tables->nebulae[1].active_test, "b" + std::to_string(contents.nebula_control_bit));
    // ... and one mission sets that bit when it succeeds (the success script at 857).
    bool sets_bit = false;
    for (const auto& m : contents.missions) {
        const game::MissionDef* mission = game::Scenario_FindMission(*tables, m.id);
        // The script is read from the mission's raw bytes up to the first null. It must equal B
        // and the bit number as a whole, so a longer script that merely contains it does not
        // count.
        const std::string success(reinterpret_cast<const char*>(mission->raw.data()) + 857);
        sets_bit = sets_bit || success == "B" + std::to_string(contents.nebula_control_bit);
    }
    EXPECT_TRUE(sets_bit);
}

// What flight shows of the ship dynamics: hulls that fly differently, one inertialess class, one
// with banking frames (three sets on its sheet), the afterburner and the repair drones for sale at
// the start, one stellar with gravity, and the texts of the repair, the timed outfits and the
// rejoining escorts.
TEST_P(DemoInstall, FlightHasDistinctHullsBankingInertialessGravityAndTheUpkeepOutfits) {
    ASSERT_TRUE(loaded);
    // Values go into sets, so equal ones fall together. Later the size of each set is compared
    // with the number of hulls, which holds when no two hulls share an acceleration, a speed or a
    // turn rate.
    std::set<float> accelerations, speeds, turns;
    int inertialess = 0;
    int banking = 0;
    for (const auto& s : contents.ship_classes) {
        // The escape pod takes no part in the comparison, which is why the number of hulls below
        // is one less than the number of classes.
        if (s.id == contents.escape_pod_class) continue;
        const game::ShipClass* ship = game::Scenario_FindShipClass(*tables, s.id);
        accelerations.insert(ship->acceleration);
        speeds.insert(ship->speed);
        turns.insert(ship->turn_rate);
        inertialess += (ship->flags2 & 0x0040) != 0 ? 1 : 0;
        if ((ship->sprite_flags & 0x01) != 0) {
            ++banking;
            const auto sheet = game::Resource_GetBytes(game::kRledResourceType, ship->sprite_id);
            ASSERT_TRUE(sheet.has_value());
            const auto rled = game::Rled_Decode(*sheet);
            ASSERT_TRUE(rled.has_value());
            // Three sets of 36 frames make 108.
            EXPECT_EQ(rled->frames.size(), 3u * 36u) << s.name;
        }
    }
    // Every class's sprites carry engine glow, running lights and muzzle flashes of 36 frames; the
    // light modes 1 to 3 all appear; one class loops four sets with a turning dish.
    std::set<std::int16_t> light_modes;
    int looping = 0;
    for (const auto& s : contents.ship_classes) {
        SCOPED_TRACE(s.name);
        const auto shan = game::Resource_GetBytes(game::kResTypeShan, s.id);
        ASSERT_TRUE(shan.has_value());
        const game::ShipAnimation anim = game::ShipAnimation_Parse(*shan);
        ASSERT_TRUE(anim.valid);
        // Returns 0 for a sheet that is missing or does not decode, so such a layer fails the
        // comparison instead of ending the test.
        auto frames_of = [](std::int16_t id) {
            const auto sheet = game::Resource_GetBytes(game::kRledResourceType, id);
            const auto rled = sheet ? game::Rled_Decode(*sheet) : std::nullopt;
            return rled ? rled->frames.size() : std::size_t{0};
        };
        for (const std::int16_t layer : {anim.engine_glow_sprite_id, anim.lights_sprite_id, anim.weapon_glow_sprite_id}) {
            EXPECT_EQ(frames_of(layer), 36u) << layer;
        }
        // The modes are collected over all classes and compared as a set after the loop; which
        // class has which mode is left open.
        light_modes.insert(anim.lights_mode);
        if ((anim.anim_flags & 0x08) != 0) {
            ++looping;
            // A looping class must agree with itself: four sets are declared for the base and for
            // the alternate sprite, and four sets of 36 make the 144 frames that each sheet must
            // hold.
            EXPECT_EQ(anim.frame_set_count, 4);
            EXPECT_EQ(anim.anim_delay, 6);
            EXPECT_EQ(anim.alt_set_count, 4);
            EXPECT_EQ(frames_of(anim.base_sprite_id), 4u * 36u);
            EXPECT_EQ(frames_of(anim.alt_sprite_id), 4u * 36u);
        }
    }
    EXPECT_EQ(light_modes, (std::set<std::int16_t>{1, 2, 3}));
    EXPECT_EQ(looping, 1);
    // The manifest gives a resource id, so slot 767 appears as 895.
    EXPECT_EQ(contents.escape_pod_class, 128 + 767);

    const std::size_t hulls = contents.ship_classes.size() - 1;
    // One distinct value per hull is the condition for all of them to fly differently.
    EXPECT_EQ(accelerations.size(), hulls);
    EXPECT_EQ(speeds.size(), hulls);
    EXPECT_EQ(turns.size(), hulls);
    EXPECT_EQ(inertialess, 1);
    EXPECT_EQ(banking, 1);

    const game::Stellar* port = game::Scenario_FindStellar(*tables, contents.start_stellar);
    // For each effect kind, counts the outfits whose tech level the start port reaches. The count
    // must be 1: with 0 the player could not buy it there, and with 2 there would be a duplicate.
    for (const std::int16_t kind : {15, 49}) {
        int sold = 0;
        for (const auto& o : contents.outfits) {
            const game::Outfit* outfit = game::Scenario_FindOutfit(*tables, o.id);
            if (outfit->effect_kind_1 == kind && outfit->tech_level <= port->tech_level) ++sold;
        }
        EXPECT_EQ(sold, 1) << "kind " << kind;
    }
    int gravity = 0;
    for (const auto& s : contents.stellars) {
        // Any value other than 0 counts as gravity, whatever its sign.
        gravity += game::Scenario_FindStellar(*tables, s.id)->value_36 != 0 ? 1 : 0;
    }
    EXPECT_EQ(gravity, 1);
    for (const std::uint16_t entry : {37, 38, 39, 40, 41, 127, 128}) {
        const auto text = game::Str_GetListEntry(2002, entry);
        EXPECT_TRUE(text.has_value() && !text->empty()) << entry;
    }
}

// A lost ship ends in an escape pod: both starting hulls carry a pod (effect kind 11) and its
// ejection trigger (kind 20); the pod class is there; each explosion has its sound and sheet; the
// jettisoned crate has its sprite.
TEST_P(DemoInstall, TheStartingHullsEjectAndTheWreckageHasItsArt) {
    ASSERT_TRUE(loaded);
    for (const std::int16_t id : {128, 129}) {
        const game::ShipClass* hull = game::Scenario_FindShipClass(*tables, id);
        ASSERT_NE(hull, nullptr);
        std::set<std::int16_t> kinds;
        // Ids and counts are parallel lists. An outfit counts when its id is known and its number
        // is above 0.
        for (std::size_t k = 0; k < hull->default_outfit_ids.size(); ++k) {
            const game::Outfit* outfit = game::Scenario_FindOutfit(*tables, hull->default_outfit_ids[k]);
            if (outfit != nullptr && hull->default_outfit_counts[k] > 0) kinds.insert(outfit->effect_kind_1);
        }
        // A set holds a kind at most once, so a count of 1 means that the hull has it, however
        // many outfits supply it.
        EXPECT_TRUE(kinds.count(11) == 1 && kinds.count(20) == 1) << hull->name;
        EXPECT_GT(hull->death_delay, 0) << hull->name;
    }
    EXPECT_EQ(game::Scenario_FindShipClass(*tables, 128 + 767)->name, "Escape Pod");
    for (std::uint16_t n = 0; n < 4; ++n) {
        const game::ImpactEffect* effect = game::Scenario_FindImpactEffect(*tables, n);
        ASSERT_NE(effect, nullptr);
        // An effect names its sound as an offset from 300 and its sprite as an offset from 400,
        // the same sums that the reference rows use.
        EXPECT_TRUE(game::Resource_GetBytes(game::kSndResourceType, static_cast<std::int16_t>(300 + effect->value_2)))
            << n;
        EXPECT_TRUE(game::Resource_GetBytes(game::kSpinResourceType, static_cast<std::int16_t>(400 + effect->value_4)))
            << n;
    }
    EXPECT_TRUE(game::Resource_GetBytes(game::kSndResourceType, 372));
    EXPECT_TRUE(game::Resource_GetBytes(game::kSpinResourceType, 500));
}

// The gunboat fires every kind the flight shows: guns from a left and a right exit point, a
// turret, a beam and missiles with their ammunition; each with its sound. Its point-defence gun
// fires only on its own, at missiles closing in.
TEST_P(DemoInstall, TheGunboatFiresGunsFromBothSidesATurretABeamAndMissiles) {
    ASSERT_TRUE(loaded);
    // Points into the fixture's tables. The game below gets a copy of them, so this pointer stays
    // usable for the whole test.
    const game::ShipClass* gunboat = nullptr;
    for (const auto& s : contents.ship_classes) {
        if (s.name == "Harrier Gunboat") gunboat = game::Scenario_FindShipClass(*tables, s.id);
    }
    ASSERT_NE(gunboat, nullptr);
    auto game = std::make_unique<game::GameState>();
    game->scenario = *tables;
    game::Ship& player = *game->player;
    player.in_use = true;
    // Subtracting the start of the table gives the slot. Both pointers must belong to the same
    // table, so the fixture's is used and not the copy in the game.
    player.ship_class_id = static_cast<std::int16_t>(gunboat - tables->ship_classes.data());
    game::Ship& target = game->ships[5];
    target.in_use = true;
    // The instance id has to match the slot, since the player's target is given as slot 5.
    target.ship_instance_id = 5;
    target.pos_y = -150.0f;
    player.primary_target_ship_slot = 5;
    std::set<std::int16_t> kinds;
    for (const game::ShipDefaultWeapon& entry : gunboat->default_weapons) {
        // Unused places in the list have an id below 128 or a count of 0.
        if (entry.weapon_id < 128 || entry.count <= 0) continue;
        const int index = entry.weapon_id - 128;
        const game::Weapon& weapon = game->scenario.weapons[static_cast<std::size_t>(index)];
        // The kind is noted before the next check, so the point-defence gun appears in the set
        // although it is not fired by hand.
        kinds.insert(weapon.guidance);
        if (weapon.guidance == 9) continue;
        player.weapon_banks[static_cast<std::size_t>(index)].mounted = entry.count;
        // Ammunition goes into the bank of the weapon that supplies it: ammo_type when that is 0
        // or more, and otherwise the weapon's own bank.
        player.weapon_banks[static_cast<std::size_t>(weapon.ammo_type >= 0 ? weapon.ammo_type : index)].ammo =
            entry.ammunition;
        // The count from before the trigger is needed because shots of the weapons tried earlier
        // are still in the list.
        const std::size_t shots = game->shots.size();
        game::Player_FireWeapon(*game, index);
        // A beam does not add to the shots; it shows as a first beam with a life of 0 or more. Any
        // other kind must add exactly one shot.
        if (weapon.guidance == 0) {
            EXPECT_GE(game->beams[0].life, 0) << weapon.name;
        } else {
            EXPECT_EQ(game->shots.size(), shots + 1) << weapon.name;
        }
        ASSERT_FALSE(game->weapon_sound_requests.empty()) << weapon.name;
        // The last request is taken as this weapon's. It holds the sound's offset from 200, not a
        // resource id.
        EXPECT_TRUE(Present(game::kSndResourceType,
                            static_cast<std::int16_t>(200 + game->weapon_sound_requests.back().index)));
    }
    EXPECT_EQ(kinds, (std::set<std::int16_t>{-1, 0, 1, 4, 9}));
    // The product of the two offsets is negative when one lies left and the other right; it is 0
    // or more when they share a side or one is in the middle.
    EXPECT_LT(gunboat->mount_x[0] * gunboat->mount_x[1], 0) << "a left and a right gun";
    // The two guns alternate sides.
    game->shots.clear();
    // The cooldown is cleared before each of the two shots, so that the second is not held back by
    // the first.
    game->player->weapon_banks[0].cooldown = 0.0f;
    game::Player_FireWeapon(*game, 0);
    game->player->weapon_banks[0].cooldown = 0.0f;
    game::Player_FireWeapon(*game, 0);
    ASSERT_EQ(game->shots.size(), 2u);
    // Opposite signs put the two shots on either side of x 0.
    EXPECT_LT(game->shots[0].pos_x * game->shots[1].pos_x, 0.0f);
}

// What the flight scene draws beyond the ships: stations that blink over four frames falling back
// to the dark one, hypergates that are 10-frame doors, a beam with a coloured corona, a lightning
// weapon, an animated shot, the two smoke sets and both reticles' corner icons.
TEST_P(DemoInstall, TheSceneHasBlinkingStationsGateDoorsBeamColoursLightningSmokeAndReticles) {
    ASSERT_TRUE(loaded);
    int stations = 0;
    int gates = 0;
    for (const demo::DemoStellar& entry : contents.stellars) {
        const game::Stellar* stellar = game::Scenario_FindStellar(*tables, entry.id);
        ASSERT_NE(stellar, nullptr);
        // Each stellar's sheet is fetched and decoded, not just those of stations and gates, so a
        // missing graphic ends the test at once.
        const auto sheet = game::Resource_GetBytes(game::kRledResourceType, static_cast<std::int16_t>(1000 + stellar->graphic));
        ASSERT_TRUE(sheet.has_value());
        const std::optional<game::DecodedRled> frames = game::Rled_Decode(*sheet);
        ASSERT_TRUE(frames.has_value());
        if (entry.kind == demo::DemoStellarKind::Station) {
            ++stations;
            EXPECT_EQ(frames->frames.size(), 4u) << entry.name;
            EXPECT_EQ(stellar->flags2 & 0x0001, 0x0001) << entry.name;
            // The blink needs a value above 0 here besides the flag and the four frames.
            EXPECT_GT(stellar->value_34, 0) << entry.name;
        }
        if (entry.kind == demo::DemoStellarKind::Hypergate) {
            ++gates;
            EXPECT_EQ(frames->frames.size(), 10u) << entry.name;
            EXPECT_EQ(stellar->flags2 & 0x1000, 0x1000) << entry.name;
            EXPECT_TRUE(stellar->gate_flag) << "gates get the second travel reticle set";
        }
    }
    EXPECT_GT(stations, 0);
    EXPECT_EQ(gates, 2);

    // Maps names to records of the fixture's tables. Unnamed slots all land under the empty name
    // and overwrite one another, which does no harm since that key is not used.
    std::map<std::string, const game::Weapon*> weapons;
    for (const game::Weapon& weapon : tables->weapons) weapons[weapon.name] = &weapon;
    // The names are tested with count first, because operator[] would insert a null pointer for an
    // absent one.
    ASSERT_TRUE(weapons.count("Lance Beam") && weapons.count("Flak Screen") && weapons.count("Point Defence Gun"));
    const game::Weapon& lance = *weapons["Lance Beam"];
    EXPECT_NE(lance.colour_54, 0u);
    EXPECT_NE(lance.colour_58, 0u);
    EXPECT_GT(lance.value_52, 0) << "a corona";
    // The same field is at least 2 for the lightning weapon below, so 0 makes this a plain beam.
    EXPECT_EQ(lance.value_110, 0);
    const game::Weapon& flak = *weapons["Flak Screen"];
    EXPECT_GE(flak.value_110, 2) << "lightning";
    EXPECT_GE(flak.value_112, 1);
    EXPECT_EQ(weapons["Point Defence Gun"]->flags & 0x0001, 0x0001) << "an animated shot";
    EXPECT_NE(weapons["Seeker Missile"]->flags & 0x0400, 0) << "a smoke trail";
    EXPECT_EQ(weapons["Seeker Missile"]->value_32, 0);

    // Sixteen icons, with both ends of the range included.
    for (int id = 1000; id <= 1015; ++id)
        EXPECT_TRUE(Present(game::kCicnResourceType, static_cast<std::int16_t>(id))) << id;
    // Twenty-four icons, again with both ends included.
    for (int id = 10000; id <= 10023; ++id)
        EXPECT_TRUE(Present(game::kCicnResourceType, static_cast<std::int16_t>(id))) << id;
}

// What the land, cloak and navigation keys find: a port to land on in the start system, the two
// hypergates leading to each other and the wormhole pair, all uninhabited so that they grant
// clearance at once; a cloaking device at an outfitter; and the texts the keys and hints show.
TEST_P(DemoInstall, TheKeysFindAPortGatesAWormholeACloakAndTheirTexts) {
    ASSERT_TRUE(loaded);
    auto game = std::make_unique<game::GameState>();
    game->scenario = *tables;
    // Manifest systems are resource ids, while the game state and the gate lookup work with slots:
    // 128 becomes 0.
    const auto system_index = [](std::int16_t id) { return static_cast<std::int16_t>(id - 128); };
    std::vector<const demo::DemoStellar*> gates;
    std::vector<const demo::DemoStellar*> wormholes;
    for (const auto& s : contents.stellars) {
        if (s.kind == demo::DemoStellarKind::Hypergate) gates.push_back(&s);
        if (s.kind == demo::DemoStellarKind::Wormhole) wormholes.push_back(&s);
    }
    ASSERT_EQ(gates.size(), 2u);
    ASSERT_EQ(wormholes.size(), 2u);
    for (const demo::DemoStellar* gate : {gates[0], gates[1], wormholes[0], wormholes[1]}) {
        // Both bits have to be set: 0x01 for landing and 0x20 for uninhabited.
        EXPECT_EQ(gate->flags & 0x21, 0x21) << gate->name;
    }
    // The player's system is set before the links are rebuilt, because the rebuild and the lookups
    // after it work on the current system.
    game->player->current_system_id = system_index(gates[0]->system);
    game::Stellar_RebuildSystemLinks(*game);
    // The gate goes in as a resource id and the destination system as a slot; the answer is again
    // a stellar's id.
    EXPECT_EQ(game::Hypergate_FindDestination(*game, gates[0]->id, system_index(gates[1]->system)), gates[1]->id);
    // The wormholes lead to each other, one end in the start system.
    EXPECT_TRUE(wormholes[0]->system == contents.start_system || wormholes[1]->system == contents.start_system);
    // Tries both ends, so a pair that leads one way alone would fail. For end 0 the expected exit
    // is 1, and the other way round.
    for (int end = 0; end < 2; ++end) {
        const demo::DemoStellar* here = wormholes[static_cast<std::size_t>(end)];
        game->player->current_system_id = system_index(here->system);
        game::Stellar_RebuildSystemLinks(*game);
        EXPECT_EQ(game::Wormhole_PickDestination(*game, here->id), wormholes[static_cast<std::size_t>(1 - end)]->id);
    }

    // The loop above leaves the player at a wormhole, so the system is set back and its links are
    // rebuilt before the port is looked for.
    game->player->current_system_id = system_index(contents.start_system);
    game::Stellar_RebuildSystemLinks(*game);
    const game::Stellar* port = game::Scenario_FindStellar(*tables, contents.start_stellar);
    // The player stands exactly on the port, so no other stellar can be nearer.
    game->player->pos_x = port->x;
    game->player->pos_y = port->y;
    EXPECT_EQ(game::Player_NearestSelectableStellar(*game), contents.start_stellar);

    bool cloak_sold = false;
    for (const auto& o : contents.outfits) {
        const game::Outfit* outfit = game::Scenario_FindOutfit(*tables, o.id);
        // A device beyond the port's tech level does not count, as it could not be bought there.
        cloak_sold = cloak_sold || (outfit->effect_kind_1 == 17 && outfit->tech_level <= port->tech_level);
    }
    EXPECT_TRUE(cloak_sold);
    for (const std::uint16_t entry : {22, 23, 24, 25, 26, 27, 28, 30, 31, 50, 53, 73, 81, 83, 84, 86, 385, 386, 387,
                                      389, 390, 395}) {
        const auto text = game::Str_GetListEntry(2002, entry);
        EXPECT_TRUE(text.has_value() && !text->empty()) << entry;
    }
}

// What the non-player ships show on the demo: prospectors working the rocks of asteroid systems,
// ships going through one gate and out of the other, and take-offs along the station's lane.
TEST_P(DemoInstall, ShipsMineGoThroughTheGatesAndTakeOffAlongTheLane) {
    ASSERT_TRUE(loaded);
    auto game = std::make_unique<game::GameState>();
    game->scenario = *tables;
    const game::ScenarioTables& t = game->scenario;
    game->player->in_use = true;

    // The working hulls and the asteroid systems that call them.
    std::int16_t miner = -1;
    std::int16_t collector = -1;
    // Runs through the whole table and so keeps the last class with each bit. Since the
    // prospectors' list is compared with these two below, another class carrying a bit could make
    // that check fail.
    for (std::size_t i = 0; i < t.ship_classes.size(); ++i) {
        if (t.ship_classes[i].name.empty()) continue;
        if ((t.ship_classes[i].flags3 & 0x0001) != 0) miner = static_cast<std::int16_t>(i);
        if ((t.ship_classes[i].flags3 & 0x0002) != 0) collector = static_cast<std::int16_t>(i);
    }
    ASSERT_GE(miner, 0);
    ASSERT_GE(collector, 0);
    // The constant is a resource id here; the search for a rocky system below needs its slot.
    const game::DudeDef* prospectors = game::Scenario_FindDudeDef(t, demo::kDudeProspectors);
    ASSERT_NE(prospectors, nullptr);
    EXPECT_EQ(prospectors->ship_classes[0], miner);
    EXPECT_EQ(prospectors->ship_classes[1], collector);
    std::int16_t rocky = -1;
    // The loop stops at the first system that is present, asks for asteroids and has the
    // prospectors among its dudes.
    for (std::size_t i = 0; i < t.systems.size() && rocky < 0; ++i) {
        const game::StarSystem& system = t.systems[i];
        // The systems list dudes as slots, so 128 comes off the id before the search.
        const auto listed = std::find(system.dude_indexes.begin(), system.dude_indexes.end(),
                                      static_cast<std::int16_t>(demo::kDudeProspectors - 128));
        if (system.present && system.value_106 > 0 && listed != system.dude_indexes.end()) {
            rocky = static_cast<std::int16_t>(i);
        }
    }
    ASSERT_GE(rocky, 0);

    // A prospector by a rock flies to it and opens fire.
    game->player->current_system_id = rocky;
    game::Asteroid& rock = game->asteroids[0];
    rock.in_use = true;
    rock.x = 400.0f;
    rock.y = -300.0f;
    game::Ship& ship = game->ships[5];
    // The slot is reset to a default ship first; whatever is not set in the lines below then has
    // its default value and nothing left over.
    ship = game::Ship{};
    ship.in_use = true;
    ship.ship_instance_id = 5;
    ship.ship_class_id = miner;
    ship.current_system_id = rocky;
    // The behaviour comes from the class, so the test shows what the data makes the miner do and
    // not a behaviour chosen here.
    ship.ai_behavior_code = t.ship_classes[static_cast<std::size_t>(miner)].default_ai_behavior;
    ship.armor = 1000.0f;
    ship.shield = 100.0f;
    ship.fuel_points = 400.0f;
    ship.death_countdown = 0.0f;
    // The ship starts 600 units across and 500 down from the rock, a distance of about 781, so it
    // must fly there before it can fire.
    ship.pos_x = -200.0f;
    ship.pos_y = 200.0f;
    bool fired = false;
    // The loop ends at the first shot. The limit of 3000 steps of 0.63, or 1890 units of time,
    // turns a miner that never fires into a failure and not into an endless run.
    for (int step = 0; step < 3000 && !fired; ++step) {
        game::Ship_StepAi(*game, ship, 0, 0.63f);
        // A pulled trigger counts while the ship is in its mining mode; firing for another reason
        // does not pass.
        fired = ship.ai_control_mode == game::AiCode(game::AiControlMode::MineAsteroid) &&
                ship.ai_fire_trigger_latch != 0;
        // The AI step decides and the movement step carries it out, with the same length of time.
        // Without this call the ship would stay where it is.
        game::Ship_UpdateMovement(*game, ship, t.ship_classes[static_cast<std::size_t>(miner)], 0.63f);
    }
    EXPECT_TRUE(fired);
    EXPECT_EQ(ship.ai_state_code, game::AiCode(game::AiState::Mine));

    // Through either gate and out of the other.
    std::vector<const demo::DemoStellar*> gates;
    for (const auto& s : contents.stellars) {
        if (s.kind == demo::DemoStellarKind::Hypergate) gates.push_back(&s);
    }
    ASSERT_EQ(gates.size(), 2u);
    // Goes through each gate once, with the other as the exit.
    for (std::size_t k = 0; k < 2; ++k) {
        const demo::DemoStellar& from = *gates[k];
        const demo::DemoStellar& to = *gates[1 - k];
        SCOPED_TRACE(from.name);
        const game::Stellar* exit = game::Scenario_FindStellar(t, to.id);
        ship.ship_class_id = miner;
        ship.current_system_id = static_cast<std::int16_t>(from.system - 128);
        // The state and target of a ship about to enter the gate are set by hand. This has to be
        // repeated in the second round, because the transit leaves the ship in the Launch state.
        ship.ai_state_code = game::AiCode(game::AiState::EnterStellar);
        ship.ai_secondary_target_slot = from.id;
        ASSERT_TRUE(game::Ship_TryGateTransit(*game, ship));
        // The ship keeps its system as a slot, while the manifest has the id.
        EXPECT_EQ(ship.current_system_id, to.system - 128);
        EXPECT_EQ(ship.ai_state_code, game::AiCode(game::AiState::Launch));
        // Exact comparison is right here: the coordinates are small whole numbers, which a float
        // holds without rounding.
        EXPECT_EQ(ship.pos_x, static_cast<float>(exit->x));
        EXPECT_EQ(ship.pos_y, static_cast<float>(exit->y));
    }

    // The start system's station, the one stellar with a departure lane, sends its traffic out
    // due east.
    const demo::DemoStellar* station = nullptr;
    for (const auto& s : contents.stellars) {
        if ((s.flags2 & 0x0010) != 0) {
            // The pointer is still null at the first stellar with the lane bit, so a second one
            // makes this check fail and is named.
            EXPECT_EQ(station, nullptr) << s.name;
            station = &s;
        }
    }
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->kind, demo::DemoStellarKind::Station);
    EXPECT_EQ(station->system, contents.start_system);
    // Launches three times, because a heading picked at random could point the right way once.
    for (int launch = 0; launch < 3; ++launch) {
        game::Ship_BeginLaunchFromStellar(*game, ship, station->id);
        // The heading is in radians: 90 times 0.017453292 is about 1.5708.
        EXPECT_NEAR(ship.heading, 90.0f * 0.017453292f, 1e-4f);
    }
    EXPECT_EQ(game::Str_GetListEntry(2002, 3).value_or(""), "Energy transfer complete");
}

// What a jump, a transit and a clearance show: their texts and number words, and a station in the
// start system that names a docking fee in its hail.
TEST_P(DemoInstall, TheJumpAndTheClearanceHaveTheirTextsAndAFee) {
    ASSERT_TRUE(loaded);
    // The list is made of five single entries, the eight from 42 to 49 and the fifteen from 91 to
    // 105, 28 in all.
    std::vector<std::uint16_t> entries = {10, 29, 35, 164, 165};
    for (std::uint16_t n = 42; n <= 49; ++n) entries.push_back(n);
    for (std::uint16_t n = 91; n <= 105; ++n) entries.push_back(n);
    for (const std::uint16_t entry : entries) {
        const auto text = game::Str_GetListEntry(2002, entry);
        // A text that begins with the list's number in brackets is turned down as well, so an
        // entry that is merely present does not pass.
        EXPECT_TRUE(text.has_value() && !text->empty() && !text->starts_with("[2002/")) << entry;
    }
    for (std::uint16_t entry = 29; entry <= 38; ++entry) {
        const auto text = game::Str_GetListEntry(137, entry);
        EXPECT_TRUE(text.has_value() && !text->starts_with("[137/")) << entry;
    }
    bool fee = false;
    const game::StarSystem* start = game::Scenario_FindSystem(*tables, contents.start_system);
    for (const std::int16_t id : start->stellars) {
        const game::Stellar* stellar = game::Scenario_FindStellar(*tables, id);
        // Both conditions must hold for the same stellar: the station bit 0x10 and a fee above 0.
        // The null test comes first because unused places in the list hold no valid id.
        fee = fee || (stellar != nullptr && (stellar->flags & 0x10) != 0 && stellar->value_564 > 0);
    }
    EXPECT_TRUE(fee);
}

// The spaceport: its layout and backdrop, the pictures, descriptions and sounds of the landable
// stellars, the landing kinds the rules tell apart, and the texts of the refusals.
TEST_P(DemoInstall, TheSpaceportHasItsLayoutPicturesAndTexts) {
    ASSERT_TRUE(loaded);
    const std::optional<game::DlogResource> dlog = game::Resource_LoadDlog(1000);
    ASSERT_TRUE(dlog.has_value());
    // The four edges are stored, so width and height are differences, and the dialog's place on
    // the screen does not matter.
    EXPECT_EQ(dlog->right - dlog->left, 618);
    EXPECT_EQ(dlog->bottom - dlog->top, 517);
    const std::optional<std::vector<game::DitlItem>> items = game::Resource_LoadDitl(1000);
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 12u);
    // These positions count from 0, so 3 is the fourth item.
    for (const std::size_t button : {3u, 6u, 7u, 8u, 9u, 10u, 11u}) {
        const game::DitlItem& item = (*items)[button];
        EXPECT_EQ(item.right - item.left, 145) << button;
        EXPECT_EQ(item.bottom - item.top, 25) << button;
    }
    // The two areas between the buttons must at least not be empty: one is checked for its width,
    // the other for its height.
    EXPECT_GT((*items)[4].right - (*items)[4].left, 0);
    EXPECT_GT((*items)[5].bottom - (*items)[5].top, 0);
    EXPECT_TRUE(game::Resource_GetBytes(game::kPictResourceType, 8500).has_value());

    int ambient = 0, gapless = 0, custom_pictures = 0, conditional = 0, uninhabited_landable = 0;
    std::set<int> services;
    for (const demo::DemoStellar& entry : contents.stellars) {
        const game::Stellar* stellar = game::Scenario_FindStellar(*tables, entry.id);
        ASSERT_NE(stellar, nullptr);
        // Leaves out what cannot be landed on, and also gates (0x1000) and wormholes (0x2000),
        // which carry the landing bit but open no spaceport.
        if ((stellar->flags & 0x01) == 0 || (stellar->flags2 & 0x3000) != 0) {
            continue;
        }
        // Every landable stellar has a picture to show in the spaceport.
        const int picture = stellar->value_24 >= 128 ? stellar->value_24 : 10000 + stellar->graphic;
        EXPECT_TRUE(game::Resource_GetBytes(game::kPictResourceType, static_cast<std::int16_t>(picture)).has_value())
            << entry.name;
        custom_pictures += stellar->value_24 >= 128 ? 1 : 0;
        // Uninhabited places are counted and left here, before the description is required,
        // because they need none.
        if ((stellar->flags & 0x20) != 0) {
            ++uninhabited_landable;
            continue;
        }
        const std::optional<game::DescResource> desc = game::Resource_LoadScenarioDesc(entry.id);
        ASSERT_TRUE(desc.has_value()) << entry.name;
        // The text "{B" starts a passage that depends on a control bit; finding it once is enough
        // to count the description.
        conditional += desc->text.find("{B") != std::string::npos ? 1 : 0;
        if (stellar->value_26 >= 128) {
            ++ambient;
            // Counted within the places that have a sound, so the gapless one is also among the
            // two ambient ones.
            gapless += (stellar->flags2 & 0x10) != 0 ? 1 : 0;
            const auto bytes = game::Resource_LoadSnd(stellar->value_26);
            ASSERT_TRUE(bytes.has_value());
            EXPECT_TRUE(game::Snd_Decode(*bytes).has_value());
        }
        // Collects which service bits occur anywhere in the galaxy. The comparison after the loop
        // needs all four, but not in one place.
        for (const int bit : {0x02, 0x04, 0x08, 0x40}) {
            if ((stellar->flags & bit) != 0) services.insert(bit);
        }
    }
    EXPECT_EQ(custom_pictures, 1);
    EXPECT_EQ(conditional, 1);
    EXPECT_EQ(ambient, 2);
    EXPECT_EQ(gapless, 1);
    EXPECT_GE(uninhabited_landable, 1);
    EXPECT_EQ(services, (std::set<int>{0x02, 0x04, 0x08, 0x40}));

    const game::Stellar* moon = game::Scenario_FindStellar(*tables, contents.uninhabited_moon);
    ASSERT_NE(moon, nullptr);
    // The moon needs both bits, as a place to land on without a port.
    EXPECT_EQ(moon->flags & 0x21, 0x21);
    const game::Stellar* fee_world = game::Scenario_FindStellar(*tables, contents.fee_stellar);
    ASSERT_NE(fee_world, nullptr);
    // The check in the jump test finds a station with a fee; this one wants a fee on a stellar
    // without the station bit.
    EXPECT_EQ(fee_world->flags & 0x10, 0) << "a planet";
    EXPECT_GT(fee_world->value_564, 0);
    for (const std::uint16_t entry : {53, 61, 63, 64, 67, 68, 71, 72, 82, 83}) {
        const auto text = game::Str_GetListEntry(2002, entry);
        EXPECT_TRUE(text.has_value() && !text->empty()) << entry;
    }
}

// The shipyard's information window: every class but the fighter has a 600 x 400 picture named by
// its shipyard and hire descriptions, titles and standard armament, and the window's backgrounds
// and texts are there.
TEST_P(DemoInstall, TheShipyardInfoWindowHasItsPicturesBackgroundsAndTexts) {
    ASSERT_TRUE(loaded);
    // Gives 0 by 0 for a picture that is missing or does not decode, so the comparison fails with
    // a readable size.
    const auto size_of = [](std::int16_t pict) -> std::pair<int, int> {
        const auto bytes = game::Resource_GetBytes(game::kPictResourceType, pict);
        if (!bytes) return {0, 0};
        const auto image = game::Pict_Decode(*bytes);
        if (!image) return {0, 0};
        return {static_cast<int>(image->width), static_cast<int>(image->height)};
    };
    EXPECT_EQ(size_of(game::kShipyardInfoSmallBackground), (std::pair{250, 285}));
    EXPECT_EQ(size_of(game::kShipyardInfoLargeBackground), (std::pair{614, 537}));
    int without_picture = 0, with_bay = 0, with_ammunition = 0;
    auto game = std::make_unique<game::GameState>();
    game->scenario = *tables;
    for (const demo::DemoRecord& entry : contents.ship_classes) {
        SCOPED_TRACE(entry.name);
        // The second argument chooses between the shipyard and the hire description. No value
        // means that the class has no picture; this is counted here and must come out at one
        // class.
        const std::optional<std::int16_t> pict = game::ShipyardInfo_PictureId(entry.id, false);
        if (!pict) {
            ++without_picture;
            continue;
        }
        EXPECT_EQ(size_of(*pict), (std::pair{600, 400}));
        if (entry.id != contents.escape_pod_class) {
            // For hire the same picture is expected. The escape pod is left out of this
            // comparison.
            EXPECT_EQ(game::ShipyardInfo_PictureId(entry.id, true), pict);
        }
        const game::ShipClass* ship_class = game::Scenario_FindShipClass(game->scenario, entry.id);
        ASSERT_NE(ship_class, nullptr);
        EXPECT_FALSE(ship_class->texts[2].empty());
        // The armament comes as lines of text. A line containing " + " is taken as a weapon with
        // ammunition, and one naming a Fighter as a bay.
        for (const std::string& text : game::ShipClass_DescribeArmament(*game, *ship_class)) {
            with_ammunition += text.find(" + ") != std::string::npos ? 1 : 0;
            with_bay += text.find("Fighter") != std::string::npos ? 1 : 0;
        }
    }
    EXPECT_EQ(without_picture, 1);
    EXPECT_GE(with_ammunition, 1);
    EXPECT_EQ(with_bay, 1);
    for (const std::uint16_t entry : {7, 11, 16, 110, 121, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239, 240,
                                      241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 335, 396}) {
        // A first character of '[' is refused, besides missing and empty texts.
        const auto text = game::Str_GetListEntry(2002, entry);
        EXPECT_TRUE(text.has_value() && !text->empty() && text->front() != '[') << entry;
    }
    const std::optional<std::vector<game::DitlItem>> name_prompt = game::Resource_LoadDitl(3001);
    ASSERT_TRUE(name_prompt.has_value());
    EXPECT_GE(name_prompt->size(), 6u);
}

// The templates as the new-pilot flow sees them: listed, the first the default, and applied.
TEST_P(DemoInstall, TemplatesListParseAndApply) {
    ASSERT_TRUE(loaded);
    const std::vector<game::CharTemplateEntry> listed = game::CharTemplate_List();
    ASSERT_EQ(listed.size(), contents.char_templates.size());
    // One template is hidden from the new-pilot dialog, by the "." its name begins with.
    std::size_t hidden = 0;
    // The flag and the name are compared for each entry, so neither a wrongly hidden template nor
    // a wrongly shown one passes, even if the total is right.
    for (const game::CharTemplateEntry& entry : listed) {
        EXPECT_EQ(entry.hidden, entry.name.starts_with(".")) << entry.name;
        hidden += entry.hidden ? 1 : 0;
    }
    EXPECT_EQ(hidden, 1u);
    const std::string& name = contents.char_templates.front().name;
    // Looks the default up by its mark and expects the first template of the manifest.
    EXPECT_EQ(game::CharTemplate_FindDefaultName(), name);
    const std::optional<game::CharTemplate> found = game::CharTemplate_Find(name);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->on_start, DefaultStartScript(contents));
    EXPECT_EQ(found->date_suffix, " of the Long Count");

    auto game = std::make_unique<game::GameState>();
    game->scenario = *tables;
    // The list needs an entry for each system before the template is applied.
    game->legal_status.assign(game->scenario.systems.size(), 0);
    // Applying works from the template name stored in the game, not from the template found above.
    game->pilot_template_name = name;
    // The lines of the load are dropped, so the check below sees what applying the template logs:
    // a single line with its name.
    log->Clear();
    // The call hands back the OnStart script.
    EXPECT_EQ(game::CharTemplate_ApplyToGame(*game), found->on_start);
    // The template gives the system as a resource id, and the player holds the slot.
    EXPECT_EQ(game->player->current_system_id, contents.start_system - 128);
    EXPECT_EQ(game->player->credits, found->credits);
    EXPECT_EQ(game->date_suffix, " of the Long Count");
    ASSERT_EQ(log->Lines().size(), 1u);
    EXPECT_EQ(log->Lines().front().rfind("[INFO] character template '" + name + "': ", 0), 0u);
}

// A plug-in can replace a core resource and add a new one, and this looks at one case of each: a
// string whose text must be the plug-in's, and a ship class that must be complete with its sprite
// record.
TEST_P(DemoInstall, ThePluginOverridesItsStringAndAddsAShipClass) {
    EXPECT_EQ(game::Str_GetListEntry(contents.plugin_string_list, contents.plugin_string_entry),
              contents.plugin_string_text);
    const game::ShipClass* added = game::Scenario_FindShipClass(*tables, contents.plugin_ship_class.id);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->name, contents.plugin_ship_class.name);
    EXPECT_TRUE(added->has_shan);
    // Asks the database which archive supplies the record. The plug-in's file name shows that the
    // class was not already in the core archive's hands.
    const game::ResourceDb::Located where =
        game::ResourceDb::Instance().Locate(game::kResTypeShip, contents.plugin_ship_class.id);
    ASSERT_NE(where.archive, nullptr);
    EXPECT_NE(where.archive->path.filename().string().find("Skiff"), std::string::npos);
}

// Checks single labels and list lengths first, then the dialogs. A dialog must have enough items,
// and the items at the numbers given must have the type given; other items are free to change.
TEST_P(DemoInstall, TheWindowsFindTheirLabelsAndLayouts) {
    // The stores' Done is entry 5 of the window labels.
    EXPECT_EQ(game::Str_UiLabelOrDefault(5, "fallback"), "Done");
    EXPECT_EQ(game::Str_GetListEntry(2002, 84), "Your ship is unable to");
    EXPECT_EQ(game::Str_GetListEntry(2002, 2), "tons");
    // The counts are exact, so adding an entry to one of these two lists has to be matched here.
    EXPECT_EQ(game::Str_CountListEntries(134), 18);
    EXPECT_EQ(game::Str_CountListEntries(138), 11);
    EXPECT_EQ(game::Str_GetListEntry(137, 30), "two");
    EXPECT_NE(game::Resource_LoadDesc(32767)->text.find("<APP>"), std::string::npos);

    // Describes what is relied on in a dialog: the least number of items, and the types at chosen
    // numbers.
    struct Layout {
        std::int16_t dlog;
        std::size_t min_items;
        std::vector<std::pair<std::size_t, std::uint8_t>> items;  // 1-based number, type
    };
    // Numbers left out of a row are not checked for their type, though they count towards the
    // minimum.
    const std::vector<Layout> layouts = {
        {3001,
         6,
         {{1, game::kDitlButton}, {3, game::kDitlStaticText}, {5, game::kDitlEditText}, {6, game::kDitlButton}}},
        {3002, 5, {{1, game::kDitlButton}, {3, game::kDitlStaticText}, {5, game::kDitlButton}}},
        {3003, 6, {{1, game::kDitlButton}}},
        {3004, 6, {{1, game::kDitlButton}}},
        {3005, 5, {{1, game::kDitlButton}, {3, game::kDitlButton}, {5, game::kDitlEditText}}},
        {3101,
         13,
         {{1, game::kDitlButton},
          {2, game::kDitlButton},
          {4, game::kDitlCheckBox},
          {8, game::kDitlEditText},
          {9, game::kDitlEditText},
          {11, game::kDitlControl},
          {13, game::kDitlControl}}},
        {3102, 11, {{8, game::kDitlEditText}, {9, game::kDitlEditText}, {11, game::kDitlControl}}},
        {1017, 7, {{1, game::kDitlButton}, {5, game::kDitlButton}, {7, game::kDitlButton}}},
        {4003,
         26,
         {{1, game::kDitlButton},
          {6, game::kDitlPicture},
          {7, game::kDitlPicture},
          {8, game::kDitlCheckBox},
          {16, game::kDitlButton}}},
        {4002, 38, {{1, game::kDitlButton}, {2, game::kDitlButton}, {3, game::kDitlButton}}},
    };
    for (const Layout& layout : layouts) {
        const auto dlog = game::Resource_LoadDlog(layout.dlog);
        ASSERT_TRUE(dlog.has_value()) << layout.dlog;
        // The item list is found through the dialog's own field, so its id may differ from the
        // dialog's.
        const auto items = game::Resource_LoadDitl(dlog->ditl_id);
        ASSERT_TRUE(items.has_value()) << layout.dlog;
        EXPECT_GE(items->size(), layout.min_items) << layout.dlog;
        for (const auto& [number, type] : layout.items) {
            // This has to stop the test when it fails, because the next line indexes with the
            // number less 1.
            ASSERT_LE(number, items->size()) << layout.dlog;
            EXPECT_EQ((*items)[number - 1].type, type) << layout.dlog << " item " << number;
        }
        // Popups name menus that exist, pictures name pictures that exist.
        for (const game::DitlItem& item : *items) {
            // Looks at the whole list and not just the numbers in the row, since a control or
            // picture further on needs its resource too.
            if (item.type == game::kDitlControl) {
                EXPECT_TRUE(game::Resource_LoadMenu(item.resource_id)) << layout.dlog;
            }
            if (item.type == game::kDitlPicture) {
                EXPECT_TRUE(Present(game::kPictResourceType, item.resource_id)) << layout.dlog;
            }
        }
    }
}

// Hailing the start system's worlds as the veteran: the Guild world forbids landing and takes the
// bribe, the undefended world surrenders at the first demand and is released, the fortress
// launches a wave of three; with the window's layouts, backdrops, pictures and texts.
TEST_P(DemoInstall, TheVeteranBribesDominatesAndReleasesInTheStartSystem) {
    ASSERT_TRUE(loaded);
    auto game = std::make_unique<game::GameState>();
    game->scenario = *tables;
    // As in the template test, the per-system list is sized before the template is applied.
    game->legal_status.assign(game->scenario.systems.size(), 0);
    game->pilot_template_name = "Demo Veteran";
    // Gives the pilot the money and rating checked next. The bribe compares with this starting
    // sum.
    game::CharTemplate_ApplyToGame(*game);
    EXPECT_EQ(game->player->credits, 2000000);
    EXPECT_EQ(game->combat_rating, 12800);
    ASSERT_EQ(game->player->current_system_id, contents.start_system - 128);
    game->player->in_use = true;
    // Must follow the template, which decides the current system that the links are built for.
    game::Stellar_RebuildSystemLinks(*game);
    for (const std::int16_t id : {contents.bribe_stellar, contents.tribute_stellar, contents.defended_tribute_stellar}) {
        // Indexing the manifest by id - 128 works because its systems are numbered from 128
        // without gaps, which the test of the galaxy's shape checks.
        const auto& listed = contents.systems[static_cast<std::size_t>(contents.start_system - 128)].stellars;
        EXPECT_NE(std::find(listed.begin(), listed.end(), id), listed.end()) << id;
    }

    // The roll is fixed before the hail opens, so the offer does not depend on chance.
    game->hail_roll = 80;
    std::optional<game::NegotiationState> hail = game::Negotiation_Open(*game, contents.bribe_stellar);
    ASSERT_TRUE(hail.has_value());
    EXPECT_TRUE(hail->bribe_needed);
    EXPECT_TRUE(hail->bribe_willing) << "the Guild takes bribes";
    EXPECT_EQ(hail->button_labels[1], "Offer Bribe");
    EXPECT_EQ(hail->status_text, "Forbidden");
    // The price is copied before the bribe, since the handler gets the negotiation state by
    // reference and may change it.
    const std::int32_t price = hail->bribe_price;
    // The callback stands in for the payment dialog and answers Pay.
    game::Negotiation_HandleGreetOrBribe(*game, *hail, [](std::int32_t&) { return game::PaymentChoice::Pay; });
    EXPECT_EQ(game->player->credits, 2000000 - price);
    EXPECT_EQ(game->landing_clearance, 751);

    hail = game::Negotiation_Open(*game, contents.tribute_stellar);
    ASSERT_TRUE(hail.has_value());
    // The same button that offered the bribe now greets, because landing is not refused here.
    EXPECT_EQ(hail->button_labels[1], "Greetings");
    // One handler does both jobs: the first call makes the world a tributary, and the button then
    // reads Release. The second call, further down, sets it free.
    game::Negotiation_HandleTributeOrRelease(*game, *hail);
    // Points into the game's own copy of the tables, so the changes made by the handler are
    // visible through it.
    const game::Stellar* tribute = game::Scenario_FindStellar(game->scenario, contents.tribute_stellar);
    EXPECT_TRUE(tribute->dominated);
    EXPECT_GT(tribute->tribute, 0);
    EXPECT_EQ(hail->button_labels[2], "Release");
    EXPECT_EQ(hail->reply_text, game::Str_GetListEntry(game::kStellarReplyList, 26));
    game::Negotiation_HandleTributeOrRelease(*game, *hail);
    EXPECT_FALSE(tribute->dominated);

    hail = game::Negotiation_Open(*game, contents.defended_tribute_stellar);
    ASSERT_TRUE(hail.has_value());
    game::Negotiation_HandleTributeOrRelease(*game, *hail);
    int launched = 0;
    for (const game::Ship& ship : game->ships) {
        // Ships are attributed to the fortress by the stellar they came from.
        launched += ship.in_use && ship.origin_stellar_id == contents.defended_tribute_stellar ? 1 : 0;
    }
    EXPECT_EQ(launched, 3);
    // A defended world launches ships and does not give in, so it must not be dominated after the
    // demand.
    EXPECT_FALSE(game::Scenario_FindStellar(game->scenario, contents.defended_tribute_stellar)->dominated);

    // The rows give the dialog, its width and its height; the last two are compared with
    // differences of edges.
    for (const auto& [dlog, width, height] : {std::tuple{1009, 540, 295}, std::tuple{1008, 262, 107}}) {
        const auto found = game::Resource_LoadDlog(static_cast<std::int16_t>(dlog));
        ASSERT_TRUE(found.has_value()) << dlog;
        EXPECT_EQ(found->right - found->left, width);
        EXPECT_EQ(found->bottom - found->top, height);
        EXPECT_TRUE(game::Resource_LoadDitl(found->ditl_id).has_value());
    }
    // In decimal these are pictures 8512 and 8514.
    for (const std::int16_t pict : {0x2140, 0x2142}) EXPECT_TRUE(Present(game::kPictResourceType, pict)) << pict;
    for (const std::int16_t g : contents.stellar_graphics) {
        EXPECT_TRUE(Present(game::kPictResourceType, static_cast<std::int16_t>(10000 + g))) << g;
    }
    for (const std::uint16_t entry : {11, 12, 13, 14, 15, 46, 47, 48, 49, 50}) {
        EXPECT_TRUE(game::Str_GetListEntry(game::kStellarAnswerList, entry).has_value()) << entry;
    }
    for (const std::uint16_t entry : {1, 6, 11, 21, 26, 27, 31, 36, 37, 41, 46, 50}) {
        EXPECT_TRUE(game::Str_GetListEntry(game::kStellarReplyList, entry).has_value()) << entry;
    }
    for (const std::uint16_t entry : {21, 22, 24, 30, 31, 32, 45}) {
        // The question mark is the fallback, so getting it back means that the label is missing.
        EXPECT_NE(game::Str_UiLabelOrDefault(entry, "?"), "?") << entry;
    }
    for (const std::uint16_t entry : {171, 172, 173, 174, 196, 188}) {
        EXPECT_TRUE(game::Str_GetListEntry(2002, entry).has_value()) << entry;
    }
}

// The galaxy's shape, from the manifest and the loaded tables.
TEST_P(DemoInstall, TheGalaxyHasTheShapePlayersAndTestsRelyOn) {
    const auto& systems = contents.systems;
    ASSERT_GE(systems.size(), 40u);
    ASSERT_LE(systems.size(), 60u);
    std::set<std::string> names;
    int twins = 0;
    std::map<std::int16_t, std::size_t> index_of;
    for (std::size_t i = 0; i < systems.size(); ++i) {
        const auto& s = systems[i];
        // The ids run from 128 without gaps, so an id less 128 is a position in the manifest.
        // Other lines in these tests rely on it.
        EXPECT_EQ(s.id, static_cast<std::int16_t>(128 + i));
        index_of[s.id] = i;
        // Inserting reports false for a name that is already there, which makes a repeated name
        // fail.
        EXPECT_TRUE(names.insert(s.name).second) << s.name;
        EXPECT_LE(std::abs(s.x), 650);
        EXPECT_LE(std::abs(s.y), 500);
        EXPECT_GE(s.links.size(), 2u) << s.name;
        EXPECT_LE(s.links.size(), 16u) << s.name;
        if (s.twin_of >= 0) ++twins;
    }
    EXPECT_EQ(twins, 1);
    for (std::size_t i = 0; i < systems.size(); ++i) {
        // Starts at i + 1, so each pair is compared once and no system with itself.
        for (std::size_t j = i + 1; j < systems.size(); ++j) {
            const auto& a = systems[i];
            const auto& b = systems[j];
            // Squared distances avoid a root: at least 60 units apart means a square of at least
            // 3600, so systems 36 and 48 apart just pass, as 1296 + 2304 is 3600.
            const int d2 = (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
            // Twins share one place on the map, so their distance must be 0 and not merely small.
            // Either of the two may name the other.
            const bool pair = a.twin_of == b.id || b.twin_of == a.id;
            if (pair) {
                EXPECT_EQ(d2, 0);
            } else {
                EXPECT_GE(d2, 60 * 60) << a.name << " " << b.name;
            }
        }
    }
    // After the loader's passes: links are symmetric between twin groups, and one piece.
    ASSERT_TRUE(loaded);
    // Maps a system to the leader of its twin group, or to itself when it has none. twin_leader is
    // a slot, so 128 is added to get an id again.
    auto leader = [&](std::int16_t id) {
        const game::StarSystem* s = game::Scenario_FindSystem(*tables, id);
        return static_cast<std::int16_t>(s->twin_leader >= 0 ? s->twin_leader + 128 : id);
    };
    // A breadth-first walk over groups: the queue holds the ids of leaders alone, and reached
    // keeps a group from being queued twice.
    std::set<std::int16_t> reached;
    std::queue<std::int16_t> queue;
    queue.push(leader(systems.front().id));
    reached.insert(queue.front());
    while (!queue.empty()) {
        const std::int16_t id = queue.front();
        queue.pop();
        for (const std::int16_t link : game::Scenario_FindSystem(*tables, id)->links) {
            if (link < 128) continue;
            const auto& back = game::Scenario_FindSystem(*tables, leader(link))->links;
            // The way back counts when some link of the neighbour leads to the same group; it need
            // not name this very system. Comparing ids directly would fail where a link names the
            // other twin.
            EXPECT_TRUE(std::any_of(back.begin(), back.end(),
                                    [&](std::int16_t b) { return b >= 128 && leader(b) == leader(id); }))
                << id << " -> " << link;
            // insert reports true the first time, so a group is queued once and the walk ends.
            if (reached.insert(leader(link)).second) queue.push(leader(link));
        }
    }
    EXPECT_EQ(reached.size(), systems.size() - 1);  // every system, the twin folded into its partner

    // Stellars: 60 to 100, the three worlds to hail in the start system and the hazard system's gun
    // platform and deadly star, the start system's uninhabited moon and its exchange; each listed by exactly one
    // system, and every kind the rules tell apart.
    ASSERT_GE(contents.stellars.size(), 66u);
    ASSERT_LE(contents.stellars.size(), 107u);
    std::map<std::int16_t, int> listed;
    for (const auto& s : systems) {
        // Counts how often each stellar is listed. One missing from all lists gets 0 from the map
        // later and fails, as does one listed twice.
        for (const std::int16_t id : s.stellars) ++listed[id];
    }
    std::map<demo::DemoStellarKind, int> kinds;
    int trading = 0, outfitters = 0, shipyards = 0, defended = 0, destructible = 0;
    std::set<int> price_levels;
    for (const auto& s : contents.stellars) {
        EXPECT_EQ(listed[s.id], 1) << s.name;
        ++kinds[s.kind];
        const game::Stellar* stellar = game::Scenario_FindStellar(*tables, s.id);
        if ((s.flags & 0x02) != 0) {
            ++trading;
            // The six price levels are packed four bits apart from bit 28 down to bit 8, and the
            // low three bits of each are kept. Flags of 0x12400002 give 1, 2, 4, 0, 0 and 0. A
            // level of 0 means that the commodity is not traded.
            for (int n = 0; n < 6; ++n) price_levels.insert((s.flags >> (28 - 4 * n)) & 7);
        }
        outfitters += (s.flags & 0x04) != 0;
        shipyards += (s.flags & 0x08) != 0;
        // A stellar counts as defended when it has both a number of defenders and a valid slot for
        // them.
        defended += stellar->defence_count > 0 && stellar->index_28 >= 0;
        destructible += stellar->strength > 0;
        if (s.kind == demo::DemoStellarKind::Hypergate || s.kind == demo::DemoStellarKind::Wormhole) {
            EXPECT_FALSE(s.destinations.empty()) << s.name;
        }
        if (s.kind == demo::DemoStellarKind::Hypergate) {
            // The destination is an id and is turned into a manifest position. The other gate must
            // name this one as its first destination, so the two form a pair.
            const auto& other = contents.stellars[static_cast<std::size_t>(s.destinations.front() - 128)];
            EXPECT_EQ(other.kind, demo::DemoStellarKind::Hypergate);
            EXPECT_EQ(other.destinations.front(), s.id);
        }
    }
    EXPECT_EQ(kinds[demo::DemoStellarKind::Hypergate], 2);
    EXPECT_EQ(kinds[demo::DemoStellarKind::Wormhole], 2);
    EXPECT_GE(kinds[demo::DemoStellarKind::Station], 2);
    EXPECT_GE(kinds[demo::DemoStellarKind::Uninhabited], 1);
    EXPECT_GE(trading, 10);
    EXPECT_GE(outfitters, 3);
    EXPECT_GE(shipyards, 2);
    EXPECT_EQ(price_levels, (std::set<int>{0, 1, 2, 4})) << "some markets lack a commodity";
    EXPECT_EQ(defended, 2) << "the Enclave's guarded world and the fortress to demand tribute of";
    EXPECT_EQ(destructible, 1);

    // Territories: one large, one small, raiders and guild claim none.
    std::map<std::int16_t, int> held;
    // The manifest gives governments as resource ids, where the loaded tables hold slots. That is
    // why the keys below are 128 and up.
    for (const auto& s : systems) ++held[s.government];
    EXPECT_GT(held[128], held[130]);
    EXPECT_GE(held[130], 1);
    EXPECT_LE(held[130], 5);
    // A government that holds nothing is not in the map yet, and reading it gives 0.
    EXPECT_EQ(held[contents.hostile_government], 0);
    EXPECT_EQ(held[132], 0);
    EXPECT_EQ(game::Scenario_FindGovernment(*tables, contents.hostile_government)->flags_primary & 1, 1);

    // Hazards at every word of the starmap's information panel, and 2 or 3 nebulae.
    std::set<int> asteroid_words, interference_words, murk_words;
    for (const auto& s : systems) {
        const game::StarSystem* system = game::Scenario_FindSystem(*tables, s.id);
        const int a = system->value_106;
        const int i = system->value_146;
        const int m = system->value_148;
        // Sorts the values into three bands: 1 to 3, 4 to 6, and 7 or more. A value of 0 belongs
        // to none, as there is nothing to show.
        if (a > 0) asteroid_words.insert(a < 4 ? 0 : (a <= 6 ? 1 : 2));
        // The bands are 1 to 33, 34 to 66, and 67 or more.
        if (i > 0) interference_words.insert(i < 34 ? 0 : (i <= 66 ? 1 : 2));
        // The bands are 1 to 30, 31 to 60, and 61 or more.
        if (m > 0) murk_words.insert(m < 31 ? 0 : (m <= 60 ? 1 : 2));
    }
    // Each set must hold all three bands, so the galaxy shows each word at least once for each
    // hazard.
    EXPECT_EQ(asteroid_words, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(interference_words, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(murk_words, (std::set<int>{0, 1, 2}));
    const game::StarSystem* start = game::Scenario_FindSystem(*tables, contents.start_system);
    // The start system is expected to be free of the three hazards, which makes their sum 0.
    EXPECT_EQ(start->value_106 + start->value_146 + start->value_148, 0);
    EXPECT_GE(contents.nebulae.size(), 2u);
    EXPECT_LE(contents.nebulae.size(), 3u);
}

// Goes the way the program goes: finds the file by name under the configured root, loads it
// through the player and looks at the decoded samples.
TEST(DemoDataTest, TheMusicTrackIsFoundAndPlaysMoreThanASecondOfTones) {
    // Declared before the rest, so it is in place when the audio starts and is the last to go.
    testkit::HeadlessEnvironment environment;
    testkit::TempInstallRoot sandbox;
    const auto written = demo::DemoData_Write(sandbox.Root());
    ASSERT_TRUE(written.has_value());
    sandbox.ConfigureRoot();
    const auto path = game::Resource_LocateMediaFile("Tesk Music.mp3");
    ASSERT_TRUE(path.has_value());
    // The manifest gives the path relative to the root, which ties the found file to the one
    // written.
    EXPECT_EQ(*path, sandbox.Root() / written->music_file);
    game::SdlMusic music;
    ASSERT_TRUE(music.Initialize());
    ASSERT_TRUE(music.Load(path->string()));
    const auto& samples = music.Samples();
    // Samples of all channels are interleaved, so dividing by the channels gives the length in
    // sample frames. At least as many as the frequency means a second or more.
    EXPECT_GE(samples.size() / static_cast<std::size_t>(music.Spec().channels),
              static_cast<std::size_t>(music.Spec().freq));
    const auto loud = std::count_if(samples.begin(), samples.end(), [](std::int16_t s) { return std::abs(s) > 1000; });
    // More than a quarter of the samples must be louder than 1000 on a 16-bit scale, so a silent
    // or nearly silent track fails.
    EXPECT_GT(loud, static_cast<std::ptrdiff_t>(samples.size() / 4));
}

// The system family's file: the demo's pixel letters, lower case set as upper case, so the titles
// and button labels of the data show on the demo.
TEST(DemoDataTest, TheSystemFontIsFoundAndSetsText) {
    testkit::HeadlessEnvironment environment;
    testkit::TempInstallRoot sandbox;
    testkit::FontSandbox fonts_sandbox;
    const auto written = demo::DemoData_Write(sandbox.Root());
    ASSERT_TRUE(written.has_value());
    sandbox.ConfigureRoot();
    // The family has to resolve to the demo's own file and not to a font found elsewhere on the
    // machine.
    EXPECT_EQ(game::Font_ResolveFamilyPath(game::kFontFamilySystem), (sandbox.Root() / written->font_file).string());
    game::TeskFontCache fonts;
    ASSERT_NE(fonts.GetFont(game::kFontFamilySystem, 18.0f, 0), nullptr);
    // Eleven letters of 0.6 em each at 18 points, less the last letter's blank column.
    const int width = fonts.TextWidth(game::kFontFamilySystem, 18.0f, 0, "Preferences");
    EXPECT_GE(width, 110);
    EXPECT_LE(width, 122);
    EXPECT_EQ(fonts.TextWidth(game::kFontFamilySystem, 18.0f, 0, "PREFERENCES"), width);
    TTF_Font* font = fonts.GetFont(game::kFontFamilySystem, 18.0f, 0);
    // A length of 0 makes the library read up to the final null.
    SDL_Surface* text = TTF_RenderText_Blended(font, "OKAY", 0, SDL_Color{255, 255, 255, 255});
    ASSERT_NE(text, nullptr) << SDL_GetError();
    // Converted to a format with a known byte order in memory: red, green, blue, alpha, so alpha
    // is byte 3 of each pixel.
    SDL_Surface* rgba = SDL_ConvertSurface(text, SDL_PIXELFORMAT_RGBA32);
    // Freed before the next assertion, so that a failed conversion does not leave the first
    // surface behind.
    SDL_DestroySurface(text);
    ASSERT_NE(rgba, nullptr);
    int lit = 0;
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are stepped by the pitch, which may be larger than the width times four.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        // Counts pixels that are more than half opaque; those make up the strokes of the letters.
        for (int x = 0; x < rgba->w; ++x) lit += row[x * 4 + 3] > 128 ? 1 : 0;
    }
    SDL_DestroySurface(rgba);
    EXPECT_GT(lit, 100) << "the letters are drawn";
}

// DemoData_Describe and DemoData_Write must give the same galaxy for the same seed. This matters
// to tests that use the description without writing anything.
TEST(DemoDataTest, TheManifestMatchesWhatWasWritten) {
    testkit::TempDir dir;
    const auto written = demo::DemoData_Write(dir.Path());
    ASSERT_TRUE(written.has_value());
    const demo::DemoContents& described = Contents(demo::kDemoDefaultSeed);
    // The sizes are compared first, as the loop uses one index for both lists.
    ASSERT_EQ(written->systems.size(), described.systems.size());
    for (std::size_t i = 0; i < described.systems.size(); ++i) {
        EXPECT_EQ(written->systems[i].name, described.systems[i].name);
        EXPECT_EQ(written->systems[i].links, described.systems[i].links);
    }
    EXPECT_EQ(written->start_system, described.start_system);
    for (const fs::path& file : written->files) EXPECT_TRUE(fs::is_regular_file(dir.Path() / file)) << file;
}

}  // namespace

// The demo's systems come alive: traffic arrives, fleets show their quotes, listed captains fly,
// the hulk drifts unlit, and the raiders and the reinforcements have their fleets and warning.
// The hazard system: a field of every demo rock type, rocks that break into smaller ones and ore, a
// gun platform that fires at a raider, a star that burns up a ship touching it, and a station a
// planet buster can destroy.
TEST_P(DemoInstall, TheHazardSystemHasAFieldAGunPlatformADeadlyStarAndADestructibleStation) {
    ASSERT_TRUE(loaded);
    auto game = std::make_unique<game::GameState>();
    // The tables are moved into the game, so the fixture's own are not used after this line; what
    // follows reads them through t.
    game->scenario = std::move(*tables);
    game::System_UpdateVisibility(*game);
    const game::ScenarioTables& t = game->scenario;
    const game::StarSystem* system = game::Scenario_FindSystem(t, contents.hazard_system);
    ASSERT_NE(system, nullptr);
    EXPECT_GT(system->value_106, 0);
    EXPECT_EQ(system->value_108, 0x000F);
    // Tells whether the hazard system lists this stellar. The three assertions below need it
    // before the records are used.
    const auto lists = [&](std::int16_t id) {
        return std::find(system->stellars.begin(), system->stellars.end(), id) != system->stellars.end();
    };
    ASSERT_TRUE(lists(contents.gun_platform_stellar));
    ASSERT_TRUE(lists(contents.deadly_stellar));
    ASSERT_TRUE(lists(contents.destructible_stellar));
    const game::Stellar* platform = game::Scenario_FindStellar(t, contents.gun_platform_stellar);
    const game::Stellar* star = game::Scenario_FindStellar(t, contents.deadly_stellar);
    const game::Stellar* station = game::Scenario_FindStellar(t, contents.destructible_stellar);
    // The platform's weapon is a resource id here; the shot it fires later carries the slot, hence
    // the 128 taken off there.
    EXPECT_EQ(game::Scenario_FindWeapon(t, platform->value_568)->name, "Arc Turret");
    EXPECT_EQ(star->flags2 & 0x0100, 0x0100);
    EXPECT_GT(station->strength, 0);
    EXPECT_NE(station->value_570, -1);
    for (std::int16_t type = 128; type < 132; ++type) {
        const game::AsteroidType* rock = game::Scenario_FindAsteroidType(t, type);
        ASSERT_TRUE(rock->loaded);
        EXPECT_EQ(rock->value_8, type - 128);  // fragment count
        // The two fields name the types a rock breaks into, as slots one and two sizes smaller.
        // Type 131 gives 2 and 1, type 129 gives 0 and none, and type 128 gives none at all.
        EXPECT_EQ(rock->index_14, type >= 129 ? type - 129 : -1);
        EXPECT_EQ(rock->index_16, type >= 130 ? type - 130 : -1);
        EXPECT_GT(rock->value_22, 0);  // mass
    }

    // Flight there: the field spawns around the player.
    game->player->in_use = true;
    // The system must be set first, as the field is made for the system the player is in.
    game->player->current_system_id = static_cast<std::int16_t>(contents.hazard_system - 128);
    game::Asteroid_SpawnSystemField(*game);
    int rocks = 0;
    for (const game::Asteroid& rock : game->asteroids) rocks += rock.in_use ? 1 : 0;
    // A field has at most 16 rocks, so a system that asks for more gets 16.
    EXPECT_EQ(rocks, std::min<int>(system->value_106, 16));

    // The largest rock breaks into fragments of the two next smaller types and leaves ore.
    game::Asteroid& big = game->asteroids[0];
    // Slot 3 is the largest type. Its strength is set to 0 by hand, and the call below breaks it
    // without a shot being fired.
    big.type = 3;
    big.strength = 0;
    // Three slots are freed to make room for fragments, as many as the fragment count of this
    // type.
    game->asteroids[15].in_use = false;
    game->asteroids[14].in_use = false;
    game->asteroids[13].in_use = false;
    game::Asteroid_Break(*game, big);
    EXPECT_FALSE(big.in_use);
    int debris = 0;
    // Debris with a negative life is an unused place. What can be collected is the ore.
    for (const game::Debris& piece : game->debris) debris += piece.life >= 0.0f && piece.collectable ? 1 : 0;
    EXPECT_GE(debris, 1);

    // A raider beside the platform draws its fire.
    game::Ship& raider = game->ships[5];
    raider.in_use = true;
    raider.ship_instance_id = 5;
    raider.current_system_id = game->player->current_system_id;
    // The manifest's government is an id, the ship's a slot.
    raider.government_id = static_cast<std::int16_t>(contents.hostile_government - 128);
    raider.armor = 100.0f;
    // 60 units from the platform.
    raider.pos_x = static_cast<float>(platform->x) + 60.0f;
    raider.pos_y = platform->y;
    // The player is moved far away, so that the raider is the target at hand.
    game->player->pos_x = -30000.0f;
    game::Stellar_FireDefences(*game);
    // One shot and no more is expected, and the list was empty before, so its first element
    // belongs to the platform.
    ASSERT_EQ(game->shots.size(), 1u);
    EXPECT_EQ(game->shots[0].target_slot, 5);
    EXPECT_EQ(game->shots[0].weapon_index, platform->value_568 - 128);

    // A ship drifting into the star is gone at once.
    game::Ship& hauler = game->ships[6];
    // Takes over system, government and armour from the raider; the instance id is then changed to
    // the hauler's own slot.
    hauler = raider;
    hauler.ship_instance_id = 6;
    hauler.ship_class_id = 0;
    hauler.pos_x = star->x;
    hauler.pos_y = star->y;
    // The masks are built before the contact is tested, because the contact needs the ship's
    // outline. The assertion keeps a missing mask from being mistaken for a star without effect.
    game::Collision_RefreshMasks(*game);
    ASSERT_NE(hauler.mask.mask, nullptr);
    game::Stellar_ApplyDeadlyContact(*game);
    EXPECT_FALSE(hauler.in_use);
    // The raider is in the same system but away from the star, so it shows that the contact takes
    // the touching ship alone.
    EXPECT_TRUE(raider.in_use);
}

// Looks for systems with the features needed, since their places change with the seed, and then
// tries one part of the population code after another. The slots are cleared before each part, so
// ships of the part before are not counted.
TEST_P(DemoInstall, SystemsArePopulatedWithTrafficFleetsAndPersonalities) {
    ASSERT_TRUE(loaded);
    auto game = std::make_unique<game::GameState>();
    game->scenario = std::move(*tables);
    game::System_UpdateVisibility(*game);
    const game::ScenarioTables& t = game->scenario;
    game->player->in_use = true;

    std::int16_t captain_system = -1;
    std::int16_t hulk_system = -1;
    std::int16_t relief_system = -1;
    std::int16_t concord_system = -1;
    for (std::size_t i = 0; i < t.systems.size(); ++i) {
        const game::StarSystem& system = t.systems[i];
        if (!system.present) continue;
        const auto index = static_cast<std::int16_t>(i);
        // Keeps the first system found for the captain and the hulk, and the last one for the
        // relief and the Concord traffic. Any match serves, as the conditions hold all that the
        // test needs.
        if (system.personality_probabilities[1] == 100 && captain_system < 0) captain_system = index;
        if (system.personality_indexes[2] == 3 && hulk_system < 0) hulk_system = index;
        if (system.index_406 == 3 && system.value_408 == 400 && system.value_410 == 5) relief_system = index;
        if (system.government == 0 && system.indirect_count > 0) concord_system = index;
    }
    ASSERT_GE(captain_system, 0);
    ASSERT_GE(hulk_system, 0);
    ASSERT_GE(relief_system, 0);
    ASSERT_GE(concord_system, 0);

    // A listed captain at a chance of 100 is there on arrival.
    game->player->current_system_id = captain_system;
    game::Npc_ClearSlots(*game, true);
    game::Npc_SpawnSystemPersonalities(*game, captain_system);
    const std::int16_t captain = t.systems[static_cast<std::size_t>(captain_system)].personality_indexes[1];
    int captains = 0;
    // A ship is recognised as the captain by the personality slot it was made from.
    for (const game::Ship& ship : game->ships) captains += ship.in_use && ship.pers_def_slot == captain ? 1 : 0;
    EXPECT_EQ(captains, 1);

    // The hulk drifts unlit when its 60 % chance comes up.
    game->player->current_system_id = hulk_system;
    bool hulk_seen = false;
    // One attempt fails in 40 of 100 cases. Twenty failures in a row have a chance of about 1 in
    // 90 million, so a run without the hulk points to the data.
    for (int tries = 0; tries < 20 && !hulk_seen; ++tries) {
        game::Npc_ClearSlots(*game, true);
        game::Npc_SpawnSystemPersonalities(*game, hulk_system);
        for (const game::Ship& ship : game->ships) {
            if (!ship.in_use || ship.pers_def_slot != 3) continue;
            hulk_seen = true;
            EXPECT_EQ(ship.engine_glow_steps, 0);
            EXPECT_EQ(ship.shield, 0.0f);
        }
    }
    EXPECT_TRUE(hulk_seen);

    // Traffic fills a Concord system up to its average from the system edge.
    game->player->current_system_id = concord_system;
    game::Npc_ClearSlots(*game, true);
    // The population is topped up over many ticks, so 400 are run before the ships are counted.
    for (int tick = 0; tick < 400; ++tick) game::Npc_UpdateSystemPopulation(*game, concord_system, 0);
    int ships = 0;
    // Starts at slot 1, since slot 0 is the player.
    for (std::size_t i = 1; i < game->ships.size(); ++i) ships += game->ships[i].in_use ? 1 : 0;
    EXPECT_GE(ships, t.systems[static_cast<std::size_t>(concord_system)].avg_ships);

    // The Concord patrol arrives with a quote whose '#' runs became numbers.
    game::Npc_ClearSlots(*game, true);
    const std::int16_t lead = game::Npc_SpawnFleet(*game, concord_system, 0, -1, true);
    // Slot 0 is the player, so the lead ship of a fleet must have a slot of 1 or more.
    ASSERT_GE(lead, 1);
    // Four escorts, arriving on their formation stations round the lead.
    int escorts = 0;
    for (std::size_t i = 1; i < game->ships.size(); ++i) {
        const game::Ship& ship = game->ships[i];
        if (ship.in_use && ship.squad_leader_ship_slot == lead) {
            ++escorts;
            // The positions are compared exactly: an escort is put on its station and has not
            // flown there.
            EXPECT_EQ(ship.pos_x, ship.formation_x) << i;
            EXPECT_EQ(ship.pos_y, ship.formation_y) << i;
        }
    }
    EXPECT_EQ(escorts, 4);
    EXPECT_TRUE(game->status_message_active);
    EXPECT_EQ(game->status_message_text.find('#'), std::string::npos);
    // No '#' may be left, and some digit other than 0 must be there, so a quote filled with zeros
    // does not pass.
    EXPECT_NE(game->status_message_text.find_first_of("123456789"), std::string::npos) << game->status_message_text;

    // The raiders of a small and of a large convoy, and the reinforcements' warning texts.
    for (const std::size_t raiders : {254u, 255u}) {
        EXPECT_GE(t.fleet_defs[raiders].lead_class, 0) << raiders;
        EXPECT_TRUE(t.fleet_defs[raiders].runtime_flag) << raiders;
    }
    EXPECT_TRUE(t.fleet_defs[3].runtime_flag);
    EXPECT_TRUE(game::Str_GetListEntry(2002, 306).has_value());
    EXPECT_TRUE(game::Str_GetListEntry(2002, 307).has_value());

    // The cruiser carries a bay of four fighters of the fighter class; the escort orders have texts.
    const game::ShipClass& cruiser = t.ship_classes[6];
    bool bay_fitted = false;
    for (const game::ShipDefaultWeapon& entry : cruiser.default_weapons) {
        const game::Weapon* weapon = game::Scenario_FindWeapon(t, entry.weapon_id);
        if (weapon != nullptr && weapon->guidance == 99) {
            bay_fitted = true;
            EXPECT_EQ(weapon->max_ammo, 4);
            EXPECT_EQ(entry.ammunition, 4);
            // For a bay the ammo_type is the resource id of a ship class. For an ordinary weapon
            // the same field is a weapon slot.
            const game::ShipClass* fighter = game::Scenario_FindShipClass(t, weapon->ammo_type);
            ASSERT_NE(fighter, nullptr);
            EXPECT_EQ(fighter->name, "Needle Fighter");
        }
    }
    EXPECT_TRUE(bay_fitted);
    for (const std::uint16_t entry : {51, 134, 135, 136, 137, 138, 139, 150, 151, 152, 153, 154, 155, 156, 157, 158,
                                      159}) {
        const auto text = game::Str_GetListEntry(2002, entry);
        EXPECT_TRUE(text.has_value() && !text->empty()) << entry;
    }
}

// The AI types of the demo take their goals: the traffic of a Concord system lands or leaves, a
// Reaver turns on the player and boards a disabled trader, a Concord patrol scans, and the
// governments carry the flags the behaviours read; the first government voice has its chatter.
TEST_P(DemoInstall, TheAiTypesChooseTheirGoals) {
    ASSERT_TRUE(loaded);
    auto game = std::make_unique<game::GameState>();
    game->scenario = std::move(*tables);
    game::System_UpdateVisibility(*game);
    const game::ScenarioTables& t = game->scenario;
    // Finds a government's slot by its name, or -1. The callers assert 0 or more before using it
    // as an index.
    const auto government = [&](const char* name) -> std::int16_t {
        for (std::size_t i = 0; i < t.governments.size(); ++i) {
            if (t.governments[i].loaded && t.governments[i].name == name) return static_cast<std::int16_t>(i);
        }
        return -1;
    };
    const std::int16_t concord = government("Ardent Concord");
    const std::int16_t reavers = government("Cinder Reavers");
    ASSERT_GE(concord, 0);
    ASSERT_GE(reavers, 0);
    // Both bits must be set: 0x0010 makes warships retreat and 0x0100 does the same for patrols.
    EXPECT_EQ(t.governments[static_cast<std::size_t>(concord)].flags_primary & 0x0110, 0x0110);
    EXPECT_EQ(t.governments[static_cast<std::size_t>(reavers)].flags_primary & 0x1005, 0x1005);
    std::uint16_t landing_bits = 0;
    // Collects the landing bits over all loaded governments: 0x0020, 0x0040 and 0x0080 together
    // make 0x00E0. They may be spread over several governments.
    for (const game::Government& g : t.governments) landing_bits |= g.loaded ? (g.flags2 & 0x00E0) : 0;
    EXPECT_EQ(landing_bits, 0x00E0) << "no gates, gates first and wormholes first";
    std::set<std::int16_t> ai_types;
    // Unnamed slots go in as -1, so that the default behaviour of an empty record does not count
    // as a type.
    for (const game::ShipClass& c : t.ship_classes) ai_types.insert(c.name.empty() ? -1 : c.default_ai_behavior);
    EXPECT_TRUE(ai_types.count(1) && ai_types.count(2) && ai_types.count(3) && ai_types.count(4));
    for (const std::int16_t id : {1010, 1011, 1012}) EXPECT_TRUE(Present(game::kSndResourceType, id)) << id;

    std::int16_t concord_system = -1;
    for (std::size_t i = 0; i < t.systems.size() && concord_system < 0; ++i) {
        const game::StarSystem& system = t.systems[i];
        // The first stellar place must be in use, because the traffic needs somewhere to land.
        if (system.present && system.government == concord && system.indirect_count > 0 && system.stellars[0] >= 128) {
            concord_system = static_cast<std::int16_t>(i);
        }
    }
    ASSERT_GE(concord_system, 0);
    game::Ship& player = *game->player;
    player.in_use = true;
    player.ship_class_id = 0;
    player.current_system_id = concord_system;
    player.shield = 100.0f;
    player.armor = 100.0f;
    player.death_countdown = 0.0f;
    // The greatest shield and armour are set along with the current ones and marked valid, so the
    // player counts as an undamaged ship.
    game->max_shield = 100.0f;
    game->max_armor = 100.0f;
    game->player_stats_valid = true;
    game::Npc_ClearSlots(*game, true);
    for (int tick = 0; tick < 400; ++tick) game::Npc_UpdateSystemPopulation(*game, concord_system, 0);
    // Past their arrival, every ship chooses afresh.
    for (std::size_t i = 1; i < game->ships.size(); ++i) {
        game::Ship& ship = game->ships[i];
        if (!ship.in_use) continue;
        ship.hyperspace_jump_timer = 0.0f;
        ship.ai_state_code = 0;
        ship.ai_control_mode = 0;
        ship.primary_target_ship_slot = -1;
        ship.grudge = 0;
        // The ships stand in a row 50 units apart: slot 3 is at x 3150 and slot 4 at x 3200.
        ship.pos_x = 3000.0f + 50.0f * static_cast<float>(i);  // far from the player and each other's guns
        ship.pos_y = 3000.0f;
    }
    // Gives the first unused slot from 1 on, and slot 63 when none is free.
    const auto free_slot = [&]() -> game::Ship& {
        for (std::size_t i = 1; i < game->ships.size(); ++i) {
            if (!game->ships[i].in_use) return game->ships[i];
        }
        return game->ships[63];
    };
    // Puts a fresh ship into a free slot. The slot is marked as used at once, so the next call
    // gets another one. The references returned stay good until clear is called and the slot is
    // filled again.
    const auto place = [&](std::int16_t ship_class, std::int16_t g, float x, float y) -> game::Ship& {
        game::Ship& ship = free_slot();
        // The slot is the distance from the start of the ship list. It must be taken for the
        // instance id, by which targets are compared below.
        const std::int16_t slot = static_cast<std::int16_t>(&ship - game->ships.data());
        ship = game::Ship{};
        ship.in_use = true;
        ship.ship_instance_id = slot;
        ship.ship_class_id = ship_class;
        ship.government_id = g;
        ship.current_system_id = concord_system;
        ship.ai_behavior_code = t.ship_classes[static_cast<std::size_t>(ship_class)].default_ai_behavior;
        ship.pos_x = x;
        ship.pos_y = y;
        // Shield and armour come from the class, so the ship is undamaged until a test changes it.
        ship.shield = static_cast<float>(t.ship_classes[static_cast<std::size_t>(ship_class)].max_shield);
        ship.armor = static_cast<float>(t.ship_classes[static_cast<std::size_t>(ship_class)].max_armor);
        ship.fuel_points = 100.0f;
        ship.death_countdown = 0.0f;
        ship.jump_destination_stellar_id = -2;
        ship.random_ai_render_cadence = 3;
        return ship;
    };
    // The fleet leaders are updated before any ship chooses, so that followers decide with current
    // leaders. Destroyed ships take no step.
    const auto step_all = [&]() {
        game::Npc_UpdateFleetLeaders(*game);
        for (std::size_t i = 1; i < game->ships.size(); ++i) {
            game::Ship& ship = game->ships[i];
            if (ship.in_use && !game::Ship_IsDestroyed(ship)) game::Ship_StepAi(*game, ship, 0, 0.63f);
        }
    };
    // Marks the slots free and leaves their contents; place resets a slot before using it again.
    // The player in slot 0 stays.
    const auto clear = [&]() {
        for (std::size_t i = 1; i < game->ships.size(); ++i) game->ships[i].in_use = false;
    };

    // The traffic: traders and armed traders land or leave. The working hulls of asteroid systems
    // (miners and scoops) follow their own chooser instead.
    step_all();
    int traders = 0;
    for (std::size_t i = 1; i < game->ships.size(); ++i) {
        const game::Ship& ship = game->ships[i];
        // Keeps independent traders: ships that follow a leader, came from a stellar, have another
        // behaviour or are working hulls choose by other rules.
        if (!ship.in_use || ship.squad_leader_ship_slot != -1 || ship.origin_stellar_id != -1 ||
            (ship.ai_behavior_code != 1 && ship.ai_behavior_code != 2) ||
            (game->scenario.ship_classes[static_cast<std::size_t>(ship.ship_class_id)].flags3 & 0x0003) != 0) {
            continue;
        }
        ++traders;
        // The two states are landing and leaving, and which one a ship takes is left open.
        EXPECT_TRUE(ship.ai_state_code == 1 || ship.ai_state_code == 2) << i << " state " << ship.ai_state_code;
    }
    // Without this the loop could pass with no trader in the system.
    EXPECT_GT(traders, 0);

    // A Concord patrol (a Bastion frigate) scans the player or a shuttle.
    clear();
    game::Ship& patrol = place(5, concord, 0.0f, -300.0f);
    place(0, government("Drift Guild"), 400.0f, 0.0f);
    step_all();
    EXPECT_EQ(patrol.ai_state_code, 7) << "Inspect";
    // The patrol may pick either ship, so the check compares its two fields with each other and
    // not with a given slot.
    EXPECT_EQ(patrol.ai_last_inspected_slot, patrol.primary_target_ship_slot);

    // A Reaver (a Needle fighter) turns on the player, and another boards a disabled Guild shuttle.
    clear();
    game::Ship& raider = place(3, reavers, 200.0f, 0.0f);
    step_all();
    // Slot 0 is the player.
    EXPECT_EQ(raider.primary_target_ship_slot, 0) << "the Reaver turns on the player";
    clear();
    // The wreck is 50 units from the boarder while the player is left where it was, so the near,
    // helpless ship is the one to be chosen.
    game::Ship& boarder = place(3, reavers, -2000.0f, -2000.0f);
    game::Ship& wreck = place(0, government("Drift Guild"), -2050.0f, -2000.0f);
    // The low armour is what disables the shuttle. It is set after place, which would fill it up
    // again.
    wreck.armor = 1.0f;
    step_all();
    // The target is compared by instance id, which place made equal to the slot.
    EXPECT_EQ(boarder.primary_target_ship_slot, wreck.ship_instance_id);
    EXPECT_EQ(boarder.ai_state_code, 13) << "Board";
}
