/*
 * Carries out a parsed scenario against a headless host, one command at a time, and turns the
 * first failure into one line of error text and a result of 1. RunHeadlessScenario parses the
 * text, applies its directives, builds the host and hands both to Run, which passes the commands
 * in order to Execute. Commands that send input queue it and then run a frame, so the next command
 * sees the outcome; expectations read the app's state and throw through Fail when it differs. Two
 * positions in the log are shared between commands: a fixed start, and a cursor that moves forward
 * with each matched log expectation.
 */
#include "platform/headless/scenario_runner.h"

#include <charconv>
#include <deque>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/ads/ad_types.h"
#include "platform/ads/sandbox_native_ad.h"
#include "platform/engine/log.h"
#include "platform/engine/widgets/event_system.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/engine/widgets/selectable.h"
#include "platform/engine/widgets/text_label.h"
#include "platform/files/file_system.h"
#include "platform/files/read_limits.h"
#include "platform/headless/process_usage.h"
#include "platform/review/review_error_code.h"

namespace headless {

namespace fs = std::filesystem;

namespace {

// What a failed command found; the runner adds the file, line and command.
class CommandFailed : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Throws up to Run, which adds the place and the command. Being noreturn, it lets callers use a
// pointer or optional straight after a failed check has called it.
[[noreturn]] void Fail(const std::string& what) {
    throw CommandFailed(what);
}

// A text on one line, in double quotes, with quotes, backslashes and line breaks escaped.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        // The two characters \n stand in for the break; `continue` keeps the raw break from being
        // appended as well, so a message stays on one line.
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

std::string OnOff(bool on) {
    return on ? "on" : "off";
}

std::string FormatName(platform::ads::AdFormat format) {
    return std::string(platform::ads::ToString(format));
}

// The parser has checked every argument; a scenario built by hand may not have been.
template <class T>
T Checked(std::optional<T> value, const std::string& text) {
    if (!value) Fail("the argument '" + text + "' is not valid here");
    return *value;
}

// An unknown format name ends the command through Checked, so callers get a usable format or do
// not continue.
platform::ads::AdFormat FormatArg(const ScenarioArgument& argument) {
    return Checked(platform::ads::ParseAdFormat(argument.text), argument.text);
}

std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    // Quoted gives at least the two quote marks, so `out` is non-empty after the first item even
    // if that item is empty: the items a and an empty text give "a", "".
    for (const auto& item : items) out += (out.empty() ? "" : ", ") + Quoted(item);
    return out;
}

// Seen from outside, a preference is an integer when both fallbacks read back the same number.
bool HoldsInt(const platform::PrefStore& prefs, const std::string& key) {
    // A stored 0 reads back as 0 and 0, so it counts as an integer; a key that falls back reads 0
    // and 1, so it does not. One read alone could not tell a stored 0 from the fallback.
    return prefs.GetInt(key, 0) == prefs.GetInt(key, 1);
}

std::string DescribePref(const platform::PrefStore& prefs, const std::string& key) {
    if (HoldsInt(prefs, key)) return "the integer " + std::to_string(prefs.GetInt(key));
    return "the string " + Quoted(prefs.GetString(key));
}

// The short form for Dump: an integer is printed bare and a string in quotes, so the integer 3 and
// the string "3" can be told apart.
std::string PrefValue(const platform::PrefStore& prefs, const std::string& key) {
    return HoldsInt(prefs, key) ? std::to_string(prefs.GetInt(key)) : Quoted(prefs.GetString(key));
}

// Gives two spellings of a path one form to compare. The work is on the text, so the path need not
// exist: under /data, `a/./b/../c` becomes /data/a/c. If the current folder cannot be read, the
// path is normalised as given instead of throwing.
std::string AbsoluteNormal(const fs::path& path) {
    std::error_code error;
    auto absolute = fs::absolute(path, error);
    return (error ? path : absolute).lexically_normal().string();
}

// The walk starts at the object itself, so an object is within itself. Obstacle relies on this: a
// hit on the target or on something nested in it both count as reaching it.
bool IsWithin(const engine::GameObject& object, const engine::GameObject& ancestor) {
    for (const engine::GameObject* o = &object; o; o = o->Parent())
        if (o == &ancestor) return true;
    return false;
}

}  // namespace

