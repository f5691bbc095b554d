// The harness is inert in this build: nothing handed to it leaves a trace.
#include "probe/probe_state.hpp"

#include <gtest/gtest.h>

#include "support/env_guard.hpp"

namespace {

constexpr const char* kIdleStatus = R"({"goal":"none","phase":"idle"})";

TEST(ProbeStateTest, NewStateIsIdleAndInactive) {
    game::ProbeState probe;
    EXPECT_EQ(probe.StatusJson(), kIdleStatus);
    // Pins the length of the literal itself, so an edit to the constant above does not pass
    // unnoticed.
    EXPECT_EQ(std::string(kIdleStatus).size(), 30u);
    EXPECT_EQ(probe.CurrentScreenId(), "");
    EXPECT_EQ(probe.ScreenElementCount(), 0u);
    EXPECT_FALSE(probe.IsActive());
    EXPECT_FALSE(probe.IsAccelerated());
    EXPECT_FALSE(probe.TakeGoalCommand().has_value());
}

TEST(ProbeStateTest, WhateverIsHandedOverIsDropped) {
    testkit::EnvGuard env;
    // Set before the state is constructed, so that a constructor which looked at the variable
    // would already find it.
    env.Set("KT_PROBE", "1");
    game::ProbeState probe;
    bool handler_called = false;
    probe.SetStatusJson(R"({"goal":"land_at","phase":"running"})");
    probe.PublishScreen("main_menu", {game::ProbeScreenElement{"button", 1, 2, 3, 4, true, true, "x", 5}});
    // The captured flag would turn true if the handler were called at any point up to the last
    // check, including while it is being handed over.
    probe.SetQueryHandler([&handler_called](const std::string&) {
        handler_called = true;
        return std::string("{}");
    });

    EXPECT_EQ(probe.StatusJson(), kIdleStatus);
    EXPECT_EQ(probe.CurrentScreenId(), "");
    EXPECT_EQ(probe.ScreenElementCount(), 0u);
    EXPECT_FALSE(probe.IsActive());
    // No command waits even after a status that names a running goal.
    EXPECT_FALSE(probe.TakeGoalCommand().has_value());
    EXPECT_FALSE(handler_called);
}

}  // namespace
