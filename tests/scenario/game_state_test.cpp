// The defaults of a fresh game state, of a ship slot, of a mission slot and of the flight world's
// objects, the control-bit writer, and the rule that the game state is never copied or moved.
#include "scenario/game_state.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "scenario/mission_slot.hpp"

namespace {

using game::GameState;

// A fresh state's player pointer holds the address of its own ships[0], so a state copied or moved
// member by member would keep pointing into the object it came from. These checks stop the build
// if one of the four operations becomes available.
static_assert(!std::is_copy_constructible_v<GameState>);
static_assert(!std::is_copy_assignable_v<GameState>);
static_assert(!std::is_move_constructible_v<GameState>);
static_assert(!std::is_move_assignable_v<GameState>);

// Values shown as text so that one table can hold members of every type. A uniform array shows as
// "N x value", anything else element by element.
template <typename T>
struct IsStdArray : std::false_type {};
template <typename T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

// Declared ahead of its body because the two call each other: ShowRecord shows some fields through
// Show, and Show hands record types to ShowRecord.
template <typename T>
std::string Show(const T& value);

std::string ShowRecord(const game::GameDate& d) { return fmt::format("{}-{:02}-{:02}", d.year, d.month, d.day); }
std::string ShowRecord(const game::CronState& c) {
    return fmt::format("{{{}, {}, {}}}", c.active, c.days_left, c.wait_days);
}
std::string ShowRecord(const game::TeskRgbColor& c) { return fmt::format("({}, {}, {})", c.red, c.green, c.blue); }
std::string ShowRecord(const game::WeaponBank& b) {
    return fmt::format("{{{}, {}, {}, {}}}", b.mounted, b.ammo, b.cooldown, b.burst_count);
}
std::string ShowRecord(const game::MissionDefTargets& t) {
    return fmt::format("{{{}, {}, {}, {}, {}, {}, {}, {}}}", t.travel_stellar_id, t.travel_system_id,
                       t.return_stellar_id, t.return_system_id, t.cargo_type_id, t.cargo_qty_tons, t.reward,
                       ShowRecord(t.deadline));
}
// The four state members go through Show, which gives a bool as 1 or 0 where fmt alone would write
// true or false. The primary flags are printed in hexadecimal, so none set reads 0x0.
std::string ShowRecord(const game::MissionSlotStatus& s) {
    return fmt::format("{{{}, {}, {}, {}, {:#x}, {}, {}}}", Show(s.active), Show(s.travel_done),
                       Show(s.objective_complete), Show(s.failed), s.flags_primary, ShowRecord(s.deadline),
                       Show(s.working_values));
}

// The branches are tried in order and bool has to come first, since it also counts as arithmetic.
// A type that fits none of them needs a ShowRecord overload; without one the table does not
// compile.
template <typename T>
std::string Show(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "1" : "0";
    } else if constexpr (std::is_arithmetic_v<T>) {
        // Unary plus promotes a narrow integer to int, so that a char shows as its number and not
        // as a character.
        return fmt::format("{}", +value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "\"" + value + "\"";
    } else if constexpr (IsStdArray<T>::value) {
        // Elements are compared with the first one, which needs operator== on the element type and
        // at least one element. Four values of 100 give "4 x 100". The element goes through Show
        // again, so six equal rows of 255 zeros give "6 x 255 x 0"; unequal values such as 0 and
        // -1 fall through to "{0, -1}".
        if (std::all_of(value.begin(), value.end(), [&](const auto& element) { return element == value[0]; })) {
            return fmt::format("{} x {}", value.size(), Show(value[0]));
        }
        std::string text = "{";
        for (std::size_t i = 0; i < value.size(); ++i) {
            text += (i == 0 ? "" : ", ") + Show(value[i]);
        }
        return text + "}";
    } else {
        return ShowRecord(value);
    }
}

template <typename Record>
struct DefaultCase {
    const char* member;
    std::function<std::string(const Record&)> actual;
    std::string expected;
};

template <typename Record>
void ExpectDefaults(const Record& record, const std::vector<DefaultCase<Record>>& cases) {
    // EXPECT rather than ASSERT, so one run reports the wrong defaults together, each by its name.
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual(record), c.expected) << c.member;
    }
}

// Expands to the first two fields of a DefaultCase, the member's name and its reader, leaving the
// expected text to the row. The generic lambda converts to the std::function of whichever record
// the table is for. Values that Show cannot take directly, such as the control bitset, get a
// handwritten reader instead.
#define KT_MEMBER(name) #name, [](const auto& r) { return Show(r.name); }

