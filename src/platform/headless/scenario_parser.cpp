/*
 * Turns scenario text into a list of checked commands, one per line, and stops at the first error
 * with a ScenarioError naming the file and line. Each line is first tried as a directive, then
 * split into words, matched against the table of commands and checked argument by argument. The
 * table drives matching, argument counts and usage messages alike. The small public parsers serve
 * as the argument checks, and commands keep their arguments as text, so other code can convert an
 * accepted argument with the same parser.
 */
#include "platform/headless/scenario_parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/ads/ad_types.h"
#include "platform/files/file_system.h"
#include "platform/files/io_error.h"
#include "platform/review/review_error_code.h"

namespace headless {

namespace {

// What an argument in a given place must be; each kind has one check and one message.
enum class Kind {
    // Accepts anything, including an empty quoted text; commands that take a fixed word under this
    // kind get no check of that word here.
    Text,
    Whole,
    Seconds,
    // Unlike Seconds this may be negative, as in "clock -3600".
    SignedSeconds,
    Draw,
    OnOff,
    Format,
    FullScreenFormat,
    LoadsShows,
    ShownHidden,
    ReviewCode,
    // One NAME=VALUE pair; the values allowed depend on the name.
    NativeAsset,
    KeyName,
    PackVersion
};

// One row of the command table. Places beyond `required` are optional: "ads manual" has one kind
// and requires none, so it may stand alone or take on or off. The views point at string literals,
// which outlive the table.
struct Spec {
    std::string_view words;  // the command's own words, e.g. "expect ad-count"
    Verb verb;
    std::string_view usage;
    std::vector<Kind> kinds;   // one per argument place
    std::size_t required;      // how many of those must be given
    std::optional<Kind> rest;  // any number of further arguments of this kind
    std::size_t restMin = 0;   // of which at least this many
};

// The table is built once, on the first call. The order of the rows does not affect which command
// matches, because FindSpec prefers the longest; it does set the order of the subcommands listed
// in error messages.
const std::vector<Spec>& Specs() {
    using K = Kind;
    static const std::vector<Spec> specs = {
        {"frames", Verb::Frames, "frames N", {K::Whole}, 1, {}},
        {"wait", Verb::Wait, "wait SECONDS", {K::Seconds}, 1, {}},
        {"tap", Verb::Tap, "tap PATH", {K::Text}, 1, {}},
        {"toggle", Verb::Toggle, "toggle PATH on|off", {K::Text, K::OnOff}, 2, {}},
        {"back", Verb::Back, "back", {}, 0, {}},
        {"key", Verb::Key, "key tab|shift-tab|up|down|left|right|enter|space", {K::KeyName}, 1, {}},
        {"pause", Verb::Pause, "pause", {}, 0, {}},
        {"resume", Verb::Resume, "resume", {}, 0, {}},
        {"random", Verb::Random, "random R ...", {}, 0, K::Draw, 1},
        {"clock", Verb::Clock, "clock SECONDS", {K::SignedSeconds}, 1, {}},
        {"restart", Verb::Restart, "restart", {}, 0, {}},
        {"dump", Verb::Dump, "dump", {}, 0, {}},
        {"screenshot", Verb::Screenshot, "screenshot FILE", {K::Text}, 1, {}},
        {"memory", Verb::Memory, "memory LABEL", {K::Text}, 1, {}},
        {"expect active", Verb::ExpectActive, "expect active PATH", {K::Text}, 1, {}},
        {"expect inactive", Verb::ExpectInactive, "expect inactive PATH", {K::Text}, 1, {}},
        {"expect text", Verb::ExpectText, "expect text PATH \"TEXT\"", {K::Text, K::Text}, 2, {}},
        {"expect log", Verb::ExpectLog, "expect log \"TEXT\"", {K::Text}, 1, {}},
        {"expect no-log", Verb::ExpectNoLog, "expect no-log \"TEXT\"", {K::Text}, 1, {}},
        {"expect pref", Verb::ExpectPref, "expect pref KEY VALUE", {K::Text, K::Text}, 2, {}},
        {"expect no-pref", Verb::ExpectNoPref, "expect no-pref KEY", {K::Text}, 1, {}},
        {"expect file", Verb::ExpectFile, "expect file PATH", {K::Text}, 1, {}},
        {"expect no-file", Verb::ExpectNoFile, "expect no-file PATH", {K::Text}, 1, {}},
        {"expect opened", Verb::ExpectOpened, "expect opened PATH", {K::Text}, 1, {}},
        {"expect address", Verb::ExpectAddress, "expect address URL", {K::Text}, 1, {}},
        {"expect sounds", Verb::ExpectSounds, "expect sounds N", {K::Whole}, 1, {}},
        {"expect focus", Verb::ExpectFocus, "expect focus PATH|none", {K::Text}, 1, {}},
        {"expect ad", Verb::ExpectAd, "expect ad FORMAT", {K::FullScreenFormat}, 1, {}},
        {"expect no-ad", Verb::ExpectNoAd, "expect no-ad", {}, 0, {}},
        {"expect ad-count",
         Verb::ExpectAdCount,
         "expect ad-count FORMAT loads|shows|clicks N",
         {K::Format, K::LoadsShows, K::Whole},
         3,
         {}},
        {"expect banner", Verb::ExpectBanner, "expect banner shown|hidden", {K::ShownHidden}, 1, {}},
        {"ads manual", Verb::AdsManual, "ads manual [on|off]", {K::OnOff}, 0, {}},
        {"ads init", Verb::AdsInit, "ads init", {}, 0, {}},
        {"ads load-ok", Verb::AdsLoadOk, "ads load-ok FORMAT", {K::Format}, 1, {}},
        {"ads load-fail", Verb::AdsLoadFail, "ads load-fail FORMAT", {K::Format}, 1, {}},
        {"ads display-fail", Verb::AdsDisplayFail, "ads display-fail FORMAT", {K::FullScreenFormat}, 1, {}},
        {"ads reward", Verb::AdsReward, "ads reward", {}, 0, {}},
        {"ads close", Verb::AdsClose, "ads close", {}, 0, {}},
        {"ads native", Verb::AdsNative, "ads native [NAME=VALUE ...]", {}, 0, K::NativeAsset, 0},
        {"ads native-fail", Verb::AdsNativeFail, "ads native-fail", {}, 0, {}},
        {"review fail-request", Verb::ReviewFailRequest, "review fail-request CODE", {K::ReviewCode}, 1, {}},
        {"review fail-launch", Verb::ReviewFailLaunch, "review fail-launch CODE", {K::ReviewCode}, 1, {}},
        {"game", Verb::Game, "game installed|missing", {K::Text}, 1, {}},
        {"opener fails", Verb::OpenerFails, "opener fails CODE", {K::Whole}, 1, {}},
        {"opener missing", Verb::OpenerMissing, "opener missing", {}, 0, {}},
        {"opener hangs", Verb::OpenerHangs, "opener hangs", {}, 0, {}},
        {"plugin fails", Verb::PluginFails, "plugin fails \"TEXT\"", {K::Text}, 1, {}},
        {"import fails", Verb::ImportFails, "import fails \"TEXT\"", {K::Text}, 1, {}},
        {"game pack", Verb::GamePack, "game pack ID VERSION", {K::Whole, K::PackVersion}, 2, {}},
    };
    return specs;
}

std::string Quote(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// The codes are listed by hand, so a new one must be added here to appear in the message.
std::string ReviewCodeNames() {
    using platform::review::ReviewErrorCode;
    std::string names;
    for (auto code : {ReviewErrorCode::NoError, ReviewErrorCode::PlayStoreNotFound,
                      ReviewErrorCode::InvalidRequest, ReviewErrorCode::InternalError,
                      ReviewErrorCode::NetworkError, ReviewErrorCode::ServiceUnavailable}) {
        if (!names.empty()) names += ", ";
        names += platform::review::ToString(code);
    }
    return names;
}

// What is wrong with one argument of a kind, or an empty string.
std::string CheckArgument(Kind kind, const ScenarioArgument& argument) {
    const std::string& a = argument.text;
    auto found = [&](std::string expected) { return "expected " + expected + ", found " + Quote(a); };
    switch (kind) {
        case Kind::Text:
            return {};
        case Kind::Whole:
            return ParseWholeNumber(a) ? std::string() : found("a whole number of 0 or more");
        case Kind::Seconds: {
            auto value = ParseFiniteNumber(a);
            return value && *value >= 0 ? std::string() : found("a number of seconds of 0 or more");
        }
        case Kind::SignedSeconds:
            return ParseFiniteNumber(a) ? std::string() : found("a number of seconds");
        case Kind::Draw: {
            auto value = ParseFiniteNumber(a);
            return value && *value >= 0 && *value <= 1 ? std::string() : found("a draw from 0 to 1");
        }
        case Kind::OnOff:
            return a == "on" || a == "off" ? std::string() : found("on or off");
        case Kind::Format:
            return platform::ads::ParseAdFormat(a)
                       ? std::string()
                       : found("an ad format (interstitial, rewarded, appopen, banner, native)");
        case Kind::FullScreenFormat: {
            // A format that parses but is not full-screen is refused with the same message as an
            // unknown word.
            auto format = platform::ads::ParseAdFormat(a);
            return format && platform::ads::IsFullScreen(*format)
                       ? std::string()
                       : found("a full-screen ad format (interstitial, rewarded, appopen)");
        }
        case Kind::LoadsShows:
            return a == "loads" || a == "shows" || a == "clicks" ? std::string()
                                                                 : found("loads, shows or clicks");
        case Kind::ShownHidden:
            return a == "shown" || a == "hidden" ? std::string() : found("shown or hidden");
        case Kind::ReviewCode:
            return platform::review::ParseReviewErrorCode(a)
                       ? std::string()
                       : found("a review error code (" + ReviewCodeNames() + ")");
        case Kind::KeyName:
            return ParseKeyName(a) ? std::string()
                                   : found("a key (tab, shift-tab, up, down, left, right, enter, space)");
        case Kind::PackVersion:
            return ParsePackVersion(a) ? std::string()
                                       : found("a pack version of three whole numbers, like 1.0.0");
        case Kind::NativeAsset:
            // Parsed only for its errors, and the result is dropped. The exception text already
            // names what was found, so it is returned as it is.
            try {
                ParseNativeAssetArgument(argument);
                return {};
            } catch (const std::invalid_argument& e) {
                return e.what();
            }
    }
    return {};
}

// Returns a view into the same characters, so it lives no longer than its input. The carriage
// return counts as blank, which lets files with CRLF line ends parse alike.
std::string_view Trim(std::string_view text) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The words own their characters, but `text` is a view into the line given to Split and must not
// outlive it.
struct SplitLine {
    std::vector<ScenarioArgument> words;
    std::string_view text;  // before the comment, trimmed
};

// Throws std::invalid_argument for a bad quote or escape.
SplitLine Split(std::string_view line) {
    SplitLine out;
    ScenarioArgument current;
    // Kept apart from the word's text so that "" in quotes still yields an argument, an empty one.
    bool inWord = false;
    std::size_t end = line.size();
    auto finish = [&] {
        if (inWord) out.words.push_back(std::move(current));
        // The moved-from word is reset in full, which also clears its `quoted` flag before the
        // next word begins.
        current = {};
        inWord = false;
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            finish();
        } else if (c == '#') {
            // An unquoted # ends the line even in the middle of a word: tap a#b has the single
            // argument a. Inside quotes the loop below consumes it as text.
            end = i;
            break;
        } else if (c == '"') {
            // Quotes do not end a word that touches them: ab"c d"e becomes the one word "abc de",
            // and the whole word counts as quoted.
            inWord = true;
            current.quoted = true;
            bool closed = false;
            for (++i; i < line.size(); ++i) {
                if (line[i] == '"') {
                    closed = true;
                    break;
                }
                if (line[i] == '\\') {
                    // A backslash at the very end of the line leaves `closed` false, so it is
                    // reported as an unclosed quote.
                    if (i + 1 == line.size()) break;
                    char next = line[++i];
                    if (next != '"' && next != '\\')
                        throw std::invalid_argument(std::string("unknown escape \\") + next +
                                                    " in quotes (only \\\" and \\\\ are escapes)");
                    current.text += next;
                } else {
                    current.text += line[i];
                }
            }
            if (!closed) throw std::invalid_argument("a double quote is not closed");
        } else {
            inWord = true;
            current.text += c;
        }
    }
    // The last word has no blank after it to finish it.
    finish();
    // The command as typed, with its quotes and spacing, for use in messages.
    out.text = Trim(line.substr(0, end));
    return out;
}

// A comment line's directive name and value, if it is one.
std::optional<std::pair<std::string_view, std::string_view>> Directive(std::string_view line) {
    // Blanks around the # are optional, but the colon must touch the name: "#layout: a.json" gives
    // layout and a.json, while "# layout : a.json" is an ordinary comment. An empty value is
    // returned as such, and Parse refuses it.
    line = Trim(line);
    if (line.empty() || line.front() != '#') return std::nullopt;
    line = Trim(line.substr(1));
    for (std::string_view name : {"layout", "assets"}) {
        // The size test comes first because the character after the name is read on the same line.
        if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == ':')
            return std::pair{name, Trim(line.substr(name.size() + 1))};
    }
    return std::nullopt;
}

// Finds the row whose own words match the most leading words of the line, and sets `used` to that
// number; without a match `used` is left alone. For "game pack 3 1.0.0" both "game" and "game
// pack" match; the second wins with 2, leaving 3 and 1.0.0 as arguments.
const Spec* FindSpec(const std::vector<ScenarioArgument>& words, std::size_t& used) {
    const Spec* best = nullptr;
    for (const auto& spec : Specs()) {
        std::size_t n = 0;
        std::string_view rest = spec.words;
        bool match = true;
        while (!rest.empty()) {
            auto space = rest.find(' ');
            auto word = rest.substr(0, space);
            // Words are compared whole, so the row "expect ad" does not match a line starting with
            // "expect ad-count".
            if (n >= words.size() || words[n].text != word) {
                match = false;
                break;
            }
            ++n;
            rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        }
        if (match && (!best || n > used)) {
            best = &spec;
            used = n;
        }
    }
    return best;
}

// Needs at least one word. A lone "expect" is answered with the list of what may follow it,
// "expect foo" is named in full with the same list, and a first word that begins no multi-word
// command is reported by itself.
std::string UnknownCommand(const std::vector<ScenarioArgument>& words) {
    const std::string& first = words[0].text;
    std::string subcommands;
    for (const auto& spec : Specs()) {
        auto space = spec.words.find(' ');
        if (space == std::string_view::npos || spec.words.substr(0, space) != first) continue;
        if (!subcommands.empty()) subcommands += ", ";
        subcommands += spec.words.substr(space + 1);
    }
    if (subcommands.empty() || words.size() < 2) {
        if (!subcommands.empty()) return Quote(first) + " needs one of: " + subcommands;
        return "unknown command " + Quote(first);
    }
    return "unknown command " + Quote(first + " " + words[1].text) + " (" + first + " takes: " + subcommands +
           ")";
}

}  // namespace

