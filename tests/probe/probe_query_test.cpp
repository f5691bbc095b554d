// The probe's state query: the JSON writer's formats and every answer of a small fixed game, checked
// against literal texts (and, where jq is installed, parsed by it as an independent reader).
#include "probe/probe_query.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"
#include "support/temp_dir.hpp"

namespace {

// jq's verdict on one text: true when it parses as JSON; nothing when jq is not installed.
std::optional<bool> JqAccepts(const std::string& json) {
    // The shell's exit status tells whether jq was found. Without it the caller gets nothing and
    // leaves this check out, so the test still passes on such a machine.
    if (std::system("command -v jq >/dev/null 2>&1") != 0) {
        return std::nullopt;
    }
    // The text goes to jq through a file, so the quotes and backslashes of an answer need no
    // escaping for the shell.
    testkit::TempDir dir;
    testkit::WriteFile(dir / "answer.json", json);
    // With -e the exit status also depends on the value: a bare null or false would count as a
    // refusal. The answers checked here are objects, so status 0 means that the text parsed.
    const std::string command = "jq -e . < '" + (dir / "answer.json").string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Whether the text holds white space outside its string literals.
bool HasWhiteSpaceOutsideStrings(const std::string& json) {
    // One pass with one bit of state: white space counts only while in_string is false. An
    // unescaped quote flips the state.
    bool in_string = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (in_string) {
            if (c == '\\') {
                // Steps over the escaped character, so that the \" in "say \"hi\"" does not end
                // the string early and expose the space behind it.
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // These four characters are the only white space that JSON allows between tokens.
            return true;
        }
    }
    return false;
}

// Two ships in the player's system (one of a known government with a selected weapon bank, one of
// none with no bank), one in another system, a free slot in the player's system, one active mission
// whose return stellar is missing, commodity and junk cargo, and a legal record.
std::unique_ptr<game::GameState> MakeProbeGame() {
    // Resource ids start at 128 and the game's indices at 0: ship class 129 is index 1 and stellar
    // 130 is index 2. The state below mixes both forms, so each field has to be read with care.
    testkit::TablesBuilder tables;
    game::ShipClass& courier = tables.Ship(128, "Courier");
    courier.crew = 3;
    courier.default_ai_behavior = 2;
    courier.ion_capacity = 40;
    courier.ion_dissipation_factor = 0.5f;
    courier.cargo_space = 20;
    game::ShipClass& lancer = tables.Ship(129, "Lancer");
    lancer.crew = 12;
    lancer.default_ai_behavior = 4;
    lancer.ion_capacity = 90;
    lancer.ion_dissipation_factor = 1.25f;
    // Comes back as perceived_combat_strength 400 of the ship in slot 1, whose class index is 1.
    lancer.strength = 400;
    lancer.max_shield = 100;
    game::StarSystem& home = tables.System(128, "Home");
    home.government = 0;
    home.avg_ships = 7;
    home.stellars[0] = 130;
    tables.System(129, "Far");
    tables.Stellar(130, "Port");
    game::Government& navy = tables.Government(128, "Navy");
    // 0x8011 is 32785 in the answer. The top bit is set on purpose: a signed 16-bit print would
    // give -32751.
    navy.flags_primary = 0x8011;
    navy.crime_tol = -25;
    navy.max_odds = 1.5f;
    navy.rank_always_land = true;

    auto game = std::make_unique<game::GameState>();
    game->scenario = tables.Take();
    game->game_active = true;
    game->pilot = "Ada";
    game->nickname = "Ace";
    game->combat_rating = 77;
    game->max_shield = 300.0f;
    game->max_armor = 150.5f;
    game->fuel_capacity = 400.0f;
    game->capacity = 35.0f;
    game->tick_60hz = 4321;
    game->gameplay_speed_multiplier = 2;
    game->x2_mode_active = true;
    // The answers print this field as an unsigned 32-bit number, so -1 appears as 4294967295.
    game->jump_speed_multiplier = -1;
    // Only systems 0 and 1 have an entry. The system answer gives entry 0 as reputation -150, and
    // leaves the member out for a system past the end.
    game->legal_status = {-150, 20};

    game::Ship& player = *game->player;
    player.in_use = true;
    player.credits = 12345;
    player.current_system_id = 0;
    player.ship_class_id = 0;
    // Three cases in one name: quotes that need escaping, the byte 0x8A that is not valid UTF-8
    // here and becomes a-umlaut, and the control byte 0x01 that becomes a space.
    player.ship_name = "Star \"Gull\"\x8A\x01";
    player.pos_x = 10.0f;
    player.pos_y = -20.5f;
    player.vel_x = 0.25f;
    // -0.125 is exact in binary and lies halfway between two results; the answer holds -0.12, the
    // even neighbour.
    player.vel_y = -0.125f;
    player.heading = 3.14159f;
    player.speed = 1.5f;
    // Two decimals hide small differences: 0.004 prints as 0.00, and the armor of 99.999 below
    // prints as 100.00.
    player.shield = 0.004f;
    player.armor = 99.999f;
    player.fuel_points = 250.0f;
    player.ionization_points = 4.0f;
    // Printed in decimal: 255 x 65536 + 136 x 256 = 16746496.
    player.ionization_color = 0xFF8800;
    player.tint_shown = true;
    // The two levels differ so that the answer shows which one was used. The overlay is not
    // switched on here, so ionization_tint_level is 6.
    player.tint_primary.level = 6;
    player.tint_overlay.level = 9;
    // Points at the drifter in slot 2, which is why that ship alone is listed with player_target
    // true.
    player.primary_target_ship_slot = 2;

    game::Ship& navy_ship = game->ships[1];
    navy_ship.in_use = true;
    navy_ship.current_system_id = 0;
    navy_ship.ship_class_id = 1;
    navy_ship.ship_instance_id = 501;
    navy_ship.government_id = 0;
    navy_ship.pos_x = 100.0f;
    navy_ship.pos_y = 200.0f;
    navy_ship.heading = 1.0f;
    navy_ship.shield = 50.0f;
    navy_ship.armor = 60.0f;
    navy_ship.fuel_points = 300.0f;
    // A bool here, but the ships answer writes it as the number 1, not as true.
    navy_ship.boarded_target_latch = true;
    navy_ship.random_ai_render_cadence = 3;
    // The answer reads this as a signed 8-bit value: 200 - 256 = -56.
    navy_ship.ai_fire_trigger_latch = 200;
    navy_ship.ai_state_code = 5;
    // A selected bank adds the three active_weapon_ members for mounted, ammo and cooldown, read
    // from bank 2. With slot -1, as for the drifter below, they are left out.
    navy_ship.active_weapon_bank_slot = 2;
    navy_ship.weapon_banks[2].mounted = 3;
    navy_ship.weapon_banks[2].ammo = 7;
    navy_ship.weapon_banks[2].cooldown = 1.25f;

    game::Ship& drifter = game->ships[2];
    drifter.in_use = true;
    drifter.current_system_id = 0;
    drifter.ship_class_id = 900;  // no such class
    // With no government, the six members whose names start with government_ after the id are left
    // out of this ship's entry instead of being filled with defaults.
    drifter.government_id = -1;
    drifter.armor = 5.0f;
    drifter.active_weapon_bank_slot = -1;

    // In use, but in system 1 while the player is in system 0, so the ships answer passes over it.
    game->ships[3].in_use = true;
    game->ships[3].current_system_id = 1;
    game->ships[4].current_system_id = 0;  // a free slot

    // Status and slot are separate arrays that share an index. The active flag here decides
    // whether slot 2 is listed; the details come from mission_slots[2].
    game->mission_status[2].active = true;
    game::MissionSlot& mission = game->mission_slots[2];
    mission.template_id = 5;
    // 0x0401 is 1025 in the answer.
    mission.flags_primary = 0x0401;
    mission.can_abort = true;
    mission.travel_stellar_id = 2;
    // No stellar has index 99. The answer still gives the id and leaves the name empty, while
    // index 2 above resolves to "Port".
    mission.return_stellar_id = 99;
    mission.reward = 25000;
    mission.cargo_type_id = 1;
    mission.cargo_qty_tons = 10;
    mission.time_limit_days_remaining = 12;

    // All six bins are listed in order, zeros included, because an entry carries only its tons and
    // its position tells which bin it is.
    game->bins = {1, 2, 3, 0, 0, 5};
    // Junk entries carry their own id, so only counts other than 0 are listed. The negative count
    // below shows that the test is for non-zero and not for above 0.
    game->junk[3] = 4;
    game->junk[100] = -2;
    game->travel_slot = 1;
    // A resource id, unlike the mission's travel_stellar_id, which names the same stellar by index
    // 2. The travel answer passes it on unchanged as 130.
    game->selected_stellar_id = 130;
    game->destination_system_id = 1;
    game->hyperspace_mode = true;
    return game;
}

TEST(ProbeQueryTest, WriterFormatsEveryValueKind) {
    game::ProbeJsonWriter out;
    // The integers sit at the ends of their ranges, where a wrong width or sign shows. An 8-bit
    // value must also come out as digits and not as a character.
    out.Int8("i8", -128);
    out.Int16("i16", -32768);
    out.UInt16("u16", 65535);
    out.Int32("i32", std::numeric_limits<std::int32_t>::min());
    out.UInt32("u32", 4294967295u);
    out.UInt64("u64", 18446744073709551615ull);
    out.Bool("t", true);
    out.Bool("f", false);
    out.Float("pi", 3.14159f);
    out.Float("small", 0.004f);
    // The float nearest to -2.675 is slightly closer to zero, about -2.67499995, so two decimals
    // give -2.67 and not -2.68.
    out.Float("negative", -2.675f);
    // Large values keep the fixed form with two decimals; no exponent appears.
    out.Float("big", 1e9f);
    // JSON has no notation for NaN or infinity. The writer puts null, so the text stays parseable.
    out.Float("nan", std::numeric_limits<float>::quiet_NaN());
    out.Float("inf", -std::numeric_limits<float>::infinity());
    EXPECT_EQ(out.CloseObject(),
              R"({"i8":-128,"i16":-32768,"u16":65535,"i32":-2147483648,"u32":4294967295,)"
              R"("u64":18446744073709551615,"t":true,"f":false,"pi":3.14,"small":0.00,"negative":-2.67,)"
              R"("big":1000000000.00,"nan":null,"inf":null})");
}

TEST(ProbeQueryTest, WriterSeparatesMembersAndElementsWithCommasOnly) {
    // A plain writer starts an object and Array() starts a list, and each needs its matching close
    // call. With nothing added, only the brackets remain.
    EXPECT_EQ(game::ProbeJsonWriter().CloseObject(), "{}");
    EXPECT_EQ(game::ProbeJsonWriter::Array().CloseArray(), "[]");

    game::ProbeJsonWriter two;
    two.String("a", "1");
    // Keys go through the same escaping as values: the quote in this one comes out as \".
    two.String("b\"", "2");
    // Key writes only the name; the Append below supplies its value. The inner list has to be
    // closed first, because Append takes finished JSON text.
    two.Key("list");
    game::ProbeJsonWriter list = game::ProbeJsonWriter::Array();
    // Elements are taken as ready JSON and not quoted again, so {} and [1] appear as they are,
    // with one comma between them.
    list.AppendElement("{}");
    list.AppendElement("[1]");
    two.Append(list.CloseArray());
    EXPECT_EQ(two.CloseObject(), R"({"a":"1","b\"":"2","list":[{},[1]]})");
}

TEST(ProbeQueryTest, StringsAreEscapedAndConvertedToUtf8) {
    // Tab, newline and carriage return keep their short escapes, while other control characters
    // become a space. The "bell" row has an explicit length of 9, then adds a NUL byte, so the row
    // also shows that a NUL does not cut the text short.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "\"plain\""},
        {"tab\there", "\"tab\\there\""},
        {"two\nlines\r", "\"two\\nlines\\r\""},
        {"back\\slash", "\"back\\\\slash\""},
        {std::string("bell\x07null", 9) + std::string(1, '\0') + "!", "\"bell null !\""},
        {"\xC3\xA9t\xC3\xA9", "\"\xC3\xA9t\xC3\xA9\""},  // already UTF-8: unchanged
        {"cr\x8Ame", "\"cr\xC3\xA4me\""},                  // Mac OS Roman 0x8A is a-umlaut
    };
    for (const auto& [text, json] : cases) {
        EXPECT_EQ(game::ProbeJson_Quote(text), json);
    }
}

