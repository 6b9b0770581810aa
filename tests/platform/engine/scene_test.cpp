#include "platform/engine/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/visual_revision.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_runner.h"

namespace engine {
namespace {

// Records every hook with the object's name, into a log shared by a test.
class Recorder : public Component {
public:
    // Keeps a reference, so the list must outlive the component, including the hooks recorded
    // while the scene is torn down.
    explicit Recorder(std::vector<std::string>& log) : log_(log) {}
    void OnCreate() override { Add("create"); }
    void OnEnable() override { Add("enable"); }
    void OnFirstFrame() override { Add("first"); }
    void OnFrame() override {
        // Off unless a test asks for it, so that the other tests can compare short lists without
        // an entry for each frame.
        if (recordFrames) Add("frame");
    }
    void OnDisable() override { Add("disable"); }
    void OnDestroy() override { Add("destroy"); }
    void OnPause(bool paused) override { Add(paused ? "pause" : "resume"); }
    bool recordFrames = false;

private:
    void Add(const std::string& what) { log_.push_back(Object().Name() + ":" + what); }
    std::vector<std::string>& log_;
};

struct SceneFixture : ::testing::Test {
    std::vector<std::string> log;  // outlives the scene, whose teardown still records hooks
    VirtualClock clock;
    Scene scene{clock};
};

TEST_F(SceneFixture, ActiveObjectGetsCreationThenEnableAtStartAndFirstFrameOnTheFirstFrame) {
    auto& root = scene.CreateRoot("root");
    root.AddComponent<Recorder>(log);
    EXPECT_TRUE(log.empty()) << "no hook may run while the scene is built";
    scene.Start();
    EXPECT_EQ(log, (std::vector<std::string>{"root:create", "root:enable"}));
    scene.RunFrame();
    // A second frame shows that the first-frame hook is not repeated.
    scene.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"root:create", "root:enable", "root:first"}));
}

TEST_F(SceneFixture, SwitchingOnRunsEnableOfTheObjectAndItsNewlyActiveDescendantsInsideTheCall) {
    auto& root = scene.CreateRoot("root");
    auto& a = root.AddChild("a", false);
    // Switched on itself but under a parent that is off, so it gets no hooks until the parent is
    // switched on.
    auto& b = a.AddChild("b");
    auto& hidden = a.AddChild("hidden", false);
    a.AddComponent<Recorder>(log);
    b.AddComponent<Recorder>(log);
    hidden.AddComponent<Recorder>(log);
    scene.Start();
    EXPECT_TRUE(log.empty());

    a.SetActive(true);
    // Creation runs through the whole newly active branch before the first enable, so an enable
    // hook can rely on the components of that branch having been created. The object that is off
    // itself gets neither.
    EXPECT_EQ(log, (std::vector<std::string>{"a:create", "b:create", "a:enable", "b:enable"}));
    EXPECT_TRUE(b.ActiveInHierarchy());
    EXPECT_FALSE(hidden.ActiveInHierarchy());

    log.clear();
    a.SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"a:disable", "b:disable"}));
    // Switching off the parent leaves the child's own flag alone, which is why the child comes
    // back with the parent below.
    EXPECT_TRUE(b.ActiveSelf());
    EXPECT_FALSE(b.ActiveInHierarchy());

    log.clear();
    a.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a:enable", "b:enable"})) << "creation runs once only";
}

TEST_F(SceneFixture, FirstFrameHookComesOnTheFirstFrameTheComponentIsActive) {
    auto& root = scene.CreateRoot("root");
    auto& late = root.AddChild("late", false);
    late.AddComponent<Recorder>(log);
    scene.Start();
    scene.RunFrame();
    // A frame that passes while the object is off does not use up its first-frame hook.
    EXPECT_TRUE(log.empty());
    late.SetActive(true);
    scene.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"late:create", "late:enable", "late:first"}));
}

TEST_F(SceneFixture, EveryFrameHooksRunInCreationOrderOnlyWhileActive) {
    auto& root = scene.CreateRoot("root");
    auto& second = root.AddChild("second");
    auto& first = root.AddChild("first");
    // Creation order, not tree order, decides.
    first.AddComponent<Recorder>(log).recordFrames = true;
    second.AddComponent<Recorder>(log).recordFrames = true;
    scene.Start();
    scene.RunFrame();
    log.clear();
    scene.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"first:frame", "second:frame"}));
    log.clear();
    first.SetActive(false);
    scene.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"first:disable", "second:frame"}));
}

