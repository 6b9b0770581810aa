#include "platform/engine/visual_revision.h"

#include <atomic>

#include "platform/engine/scene.h"

namespace engine {

namespace {

std::atomic<std::uint64_t> visualRevision{1};

}  // namespace

void MarkVisualsChanged() {
    // Relaxed order loses no bump, but it publishes no other data to the reading thread.
    visualRevision.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t VisualRevision(const Scene& scene) {
    // Switching an object on or off and destroying one move the hierarchy's epoch, and each is a
    // change to draw: the sum of two counts that only grow changes whenever either does, so a
    // switch need not bump this one too. A later scene's epochs lie above an earlier one's.
    return visualRevision.load(std::memory_order_relaxed) + scene.HierarchyEpochCount();
}

}  // namespace engine