// Both log positions begin at the host's own start, so lines written before it are left out of
// expectations and dumps.
ScenarioRunner::ScenarioRunner(HeadlessHost& host, std::ostream& out, std::ostream& err)
    : host_(host), out_(out), err_(err), logStart_(host.LogStart()), logCursor_(host.LogStart()) {}

// Stops at the first failing command, because later ones would run on a state the scenario did not
// mean. The file name is kept for the heading that Dump writes.
int ScenarioRunner::Run(const Scenario& scenario) {
    file_ = scenario.file;
    for (const auto& command : scenario.commands) {
        try {
            Execute(command);
        } catch (const std::exception& e) {
            // Catches any standard exception, not just CommandFailed, so an error from the app is
            // also tied to its command. A failure reads like `a.txt:4: expect inactive Menu: it is
            // active`.
            err_ << scenario.file << ":" << command.line << ": " << command.text << ": " << e.what() << "\n";
            return 1;
        }
    }
    return 0;
}

// Arguments are converted again from their text here. `at` throws when one is absent, and Checked
// fails when one does not convert, so a scenario built by hand ends in a reported error rather
// than a bad read. The app is fetched anew for each command, not kept across a restart.
void ScenarioRunner::Execute(const ScenarioCommand& command) {
    const auto& args = command.args;
    auto& app = host_.App();
    auto arg = [&](std::size_t i) -> const std::string& { return args.at(i).text; };
    auto whole = [&](std::size_t i) { return Checked(ParseWholeNumber(arg(i)), arg(i)); };
    auto number = [&](std::size_t i) { return Checked(ParseFiniteNumber(arg(i)), arg(i)); };
    auto reviewCode = [&](std::size_t i) {
        return Checked(platform::review::ParseReviewErrorCode(arg(i)), arg(i));
    };

    switch (command.verb) {
        case Verb::Frames:
            host_.RunFrames(whole(0));
            break;
        case Verb::Wait:
            Wait(number(0));
            break;
        case Verb::Tap:
            Tap(arg(0));
            break;
        case Verb::Toggle:
            // Any second word but `on` asks for off.
            Toggle(arg(0), arg(1) == "on");
            break;
        case Verb::Back:
            // Queued input waits for a frame. Running one here means the next command already sees
            // what the press did; Key below does the same.
            app.Scene().GetInput().QueueBack();
            host_.RunFrame();
            break;
        case Verb::Key:
            app.Scene().GetInput().QueueKey(Checked(ParseKeyName(arg(0)), arg(0)));
            host_.RunFrame();
            break;
        case Verb::Pause:
            // No frame is run for pausing or resuming, so whatever needs a frame waits for a later
            // command that runs one.
            app.SetPaused(true);
            break;
        case Verb::Resume:
            app.SetPaused(false);
            break;
        case Verb::Random: {
            std::deque<float> draws;
            // All the numbers are converted before any is queued, so one bad argument leaves the
            // queue as it was.
            for (std::size_t i = 0; i < args.size(); ++i) draws.push_back(static_cast<float>(number(i)));
            app.Scene().Rand().QueueDraws(draws);
            break;
        }
        case Verb::Clock:
            host_.Clock().MoveWallClock(number(0));
            break;
        case Verb::Restart:
            host_.Restart();
            break;
        case Verb::Dump:
            Dump(command);
            break;
        case Verb::Screenshot:
            // With no screenshot function set, the command passes without doing anything, so the
            // same scenario can run on a host that takes no pictures.
            if (screenshot_) screenshot_(arg(0));
            break;
        case Verb::Memory:
            // Flushed at once: a long run is watched as it goes.
            WriteUsageLine(out_, arg(0), ProcessUsage::Now());
            out_.flush();
            break;

        case Verb::ExpectActive:
            ExpectActive(arg(0), true);
            break;
        case Verb::ExpectInactive:
            ExpectActive(arg(0), false);
            break;
        case Verb::ExpectText:
            ExpectText(arg(0), arg(1));
            break;
        case Verb::ExpectLog:
            ExpectLog(arg(0));
            break;
        case Verb::ExpectNoLog:
            ExpectNoLog(arg(0));
            break;
        case Verb::ExpectPref:
            ExpectPref(arg(0), arg(1));
            break;
        case Verb::ExpectNoPref:
            ExpectNoPref(arg(0));
            break;
        case Verb::ExpectFile:
            ExpectFile(arg(0), true);
            break;
        case Verb::ExpectNoFile:
            ExpectFile(arg(0), false);
            break;
        case Verb::ExpectOpened:
            ExpectOpened(arg(0));
            break;
        case Verb::ExpectAddress:
            ExpectAddress(arg(0));
            break;
        case Verb::ExpectFocus:
            ExpectFocus(arg(0));
            break;
        case Verb::ExpectSounds: {
            // The count must match exactly, so `expect sounds 0` checks for silence. A failure
            // names the real count, as in "1 sound was played" or "3 sounds were played".
            auto played = host_.Audio().PlayCount();
            if (static_cast<long long>(played) != whole(0))
                Fail(std::to_string(played) + (played == 1 ? " sound was" : " sounds were") + " played");
            break;
        }

        case Verb::AdsManual:
            // Without an argument the command switches manual mode on; with one, any word but `on`
            // switches it off.
            app.Ads().SetManual(args.empty() || arg(0) == "on");
            break;
        case Verb::AdsInit:
            app.Ads().CompleteInitialization();
            host_.RunFrame();
            break;
        case Verb::AdsLoadOk:
        case Verb::AdsLoadFail: {
            auto format = FormatArg(args.at(0));
            // One path serves both verbs, the flag telling success from failure. When no load of
            // the format is waiting, the command fails before a frame is run.
            if (!app.Ads().CompleteOldestLoad(format, command.verb == Verb::AdsLoadOk))
                Fail("no " + FormatName(format) +
                     " load is waiting (loads wait for a script in manual mode)");
            host_.RunFrame();
            break;
        }
        case Verb::AdsDisplayFail:
            // This arms a failure for a later display, so there is nothing yet for a frame to
            // show.
            app.Ads().FailNextDisplay(FormatArg(args.at(0)));
            break;
        case Verb::AdsReward:
            if (!app.Ads().GrantReward()) Fail("no rewarded ad is open that has not granted its reward");
            host_.RunFrame();
            break;
        case Verb::AdsClose:
            if (!app.Ads().CloseShowing()) Fail("no full-screen ad is open");
            host_.RunFrame();
            break;
        case Verb::AdsNative:
            SetNextNativeAd(command);
            break;
        case Verb::AdsNativeFail:
            app.Ads().FailNextNativeLoad();
            break;
        case Verb::ExpectAd: {
            auto wanted = FormatArg(args.at(0));
            // The result is empty when no full-screen ad is open, so that is tested before the
            // format is read and gets its own message.
            auto showing = app.Ads().ShowingFormat();
            if (!showing) Fail("no full-screen ad is open");
            if (*showing != wanted) Fail("the open ad is " + FormatName(*showing));
            break;
        }
        case Verb::ExpectNoAd:
            if (auto showing = app.Ads().ShowingFormat()) Fail("an ad is open: " + FormatName(*showing));
            break;
        case Verb::ExpectAdCount: {
            auto format = FormatArg(args.at(0));
            const std::string what = arg(1);
            // Words other than `loads` and `shows` select clicks, and the message below chooses
            // its label by the same tests. If two loads are wanted and one was requested, the
            // failure ends in "load requests: 1".
            const int count = what == "loads"   ? app.Ads().LoadRequests(format)
                              : what == "shows" ? app.Ads().Shows(format)
                                                : app.Ads().Clicks(format);
            if (count != whole(2))
                Fail(FormatName(format) +
                     (what == "loads"   ? " load requests: "
                      : what == "shows" ? " show calls: "
                                        : " clicks: ") +
                     std::to_string(count));
            break;
        }
        case Verb::ExpectBanner: {
            bool visible = app.Ads().BannerVisible();
            // Fails when the two truth values differ; the message then tells the state found,
            // which is the opposite of the one asked for.
            if (visible != (arg(0) == "shown"))
                Fail(visible ? "the banner is shown" : "the banner is hidden");
            break;
        }

        case Verb::ReviewFailRequest:
            app.Review().FailNextRequest(reviewCode(0));
            break;
        case Verb::ReviewFailLaunch:
            app.Review().FailNextLaunch(reviewCode(0));
            break;

        case Verb::Game: {
            // The game counts as installed while its data folder exists.
            const std::string& dir = app.Options().gameDir;
            std::error_code error;
            // A folder this run did not make, or one outside the data folder (given with --game-dir),
            // may hold a person's worlds: the scenario never deletes it.
            const std::string data = AbsoluteNormal(app.Paths().persistentDataPath) + "/";
            // The slash at the end of `data` matters: without it /d/app-old/game would pass as
            // lying inside /d/app. With it, the data folder itself does not count as inside
            // either.
            const bool inData = AbsoluteNormal(dir).starts_with(data);
            if (arg(0) == "installed") {
                // create_directories returns true when it made a folder and false when the folder
                // was already there, so the flag marks a folder of this run. Creation comes first
                // in the condition and happens outside the data folder too, but then the flag
                // stays unset.
                if (std::filesystem::create_directories(dir, error) && inData) madeGameFolder_ = true;
            } else if (arg(0) == "missing") {
                // A folder that is already absent is what the command asks for, so it passes
                // without reaching the refusal below.
                if (!std::filesystem::exists(dir, error)) break;
                if (!madeGameFolder_)
                    Fail("refusing to delete the game folder '" + dir +
                         "': " + (inData ? "this run did not make it" : "it is outside the data folder") +
                         "; a scenario only deletes a game folder that its own `game installed` made "
                         "inside the data folder");
                std::filesystem::remove_all(dir, error);
                // Cleared with the folder: if something else makes it again later, another `game
                // missing` must refuse to delete it.
                madeGameFolder_ = false;
            } else {
                Fail("expected 'installed' or 'missing', found '" + arg(0) + "'");
            }
            // Covers both creating and deleting. The calls report through an error code instead of
            // throwing, so that this message can name the folder.
            if (error) Fail("cannot change the game folder '" + dir + "': " + error.message());
            break;
        }

        case Verb::OpenerFails:
            // Tested before the narrowing to int: ParseWholeNumber has already ruled out negative
            // values, so what gets past here is 0 to 255 and fits.
            if (whole(0) > 255) Fail("an exit status runs from 0 to 255, found " + arg(0));
            host_.Opener().FailNext(static_cast<int>(whole(0)));
            break;
        case Verb::OpenerMissing:
            host_.Opener().MissingNext();
            break;
        case Verb::OpenerHangs:
            host_.Opener().HangNext();
            break;
        case Verb::PluginFails:
            host_.PluginFaults().FailNextApplyMod(arg(0));
            break;
        case Verb::ImportFails:
            host_.PluginFaults().FailNextImport(arg(0));
            break;
        case Verb::GamePack: {
            // Putting packs in place is left to a function from the host's options. Without one
            // the command fails, since later steps would otherwise run as if the pack were there.
            const auto& place = host_.Options().placeGamePack;
            if (!place) Fail("this host cannot put packs into the game's folder");
            // It replaces pack folders: never in a game folder that may be a person's own.
            const std::string& dir = app.Options().gameDir;
            if (!AbsoluteNormal(dir).starts_with(AbsoluteNormal(app.Paths().persistentDataPath) + "/"))
                Fail("refusing to write into the game folder '" + dir +
                     "': it is outside the data folder; a scenario puts packs only into a game folder "
                     "inside the data folder");
            try {
                const long long id = whole(0);
                // The id is read as a long long and must fit an int before the cast: 2147483648 is
                // refused here instead of turning into another id.
                if (id > std::numeric_limits<int>::max()) Fail("no mod has the id " + arg(0));
                place(app, static_cast<int>(id), *ParsePackVersion(arg(1)));
            } catch (const std::exception& e) {
                // Whatever the placing throws becomes a CommandFailed. The failure raised just
                // above for the id passes through here as well and keeps its text.
                Fail(e.what());
            }
            break;
        }
    }
}

