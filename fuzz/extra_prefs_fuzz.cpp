// Fuzz target of the extra preferences file: any text parses, and what was read writes back to a
// text that reads back the same (scales within the six digits the writer keeps).
#include <cmath>
#include <sstream>

#include "app/extra_prefs.hpp"
#include "fuzz_support.hpp"

namespace {

bool SameScale(float a, float b) {
    return std::fabs(a - b) <= 1e-5f * std::fabs(a);
}

void CheckScale(float scale) {
    fuzz::Expect(scale >= game::kMinPresentationScale && scale <= game::kMaxPresentationScale);
}

}  // namespace

namespace {

int FuzzOne(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(fuzz::InputText(data, size)));
    game::TeskExtraPrefs prefs;
    game::ExtraPrefs_Parse(in, prefs, "fuzz.ini");
    CheckScale(prefs.ui_scale);
    CheckScale(prefs.flight_scene_scale);
    CheckScale(prefs.mission_scale);

    const std::optional<std::string> text = game::ExtraPrefs_Format(prefs);
    if (!text) {
        fuzz::Expect(prefs.install_root && prefs.install_root->string().find_first_of("\r\n") != std::string::npos);
        return 0;
    }
    std::istringstream written(*text);
    game::TeskExtraPrefs again;
    game::ExtraPrefs_Parse(written, again, "fuzz.ini");
    fuzz::Expect(SameScale(again.ui_scale, prefs.ui_scale) &&
                 SameScale(again.flight_scene_scale, prefs.flight_scene_scale) &&
                 SameScale(again.mission_scale, prefs.mission_scale));
    again.ui_scale = prefs.ui_scale;
    again.flight_scene_scale = prefs.flight_scene_scale;
    again.mission_scale = prefs.mission_scale;
    // An empty root is written as no root at all.
    if (prefs.install_root && prefs.install_root->empty())
        prefs.install_root.reset();
    fuzz::Expect(again == prefs);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WithinHeapBudget(size, [&] { FuzzOne(data, size); });
    return 0;
}
