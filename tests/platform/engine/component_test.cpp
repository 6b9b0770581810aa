/*
 * Checks that the hook masks worked out from a component's type name the hooks it really has, and
 * that a scene's frame loop visits components correctly when many have none. Small structs each
 * override one hook, directly, through a base or privately, and two tables compare their masks.
 * The last test mixes hooked and hookless components in one scene and reads the order of calls
 * from a log the hooks share through a static pointer.
 */
#include "platform/engine/component.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/scene.h"
#include "platform/layout/component_registry.h"
#include "platform/layout/fields.h"

namespace engine {
namespace {

struct Plain : Component {
    void OnEnable() override {}
};
struct FirstOnly : Component {
    void OnFirstFrame() override {}
};
struct EveryOnly : Component {
    void OnFrame() override {}
};
struct InheritsEvery : EveryOnly {};
// Declared with class, so the override is private: code outside cannot name it, yet a virtual call
// through the base reaches it, so the mask has to count it.
class HidesItsHook : public Component {
    void OnFrame() override {}
};

// Writes each frame hook it gets, with its object's name, into a log that a test shares.
class Hooks : public Component {
public:
    // Not checked for null by the hooks, so a test must point it at its own vector before any
    // frame runs.
    static inline std::vector<std::string>* log = nullptr;
    void OnFirstFrame() override { log->push_back(Object().Name() + ":first"); }
    void OnFrame() override { log->push_back(Object().Name() + ":frame"); }
    static void Describe(layout::ComponentFields&) {}
};
struct InheritedHooks : Hooks {};

TEST(ComponentFrameHooks, AClassCountsForTheHooksItOrABaseOverridesOrHides) {
    struct Case {
        const char* name;
        std::uint8_t hooks;
        std::uint8_t expected;
    } cases[] = {
        {"neither", FrameHooksOf<Plain>(), kNoFrameHooks},
        {"first frame", FrameHooksOf<FirstOnly>(), kFirstFrameHook},
        {"every frame", FrameHooksOf<EveryOnly>(), kEveryFrameHook},
        {"from a base", FrameHooksOf<InheritsEvery>(), kEveryFrameHook},
        {"private override", FrameHooksOf<HidesItsHook>(), kEveryFrameHook},
        {"both", FrameHooksOf<Hooks>(), kAllFrameHooks},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.hooks, c.expected);
    }
}

struct EnableOnly : Component {
    void OnEnable() override {}
};
struct DisableOnly : Component {
    void OnDisable() override {}
};
struct InheritsDisable : DisableOnly {};
class HidesItsDisable : public Component {
    void OnDisable() override {}
};

// EveryOnly stands for "neither" here: a frame hook must not leak into the activation mask.
TEST(ComponentActivationHooks, AClassCountsForTheEnableAndDisableHooksItOrABaseOverridesOrHides) {
    struct Case {
        const char* name;
        std::uint8_t hooks;
        std::uint8_t expected;
    } cases[] = {
        {"neither", ActivationHooksOf<EveryOnly>(), kNoActivationHooks},
        {"enable", ActivationHooksOf<Plain>(), kEnableHook},
        {"enable alone", ActivationHooksOf<EnableOnly>(), kEnableHook},
        {"disable", ActivationHooksOf<DisableOnly>(), kDisableHook},
        {"from a base", ActivationHooksOf<InheritsDisable>(), kDisableHook},
        {"private override", ActivationHooksOf<HidesItsDisable>(), kDisableHook},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.hooks, c.expected);
    }
}

// Components with hooks among many without, attached every way the engine offers, some destroyed and
// some made while frames run: the hooks still come once each, in creation order.
TEST(ComponentFrameHooks, TheFrameLoopStillRunsEveryHookInCreationOrder) {
    std::vector<std::string> log;
    Hooks::log = &log;
    VirtualClock clock;
    Scene scene(clock);
    layout::ComponentRegistry registry;
    registry.Register<Hooks>("Hooks");

    auto& a = scene.CreateRoot("a");
    a.AddComponent<Plain>();
    a.AddComponent<InheritedHooks>();
    auto& b = scene.CreateRoot("b");
    b.Attach(registry.Find("Hooks")->create(nullptr), "Hooks");
    // Puts fifty hookless components between b and c in creation order, which the loop has to pass
    // without losing either neighbour.
    for (int i = 0; i < 50; ++i) b.AddChild("plain" + std::to_string(i)).AddComponent<Plain>();
    auto& c = scene.CreateRoot("c");
    c.Attach(std::unique_ptr<Component>(std::make_unique<Hooks>()), "Hooks");  // nothing told: all hooks
    auto& late = scene.CreateRoot("late", false);
    late.AddComponent<Hooks>();
    scene.Start();

    scene.RunFrame();
    // Every first-frame hook comes before any every-frame hook, and late is absent because its
    // object is still off.
    EXPECT_EQ(log,
              (std::vector<std::string>{"a:first", "b:first", "c:first", "a:frame", "b:frame", "c:frame"}));

    // Switched on frames later, it has its first frame then, in its place among the others.
    log.clear();
    scene.RunFrame();
    late.SetActive(true);
    scene.RunFrame();
    // Two frames are logged here: three entries from the one before the switch, then late:first
    // ahead of all the every-frame hooks of the second.
    EXPECT_EQ(log, (std::vector<std::string>{"a:frame", "b:frame", "c:frame", "late:first", "a:frame",
                                             "b:frame", "c:frame", "late:frame"}));
    late.SetActive(false);

    log.clear();
    // Takes b's fifty plain children along, so the list shrinks in the middle while d joins at its
    // end.
    scene.Destroy(b);
    scene.CreateRoot("d").AddComponent<Hooks>();
    scene.RunFrame();
    scene.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"d:first", "a:frame", "c:frame", "d:frame", "a:frame", "c:frame",
                                             "d:frame"}));
    // The vector is local to this test, so the static pointer must not outlive it.
    Hooks::log = nullptr;
}

}  // namespace
}  // namespace engine
