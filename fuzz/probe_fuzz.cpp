// Fuzz target of the probe harness's outside input: a query word and an automation goal command
// with its target text, against a small game whose record and ship names come from the input too.
// The first byte picks the command kind (bits 0-2), its option (bit 3) and whether the destroy
// command names a slot (bit 4); the second the slot. The rest is split at 0x01 bytes into the query,
// the command's target, a system name, two stellar names and two ship names. Every answer must be
// valid JSON in valid UTF-8; the goal then runs a few steps, each of which must leave a status of
// the goal's own form.
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "core/text_encoding.hpp"
#include "flight/flight_controls.hpp"
#include "fuzz_support.hpp"
#include "probe/automation_goal.hpp"
#include "probe/automation_goal_command.hpp"
#include "probe/probe_query.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"

namespace {

constexpr std::size_t kFieldCount = 7;
constexpr int kSteps = 12;

// A JSON reader only strict enough to tell whether the writer's text is one JSON value.
class JsonCheck {
public:
    // Holds a view, not a copy, so the text must outlive the checker.
    explicit JsonCheck(std::string_view text) : text_(text) {}

    // Each parsing method moves pos_ past what it matched, and text left over means failure: in
    // 1e5 the number ends before the e, so the answer is refused. pos_ is not rewound, so an
    // object serves one call.
    bool WholeValue() { return Value(0) && pos_ == text_.size(); }

private:
    bool Value(int depth) {
        // The outermost value has depth 0, so 17 nested levels pass and the next fails, which
        // bounds the recursion. No method skips blanks, so a space between tokens is refused too.
        if (depth > 16 || pos_ >= text_.size())
            return false;
        const char c = text_[pos_];
        if (c == '{')
            return Members(depth);
        if (c == '[')
            return Elements(depth);
        if (c == '"')
            return String();
        // Literal moves pos_ only on a full match, so after three misses Number still starts at
        // the same character.
        if (Literal("true") || Literal("false") || Literal("null"))
            return true;
        return Number();
    }

    bool Members(int depth) {
        ++pos_;
        if (Take('}'))
            return true;
        do {
            // After a comma another key is required, so a trailing comma as in {"a":1,} fails in
            // String.
            if (!String() || !Take(':') || !Value(depth + 1))
                return false;
        } while (Take(','));
        return Take('}');
    }

    bool Elements(int depth) {
        ++pos_;
        if (Take(']'))
            return true;
        do {
            if (!Value(depth + 1))
                return false;
        } while (Take(','));
        return Take(']');
    }