// Runs a step of a test inside its frame hook.
class Director : public Component {
public:
    std::function<void()> onFrame;
    void OnFrame() override {
        if (onFrame) onFrame();
    }
};

// The frame loop walks only enabled components, so hooks that switch others on or off, destroy them or
// create new ones change the list under the walk: what is switched off or destroyed is not visited,
// what is switched back on later in creation order is, in its place, and a new component waits for a
// frame of its own.
TEST_F(SceneFixture, HooksMayChangeWhichComponentsTheRestOfTheFrameVisits) {
    auto& root = scene.CreateRoot("root");
    // Created before the Recorders, so its hook runs ahead of theirs and its changes take effect
    // while they are still to be visited.
    auto& director = root.AddChild("director").AddComponent<Director>();
    auto& off = root.AddChild("off");
    auto& back = root.AddChild("back");
    auto& gone = root.AddChild("gone");
    auto& last = root.AddChild("last");
    for (auto* object : {&off, &back, &gone, &last}) object->AddComponent<Recorder>(log).recordFrames = true;
    scene.Start();
    // Uses up the first-frame hooks, so that later only the new component has one left.
    scene.RunFrame();
    back.SetActive(false);
    scene.RunFrame();
    log.clear();

    bool done = false;
    director.onFrame = [&] {
        // The exchange returns the old value: false on the first call, which goes on, and true on
        // later ones, which stop here.
        if (std::exchange(done, true)) return;
        off.SetActive(false);
        back.SetActive(true);
        scene.Destroy(gone);
        root.AddChild("new").AddComponent<Recorder>(log).recordFrames = true;
    };
    scene.RunFrame();
    // The first seven entries are written inside the director's hook. The walk then goes on to the
    // two Recorders that are still enabled and were there before the change; the new one is
    // enabled but gets no frame hook yet.
    EXPECT_EQ(log, (std::vector<std::string>{"off:disable", "back:enable", "gone:disable", "gone:destroy",
                                             "new:create", "new:enable", "back:frame", "last:frame"}));
    log.clear();
    scene.RunFrame();
    // All first-frame hooks of a frame run before its every-frame hooks, so the newest component
    // leads the list and also closes it.
    EXPECT_EQ(log, (std::vector<std::string>{"new:first", "back:frame", "last:frame", "new:frame"}));
}

// A walk drops the entries it passes that no longer belong (here two switched off between frames)
// while it goes on; a hook that lists a component again, earlier in creation order than that gap,
// must find the list in order: the entries kept before the gap keep their frames, and the one
// listed again comes in its place from the next frame on.
TEST_F(SceneFixture, AComponentListedAgainBehindTheWalkKeepsEveryOtherInItsPlace) {
    auto& root = scene.CreateRoot("root");
    auto& early = root.AddChild("early");
    auto& kept = root.AddChild("kept");
    auto& off1 = root.AddChild("off1");
    auto& off2 = root.AddChild("off2");
    for (auto* object : {&early, &kept, &off1, &off2})
        object->AddComponent<Recorder>(log).recordFrames = true;
    auto& director = root.AddChild("director").AddComponent<Director>();
    root.AddChild("after").AddComponent<Recorder>(log).recordFrames = true;
    scene.Start();
    scene.RunFrame();
    early.SetActive(false);
    scene.RunFrame();
    off1.SetActive(false);
    off2.SetActive(false);
    log.clear();

    bool done = false;
    director.onFrame = [&] {
        if (!std::exchange(done, true)) early.SetActive(true);
    };
    scene.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"kept:frame", "early:enable", "after:frame"}));
    log.clear();
    scene.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"early:frame", "kept:frame", "after:frame"}));
}