TEST(ProbeQueryTest, IonizationTintLevelFollowsTheShownTint) {
    game::Ship ship;
    // Distinct levels tell the two tints apart. The overlay wins while it is on, the primary tint
    // is used otherwise, and with no tint shown the result is -1 even though the overlay is
    // switched on.
    ship.tint_primary.level = 4;
    ship.tint_overlay.level = 11;
    ship.tint_overlay_on = true;
    EXPECT_EQ(game::Ship_IonizationTintLevel(ship), -1);  // nothing shown
    ship.tint_shown = true;
    EXPECT_EQ(game::Ship_IonizationTintLevel(ship), 11);
    ship.tint_overlay_on = false;
    EXPECT_EQ(game::Ship_IonizationTintLevel(ship), 4);
}

TEST(ProbeQueryTest, EveryAnswerOfTheFixtureGame) {
    const auto game = MakeProbeGame();
    const std::string summary =
        R"({"game_active":true,"pilot":"Ada","credits":12345,"system_id":0,"system":"Home","ship_class_id":0,)"
        R"("ship_class":"Courier","pos_x":10.00,"pos_y":-20.50,"vel_x":0.25,"vel_y":-0.12,"heading":3.14,)"
        R"("speed":1.50,"shield":0.00,"armor":100.00,"fuel":250.00,"max_shield":300.00,"max_armor":150.50,)"
        R"("active_missions":1,"combat_rating":77,"travel_engaging":false,"x2_mode_active":true,)"
        R"("gameplay_speed_multiplier":2,"jump_x2_mode":false,"jump_speed_multiplier":4294967295,)"
        R"("tick_60hz":4321})";
    // The ship_name line is an ordinary literal among raw ones, because \xC3\xA4 has to become two
    // bytes and a raw string would keep the backslashes.
    const std::string player =
        R"({"pilot":"Ada","nickname":"Ace","credits":12345,"ship_class_id":0,)"
        "\"ship_name\":\"Star \\\"Gull\\\"\xC3\xA4 \","
        R"("ship_class":"Courier","pos_x":10.00,"pos_y":-20.50,"vel_x":0.25,"vel_y":-0.12,"heading":3.14,)"
        R"("speed":1.50,"shield":0.00,"armor":100.00,"fuel":250.00,"ionization_points":4.00,)"
        R"("ionization_color":16746496,"ionization_tint_level":6,"max_shield":300.00,"max_armor":150.50,)"
        R"("fuel_capacity":400.00,"primary_target_ship_slot":2,"combat_rating":77,"current_system_id":0,)"
        R"("x2_mode_active":true,"gameplay_speed_multiplier":2,"jump_x2_mode":false,)"
        R"("jump_speed_multiplier":4294967295})";
    const std::string missions =
        R"({"missions":[{"slot":2,"template_id":5,"flags_primary":1025,"flags_secondary":0,"can_abort":true,)"
        R"("failed":false,"objective_complete":false,"carrying_resources":false,"cargo_type_id":1,)"
        R"("cargo_qty_tons":10,"pickup_mode":-1,"drop_off_mode":-1,"travel_stellar_id":2,)"
        R"("travel_stellar":"Port","return_stellar_id":99,"return_stellar":"","reward":25000,)"
        R"("time_limit_days_remaining":12,"goal_count_remaining":0}]})";
    // Slots 1 and 2 are listed. The drifter's unknown class 900 gives an empty name, -1 for crew
    // and default behaviour, and 0 for ionization capacity and acquisition radius.
    const std::string ships =
        R"({"tick_60hz":4321,"ships":[{"slot":1,"ship_class_id":1,"ship_class":"Lancer","ship_instance_id":501,)"
        R"("government_id":0,"pers_def_slot":-1,"mission_fleet_slot":-1,"squad_leader_ship_slot":-1,)"
        R"("boarded_target_latch":1,"fleet_recovery_hint":-1,"class_default_ai_behavior":4,"class_crew":12,)"
        R"("pos_x":100.00,"pos_y":200.00,"vel_x":0.00,"vel_y":0.00,"heading":1.00,"speed":0.00,"shield":50.00,)"
        R"("armor":60.00,"ionization_points":0.00,"ionization_capacity":90,"ionization_decay_rate":1.25,)"
        R"("ionization_tint_level":-1,"fuel_points":300.00,"jump_destination_stellar_id":-1,)"
        R"("velocity_match_target_ship_slot":-1,"ai_state_code":5,"ai_behavior_code":0,"ai_control_mode":0,)"
        R"("ai_desired_speed":0.00,"ai_forward_thrust_cmd":0.00,"hyperspace_jump_timer":0.00,)"
        R"("ai_maneuver_timer":0.00,"random_ai_render_cadence":3,"player_acquisition_radius":1800,)"
        R"("weapon_ammo_readiness":0,"perceived_combat_strength":400,"player_perceived_combat_strength":0,)"
        R"("can_engage_player_under_cloak_rules":true,"government_flags_primary":32785,)"
        R"("government_crime_tol":-25,"government_max_odds":1.50,"government_rank_no_auto_attack":false,)"
        R"("government_rank_always_land":true,"government_iff_scrambler_active":false,)"
        R"("primary_target_ship_slot":-1,"escort_command_code":0,"escort_command_pending":0,)"
        R"("ai_secondary_target_slot":-1,"resolved_squad_leader_ship_slot":-1,"is_any_ships_squad_leader":false,)"
        R"("ai_followed_as_leader":false,"ai_selected_as_resolved_target":false,"active_weapon_bank_slot":2,)"
        R"("ai_fire_trigger_latch":-56,"inbound_weapon_threat":0,"active_weapon_mounted":3,)"
        R"("active_weapon_ammo":7,"active_weapon_cooldown":1.25,"arrival_monitor_active":false,)"
        R"("arrival_monitor_ticks":0.00,"player_target":false},{"slot":2,"ship_class_id":900,"ship_class":"",)"
        R"("ship_instance_id":0,"government_id":-1,"pers_def_slot":-1,"mission_fleet_slot":-1,)"
        R"("squad_leader_ship_slot":-1,"boarded_target_latch":0,"fleet_recovery_hint":-1,)"
        R"("class_default_ai_behavior":-1,"class_crew":-1,"pos_x":0.00,"pos_y":0.00,"vel_x":0.00,"vel_y":0.00,)"
        R"("heading":0.00,"speed":0.00,"shield":0.00,"armor":5.00,"ionization_points":0.00,)"
        R"("ionization_capacity":0,"ionization_decay_rate":0.00,"ionization_tint_level":-1,"fuel_points":0.00,)"
        R"("jump_destination_stellar_id":-1,"velocity_match_target_ship_slot":-1,"ai_state_code":0,)"
        R"("ai_behavior_code":0,"ai_control_mode":0,"ai_desired_speed":0.00,"ai_forward_thrust_cmd":0.00,)"
        R"("hyperspace_jump_timer":0.00,"ai_maneuver_timer":0.00,"random_ai_render_cadence":0,)"
        R"("player_acquisition_radius":0,"weapon_ammo_readiness":2,"perceived_combat_strength":0,)"
        R"("player_perceived_combat_strength":0,"can_engage_player_under_cloak_rules":true,)"
        R"("primary_target_ship_slot":-1,"escort_command_code":0,"escort_command_pending":0,)"
        R"("ai_secondary_target_slot":-1,"resolved_squad_leader_ship_slot":-1,"is_any_ships_squad_leader":false,)"
        R"("ai_followed_as_leader":false,"ai_selected_as_resolved_target":false,"active_weapon_bank_slot":-1,)"
        R"("ai_fire_trigger_latch":0,"inbound_weapon_threat":0,"arrival_monitor_active":false,)"
        R"("arrival_monitor_ticks":0.00,"player_target":true}]})";
    const std::string cargo =
        R"({"credits":12345,"capacity":35.00,"fleet_capacity":20,)"
        R"("bins":[{"tons":1},{"tons":2},{"tons":3},{"tons":0},{"tons":0},{"tons":5}],)"
        R"("junk":[{"id":3,"count":4},{"id":100,"count":-2}]})";
    const std::string travel =
        R"({"travel_slot":1,"engaging":false,"engaged_stellar_id":-1,"destination_system_id":1,)"
        R"("starmap_destination_system_id":-1,"selected_stellar_id":130,"selected_stellar_is_manual":false,)"
        R"("hyperspace_mode":true})";
    const std::string system = R"({"id":0,"name":"Home","government_id":0,"avg_ships":7,"reputation":-150})";

    // An empty query means summary. Names must match exactly: a capital letter or a trailing space
    // gives the error object, which repeats the query with its quotes escaped.
    const std::vector<std::pair<std::string, std::string>> answers = {
        {"", summary},         {"summary", summary}, {"player", player}, {"missions", missions},
        {"ships", ships},      {"cargo", cargo},     {"travel", travel}, {"system", system},
        {"Summary", R"({"error":"unknown query","query":"Summary"})"},
        {"ships ", R"({"error":"unknown query","query":"ships "})"},
        {"say \"hi\"", R"({"error":"unknown query","query":"say \"hi\""})"},
    };
    for (const auto& [query, expected] : answers) {
        // One game serves all the queries in turn, so an answer that altered the state could show
        // up in a later one.
        const std::string answer = game::Probe_AnswerQuery(*game, query);
        EXPECT_EQ(answer, expected) << "query '" << query << "'";
        // Stricter than jq, which accepts spaces between tokens. Spaces inside strings must be
        // allowed, since "unknown query" has one.
        EXPECT_FALSE(HasWhiteSpaceOutsideStrings(answer)) << answer;
        // The condition asks only whether there is a verdict; the verdict itself is checked
        // inside.
        if (const std::optional<bool> parsed = JqAccepts(answer)) {
            EXPECT_TRUE(*parsed) << answer;
        }
    }
}

