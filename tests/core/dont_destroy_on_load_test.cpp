/*
 * Checks when an object gains the mark that lets it survive a scene load. The mark is a
 * DontDestroyOnLoad component on the object itself, placed beforehand or added by Mark, and
 * SurvivesSceneLoad reads the result. A placed component takes effect when its object is created:
 * at Start for an active object, at activation for an inactive one.
 */
#include "core/dont_destroy_on_load.h"

#include <gtest/gtest.h>

#include "platform/engine/clock.h"
#include "platform/engine/scene.h"

namespace {

TEST(DontDestroyOnLoad, MarksItsObjectWhenTheObjectIsCreated) {
    engine::VirtualClock clock;
    engine::Scene scene(clock);
    auto& marked = scene.CreateRoot("Marked");
    marked.AddComponent<DontDestroyOnLoad>();
    auto& later = scene.CreateRoot("Later", false);
    later.AddComponent<DontDestroyOnLoad>();
    auto& plain = scene.CreateRoot("Plain");
    auto& child = marked.AddChild("Child");

    EXPECT_FALSE(DontDestroyOnLoad::SurvivesSceneLoad(marked)) << "not before the object is created";
    scene.Start();
    EXPECT_TRUE(DontDestroyOnLoad::SurvivesSceneLoad(marked));
    EXPECT_FALSE(DontDestroyOnLoad::SurvivesSceneLoad(later));
    EXPECT_FALSE(DontDestroyOnLoad::SurvivesSceneLoad(plain));
    EXPECT_FALSE(DontDestroyOnLoad::SurvivesSceneLoad(child)) << "the mark is the object's own";
    later.SetActive(true);
    EXPECT_TRUE(DontDestroyOnLoad::SurvivesSceneLoad(later));
}

// The mark is itself a component, so a second Mark that added another would show in the component
// count.
TEST(DontDestroyOnLoad, MarkingTwiceAddsOneMark) {
    engine::VirtualClock clock;
    engine::Scene scene(clock);
    auto& object = scene.CreateRoot("Object");
    scene.Start();
    DontDestroyOnLoad::Mark(object);
    DontDestroyOnLoad::Mark(object);
    EXPECT_TRUE(DontDestroyOnLoad::SurvivesSceneLoad(object));
    EXPECT_EQ(object.GetComponents<DontDestroyOnLoad>().size(), 1u);
}

}  // namespace
