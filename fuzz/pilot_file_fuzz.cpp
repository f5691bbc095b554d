// Fuzz target of the pilot file reader: any bytes give one of the reader's codes, a refused
// container leaves the record as it was, and an accepted file writes back to a file that reads
// back equal and writes back the very same bytes.
#include <memory>
#include <vector>

#include "fuzz_support.hpp"
#include "pilot/pilot_file_format.hpp"
#include "pilot/pilot_record.hpp"

namespace {

const game::PilotRecord& DefaultRecord() {
    static const auto* const record = new game::PilotRecord();
    return *record;
}

bool IsPrefix(const std::string& part, const std::string& whole) {
    return whole.compare(0, part.size(), part) == 0 && part.size() <= whole.size();
}

int FuzzOne(const std::uint8_t* data, std::size_t size) {
    auto record = std::make_unique<game::PilotRecord>();
    const int code = game::PilotFile_Parse(fuzz::Input(data, size), *record);
    fuzz::Expect(code == game::kPilotFileRead || code == game::kPilotLoadRepaired ||
                 code == game::kPilotFileMalformed || code == game::kPilotFileVersion107 ||
                 code == game::kPilotFileOldVersion);
    if (code == game::kPilotFileMalformed) {
        fuzz::Expect(*record == DefaultRecord());
    }
    if (code != game::kPilotFileRead && code != game::kPilotLoadRepaired) {
        return 0;
    }
    fuzz::Expect(record->ship_class >= 0 && record->ship_class <= 767);
    fuzz::Expect(record->nickname.size() <= 64 && record->date_prefix.size() <= 15 &&
                 record->date_suffix.size() <= 15 && record->ship_name.size() <= size);

    const std::vector<std::uint8_t> written = game::PilotFile_Serialize(*record, record->start_stellar);
    fuzz::Expect(written.size() == 8 + game::kPilotBlock1Size + game::kPilotBlock2Size + record->ship_name.size() + 1);
    auto again = std::make_unique<game::PilotRecord>();
    fuzz::Expect(game::PilotFile_Parse(written, *again) == game::kPilotFileRead);

    // Equal apart from what the writer settles: a start stellar outside the file's range is 0, a
    // nickname keeps at most 63 characters (62 in its length-prefixed form), and each mission's
    // block takes the live members over its fields.
    const bool start_in_range = record->start_stellar >= 0 && record->start_stellar <= game::kPilotMaxStartStellar;
    fuzz::Expect(again->start_stellar == (start_in_range ? record->start_stellar : 0));
    fuzz::Expect(IsPrefix(again->nickname, record->nickname));
    fuzz::Expect(again->nickname.size() >= std::min<std::size_t>(record->nickname.size(), 62));
    auto expected = std::make_unique<game::PilotRecord>(*record);
    expected->start_stellar = again->start_stellar;
    expected->nickname = again->nickname;
    for (std::size_t slot = 0; slot < game::kMissionSlotCount; ++slot) {
        expected->missions[slot].raw_definition = again->missions[slot].raw_definition;
    }
    fuzz::Expect(*again == *expected);
    fuzz::Expect(game::PilotFile_Serialize(*again, again->start_stellar) == written);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WithinHeapBudget(size, [&] { FuzzOne(data, size); });
    return 0;
}
