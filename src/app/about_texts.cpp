// The About texts: the loader with its tag substitution, and the two readers.
#include "app/about_texts.hpp"

#include "core/log.hpp"
#include "core/resource_loaders.hpp"
#include "ui/text_reader.hpp"

namespace game {

namespace {

void ShowSelectionText(SdlPlatform& platform, GameState& game, std::int16_t id,
                       const std::function<void()>& redraw_behind) {
    const SelectionText selection = Menu_LoadSelectionText(id);
    TeskTextReader_RunWindow(platform, game, selection.text, false, redraw_behind,
                             static_cast<std::uint16_t>(selection.value), false);
}

}  // namespace

SelectionText Menu_LoadSelectionText(std::int16_t id) {
    const std::optional<DescResource> desc = Resource_LoadDesc(id);
    if (!desc) {
        Log_Todo("selection-dialog description resource {} unavailable", id);
        return {};
    }
    SelectionText selection{desc->text, desc->value};
    std::string& text = selection.text;
    if (text.size() <= 4) {
        return selection;
    }
    // The search resumes after each inserted word, so the word is never searched itself, and it
    // stops once too little text follows to hold another tag.
    std::size_t from = 0;
    while (true) {
        const std::size_t found = text.find(kAboutTextTag, from);
        if (found == std::string::npos) {
            break;
        }
        text.replace(found, kAboutTextTag.size(), kAboutTextTagWord);
        from = found + kAboutTextTagWord.size();
        if (text.size() - from < kAboutTextTag.size()) {
            break;
        }
    }
    return selection;
}

void MainMenu_ShowAboutText(SdlPlatform& platform, GameState& game, const std::function<void()>& redraw_behind) {
    ShowSelectionText(platform, game, kAboutTextDescId, redraw_behind);
}

void MainMenu_ShowSecondaryText(SdlPlatform& platform, GameState& game, const std::function<void()>& redraw_behind) {
    ShowSelectionText(platform, game, kSecondaryTextDescId, redraw_behind);
}

}  // namespace game
