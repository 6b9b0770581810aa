/*
 * Feeds short scenario texts to ScenarioParser and checks what comes back: commands with verb,
 * arguments, source text and line number, the directives above them, or a ScenarioError that
 * carries a line and a message. Most cases sit in tables run under SCOPED_TRACE, so a failure
 * names its case. ParseNativeAssetArgument and ParseKeyName, which read single arguments, are
 * called directly as well. No host or app is made here; the sole test that touches the disk uses a
 * temporary folder.
 */
#include "platform/headless/scenario_parser.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

namespace headless {
namespace {

// Keeps just the text of the arguments, so that a table can list plain strings; whether an
// argument was quoted is checked on its own in MarksArgumentsWrittenInQuotes.
std::vector<std::string> Texts(const ScenarioCommand& command) {
    std::vector<std::string> out;
    for (const auto& a : command.args) out.push_back(a.text);
    return out;
}

// Args holds the values after quotes and escapes are resolved, while text holds the command as
// written, less outer blanks and any comment. For `expect log "item #3" # but this is a comment`
// the argument is `item #3`, yet text still has the quotes. The blanks inside `tap
// Canvas/Menu/Play` stay in text too, because error messages quote it.
TEST(ScenarioParser, SplitsLinesIntoCommandsAndArguments) {
    struct Case {
        const char* name;
        const char* line;
        Verb verb;
        std::vector<std::string> args;
        std::string text;
    } cases[] = {
        {"plain", "frames 10", Verb::Frames, {"10"}, "frames 10"},
        {"blanks around and between",
         "  \ttap   Canvas/Menu/Play\t ",
         Verb::Tap,
         {"Canvas/Menu/Play"},
         "tap   Canvas/Menu/Play"},
        {"two-word command",
         "expect inactive Canvas/Popup",
         Verb::ExpectInactive,
         {"Canvas/Popup"},
         "expect inactive Canvas/Popup"},
        {"quoted argument with spaces",
         "expect text Canvas/Title \"Add-ons for you\"",
         Verb::ExpectText,
         {"Canvas/Title", "Add-ons for you"},
         "expect text Canvas/Title \"Add-ons for you\""},
        {"escaped quote and backslash",
         R"(expect log "say \"hi\" \\ bye")",
         Verb::ExpectLog,
         {R"(say "hi" \ bye)"},
         R"(expect log "say \"hi\" \\ bye")"},
        {"empty quoted argument", "expect text A \"\"", Verb::ExpectText, {"A", ""}, "expect text A \"\""},
        {"comment after a command", "back # leave the page", Verb::Back, {}, "back"},
        {"hash inside quotes is text",
         "expect log \"item #3\" # but this is a comment",
         Verb::ExpectLog,
         {"item #3"},
         "expect log \"item #3\""},
        {"hash glued to a word starts a comment", "frames 5#x", Verb::Frames, {"5"}, "frames 5"},
        {"quotes inside a word join it",
         "ads native headline=\"Hi there\" cta=none",
         Verb::AdsNative,
         {"headline=Hi there", "cta=none"},
         "ads native headline=\"Hi there\" cta=none"},
        {"longest command wins", "ads native-fail", Verb::AdsNativeFail, {}, "ads native-fail"},
        {"optional argument left out", "ads manual", Verb::AdsManual, {}, "ads manual"},
        {"variadic draws", "random 0 0.5 1", Verb::Random, {"0", "0.5", "1"}, "random 0 0.5 1"},
        {"negative clock move", "clock -86400", Verb::Clock, {"-86400"}, "clock -86400"},
        {"carriage return of a CRLF file", "pause\r", Verb::Pause, {}, "pause"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scenario = ScenarioParser::Parse(c.line, "t.scenario");
        // An ASSERT, since the next line reads element 0 and must not run on an empty list.
        ASSERT_EQ(scenario.commands.size(), 1u);
        const auto& command = scenario.commands[0];
        EXPECT_EQ(command.verb, c.verb);
        EXPECT_EQ(Texts(command), c.args);
        EXPECT_EQ(command.text, c.text);
        EXPECT_EQ(command.line, 1);
    }
}

TEST(ScenarioParser, KeepsLineNumbersAcrossCommentsAndBlankLines) {
    auto scenario =
        ScenarioParser::Parse("\xEF\xBB\xBF# start\n\nframes 1\r\n   \n  # note\nwait 0.5\nrestart", "t");
    ASSERT_EQ(scenario.commands.size(), 3u);
    EXPECT_EQ(scenario.commands[0].line, 3);
    EXPECT_EQ(scenario.commands[1].line, 6);
    EXPECT_EQ(scenario.commands[2].line, 7);
    EXPECT_EQ(scenario.commands[2].verb, Verb::Restart);
}

// An unquoted `none` means that the asset is absent and gives no value, whereas a quoted "none" is
// the four-letter text. The quoted flag is what tells them apart, and it is set even when the
// quotes open in the middle of a word, as in `headline="none"`. An empty pair of quotes is a
// present but empty value, not an absent one.
TEST(ScenarioParser, MarksArgumentsWrittenInQuotes) {
    auto scenario = ScenarioParser::Parse("ads native body=none headline=\"none\" store=\"\"", "t");
    const auto& args = scenario.commands.at(0).args;
    EXPECT_FALSE(args[0].quoted);
    EXPECT_TRUE(args[1].quoted);
    EXPECT_FALSE(ParseNativeAssetArgument(args[0]).value.has_value());
    EXPECT_EQ(ParseNativeAssetArgument(args[1]).value, "none");
    EXPECT_EQ(ParseNativeAssetArgument(args[2]).value, "");
}

// Blanks around the path are dropped and the blank after `#` is optional. The directive's name has
// to follow the hash directly: `# the layout: is the default one` is an ordinary comment and
// leaves the directive empty.
TEST(ScenarioParser, ReadsDirectivesBeforeTheFirstCommand) {
    auto scenario = ScenarioParser::Parse(
        "# layout:  ../data/layouts/example.json \n#assets: assets\n# a note\nframes 1\n", "t");
    EXPECT_EQ(scenario.layoutDirective, "../data/layouts/example.json");
    EXPECT_EQ(scenario.assetsDirective, "assets");
    EXPECT_EQ(scenario.commands.size(), 1u);

    auto none = ScenarioParser::Parse("# the layout: is the default one\nframes 1\n", "t");
    EXPECT_EQ(none.layoutDirective, "");
}

// The message is a fragment to be found in what(), so long lists of choices can be cut short, and
// the line is compared separately. An input ending in `"a\` has to be reported as an open quote,
// not as an unknown escape, because no character follows the backslash.
TEST(ScenarioParser, ErrorsNameTheFileTheLineAndTheFault) {
    struct Case {
        const char* name;
        const char* text;
        int line;
        const char* message;
    } cases[] = {
        {"unknown command", "frames 1\nfram 2\n", 2, "t.scenario:2: fram 2: unknown command 'fram'"},
        {"unknown sub-command", "expect colour A\n", 1,
         "t.scenario:1: expect colour A: unknown command 'expect colour' (expect takes: active,"},
        {"sub-command missing", "\nads\n", 2, "t.scenario:2: ads: 'ads' needs one of: manual, init,"},
        {"missing argument", "tap\n", 1, "t.scenario:1: tap: wrong number of arguments; usage: tap PATH"},
        {"extra argument", "back now\n", 1, "t.scenario:1: back now: wrong number of arguments; usage: back"},
        {"draws need one at least", "random\n", 1, "usage: random R ..."},
        {"negative frames", "frames -1\n", 1,
         "t.scenario:1: frames -1: expected a whole number of 0 or more, found '-1'"},
        {"frames not a number", "frames ten\n", 1, "found 'ten'"},
        {"negative wait", "wait -1\n", 1, "expected a number of seconds of 0 or more, found '-1'"},
        {"draw above one", "random 0.5 1.5\n", 1, "expected a draw from 0 to 1, found '1.5'"},
        {"infinite clock move", "clock inf\n", 1, "expected a number of seconds, found 'inf'"},
        {"toggle state", "toggle A maybe\n", 1, "expected on or off, found 'maybe'"},
        {"unknown key", "key escape\n", 1,
         "expected a key (tab, shift-tab, up, down, left, right, enter, space)"},
        {"key needs a name", "key\n", 1, "usage: key tab|shift-tab|up|down|left|right|enter|space"},
        {"unknown ad format", "ads load-ok video\n", 1,
         "expected an ad format (interstitial, rewarded, appopen"},
        {"banner is not full-screen", "expect ad banner\n", 1, "expected a full-screen ad format"},
        {"counter kind", "expect ad-count banner taps 1\n", 1,
         "expected loads, shows or clicks, found 'taps'"},
        {"banner state", "expect banner up\n", 1, "expected shown or hidden, found 'up'"},
        {"review code", "review fail-request Boom\n", 1,
         "expected a review error code (NoError, PlayStoreNotFound"},
        {"native asset name", "ads native colour=red\n", 1, "unknown native ad asset 'colour'"},
        {"native asset form", "ads native headline\n", 1, "expected NAME=VALUE, found 'headline'"},
        {"native images count", "ads native images=many\n", 1,
         "images is none or a whole number, found 'many'"},
        {"unterminated quote", "frames 1\n\nexpect log \"open\n", 3,
         "t.scenario:3: expect log \"open: a double quote is not closed"},
        {"trailing backslash in quotes", "expect log \"a\\", 1, "a double quote is not closed"},
        {"unknown escape", "expect log \"a\\nb\"\n", 1, "unknown escape \\n in quotes"},
        {"directive after a command", "frames 1\n# layout: x.json\n", 2,
         "t.scenario:2: the `# layout:` directive must come before the first command"},
        {"directive twice", "# assets: a\n# assets: b\n", 2, "the `# assets:` directive is given twice"},
        {"directive without a path", "# layout:\n", 1, "the `# layout:` directive names no path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ScenarioParser::Parse(c.text, "t.scenario");
            // Reached when Parse returns normally; without it a text that is wrongly accepted
            // would pass the test.
            ADD_FAILURE() << "parsed without an error";
        } catch (const ScenarioError& e) {
            EXPECT_EQ(e.Line(), c.line);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ScenarioParser, AcceptsEveryCommandSpelledAsDocumented) {
    const char* text = R"(frames 3
wait 1.5
tap Canvas/Play
toggle Canvas/Sound off
back
pause
resume
random 0.25
clock -3600
restart
dump
expect active Canvas
expect inactive Canvas/Popup
expect text Canvas/Title "Hi"
expect log "started"
expect no-log "error"
expect pref sound 1
expect no-pref locale
expect file prefs.json
expect no-file mods/x.mcpack
expect opened mods/x.mcpack
expect address https://example.org/
expect sounds 2
ads manual off
ads init
ads load-ok interstitial
ads load-fail banner
ads display-fail rewarded
ads reward
ads close
ads native headline="Hi" store=none icon=none images=2 registrations=fail cta=Go body=""
ads native-fail
expect ad appopen
expect no-ad
expect ad-count native loads 1
expect banner hidden
review fail-request NetworkError
review fail-launch NoError
key shift-tab
expect focus Canvas/Play
expect focus none
memory after-menu
)";
    auto scenario = ScenarioParser::Parse(text, "all.scenario");
    EXPECT_EQ(scenario.commands.size(), 42u);
    EXPECT_EQ(scenario.commands[38].verb, Verb::Key);
    EXPECT_EQ(scenario.commands[40].verb, Verb::ExpectFocus);
    EXPECT_EQ(scenario.commands.back().verb, Verb::Memory);
    EXPECT_THROW(ScenarioParser::Parse("memory\n", "m.scenario"), ScenarioError) << "a label is needed";
}

// The answer comes from the verbs, not from the word: a quoted "log" given to `expect text` does
// not count. `dump` counts because it prints the log. A run relies on this to decide whether to
// keep log lines, so a new command that looks at the log has to be counted here too.
TEST(ScenarioParser, ReadsLogOnlyWhereACommandLooksAtTheLog) {
    struct Case {
        const char* text;
        bool reads;
    } cases[] = {
        {"tap Canvas/Play\nexpect text Canvas/Title \"log\"\nmemory 1\n", false},
        {"", false},
        {"tap Canvas/Play\nexpect log \"started\"\n", true},
        {"expect no-log \"Exception\"\n", true},
        {"frames 1\ndump\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScenarioParser::Parse(c.text, "s.scenario").ReadsLog(), c.reads);
    }
}

// Names are matched with their case, so `Tab` is unknown and gives nullopt, as the empty name
// does. Both `enter` and `space` map to Activate, so the table cannot be turned round into one
// name per key.
TEST(ScenarioParser, KeyNamesAreTheKeysOfTheKeyboard) {
    using engine::NavKey;
    const std::pair<const char*, NavKey> keys[] = {
        {"tab", NavKey::Next},       {"shift-tab", NavKey::Previous}, {"up", NavKey::Up},
        {"down", NavKey::Down},      {"left", NavKey::Left},          {"right", NavKey::Right},
        {"enter", NavKey::Activate}, {"space", NavKey::Activate},
    };
    for (const auto& [name, key] : keys) EXPECT_EQ(ParseKeyName(name), key) << name;
    EXPECT_EQ(ParseKeyName("Tab"), std::nullopt);
    EXPECT_EQ(ParseKeyName(""), std::nullopt);
}

TEST(ScenarioParser, FileThatCannotBeOpenedIsOneError) {
    testsupport::TempFolder folder;
    try {
        ScenarioParser::ParseFile(folder.Join("missing.scenario"));
        ADD_FAILURE() << "no error";
    } catch (const ScenarioError& e) {
        EXPECT_EQ(e.Line(), 0);
        EXPECT_NE(std::string(e.what()).find("missing.scenario: cannot open the scenario file"),
                  std::string::npos)
            << e.what();
    }
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before ParseFile opens it.
    std::ofstream(folder.Join("ok.scenario")) << "frames 2\n";
    EXPECT_EQ(ScenarioParser::ParseFile(folder.Join("ok.scenario")).commands.size(), 1u);
}

}  // namespace
}  // namespace headless