void ScenarioRunner::Wait(double seconds) {
    // The clock advances by sums of the step, so allow for the rounding of those sums.
    constexpr double kSlack = 1e-9;
    // Elapsed time is measured from here, and frames run until it reaches the wait. With a step of
    // 0.1 from time 0, ten steps add up to 0.9999999999999999, so a wait of 1 would run an
    // eleventh frame without the slack. A wait between two steps runs the frame that passes it:
    // 0.25 takes three. A wait of 0 runs none.
    const double start = host_.Clock().Time();
    while (host_.Clock().Time() - start < seconds - kSlack) host_.RunFrame();
}

namespace {

// Turns a failed lookup into a failed command, with the scene's own explanation as the message.
// The reference should not be used after a frame, which may destroy the object.
engine::GameObject& FindOne(engine::Scene& scene, const std::string& path) {
    std::string error;
    auto* object = scene.Find(path, &error);
    if (!object) Fail(error);
    return *object;
}

engine::Vec2 TapPoint(const engine::GameObject& object) {
    auto* rect = object.Rect();
    if (!rect) Fail("'" + object.Path() + "' has no RectTransform to tap");
    // A tap is aimed at the middle of the object's rectangle, so another object covering that one
    // point is enough to take it.
    return rect->WorldCenter();
}

// Why a tap at the point would not reach the object, as far as can be told before the frame.
std::string Obstacle(engine::Scene& scene, const engine::GameObject& object, engine::Vec2 point) {
    // Gives the first reason that applies, from the object's own state outwards to what lies over
    // it; an empty text means none was found. The order matters for the message: an inactive
    // object would otherwise be reported as having nothing at its centre.
    if (!object.ActiveInHierarchy()) return "it is inactive";
    if (scene.GetInput().Blocked()) return "a full-screen ad covers the app";
    auto* hit = engine::EventSystem::Raycast(scene, point);
    if (!hit) return "nothing at its centre takes taps";
    if (!IsWithin(*hit, object)) return "'" + hit->Path() + "' is over it";
    if (!engine::InteractableInHierarchy(object)) return "it is not interactable";
    return {};
}

}  // namespace

