// Scene-tree helpers: components found only below an object, the second hit of an ordinary children
// search, and destroying an object's children at once.
#include "core/extension_methods.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"

namespace {

// The tag tells markers apart in the results, so that a test can check which ones were found and
// in what order.
struct Marker : engine::Component {
    std::string tag;
};
struct Other : engine::Component {};
// Deliberately not derived from Component: the search still compiles for such a type and finds
// nothing.
struct Plain {};

struct Tree {
    engine::VirtualClock clock;
    engine::Scene scene{clock};
    engine::GameObject& root = scene.CreateRoot("Root");
    // The root carries a marker too, so a search that failed to leave out its starting object
    // would return "own". It must be declared after root, which its initializer uses.
    Marker& own = Add(root, "own");

    static Marker& Add(engine::GameObject& object, const char* tag) {
        auto& marker = object.AddComponent<Marker>();
        marker.tag = tag;
        return marker;
    }
    static std::vector<std::string> Tags(const std::vector<Marker*>& markers) {
        std::vector<std::string> out;
        for (auto* m : markers) out.push_back(m->tag);
        return out;
    }
};

// The results come depth first: "a", then "a1" below it, and then its sibling "b".
TEST(ExtensionMethods, ComponentsOnlyInChildrenSkipTheObjectItselfAndInactiveObjects) {
    Tree t;
    auto& a = t.root.AddChild("A");
    Tree::Add(a, "a");
    Tree::Add(a.AddChild("A1"), "a1");
    Tree::Add(t.root.AddChild("Off", false), "off");
    Tree::Add(t.root.AddChild("B"), "b");
    t.scene.Start();

    EXPECT_EQ(Tree::Tags(ExtensionMethods::GetComponentsOnlyInChildren<Marker>(t.own)),
              (std::vector<std::string>{"a", "a1", "b"}));
    // Searching by the base class finds the derived markers: three of them, without the root's own
    // or the one on the inactive object.
    EXPECT_EQ(ExtensionMethods::GetComponentsOnlyInChildren<engine::Component>(t.own).size(), 3u);
    EXPECT_TRUE(ExtensionMethods::GetComponentsOnlyInChildren<Other>(t.own).empty());
    EXPECT_TRUE(ExtensionMethods::GetComponentsOnlyInChildren<Plain>(t.own).empty())
        << "not a component type";
}

// The expected results follow from counting hits: with a marker on the root alone there is no
// second hit, so the answer is null. Once the child has one, the hits are "own", "child" and
// "grandchild", and "child" is returned.
TEST(ExtensionMethods, ComponentOnlyInChildrenIsTheSecondHitOfTheSearch) {
    Tree t;
    auto& child = t.root.AddChild("Child");
    t.scene.Start();
    EXPECT_EQ(ExtensionMethods::GetComponentOnlyInChildren<Marker>(t.own), nullptr)
        << "only the object has one";

    Tree::Add(child, "child");
    Tree::Add(child.AddChild("Grandchild"), "grandchild");
    auto* found = ExtensionMethods::GetComponentOnlyInChildren<Marker>(t.own);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->tag, "child");

    // Without one of its own, the object's first descendant is taken for its own and skipped.
    auto* second = ExtensionMethods::GetComponentOnlyInChildren<Marker>(*child.GetComponent<Marker>());
    // Child carries a marker of its own, so here the hits are "child" and then "grandchild".
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->tag, "grandchild");
}

TEST(ExtensionMethods, ClearChildrenDestroysEveryDirectChildAtOnce) {
    Tree t;
    auto& a = t.root.AddChild("A");
    auto& b = t.root.AddChild("B");
    b.AddChild("B1");
    t.scene.Start();
    ExtensionMethods::ClearChildren(t.root);
    // No frame has run since the call, so destruction put off until the end of a frame would fail
    // here.
    EXPECT_TRUE(a.IsDestroyed());
    EXPECT_TRUE(b.IsDestroyed());
    EXPECT_TRUE(t.root.Children().empty());
    EXPECT_FALSE(t.root.IsDestroyed());
    // Clearing an object that has no children left must do nothing, and the frame after it must
    // cope with the children already gone.
    ExtensionMethods::ClearChildren(t.root);
    t.scene.RunFrame();
}

}  // namespace
