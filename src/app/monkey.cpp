/*
 * Drives the app in the headless host with random user and ad events and checks a set of rules
 * after every frame. RunMonkey prepares the folders, builds the host, runs a Monkey beside a
 * watchdog thread and prints the report. Run repeats Step, which draws one weighted event, sends
 * it and lets some frames pass; the app advances through Frame, where the checks run. The first
 * broken rule is stored in the report and ends the run. What a run remembers sits in State, where
 * atomics and a mutex-guarded error list serve the other threads.
 */
#include "app/monkey.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/ads/ad_types.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/widgets/event_system.h"
#include "platform/engine/widgets/focus_navigator.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/engine/widgets/selectable.h"
#include "platform/localization/localization_system.h"
#include "platform/prefs/pref_store.h"
#include "ui/framework/ui_page.h"
#include "ui/framework/ui_page_controller.h"
#include "ui/framework/windows_manager.h"
#include "ui/screens/install/install_screen_controller.h"
#include "ui/screens/install/install_screen_result_controller.h"
#include "ui/screens/install/install_screen_view.h"
#include "ui/screens/saving/saving_screen_controller.h"

namespace app {

namespace fs = std::filesystem;
using platform::ads::AdFormat;

namespace {

constexpr std::size_t kRecentEvents = 24;
// The install page waits this long after the manual install tap before it stages the pack and asks
// the plugin, which reports before its call returns.
constexpr double kManualInstallWait = 0.1;
// Distinct error texts kept in the report; any more are counted together.
constexpr std::size_t kDistinctErrorTexts = 40;
constexpr AdFormat kAllFormats[] = {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen,
                                    AdFormat::Banner, AdFormat::Native};
constexpr AdFormat kFullScreenFormats[] = {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen};

// The lines the engine writes when it catches an exception at one of its boundaries (a hook, a
// listener, a routine step, a tween callback, a dispatched action, input delivery, a frame service).
bool IsCaughtException(const std::string& text) {
    // Leaving off the first letter matches both "Exception in" and "exception in". Calling rfind
    // with position 0 tests only the start of the text, so "Tween error" counts there alone.
    return text.find("xception in ") != std::string::npos ||
           text.find("xception while ") != std::string::npos || text.rfind("Tween error", 0) == 0;
}

// An object counts as within itself: the walk starts at the object and then follows the parents up
// to the root.
bool IsWithin(const engine::GameObject& object, const engine::GameObject& ancestor) {
    for (const engine::GameObject* o = &object; o; o = o->Parent())
        if (o == &ancestor) return true;
    return false;
}

std::string Seconds(double seconds) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(3) << seconds << " s";
    return text.str();
}

// Identity and version of a file, to read it again only when it changed.
struct FileStamp {
    bool present = false;
    ino_t inode = 0;
    off_t size = 0;
    long long modified = 0;
    bool operator==(const FileStamp&) const = default;

    // A file that cannot be examined gives the default stamp, which equals the initial prefsStamp,
    // so CheckPrefs reads nothing until the file first appears. A replaced file normally has
    // another inode and is noticed even when its size is the same.
    static FileStamp Of(const std::string& path) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return {};
        return {true, info.st_ino, info.st_size,
                static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
    }
};

}  // namespace

struct Monkey::State {
    headless::HeadlessHost& host;
    // The random choices all draw from this one generator, so a seed repeats a run only while the
    // order of the draws stays the same; an added or moved draw changes everything after it.
    std::mt19937_64 random;
    MonkeyReport report;

    WindowsManager* windows = nullptr;
    // Gathered once in the constructor, so widgets created later are not in these lists, and one
    // destroyed since is still listed; that is why the checks ask IsDestroyed.
    std::vector<engine::Button*> buttons;
    std::vector<engine::Toggle*> toggles;
    std::vector<std::pair<engine::Component*, engine::GameObject*>> selectables;  // buttons and toggles
    std::vector<UIPage*> pages;
    // Runs parallel to `pages`: entry i tells whether page i was on after the last frame.
    std::vector<bool> pageOn;

