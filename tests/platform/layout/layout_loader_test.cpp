#include "platform/layout/layout_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/widgets/event_system.h"
#include "platform/engine/widgets/graphic.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/engine/widgets/selectable.h"
#include "platform/engine/widgets/text_label.h"
#include "support/temp_folder.h"

namespace {

enum class Mood { Calm, Busy };

}  // namespace

namespace layout {
template <>
struct EnumNames<Mood> {
    // Each number must equal the enumerator's own value, as the layout's "Busy" is stored as 1;
    // the message for an unknown name lists the names in this same order.
    static constexpr std::pair<const char*, int> values[] = {{"Calm", 0}, {"Busy", 1}};
};
}  // namespace layout

namespace {

using layout::ComponentRegistry;
using layout::LayoutError;
using layout::LoadedLayout;

// A component with a setting of every kind the loader must handle, and a method to bind events to.
class Probe : public engine::Component {
public:
    // A record lives inside its owner's vector and has fields but no methods. Its page path is
    // still resolved from the object that carries the Probe, because the record has no place in
    // the scene.
    struct Entry {
        std::string title;
        int weight = 1;
        engine::GameObject* page = nullptr;
        static void Describe(layout::RecordFields<Entry>& f) {
            f.Field("title", &Entry::title).Field("weight", &Entry::weight).Field("page", &Entry::page);
        }
    };

    // The initial values differ from those in the good layout, so a test can tell a setting that
    // was read (count 3) from one that was left out (ratio 0.5, label "unset").
    int count = 7;
    std::uint8_t level = 3;
    float ratio = 0.5f;
    std::string label = "unset";
    Mood mood = Mood::Calm;
    // These pointers own nothing: the loader aims them at objects and components of the scene.
    // They can only be set once the tree exists, since a path may name an object that comes later
    // in the file.
    engine::GameObject* target = nullptr;
    engine::TextLabel* text = nullptr;
    std::vector<engine::GameObject*> pages;
    std::vector<Entry> entries;

    int clicks = 0;
    void Click() { ++clicks; }

    static void Describe(layout::ComponentFields& f) {
        // The strings here are the keys a layout may write; one that is missing from the list,
        // such as "lable", is refused with the nearest known name.
        f.Field("count", &Probe::count)
            .Field("level", &Probe::level)
            .Field("ratio", &Probe::ratio)
            .Field("label", &Probe::label)
            .Field("mood", &Probe::mood)
            .Field("target", &Probe::target)
            .Field("text", &Probe::text)
            .Field("pages", &Probe::pages)
            .Field("entries", &Probe::entries)
            .Method("Click", &Probe::Click);
    }
};

// Handed out by pointer so that a test can destroy the registry while the scene and its bindings
// live on.
std::unique_ptr<ComponentRegistry> MakeRegistry() {
    auto registry = std::make_unique<ComponentRegistry>();
    layout::RegisterEngineComponents(*registry);
    registry->Register<Probe>("Probe");
    return registry;
}

const std::string kDataDir = ADDON_TEST_DATA_DIR;

engine::GameObject& Find(engine::Scene& scene, const std::string& path) {
    std::string error;
    auto* found = scene.Find(path, &error);
    if (!found) throw std::runtime_error(path + ": " + error);
    return *found;
}

// A tap on the centre of the object, delivered by the next frame.
void Tap(engine::Scene& scene, engine::GameObject& object) {
    // The object needs a RectTransform, as the tap position is read from it; the tap only waits in
    // the queue until RunFrame handles it.
    scene.GetInput().QueueTap(object.Rect()->WorldCenter());
    scene.RunFrame();
}

// Member order matters: scene needs clock, and layout needs scene, registry and file, so they are
// declared before it. The load happens while the fixture is built, which means every test starts
// with a loaded scene that has not been started.
struct LayoutLoaderOnGoodFile : ::testing::Test {
    engine::VirtualClock clock;
    engine::Scene scene{clock};
    std::unique_ptr<ComponentRegistry> registry = MakeRegistry();
    const std::string file = kDataDir + "/layouts/good/main.json";
    LoadedLayout layout = layout::LoadLayout(file, scene, *registry, {kDataDir});

