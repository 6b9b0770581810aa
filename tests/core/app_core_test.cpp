// The application core's own steps that need no plugin: the sound restore and the mod table.
#include "core/app_core.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/sounds_manager.h"
#include "platform/engine/clock.h"
#include "platform/engine/scene.h"
#include "platform/prefs/pref_store.h"
#include "support/temp_folder.h"

namespace {

// The two expected columns differ in kind: soundOn is the state in memory, storedAfter the number
// written back. A stored 2 or -1 reads as off and is rewritten as 0, so the store ends up holding
// just 0 or 1.
TEST(AppCore, RestoresTheSoundChoiceWhenCreatedAndStoresItBack) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        bool soundOn;
        int storedAfter;
    } cases[] = {
        {"first run", std::nullopt, true, 1}, {"stored on", 1, true, 1},
        {"stored off", 0, false, 0},          {"any other value is off", 2, false, 0},
        {"negative is off", -1, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder folder;
        platform::PrefStore prefs(folder.Join("prefs.json"));
        // The first-run case leaves the key absent, which is not the same as a stored 0: absent
        // means on.
        if (c.stored) prefs.SetInt("sound", *c.stored);
        // The opposite choice beforehand, kept in a store of its own, so that the restore shows.
        testsupport::TempFolder elsewhere;
        platform::PrefStore scratch(elsewhere.Join("prefs.json"));
        SoundsManager::SetIsSoundOn(!c.soundOn, scratch);

        engine::VirtualClock clock;
        engine::Scene scene(clock);
        // The store must be in place before Start, because the restore happens while the component
        // is being created.
        scene.Platform().prefs = &prefs;
        scene.CreateRoot("AppCore").AddComponent<AppCore>();
        scene.Start();

        EXPECT_EQ(SoundsManager::IsSoundOn(), c.soundOn);
        // No case uses -99, so a key that was not written back cannot pass for a real value.
        EXPECT_EQ(prefs.GetInt("sound", -99), c.storedAfter);
        // A second store opened on the same file sees what was saved, not what the first one holds
        // in memory.
        EXPECT_EQ(platform::PrefStore(folder.Join("prefs.json")).GetInt("sound", -99), c.storedAfter)
            << "on disk";
    }
    // The sound choice is static and would otherwise carry over into later tests.
    SoundsManager::ResetStatics();
}

TEST(AppCore, ModIdsIndexTheTableFromTheFirstToTheLastRecord) {
    AppCore core;
    core.modDescriptions = {
        {"First.mcpack", "first.mcpack"}, {"Middle.mcpack", "middle.mcpack"}, {"Last.mcpack", "last.mcpack"}};
    EXPECT_EQ(core.GetModDescription(0).modFileName, "first.mcpack");
    EXPECT_EQ(core.GetModDescription(0).modSaveName, "First.mcpack");
    EXPECT_EQ(core.GetModDescription(2).modFileName, "last.mcpack");
    // Comparing addresses shows that the caller gets the table's own record and not a copy.
    EXPECT_EQ(&core.GetModDescription(1), &core.modDescriptions[1]);
}

}  // namespace