ScenarioError::ScenarioError(const std::string& file, int line, const std::string& reason)
    : std::runtime_error(file + ":" + (line > 0 ? std::to_string(line) + ": " : std::string(" ")) + reason),
      line_(line),
      reason_(reason) {}

std::optional<long long> ParseWholeNumber(std::string_view text) {
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end is compared to refuse
    // "12x". It also accepts a minus sign, hence the test for negatives, and a number too large
    // for long long comes back as an error.
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

std::optional<std::array<int, 3>> ParsePackVersion(std::string_view text) {
    std::array<int, 3> version{};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (std::size_t i = 0; i < version.size(); ++i) {
        if (i > 0) {
            if (at == end || *at != '.') return std::nullopt;
            ++at;
        }
        // Demanding a digit keeps out a minus sign, which from_chars would accept for an int.
        if (at == end || *at < '0' || *at > '9') return std::nullopt;
        auto [next, error] = std::from_chars(at, end, version[i]);
        // A digit is known to be there, so the error left to catch is a number too large for int.
        if (error != std::errc()) return std::nullopt;
        at = next;
    }
    if (at != end) return std::nullopt;
    return version;
}

std::optional<double> ParseFiniteNumber(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan", which would slip into times and draws without the
    // isfinite test. Exponents such as 1e3 are accepted, a leading plus sign is not.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<engine::NavKey> ParseKeyName(std::string_view text) {
    using engine::NavKey;
    static constexpr std::pair<std::string_view, NavKey> kKeys[] = {
        {"tab", NavKey::Next},       {"shift-tab", NavKey::Previous}, {"up", NavKey::Up},
        {"down", NavKey::Down},      {"left", NavKey::Left},          {"right", NavKey::Right},
        {"enter", NavKey::Activate}, {"space", NavKey::Activate},
    };
    for (const auto& [name, key] : kKeys)
        if (text == name) return key;
    return std::nullopt;
}

NativeAssetArgument ParseNativeAssetArgument(const ScenarioArgument& argument) {
    // Only the first equals sign splits the argument, so headline=a=b has the value "a=b".
    auto equals = argument.text.find('=');
    if (equals == std::string::npos || equals == 0)
        throw std::invalid_argument("expected NAME=VALUE, found " + Quote(argument.text));
    NativeAssetArgument out;
    out.name = argument.text.substr(0, equals);
    std::string value = argument.text.substr(equals + 1);
    // `none` written without quotes is the absent asset; quoted, it is a text like any other.
    bool none = value == "none" && !argument.quoted;
    if (!none) out.value = value;

    // The text assets take any value, an empty one included, so there is nothing further to check.
    if (out.name == "headline" || out.name == "store" || out.name == "body" || out.name == "cta") return out;
    if (out.name == "icon") {
        if (none || value == "test") return out;
        throw std::invalid_argument("icon is none or test, found " + Quote(value));
    }
    if (out.name == "images") {
        if (none || ParseWholeNumber(value)) return out;
        throw std::invalid_argument("images is none or a whole number, found " + Quote(value));
    }
    if (out.name == "registrations") {
        // An unquoted none has no special meaning for this name and is refused like any other
        // word.
        if (value == "ok" || value == "fail") return out;
        throw std::invalid_argument("registrations is ok or fail, found " + Quote(value));
    }
    throw std::invalid_argument("unknown native ad asset " + Quote(out.name) +
                                " (icon, headline, store, body, cta, images, registrations)");
}

Scenario ScenarioParser::Parse(std::string_view text, const std::string& file) {
    Scenario scenario;
    scenario.file = file;
    // A leading UTF-8 byte order mark would otherwise become part of the first word and make that
    // command unknown.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    int lineNumber = 0;
    std::size_t start = 0;
    // The last line needs no newline: its end is the text's size, which puts `start` one past it
    // and ends the loop. A text ending in a newline yields one more, empty line, which is skipped
    // below.
    while (start <= text.size()) {
        auto newline = text.find('\n', start);
        if (newline == std::string_view::npos) newline = text.size();
        std::string_view line = text.substr(start, newline - start);
        start = newline + 1;
        ++lineNumber;

        // Directives are tried before splitting, because Split would drop them as comments.
        if (auto directive = Directive(line)) {
            auto [name, value] = *directive;
            std::string& slot = name == "layout" ? scenario.layoutDirective : scenario.assetsDirective;
            std::string what = "the `# " + std::string(name) + ":` directive";
            if (!scenario.commands.empty())
                throw ScenarioError(file, lineNumber, what + " must come before the first command");
            if (value.empty()) throw ScenarioError(file, lineNumber, what + " names no path");
            // A filled slot is enough to show a repeat, since an empty value has just been
            // refused.
            if (!slot.empty()) throw ScenarioError(file, lineNumber, what + " is given twice");
            slot = value;
            continue;
        }

        SplitLine split;
        try {
            split = Split(line);
        } catch (const std::invalid_argument& e) {
            // Split gave no result, so the message quotes the trimmed line itself, comment
            // included.
            throw ScenarioError(file, lineNumber, std::string(Trim(line)) + ": " + e.what());
        }
        if (split.words.empty()) continue;

        std::string commandText(split.text);
        // It throws on each call, so the code after a failed check does not run; in particular
        // `spec` is not null once the lookup below has passed.
        auto fail = [&](const std::string& what) {
            throw ScenarioError(file, lineNumber, commandText + ": " + what);
        };
        std::size_t used = 0;
        const Spec* spec = FindSpec(split.words, used);
        if (!spec) fail(UnknownCommand(split.words));

        ScenarioCommand command;
        command.line = lineNumber;
        command.verb = spec->verb;
        command.text = commandText;
        command.args.assign(split.words.begin() + static_cast<std::ptrdiff_t>(used), split.words.end());

        const auto& args = command.args;
        // With a `rest` kind the fixed places must all be filled and restMin more given: "random"
        // alone is too few (0 against 0 + 1), while "ads native" alone passes because its restMin
        // is 0.
        bool tooFew =
            args.size() < spec->required || (spec->rest && args.size() < spec->kinds.size() + spec->restMin);
        bool tooMany = !spec->rest && args.size() > spec->kinds.size();
        if (tooFew || tooMany) fail("wrong number of arguments; usage: " + std::string(spec->usage));
        for (std::size_t i = 0; i < args.size(); ++i) {
            // An index beyond the fixed places occurs only when the row has a `rest` kind, because
            // tooMany has refused the others; that makes the dereference valid.
            Kind kind = i < spec->kinds.size() ? spec->kinds[i] : *spec->rest;
            if (auto problem = CheckArgument(kind, args[i]); !problem.empty()) fail(problem);
        }
        scenario.commands.push_back(std::move(command));
    }
    return scenario;
}

Scenario ScenarioParser::ParseFile(const std::string& path, std::uint64_t byteLimit) {
    std::string text;
    try {
        text = platform::FileSystem::ReadAllText(path, byteLimit);
    } catch (const platform::IoError& error) {
        // A read failure is turned into a ScenarioError, so callers handle one type for an
        // unreadable file and a bad line alike.
        throw ScenarioError(path, 0, "cannot " + error.Operation() + " the scenario file: " + error.Why());
    }
    return Parse(text, path);
}

// Dump counts as well as the two log expectations. A new verb that needs the log has to be added
// here.
bool Scenario::ReadsLog() const {
    return std::any_of(commands.begin(), commands.end(), [](const ScenarioCommand& command) {
        return command.verb == Verb::ExpectLog || command.verb == Verb::ExpectNoLog ||
               command.verb == Verb::Dump;
    });
}

}  // namespace headless
