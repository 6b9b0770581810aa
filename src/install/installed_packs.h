// InstalledPacks: the app's knowledge of which catalogue packs the game already holds, for the badges
// of the mod list and the description pages. It scans the game's data folder on a background thread
// at start, after an install and when the app comes back to the front; the first frame that finds
// the scan done takes its answer, on the main thread. It never writes, and a screen never waits for it.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "install/game_pack_scan.h"
#include "platform/engine/component.h"
#include "platform/engine/ui_event.h"

namespace layout {
class ComponentFields;
}

class AppCore;

class InstalledPacks : public engine::Component {
  public:
    AppCore* appCore = nullptr;  // injected
    // Set by the layout, defaults of GameScanLimits otherwise.
    std::uint64_t maxManifestBytes = install::GameScanLimits{}.maxManifestBytes;
    std::size_t maxPacksPerFolder = install::GameScanLimits{}.maxPacksPerFolder;
    engine::UiEvent<> onChanged;  // raised on the main thread when an answer came in

    // Unknown until the first scan has answered, and for ids beyond the catalogue.
    install::PackStatus StatusOf(int modId) const;

    // Asks for a new scan; it starts at the next frame, after whatever the current frame does to the
    // game's folders. Requests made while a scan runs are answered by one more scan after it.
    void Rescan();

    // How many scans have answered, and whether one has finished that a frame has yet to take (for
    // tests and benchmarks).
    int Answers() const { return answers; }
    bool AnswerWaiting() const { return worker.joinable() && workerDone.load(); }

    void Inject(inject::Injector& injector) override;
    void OnCreate() override;
    void OnFrame() override;
    // A scan under way is looked at every frame; otherwise only a new request gives it work.
    bool FrameWorkPending() const override { return worker.joinable() || wanted; }
    void OnPause(bool paused) override;
    void OnDestroy() override;

    static void Describe(layout::ComponentFields& f);

  private:
    struct Answer {
        std::vector<install::PackIdentity> catalogue;  // empty: the one the scan was given stands
        install::GameScan scan;
    };

    void StartScan();
    void Take(Answer answer);
    std::string GameDir() const;

    std::vector<std::string> catalogueFiles;       // the pack file of each mod id, in the asset folder
    std::vector<install::PackIdentity> catalogue;  // each catalogue pack's identity; empty uuid: unreadable
    std::vector<install::PackStatus> statuses;
    bool wanted = false;
    std::thread worker;
    std::atomic<bool> workerDone{false};
    std::atomic<bool> cancelled{false};
    Answer pending;  // the worker's, until the join hands it to the main thread
    int answers = 0;
};
