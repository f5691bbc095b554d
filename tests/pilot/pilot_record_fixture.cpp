// Random pilot records and their comparison.
#include "pilot_record_fixture.hpp"

#include <random>

#include <fmt/format.h>

#include "kit/pilot_file_writer.hpp"

namespace pilot_test {

namespace {

// Builds pilot records from a seeded random engine, lists the members in which two records differ,
// and lays out a mission slot as the bytes of its stored block. RandomStoredRecord passes one Draw
// by reference through its own steps and through RandomMission, so the values form a single
// stream: a given seed gives the same record, and an added, removed or moved draw changes what the
// later members receive. DifferingMembers and StoredMissionBlock draw nothing and leave their
// arguments unchanged.
class Draw {
public:
    explicit Draw(std::uint32_t seed) : engine_(seed) {}

    // Keeps the low 16 bits of one engine output and reads them as signed, so negative values are
    // as common as the others: 0x1FFFF becomes -1.
    std::int16_t Short() { return static_cast<std::int16_t>(engine_()); }
    // Both ends are included, hence the + 1: Range(-1, 3) asks Below(5) for 0..4 and shifts that
    // to -1..3.
    std::int16_t Range(int low, int high) { return static_cast<std::int16_t>(low + Below(high - low + 1)); }
    std::int32_t Long() { return static_cast<std::int32_t>(engine_()); }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(engine_()); }
    bool Flag() { return (engine_() & 1) != 0; }
    // n must be above zero, since it is the divisor. The remainder is taken on unsigned values, so
    // the result lies in 0..n-1 and is not negative.
    int Below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }
    // Letters, digits and blanks after a first letter, so the text never starts with 1..63.
    std::string Text(int max_length) {
        // The + 1 lets max_length itself come up, and 0 gives an empty text. The length takes one
        // draw and each character one more, so the number of draws depends on the result.
        const int length = Below(max_length + 1);
        std::string text;
        for (int i = 0; i < length; ++i) {
            // The lowest first letter is 'A', code 65, just above the 1..63 range. Later
            // characters may also be an apostrophe or a hyphen.
            const char* alphabet = i == 0 ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 '-";
            // The view measures the literal up to its terminator, so the closing NUL is not among
            // the characters that can be drawn.
            const std::string_view letters(alphabet);
            text.push_back(letters[static_cast<std::size_t>(Below(static_cast<int>(letters.size())))]);
        }
        return text;
    }
    template <std::size_t N>
    void Fill(std::array<std::int16_t, N>& values) {
        for (std::int16_t& value : values) {
            value = Short();
        }
    }
    template <std::size_t N>
    void FillBytes(std::array<std::uint8_t, N>& values) {
        for (std::uint8_t& value : values) {
            value = Byte();
        }
    }

private:
    std::mt19937 engine_;
};