    Probe& ProbeOn(const std::string& path) { return *Find(scene, path).GetComponent<Probe>(); }
};

TEST_F(LayoutLoaderOnGoodFile, BuildsTheTreeInFileOrderWithoutRunningHooks) {
    ASSERT_EQ(scene.Roots().size(), 1u);
    auto& canvas = *scene.Roots()[0];
    EXPECT_EQ(layout.Roots(), (std::vector<engine::GameObject*>{&canvas}));
    std::vector<std::string> children;
    for (auto& child : canvas.Children()) children.push_back(child->Name());
    EXPECT_EQ(children, (std::vector<std::string>{"Title", "Pages", "Footer"}));
    std::vector<std::string> pages;
    for (auto& child : Find(scene, "Canvas/Pages").Children()) pages.push_back(child->Name());
    EXPECT_EQ(pages, (std::vector<std::string>{"First", "Second", "Card"}));

    EXPECT_FALSE(Find(scene, "Canvas/Footer").ActiveSelf());
    EXPECT_FALSE(Find(scene, "Canvas/Pages/First").ActiveSelf()) << "the template's own flag";
    EXPECT_TRUE(Find(scene, "Canvas/Pages/Second").ActiveSelf()) << "the instance's flag wins";

    std::vector<std::string> types;
    for (auto& c : canvas.Components()) types.push_back(c->TypeName());
    EXPECT_EQ(types, (std::vector<std::string>{"RectTransform", "Canvas", "Probe"}));
    // Creation hooks belong to scene.Start(), so a load must leave every component uncreated;
    // otherwise a hook could run before its references are set.
    for (auto* c : scene.AllComponents())
        EXPECT_FALSE(c->IsCreated()) << c->TypeName() << " on " << c->Object().Path();
}

TEST_F(LayoutLoaderOnGoodFile, SetsGivenSettingsAndKeepsDefaultsForOmittedOnes) {
    auto& probe = ProbeOn("Canvas");
    EXPECT_EQ(probe.count, 3);
    EXPECT_EQ(probe.level, 200);
    EXPECT_EQ(probe.mood, Mood::Busy);
    EXPECT_FLOAT_EQ(probe.ratio, 0.5f);
    EXPECT_EQ(probe.label, "unset");
    ASSERT_EQ(probe.entries.size(), 2u);
    EXPECT_EQ(probe.entries[0].title, "one");
    EXPECT_EQ(probe.entries[0].weight, 1);
    EXPECT_EQ(probe.entries[1].weight, 5);

    auto& title = Find(scene, "Canvas/Title");
    auto* rect = title.Rect();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->AnchorMin(), (engine::Vec2{0, 1}));
    EXPECT_EQ(rect->AnchorMax(), (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(rect->SizeDelta(), (engine::Vec2{100, 100}));
    EXPECT_EQ(rect->LocalScale(), (engine::Vec3{2, 2, 1})) << "a two-number scale keeps z";
    auto* label = title.GetComponent<engine::TextLabel>();
    EXPECT_EQ(label->Text(), "Hello");
    EXPECT_EQ(label->Alignment(), engine::TextAlignment::TopLeft);
    EXPECT_FLOAT_EQ(label->FontSize(), 40);
    EXPECT_EQ(label->GetColor(), (engine::Color{1, 0, 0, 128 / 255.0f}));

    auto* canvas = Find(scene, "Canvas").GetComponent<engine::Canvas>();
    EXPECT_FLOAT_EQ(canvas->ReferenceWidth(), 720);
    EXPECT_FLOAT_EQ(canvas->ReferenceHeight(), 1920);
}

TEST_F(LayoutLoaderOnGoodFile, ResolvesForwardRelativeAndListedReferences) {
    auto& probe = ProbeOn("Canvas");
    auto& footer = Find(scene, "Canvas/Footer");
    EXPECT_EQ(probe.target, &footer);
    EXPECT_EQ(probe.text, Find(scene, "Canvas/Title").GetComponent<engine::TextLabel>());
    EXPECT_EQ(probe.pages, (std::vector<engine::GameObject*>{&Find(scene, "Canvas/Pages/First"),
                                                             &Find(scene, "Canvas/Pages/Second"), nullptr}));
    EXPECT_EQ(probe.entries[0].page, &footer) << "a reference inside a record is relative to the component";
    EXPECT_EQ(probe.entries[1].page, nullptr);
    EXPECT_EQ(footer.GetComponent<engine::Toggle>()->graphic, &Find(scene, "Canvas/Footer/Check"));
}

TEST_F(LayoutLoaderOnGoodFile, InstantiatesATemplateOncePerUseWithItsOwnParameters) {
    auto& first = ProbeOn("Canvas/Pages/First");
    auto& second = ProbeOn("Canvas/Pages/Second");
    // The template's count must arrive as the integer 0 and not as the text "0", while the label
    // below has its parameters pasted into a longer string.
    EXPECT_EQ(first.count, 0) << "a whole-string parameter keeps its number type";
    EXPECT_EQ(second.count, 1);
    EXPECT_EQ(first.label, "Page 1 of 2");
    EXPECT_EQ(second.label, "Page 2 of 2");
    EXPECT_EQ(first.target, &Find(scene, "Canvas/Pages/First/Body"));
    EXPECT_EQ(second.target, &Find(scene, "Canvas/Pages/Second/Body"));
    EXPECT_EQ(Find(scene, "Canvas/Pages/First/Body").GetComponent<engine::TextLabel>()->Text(), "first");
    EXPECT_EQ(Find(scene, "Canvas/Pages/Second/Body").GetComponent<engine::TextLabel>()->Text(), "second");
    // The path reads from the file's root: objects[0] is Canvas, children[1] is Pages, its
    // children[1] is Second, the bracket marks the step into the template Page, and children[0] is
    // Body there.
    EXPECT_EQ(layout.PathOf(Find(scene, "Canvas/Pages/Second/Body")),
              "$.objects[0].children[1].children[1](template Page).children[0]");
}

// A parameter may stand anywhere in a body: for a flag, a component, a list of children, a list of
// references, inside a record or a reference, in the parameters of a nested instance, and as the
// name of the template a body stamps out; the name and flag of an instance whose template is itself
// an instance reach the object made at the end.
TEST(LayoutLoader, TemplateParametersReachEveryPartOfTheBody) {
    const std::string text = R"({
      "templates": {
        "Row": {
          "name": "Row${id}",
          "active": "${on}",
          "components": [
            "${rect}",
            { "type": "Probe", "count": "${id}", "label": "row ${id}", "target": "./${child}",
              "entries": [ { "title": "${title}", "weight": "${id}" } ], "pages": "${pages}" }
          ],
          "children": "${kids}"
        },
        "Alias": {
          "template": "${kind}",
          "with": { "id": "${n}", "on": true, "child": "Leaf", "title": "t${n}", "pages": ["./Leaf"],
                    "rect": { "type": "RectTransform", "sizeDelta": ["${w}", 5] },
                    "kids": [ { "name": "Leaf" } ] }
        }
      },
      "objects": [
        { "template": "Row", "with": { "id": 1, "on": false, "child": "Leaf", "title": "one", "pages": [],
                                       "rect": { "type": "RectTransform" }, "kids": [ { "name": "Leaf" } ] } },
        { "template": "Alias", "name": "Named", "active": false, "with": { "kind": "Row", "n": 4, "w": 7 } }
      ]
    })";
    engine::VirtualClock clock;
    engine::Scene scene{clock};
    auto registry = MakeRegistry();
    const auto layout = layout::LoadLayoutFromString(text, "params.json", scene, *registry);

