/*
 * Counts visual changes in one process-wide atomic counter.
 */
#include "platform/engine/visual_revision.h"

#include <atomic>

namespace engine {

namespace {

std::atomic<std::uint64_t> visualRevision{1};

}  // namespace

void MarkVisualsChanged() {
    // Relaxed order loses no bump, but it publishes no other data to the reading thread.
    visualRevision.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t VisualRevision() {
    return visualRevision.load(std::memory_order_relaxed);
}

}  // namespace engine