// Does not check that the tap reaches the object: the scene decides what the point hits. A
// scenario proves the effect with a later expectation, whereas Toggle checks its own result.
void ScenarioRunner::Tap(const std::string& path) {
    auto& scene = host_.App().Scene();
    auto point = TapPoint(FindOne(scene, path));
    scene.GetInput().QueueTap(point);
    host_.RunFrame();
}

void ScenarioRunner::Toggle(const std::string& path, bool on) {
    auto& scene = host_.App().Scene();
    auto& object = FindOne(scene, path);
    auto* toggle = object.GetComponent<engine::Toggle>();
    if (!toggle) Fail("no Toggle on '" + object.Path() + "'");
    // A tap flips the toggle, so tapping one that is already right would leave it in the wrong
    // state.
    if (toggle->isOn == on) Fail("the toggle is already " + OnOff(on));
    auto point = TapPoint(object);
    // Worked out before the frame, because the tap may change what covers the object. It does not
    // fail the command by itself: it is added to the message only if the toggle ends up in the
    // wrong state.
    std::string obstacle = Obstacle(scene, object, point);
    if (obstacle.empty() && !toggle->interactable) obstacle = "it is not interactable";
    scene.GetInput().QueueTap(point);
    host_.RunFrame();

    // The frame may have destroyed the object: look it up again.
    auto* after = host_.App().Scene().Find(path);
    // Covers both an object that can no longer be found and one that has lost its Toggle.
    auto* now = after ? after->GetComponent<engine::Toggle>() : nullptr;
    if (!now) Fail("the toggle is gone after the tap");
    if (now->isOn != on)
        Fail("the tap left it " + OnOff(now->isOn) + (obstacle.empty() ? "" : ": " + obstacle));
}