    auto& row = Find(scene, "Row1");
    EXPECT_FALSE(row.ActiveSelf());
    EXPECT_EQ(row.GetComponent<Probe>()->target, &Find(scene, "Row1/Leaf"));

    auto& named = Find(scene, "Named");
    EXPECT_FALSE(named.ActiveSelf()) << "the outer instance's flag wins over the body's parameter";
    auto& leaf = Find(scene, "Named/Leaf");
    auto& probe = *named.GetComponent<Probe>();
    EXPECT_EQ(probe.count, 4);
    EXPECT_EQ(probe.label, "row 4");
    EXPECT_EQ(probe.target, &leaf);
    ASSERT_EQ(probe.entries.size(), 1u);
    EXPECT_EQ(probe.entries[0].title, "t4");
    EXPECT_EQ(probe.entries[0].weight, 4);
    EXPECT_EQ(probe.pages, (std::vector<engine::GameObject*>{&leaf}));
    EXPECT_EQ(named.Rect()->SizeDelta(), (engine::Vec2{7, 5}));
    EXPECT_EQ(layout.PathOf(named), "$.objects[1](template Alias)(template Row)");
    EXPECT_EQ(layout.PathOf(leaf), "$.objects[1](template Alias)(template Row).children[0]");
    EXPECT_EQ(layout.PathOf(*named.Rect()), "$.objects[1](template Alias)(template Row).components[0]");
}

TEST_F(LayoutLoaderOnGoodFile, TemplateFilesNestTheirOwnTemplatesRelativeToThemselves) {
    auto& card = Find(scene, "Canvas/Pages/Card");
    EXPECT_EQ(card.GetComponent<engine::Image>()->Sprite(), "cards/Card.png");
    auto* caption = Find(scene, "Canvas/Pages/Card/Caption").GetComponent<engine::TextLabel>();
    EXPECT_EQ(caption->Text(), "Card");
    EXPECT_FLOAT_EQ(caption->FontSize(), 24);
    auto* badge = Find(scene, "Canvas/Pages/Card/Badge").GetComponent<engine::Image>();
    EXPECT_EQ(badge->GetColor(), (engine::Color{0, 0.5f, 1, 1}));
    // Asking about a component in place of an object adds components[0] at the end. Each template
    // file on the way appears as it was written at its use, so badge.json has no pages/ in front
    // although the file that names it is in that folder.
    EXPECT_EQ(
        layout.PathOf(*badge),
        "$.objects[0].children[1].children[2](template pages/card.json).children[1](template badge.json)"
        ".components[0]");
}

TEST_F(LayoutLoaderOnGoodFile, EventBindingsArePersistentAndOutliveTheRegistryButNotTheirTarget) {
    // The bindings must carry all they need to make the call, so the registry goes before the
    // first Invoke.
    registry.reset();
    auto& footer = Find(scene, "Canvas/Footer");
    auto& canvasProbe = ProbeOn("Canvas");
    auto& secondProbe = ProbeOn("Canvas/Pages/Second");
    auto* button = footer.GetComponent<engine::Button>();

    // This removes listeners added by code only; the two bindings from the layout stay, and one
    // Invoke reaches both probes.
    button->onClick.RemoveAllListeners();
    button->onClick.Invoke();
    EXPECT_EQ(canvasProbe.clicks, 1);
    EXPECT_EQ(secondProbe.clicks, 1);

    // The event carries a bool but Click takes no argument, so the binding has to drop it. The
    // count goes from 1 to 2.
    footer.GetComponent<engine::Toggle>()->onValueChanged.Invoke(true);
    EXPECT_EQ(canvasProbe.clicks, 2);

    // secondProbe belongs to this object and is not read again after the call. The event must
    // notice by itself that one target is gone.
    scene.Destroy(Find(scene, "Canvas/Pages/Second"));
    button->onClick.Invoke();
    EXPECT_EQ(canvasProbe.clicks, 3) << "the binding to the destroyed probe is skipped, the other still runs";
}