// Fills the status and the slot independently of each other, so combinations such as active and
// failed together do occur. The records suit storage and comparison, not play.
void RandomMission(Draw& draw, game::MissionSlot& m, game::MissionSlotStatus& status) {
    status.active = draw.Flag();
    status.travel_done = draw.Flag();
    status.objective_complete = draw.Flag();
    status.failed = draw.Flag();
    status.flags_primary = static_cast<std::uint16_t>(draw.Short());
    status.deadline = {draw.Short(), draw.Short(), draw.Short()};
    draw.Fill(status.working_values);

    // These bytes are drawn apart from the members below and do not agree with them.
    // StoredMissionBlock settles that by writing the members over their places in the raw bytes.
    draw.FillBytes(m.raw_definition);
    // Pointers let one loop draw the slot's 16-bit members. The order here only decides which draw
    // each one gets; it is not the order of the stored fields, which StoredMissionBlock lists.
    for (std::int16_t* field :
         {&m.travel_stellar_id, &m.return_stellar_id, &m.ship_count, &m.ship_dude_index, &m.ship_goal,
          &m.ship_behavior, &m.ship_start, &m.ship_system, &m.cargo_type_id, &m.cargo_qty_tons, &m.pickup_mode,
          &m.drop_off_mode, &m.scan_mask, &m.completion_government, &m.completion_reward, &m.date_post_increment,
          &m.ships_destroyed, &m.ships_boarded, &m.ships_disabled, &m.goal_count_remaining, &m.ships_chased_off,
          &m.goal_target_count, &m.template_id, &m.aux_ship_count, &m.aux_ship_dude_index, &m.aux_ship_system,
          &m.aux_ships_spawned, &m.aux_spawn_countdown, &m.aux_ships_remaining, &m.ship_class_choice,
          &m.ship_name_list_id, &m.ship_name_index, &m.ship_subtitle_list_id, &m.ship_subtitle_index,
          &m.ship_spawn_delay, &m.brief_text_id, &m.quick_brief_text_id, &m.cargo_loaded_text_id,
          &m.cargo_dropped_text_id, &m.completion_text_id, &m.failure_text_id, &m.refuse_text_id,
          &m.ship_done_text_id, &m.time_limit_days_remaining}) {
        *field = draw.Short();
    }
    m.reward = draw.Long();
    m.can_abort = draw.Flag();
    m.carrying_resources = draw.Flag();
    m.flags_primary = static_cast<std::uint16_t>(draw.Short());
    m.flags_secondary = static_cast<std::uint16_t>(draw.Short());
    // Script characters take all byte values, zero included, so a script here is a fixed run of
    // bytes and not a terminated string.
    for (auto& script : m.event_scripts) {
        for (char& c : script) {
            c = static_cast<char>(draw.Byte());
        }
    }
}

// Needs only operator== of the member's type. A float that is NaN would be reported even against
// itself, because NaN does not equal NaN.
template <typename T>
void Compare(std::vector<std::string>& out, const std::string& name, const T& a, const T& b) {
    if (!(a == b)) {
        out.push_back(name);
    }
}

}  // namespace

std::unique_ptr<game::PilotRecord> RandomStoredRecord(std::uint32_t seed) {
    Draw draw(seed);
    auto record = std::make_unique<game::PilotRecord>();
    game::PilotRecord& r = *record;
    r.nickname = draw.Text(63);
    r.ship_name = draw.Text(100);
    r.credits = draw.Long();
    r.combat_rating = draw.Long();
    r.ship_class = draw.Range(0, 767);
    // Braces evaluate their elements from left to right, so the three draws land in a fixed order;
    // function arguments would not promise that.
    r.date = {draw.Short(), draw.Short(), draw.Short()};
    r.date_prefix = draw.Text(15);
    r.date_suffix = draw.Text(15);
    draw.Fill(r.player_tint_color);
    // Going through the unsigned type keeps the fuel at 0..65535: a drawn -1 becomes 65535.0. A
    // float holds whole numbers of that size exactly, so a trip through an integer field loses
    // nothing.
    r.fuel = static_cast<float>(static_cast<std::uint16_t>(draw.Short()));
    r.intro_played = draw.Flag();
    r.option_flag = draw.Flag();
    r.gender_flag = draw.Flag();
    draw.Fill(r.commodity_tons);
    draw.Fill(r.system_explored);
    draw.Fill(r.legal_records);
    draw.Fill(r.outfit_counts);
    draw.Fill(r.weapon_counts);
    draw.Fill(r.weapon_ammo);
    draw.Fill(r.junk_tons);
    draw.FillBytes(r.control_bits);
    draw.FillBytes(r.stellar_dominated);
    draw.Fill(r.stellar_strength);
    draw.Fill(r.personality_flag_a);
    draw.Fill(r.personality_flag_b);
    draw.Fill(r.stellar_dominated_days);
    draw.Fill(r.reinforcement_cooldown);
    draw.Fill(r.stellar_regeneration);
    for (std::int16_t& command : r.escort_group_commands) {
        command = draw.Range(-1, 3);
    }
    draw.Fill(r.escort_classes);
    draw.Fill(r.fighter_classes);
    draw.Fill(r.escort_upgrade_marks);
    draw.Fill(r.escort_sell_marks);
    draw.Fill(r.fighter_variants);
    draw.Fill(r.disaster_days_left);
    draw.Fill(r.disaster_stellar);
    draw.Fill(r.cron_state_a);
    draw.Fill(r.cron_state_b);
    draw.Fill(r.rank_active);
    draw.Fill(r.economy_indexes);
    // The slot and its status are separate arrays joined only by the index.
    for (std::size_t slot = 0; slot < game::kMissionSlotCount; ++slot) {
        RandomMission(draw, r.missions[slot], r.mission_status[slot]);
    }
    return record;
}

