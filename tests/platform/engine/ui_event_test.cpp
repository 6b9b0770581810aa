#include "platform/engine/ui_event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

struct Base {
    std::vector<std::string>* log = nullptr;
    virtual ~Base() = default;
    virtual void Tap() { log->push_back("base tap"); }
};
// A second base puts Screen's Base part at an offset, as in the app's controllers.
struct Other {
    virtual ~Other() = default;
    int filler = 0;
};
struct Screen : Other, Base {
    void Tap() override { log->push_back("screen tap"); }
    void Close() { log->push_back("close"); }
    void Changed(bool on) { log->push_back(on ? "on" : "off"); }
};

// Listeners bound to (object, member function) are called with or without the event's argument,
// virtually, through a base at an offset, and are removed by naming the same pair: the latest one
// only, never another method of the object, another object or a persistent listener.
TEST(UiEvent, ABoundListenerIsCalledAndRemovedByItsObjectAndMethod) {
    std::vector<std::string> log;
    Screen a, b;
    a.log = b.log = &log;
    UiEvent<> click;
    click.AddListener(&a, &Base::Tap);
    click.AddListener(&a, &Screen::Close);
    click.AddListener(&b, &Screen::Close);
    click.AddListener(&a, &Base::Tap);
    click.AddPersistentListener([&] { log.push_back("persistent"); });
    click.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"screen tap", "close", "close", "screen tap", "persistent"}));
    EXPECT_EQ(click.DuplicateBindings(), 1u);

    log.clear();
    click.RemoveListener(&a, &Base::Tap);
    click.RemoveListener(&b, &Base::Tap);  // never bound: nothing goes
    click.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"screen tap", "close", "close", "persistent"}));
    EXPECT_EQ(click.DuplicateBindings(), 0u);

    log.clear();
    click.RemoveListener(&a, &Screen::Close);
    click.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"screen tap", "close", "persistent"}));
    click.RemoveAllListeners();
    log.clear();
    click.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"persistent"}));

    UiEvent<bool> toggled;
    toggled.AddListener(&a, &Screen::Changed);
    toggled.AddListener(&b, &Screen::Close);
    log.clear();
    toggled.Invoke(true);
    EXPECT_EQ(log, (std::vector<std::string>{"on", "close"}));
}

TEST(UiEvent, AListenerMayRemoveItselfWhileTheEventRuns) {
    struct Once {
        UiEvent<>* event = nullptr;
        int calls = 0;
        void Fire() {
            ++calls;
            event->RemoveListener(this, &Once::Fire);
        }
    } once;
    UiEvent<> click;
    once.event = &click;
    click.AddListener(&once, &Once::Fire);
    click.Invoke();
    click.Invoke();
    EXPECT_EQ(once.calls, 1);
    EXPECT_EQ(click.RuntimeListenerCount(), 0u);
}

}  // namespace
}  // namespace engine