    bool savingOn = false;
    std::optional<double> manualStartedAt;  // the time of the tap that started a manual install
    bool adsInitialized = false;
    // Full-screen ads open right now: the show-started event adds one and the show-ended event
    // takes one off, so CheckAds accepts only 0 and 1.
    std::atomic<int> adsOpen{0};
    std::atomic<int> adsOpenedTotal{0};
    int showStartedId = 0;
    int showEndedId = 0;

    std::mutex errorMutex;
    std::vector<std::string> pendingErrors;  // written by the log sink on any thread
    std::deque<std::string> recent;
    // A copy of report.frames that the watchdog thread can read while the run goes on.
    std::atomic<long long> framesDone{0};
    long long steps = 0;
    FileStamp prefsStamp;
    double endTime = 0;

    State(headless::HeadlessHost& h, std::uint64_t seed) : host(h), random(seed) { report.seed = seed; }

    engine::Scene& Scene() { return host.App().Scene(); }
    platform::ads::SandboxAdNetwork& Ads() { return host.App().Ads(); }
    double Now() { return host.Clock().Time(); }
    // Frames and WaitFor ask this before each frame, so a broken rule or the end of the simulated
    // time also cuts a long wait short.
    bool Stopped() { return !report.violation.empty() || Now() >= endTime; }