void ScenarioRunner::ExpectFocus(const std::string& path) {
    auto& app = host_.App();
    const engine::GameObject* focused = app.Focus().Focused(app.Scene());
    // Built before the checks because each kind of failure below reports where the focus really
    // is.
    const std::string found = focused ? "the focus is on '" + focused->Path() + "'" : "nothing has the focus";
    // The word `none` is handled before any lookup, and asks that nothing has the focus.
    if (path == "none") {
        if (focused) Fail(found);
        return;
    }
    std::string error;
    const engine::GameObject* wanted = app.Scene().Find(path, &error);
    if (!wanted) Fail(error + " (" + found + ")");
    // Compares the objects themselves, so focus on a child of the wanted object does not count.
    if (wanted != focused) Fail(found);
}

void ScenarioRunner::ExpectActive(const std::string& path, bool active) {
    auto& object = FindOne(host_.App().Scene(), path);
    if (object.ActiveInHierarchy() == active) return;
    if (active) {
        // The loop runs on to the root, so `off` ends as the outermost object that is switched
        // off. For Canvas/Menu/Button with Menu and Canvas both off, the message names Canvas, the
        // one to look at first.
        const engine::GameObject* off = nullptr;
        for (const engine::GameObject* o = &object; o; o = o->Parent())
            if (!o->ActiveSelf()) off = o;
        // Reached when each object up to the root is switched on and the object is still inactive,
        // so there is no culprit to name.
        if (!off) Fail("it is inactive");
        Fail(off == &object ? "it is switched off" : "it is inactive: '" + off->Path() + "' is switched off");
    }
    Fail("it is active");
}

