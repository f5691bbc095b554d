// The intro's pictures, times and text from a character template.
#include "pilot/intro_setup.hpp"

#include <algorithm>

#include "core/byte_reader.hpp"
#include "core/log.hpp"
#include "core/resource_db.hpp"
#include "scenario/game_state.hpp"

namespace game {

namespace {

// Offsets in the 'chär' block: four picture ids, their four times, the text's 'dësc' id.
constexpr std::uint64_t kPictIdsOffset = 32;
// Four 16-bit picture ids fill bytes 32 to 39, so their times start at 40 and the text id at 48.
constexpr std::uint64_t kPictTicksOffset = 40;
constexpr std::uint64_t kTextDescOffset = 48;
constexpr std::int16_t kFirstPictId = 128;

}  // namespace

void IntroCinematic_Configure(GameState& game, std::string_view block_name) {
    const std::optional<ResourceData> block = Resource_GetCharByName(block_name);
    if (!block) {
        // Only the first slot shows a picture; -1 marks an empty slot, as it does for ids rejected
        // below.
        game.intro_pict_ids = {kIntroDefaultPict, -1, -1, -1};
        game.intro_pict_ticks = {kIntroDefaultTicks, 0, 0, 0};
        game.intro_text_desc_id = kIntroDefaultTextDesc;
        Log_Info("intro cinematic: no pilot block for '{}'; using the no-save default frame", block_name);
        return;
    }
    const ByteSpan bytes = block->bytes;
    game.intro_text_desc_id = Bytes_ReadBeI16(bytes, kTextDescOffset);
    // Picture and time share a slot number: slot 2 reads its id at 36 and its time at 44. Slots
    // keep their places, so ids 8200, 0, 8300 give 8200, -1, 8300 with the gap left in.
    for (std::size_t i = 0; i < game.intro_pict_ids.size(); ++i) {
        const std::int16_t id = Bytes_ReadBeI16(bytes, kPictIdsOffset + 2 * i);
        const std::int16_t ticks = Bytes_ReadBeI16(bytes, kPictTicksOffset + 2 * i);
        const bool shown = id >= kFirstPictId;
        game.intro_pict_ids[i] = shown ? id : std::int16_t{-1};
        // A time of 500 becomes 300 and -5 becomes 0, so a shown picture can still have time 0.
        // The template argument is spelled out because the literal 0 is an int and the limit is
        // 16-bit.
        game.intro_pict_ticks[i] = shown ? std::clamp<std::int16_t>(ticks, 0, kIntroMaxTicks) : std::int16_t{0};
    }
    const auto& ids = game.intro_pict_ids;
    const auto& ticks = game.intro_pict_ticks;
    Log_Info("intro cinematic configured from block '{}': frames {} {} {} {} for {} {} {} {} ticks, intro text desc {}",
             block_name, ids[0], ids[1], ids[2], ids[3], ticks[0], ticks[1], ticks[2], ticks[3],
             game.intro_text_desc_id);
}

}  // namespace game
