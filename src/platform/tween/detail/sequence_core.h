// SequenceCore: a timeline of groups run one after another; a group is the items that start together (an
// appended item and the items joined to it) and ends when its last item ends. Leftover time of a frame
// carries into the next group, and each callback runs exactly once, however far one frame jumps.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/detail/playable.h"
#include "platform/tween/detail/tween_core.h"

namespace engine::tween::detail {

class SequenceCore : public Playable {
  public:
    void Append(std::shared_ptr<TweenCore> tween);
    void Join(std::shared_ptr<TweenCore> tween);
    void AppendCallback(std::function<void()> callback);

  protected:
    void Step(double dt) override;
    void Finish() override;
    const char* Kind() const override { return "sequence"; }

  private:
    struct Item {
        std::shared_ptr<TweenCore> tween;
        std::function<void()> callback;
        double end = 0;
        int number = 0;
        bool done = false;
    };
    struct Group {
        double start = 0;
        double end = 0;
        std::vector<Item> items;
    };

    void AddToLastGroup(Item item);
    // Runs every group that `now` has reached. Times are absolute from the start of the sequence, in
    // double, so that item ends are compared with the same sums every frame and nothing drifts.
    void RunTo(double now);
    void RunItem(Item& item, double now, double groupStart);

    std::vector<Group> groups;
    std::size_t current = 0;
    double elapsed = 0;
    int itemCount = 0;
};

}  // namespace engine::tween::detail