TEST_F(LayoutLoaderOnGoodFile, AppSettingsAreReadLikeComponentSettings) {
    // The type of the fallback picks the type to read: a string here, a Vec2 and an int below. The
    // fallback is returned only when the key is absent, not when the value has another type.
    EXPECT_EQ(layout.Setting("applicationIdentifier", "fallback"), "com.example.layouttest");
    EXPECT_EQ(layout.Setting("canvas", engine::Vec2{}), (engine::Vec2{1080, 1920}));
    EXPECT_EQ(layout.Setting("absent", 5), 5);
    try {
        layout.Setting("applicationIdentifier", 0);
        FAIL() << "a string setting read as an integer must fail";
    } catch (const LayoutError& e) {
        EXPECT_STREQ(
            e.what(),
            (file + ": $.settings.applicationIdentifier: expected an integer, found string").c_str());
    }
}

TEST(LayoutLoader, ExampleLayoutTakesTapsOnItsWidgets) {
    engine::VirtualClock clock;
    engine::Scene scene{clock};
    ComponentRegistry registry;
    layout::RegisterEngineComponents(registry);
    auto loaded = layout::LoadLayout(kDataDir + "/layouts/example.json", scene, registry, {});
    EXPECT_EQ(loaded.Setting("applicationIdentifier", ""), "com.addoninstaller.example");
    engine::EventSystem::Attach(scene);
    scene.Start();

    auto* play = Find(scene, "Canvas/PlayButton").GetComponent<engine::Button>();
    int clicks = 0;
    play->onClick.AddListener([&] { ++clicks; });
    EXPECT_EQ(engine::EventSystem::Raycast(scene, Find(scene, "Canvas/PlayButton").Rect()->WorldCenter()),
              &Find(scene, "Canvas/PlayButton"))
        << "the label on the button takes no taps";
    Tap(scene, Find(scene, "Canvas/PlayButton"));
    EXPECT_EQ(clicks, 1);

    auto& check = Find(scene, "Canvas/SoundToggle/Check");
    EXPECT_TRUE(check.ActiveSelf());
    Tap(scene, Find(scene, "Canvas/SoundToggle"));
    EXPECT_FALSE(Find(scene, "Canvas/SoundToggle").GetComponent<engine::Toggle>()->isOn);
    EXPECT_FALSE(check.ActiveSelf());
    EXPECT_NE(Find(scene, "Canvas/Title").GetComponent<engine::TextLabel>(), nullptr);
    EXPECT_NE(Find(scene, "Canvas/MoreButton").GetComponent<engine::Button>(), nullptr);
}

// The object cap guards against templates that multiply, not against a long layout: one written
// out in full, with more objects than the cap's floor, loads.
TEST(LayoutLoader, ALongLayoutWrittenOutInFullLoadsPastTheCapsFloor) {
    std::string objects;
    // Each entry is 12 bytes plus a comma, about 390,000 bytes in all. At one object per 8 bytes
    // the cap is then near 48,750, above the 30,001 objects made here, though the floor alone is
    // 20,000.
    for (int i = 0; i < 30000; ++i) objects += std::string(i ? "," : "") + R"({"name":"o"})";
    engine::VirtualClock clock;
    engine::Scene scene{clock};
    ComponentRegistry registry;
    layout::RegisterEngineComponents(registry);
    layout::LoadLayoutFromString(R"({"objects":[{"name":"Root","children":[)" + objects + "]}]}", "long.json",
                                 scene, registry);
    ASSERT_EQ(scene.Roots().size(), 1u);
    EXPECT_EQ(scene.Roots()[0]->Children().size(), 30000u);
}

TEST(LayoutLoader, MakesWhatSwitchesReachInTheScenesArenaAndTheRestOnTheHeap) {
    // Switches reach it (it has a disable hook), so it and its object go to the scene's arena.
    struct Hooked : engine::Component {
        void OnDisable() override { ++disables; }
        int disables = 0;
        static void Describe(layout::ComponentFields&) {}
    };
    engine::VirtualClock clock;
    engine::Scene scene{clock};
    auto registry = MakeRegistry();
    registry->Register<Hooked>("Hooked");
    layout::LoadLayoutFromString(R"({"objects": [{"name": "Page",
        "components": [{"type": "RectTransform"}, {"type": "Hooked"}, {"type": "Probe"}],
        "children": [{"name": "Plain", "components": [{"type": "RectTransform"}, {"type": "Probe"}]}]}]})",
                                 "arena.json", scene, *registry);
    auto& page = Find(scene, "Page");
    auto& plain = Find(scene, "Page/Plain");
    const engine::SceneArena& arena = scene.Arena();
    EXPECT_TRUE(arena.Holds(&page));
    EXPECT_TRUE(arena.Holds(page.Components().data())) << "its list of components, with room for all three";
    EXPECT_FALSE(arena.Holds(page.Components()[0].get()));
    EXPECT_TRUE(arena.Holds(page.Components()[1].get()));
    EXPECT_FALSE(arena.Holds(page.Components()[2].get()));
    EXPECT_FALSE(arena.Holds(&plain));
    EXPECT_FALSE(arena.Holds(plain.Components().data()));

    scene.Start();
    page.SetActive(false);
    EXPECT_EQ(page.GetComponent<Hooked>()->disables, 1);
}