// Gives a count instead of a yes or no, so a failure can read "63 of 64 free" and tell how many
// slots are wrong; N also pins the capacity of the array.
template <typename Slot, std::size_t N, typename Free>
std::string CountFree(const std::array<Slot, N>& slots, Free is_free) {
    return fmt::format("{} of {} free", std::count_if(slots.begin(), slots.end(), is_free), N);
}

TEST(GameStateTest, FreshStateHasTheConstructionDefaults) {
    // On the heap because the state holds its arrays inline, among them 1000 mission definition
    // entries and 64 ships with 256 weapon banks each, which would weigh on the stack.
    const auto game = std::make_unique<GameState>();
    // Zeroing a state would not bring back these defaults: hail_roll starts at -1,
    // launch_greeting_counter at -3 and starmap_zoom at 0.5625, for instance.
    ExpectDefaults<GameState>(*game, {
        {KT_MEMBER(game_active), "0"},
        {KT_MEMBER(intro_shown), "0"},
        {KT_MEMBER(date), "1900-01-01"},
        {"control_bits", [](const GameState& g) { return Show(g.control_bits.count()); }, "0"},
        {KT_MEMBER(control_bit_bytes), "10000 x 0"},
        {KT_MEMBER(economy_indexes), "4 x 100"},
        {KT_MEMBER(pilot), "\"\""},
        {KT_MEMBER(pilot_gender), "1"},
        {KT_MEMBER(gender_operand), "1"},
        {KT_MEMBER(arrival_roll), "0"},
        {KT_MEMBER(hail_roll), "-1"},
        {KT_MEMBER(travel_work), "{0, -1}"},
        {KT_MEMBER(route), "32 x -1"},
        {KT_MEMBER(selected_stellar_id), "-1"},
        {KT_MEMBER(landing_clearance), "-1"},
        {KT_MEMBER(arrival_pending), "0"},
        {KT_MEMBER(last_jump_days), "0"},
        {KT_MEMBER(jump_phase), "0"},
        {KT_MEMBER(jump_sound_started), "0"},
        {KT_MEMBER(launch_greeting_counter), "-3"},
        {KT_MEMBER(jump_ready), "0"},
        {KT_MEMBER(jump_clear_notified), "0"},
        {KT_MEMBER(jump_elapsed_ticks), "0"},
        {KT_MEMBER(jump_heading), "0"},
        {KT_MEMBER(jump_speed_multiplier), "1"},
        {KT_MEMBER(escort_menu_fade), "0"},
        {KT_MEMBER(escort_menu_group), "-1"},
        {KT_MEMBER(escort_menu_close), "0"},
        {KT_MEMBER(escort_key_latches), "10 x 0"},
        {KT_MEMBER(player_info_latch), "0"},
        {KT_MEMBER(minimap_last_use_tick), "0"},
        {KT_MEMBER(minimap_zoom), "1"},
        {KT_MEMBER(starmap_zoom), "0.5625"},
        {KT_MEMBER(starmap_show_borders), "1"},
        {KT_MEMBER(safe), "1"},
        {KT_MEMBER(outfit_slot_balance), "1"},
        {KT_MEMBER(outfit_prices), "1"},
        {KT_MEMBER(cron_events), "1"},
        {KT_MEMBER(particle_fog), "1"},
        {KT_MEMBER(weapon_cadence), "1"},
        {KT_MEMBER(intro_pict_ids), "4 x -1"},
        {KT_MEMBER(intro_text_desc_id), "-1"},
        {KT_MEMBER(status_message_color), "(224, 224, 224)"},
        {KT_MEMBER(nav_highlight_timer), "0"},
        {KT_MEMBER(target_highlight_timer), "0"},
        {KT_MEMBER(fade_level), "0"},
        {KT_MEMBER(screen_fade_mode), "0"},
        {KT_MEMBER(jump_fade_in_started), "0"},
        {"scenario", [](const GameState& g) { return Show(g.scenario.ship_classes.size()); }, "0"},
        {KT_MEMBER(shared_object_enabled), "1"},
        {KT_MEMBER(mission_status), "16 x {0, 0, 0, 0, 0x0, 0-00-00, 4 x 0}"},
        {KT_MEMBER(mission_def_state), "1000 x {-1, -1, -1, -1, -1, 0, 0, 0-00-00}"},
        {KT_MEMBER(mission_rolls_stale), "1"},
        {KT_MEMBER(mission_last_roll_stellar), "-1"},
        {KT_MEMBER(cron_state), "512 x {0, -1, -1}"},
        {KT_MEMBER(offering_ship_slot), "-1"},
        {KT_MEMBER(hail_offer_active), "0"},
        {KT_MEMBER(rank_index), "-1"},
        {KT_MEMBER(pending_transient_sound), "-1"},
        {KT_MEMBER(current_script_mission), "-1"},
        {"legal_status", [](const GameState& g) { return Show(g.legal_status.size()); }, "0"},
        {KT_MEMBER(arrival_spawn_delay), "-1"},
        {KT_MEMBER(ion_capacity_cache), "-1"},
        {KT_MEMBER(ion_dissipation_cache), "-1"},
        {KT_MEMBER(flight_latches), "14 x 0"},
        {KT_MEMBER(last_selected_stellar), "-1"},
        {KT_MEMBER(step_scale), "1"},
        {KT_MEMBER(step_counter), "0"},
        {KT_MEMBER(tick_counter), "0"},
        {KT_MEMBER(guide_tick_carry), "0"},
        {KT_MEMBER(self_destruct_timer), "-1"},
        {KT_MEMBER(cloak_key_latch), "0"},
        {KT_MEMBER(mission_info_block_frames), "0"},
        {KT_MEMBER(afterburner_speed_caps), "2 x 0"},
        {KT_MEMBER(afterburner_active), "0"},
        {KT_MEMBER(gravity_present), "0"},
        {KT_MEMBER(player_hit_this_step), "0"},
        {KT_MEMBER(threat_now), "0"},
        {KT_MEMBER(threat_before), "0"},
        {KT_MEMBER(threat_warning_requested), "0"},
        {KT_MEMBER(player_death_complete), "0"},
        {KT_MEMBER(leave_flight_requested), "0"},
        {KT_MEMBER(skip_respawn_once), "0"},
        {KT_MEMBER(subtick_accumulator), "0"},
        {KT_MEMBER(ai_tick_flag), "0"},
        {KT_MEMBER(trail_tick_carry), "0"},
        {KT_MEMBER(shot_cap_warned), "0"},
        {KT_MEMBER(escort_group_commands), "4 x -1"},
        {KT_MEMBER(chatter_request), "3 x -1"},
        {KT_MEMBER(chatter_sound_id), "-1"},
        {KT_MEMBER(half_view_width), "320"},
        {KT_MEMBER(half_view_height), "200"},
        {KT_MEMBER(asteroid_field_cleared), "0"},
        {KT_MEMBER(hyperspace_sound_requested), "0"},
        {KT_MEMBER(jump_out_sound_requested), "0"},
        {KT_MEMBER(snd381_requested), "0"},
        {KT_MEMBER(snd380_requested), "0"},
        {KT_MEMBER(hyperspace_sound_stop_requested), "0"},
        {KT_MEMBER(hyperspace_sound_ticks), "2 x 350"},
        {KT_MEMBER(gameplay_speed_multiplier), "1"},
        {"sound tables",
         [](const GameState& g) {
             // Counts the entries of a table that have a value. The four counts are joined in one
             // string, so with nothing loaded it reads "0 0 0 0", and the position of a non-zero
             // number tells which table is at fault.
             const auto loaded = [](const auto& table) {
                 return std::count_if(table.begin(), table.end(), [](const auto& s) { return s.has_value(); });
             };
             return fmt::format("{} {} {} {}", loaded(g.ui_sounds), loaded(g.sound_table), loaded(g.weapon_sound_cache),
                                loaded(g.flight_sounds));
         },
         "0 0 0 0"},
    });
}