    // --- random choices ---
    double Uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    }
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    // `items` must not be empty: with size 0 the range would be 0 to -1, which the distribution
    // does not allow.
    template <class T>
    T& PickOne(std::vector<T>& items) {
        return items[static_cast<std::size_t>(Between(0, static_cast<int>(items.size()) - 1))];
    }

    // --- the rules, after every frame ---
    void Violate(const std::string& what) {
        // Keeps only the first violation, since later ones may merely follow from it, together
        // with the recent events as they stood at that moment.
        if (!report.violation.empty()) return;
        report.violation = "frame " + std::to_string(report.frames) + ", " + Seconds(Now()) + ": " + what;
        report.lastEvents.assign(recent.begin(), recent.end());
    }

    void CheckErrors() {
        std::vector<std::string> lines;
        {
            std::lock_guard lock(errorMutex);
            // Takes the whole list in one swap, so the lock is held briefly and a thread that logs
            // meanwhile hardly waits.
            lines.swap(pendingErrors);
        }
        for (auto& line : lines) {
            if (IsCaughtException(line)) {
                Violate("an exception reached the engine's boundary: " + line);
                continue;
            }
            // A text already listed is counted under itself; a new one that arrives when 40 are
            // listed goes to the shared entry, which makes 41 entries at most.
            if (report.errorLines.size() < kDistinctErrorTexts || report.errorLines.contains(line)) {
                ++report.errorLines[line];
            } else {
                ++report.errorLines["(other texts)"];
            }
        }
    }

    void CheckPageRecord() {
        auto* record = windows->pageController;
        if (record == nullptr) return;
        const std::size_t size = record->Showed().size();
        report.longestPageRecord = std::max(report.longestPageRecord, size);
        // One entry above the maximum is allowed: with MaxCountShowed() at 10, 11 entries pass and
        // 12 break the rule.
        const auto limit = static_cast<std::size_t>(record->MaxCountShowed()) + 1;
        if (size > limit)
            Violate("the page record holds " + std::to_string(size) + " entries, over its limit of " +
                    std::to_string(limit));
    }

    void CheckListeners() {
        for (auto* button : buttons) {
            if (button->IsDestroyed() || button->onClick.DuplicateBindings() == 0) continue;
            Violate("'" + button->Object().Path() + "' has a click listener attached more than once");
        }
        for (auto* toggle : toggles) {
            if (toggle->IsDestroyed() || toggle->onValueChanged.DuplicateBindings() == 0) continue;
            Violate("'" + toggle->Object().Path() + "' has a value-changed listener attached more than once");
        }
    }

    void CheckAds() {
        // Loaded once, so both comparisons and the message use the same count.
        const int open = adsOpen.load();
        if (open > 1) Violate(std::to_string(open) + " full-screen ads are showing at once");
        if (open < 0) Violate("a full-screen ad closed that had never opened");
    }

    // Follows the saving pop-up from frame to frame through `savingOn`. It may come on only after
    // a recorded manual install and has to be gone within the limit counted from that moment. When
    // it goes off the start time is forgotten, so its next appearance needs a new one.
    void CheckSaving() {
        auto* controller = windows->savingScreenController;
        if (controller == nullptr) return;
        const bool on = controller->Object().ActiveInHierarchy();
        // Three frames of slack on top of the page's own wait: at a step of 0.02 s the limit is
        // 0.1 + 3 * 0.02 = 0.16 s.
        const double limit = kManualInstallWait + 3 * host.Clock().Step();
        if (on && !savingOn && !manualStartedAt)
            Violate("the saving pop-up came on with no manual install started");
        if (on && manualStartedAt && Now() - *manualStartedAt > limit)
            Violate("the saving pop-up is still on " + Seconds(Now() - *manualStartedAt) +
                    " after the manual install began, with no install waiting for the plugin");
        if (!on && savingOn) {
            auto* result = windows->installModResultScreenController;
            // The install counts as done only if the result screen is on in the frame in which the
            // pop-up is found off.
            if (result != nullptr && result->Object().ActiveInHierarchy()) ++report.manualInstalls;
            manualStartedAt.reset();
        }
        savingOn = on;
    }

    void CheckPrefs() {
        const std::string& path = host.App().Prefs().Path();
        const FileStamp stamp = FileStamp::Of(path);
        if (stamp == prefsStamp) return;
        prefsStamp = stamp;
        if (!platform::PrefStore::IsReadable(path))
            Violate("the preference file '" + path + "' cannot be read");
    }

    void NoteScreens() {
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const bool on = !pages[i]->IsDestroyed() && pages[i]->Object().ActiveInHierarchy();
            // Counts arrivals, not frames: a page adds one when it goes from off to on. A page
            // already on in the first frame counts too, since `pageOn` starts all false.
            if (on && !pageOn[i]) ++report.screens[pages[i]->Object().Path()];
            pageOn[i] = on;
        }
    }

    void NoteInstalls() {
        auto& opener = host.Opener();
        // Each file the opener recorded since the last call counts as one automatic install.
        report.automaticInstalls += static_cast<long long>(opener.Files().size());
        // The recording would otherwise grow for the whole run.
        opener.Clear();
    }

    // The one place that advances the app. An exception from the host becomes a violation, and the
    // checks still run afterwards, though Violate keeps only the first finding.
    bool Frame() {
        try {
            host.RunFrame();
        } catch (const std::exception& e) {
            Violate(std::string("an exception left the frame: ") + e.what());
        } catch (...) {
            Violate("an unknown exception left the frame");
        }
        ++report.frames;
        // Published only after RunFrame has come back, so a frame that hangs leaves the count
        // standing still for HangWatch to notice.
        framesDone = report.frames;
        CheckErrors();
        CheckPageRecord();
        CheckListeners();
        CheckAds();
        CheckSaving();
        CheckPrefs();
        NoteScreens();
        return report.violation.empty();
    }

    void Frames(long long count) {
        for (long long i = 0; i < count && !Stopped(); ++i) Frame();
    }

    void WaitFor(double seconds) {
        const double until = Now() + seconds;
        while (Now() < until && !Stopped()) Frame();
    }

    // Called before the event is carried out, so an event that breaks a rule is already the last
    // one in the report's list.
    void Sent(const std::string& kind, const std::string& detail = {}) {
        ++report.events[kind];
        recent.push_back(Seconds(Now()) + " " + kind + (detail.empty() ? "" : " " + detail));
        if (recent.size() > kRecentEvents) recent.pop_front();
    }

    // --- events ---
    bool Tappable(engine::Component& widget, engine::GameObject& object) {
        if (widget.IsDestroyed() || !object.ActiveInHierarchy() || !engine::InteractableInHierarchy(object))
            return false;
        if (auto* button = dynamic_cast<engine::Button*>(&widget); button && !button->interactable)
            return false;
        if (auto* toggle = dynamic_cast<engine::Toggle*>(&widget); toggle && !toggle->interactable)
            return false;
        auto* rect = object.Rect();
        if (rect == nullptr) return false;
        // What lies under the centre must be the object or something inside it, such as its label.
        // For a button behind a pop-up the ray meets the pop-up instead, and the button drops out.
        auto* hit = engine::EventSystem::Raycast(Scene(), rect->WorldCenter());
        return hit != nullptr && IsWithin(*hit, object);
    }

    std::vector<engine::GameObject*> TappableObjects(const engine::GameObject* within = nullptr) {
        std::vector<engine::GameObject*> out;
        // Blocked input gives an empty list, and Tap then falls back to a random spot on the
        // screen.
        if (Scene().GetInput().Blocked()) return out;
        for (auto& [widget, object] : selectables) {
            if (within != nullptr && !IsWithin(*object, *within)) continue;
            if (Tappable(*widget, *object)) out.push_back(object);
        }
        return out;
    }

    // False when a link is missing: no install controller, no current view or no button. A part
    // inside the button counts as the button.
    bool IsManualInstallButton(const engine::GameObject& object) {
        auto* install = windows->installModScreenController;
        auto* view = install ? install->currentView : nullptr;
        auto* button = view ? view->InstallModManuallyButton() : nullptr;
        return button != nullptr && IsWithin(object, button->Object());
    }

    void TapObject(engine::GameObject& object, const std::string& kind) {
        Sent(kind, object.Path());
        // Asked before the tap, because the tap may change the screen and with it the current
        // view.
        const bool manual = IsManualInstallButton(object);
        // Set before the frame runs, as CheckSaving may see the pop-up come on in that very frame.
        if (manual) manualStartedAt = Now();
        Scene().GetInput().QueueTap(object.Rect()->WorldCenter());
        Frame();
        // The pop-up did not come on, so the time is dropped; kept, it would excuse a later pop-up
        // that no tap explains.
        if (manual && !savingOn) manualStartedAt.reset();
    }

    void Tap() {
        auto candidates = TappableObjects();
        if (candidates.empty()) {
            // Nothing takes a tap (a full-screen ad covers the app): the tap lands on the screen anyway.
            const auto& screen = host.Screen().Settings();
            Sent("tap (nothing to tap)");
            // Initializers in braces are evaluated from left to right, so x is drawn before y and
            // a seed gives the same spot.
            Scene().GetInput().QueueTap({static_cast<float>(Uniform(0, screen.width)),
                                         static_cast<float>(Uniform(0, screen.height))});
            Frame();
            return;
        }
        TapObject(*PickOne(candidates), "tap");
    }

    void Back() {
        Sent("back");
        Scene().GetInput().QueueBack();
        Frame();
    }

    // A short burst of navigation keys, as a keyboard or gamepad user presses them: moves through the
    // focus order, and now and then a press of the focused widget.
    void Keys() {
        static constexpr struct {
            engine::NavKey key;
            const char* name;
            int weight;
        } kKeys[] = {{engine::NavKey::Next, "next", 6},
                     {engine::NavKey::Previous, "previous", 2},
                     {engine::NavKey::Up, "up", 2},
                     {engine::NavKey::Down, "down", 4},
                     {engine::NavKey::Left, "left", 1},
                     {engine::NavKey::Right, "right", 1},
                     {engine::NavKey::Activate, "activate", 3}};
        int total = 0;
        for (const auto& k : kKeys) total += k.weight;
        for (int presses = Between(1, 6); presses > 0 && !Stopped(); --presses) {
            // Picks a key by weight: the weights add up to 19, and the draw is lowered by each in
            // turn until it is no longer above zero. A draw of 7 leaves 1 after "next" and -1
            // after "previous", so "previous" is sent; 17 to 19 give "activate".
            int draw = Between(1, total);
            for (const auto& k : kKeys) {
                draw -= k.weight;
                if (draw > 0) continue;
                // Read before the key is sent, since the key itself may move the focus.
                engine::GameObject* focused = host.App().Focus().Focused(Scene());
                Sent("key", std::string(k.name) + (focused ? " on " + focused->Path() : ""));
                // Activating the focused manual install button starts an install just as a tap
                // does, so its time is kept and dropped in the same way as in TapObject.
                const bool manual = k.key == engine::NavKey::Activate && focused != nullptr &&
                                    IsManualInstallButton(*focused);
                if (manual) manualStartedAt = Now();
                Scene().GetInput().QueueKey(k.key);
                Frame();
                if (manual && !savingOn) manualStartedAt.reset();
                break;
            }
        }
    }

    void PauseAndResume() {
        // One pause in ten is long, 10 to 120 s; the others last 0.05 to 5 s.
        const double away = Between(0, 9) == 0 ? Uniform(10, 120) : Uniform(0.05, 5);
        Sent("pause/resume", "after " + Seconds(away));
        host.App().SetPaused(true);
        // Frames go on while the app is paused, so the rules are checked then too. The resume
        // below follows even when a broken rule cuts this wait short.
        WaitFor(away);
        host.App().SetPaused(false);
        Frame();
    }

    void ChangeLanguage() {
        std::vector<engine::GameObject*> openers;
        for (auto* object : TappableObjects())
            if (object->Name() == "languageBtn") openers.push_back(object);
        if (!openers.empty()) {
            TapObject(*PickOne(openers), "language");
            // Gives the selector some frames to open before its entries are looked for.
            Frames(Between(2, 30));
            std::vector<engine::GameObject*> choices;
            // The walk starts at the parent, so the object named languageSelector is not taken for
            // one of its own choices.
            for (auto* object : TappableObjects())
                for (const engine::GameObject* o = object->Parent(); o; o = o->Parent())
                    if (o->Name() == "languageSelector") {
                        choices.push_back(object);
                        break;
                    }
            if (!choices.empty() && !Stopped()) TapObject(*PickOne(choices), "language choice");
            return;
        }
        // No selector on screen: the phone's own language changes while the app runs.
        auto& localization = host.App().Localization();
        auto locales = localization.AvailableLocales();
        if (locales.empty()) return;
        const auto& locale = PickOne(locales);
        Sent("language (system)", locale.code);
        localization.SetSelectedLocale(locale);
        Frame();
    }

    // Plays the part of the ad network and of the person watching: lists the outcomes on offer
    // now, each with a weight, then draws one and applies it. The three display failures are
    // listed every time, so the total is at least 3 and the draw has a valid range.
    void AdOutcome() {
        auto& ads = Ads();
        struct Choice {
            int weight;
            std::string kind;
            std::function<void()> act;
        };
        std::vector<Choice> choices;
        if (!adsInitialized)
            choices.push_back({4, "ads initialize", [this, &ads] {
                                   ads.CompleteInitialization();
                                   adsInitialized = true;
                               }});
        for (AdFormat format : kAllFormats) {
            if (ads.PendingLoads(format) == 0) continue;
            const std::string name(platform::ads::ToString(format));
            // A load is filled three times as often as it fails, 6 against 2, and each format with
            // a pending load adds 8 to the total.
            choices.push_back(
                {6, "ad fill " + name, [&ads, format] { ads.CompleteOldestLoad(format, true); }});
            choices.push_back(
                {2, "ad fail " + name, [&ads, format] { ads.CompleteOldestLoad(format, false); }});
        }
        for (AdFormat format : kFullScreenFormats) {
            const std::string name(platform::ads::ToString(format));
            choices.push_back(
                {1, "ad display failure " + name, [&ads, format] { ads.FailNextDisplay(format); }});
        }
        if (auto showing = ads.ShowingFormat()) {
            // An ad on screen adds 12 either way: an ordinary one can only close, while a rewarded
            // one closes early with weight 4 or grants its reward with 8.
            const bool rewarded = *showing == AdFormat::Rewarded;
            choices.push_back({rewarded ? 4 : 12, rewarded ? "ad close early" : "ad close",
                               [&ads] { ads.CloseShowing(); }});
            if (rewarded) choices.push_back({8, "ad reward", [&ads] { ads.GrantReward(); }});
        }
        int total = 0;
        for (auto& choice : choices) total += choice.weight;
        int draw = Between(1, total);
        for (auto& choice : choices) {
            draw -= choice.weight;
            if (draw > 0) continue;
            Sent(choice.kind);
            choice.act();
            Frame();
            return;
        }
    }

    void Wait() {
        // Of 20 equal draws, 0 gives a wait of 15 to 90 s, 1 to 5 give 3 to 15 s, and the
        // remaining 14 give 0.1 to 3 s.
        const int kind = Between(0, 19);
        const double seconds = kind == 0 ? Uniform(15, 90) : kind < 6 ? Uniform(3, 15) : Uniform(0.1, 3);
        Sent("wait", Seconds(seconds));
        WaitFor(seconds);
    }

    void Step() {
        const bool covered = Ads().ShowingFormat().has_value();
        struct Weighted {
            int weight;
            void (State::*send)();
        };
        // These are weights, not percentages: this table adds up to 103 and the other to 100, and
        // the total is computed below, so one weight can change alone. A draw of 60 here leaves 12
        // after Tap, 4 after Back and -8 after Wait, so Wait is sent.
        const Weighted open[] = {{48, &State::Tap},           {8, &State::Back},
                                 {12, &State::Wait},          {15, &State::AdOutcome},
                                 {4, &State::PauseAndResume}, {6, &State::ChangeLanguage},
                                 {10, &State::Keys}};
        // While an ad shows, 55 steps in 100 go to ad outcomes, which include closing it, and the
        // language is not changed.
        const Weighted underAd[] = {{10, &State::Tap},       {10, &State::Back},          {15, &State::Wait},
                                    {55, &State::AdOutcome}, {5, &State::PauseAndResume}, {5, &State::Keys}};
        const Weighted* table = covered ? underAd : open;
        const std::size_t count = covered ? std::size(underAd) : std::size(open);
        int total = 0;
        for (std::size_t i = 0; i < count; ++i) total += table[i].weight;
        int draw = Between(1, total);
        for (std::size_t i = 0; i < count; ++i) {
            draw -= table[i].weight;
            if (draw > 0) continue;
            (this->*table[i].send)();
            break;
        }
        // A random gap, so that some events arrive in the middle of what the last one started and
        // others after more frames have passed.
        Frames(Between(1, 20));
        NoteInstalls();
        // The log keeps every line in memory for tests and scenarios; the monkey reads its own sink,
        // and a run of hours has no use for old lines.
        if (++steps % 1000 == 0) engine::Log::Clear();
    }
};