TEST(LayoutLoader, RefusesASceneThatHasStarted) {
    engine::VirtualClock clock;
    engine::Scene scene{clock};
    auto registry = MakeRegistry();
    scene.Start();
    // The object list is empty, so the started scene is the only cause left. A wrong call order is
    // reported as std::logic_error, apart from the LayoutError used for faults in the text.
    EXPECT_THROW(layout::LoadLayoutFromString(R"({"objects": []})", "started.json", scene, *registry),
                 std::logic_error);
}

// One bad layout per fault; "{dir}" in a text stands for the folder the files are written to.
struct BadCase {
    const char* name;
    std::string text;  // layout.json; empty: there is no such file
    // Holds the message without the leading file name, which the test puts in front because the
    // folder differs from case to case.
    std::string expected;
    std::vector<std::pair<std::string, std::string>> files = {};  // more files next to layout.json
    ComponentRegistry::Validator check = nullptr;
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not replaced again and the loop ends. The pattern must not be empty, as an empty one is
    // found at every position.
    for (auto pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

// Opening and closing text grow side by side, one object per level. Each level costs two levels of
// JSON nesting, so 70 of them plus the outer two make 142, below the JSON limit of 200, and the
// object limit of 64 is the one that is hit.
std::string Nested(int levels) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += R"({"name": "n", "children": [)";
        close += "]}";
    }
    return R"({"objects": [)" + open + close + "]}";
}

std::string NestedPath(int levels) {
    // objects[0] is itself the first level, so 64 steps down name the 65th object, the first one
    // past the limit.
    std::string path = "$.objects[0]";
    for (int i = 0; i < levels; ++i) path += ".children[0]";
    return path;
}

std::string ManyRows() {
    std::string row = R"({"name": "Row", "children": [)";
    for (int i = 0; i < 200; ++i) row += std::string(i ? "," : "") + R"({"name": "x"})";
    row += "]}";
    std::string objects;
    // A Row makes 201 objects. The first 99 uses make 19,899, the hundredth adds its own root for
    // 19,900 and children 0 to 99 for 20,000, so children[100] of objects[99] is the one refused.
    // The text is only some 5,000 bytes, an eighth of which is far below the floor.
    for (int i = 0; i < 101; ++i) objects += std::string(i ? "," : "") + R"({"template": "Row"})";
    return R"({"templates": {"Row": )" + row + R"(}, "objects": [)" + objects + "]}";
}