TEST(GameStateTest, FreshStateAimsThePlayerAtSlotZeroAndFreesEveryTransientSlot) {
    const auto game = std::make_unique<GameState>();
    EXPECT_EQ(game->player, &game->ships[0]);
    EXPECT_TRUE(game->shots.empty());
    EXPECT_TRUE(game->particles.empty());
    // Populations mark a free slot in different ways. Ships and asteroids have an in_use flag; the
    // others use a negative life or phase. A beam needs a life below -1, so one at exactly -1 does
    // not count as free.
    ExpectDefaults<GameState>(*game, {
        {"ships", [](const GameState& g) { return CountFree(g.ships, [](const auto& s) { return !s.in_use; }); },
         "64 of 64 free"},
        {"beams", [](const GameState& g) { return CountFree(g.beams, [](const auto& b) { return b.life < -1; }); },
         "64 of 64 free"},
        {"weapon_effects",
         [](const GameState& g) { return CountFree(g.weapon_effects, [](const auto& e) { return e.phase < 0.0f; }); },
         "64 of 64 free"},
        {"explosions",
         [](const GameState& g) {
             // Both members have to be at their free values. One explosion with a negative phase
             // but another type would lower the count to 31.
             return CountFree(g.explosions, [](const auto& e) { return e.phase < 0.0f && e.type == -1; });
         },
         "32 of 32 free"},
        {"escape_pods",
         [](const GameState& g) { return CountFree(g.escape_pods, [](const auto& p) { return p.life < 0.0f; }); },
         "32 of 32 free"},
        {"debris",
         [](const GameState& g) {
             return CountFree(g.debris, [](const auto& d) { return d.life < 0.0f && d.system == -1; });
         },
         "64 of 64 free"},
        {"asteroids",
         [](const GameState& g) {
             // The radius rides along so that its default is checked in all 16 slots. 25 is exact
             // in floating point, so == is reliable here.
             return CountFree(g.asteroids, [](const auto& a) { return !a.in_use && a.radius == 25.0f; });
         },
         "16 of 16 free"},
    });
}