// What a first-frame hook switches off is not visited by the every-frame step; switched back on
// within the same frame (here by the dispatcher, which drains before that step) it is listed again
// in its place: its every-frame hook runs that frame and the next, once each.
TEST_F(SceneFixture, SwitchedOffByAFirstFrameHookAndBackOnItsFramesGoOn) {
    class SwitchOffAtFirstFrame : public Component {
    public:
        std::function<void()> onFirstFrame;
        void OnFirstFrame() override { onFirstFrame(); }
    };
    auto& root = scene.CreateRoot("root");
    auto& early = root.AddChild("early");
    early.AddComponent<Recorder>(log).recordFrames = true;
    auto& page = root.AddChild("page", false);
    auto& target = root.AddChild("target");
    target.AddComponent<Recorder>(log).recordFrames = true;
    auto& switcher = page.AddComponent<SwitchOffAtFirstFrame>();
    switcher.onFirstFrame = [&] {
        early.SetActive(false);
        target.SetActive(false);
        scene.Dispatcher().Enqueue([&] { target.SetActive(true); });
    };
    scene.Start();
    scene.RunFrame();
    page.SetActive(true);
    log.clear();
    scene.RunFrame();
    EXPECT_EQ(log,
              (std::vector<std::string>{"early:disable", "target:disable", "target:enable", "target:frame"}));
    log.clear();
    scene.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"target:frame"}));
}

// A page as the app builds them: hooks on the page object and deep below it, between plain widgets
// whose classes have none, and a hookless component with a routine of its own. Switching the page
// off and on reaches each hook once, in tree order, ends the routine, and every object below follows.
TEST_F(SceneFixture, SwitchingASubtreeReachesEveryHookBelowPlainObjectsOnceInTreeOrder) {
    struct Plain : Component {};
    auto loop = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await NextFrame();
        }
    };
    auto& root = scene.CreateRoot("root");
    auto& page = root.AddChild("page");
    page.AddComponent<Plain>();
    page.AddComponent<Recorder>(log);
    auto& panel = page.AddChild("panel");
    panel.AddComponent<Plain>();
    auto& deep = panel.AddChild("box").AddChild("deep");
    deep.AddComponent<Plain>();
    deep.AddComponent<Recorder>(log);
    auto& closed = panel.AddChild("closed", false);  // off itself: its hooks stay out of the switches
    closed.AddComponent<Recorder>(log);
    auto& ticking = page.AddChild("list").AddChild("entry");
    auto& plain = ticking.AddComponent<Plain>();
    auto& after = page.AddChild("after");
    after.AddComponent<Recorder>(log);
    scene.Start();
    int ticks = 0;
    plain.StartRoutine(loop(ticks));
    scene.RunFrame();
    log.clear();
    ASSERT_EQ(ticks, 2);

    page.SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"page:disable", "deep:disable", "after:disable"}));
    for (auto* object : {&page, &panel, &deep, &closed, &ticking, &after}) {
        SCOPED_TRACE(object->Name());
        EXPECT_FALSE(object->ActiveInHierarchy());
    }
    EXPECT_FALSE(plain.IsActive());
    scene.RunFrame();
    EXPECT_EQ(ticks, 2) << "the routine of a component without hooks ends with its object's switch-off";

    log.clear();
    panel.SetActive(false);  // switched off under an inactive parent: nothing to run now
    page.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"page:enable", "after:enable"}));
    EXPECT_TRUE(page.ActiveInHierarchy());
    EXPECT_TRUE(ticking.ActiveInHierarchy());
    EXPECT_FALSE(deep.ActiveInHierarchy()) << "its own parent is still off";
    EXPECT_TRUE(plain.IsActive());

    log.clear();
    panel.SetActive(true);
    page.SetActive(false);
    EXPECT_EQ(log,
              (std::vector<std::string>{"deep:enable", "page:disable", "deep:disable", "after:disable"}));

    log.clear();
    scene.Destroy(page);
    EXPECT_EQ(log, (std::vector<std::string>{"page:destroy", "deep:destroy", "after:destroy"}))
        << "switched off already: no disable hook again";
    scene.RunFrame();
}

// A switch keeps one bit per component for the first 63 and one for all the others: the hooks on
// either side of that line, and on it, still run once each in the order attached.
TEST_F(SceneFixture, AnObjectOfManyComponentsReachesEachOneWithAHookInOrder) {
    struct Plain : Component {};
    struct Numbered : Component {
        Numbered(std::vector<std::string>& log, int index) : log(log), index(index) {}
        void OnEnable() override { log.push_back("enable " + std::to_string(index)); }
        void OnDisable() override { log.push_back("disable " + std::to_string(index)); }
        std::vector<std::string>& log;
        int index;
    };
    auto& many = scene.CreateRoot("many");
    for (int i = 0; i < 70; ++i) {
        if (i == 3 || i == 62 || i == 63 || i == 66)
            many.AddComponent<Numbered>(log, i);
        else
            many.AddComponent<Plain>();
    }
    scene.Start();
    log.clear();
    many.SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"disable 3", "disable 62", "disable 63", "disable 66"}));
    log.clear();
    many.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"enable 3", "enable 62", "enable 63", "enable 66"}));
}