std::vector<BadCase> BadCases() {
    const std::string probeOnMain = R"({"objects": [{"name": "Main", "components": [{"type": "Probe", )";
    const std::string plain = R"(, "children": [{"name": "Plain"}]}]})";
    const std::string probeAndButton =
        R"({"objects": [{"name": "Main", "components": [{"type": "Probe"}, {"type": "Button", "onClick": )";
    return {
        {"unknown component type",
         R"({"objects": [{"name": "A", "components": [{"type": "RectTransform"}, {"type": "Buton"}]}]})",
         "$.objects[0].components[1].type: unknown component type 'Buton' (did you mean 'Button'?)"},
        {"component without a type", R"({"objects": [{"name": "A", "components": [{"sizeDelta": [1, 1]}]}]})",
         "$.objects[0].components[0]: a component needs a \"type\""},
        {"vector given a string",
         R"({"objects": [{"name": "A", "components": [{"type": "RectTransform", "sizeDelta": "big"}]}]})",
         "$.objects[0].components[0].sizeDelta: expected an array of 2 numbers, found string"},
        {"vector of the wrong length",
         R"({"objects": [{"name": "A", "components": [{"type": "RectTransform", "sizeDelta": [1, 2, 3]}]}]})",
         "$.objects[0].components[0].sizeDelta: expected an array of 2 numbers, found an array of 3"},
        {"vector holding a string",
         R"({"objects": [{"name": "A", "components": [{"type": "RectTransform", "anchorMin": [0, "x"]}]}]})",
         "$.objects[0].components[0].anchorMin[1]: expected a number, found string"},
        {"colour channel above one",
         R"({"objects": [{"name": "A", "components": [{"type": "Image", "color": [255, 0, 0]}]}]})",
         "$.objects[0].components[0].color[0]: colour channels run from 0 to 1, found 255"},
        {"unknown setting", probeOnMain + R"("lable": "x"}]}]})",
         "$.objects[0].components[0].lable: unknown setting 'lable' for Probe (did you mean 'label'?)"},
        {"unknown setting of a record", probeOnMain + R"("entries": [{"titel": "x"}]}]}]})",
         "$.objects[0].components[0].entries[0].titel: unknown setting 'titel'"},
        {"integer out of range", probeOnMain + R"("level": 300}]}]})",
         "$.objects[0].components[0].level: expected an integer from 0 to 255, found 300"},
        {"integer given a fraction", probeOnMain + R"("count": 1.5}]}]})",
         "$.objects[0].components[0].count: expected an integer, found number"},
        {"unknown enumeration name", probeOnMain + R"("mood": "Sleepy"}]}]})",
         "$.objects[0].components[0].mood: unknown value 'Sleepy' (one of: Calm, Busy)"},
        {"reference that is not a path", probeOnMain + R"("target": 5}]}]})",
         "$.objects[0].components[0].target: expected an object path, found integer"},
        {"reference below a root names nothing", probeOnMain + R"("target": "Main/closeButton"}]}]})",
         "$.objects[0].components[0].target: reference 'Main/closeButton' names nothing: no object named "
         "'closeButton' below 'Main'"},
        {"reference to a missing root", probeOnMain + R"("target": "Mian/Plain"}])" + plain,
         "$.objects[0].components[0].target: reference 'Mian/Plain' names nothing: no root object named "
         "'Mian'"},
        {"ambiguous reference",
         probeOnMain + R"("target": "Main/B"}], )" +
             R"("children": [{"name": "B"}, {"name": "X", "children": [{"name": "B"}]}]}]})",
         "$.objects[0].components[0].target: reference 'Main/B' names more than one object: 2 objects named "
         "'B' "
         "below 'Main'"},
        {"relative reference above the root", probeOnMain + R"("pages": ["./Plain", "../Plain"]}])" + plain,
         "$.objects[0].components[0].pages[1]: reference '../Plain' names nothing: 'Main' has no parent"},
        // References are reported in the order they are written, whichever of them can be bound
        // before the whole layout is built.
        {"the first of two broken references, one below its own object",
         probeOnMain + R"("text": "./Plain", "target": "Main/Nowhere"}])" + plain,
         "$.objects[0].components[0].text: reference './Plain' names 'Main/Plain', which has no TextLabel"},
        {"the first of two broken references, one from a root",
         probeOnMain + R"("target": "Main/Nowhere", "text": "./Plain"}])" + plain,
         "$.objects[0].components[0].target: reference 'Main/Nowhere' names nothing: no object named "
         "'Nowhere' below 'Main'"},
        {"component reference to an object without it", probeOnMain + R"("text": "Main/Plain"}])" + plain,
         "$.objects[0].components[0].text: reference 'Main/Plain' names 'Main/Plain', which has no "
         "TextLabel"},
        {"component reference to an object with two",
         probeOnMain + R"("text": "./Plain"}], "children": [{"name": "Plain", )" +
             R"("components": [{"type": "TextLabel"}, {"type": "TextLabel"}]}]}]})",
         "$.objects[0].components[0].text: reference './Plain' names 'Main/Plain', which has 2 TextLabel "
         "components"},
        {"invalid JSON", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}",
         "3:18: invalid JSON: syntax error while parsing object key - unexpected '}'; expected string "
         "literal"},
        {"number too large for a double", probeOnMain + R"("ratio": 1e400}]}]})",
         "invalid JSON: number overflow parsing '1e400'"},
        {"number too large for a float", probeOnMain + R"("ratio": 1e39}]}]})",
         "$.objects[0].components[0].ratio: expected a finite number, found 1e+39"},
        {"JSON nested too deep", std::string(300, '[') + std::string(300, ']'),
         "invalid JSON: nested deeper than 200 levels"},
        // Brackets the parser does not read (in a string, after an escaped quote, in a comment
        // that a carriage return ends) do not hide nesting it does read.
        {"JSON nested too deep behind closing brackets in a string",
         R"({"a": "\"]]]]]]]]]]", "b": )" + std::string(300, '[') + std::string(300, ']') + "}",
         "invalid JSON: nested deeper than 200 levels"},
        {"JSON nested too deep after a comment a carriage return ends",
         "// ]]]]]]]]]]\r" + std::string(300, '[') + std::string(300, ']'),
         "invalid JSON: nested deeper than 200 levels"},
        {"missing file", "", "cannot read the file: it does not exist"},
        {"layout that is not an object", "[]", "$: expected an object holding \"objects\", found array"},
        {"unknown top-level key", R"({"object": []})",
         "$.object: unknown key 'object' in a layout (did you mean 'objects'?)"},
        {"object without a name", R"({"objects": [{"components": []}]})",
         "$.objects[0]: an object needs a \"name\""},
        {"name holding a slash", R"({"objects": [{"name": "A/B"}]})",
         "$.objects[0].name: an object name cannot contain '/': paths use it"},
        {"unknown key of an object", R"({"objects": [{"name": "A", "childs": []}]})",
         "$.objects[0].childs: unknown key 'childs' in an object (known: name, active, components, "
         "children)"},
        {"objects nested too deep", Nested(70),
         NestedPath(64) + ": objects are nested deeper than 64 levels"},
        {"runaway template expansion", ManyRows(),
         "$.objects[99](template Row).children[100]: the layout makes more than 20000 objects (one for every "
         "8 "
         "bytes of its text, at least 20000)"},
        {"unknown template", R"({"templates": {"Page": {"name": "P"}}, "objects": [{"template": "Pgae"}]})",
         "$.objects[0].template: unknown template 'Pgae' (did you mean 'Page'?)"},
        {"template cycle",
         R"({"templates": {"A": {"name": "A", "children": [{"template": "B"}]},
                           "B": {"name": "B", "children": [{"template": "A"}]}},
             "objects": [{"template": "A"}]})",
         "$.objects[0](template A).children[0](template B).children[0].template: template cycle: A -> B -> "
         "A"},
        {"template file that includes itself",
         R"({"objects": [{"template": "loop.json"}]})",
         "$.objects[0](template loop.json).children[0].template: template cycle: loop.json -> loop.json",
         {{"loop.json", R"({"objects": [{"name": "L", "children": [{"template": "loop.json"}]}]})"}}},
        {"unknown template parameter",
         R"({"templates": {"P": {"name": "P", "components": [{"type": "Probe", "count": "${idd}"}]}},
             "objects": [{"template": "P", "with": {"id": 1}}]})",
         "$.objects[0](template P).components[0].count: unknown parameter 'idd' in template 'P' (did you "
         "mean "
         "'id'?)"},
        {"parameter the template does not use",
         R"({"templates": {"P": {"name": "P"}}, "objects": [{"template": "P", "with": {"id": 1}}]})",
         "$.objects[0].with.id: template 'P' has no parameter 'id'"},
        {"array parameter inside a string",
         R"({"templates": {"P": {"name": "P${list}"}},
             "objects": [{"template": "P", "with": {"list": [1]}}]})",
         "$.objects[0](template P).name: parameter 'list' is an array and cannot be placed inside a string"},
        {"wrong setting in a component given as a parameter",
         R"({"templates": {"P": {"name": "P", "components": ["${rect}"]}},
             "objects": [{"template": "P", "with": {"rect": {"type": "RectTransform", "sizeDelta": "big"}}}]})",
         "$.objects[0](template P).components[0].sizeDelta: expected an array of 2 numbers, found string"},
        {"unknown parameter in the parameters of a nested instance",
         R"({"templates": {"Outer": {"template": "Inner", "with": {"x": "${y}"}}, "Inner": {"name": "${x}"}},
             "objects": [{"template": "Outer", "with": {"z": 1}}]})",
         "$.objects[0](template Outer).with.x: unknown parameter 'y' in template 'Outer' (did you mean "
         "'z'?)"},
        {"nested instance naming a parameter its template does not use",
         R"({"templates": {"Outer": {"template": "Inner", "with": {"x": "${z}", "extra": 1}},
                           "Inner": {"name": "${x}"}},
             "objects": [{"template": "Outer", "with": {"z": "A"}}]})",
         "$.objects[0](template Outer).with.extra: template 'Inner' has no parameter 'extra'"},
        {"missing template file", R"({"objects": [{"template": "nowhere.json"}]})",
         "$.objects[0].template: template file '{dir}/nowhere.json': cannot read the file: it does not "
         "exist"},
        {"invalid JSON in a template file",
         R"({"objects": [{"template": "broken.json"}]})",
         "$.objects[0].template: template file '{dir}/broken.json': 1:13: invalid JSON: syntax error while "
         "parsing value - unexpected ']'; expected '[', '{', or a literal",
         {{"broken.json", R"({"objects": ]})"}}},
        {"template file with two objects",
         R"({"objects": [{"template": "two.json"}]})",
         "$.objects[0].template: template file '{dir}/two.json': \"objects\" must hold exactly one object",
         {{"two.json", R"({"objects": [{"name": "A"}, {"name": "B"}]})"}}},
        {"event that is not a list",
         R"({"objects": [{"name": "Main", "components": [{"type": "Button", "onClick": "Main"}]}]})",
         "$.objects[0].components[0].onClick: expected an array of method bindings, found string"},
        {"binding without a method", probeAndButton + R"([{"target": "Main", "component": "Probe"}]}]}]})",
         "$.objects[0].components[1].onClick[0]: a method binding needs \"method\""},
        {"binding to an unknown component type",
         probeAndButton + R"([{"target": "Main", "component": "Prob", "method": "Click"}]}]}]})",
         "$.objects[0].components[1].onClick[0].component: unknown component type 'Prob' (did you mean "
         "'Probe'?)"},
        {"binding to an unknown method",
         probeAndButton + R"([{"target": "Main", "component": "Probe", "method": "Clik"}]}]}]})",
         "$.objects[0].components[1].onClick[0].method: Probe has no method 'Clik' (did you mean 'Click'?)"},
        {"binding to an object without the component",
         R"({"objects": [{"name": "Main", "components": [{"type": "Toggle", "onValueChanged":
               [{"target": "./Plain", "component": "Probe", "method": "Click"}]}])" +
             plain,
         "$.objects[0].components[0].onValueChanged[0].target: reference './Plain' names 'Main/Plain', which "
         "has "
         "no Probe"},
        {"app check reporting a fault after references are bound",
         probeOnMain + R"("target": "Main/Later"}])" + R"(, "children": [{"name": "Later"}]}]})",
         "$.objects[0].components[0]: probe points at Main/Later",
         {},
         [](const engine::Scene& scene, const LoadedLayout& layout) {
             for (auto* c : scene.AllComponents())
                 if (auto* probe = dynamic_cast<Probe*>(c))
                     throw layout.ErrorAt(*probe,
                                          "probe points at " + (probe->target ? probe->target->Path() : "-"));
         }},
        {"app check failing otherwise",
         R"({"objects": [{"name": "Main"}]})",
         "app check failed: no mod table",
         {},
         [](const engine::Scene&, const LoadedLayout&) { throw std::runtime_error("no mod table"); }},
    };
}