TEST(ProbeQueryTest, EmptyListsAndMissingRecords) {
    const auto game = MakeProbeGame();
    // Only the flag changes. The slot keeps its template, cargo and reward, and must still drop
    // out of the list.
    game->mission_status[2].active = false;
    game->ships[1].current_system_id = 1;
    game->ships[2].in_use = false;
    game->junk.fill(0);
    game->player->current_system_id = 2;  // a system slot of no name, beyond the legal record
    EXPECT_EQ(game::Probe_AnswerQuery(*game, "missions"), R"({"missions":[]})");
    EXPECT_EQ(game::Probe_AnswerQuery(*game, "ships"), R"({"tick_60hz":4321,"ships":[]})");
    // Only the junk part is compared, because credits and bins still hold the fixture's values.
    EXPECT_NE(game::Probe_AnswerQuery(*game, "cargo").find(R"("junk":[]})"), std::string::npos);
    // No reputation member at all: index 2 lies past the two legal entries, and a 0 would look
    // like a real record.
    EXPECT_EQ(game::Probe_AnswerQuery(*game, "system"), R"({"id":2,"name":"","government_id":-1,"avg_ships":0})");

    // An index whose resource id leaves the 16-bit range finds no record rather than wrapping round.
    game->player->current_system_id = 32700;
    // Index -1 would be resource id 127, just below the first class. For the system, 32700 + 128 =
    // 32828 is above 32767 and would wrap to -32708 in 16 bits.
    game->player->ship_class_id = -1;
    EXPECT_EQ(game::Probe_AnswerQuery(*game, "system"),
              R"({"id":32700,"name":"","government_id":-1,"avg_ships":0})");
    const std::string summary = game::Probe_AnswerQuery(*game, "summary");
    // The raw indices are still reported; only the names they fail to resolve are empty.
    EXPECT_NE(summary.find(R"("system_id":32700,"system":"","ship_class_id":-1,"ship_class":"",)"), std::string::npos)
        << summary;
}

}  // namespace
