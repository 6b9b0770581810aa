#include "platform/engine/visual_revision.h"

#include <atomic>

#include "platform/engine/game_object.h"

namespace engine {

namespace {

std::atomic<std::uint64_t> visualRevision{1};

}  // namespace

void MarkVisualsChanged() {
    visualRevision.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t VisualRevision() {
    // Switching an object on or off and destroying one move the hierarchy's epoch, and each is a
    // change to draw: the sum of two counts that only grow changes whenever either does, so a
    // switch need not bump this one too.
    return visualRevision.load(std::memory_order_relaxed) + hierarchyEpoch.load(std::memory_order_relaxed);
}

}  // namespace engine