TEST(LayoutLoader, EveryFaultStopsTheLoadWithOneLineNamingFilePathAndFault) {
    for (auto& c : BadCases()) {
        SCOPED_TRACE(c.name);
        // A new folder and scene for each case keep files and objects of one case out of the next.
        testsupport::TempFolder folder;
        const std::string file = folder.Join("layout.json");
        // The stream is a temporary, so it is flushed and closed at the end of the statement,
        // before the loader opens the file. Empty text writes nothing, which is how the
        // missing-file case comes about.
        if (!c.text.empty()) std::ofstream(file) << c.text;
        for (auto& [name, text] : c.files) std::ofstream(folder.Join(name)) << text;
        auto registry = MakeRegistry();
        if (c.check) registry->AddValidator(c.check);
        engine::VirtualClock clock;
        engine::Scene scene{clock};
        try {
            layout::LoadLayout(file, scene, *registry, {});
            // Records the failure without leaving the function, so the remaining cases still run.
            ADD_FAILURE() << "the layout loaded";
        } catch (const LayoutError& e) {
            // The whole text is compared, so a change in wording or in a path shows up here. An
            // exception from an app check arrives as a LayoutError too, with "app check failed: "
            // before its own text.
            EXPECT_EQ(std::string(e.what()), file + ": " + Replace(c.expected, "{dir}", folder.Path()));
        }
        // An app check fails when the tree already stands in the scene, so the loader has to take
        // the objects out again.
        EXPECT_TRUE(scene.Roots().empty()) << "nothing of a failed layout stays in the scene";
    }
}

