// The fixture writers must be right before any reader is tested against them.
#include "kit/byte_writer.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/four_cc.hpp"
#include "support/env_guard.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ByteWriterTest, WritesEachFieldKindInItsByteOrder) {
    kit::ByteWriter w;
    // Ahead of Align the buffer holds 27 bytes, so Align(4, 0xAA) adds just one 0xAA and the float
    // starts at offset 28.
    w.U8(0x01).U16BE(0x0203).U16LE(0x0405).U24BE(0x060708).U32BE(0x090A0B0C).U32LE(0x0D0E0F10)
        .I16BE(-2).CString("ab").PString("xyz").Pad(2, 0xEE).Align(4, 0xAA).F32BE(1.0f);
    const Bytes expected = {0x01, 0x02, 0x03, 0x05, 0x04, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
                            0x10, 0x0F, 0x0E, 0x0D, 0xFF, 0xFE, 'a',  'b',  0x00, 0x03, 'x',  'y',
                            'z',  0xEE, 0xEE, 0xAA, 0x3F, 0x80, 0x00, 0x00};
    EXPECT_EQ(w.Data(), expected);
}

TEST(ByteWriterTest, PatchesGrowTheBufferAndPadToIsANoOpWhenPast) {
    kit::ByteWriter w;
    // The first patch lands at offset 4 of an empty buffer and grows it to 6 bytes, and the second
    // fills the gap in front. PadTo(3) must then leave all 6 bytes alone, while PadTo(8) adds two.
    w.PutU16BE(4, 0xBEEF).PutU32LE(0, 0x11223344).PadTo(3).PadTo(8, 0x55);
    const Bytes expected = {0x44, 0x33, 0x22, 0x11, 0xBE, 0xEF, 0x55, 0x55};
    EXPECT_EQ(w.Data(), expected);
}

TEST(ByteWriterTest, PascalStringsStopAt255Bytes) {
    kit::ByteWriter w;
    w.PString(std::string(300, 'q'));
    // The length byte can say no more than 255, so 300 characters become 1 + 255 bytes.
    ASSERT_EQ(w.Size(), 256u);
    EXPECT_EQ(w.Data()[0], 255);
}

TEST(FourCCTest, BuildsTheBigEndianValueFromBytes) {
    EXPECT_EQ(game::FourCC('P', 'I', 'C', 'T'), 0x50494354u);
    EXPECT_EQ(game::FourCC(0x73, 0x70, game::kMacIUmlaut, 0x6E), 0x7370956Eu);
}

TEST(EnvGuardTest, RestoresChangedAndRemovedVariables) {
    setenv("KT_ENV_GUARD_A", "old", 1);
    unsetenv("KT_ENV_GUARD_B");
    {
        testkit::EnvGuard guard;
        // KT_ENV_GUARD_A is changed twice on purpose: the guard must give back the value from
        // before its first change, "old", and not the "new" that the Unset found.
        guard.Set("KT_ENV_GUARD_A", "new").Set("KT_ENV_GUARD_B", "b").Unset("KT_ENV_GUARD_A");
        EXPECT_EQ(std::getenv("KT_ENV_GUARD_A"), nullptr);
        EXPECT_STREQ(std::getenv("KT_ENV_GUARD_B"), "b");
    }
    EXPECT_STREQ(std::getenv("KT_ENV_GUARD_A"), "old");
    EXPECT_EQ(std::getenv("KT_ENV_GUARD_B"), nullptr);
    // The test made this variable itself, outside the guard, so it has to remove it for the tests
    // that follow.
    unsetenv("KT_ENV_GUARD_A");
}

}  // namespace
