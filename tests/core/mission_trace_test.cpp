// Mission trace: the level from the environment, and the exact lines for labels with and without
// a mission slot.
#include "core/mission_trace.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "support/env_guard.hpp"
#include "support/log_capture.hpp"

namespace {

using game::ScriptTraceLabel;

// Checks that the trace level is taken from the environment variable and that each logging
// function writes one exact line, or nothing, at levels 0, 1 and 2. The level lives outside the
// tests, so they set it before use and the shared fixture switches it off afterwards. The line
// tests take a callable and its expected text from a table, and run it once per level under a log
// capture.
class MissionTraceTest : public ::testing::Test {
protected:
    // Runs after a failed test too, so a level left at 2 cannot make a later test log.
    void TearDown() override { game::MissionTrace_SetLevelForTesting(game::kMissionTraceOff); }
};

TEST_F(MissionTraceTest, LevelFromTheEnvironmentIsCaseSensitive) {
    struct EnvCase {
        std::optional<std::string> value;
        int level;
    };
    // The match is on the whole text: "full " with its trailing space gives 0, and so does the
    // bare number "2".
    const std::vector<EnvCase> cases = {
        {"full", 2}, {"1", 1},  {"on", 1},  {"commands", 1}, {"FULL", 0}, {"On", 0},
        {"", 0},     {"0", 0},  {"full ", 0}, {"2", 0},      {std::nullopt, 0},
    };
    for (const EnvCase& c : cases) {
        SCOPED_TRACE(c.value.value_or("(unset)"));
        // Without a leftover 5, the cases expecting 0 could pass although the read had stored
        // nothing.
        game::MissionTrace_SetLevelForTesting(5);  // something no value gives
        testkit::EnvGuard env;
        if (c.value) {
            env.Set("KT_MISSION_TRACE", *c.value);
        } else {
            env.Unset("KT_MISSION_TRACE");
        }
        game::MissionTrace_ReadEnvironment();
        EXPECT_EQ(game::MissionTrace_Level(), c.level);
        EXPECT_EQ(game::MissionTrace_IsEnabled(), c.level != 0);
    }
}

struct LineCase {
    const char* name;
    // A callable, so that the logging happens inside the test body, once the level is set and the
    // capture exists.
    std::function<void()> log;
    const char* at_full;        // the line at level 2
    bool at_operations;         // also logged at level 1
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr ScriptTraceLabel kOnAccept{"OnAccept", 3};
// As a 16-bit value -1 has bit 0x8000 set, like 0x8005 below; slot 0 has not, and is printed.
constexpr ScriptTraceLabel kCron{"cron OnStart", -1};
constexpr ScriptTraceLabel kOutfit{"outfit OnSell", static_cast<std::int16_t>(0x8005)};  // bit 0x8000: no slot
constexpr ScriptTraceLabel kSlotZero{"OnAbort", 0};

class MissionTraceLineTest : public MissionTraceTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(MissionTraceLineTest, WritesTheLineAtItsLevelsOnly) {
    const LineCase& c = GetParam();
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE("level " + std::to_string(level));
        game::MissionTrace_SetLevelForTesting(level);
        testkit::LogCapture capture;
        c.log();
        // Level 2 writes both kinds of line; level 1 writes bit changes but no expressions, for
        // which the capture must stay empty.
        const bool expected = level == 2 || (level == 1 && c.at_operations);
        EXPECT_EQ(capture.Lines(), expected ? std::vector<std::string>{c.at_full} : std::vector<std::string>{});
    }
}

// The bit operators print in lower case, so 'B' with 9999 gives b9999, while '!' and '^' go in
// front, as in !b0. Braces such as {x} and {0} must come out unchanged, not be taken as format
// fields.
INSTANTIATE_TEST_SUITE_P(
    Lines, MissionTraceLineTest,
    ::testing::Values(
        LineCase{"ExpressionWithSlot", [] { game::MissionTrace_LogExpression(kOnAccept, "b12 !b13 {x}"); },
                 "[DEBUG] mission-trace OnAccept slot 3: \"b12 !b13 {x}\"", false},
        LineCase{"ExpressionWithoutSlot", [] { game::MissionTrace_LogExpression(kCron, "A{}5"); },
                 "[DEBUG] mission-trace cron OnStart: \"A{}5\"", false},
        LineCase{"ExpressionWithSlotZero", [] { game::MissionTrace_LogExpression(kSlotZero, ""); },
                 "[DEBUG] mission-trace OnAbort slot 0: \"\"", false},
        LineCase{"OperationWithSlot",
                 [] { game::MissionTrace_LogBitChange(kOnAccept, 4, 'A', 130, "reset active mission"); },
                 "[INFO] mission-trace OnAccept slot 3 +4: A130 -> reset active mission", true},
        LineCase{"OperationWithoutSlot",
                 [] { game::MissionTrace_LogBitChange(kOutfit, 0, 'D', -1, "remove outfit {0}"); },
                 "[INFO] mission-trace outfit OnSell +0: D-1 -> remove outfit {0}", true},
        LineCase{"SetBitWithSlot",
                 [] { game::MissionTrace_LogOperatorChange(kOnAccept, 7, 'B', 9999, false, true); },
                 "[INFO] mission-trace OnAccept slot 3 +7: b9999 false -> true", true},
        LineCase{"ClearBitWithoutSlot",
                 [] { game::MissionTrace_LogOperatorChange(kCron, 12, '!', 0, true, false); },
                 "[INFO] mission-trace cron OnStart +12: !b0 true -> false", true},
        LineCase{"ToggleBitWithSlot",
                 [] { game::MissionTrace_LogOperatorChange(kSlotZero, 1, '^', 42, true, false); },
                 "[INFO] mission-trace OnAbort slot 0 +1: ^b42 true -> false", true},
        LineCase{"UnchangedBitWithoutSlot",
                 [] { game::MissionTrace_LogOperatorChange(kOutfit, 3, 'b', 5, true, true); },
                 "[INFO] mission-trace outfit OnSell +3: b5 true -> true", true}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

}  // namespace