TEST(SceneHierarchyEpoch, EachSceneKeepsItsOwnAnswersAndALaterSceneDrawsAboveAnEarlierOne) {
    VirtualClock clock;
    auto first = std::make_unique<Scene>(clock);
    Scene second(clock);
    GameObject& page = first->CreateRoot("page").AddChild("entry").AddChild("label");
    GameObject& other = second.CreateRoot("other").AddChild("entry").AddChild("label");
    first->Start();
    second.Start();
    ASSERT_TRUE(page.ActiveInHierarchy() && other.ActiveInHierarchy());

    // Each scene's answers follow its own switches, whichever scene switched last.
    page.Parent()->SetActive(false);
    EXPECT_FALSE(page.ActiveInHierarchy());
    other.Parent()->SetActive(false);
    EXPECT_FALSE(other.ActiveInHierarchy());
    EXPECT_FALSE(page.ActiveInHierarchy());
    page.Parent()->SetActive(true);
    EXPECT_TRUE(page.ActiveInHierarchy());
    EXPECT_FALSE(other.ActiveInHierarchy());
    other.Parent()->Parent()->SetActive(false);
    other.Parent()->SetActive(true);
    EXPECT_FALSE(other.ActiveInHierarchy()) << "its root is still off";
    EXPECT_TRUE(page.ActiveInHierarchy());

    // A window that drew the first scene and then shows a new one must see a revision it never drew.
    for (int i = 0; i < 1000; ++i) page.SetActive(i % 2 == 1);
    const std::uint64_t drawn = std::max(VisualRevision(*first), VisualRevision(second));
    first.reset();
    Scene third(clock);
    EXPECT_GT(VisualRevision(third), drawn);
}

TEST(SceneArenaPlacement, ObjectsAndComponentsMadeInTheArenaRunTheirHooksAndEndLikeAnyOther) {
    // Counts its destructor; the string's own memory leaks (and the sanitizers say so) unless the
    // destructor runs.
    struct Counted : Component {
        explicit Counted(int& ended) : ended_(ended) {}
        ~Counted() override { ++ended_; }
        int& ended_;
        std::string held = std::string(64, 'x');
    };
    std::vector<std::string> log;
    int ended = 0;
    VirtualClock clock;
    {
        Scene scene{clock};
        SceneArena& arena = scene.Arena();
        auto& page = scene.CreateRoot("page", true, Placement{true, 2});
        auto& recorder = page.Attach(MakeComponent<Recorder>(&arena, log), "Recorder");
        auto& inArena = page.Attach(MakeComponent<Counted>(&arena, ended), "Counted");
        auto& onHeap = page.AddComponent<Counted>(ended);  // past the room kept: the list moves to the heap
        auto& panel = page.AddChild("panel", true, Placement{true, 1});
        panel.Attach(MakeComponent<Counted>(&arena, ended), "Counted");
        panel.AddChild("leaf").AddComponent<Recorder>(log);
        for (const void* at : {static_cast<const void*>(&page), static_cast<const void*>(&recorder),
                               static_cast<const void*>(&inArena), static_cast<const void*>(&panel)})
            EXPECT_TRUE(arena.Holds(at));
        EXPECT_FALSE(arena.Holds(&onHeap));
        EXPECT_FALSE(arena.Holds(page.Children()[0]->Children()[0].get()));
        ASSERT_EQ(page.Components().size(), 3u);
        EXPECT_EQ(page.Components()[0].get(), &recorder);
        EXPECT_EQ(page.Components()[2].get(), &onHeap);

        scene.Start();
        scene.RunFrame();
        page.SetActive(false);
        page.SetActive(true);
        EXPECT_EQ(log, (std::vector<std::string>{"page:create", "leaf:create", "page:enable", "leaf:enable",
                                                 "page:first", "leaf:first", "page:disable", "leaf:disable",
                                                 "page:enable", "leaf:enable"}));

        scene.Destroy(panel);
        EXPECT_EQ(ended, 0) << "freed at the end of the frame";
        scene.RunFrame();
        EXPECT_EQ(ended, 1);
        log.clear();
    }
    EXPECT_EQ(ended, 3) << "the scene's end ends what the arena holds";
    EXPECT_EQ(log, (std::vector<std::string>{"page:disable", "page:destroy"}));
}

