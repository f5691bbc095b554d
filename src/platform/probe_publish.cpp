// Conversion of a screen's elements to the probe harness's records.
#include "platform/probe_publish.hpp"

#include <utility>

#include "platform/sdl_platform.hpp"

namespace game {

// Converts a screen's elements to harness records one at a time, then shows the list to an
// optional hook before giving it to the platform's probe.
ProbeScreenElement ProbeElement_ToScreenElement(ProbeElement element) {
    ProbeScreenElement record;
    record.id = std::move(element.id);
    record.x = element.rect.x;
    record.y = element.rect.y;
    record.width = element.rect.w;
    record.height = element.rect.h;
    return record;
}

void Probe_PublishScreen(SdlPlatform& platform, std::string screen_id, std::vector<ProbeElement> elements) {
    std::vector<ProbeScreenElement> records;
    records.reserve(elements.size());
    for (ProbeElement& element : elements) {
        records.push_back(ProbeElement_ToScreenElement(std::move(element)));
    }
    // The hook has to run before the probe call, which moves the id and the records away; an unset
    // hook is skipped.
    if (platform.seams.screen_published) {
        platform.seams.screen_published(screen_id, records);
    }
    platform.probe.PublishScreen(std::move(screen_id), std::move(records));
}

}  // namespace game
