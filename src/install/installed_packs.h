// InstalledPacks: the app's knowledge of which catalogue packs the game already holds, for the badges
// of the mod list and the description pages. It scans the game's data folder on a thread of its own
// at start, after an install and when the app comes back to the front; the first frame that finds
// the scan done takes its answer, on the main thread. It never writes, and a screen never waits for it.
// The thread is started with the component and sleeps between scans, so a frame that asks for one
// only hands it over.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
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
    bool AnswerWaiting() const { return scanning && answerReady.load(); }

    void Inject(inject::Injector& injector) override;
    void OnCreate() override;
    void OnFrame() override;
    // A scan under way is looked at every frame; otherwise only a new request gives it work.
    bool FrameWorkPending() const override { return scanning || wanted; }
    void OnPause(bool paused) override;
    void OnDestroy() override;
    ~InstalledPacks() override;

    static void Describe(layout::ComponentFields& f);

  private:
    struct Answer {
        std::vector<install::PackIdentity> catalogue;  // empty: the one the scan was given stands
        install::GameScan scan;
    };
    struct Request {
        install::GameScanLimits limits;
        std::string gameDir;
        std::span<const std::string> catalogueToRead;  // empty once the catalogue is known
    };

    void StartScan();
    Answer TakeAnswer();
    void Take(Answer answer);
    std::string GameDir() const;
    // The thread's loop: a scan for each request, until the component goes.
    void ServeScans();
    void StopScans();
    Answer Scan(const Request& request) const;

    std::vector<std::string> catalogueFiles;       // the pack file of each mod id, in the asset folder
    std::vector<install::PackIdentity> catalogue;  // each catalogue pack's identity; empty uuid: unreadable
    std::vector<install::PackStatus> statuses;
    bool wanted = false;
    bool scanning = false;  // a request was handed over and its answer not yet taken (main thread)
    int answers = 0;

    // Shared with the thread, under the mutex: the request it is to serve, its answer, and the end.
    std::mutex mutex;
    std::condition_variable requested;  // a request or the end
    std::condition_variable answered;
    std::optional<Request> request;
    Answer pending;
    std::atomic<bool> answerReady{false};  // also read without the mutex, by frames that only look
    // The component goes: the thread ends, and a scan under way stops at its next pack (read unlocked).
    std::atomic<bool> cancelled{false};
    std::thread worker;
};
