/*
 * Checks which languages the component offers by default, that the name table used by layouts
 * agrees with the language enumeration, and that a layout can replace the default list. The last
 * test goes the whole way from JSON text through the component registry and loader to the
 * component found in the scene.
 */
#include "localization/possible_languages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/component_catalogue.h"
#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/layout/component_registry.h"
#include "platform/layout/layout_loader.h"

namespace {

using platform::localization::SystemLanguage;
using Tessaline::Localization::PossibleLanguages;

TEST(PossibleLanguages, DefaultsToEnglishRussianIndonesianInThatOrder) {
    PossibleLanguages languages;
    EXPECT_EQ(languages.Languages(),
              (std::vector<SystemLanguage>{SystemLanguage::English, SystemLanguage::Russian,
                                           SystemLanguage::Indonesian}));
}

// The layout's names must be the enumeration's own, at the enumeration's own numbers.
TEST(PossibleLanguages, LayoutNamesAreTheEnumerationNamesAtTheirNumbers) {
    const auto& names = layout::EnumNames<SystemLanguage>::values;
    auto all = platform::localization::AllLanguages();
    // Stops the test on a size mismatch, since the loop indexes the name table by positions in the
    // other list. The pairing is by position, so both must also keep the same order.
    ASSERT_EQ(std::size(names), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(names[i].first);
        EXPECT_EQ(names[i].second, static_cast<int>(all[i]));
        EXPECT_EQ(std::string(names[i].first), platform::localization::LanguageName(all[i]));
    }
}

TEST(PossibleLanguages, ALayoutReplacesTheListByNamesOrNumbers) {
    layout::ComponentRegistry registry;
    // The registry is filled before loading, as the loader looks to it for the component type
    // named in the JSON.
    RegisterAppComponents(registry);
    engine::VirtualClock clock;
    engine::Scene scene{clock};
    auto loaded = layout::LoadLayoutFromString(
        R"({"objects": [{"name": "Languages", "components": [
              {"type": "PossibleLanguages", "languages": ["Portuguese", "German", 36]}]}]})",
        "languages.json", scene, registry);
    auto* object = scene.Find("Languages");
    ASSERT_NE(object, nullptr);
    auto* languages = object->GetComponent<PossibleLanguages>();
    ASSERT_NE(languages, nullptr);
    // Names and numbers can be mixed in one list: 36 becomes Spanish, and the written order is
    // kept. None of the three defaults remains, so the layout's list replaces them and is not
    // appended.
    EXPECT_EQ(languages->Languages(),
              (std::vector<SystemLanguage>{SystemLanguage::Portuguese, SystemLanguage::German,
                                           SystemLanguage::Spanish}));
}

}  // namespace