TEST_F(SceneFixture, DestroyRunsDisableAndDestroyAndTheObjectIsGoneAtOnce) {
    auto& root = scene.CreateRoot("root");
    auto& child = root.AddChild("child");
    child.AddComponent<Recorder>(log);
    scene.Start();
    log.clear();
    // The reference to the child must not be used after this call, because the object is gone when
    // it returns.
    scene.Destroy(child);
    EXPECT_EQ(log, (std::vector<std::string>{"child:disable", "child:destroy"}));
    EXPECT_TRUE(root.Children().empty());
    EXPECT_EQ(scene.Find("root/child"), nullptr);
    // A frame after the destruction makes the loop walk its components again, which would touch
    // the destroyed one if it were still listed.
    scene.RunFrame();
}

TEST_F(SceneFixture, AnExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        void OnFrame() override { throw std::runtime_error("boom"); }
    };
    auto& root = scene.CreateRoot("root");
    root.AddComponent<Thrower>();
    // Added after the Thrower, so its frame entry can only appear if the walk went on past the
    // exception.
    root.AddComponent<Recorder>(log).recordFrames = true;
    scene.Start();
    Log::Clear();
    scene.RunFrame();
    EXPECT_EQ(log.back(), "root:frame");
    auto lines = Log::Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    // The message names the component's class, the hook and the object, then the exception's text.
    EXPECT_NE(lines[0].text.find("Thrower.OnFrame on root: boom"), std::string::npos) << lines[0].text;
}

TEST_F(SceneFixture, PauseReachesActiveComponents) {
    auto& root = scene.CreateRoot("root");
    root.AddComponent<Recorder>(log);
    // Under a switched-off object the Recorder gets neither the pause nor the resume.
    root.AddChild("off", false).AddComponent<Recorder>(log);
    scene.Start();
    log.clear();
    scene.SetPaused(true);
    scene.SetPaused(false);
    EXPECT_EQ(log, (std::vector<std::string>{"root:pause", "root:resume"}));
}

TEST_F(SceneFixture, FindNamesExactlyOneObject) {
    auto& root = scene.CreateRoot("App");
    auto& menu = root.AddChild("Menu");
    menu.AddChild("panel").AddChild("button");
    root.AddChild("List").AddChild("button");
    std::string error;
    // A path may leave out levels: "button" is found below "Menu" although "panel" lies between
    // them. The name must then be unique in that branch, so "App/button" fails with two matches,
    // one under "Menu" and one under "List".
    EXPECT_EQ(scene.Find("App/Menu/button"), menu.Children()[0]->Children()[0].get());
    EXPECT_EQ(scene.Find("App/button", &error), nullptr);
    EXPECT_EQ(error, "2 objects named 'button' below 'App'");
    EXPECT_EQ(scene.Find("Nope", &error), nullptr);
    EXPECT_EQ(error, "no root object named 'Nope'");
    // A relative path starts at the given object, and ".." steps up to its parent, here from
    // "Menu" to "App".
    EXPECT_EQ(scene.FindFrom(menu, "../List/button"), scene.Find("App/List/button"));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(SceneFixture, InputComesFirstTapsThenNavigationKeysThenTheFirstFrameHooks) {
    scene.CreateRoot("A").AddComponent<Recorder>(log);
    scene.SetPointerHandler([&](Scene&, const PointerEvent&) { log.push_back("tap"); });
    scene.SetKeyHandler([&](Scene&, NavKey key) {
        log.push_back("key");
        // Thrown after the entry is logged, so the list shows that this key was delivered and that
        // the next one still followed.
        if (key == NavKey::Activate) throw std::runtime_error("boom");
    });
    scene.Start();
    log.clear();
    scene.GetInput().QueueKey(NavKey::Activate);  // the throwing one: caught, and the frame goes on
    scene.GetInput().QueueKey(NavKey::Next);
    // Queued last but delivered first: taps go before keys whatever the order of queueing, while
    // keys keep theirs.
    scene.GetInput().QueueTap({1, 1});
    scene.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"tap", "key", "key", "A:first"}));
    log.clear();
    scene.RunFrame();
    EXPECT_TRUE(log.empty()) << "keys are delivered once";
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// An every-frame hook that says whether it has work, and counts the frames it ran in.
class Worker : public Component {
public:
    void OnFrame() override { ++frames; }
    bool FrameWorkPending() const override { return pending; }
    bool pending = false;
    int frames = 0;
};