// A small file whose templates nest, each using its parameter four times: 1000 bytes at the top grow
// fourfold per level (4^11 * 1000 bytes, some 4 GB, at eleven levels).
std::string TemplateBomb(int levels) {
    std::string templates;
    // T0 uses T1, T1 uses T2 and so on; each hands on its own x four times over, so x holds 1000,
    // 4000, 16,000 and then 64,000 bytes at T3.
    for (int k = 0; k < levels; ++k)
        templates += "\"T" + std::to_string(k) + R"(": {"template": "T)" + std::to_string(k + 1) +
                     R"(", "with": {"x": "${x}${x}${x}${x}"}}, )";
    // The last template is the only one that makes an object, so the expanded text ends up in that
    // object's name.
    templates += "\"T" + std::to_string(levels) + R"(": {"name": "leaf-${x}"})";
    return R"({"templates": {)" + templates + R"(}, "objects": [{"template": "T0", "with": {"x": ")" +
           std::string(1000, 'A') + R"("}}]})";
}

TEST(LayoutLoader, TemplateExpansionStopsAtItsTextBudgetNamingTheTemplate) {
    auto registry = MakeRegistry();
    {
        engine::VirtualClock clock;
        engine::Scene scene{clock};
        try {
            // After eight levels x is 65,536,000 bytes, just under 64 MiB (67,108,864); a ninth
            // would bring 262,144,000. The load must therefore stop before the leaf at T11.
            layout::LoadLayoutFromString(TemplateBomb(11), "bomb.json", scene, *registry);
            ADD_FAILURE() << "the bomb loaded";
        } catch (const LayoutError& e) {
            EXPECT_EQ(e.File(), "bomb.json");
            // A template that is nothing but a use of another adds no step of its own, so the
            // names follow each other directly. Only the start of the path is compared and the
            // regex takes any T number, so the test does not depend on the level where the limit
            // is met.
            EXPECT_TRUE(e.JsonPath().starts_with("$.objects[0](template T0)(template T1)")) << e.JsonPath();
            EXPECT_THAT(e.Fault(), ::testing::MatchesRegex(
                                       "template 'T[0-9]+' expands the layout past 64 MiB of text, the limit "
                                       "for template expansion"));
        }
        EXPECT_TRUE(scene.Roots().empty());
    }
    // The budget is a setting: the same nesting, three levels deep (64 KB of text), loads under the
    // default and fails under a smaller one.
    {
        engine::VirtualClock clock;
        engine::Scene scene{clock};
        const auto loaded = layout::LoadLayoutFromString(TemplateBomb(3), "small.json", scene, *registry);
        ASSERT_EQ(loaded.Roots().size(), 1u);
        EXPECT_EQ(loaded.Roots()[0]->Name().size(), std::string("leaf-").size() + 64'000);
    }
    {
        engine::VirtualClock clock;
        engine::Scene scene{clock};
        layout::LoadOptions options;
        // The 64,000 bytes that T3 receives are twice this budget, so the same text that loaded
        // above must now fail.
        options.expansionBytes = 32'000;
        EXPECT_THROW(layout::LoadLayoutFromString(TemplateBomb(3), "small.json", scene, *registry, options),
                     LayoutError);
    }
}

}  // namespace