// Returns the names in the order of the comparisons below; an empty result means that no compared
// member differs. Members that RandomStoredRecord leaves at their defaults are compared too, so a
// stray write to one of them shows up.
std::vector<std::string> DifferingMembers(const game::PilotRecord& a, const game::PilotRecord& b) {
    std::vector<std::string> out;
// The macro takes the reported name and the member access from one token, so they cannot drift
// apart. A new member of the record goes unreported until it gets a line here.
#define KT_COMPARE(member) Compare(out, #member, a.member, b.member)
    KT_COMPARE(pilot_name);
    KT_COMPARE(nickname);
    KT_COMPARE(ship_name);
    KT_COMPARE(start_stellar);
    KT_COMPARE(credits);
    KT_COMPARE(combat_rating);
    KT_COMPARE(ship_class);
    KT_COMPARE(current_system);
    KT_COMPARE(date);
    KT_COMPARE(date_prefix);
    KT_COMPARE(date_suffix);
    KT_COMPARE(player_tint_color);
    KT_COMPARE(escape_pod_countdown);
    KT_COMPARE(death_countdown);
    KT_COMPARE(shield);
    KT_COMPARE(armor);
    KT_COMPARE(fuel);
    KT_COMPARE(position);
    KT_COMPARE(velocity);
    KT_COMPARE(heading);
    KT_COMPARE(speed);
    KT_COMPARE(intro_frames);
    KT_COMPARE(intro_frame_ticks);
    KT_COMPARE(intro_text_desc);
    KT_COMPARE(intro_played);
    KT_COMPARE(option_flag);
    KT_COMPARE(gender_flag);
    KT_COMPARE(commodity_tons);
    KT_COMPARE(system_explored);
    KT_COMPARE(legal_records);
    KT_COMPARE(outfit_counts);
    KT_COMPARE(weapon_counts);
    KT_COMPARE(weapon_ammo);
    KT_COMPARE(junk_tons);
    KT_COMPARE(control_bits);
    KT_COMPARE(stellar_dominated);
    KT_COMPARE(stellar_strength);
    KT_COMPARE(personality_flag_a);
    KT_COMPARE(personality_flag_b);
    KT_COMPARE(stellar_dominated_days);
    KT_COMPARE(reinforcement_cooldown);
    KT_COMPARE(stellar_regeneration);
    KT_COMPARE(escort_group_commands);
    KT_COMPARE(escort_classes);
    KT_COMPARE(fighter_classes);
    KT_COMPARE(escort_upgrade_marks);
    KT_COMPARE(escort_sell_marks);
    KT_COMPARE(fighter_variants);
    KT_COMPARE(disaster_days_left);
    KT_COMPARE(disaster_stellar);
    KT_COMPARE(cron_state_a);
    KT_COMPARE(cron_state_b);
    KT_COMPARE(rank_active);
    KT_COMPARE(economy_indexes);
#undef KT_COMPARE
    for (std::size_t slot = 0; slot < game::kMissionSlotCount; ++slot) {
        Compare(out, fmt::format("mission_status[{}]", slot), a.mission_status[slot], b.mission_status[slot]);
        // Copies, because the raw bytes of one side are overwritten below while the records stay
        // const.
        game::MissionSlot left = a.missions[slot];
        game::MissionSlot right = b.missions[slot];
        Compare(out, fmt::format("missions[{}].raw_definition", slot), left.raw_definition, right.raw_definition);
        // With the raw bytes made equal, the last comparison answers for the other members alone.
        // Raw bytes that differ in slot 3 give only "missions[3].raw_definition"; a different
        // reward as well adds "missions[3]".
        left.raw_definition = right.raw_definition;
        Compare(out, fmt::format("missions[{}]", slot), left, right);
    }
    return out;
}