TEST(GameStateTest, FreshStateDrawsFromAnEngineSeededWithFortyTwo) {
    const auto game = std::make_unique<GameState>();
    std::mt19937 reference(42);
    const auto first = game->random();
    // The literal pins both engine type and seed, since the standard fixes the outputs of mt19937.
    // The second draw below then shows that the two streams go on in step.
    EXPECT_EQ(first, 1608637542u);
    EXPECT_EQ(first, reference());
    EXPECT_EQ(game->random(), reference());
}

TEST(ShipTest, DefaultShipIsAFreeSlotWithNeutralValues) {
    const game::Ship ship;
    // Slot members start at -1 because 0 is a real slot: the player's ship is ships[0]. A zeroed
    // primary_target_ship_slot would name the player as the target.
    ExpectDefaults<game::Ship>(ship, {
        {KT_MEMBER(in_use), "0"},
        {KT_MEMBER(primary_target_ship_slot), "-1"},
        {KT_MEMBER(ai_secondary_target_slot), "-1"},
        {KT_MEMBER(pers_def_slot), "-1"},
        {KT_MEMBER(mission_fleet_slot), "-1"},
        {KT_MEMBER(mission_ship_slot), "-1"},
        {KT_MEMBER(government_id), "-1"},
        {KT_MEMBER(dude_index), "-1"},
        {KT_MEMBER(armed_class_id), "-1"},
        {KT_MEMBER(shield), "0"},
        {KT_MEMBER(armor), "0"},
        {KT_MEMBER(fuel_points), "0"},
        {KT_MEMBER(ship_name), "\"\""},
        {KT_MEMBER(death_countdown), "-1"},
        {KT_MEMBER(variation_factor), "1"},
        {KT_MEMBER(radius), "16"},
        {KT_MEMBER(motion_value_b), "0"},
        {KT_MEMBER(final_blast_done), "0"},
        {KT_MEMBER(death_sequence_started), "0"},
        {KT_MEMBER(death_tick_accumulator), "0"},
        {KT_MEMBER(exit_cycle), "4 x 0"},
        {KT_MEMBER(motion_ids), "2 x -1"},
        {KT_MEMBER(jamming_cache), "4 x -1"},
        {KT_MEMBER(weapon_banks), "256 x {0, 0, 0, 0}"},
        {KT_MEMBER(cloak_scanner_cache), "2 x -1"},
        {KT_MEMBER(ai_timer), "-1"},
        {KT_MEMBER(set_index), "-1"},
        {KT_MEMBER(escape_pods_left), "-1"},
        {KT_MEMBER(selection_fields), "4 x -1"},
        {KT_MEMBER(credits), "0"},
        {KT_MEMBER(state_spare), "-1"},
    });
}

TEST(FlightObjectsTest, DefaultShotHasNoOwnerOrTargetAndFullOpacity) {
    const game::Shot shot;
    // An owner_slot of 0 would likewise make slot 0, the player's, the owner of an unused shot.
    ExpectDefaults<game::Shot>(shot, {
        {KT_MEMBER(owner_slot), "-1"},
        {KT_MEMBER(target_slot), "-1"},
        {KT_MEMBER(radius), "2"},
        {KT_MEMBER(opacity), "1"},
        {KT_MEMBER(dead), "0"},
        {KT_MEMBER(jam_susceptibility), "4 x 0"},
    });
}

