// Fuzz target of the interface record ('ïntf') decoder: a layout exactly from 166 bytes on, a
// cockpit picture id of 128 or more, and a font name that ends at the first NUL or the input's end.
#include <algorithm>

#include "fuzz_support.hpp"
#include "scenario/interface_layout.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const game::ByteSpan bytes = fuzz::Input(data, size);
    const std::optional<game::InterfaceLayout> layout = game::InterfaceLayout_Decode(bytes);
    fuzz::Expect(layout.has_value() == (size >= game::kInterfaceRecordSize));
    if (!layout) {
        return 0;
    }
    fuzz::Expect(layout->background_pict_id >= 128);
    const game::ByteSpan tail = bytes.subspan(96);
    const auto nul = std::find(tail.begin(), tail.end(), std::uint8_t{0});
    const auto length = static_cast<std::size_t>(nul - tail.begin());
    fuzz::Expect(layout->status_font_name.size() == length);
    fuzz::Expect(std::equal(layout->status_font_name.begin(), layout->status_font_name.end(), tail.begin(),
                            [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
    fuzz::TouchText(layout->status_font_name);
    // The rectangles are the stored values rearranged: the aligned copy moves x alone.
    const game::InterfaceRect aligned = game::InterfaceRect_AlignToPanel(layout->radar_rect, 1024);
    fuzz::Expect(aligned.top == layout->radar_rect.top && aligned.bottom == layout->radar_rect.bottom);
    const game::HudFloatRect section = game::HudGauge_SectionRect(layout->shield_rect, 0.0, 0.5);
    fuzz::Expect(section.width >= 0.0f && section.height >= 0.0f);
    return 0;
}
