/*
 * Checks that a component type built on SingletonBase keeps one instance for itself: the first one
 * created stays, and a later one takes its whole object with it. The instance is static state
 * shared by every test in the process, so the fixture resets it on both sides of each test.
 * Components added before the scene starts become the instance only at Start, while those added to
 * a running scene are handled inside AddComponent.
 */
#include "core/singleton_base.h"

#include <gtest/gtest.h>

#include "core/dont_destroy_on_load.h"
#include "platform/engine/clock.h"
#include "platform/engine/scene.h"

namespace {

// Each type passes itself as the template argument, so each gets statics of its own.
struct Music : SingletonBase<Music> {};
struct Settings : SingletonBase<Settings> {};

class SingletonBaseTest : public ::testing::Test {
  protected:
    SingletonBaseTest() {
        Music::ResetStatics();
        Settings::ResetStatics();
    }
    // This body runs before the members are destroyed, so the statics are emptied while the scene
    // still exists.
    ~SingletonBaseTest() override {
        Music::ResetStatics();
        Settings::ResetStatics();
    }

    engine::VirtualClock clock;
    engine::Scene scene{clock};
};

TEST_F(SingletonBaseTest, TheFirstCreatedStaysTheInstanceAndALaterOneRemovesItsWholeObject) {
    auto& first = scene.CreateRoot("First").AddComponent<Music>();
    auto& second = scene.CreateRoot("Second");
    second.AddChild("Child");
    second.AddComponent<Music>();
    EXPECT_EQ(Music::Instance(), nullptr) << "empty until a component is created";

    scene.Start();

    EXPECT_EQ(Music::Instance(), &first);
    EXPECT_EQ(scene.Find("Second"), nullptr);
    EXPECT_TRUE(DontDestroyOnLoad::SurvivesSceneLoad(first.Object()));

    // One made while the scene runs goes the same way, at once.
    auto& late = scene.CreateRoot("Late");
    late.AddComponent<Music>();
    EXPECT_TRUE(late.IsDestroyed());
    // A further frame must not change the outcome: the first instance and its object both remain.
    scene.RunFrame();
    EXPECT_EQ(Music::Instance(), &first);
    EXPECT_NE(scene.Find("First"), nullptr);
}

TEST_F(SingletonBaseTest, EachTypeHasItsOwnInstance) {
    auto& music = scene.CreateRoot("Music").AddComponent<Music>();
    auto& settings = scene.CreateRoot("Settings").AddComponent<Settings>();
    scene.Start();
    EXPECT_EQ(Music::Instance(), &music);
    EXPECT_EQ(Settings::Instance(), &settings);
}

TEST_F(SingletonBaseTest, ADestroyedInstanceLeavesTheFieldEmptyForTheNextOne) {
    auto& first = scene.CreateRoot("First").AddComponent<Music>();
    scene.Start();
    scene.Destroy(first.Object());
    EXPECT_EQ(Music::Instance(), nullptr);
    auto& next = scene.CreateRoot("Next").AddComponent<Music>();
    // No second Start is needed, because the scene is already running when the component is added.
    EXPECT_EQ(Music::Instance(), &next);
    EXPECT_FALSE(next.Object().IsDestroyed());
}

}  // namespace
