// ScenarioProbe: a small component for the headless tests whose methods the probe layout binds to
// buttons; each one leaves a trace a scenario can expect (a text, a preference, a log line, a sound,
// an opened file or address, an ad). Test code only; it keeps a count of live probes for restarts.
#pragma once

#include <string>

#include "platform/ads/mediation_sdk.h"
#include "platform/audio/audio.h"
#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/services.h"
#include "platform/engine/widgets/text_label.h"
#include "platform/files/app_paths.h"
#include "platform/files/external_opener.h"
#include "platform/files/file_system.h"
#include "platform/layout/component_registry.h"
#include "platform/prefs/pref_store.h"

namespace headless_test {

// The count passes through memory and the preferences: OnCreate loads it, Count raises it, shows
// it and stores it, so a probe built after a restart goes on from the stored number. The widget
// pointers are filled by name through Describe and used without a null check, so a layout has to
// bind counter, panel and ready.
class ScenarioProbe : public engine::Component {
  public:
    engine::TextLabel* counter = nullptr;
    engine::GameObject* panel = nullptr;
    engine::GameObject* ready = nullptr;
    // Seconds that Reveal waits before it shows `ready`; the wait test counts its frames from this
    // default of 1.
    double readyAfter = 1;

    // Inline, so that several test files can include this header and still share one counter.
    static inline int live = 0;

    ScenarioProbe() { ++live; }
    ~ScenarioProbe() override { --live; }

    // A missing preference reads as 0 and nothing is written back, so an untouched app shows
    // "Count 0" while `expect no-pref count` still holds.
    void OnCreate() override {
        count_ = Platform().prefs->GetInt("count", 0);
        ShowCount();
    }
    void OnFirstFrame() override { StartRoutine(Reveal(), "probe reveal"); }
    void OnFrame() override {
        if (Platform().input->BackKeyDown()) engine::Log::Info("probe: back");
    }
    void OnPause(bool paused) override { engine::Log::Info(paused ? "probe: paused" : "probe: resumed"); }

    // From 0, one call leaves "Count 1" on the label, the integer 1 under "count" and the string
    // "count" under "last", so scenarios can check both kinds of preference.
    void Count() {
        ++count_;
        ShowCount();
        Platform().prefs->SetInt("count", count_);
        Platform().prefs->SetString("last", "count");
        Platform().audio->PlayOneShot("sounds/click.wav", 1);
        engine::Log::Info("probe: counted " + std::to_string(count_));
    }
    // The folder has to exist before the note is written into it, and the note before it is
    // opened, so a scenario can expect the file as well as its opening.
    void Open() {
        const std::string folder = Platform().paths->persistentDataPath + "/out";
        platform::FileSystem::CreateDirectory(folder);
        const std::string note = "note";
        platform::FileSystem::WriteAllBytes(
            folder + "/note.txt", std::span(reinterpret_cast<const std::uint8_t*>(note.data()), note.size()));
        Platform().opener->OpenFile(folder + "/note.txt", nullptr);
        Platform().opener->OpenAddress("https://example.org/more");
    }
    // std::to_string prints six decimals, so a draw of 0.25 is logged as "0.250000"; scenarios
    // match its beginning.
    void Draw() { engine::Log::Info("probe: drew " + std::to_string(Platform().random->Value())); }
    void ShowPanel() { panel->SetActive(true); }
    void HidePanel() { panel->SetActive(false); }
    void InitAds() {
        Platform().mediation->SetSdkKey("probe-key");
        Platform().mediation->Initialize();
    }
    void LoadAd() { Platform().mediation->LoadInterstitial("probe-inter"); }
    void ShowAd() {
        if (Platform().mediation->IsInterstitialReady("probe-inter"))
            Platform().mediation->ShowInterstitial("probe-inter");
        else
            engine::Log::Info("probe: no ad ready");
    }

    // The strings are the names a layout uses, so renaming one breaks the layouts that bind it.
    static void Describe(layout::ComponentFields& f) {
        f.Field("counter", &ScenarioProbe::counter)
            .Field("panel", &ScenarioProbe::panel)
            .Field("ready", &ScenarioProbe::ready)
            .Field("readyAfter", &ScenarioProbe::readyAfter)
            .Method("Count", &ScenarioProbe::Count)
            .Method("Open", &ScenarioProbe::Open)
            .Method("Draw", &ScenarioProbe::Draw)
            .Method("ShowPanel", &ScenarioProbe::ShowPanel)
            .Method("HidePanel", &ScenarioProbe::HidePanel)
            .Method("InitAds", &ScenarioProbe::InitAds)
            .Method("LoadAd", &ScenarioProbe::LoadAd)
            .Method("ShowAd", &ScenarioProbe::ShowAd);
    }

    static void Register(layout::ComponentRegistry& registry) {
        registry.Register<ScenarioProbe>("ScenarioProbe");
    }

  private:
    engine::Routine Reveal() {
        co_await engine::WaitSeconds{readyAfter};
        ready->SetActive(true);
        engine::Log::Info("probe: ready");
    }
    void ShowCount() { counter->SetText("Count " + std::to_string(count_)); }

    int count_ = 0;
};

}  // namespace headless_test