void ScenarioRunner::ExpectText(const std::string& path, const std::string& text) {
    auto& object = FindOne(host_.App().Scene(), path);
    auto* label = object.GetComponent<engine::TextLabel>();
    if (!label) Fail("no TextLabel on '" + object.Path() + "'");
    auto shown = label->PlainText();
    // The whole text must match exactly; a part of it is not enough.
    if (shown != text) Fail("it shows " + Quoted(shown));
}

// Looks for the text from the cursor on and moves the cursor past the match, so successive
// expectations must be met in order and by different lines. With the lines a, b, a, the first
// `expect log a` leaves the cursor at 1 and the second at 3; a third fails.
void ScenarioRunner::ExpectLog(const std::string& text) {
    auto lines = engine::Log::Lines();
    // Limits the cursor to the lines there are, so a log that has become shorter gives an empty
    // search instead of a read past its end.
    std::size_t from = std::min(logCursor_, lines.size());
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (lines[i].text.find(text) == std::string::npos) continue;
        logCursor_ = i + 1;
        return;
    }
    // Once the cursor has moved beyond the start, the line just before it tells the reader where
    // the search began. A position above the start is at least 1, so `from - 1` cannot wrap round.
    std::string since = from > logStart_ && from <= lines.size() ? "after " + Quoted(lines[from - 1].text)
                                                                 : std::string("since the start");
    // Dealt with first, so that the message below always has a latest line to quote.
    if (from == lines.size()) Fail("no log line was written " + since);
    Fail("none of the " + std::to_string(lines.size() - from) + " log lines " + since +
         " contains it; the latest: " + Quoted(lines.back().text));
}

void ScenarioRunner::ExpectNoLog(const std::string& text) {
    auto lines = engine::Log::Lines();
    // Searches from the start of the log, not from the cursor, so a line that an earlier `expect
    // log` matched still makes this fail.
    for (std::size_t i = std::min(logStart_, lines.size()); i < lines.size(); ++i)
        if (lines[i].text.find(text) != std::string::npos) Fail("the log has " + Quoted(lines[i].text));
}

void ScenarioRunner::ExpectPref(const std::string& key, const std::string& value) {
    auto& prefs = host_.App().Prefs();
    // Comes before HoldsInt, which would take an absent key for a string.
    if (!prefs.HasKey(key)) Fail("no preference '" + key + "' is stored");
    if (HoldsInt(prefs, key)) {
        int expected = 0;
        // The value must be a number as a whole: from_chars reads 3 from "3x" but stops at the x,
        // so the end test rejects it. An empty value or one too large for an int sets the error.
        // Numbers are compared, not spellings, so "03" matches 3.
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), expected);
        bool same =
            error == std::errc() && end == value.data() + value.size() && expected == prefs.GetInt(key);
        if (!same) Fail("it holds " + DescribePref(prefs, key));
    } else if (prefs.GetString(key) != value) {
        Fail("it holds " + DescribePref(prefs, key));
    }
}

void ScenarioRunner::ExpectNoPref(const std::string& key) {
    auto& prefs = host_.App().Prefs();
    if (prefs.HasKey(key)) Fail("it holds " + DescribePref(prefs, key));
}

