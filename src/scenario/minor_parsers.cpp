// Timed events, disasters, junk, ranks, asteroid types and impact effects ("crön", "öops", "jünk",
// "ränk", "röid", "bööm"). Their formats are not read yet: each record found keeps its defaults.
#include "scenario/record_parsers.hpp"

namespace game {

CronEvent CronEvent_Parse(ByteSpan) {
    return {};
}

Disaster Disaster_Parse(ByteSpan) {
    return {};
}

JunkDef JunkDef_Parse(ByteSpan) {
    return {};
}

Rank Rank_Parse(ByteSpan) {
    return {};
}

AsteroidType AsteroidType_Parse(ByteSpan) {
    return {};
}

ImpactEffect ImpactEffect_Parse(ByteSpan) {
    return {};
}

}  // namespace game
