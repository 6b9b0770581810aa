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

// A scope's Close() takes off, as of that call, the listeners tied to it and every run-time
// listener of the events it clears, though neither event is touched until its next use; what is
// added after the close, and persistent listeners, stay.
TEST(UiEvent, AScopeTakesItsListenersOffInBulkAtItsClose) {
    std::vector<std::string> log;
    Screen screen, other;
    screen.log = other.log = &log;
    ListenerScope scope;
    UiEvent<> close, install;
    close.AddListener(&other, &Screen::Tap);  // someone else's, there before the screen's
    close.ClearWith(scope);
    close.ClearWith(scope);  // once is enough
    close.AddListener(&screen, &Screen::Close);
    close.AddPersistentListener([&] { log.push_back("persistent"); });
    install.AddListener(&screen, &Base::Tap, scope);
    install.AddListener(&other, &Screen::Close);  // not tied: stays

    scope.Close();
    close.Invoke();
    install.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"persistent", "close"}));
    EXPECT_EQ(close.RuntimeListenerCount(), 0u);
    EXPECT_EQ(install.RuntimeListenerCount(), 1u);

    // Tied and added again after the close: they live until the next one, once each.
    close.AddListener(&screen, &Screen::Close);
    install.AddListener(&screen, &Base::Tap, scope);
    log.clear();
    close.Invoke();
    install.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"persistent", "close", "close", "screen tap"}));
    EXPECT_EQ(close.DuplicateBindings() + install.DuplicateBindings(), 0u);
    scope.Close();
    scope.Close();
    EXPECT_EQ(close.RuntimeListenerCount(), 0u);
    EXPECT_EQ(install.RuntimeListenerCount(), 1u);
}

// A close noticed while the event runs (a listener switching its screen off) does not reach the
// listeners of that run, which were copied first, as with an eager removal; the next run is without them.
TEST(UiEvent, AScopeClosedByAListenerEndsItsTiesFromTheNextRun) {
    struct Closing {
        ListenerScope* scope = nullptr;
        int calls = 0;
        void Fire() {
            ++calls;
            scope->Close();
        }
    };
    ListenerScope scope;
    Closing a{&scope}, b{&scope};
    UiEvent<> click;
    click.AddListener(&a, &Closing::Fire, scope);
    click.AddListener(&b, &Closing::Fire, scope);
    click.Invoke();
    click.Invoke();
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
}

// The scope's count outlives its owner: an event that holds a tie of a destroyed scope still settles.
TEST(UiEvent, AnEventOutlivesTheScopeItsListenersWereTiedTo) {
    std::vector<std::string> log;
    Screen screen;
    screen.log = &log;
    UiEvent<> click;
    {
        ListenerScope scope;
        click.ClearWith(scope);
        click.AddListener(&screen, &Screen::Close, scope);
        scope.Close();
    }
    click.AddListener(&screen, &Base::Tap);
    click.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"screen tap"}));
}

}  // namespace
}  // namespace engine
