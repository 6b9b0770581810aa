/*
 * Builds small scenes and has InstallAndInject fill the service pointers of their components from
 * a Container. The services reach the container either through an Installer component placed in
 * the scene or by Bind calls made before InstallAndInject. Filling has to come before
 * scene.Start(), so the hooks that run later can already use the pointers, and a service that was
 * not bound stops the run with an InjectionError.
 */
#include "platform/inject/container.h"

#include <gtest/gtest.h>

#include "platform/engine/scene.h"

namespace inject {
namespace {

struct Service : engine::Component {};
struct Counter {
    int value = 7;
};

struct Consumer : engine::Component {
    Service* service = nullptr;
    Counter* counter = nullptr;
    bool sawServicesAtFirstFrame = false;
    void Inject(Injector& injector) override {
        injector(service);
        injector(counter);
    }
    // Records what the hook sees at the moment it runs; looking at the pointers after the frame
    // could not prove that they were filled in time.
    void OnFirstFrame() override { sawServicesAtFirstFrame = service && counter; }
};

struct TestInstaller : Installer {
    engine::GameObject* services = nullptr;
    void InstallBindings(Container& container) override {
        container.BindComponentOn<Service>(*services);
        container.BindNew<Counter>();
    }
};

TEST(Container, FillsEveryInjectionPointBeforeAnyFirstFrameHook) {
    engine::VirtualClock clock;
    engine::Scene scene(clock);
    auto& root = scene.CreateRoot("root");
    auto& servicesObject = root.AddChild("services");
    auto& service = servicesObject.AddComponent<Service>();
    root.AddComponent<TestInstaller>().services = &servicesObject;
    auto& a = root.AddChild("a").AddComponent<Consumer>();
    // The false makes this object inactive, so only its pointers are checked below and not its
    // first-frame flag.
    auto& b = root.AddChild("b", false).AddComponent<Consumer>();
    Container container;
    InstallAndInject(scene, container);
    EXPECT_EQ(a.service, &service);
    EXPECT_EQ(b.service, &service) << "inactive objects are filled too";
    EXPECT_EQ(a.counter, b.counter) << "one shared instance";
    EXPECT_EQ(a.counter->value, 7);
    scene.Start();
    scene.RunFrame();
    EXPECT_TRUE(a.sawServicesAtFirstFrame);
}

TEST(Container, AnUnregisteredServiceIsAClearErrorAtStart) {
    engine::VirtualClock clock;
    engine::Scene scene(clock);
    scene.CreateRoot("root").AddChild("needy").AddComponent<Consumer>();
    Container container;
    try {
        InstallAndInject(scene, container);
        FAIL() << "expected an InjectionError";
    } catch (const InjectionError& e) {
        EXPECT_STREQ(e.what(), "no service Service is registered (needed by Consumer on 'root/needy')");
    }
}

TEST(Container, ComponentsAddedAfterStartAreFilledBeforeTheirCreationHook) {
    engine::VirtualClock clock;
    engine::Scene scene(clock);
    auto& root = scene.CreateRoot("root");
    auto& service = root.AddComponent<Service>();
    Container container;
    container.BindInstance(service);
    container.BindNew<Counter>();
    InstallAndInject(scene, container);
    scene.Start();
    struct Late : Consumer {
        bool filledAtCreate = false;
        void OnCreate() override { filledAtCreate = service != nullptr; }
    };
    // The scene has already started, so OnCreate runs inside AddComponent and the flag is final
    // when the call returns.
    auto& late = scene.CreateRoot("late").AddComponent<Late>();
    EXPECT_TRUE(late.filledAtCreate);
}

}  // namespace
}  // namespace inject
