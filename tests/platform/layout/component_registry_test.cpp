#include "platform/layout/component_registry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/widgets/selectable.h"

namespace {

using layout::ComponentRegistry;

class Lamp : public engine::Component {
public:
    bool lit = false;
    void Switch() { lit = !lit; }
    static void Describe(layout::ComponentFields& f) {
        f.Field("lit", &Lamp::lit).Method("Switch", &Lamp::Switch);
    }
};

TEST(ComponentRegistry, EngineWidgetsAreRegisteredUnderTheirShortNamesWithTheirEvents) {
    ComponentRegistry registry;
    layout::RegisterEngineComponents(registry);
    EXPECT_EQ(registry.TypeNames(),
              (std::vector<std::string>{"AudioSource", "BoxCollider", "Button", "Canvas", "CanvasGroup",
                                        "FirstFocus", "Image", "ModalFocus", "RawImage", "RectTransform",
                                        "ScrollView", "TextLabel", "Toggle"}));
    for (auto& name : registry.TypeNames()) {
        SCOPED_TRACE(name);
        auto* entry = registry.Find(name);
        ASSERT_NE(entry, nullptr);
        auto component = entry->create(nullptr);
        EXPECT_TRUE(entry->isInstance(*component));
    }
    EXPECT_NE(registry.Find("Button")->fields.FindField("onClick"), nullptr);
    EXPECT_NE(registry.Find("Button")->fields.FindField("interactable"), nullptr);
    EXPECT_NE(registry.Find("Toggle")->fields.FindField("onValueChanged"), nullptr);
    EXPECT_FALSE(registry.Find("Image")->isInstance(*registry.Find("Button")->create(nullptr)));
    EXPECT_EQ(registry.Find("Lamp"), nullptr);
}

TEST(ComponentRegistry, KeepsTheSettingsAndMethodsOfTheTypesDescribe) {
    ComponentRegistry registry;
    registry.Register<Lamp>("Lamp");
    auto* entry = registry.Find("Lamp");
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->fields.FindField("lit"), nullptr);
    auto* method = entry->fields.FindMethod("Switch");
    ASSERT_NE(method, nullptr);
    auto lamp = entry->create(nullptr);
    method->call(*lamp);
    EXPECT_TRUE(static_cast<Lamp&>(*lamp).lit);
}

TEST(ComponentRegistry, ANameGivenTwiceIsAProgrammingError) {
    ComponentRegistry registry;
    registry.Register<Lamp>("Lamp");
    EXPECT_THROW(registry.Register<Lamp>("Lamp"), std::logic_error);
    // Register has already run Lamp's Describe, so "lit" is in the table when the chained Field
    // adds it again; the names Bulb and Torch are new, which leaves the repeated member as the
    // only cause of the throw.
    EXPECT_THROW(registry.Register<Lamp>("Bulb").Field("lit", &Lamp::lit), std::logic_error);
    EXPECT_THROW(registry.Register<Lamp>("Torch").Method("Switch", &Lamp::Switch), std::logic_error);
}

}  // namespace