TEST(MissionSlotTest, DefaultSlotIsTheEmptySlotOfEveryPopulation) {
    const game::MissionSlot slot;
    ExpectDefaults<game::MissionSlot>(slot, {
        {KT_MEMBER(travel_stellar_id), "-1"},
        {KT_MEMBER(return_stellar_id), "-1"},
        {KT_MEMBER(ship_count), "0"},
        {KT_MEMBER(ship_dude_index), "-1"},
        {KT_MEMBER(ship_system), "-1"},
        {KT_MEMBER(cargo_type_id), "-1"},
        {KT_MEMBER(cargo_qty_tons), "0"},
        {KT_MEMBER(pickup_mode), "-1"},
        {KT_MEMBER(drop_off_mode), "-1"},
        {KT_MEMBER(completion_government), "-1"},
        {KT_MEMBER(reward), "0"},
        {KT_MEMBER(aux_ship_count), "0"},
        {KT_MEMBER(aux_ship_dude_index), "-1"},
        {KT_MEMBER(aux_ship_system), "-1"},
        {KT_MEMBER(ship_display_name), "\"\""},
        {KT_MEMBER(ship_class_choice), "-1"},
        {KT_MEMBER(ship_name_index), "-1"},
        {KT_MEMBER(ship_subtitle_index), "-1"},
        {KT_MEMBER(ship_spawn_delay), "-1"},
        {KT_MEMBER(time_limit_days_remaining), "-32000"},
        {KT_MEMBER(event_scripts), "6 x 255 x 0"},
        {KT_MEMBER(raw_definition), "2278 x 0"},
    });
}

TEST(MissionSlotTest, DefaultConstructArrayResetsExactlyTheGivenSlots) {
    std::array<game::MissionSlot, game::kMissionSlotCount> slots;
    // Fills the slots with values that differ from the defaults, one of each kind: numbers, a
    // string, an entry inside the nested array and the last element of raw_definition, so that a
    // reset that stops short shows up.
    for (auto& slot : slots) {
        slot.travel_stellar_id = 7;
        slot.time_limit_days_remaining = 12;
        slot.ship_display_name = "a name long enough to live on the heap, not in the string";
        slot.event_scripts[2][0] = 'B';
        slot.raw_definition[2277] = 0xAA;
    }
    // Taken before the reset, as the expected value for the slots outside the range.
    const game::MissionSlot filled = slots[0];

    // Covers slots 3 to 12. Starting past slot 0 leaves neighbours that reveal a reset counted
    // from the array's start instead of the span's.
    game::MissionSlot_DefaultConstructArray(std::span(slots).subspan(3, 10));

    for (std::size_t i = 0; i < slots.size(); ++i) {
        const bool reset = i >= 3 && i < 13;
        EXPECT_EQ(slots[i], reset ? game::MissionSlot{} : filled) << "slot " << i;
    }
}

TEST(ControlBitTest, WriterKeepsTheBitAndItsByteEqual) {
    const auto game = std::make_unique<GameState>();
    struct Write {
        int index;
        bool value;
        bool accepted;
    };
    // The result tells whether the index lay in 0 to 9999, not whether the bit changed: setting
    // bit 0 twice and clearing the already clear bit 9998 both return true. Bit 4321 is set and
    // then cleared, which covers the way back.
    const std::vector<Write> writes = {
        {0, true, true},        {9999, true, true},    {4321, true, true},   {4321, false, true},
        {-1, true, false},      {10000, true, false},  {65535, true, false}, {0, true, true},
        {9998, false, true},
    };
    for (const auto& w : writes) {
        EXPECT_EQ(game::ControlBit_Write(*game, w.index, w.value), w.accepted) << "bit " << w.index;
    }

    // A rejected index must leave no trace: 65535 wrapped modulo 10000, for example, would have
    // set bit 5535 and would be listed here.
    const std::vector<std::size_t> expected_set = {0, 9999};
    std::vector<std::size_t> bits_set;
    for (std::size_t i = 0; i < game::kControlBitCount; ++i) {
        // The byte has to be exactly 1 or 0, not merely non-zero. ASSERT stops at the first
        // mismatch instead of reporting up to 10000 of them.
        ASSERT_EQ(game->control_bit_bytes[i], game->control_bits.test(i) ? 1 : 0) << "bit " << i;
        if (game->control_bits.test(i)) {
            bits_set.push_back(i);
        }
    }
    EXPECT_EQ(bits_set, expected_set);
    EXPECT_TRUE(game::ControlBit_Test(*game, 9999));
    EXPECT_FALSE(game::ControlBit_Test(*game, 4321));
    // An index out of range reads as false. std::bitset::test throws for such a position, so
    // ControlBit_Test has to settle the range before any such lookup.
    EXPECT_FALSE(game::ControlBit_Test(*game, -1));
    EXPECT_FALSE(game::ControlBit_Test(*game, 10000));
}

}  // namespace