Monkey::Monkey(headless::HeadlessHost& host, std::uint64_t seed)
    : state_(std::make_unique<State>(host, seed)) {
    auto& s = *state_;
    for (auto* component : s.Scene().AllComponents()) {
        if (auto* windows = dynamic_cast<WindowsManager*>(component)) s.windows = windows;
        if (auto* page = dynamic_cast<UIPage*>(component)) s.pages.push_back(page);
        if (auto* button = dynamic_cast<engine::Button*>(component)) {
            s.buttons.push_back(button);
            s.selectables.emplace_back(button, &button->Object());
        }
        if (auto* toggle = dynamic_cast<engine::Toggle*>(component)) {
            s.toggles.push_back(toggle);
            s.selectables.emplace_back(toggle, &toggle->Object());
        }
    }
    // Checked before anything is subscribed: the destructor does not run for a constructor that
    // throws, so a subscription or log sink set earlier would stay behind.
    if (s.windows == nullptr)
        throw std::runtime_error("the monkey needs the app's layout: this one has no WindowsManager");
    s.pageOn.assign(s.pages.size(), false);
    auto& ads = s.Ads();
    // From here on initialization and loads are completed by AdOutcome, which puts their timing
    // under the seed as well.
    ads.SetManual(true);
    s.showStartedId = ads.OnShowStarted.Subscribe([&s](AdFormat format, const std::string&) {
        if (platform::ads::IsFullScreen(format)) {
            ++s.adsOpen;
            ++s.adsOpenedTotal;
        }
    });
    s.showEndedId = ads.OnShowEnded.Subscribe([&s](AdFormat format, const std::string&) {
        if (platform::ads::IsFullScreen(format)) --s.adsOpen;
    });
    engine::Log::SetSink([&s](const engine::LogLine& line) {
        if (line.level != engine::LogLevel::Error) return;
        // The sink can be called on any thread, so it only stores the text; CheckErrors judges it
        // on the thread that runs the frames.
        std::lock_guard lock(s.errorMutex);
        s.pendingErrors.push_back(line.text);
    });
    engine::Log::SetSinkLevel(engine::LogLevel::Error);
}

