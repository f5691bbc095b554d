// State of the test probe harness. This build configures the harness off: the object exists and is
// called by the platform and the screens, but nothing activates it and whatever it is handed is dropped.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "probe/automation_goal_command.hpp"

namespace game {

// The harness's record of one clickable element of a screen (window pixels).
struct ProbeScreenElement {
    std::string id;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool flag_a = false;
    bool flag_b = false;
    std::string extra_text;
    std::int32_t value = 0;
};

class ProbeState {
public:
    using QueryHandler = std::function<std::string(const std::string&)>;

    ProbeState();
    ~ProbeState();
    ProbeState(const ProbeState&) = delete;
    ProbeState& operator=(const ProbeState&) = delete;

    bool IsActive() const { return false; }
    bool IsAccelerated() const { return accelerated_mode != 0; }

    std::optional<AutomationGoalCommand> TakeGoalCommand() { return std::nullopt; }
    void SetStatusJson(std::string /*status*/) {}
    void PublishScreen(std::string /*screen_id*/, std::vector<ProbeScreenElement> /*elements*/) {}
    void SetQueryHandler(QueryHandler /*handler*/) {}

    // Read-only views of the harness state, as a driver would see them.
    std::string StatusJson() const { return status_json_; }
    std::string CurrentScreenId() const { return screen_id_; }
    std::size_t ScreenElementCount() const { return screen_elements_.size(); }

    std::int32_t accelerated_mode = 0;

private:
    struct Task {
        std::promise<std::string> result;
    };
    struct PlainRecord {
        std::int32_t kind = 0;
        std::int32_t value = 0;
    };

    std::thread worker_;  // never started in this build

    struct Settings {
        std::int32_t a = 0;
        std::int16_t b = 0;
        std::int16_t c = 0;
        std::int32_t d = 1;
        std::int16_t e = 0;
        std::int16_t f = 0;
        std::int32_t g = 1;
    } settings_;

    std::mutex goal_mutex_;
    std::optional<AutomationGoalCommand> pending_goal_;
    std::string status_json_ = R"({"goal":"none","phase":"idle"})";
    std::uint64_t goal_counter_ = 0;

    // Destroying the queue drops the last reference to each promise, so a waiter gets broken_promise.
    std::mutex task_mutex_;
    std::condition_variable task_ready_;
    std::deque<std::shared_ptr<Task>> tasks_;
    std::deque<PlainRecord> plain_records_;

    std::mutex buffer_mutex_;
    std::condition_variable buffer_ready_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t buffer_counter_ = 0;
    bool buffer_flag_ = false;

    std::mutex registry_mutex_;
    std::map<std::string, std::string> registry_;

    std::mutex handler_mutex_;
    QueryHandler query_handler_;
    std::function<void()> second_callable_;

    std::mutex screen_mutex_;
    std::string screen_id_;
    std::vector<ProbeScreenElement> screen_elements_;
    std::uint8_t screen_extra_[24] = {};
};

}  // namespace game
