// ScenarioParser: turns the text of a scenario into commands, checking every command's words and
// arguments first, so that a misspelt line fails before anything runs. It only reads the text it is
// given: it never touches an app or the file system (ParseFile reads the one file and no more).
//
// A line is one command; `#` outside double quotes starts a comment; blank lines are ignored.
// Arguments are separated by spaces or tabs. Double quotes may wrap an argument or part of one
// (`headline="Hi there"` is one argument); inside them \" is a quote and \\ a backslash. Comment
// lines before the first command may carry the directives `# layout: PATH` and `# assets: DIR`.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input.h"
#include "platform/files/read_limits.h"

namespace headless {

struct ScenarioArgument {
    std::string text;
    bool quoted = false;  // some part of it was written in double quotes

    bool operator==(const ScenarioArgument&) const = default;
};

enum class Verb {
    Frames,
    Wait,
    Tap,
    Toggle,
    Back,
    Key,
    Pause,
    Resume,
    Random,
    Clock,
    Restart,
    Dump,
    Screenshot,
    Memory,
    ExpectActive,
    ExpectInactive,
    ExpectText,
    ExpectLog,
    ExpectNoLog,
    ExpectPref,
    ExpectNoPref,
    ExpectFile,
    ExpectNoFile,
    ExpectOpened,
    ExpectAddress,
    ExpectSounds,
    ExpectFocus,
    AdsManual,
    AdsInit,
    AdsLoadOk,
    AdsLoadFail,
    AdsDisplayFail,
    AdsReward,
    AdsClose,
    AdsNative,
    AdsNativeFail,
    ExpectAd,
    ExpectNoAd,
    ExpectAdCount,
    ExpectBanner,
    ReviewFailRequest,
    ReviewFailLaunch,
    Game,
    OpenerFails,
    OpenerMissing,
    OpenerHangs,
    PluginFails,
    ImportFails,
    GamePack,
};

struct ScenarioCommand {
    int line = 0;  // 1-based line of the file
    Verb verb = Verb::Frames;
    std::string text;                    // the line as written, without its comment and outer blanks
    std::vector<ScenarioArgument> args;  // what follows the command's words
};

struct Scenario {
    std::string file;             // names the scenario in messages
    std::string layoutDirective;  // `# layout:` as written (empty when absent)
    std::string assetsDirective;  // `# assets:` as written (empty when absent)
    std::vector<ScenarioCommand> commands;

    // Whether a command reads the debug log (`expect log`, `expect no-log`, `dump`): only then does
    // a run need to keep its lines.
    bool ReadsLog() const;
};

// "<file>:<line>: <what is wrong>", with line 0 (and no line in the text) when the fault is the file's.
class ScenarioError : public std::runtime_error {
  public:
    ScenarioError(const std::string& file, int line, const std::string& reason);

    int Line() const { return line_; }
    const std::string& Reason() const { return reason_; }

  private:
    int line_;
    std::string reason_;
};

class ScenarioParser {
  public:
    // Throws ScenarioError at the first line that cannot be parsed or checked.
    static Scenario Parse(std::string_view text, const std::string& file);
    // The file must be a regular file of at most `byteLimit` bytes.
    static Scenario ParseFile(const std::string& path,
                              std::uint64_t byteLimit = platform::ReadLimits{}.scenarioBytes);
};

// Argument forms shared by the parser's checks and the runner (which reads what the parser checked).
std::optional<long long> ParseWholeNumber(std::string_view text);  // 0 or more
std::optional<double> ParseFiniteNumber(std::string_view text);
// A `key` argument: tab, shift-tab, up, down, left, right, enter or space.
std::optional<engine::NavKey> ParseKeyName(std::string_view text);
// "MAJOR.MINOR.PATCH", each a whole number that fits an int: a pack's header version.
std::optional<std::array<int, 3>> ParsePackVersion(std::string_view text);

// One `ads native` argument, NAME=VALUE, NAME one of icon, headline, store, body, cta, images,
// registrations. An unquoted `none` is an absent asset; a quoted "none" is that text.
struct NativeAssetArgument {
    std::string name;
    std::optional<std::string> value;  // nullopt: none
};
// Throws std::invalid_argument saying what is wrong with the argument.
NativeAssetArgument ParseNativeAssetArgument(const ScenarioArgument& argument);

}  // namespace headless