class NeverDone : public AsyncOperation {
public:
    bool IsDone() const override { return false; }
};

Routine WaitThenNote(double seconds, bool& resumed) {
    co_await WaitSeconds{seconds};
    resumed = true;
}
Routine AsChild(Routine wait) {
    co_await std::move(wait);
}
Routine NextFrameThenStop() {
    co_await NextFrame();
}
Routine EndOfFrameThenStop() {
    co_await EndOfFrame();
}
Routine OperationThenStop(const AsyncOperation& op) {
    co_await op;
}

TEST(SceneFrameWork, NextFrameWorkNamesWhatTheNextFrameHasToDoBetweenFrames) {
    struct Case {
        const char* name;
        std::function<void(Scene&, Worker&)> setup;
        double expected;  // a time, or Scene::kWorkNow / kNoWork
    };
    bool resumed = false;
    NeverDone operation;
    float value = 0;
    const Case cases[] = {
        {"nothing: an idle every-frame hook, no routine", [](Scene&, Worker&) {}, Scene::kNoWork},
        {"an every-frame hook with work", [](Scene&, Worker& w) { w.pending = true; }, Scene::kWorkNow},
        {"a hook with work on a switched-off object",
         [](Scene&, Worker& w) {
             w.pending = true;
             w.Object().SetActive(false);
         },
         Scene::kNoWork},
        {"a routine waiting 2.5 s from 1 s",
         [&](Scene& s, Worker&) { s.Jobs().Run(WaitThenNote(2.5, resumed)); }, 3.5},
        {"the earlier of two timed waits",
         [&](Scene& s, Worker&) {
             s.Jobs().Run(WaitThenNote(4, resumed));
             s.Jobs().Run(AsChild(WaitThenNote(0.5, resumed)));
         },
         1.5},
        {"a routine waiting for the next frame", [](Scene& s, Worker&) { s.Jobs().Run(NextFrameThenStop()); },
         Scene::kWorkNow},
        {"a routine waiting for the end of a frame",
         [](Scene& s, Worker&) { s.Jobs().Run(EndOfFrameThenStop()); }, Scene::kWorkNow},
        {"a routine waiting for an operation",
         [&](Scene& s, Worker&) { s.Jobs().Run(OperationThenStop(operation)); }, Scene::kWorkNow},
        {"a tween",
         [&](Scene& s, Worker&) {
             s.Tweens().Play(tween::To([&] { return value; }, [&](float v) { value = v; }, 1, 1));
         },
         Scene::kWorkNow},
        {"a post", [](Scene& s, Worker&) { s.Dispatcher().Enqueue([] {}); }, Scene::kWorkNow},
        {"queued input", [](Scene& s, Worker&) { s.GetInput().QueueBack(); }, Scene::kWorkNow},
        {"a first frame to come", [](Scene& s, Worker&) { s.CreateRoot("late").AddComponent<Worker>(); },
         Scene::kWorkNow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualClock clock(0.25);
        Scene scene(clock);
        auto& worker = scene.CreateRoot("root").AddComponent<Worker>();
        scene.Start();
        for (int i = 0; i < 4; ++i) scene.RunFrame();  // first frames had, clock at 1 s
        ASSERT_EQ(clock.Time(), 1.0);
        c.setup(scene, worker);
        EXPECT_EQ(scene.NextFrameWork(), c.expected);
    }
}

TEST(SceneFrameWork, ATimedWaitResumesInTheFirstFrameThatReachesTheTimeGiven) {
    VirtualClock clock(0.1);
    Scene scene(clock);
    auto& worker = scene.CreateRoot("root").AddComponent<Worker>();
    scene.Start();
    scene.RunFrame();
    bool resumed = false;
    scene.Jobs().Run(WaitThenNote(0.35, resumed));
    const double due = scene.NextFrameWork();
    EXPECT_NEAR(due, 0.45, 1e-12);
    while (clock.Time() + 1e-9 < due) {
        scene.RunFrame();
        EXPECT_FALSE(resumed) << "at " << clock.Time();
    }
    scene.RunFrame();
    EXPECT_TRUE(resumed);
    EXPECT_EQ(scene.NextFrameWork(), Scene::kNoWork) << "the routine ended";
    EXPECT_GT(worker.frames, 0) << "an idle hook still runs in every frame that does run";
}

}  // namespace
}  // namespace engine