    bool String() {
        if (!Take('"'))
            return false;
        while (pos_ < text_.size()) {
            // The unsigned cast matters where char is signed: bytes of 0x80 and up, as in UTF-8
            // sequences, would otherwise be negative and fail the control character test below.
            const auto c = static_cast<unsigned char>(text_[pos_++]);
            if (c == '"')
                return true;
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (pos_ >= text_.size())
                    return false;
                // Only the character after the backslash is checked; the hex digits after a u are
                // then read as ordinary characters.
                const char e = text_[pos_++];
                if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos)
                    return false;
            }
        }
        return false;
    }

    bool Number() {
        const std::size_t start = pos_;
        Take('-');
        std::size_t digits = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            ++pos_;
            ++digits;
        }
        // The words nan and inf end here without a digit, so a writer that prints such floats as
        // they are fails the check.
        if (digits == 0)
            return false;
        if (Take('.')) {
            std::size_t fraction = 0;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
                ++pos_;
                ++fraction;
            }
            if (fraction == 0)
                return false;
        }
        return pos_ > start;
    }

    bool Literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word)
            return false;
        pos_ += word.size();
        return true;
    }

    bool Take(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

game::GameState& FuzzGame() {
    // Built on the first input long enough to use it, inside that run's heap budget, and kept for
    // the life of the process. Later inputs get the same object, so FuzzOne sets the names,
    // heading and position anew each time.
    static game::GameState* const game = [] {
        auto* made = new game::GameState();
        game::ScenarioTables& t = made->scenario;
        t.ship_classes.resize(2);
        t.systems.resize(3);
        t.stellars.resize(40);
        t.governments.resize(1);
        t.weapons.resize(2);
        t.ship_classes[0].turn_rate = 35.0f;
        t.ship_classes[0].acceleration = 300.0f;
        // Less 128, these ids match the indexes of the tables: 129 is systems[1], whose name is
        // fuzzed, and stands here twice, while 128 is this system itself. Below, 150 likewise
        // matches stellars[22].
        t.systems[0].links = {129, 130, 128, 129, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
        t.systems[0].stellars = {130, 131, 150, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
        t.stellars[22].x = 300;
        made->legal_status = {5};
        game::Ship& player = *made->player;
        player.in_use = true;
        player.armor = 100.0f;
        player.weapon_banks[1].mounted = 1;
        for (std::size_t slot = 1; slot <= 3; ++slot) {
            game::Ship& ship = made->ships[slot];
            ship.in_use = true;
            ship.armor = 10.0f;
            // The slots differ on purpose-relevant fields: 1, 2 and 3 get classes 1, 0 and 1, only
            // slot 1 has a government, and slot 2 has no active weapon bank.
            ship.ship_class_id = static_cast<std::int16_t>(slot % 2);
            ship.government_id = static_cast<std::int16_t>(slot == 1 ? 0 : -1);
            ship.active_weapon_bank_slot = static_cast<std::int16_t>(slot == 2 ? -1 : 1);
            ship.pos_y = -200.0f * static_cast<float>(slot);
        }
        made->mission_status[0].active = true;
        made->mission_slots[0].travel_stellar_id = 2;
        made->junk[7] = 3;
        return made;
    }();
    return *game;
}

std::array<std::string, kFieldCount> SplitFields(std::string_view rest) {
    std::array<std::string, kFieldCount> fields;
    std::size_t field = 0;
    for (const char c : rest) {
        // Once the last field is reached, further 0x01 bytes are kept as its text. Two separators
        // in a row give an empty field, and fields that the input does not reach stay empty.
        if (c == '\x01' && field + 1 < kFieldCount) {
            ++field;
            continue;
        }
        fields[field].push_back(c);
    }
    return fields;
}

void ExpectJson(const std::string& answer) {
    // JsonCheck accepts any byte from 0x20 up inside a string, so the encoding needs its own
    // check.
    fuzz::Expect(game::Text_IsValidUtf8(answer));
    fuzz::Expect(JsonCheck(answer).WholeValue());
}

int FuzzOne(const std::uint8_t* data, std::size_t size) {
    // Both control bytes must exist, or size - 2 below would wrap around.
    if (size < 2)
        return 0;
    game::GameState& game = FuzzGame();
    std::array<std::string, kFieldCount> fields = SplitFields(fuzz::InputText(data + 2, size - 2));
    game.scenario.systems[1].name = fields[2];
    game.scenario.stellars[2].name = fields[3];
    game.scenario.stellars[3].name = fields[4];
    game.ships[1].ship_name = fields[5];
    game.ships[2].ship_name = fields[6];
    game.player->ship_name = fields[5];
    game.pilot = fields[6];
    game.ships[3].heading = static_cast<float>(data[1]) * 1e37f;  // infinite from 35 on
    // Written on every run, since a NaN would otherwise stay in the shared game for the next
    // input.
    game.player->pos_x = data[1] == 0xFF ? std::nanf("") : 0.0f;

    ExpectJson(game::Probe_AnswerQuery(game, fields[0]));
    // The fixed words run for every input, so these answers meet the fuzzed names even when the
    // input spells no known query.
    for (const std::string_view word : {"summary", "player", "missions", "ships", "cargo", "travel", "system"})
        ExpectJson(game::Probe_AnswerQuery(game, word));

    game::AutomationGoalCommand command;
    // For example, 0x1A gives kind 2, option 1 and the slot from the second byte; without bit 4
    // the slot is -1.
    command.kind = data[0] & 7;
    command.option = (data[0] >> 3) & 1;
    command.ship_slot = (data[0] & 0x10) != 0 ? static_cast<std::int16_t>(data[1]) : std::int16_t{-1};
    command.target = fields[1];
    // Runs from -2000 to 8200, so zero and negative timeouts occur; second bytes 51 to 55 give 40
    // to 200, less than the 231 that the clock advances in the loop.
    command.timeout = static_cast<std::int64_t>(data[1]) * 40 - 2000;
    game::AutomationGoal goal;
    game::Automation_DispatchCommand(goal, game, command, 10000, [](std::int16_t) { return 60.0f; });
    for (int step = 0; step < kSteps; ++step) {
        game::FlightPollResult controls;
        goal.Tick(game, 10000 + static_cast<std::uint64_t>(step) * 21, controls, 0.63f);
        // Set after the tick, so the next tick meets a changed target; the values cycle through
        // -1, 0, 1, 2 and 3.
        game.player->primary_target_ship_slot = static_cast<std::int16_t>(step % 5 - 1);
        const std::string status = goal.StatusJson();
        fuzz::Expect(status.starts_with("{\"goal\":\"") && status.ends_with("\"}"));
        fuzz::Expect(status.find_first_of("\r\n") == std::string::npos);
        fuzz::Expect(game::Text_IsValidUtf8(status));
    }
    // The last step leaves 0 here (11 % 5 - 1), which would carry over into the next input.
    game.player->primary_target_ship_slot = -1;
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A 100-byte input may hold 4 MiB plus 6400 bytes at its peak; beyond that the run traps.
    fuzz::WithinHeapBudget(size, [&] { FuzzOne(data, size); });
    return 0;
}
