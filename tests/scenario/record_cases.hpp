// A row of a record-parser table: the resource's bytes as written by a kit writer and the checks of
// the fields the row pins.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace scenario_test {

template <typename Record>
struct RecordCase {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::function<void(const Record&)> check;
};

// Runs every row through `parse`, each under its own trace.
template <typename Record, typename Parse>
void RunRecordCases(const std::vector<RecordCase<Record>>& cases, Parse parse) {
    for (const RecordCase<Record>& c : cases) {
        SCOPED_TRACE(c.name + " (" + std::to_string(c.bytes.size()) + " bytes)");
        c.check(parse(c.bytes));
    }
}

}  // namespace scenario_test