// Undoes the hooks while the State they refer to still exists. The log gets a sink that prints to
// stderr in place of the one that writes into State.
Monkey::~Monkey() {
    auto& ads = state_->Ads();
    ads.OnShowStarted.Unsubscribe(state_->showStartedId);
    ads.OnShowEnded.Unsubscribe(state_->showEndedId);
    engine::Log::SetSink([](const engine::LogLine& line) {
        std::fprintf(stderr, "[%s] %s\n", std::string(engine::LevelName(line.level)).c_str(),
                     line.text.c_str());
    });
    engine::Log::SetSinkLevel(engine::Log::TerminalLevel(false));
}

// The reference points into this Monkey's State, so its reader has to stop before the Monkey is
// destroyed.
const std::atomic<long long>& Monkey::FramesDone() const {
    return state_->framesDone;
}

MonkeyReport Monkey::Run(double simulatedSeconds) {
    auto& s = *state_;
    const double start = s.Now();
    s.endTime = start + simulatedSeconds;
    while (!s.Stopped()) s.Step();
    // Measured rather than copied from the argument, because a violation ends the run early and
    // the last frame can go past the end.
    s.report.simulatedSeconds = s.Now() - start;
    return s.report;
}

void PrintReport(const MonkeyReport& report, std::ostream& out) {
    long long sent = 0;
    for (const auto& [kind, count] : report.events) sent += count;
    out << "monkey: seed " << report.seed << ": " << std::fixed << std::setprecision(1)
        << report.simulatedSeconds << " simulated s in " << report.frames << " frames" << std::defaultfloat
        << "\n";
    out << "events sent: " << sent << "\n";
    for (const auto& [kind, count] : report.events) out << "  " << kind << ": " << count << "\n";
    out << "screens visited: " << report.screens.size() << "\n";
    for (const auto& [page, count] : report.screens) out << "  " << page << ": " << count << "\n";
    out << "installs done: " << report.automaticInstalls + report.manualInstalls << " ("
        << report.automaticInstalls << " automatic, " << report.manualInstalls << " manual)\n";
    out << "longest page record: " << report.longestPageRecord << " entries\n";
    if (!report.errorLines.empty()) {
        out << "error lines logged (no rule broken):\n";
        for (const auto& [text, count] : report.errorLines) out << "  " << count << " x " << text << "\n";
    }
    if (report.Passed()) {
        out << "result: every rule held\n";
        return;
    }
    out << "result: RULE BROKEN at " << report.violation << "\n";
    out << "last events:\n";
    for (const auto& event : report.lastEvents) out << "  " << event << "\n";
}