std::vector<std::uint8_t> StoredMissionBlock(const game::MissionSlot& m) {
    kit::PilotBlockWriter block(kit::kPilotMissionLength, kit::PilotByteOrder::Little);
    // The raw bytes go in first because later writes replace them. Bytes that no member covers
    // keep their raw value.
    block.Bytes(0, m.raw_definition);
    // The slot's members in the order of the entry's 16-bit fields.
    const std::int16_t shorts[] = {
        m.travel_stellar_id,    m.return_stellar_id,     m.ship_count,          m.ship_dude_index,
        m.ship_goal,            m.ship_behavior,         m.ship_start,          m.ship_system,
        m.cargo_type_id,        m.cargo_qty_tons,        m.pickup_mode,         m.drop_off_mode,
        m.scan_mask,            m.completion_government, m.completion_reward,   m.date_post_increment,
        m.ships_destroyed,      m.ships_boarded,         m.ships_disabled,      m.goal_count_remaining,
        m.ships_chased_off,     m.goal_target_count,     m.brief_text_id,       m.quick_brief_text_id,
        m.cargo_loaded_text_id, m.cargo_dropped_text_id, m.completion_text_id,  m.failure_text_id,
        m.refuse_text_id,       m.ship_done_text_id,     m.time_limit_days_remaining,
        m.ship_name_list_id,    m.ship_name_index,       m.ship_spawn_delay,    m.template_id,
        m.ship_subtitle_list_id, m.ship_subtitle_index,  m.ship_class_choice,   m.aux_ship_count,
        m.aux_ship_dude_index,  m.aux_ship_system,       m.aux_ships_spawned,   m.aux_spawn_countdown,
        m.aux_ships_remaining,
    };
    // Value i goes to offset i, so the two lists must match in length. The check catches a missing
    // or extra member but not two swapped ones.
    static_assert(std::size(shorts) == kit::kPilotMissionShortsAt.size());
    for (std::size_t i = 0; i < std::size(shorts); ++i) {
        block.I16(kit::kPilotMissionShortsAt[i], shorts[i]);
    }
    block.I32(kit::kPilotMissionRewardAt, m.reward);
    block.U8(kit::kPilotMissionCanAbortAt, m.can_abort ? 1 : 0);
    block.U8(kit::kPilotMissionCarryingAt, m.carrying_resources ? 1 : 0);
    // The cast only changes the type: 0x8000 becomes -32768, which has the same two bytes.
    block.I16(kit::kPilotMissionFlagsAt, static_cast<std::int16_t>(m.flags_primary));
    block.I16(kit::kPilotMissionFlagsAt + 2, static_cast<std::int16_t>(m.flags_secondary));
    for (std::size_t e = 0; e < m.event_scripts.size(); ++e) {
        // Script e starts e script lengths after the first, while the number of bytes copied is
        // the size of the slot's own array.
        block.Bytes(kit::kPilotMissionScriptsAt + e * kit::kPilotMissionScriptLength,
                    {reinterpret_cast<const std::uint8_t*>(m.event_scripts[e].data()), m.event_scripts[e].size()});
    }
    return block.Data();
}

}  // namespace pilot_test