void ScenarioRunner::ExpectFile(const std::string& path, bool present) {
    const fs::path full = fs::path(host_.App().Paths().persistentDataPath) / path;
    std::error_code error;
    // Asking with an error code makes an absent file an ordinary answer instead of an exception. A
    // folder at the path fails both forms: it is not a file for `expect file`, and it exists for
    // `expect no-file`.
    auto status = fs::status(full, error);
    if (present) {
        if (fs::is_regular_file(status)) return;
        Fail(fs::exists(status) ? "'" + full.string() + "' is not a file"
                                : "there is no file '" + full.string() + "'");
    }
    if (fs::exists(status)) Fail("'" + full.string() + "' exists");
}

void ScenarioRunner::ExpectOpened(const std::string& path) {
    // The wanted path and each opened one are brought to the same form, so `a/../b.txt` matches
    // b.txt. A match anywhere in the list is enough, whatever was opened after it.
    const std::string wanted = AbsoluteNormal(fs::path(host_.App().Paths().persistentDataPath) / path);
    auto files = host_.Opener().Files();
    for (const auto& file : files)
        if (AbsoluteNormal(file) == wanted) return;
    if (files.empty()) Fail("no file was opened");
    Fail("the files opened were " + Joined(files));
}

void ScenarioRunner::ExpectAddress(const std::string& url) {
    auto addresses = host_.Opener().Addresses();
    // Addresses are compared letter for letter, with none of the normalising that file paths get.
    for (const auto& address : addresses)
        if (address == url) return;
    if (addresses.empty()) Fail("no address was opened");
    Fail("the addresses opened were " + Joined(addresses));
}

void ScenarioRunner::SetNextNativeAd(const ScenarioCommand& command) {
    // Starts from a full set of test assets, so an asset that the command does not name keeps its
    // test value.
    auto assets = platform::ads::MakeTestNativeAdAssets(0);
    // Copied out before the loop, because `images` replaces the list it comes from.
    const auto testImage = assets.images.empty() ? engine::Texture() : assets.images.front();
    for (const auto& argument : command.args) {
        // Throws on a bad argument before anything reaches the ads, so a failed command leaves the
        // next native ad unchanged.
        auto asset = ParseNativeAssetArgument(argument);
        if (asset.name == "headline") assets.headline = asset.value;
        if (asset.name == "store") assets.store = asset.value;
        if (asset.name == "body") assets.body = asset.value;
        if (asset.name == "cta") assets.callToAction = asset.value;
        // Only `none` changes the icon; with any other value the test icon stays.
        if (asset.name == "icon" && !asset.value) assets.icon = nullptr;
        // `images=3` gives three copies of the test image, and `images=none` an empty list.
        if (asset.name == "images")
            assets.images.assign(
                asset.value ? static_cast<std::size_t>(Checked(ParseWholeNumber(*asset.value), *asset.value))
                            : 0,
                testImage);
        if (asset.name == "registrations") assets.failRegistrations = asset.value == "fail";
    }
    host_.App().Ads().SetNextNativeAd(std::move(assets));
}

namespace {

void DumpObject(std::ostream& out, const engine::GameObject& object) {
    // Leaving here skips the children too, which loses no active object: below an inactive one
    // nothing is active in the hierarchy.
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
    out << "  " << object.Path() << " [";
    bool first = true;
    for (const auto& component : object.Components()) {
        // Passed over before `first` is cleared, so a destroyed component at the front leaves no
        // stray comma.
        if (component->IsDestroyed()) continue;
        out << (first ? "" : ", ") << component->TypeName();
        first = false;
        if (auto* label = dynamic_cast<const engine::TextLabel*>(component.get()))
            out << " " << Quoted(label->PlainText());
        if (auto* toggle = dynamic_cast<const engine::Toggle*>(component.get()))
            out << " " << OnOff(toggle->isOn);
    }
    out << "]\n";
    // Children follow their parent, each with its full path, so lines can be read or searched on
    // their own.
    for (const auto& child : object.Children()) DumpObject(out, *child);
}

}  // namespace

