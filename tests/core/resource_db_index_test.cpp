// The database's (type, id) index gives exactly the answers of a scan from the last archive to the
// first, each in map order: overrides between archives, duplicates inside one, misses, and an
// archive added after lookups began.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/resource_db.hpp"
#include "kit/qarn_writer.hpp"
#include "support/temp_install_root.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using game::FourCC;
using game::ResType;

const std::vector<ResType> kTypes = {FourCC('P', 'I', 'C', 'T'), FourCC(0x73, 0x70, 0x9A, 0x62),
                                     FourCC('S', 'T', 'R', '#')};

// An archive of many resources with ids that repeat inside it; each resource's bytes and name say
// which archive and which record it is.
Bytes ArchiveWithRepeats(const std::string& mark, std::mt19937& random) {
    kit::QarnWriter writer;
    std::uniform_int_distribution<int> type_pick(0, static_cast<int>(kTypes.size()) - 1);
    std::uniform_int_distribution<int> id_pick(-3, 40);
    for (int record = 0; record < 120; ++record) {
        const std::string text = mark + "#" + std::to_string(record);
        writer.Add(kTypes[static_cast<std::size_t>(type_pick(random))], static_cast<std::int16_t>(id_pick(random)),
                   Bytes(text.begin(), text.end()), text);
    }
    return writer.Build();
}

// What a scan of every archive finds, for comparison.
std::optional<game::ResourceData> ScanFor(ResType type, std::int16_t id) {
    const auto& archives = game::ResourceDb::Instance().Archives();
    for (auto it = archives.rbegin(); it != archives.rend(); ++it) {
        if (const game::ResourceEntry* entry = game::ResourceArchive_FindEntry(*it, type, id)) {
            const game::ByteSpan bytes = game::ResourceArchive_EntryBytes(*it, *entry);
            return game::ResourceData{Bytes(bytes.begin(), bytes.end()), entry->name};
        }
    }
    return std::nullopt;
}

void ExpectLookupsMatchTheScan() {
    std::vector<std::int16_t> ids = {INT16_MIN, -32767, INT16_MAX};
    for (int id = -5; id <= 45; ++id)
        ids.push_back(static_cast<std::int16_t>(id));
    std::vector<ResType> types = kTypes;
    types.push_back(FourCC('n', 'o', 'n', 'e'));
    int found = 0;
    for (const ResType type : types) {
        for (const std::int16_t id : ids) {
            const auto expected = ScanFor(type, id);
            const auto with_name = game::Resource_GetWithName(type, id);
            const auto bytes = game::Resource_GetBytes(type, id);
            ASSERT_EQ(with_name.has_value(), expected.has_value()) << type << " " << id;
            ASSERT_EQ(bytes.has_value(), expected.has_value()) << type << " " << id;
            if (expected) {
                ++found;
                EXPECT_EQ(with_name->bytes, expected->bytes) << type << " " << id;
                EXPECT_EQ(with_name->name, expected->name) << type << " " << id;
                EXPECT_EQ(*bytes, expected->bytes) << type << " " << id;
            }
        }
    }
    EXPECT_GT(found, 100);  // the archives overlap enough for the comparison to mean something
}

TEST(ResourceDbIndexTest, LookupsGiveTheAnswersOfAFullScan) {
    testkit::TempInstallRoot sandbox;
    std::mt19937 random(7);
    sandbox.WriteCore(ArchiveWithRepeats("core", random));
    sandbox.WriteDataFile("a.rez", ArchiveWithRepeats("data", random));
    sandbox.WritePlugin("b.rez", ArchiveWithRepeats("plugin", random));
    sandbox.ConfigureRoot();
    ASSERT_EQ(game::ResourceDb::Instance().Archives().size(), 3u);
    ExpectLookupsMatchTheScan();

    // An archive opened after the first lookups takes part in the next ones.
    const auto late = sandbox.WriteAt("late.rez", ArchiveWithRepeats("late", random));
    game::ResourceDb::Instance().AddArchiveFile(late);
    ASSERT_EQ(game::ResourceDb::Instance().Archives().size(), 4u);
    ExpectLookupsMatchTheScan();
}

TEST(ResourceDbIndexTest, InsideOneArchiveTheFirstCopyWins) {
    testkit::TempInstallRoot sandbox;
    kit::QarnWriter writer;
    const Bytes first = {1}, second = {2};
    writer.Add(kTypes[0], 128, first, "first").Add(kTypes[1], 128, Bytes{9}).Add(kTypes[0], 128, second, "second");
    sandbox.WriteCore(writer.Build());
    sandbox.ConfigureRoot();
    const auto found = game::Resource_GetWithName(kTypes[0], 128);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->name, "first");
    EXPECT_EQ(found->bytes, first);
}

}  // namespace
