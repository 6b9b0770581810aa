#include "platform/tween/detail/sequence_core.h"

#include <algorithm>
#include <limits>
#include <string>

namespace engine::tween::detail {

void SequenceCore::Append(std::shared_ptr<TweenCore> tween) {
    const double start = groups.empty() ? 0.0 : groups.back().end;
    groups.push_back({start, start, {}});
    Join(std::move(tween));
}

void SequenceCore::Join(std::shared_ptr<TweenCore> tween) {
    if (groups.empty()) groups.push_back({});
    Item item;
    item.end = groups.back().start + tween->TotalDuration();
    item.tween = std::move(tween);
    AddToLastGroup(std::move(item));
}

void SequenceCore::AppendCallback(std::function<void()> callback) {
    const double start = groups.empty() ? 0.0 : groups.back().end;
    groups.push_back({start, start, {}});
    Item item;
    item.end = start;
    item.callback = std::move(callback);
    AddToLastGroup(std::move(item));
}

void SequenceCore::AddToLastGroup(Item item) {
    item.number = ++itemCount;
    Group& group = groups.back();
    group.end = std::max(group.end, item.end);
    group.items.push_back(std::move(item));
}

void SequenceCore::Step(double dt) {
    elapsed += dt;
    RunTo(elapsed);
    if (current == groups.size()) End();
}

void SequenceCore::Finish() {
    RunTo(std::numeric_limits<double>::infinity());
}

void SequenceCore::RunTo(double now) {
    // Indices and `done` flags move before user code runs, so a Kill(true) from inside a callback
    // continues from the next item instead of running one twice.
    while (current < groups.size()) {
        Group& group = groups[current];
        bool groupDone = true;
        for (Item& item : group.items) {
            if (!item.done) {
                RunItem(item, now, group.start);
                if (State() == PlayState::Ended || LinkGone()) {
                    End();
                    return;
                }
            }
            groupDone = groupDone && item.done;
        }
        if (!groupDone) return;
        ++current;
    }
}

void SequenceCore::RunItem(Item& item, double now, double groupStart) {
    try {
        if (item.callback) {
            item.done = true;
            Invoke("callback", item.callback);
        } else {
            // Done by the clock, not by the tween: one silenced by its lost owner keeps its place in time.
            const bool atEnd = now >= item.end;
            item.done = atEnd;
            item.tween->Update(now - groupStart, atEnd, this);
        }
    } catch (CallbackFailure& failure) {
        failure.what = "item #" + std::to_string(item.number) + " " + failure.what;
        throw;
    }
}

}  // namespace engine::tween::detail