void ScenarioRunner::Dump(const ScenarioCommand& command) {
    auto& app = host_.App();
    // The time is written with three decimals, so 1.5 shows as 1.500 s.
    out_ << "== dump at " << file_ << ":" << command.line << ": frame " << app.Scene().FrameCount() << ", "
         << std::fixed << std::setprecision(3) << host_.Clock().Time() << " s" << std::defaultfloat << "\n";
    out_ << "active objects:\n";
    for (const auto& root : app.Scene().Roots()) DumpObject(out_, *root);

    // The store lists no keys; its file holds every key it has saved.
    out_ << "preferences (" << app.Prefs().Path() << "):\n";
    // Read as the store reads it: whatever another program may have put there meanwhile (a pipe, a huge
    // file) is no file of the store's, and shows as none.
    std::string text;
    try {
        text = platform::FileSystem::ReadAllText(app.Prefs().Path(), platform::ReadLimits{}.preferencesBytes,
                                                 platform::FileSystem::Links::Refuse);
    } catch (const std::exception&) {
    }
    // With exceptions switched off, text that is not JSON gives a discarded value, which is not an
    // object. An unreadable file leaves the text empty and ends the same way, so the dump goes on
    // and shows "(none)".
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    bool anyPref = false;
    if (document.is_object()) {
        for (const auto& [key, value] : document.items()) {
            // The file supplies the names and the store the values. A key that the store no longer
            // has is left out, even if the file still lists it.
            if (!app.Prefs().HasKey(key)) continue;
            out_ << "  " << key << " = " << PrefValue(app.Prefs(), key) << "\n";
            anyPref = true;
        }
    }
    if (!anyPref) out_ << "  (none)\n";

    out_ << "log:\n";
    auto lines = engine::Log::Lines();
    // The dump covers the log from the run's start, including lines already matched by
    // expectations.
    const std::size_t first = std::min(logStart_, lines.size());
    for (std::size_t i = first; i < lines.size(); ++i)
        out_ << "  [" << engine::LevelName(lines[i].level) << "] " << lines[i].text << "\n";
    if (first == lines.size()) out_ << "  (none)\n";
}

// Works on its own copy, so the caller's options stay as they were. Choices already made in the
// options win over the directives. Paths are taken from the scenario's folder, not the current
// one: in tests/menu.txt, `# layout: ../ui/main.json` gives ui/main.json.
HeadlessOptions ApplyDirectives(HeadlessOptions options, const Scenario& scenario) {
    const fs::path base = fs::path(scenario.file).parent_path();
    if (!scenario.layoutDirective.empty() && options.app.layoutFile.empty())
        options.app.layoutFile = (base / scenario.layoutDirective).lexically_normal().string();
    if (!scenario.assetsDirective.empty() && !options.assetsExplicit)
        options.app.assetsDir = (base / scenario.assetsDirective).lexically_normal().string();
    return options;
}

int RunHeadlessScenario(const HeadlessOptions& options, const host::AppCatalogue& catalogue) {
    return RunHeadlessScenario(options, catalogue, std::cout, std::cerr);
}

int RunHeadlessScenario(const HeadlessOptions& options, const host::AppCatalogue& catalogue,
                        std::ostream& out, std::ostream& err) {
    // Set before parsing and before the host is built, so that it applies to their log lines too.
    engine::Log::SetSinkLevel(engine::Log::TerminalLevel(options.verbose));
    try {
        if (options.scenarioFile.empty()) {
            err << "addon-installer: no scenario file was given\n";
            return 1;
        }
        // Parsing comes before the host exists, so a misspelt command ends the run before any app
        // has started.
        const Scenario scenario =
            ScenarioParser::ParseFile(options.scenarioFile, options.app.files.scenarioBytes);
        // Declared before the host so that it captures lines written while the host is being
        // built, and is destroyed after it. Lines are kept only for a scenario that reads them,
        // which spares a long run the memory.
        const engine::ScopedLogCapture capture(scenario.ReadsLog());
        HeadlessHost host(ApplyDirectives(options, scenario), catalogue);
        ScenarioRunner runner(host, out, err);
        return runner.Run(scenario);
    } catch (const std::exception& e) {
        // Reached by errors from parsing or from building the host, as Run reports those of
        // commands itself. A ScenarioError already carries its file and line, so nothing is added.
        err << e.what() << "\n";
        return 1;
    }
}

}  // namespace headless
