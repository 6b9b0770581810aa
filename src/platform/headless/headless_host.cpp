/*
 * Owns the app together with the clock, opener, audio and screen it runs on, and replaces the app
 * and clock on a restart while the recorders stay. Construction settles the folders, makes the
 * clock and starts the app; each start and end passes through one private method, so the hooks run
 * the same way for the first run and for later ones. Emptying a data folder is guarded by a mark
 * file and a list of known names.
 */
#include "platform/headless/headless_host.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/engine/log.h"
#include "platform/files/file_system.h"

namespace headless {

namespace fs = std::filesystem;

HeadlessHost::HeadlessHost(HeadlessOptions options, host::AppCatalogue catalogue)
    : options_(std::move(options)), catalogue_(std::move(catalogue)), screen_(options_.screen) {
    // Written as a negated comparison so that NaN is refused along with zero and negative steps.
    if (!(options_.frameStep > 0))
        throw std::invalid_argument("the headless frame step must be more than 0 seconds");
    // Emptying comes before the folders below are made, or it would remove a downloads folder
    // inside the data folder again.
    if (options_.freshData) EmptyFolder(options_.app.dataDir);
    // A headless run never touches the user's own game or download folders: unless told otherwise
    // both live in the data folder, and the game counts as missing until a scenario installs it.
    if (options_.app.gameDir.empty()) options_.app.gameDir = options_.app.dataDir + "/game";
    if (options_.app.downloadsDir.empty()) options_.app.downloadsDir = options_.app.dataDir + "/downloads";
    // The data folder first, so that one that cannot be made (a file in its place, no permission) is
    // the folder the error names.
    if (!options_.app.dataDir.empty()) platform::FileSystem::CreateDirectory(options_.app.dataDir);
    platform::FileSystem::CreateDirectory(options_.app.downloadsDir);
    clock_ = std::make_unique<engine::VirtualClock>(
        options_.frameStep, options_.wallClockStart.value_or(engine::WallClock::now()));
    logStart_ = engine::Log::Lines().size();
    StartApp();
}

HeadlessHost::~HeadlessHost() {
    EndApp();
}

void HeadlessHost::EndApp() {
    // The hook needs a living app, so it runs before the reset. The null check covers a restart
    // whose new app could not be constructed: the destructor still comes through here.
    if (app_ && options_.onAppEnding) options_.onAppEnding(*app_);
    app_.reset();
}

void HeadlessHost::StartApp() {
    // Statics are reset before the app is constructed, so that its constructor already sees the
    // state of a fresh process.
    if (options_.resetStatics) options_.resetStatics();
    host::HostParts parts{*clock_, opener_, audio_, screen_};
    parts.textMetrics = options_.textMetrics;
    parts.deterministic = true;
    parts.pluginFaults = &pluginFaults_;
    app_ = std::make_unique<host::AppInstance>(options_.app, parts, catalogue_);
    if (options_.onAppCreated) options_.onAppCreated(*app_);
    app_->Start();
}

void HeadlessHost::Restart() {
    // The wall time is read while the old clock exists. The app built on that clock is ended
    // before the clock is replaced.
    const auto wallNow = clock_->Now();
    EndApp();
    clock_ = std::make_unique<engine::VirtualClock>(options_.frameStep, wallNow);
    ++restarts_;
    StartApp();
}

void HeadlessHost::RunFrames(long long count) {
    for (long long i = 0; i < count; ++i) RunFrame();
}

namespace {

// What the app itself writes at the top of a data folder.
bool AppWrites(const std::string& name) {
    return name == "prefs.json" || name == "prefs.json.lock" || name.starts_with("prefs.json.tmp-") ||
           name.starts_with("prefs.json.corrupt-") || name == "addons" || name == "downloads" ||
           name == "game";
}

void Mark(const fs::path& folder) {
    std::ofstream mark(folder / HeadlessHost::kFreshDataMark);
    mark << "addon-installer may empty this folder when a run is given --fresh-data\n";
    if (!mark) throw std::runtime_error("cannot mark the data folder '" + folder.string() + "'");
}

}  // namespace

void HeadlessHost::EmptyFolder(const std::string& dir) {
    if (dir.empty()) throw std::runtime_error("cannot empty the data folder: no folder was given");
    std::error_code error;
    const fs::path path = fs::absolute(dir, error).lexically_normal();
    if (error) throw std::runtime_error("cannot empty the data folder '" + dir + "': " + error.message());
    // The path was made absolute and normal above, so "/tmp/.." is recognised as the root too.
    if (path.relative_path().empty())
        throw std::runtime_error("refusing to empty '" + dir + "': it is a file-system root");
    if (!fs::exists(path, error)) {
        fs::create_directories(path, error);
        if (error) throw std::runtime_error("cannot make the data folder '" + dir + "': " + error.message());
        Mark(path);
        return;
    }
    if (!fs::is_directory(path, error))
        throw std::runtime_error("cannot empty the data folder '" + dir + "': it is not a folder");
    // The entries are collected and checked before anything is removed, so a refused folder is
    // left untouched.
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(path, error)) entries.push_back(entry.path());
    if (error) throw std::runtime_error("cannot empty the data folder '" + dir + "': " + error.message());
    // symlink_status does not follow links, so a link bearing the mark's name does not count as
    // the mark.
    const bool marked = fs::is_regular_file(fs::symlink_status(path / kFreshDataMark, error));
    if (!marked) {
        for (const auto& entry : entries) {
            const std::string name = entry.filename().string();
            if (!AppWrites(name))
                throw std::runtime_error(
                    "refusing to empty '" + dir + "': it holds '" + name +
                    "', which addon-installer did not write; give --data an empty or new "
                    "folder");
        }
    }
    for (const auto& entry : entries) {
        // remove_all deletes a symbolic link itself and leaves its target alone.
        fs::remove_all(entry, error);
        if (error)
            throw std::runtime_error("cannot empty the data folder: removing '" + entry.string() +
                                     "': " + error.message());
    }
    // The old mark went with the other entries, so it is written anew.
    Mark(path);
}

}  // namespace headless
