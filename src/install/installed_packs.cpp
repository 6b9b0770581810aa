#include "install/installed_packs.h"

#include <exception>
#include <span>
#include <utility>

#include "core/app_core.h"
#include "platform/engine/log.h"
#include "platform/engine/services.h"
#include "platform/files/app_paths.h"
#include "platform/inject/container.h"
#include "platform/java/java_host.h"
#include "platform/layout/fields.h"

void InstalledPacks::Describe(layout::ComponentFields& f) {
    f.Field("maxManifestBytes", &InstalledPacks::maxManifestBytes);
    f.Field("maxPacksPerFolder", &InstalledPacks::maxPacksPerFolder);
}

void InstalledPacks::Inject(inject::Injector& injector) {
    injector(appCore);
}

void InstalledPacks::OnCreate() {
    const std::string addons = Platform().paths != nullptr ? Platform().paths->assetsPath + "/addons/" : "";
    for (const auto& mod : appCore->modDescriptions) catalogueFiles.push_back(addons + mod.modFileName);
    statuses.assign(catalogueFiles.size(), install::PackStatus::Unknown);
    worker = std::thread([this] { ServeScans(); });
    Rescan();
}

install::PackStatus InstalledPacks::StatusOf(int modId) const {
    if (modId < 0 || static_cast<std::size_t>(modId) >= statuses.size()) return install::PackStatus::Unknown;
    return statuses[static_cast<std::size_t>(modId)];
}

void InstalledPacks::Rescan() {
    wanted = true;
}

void InstalledPacks::OnPause(bool paused) {
    // Coming back to the front is when the game may have imported a pack the app handed it.
    if (!paused) Rescan();
}

void InstalledPacks::OnFrame() {
    if (scanning) {
        // Headless runs wait here, one frame after the scan started, so the answer comes at the same
        // frame on every run; elsewhere a frame only looks whether it is done.
        if (!answerReady.load() && !Platform().deterministic) return;
        Take(TakeAnswer());
    }
    if (!wanted) return;
    wanted = false;
    StartScan();
}

void InstalledPacks::OnDestroy() {
    StopScans();
}

InstalledPacks::~InstalledPacks() {
    StopScans();
}

void InstalledPacks::StopScans() {
    // The thread reads into this component: it must be over before the component goes, and an app
    // that ends does not wait for a whole scan.
    if (!worker.joinable()) return;
    {
        // Set under the mutex, so that the thread cannot miss it between its look and its wait.
        std::lock_guard lock(mutex);
        cancelled = true;
    }
    requested.notify_one();
    worker.join();
}

std::string InstalledPacks::GameDir() const {
    const auto* java = Platform().java;
    if (java != nullptr && !java->gameDataDir.empty()) return java->gameDataDir;
    return install::DefaultGameDataDir();
}

void InstalledPacks::StartScan() {
    // A thread that could not be started (the creation hook raised, and said so in the log) leaves
    // every badge unknown; a request with no one to serve it would keep a headless frame waiting.
    if (!worker.joinable()) return;
    Request next;
    next.limits.maxManifestBytes = maxManifestBytes;
    next.limits.maxPacksPerFolder = maxPacksPerFolder;
    next.gameDir = GameDir();
    // The catalogue's identities come from the packs themselves, read once by the first scan. The
    // thread reads the list of their files in place (it is fixed once the component is created, and
    // the thread ends before the component does): a catalogue of a thousand mods is not copied in
    // the frame that starts the scan.
    if (catalogue.empty()) next.catalogueToRead = catalogueFiles;
    {
        std::lock_guard lock(mutex);
        request = std::move(next);
    }
    requested.notify_one();
    scanning = true;
}

InstalledPacks::Answer InstalledPacks::TakeAnswer() {
    std::unique_lock lock(mutex);
    answered.wait(lock, [this] { return answerReady.load(); });
    answerReady = false;
    scanning = false;
    return std::move(pending);
}

void InstalledPacks::ServeScans() {
    std::unique_lock lock(mutex);
    for (;;) {
        requested.wait(lock, [this] { return request.has_value() || cancelled; });
        if (cancelled) return;
        const Request serving = std::move(*request);
        request.reset();
        lock.unlock();
        Answer answer = Scan(serving);
        lock.lock();
        pending = std::move(answer);
        answerReady = true;
        answered.notify_one();
    }
}

InstalledPacks::Answer InstalledPacks::Scan(const Request& serving) const {
    Answer answer;
    for (const auto& file : serving.catalogueToRead) {
        if (cancelled) break;
        try {
            answer.catalogue.push_back(install::ParseManifestIdentity(install::ReadPackFile(file, "manifest.json"),
                                                                      file + ": manifest.json"));
        } catch (const std::exception& error) {
            engine::Log::Warning("no badge for " + file + ": " + error.what());
            answer.catalogue.push_back({});
        }
    }
    answer.scan = install::ScanGamePacks(serving.gameDir, serving.limits, &cancelled);
    return answer;
}

void InstalledPacks::Take(Answer answer) {
    if (!answer.catalogue.empty()) catalogue = std::move(answer.catalogue);
    ++answers;
    const auto& scan = answer.scan;
    install::LogScan(scan);
    bool changed = false;
    for (std::size_t id = 0; id < statuses.size(); ++id) {
        const auto status =
            id < catalogue.size() ? install::StatusIn(scan, catalogue[id]) : install::PackStatus::Unknown;
        changed |= status != statuses[id];
        statuses[id] = status;
    }
    if (changed) onChanged.Invoke();
}
