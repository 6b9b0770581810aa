// LocalizedText on a small scene: one string table in three locales and labels that follow the
// selection from creation to destruction.
#include "platform/localization/localized_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/services.h"
#include "platform/engine/widgets/text_label.h"
#include "platform/localization/localization_system.h"

namespace platform::localization {
namespace {

// Member order matters here: the scene is built from the clock, and as the last member it is
// destroyed first, while the clock and the localization system it points to still exist.
class LocalizedTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        system.AddTable(
            StringTable::ParseCsv("key,en,ru,de\n"
                                  "ui_install,Install,Установить,Installieren\n"
                                  "ui_back,Back,Назад,Zurück\n",
                                  "Translations", "translations.csv"));
        // Uses the key "ui_install" again with different texts, so a label that read the wrong
        // table would show "Install" where "Add" is expected.
        system.AddTable(StringTable::ParseCsv("key,en,ru,de\nui_install,Add,Добавить,Hinzufügen\n", "Other",
                                              "other.csv"));
        system.SetSelectedLocale(Locale::FromCode("en"));
        // The scene gets a plain pointer to the fixture's member, set before a test adds any
        // component.
        scene.Platform().localization = &system;
    }

    // Adds a text label and a LocalizedText to the same object. The key is assigned after
    // AddComponent returns, so the component can look its text up no earlier than its creation
    // step, which comes with the scene start or with the object's first activation.
    engine::TextLabel& Label(engine::GameObject& object, const std::string& key,
                             const std::string& table = "") {
        auto& label = object.AddComponent<engine::TextLabel>();
        // A text found in no table, so a test can tell a label that was not yet touched from a
        // localized one.
        label.SetText("placeholder");
        auto& localized = object.AddComponent<LocalizedText>();
        localized.key = key;
        // An empty argument keeps the component's default table, which the first test shows to be
        // "Translations".
        if (!table.empty()) localized.table = table;
        return label;
    }

    LocalizationSystem system{{Locale::FromCode("ru"), Locale::FromCode("en"), Locale::FromCode("de")}};
    engine::VirtualClock clock;
    engine::Scene scene{clock};
};

TEST_F(LocalizedTextTest, LabelShowsItsKeyFromCreationAndFollowsEveryLocaleChange) {
    auto& install = Label(scene.CreateRoot("Install"), "ui_install");
    auto& other = Label(scene.CreateRoot("OtherTable"), "ui_install", "Other");
    auto& hiddenRoot = scene.CreateRoot("Hidden");
    auto& hidden = Label(hiddenRoot.AddChild("Back"), "ui_back");
    scene.Start();
    EXPECT_EQ(install.Text(), "Install");
    EXPECT_EQ(other.Text(), "Add");

    // Switched off after it was created, so it keeps its subscription and still follows both
    // locale changes below.
    hiddenRoot.SetActive(false);
    system.SetSelectedLocale(Locale::FromCode("ru"));
    EXPECT_EQ(install.Text(), "Установить");
    EXPECT_EQ(other.Text(), "Добавить");
    EXPECT_EQ(hidden.Text(), "Назад") << "a switched-off label stays current";

    system.SetSelectedLocale(Locale::FromCode("de"));
    EXPECT_EQ(install.Text(), "Installieren");
    EXPECT_EQ(hidden.Text(), "Zurück");
}

// The panel starts inactive, so starting the scene does not create its components and the change
// to "de" passes them by. On activation the label must read the current selection itself, as no
// further event comes to fill it in.
TEST_F(LocalizedTextTest, LabelFirstSwitchedOnLaterGetsTheTextOfTheLocaleSelectedThen) {
    auto& panel = scene.CreateRoot("Panel", false);
    auto& label = Label(panel, "ui_back");
    scene.Start();
    system.SetSelectedLocale(Locale::FromCode("de"));
    EXPECT_EQ(label.Text(), "placeholder") << "not created yet";

    panel.SetActive(true);
    EXPECT_EQ(label.Text(), "Zurück");
    // From here on the label follows changes like one that was active from the start.
    system.SetSelectedLocale(Locale::FromCode("ru"));
    EXPECT_EQ(label.Text(), "Назад");
}

TEST_F(LocalizedTextTest, DestroyedLabelIsNoLongerCalledOnALocaleChange) {
    auto& doomed = scene.CreateRoot("Doomed");
    Label(doomed, "ui_install");
    // A surviving label shows that the later locale change was really delivered, so the test
    // cannot pass merely because nothing was called.
    auto& kept = Label(scene.CreateRoot("Kept"), "ui_back");
    scene.Start();

    scene.Destroy(doomed);
    // Frees the destroyed object: a leftover subscription would now reach freed memory, which the
    // sanitizer presets report as a use after free.
    scene.RunFrame();
    system.SetSelectedLocale(Locale::FromCode("ru"));
    EXPECT_EQ(kept.Text(), "Назад");
}

}  // namespace
}  // namespace platform::localization
