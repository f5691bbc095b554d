// The inert probe harness: constructed idle and destroyed without blocking.
#include "probe/probe_state.hpp"

namespace game {

ProbeState::ProbeState() = default;

// The worker thread is never started in this build, so there is nothing to stop or join; the task
// queue's destruction breaks the promise of any task still waiting.
ProbeState::~ProbeState() = default;

}  // namespace game
