// The process-wide resource database opened on one archive of string lists and strings, in a
// sandboxed install root, for the rules that read the data's texts. Build it, open it, and keep it
// for the test's length: the database is reset when it goes.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "kit/qarn_writer.hpp"
#include "support/temp_install_root.hpp"

namespace testkit {

class StringArchive {
public:
    // A 'STR#' whose count is its highest entry; entries not named are present and empty.
    StringArchive& List(std::int16_t id, const std::map<std::uint16_t, std::string>& entries);
    // A 'STR ' with this text.
    StringArchive& String(std::int16_t id, std::string_view text);
    // Any other resource, as given (a sound, say).
    StringArchive& Resource(game::ResType type, std::int16_t id, std::span<const std::uint8_t> bytes);

    // Writes the archive as the install root's core data and opens the database on it.
    void Open();

private:
    TempInstallRoot sandbox_;
    kit::QarnWriter writer_;
};

}  // namespace testkit