namespace {

// Ends the process with a report when no frame finishes for a long time: a hang is a finding too, and
// one that never returns to the loop that would report it.
class HangWatch {
public:
    HangWatch(std::uint64_t seed, const std::atomic<long long>& frames) : seed_(seed), frames_(frames) {
        // Started in the constructor's body, when the members the thread uses are already
        // initialized.
        thread_ = std::thread([this] { Watch(); });
    }
    ~HangWatch() {
        {
            std::lock_guard lock(mutex_);
            // Set under the lock, so the watcher cannot test the flag and fall asleep just before
            // the notification; the join then need not wait for the next poll.
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

private:
    static constexpr auto kLimit = std::chrono::seconds(120);

    void Watch() {
        // No frame count is -1, so the first look starts the clock afresh.
        long long seen = -1;
        // Real time on a steady clock, so a change of the system's time can neither cause nor hide
        // a hang.
        auto since = std::chrono::steady_clock::now();
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, std::chrono::seconds(1), [this] { return done_; })) {
            const long long now = frames_.load();
            if (now != seen) {
                seen = now;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > kLimit) {
                // With 500 frames finished the message names 501, the one under way.
                std::fprintf(stderr, "monkey: seed %llu: frame %lld has not finished in %lld s (a hang)\n",
                             static_cast<unsigned long long>(seed_), now + 1,
                             static_cast<long long>(kLimit.count()));
                // The thread running the frames is stuck and cannot be unwound, so the process
                // ends at once, without destructors or exit handlers that might wait for it.
                std::_Exit(1);
            }
        }
    }

    std::uint64_t seed_;
    const std::atomic<long long>& frames_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace

// Returns 0 when every rule held, and 1 for a broken rule or an exception caught here. `options`
// is a copy, and folders left empty in it are filled in below.
int RunMonkey(headless::HeadlessOptions options, const host::AppCatalogue& catalogue, double minutes,
              std::ostream& out, std::ostream& err) {
    std::optional<fs::path> temporary;
    try {
        if (options.app.dataDir.empty()) {
            std::string pattern = (fs::temp_directory_path() / "addon-monkey-XXXXXX").string();
            // mkdtemp writes the real name over the six X's in the string itself, so `pattern` is
            // the folder's path afterwards. `temporary` is set only once the folder exists, so the
            // clean-up removes nothing but a folder made here.
            if (::mkdtemp(pattern.data()) == nullptr)
                throw std::runtime_error("cannot make a temporary data folder");
            temporary = pattern;
            options.app.dataDir = pattern;
            options.freshData = true;
        }
        const fs::path data = options.app.dataDir;
        const fs::path game =
            options.app.gameDir.empty() ? data / "monkey" / "game" : fs::path(options.app.gameDir);
        if (options.app.gameDir.empty()) options.app.gameDir = game.string();
        if (options.app.downloadsDir.empty())
            options.app.downloadsDir = (data / "monkey" / "downloads").string();

        out << "monkey: seed " << options.app.seed << ", " << minutes << " simulated minutes, data folder "
            << data.string() << std::endl;
        headless::HeadlessHost host(options, catalogue);
        // After the host emptied the data folder: the game counts as installed.
        fs::create_directories(game);
        MonkeyReport report;
        {
            Monkey monkey(host, options.app.seed);
            // Declared after the monkey and so destroyed first: the watcher thread is joined
            // before the frame counter it reads goes away.
            HangWatch watch(options.app.seed, monkey.FramesDone());
            report = monkey.Run(minutes * 60);
        }
        PrintReport(report, out);
        if (temporary) fs::remove_all(*temporary);
        return report.Passed() ? 0 : 1;
    } catch (const std::exception& e) {
        err << "addon-installer: " << e.what() << "\n";
        if (temporary) {
            std::error_code ignored;
            // This form reports a failure through `ignored` instead of throwing, so a failed
            // clean-up does not replace the error already printed.
            fs::remove_all(*temporary, ignored);
        }
        return 1;
    }
}

}  // namespace app
