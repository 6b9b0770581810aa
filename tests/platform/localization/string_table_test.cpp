/*
 * Checks how StringTable turns CSV text into texts found by key and locale code, and how it
 * refuses input it cannot accept. Most cases are strings in memory that go through Parse, while
 * the LoadCsv tests read files under kDataDir. A refusal arrives as a thrown LocalizationError,
 * whose source, line, reason and full message are compared with what the case expects. The tests
 * share only constants, so their order does not matter.
 */
#include "platform/localization/string_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/localization/localization_error.h"
#include "support/wait_for.h"

namespace platform::localization {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The trailing slash lets file names be appended directly; the last test also passes this folder
// itself as a path.
const std::string kDataDir = std::string(ADDON_TEST_DATA_DIR) + "/localization/";

// Both fixed names come back in expectations: the first from Name(), the second from Source() and
// as the start of what(), so a change here has to be made there too.
StringTable Parse(std::string_view text) {
    return StringTable::ParseCsv(text, "Translations", "test.csv");
}

TEST(StringTable, ReadsRfc4180Cells) {
    struct Case {
        const char* name;
        std::string_view csv;
        const char* key;
        const char* code;
        // nullopt separates "no entry" from a text. In the row "k,,B" the code en must give
        // nullopt, not an empty string, and an unknown key or code gives the same result.
        std::optional<std::string> expected;
    } cases[] = {
        {"plain cell", "key,en\nhello,Hello\n", "hello", "en", "Hello"},
        {"comma inside quotes", "key,en\ngreet,\"Hi, there\"\n", "greet", "en", "Hi, there"},
        {"doubled quotes", "key,en\nq,\"Say \"\"yes\"\"\"\n", "q", "en", "Say \"yes\""},
        {"only a doubled quote", "key,en\nq,\"\"\"\"\n", "q", "en", "\""},
        {"newline inside quotes", "key,en\nm,\"one\ntwo\"\n", "m", "en", "one\ntwo"},
        {"CRLF inside quotes reads as LF", "key,en\r\nm,\"one\r\ntwo\"\r\n", "m", "en", "one\ntwo"},
        {"CRLF line ends leave no CR in the last cell", "key,en,ru\r\nk,A,B\r\n", "k", "ru", "B"},
        {"lone CR ends a line", "key,en\rk,A\r", "k", "en", "A"},
        {"no line end after the last row", "key,en\nk,last", "k", "en", "last"},
        {"byte order mark before the header", "\xEF\xBB\xBFkey,en\nk,v\n", "k", "en", "v"},
        {"Cyrillic text", "key,ru\nk,\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n", "k", "ru",
         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
        {"spaces are part of the text", "key,en\nk, padded \n", "k", "en", " padded "},
        {"quoted key", "key,en\n\"a,b\",X\n", "a,b", "en", "X"},
        {"empty cell is no entry", "key,en,ru\nk,,B\n", "k", "en", std::nullopt},
        {"empty quoted cell is no entry", "key,en,ru\nk,\"\",B\n", "k", "en", std::nullopt},
        {"empty last cell is no entry", "key,en,ru\nk,A,\n", "k", "ru", std::nullopt},
        {"short row leaves later columns empty", "key,en,ru\nk,A\n", "k", "ru", std::nullopt},
        {"cells of a short row keep their columns", "key,en,ru\nk,A\n", "k", "en", "A"},
        {"blank line between rows", "key,en\na,1\n\nb,2\n", "b", "en", "2"},
        {"row of empty cells between rows", "key,en,ru\na,1,2\n,,\nb,3,4\n", "b", "ru", "4"},
        {"unknown key", "key,en\nk,v\n", "other", "en", std::nullopt},
        {"unknown code", "key,en\nk,v\n", "k", "de", std::nullopt},
        {"codes are case-sensitive", "key,en\nk,v\n", "k", "EN", std::nullopt},
    };
    for (const auto& c : cases) {
        // EXPECT_EQ lets the loop go on after a failure, so the trace is what tells which case
        // failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Parse(c.csv).Find(c.key, c.code), c.expected);
    }
}

TEST(StringTable, KeepsTheHeaderOrderOfCodesAndTheFileOrderOfKeys) {
    // Neither codes nor keys are in alphabetical order here, so a table that sorted them would
    // fail. The blank line adds no key, and "mid" counts as one although only its first cell,
    // which spans two lines, has text.
    const auto table = Parse("key,ru,en,id\nzeta,1,2,3\n\nalpha,4,5,6\nmid,\"7\n8\",,\n");
    EXPECT_EQ(table.Name(), "Translations");
    EXPECT_EQ(table.Codes(), (std::vector<std::string>{"ru", "en", "id"}));
    EXPECT_EQ(table.Keys(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
}

TEST(StringTable, RefusesMalformedTextNamingTheLine) {
    struct Case {
        const char* name;
        // An owning string, not a view as in the test above: one case is built by concatenation,
        // and a view of that temporary would dangle.
        std::string csv;
        std::size_t line;
        const char* reason;
    } cases[] = {
        {"empty text", "", 1, "the header row is missing"},
        {"only a byte order mark", "\xEF\xBB\xBF", 1, "the header row is missing"},
        {"blank first line", "\nkey,en\n", 1, "the header row is missing"},
        {"header without 'key'", "id,en\na,1\n", 1, "the header must start with the column 'key', not 'id'"},
        {"header key in another case", "Key,en\n", 1, "not 'Key'"},
        {"header with no codes", "key\na\n", 1, "the header names no locale code"},
        {"header with an empty code", "key,en,\n", 1, "header column 3 has no locale code"},
        {"header with a code twice", "key,en,ru,en\n", 1, "the locale code 'en' appears twice in the header"},
        {"unterminated quote", "key,en\na,1\nb,\"open\nmore\n", 3,
         "a quoted cell is not closed before the end of the file"},
        {"more cells than the header", "key,en\na,1\nb,Hello, world\n", 3,
         "the row has 3 cells but the header has 2 columns"},
        {"text only in a cell past the header's", "key,en\n,,,x\n", 2,
         "the row has 4 cells but the header has 2"},
        {"a million empty cells past the header's", "key,en\na,1" + std::string(1'000'000, ',') + "x\n", 2,
         "the row has 1000002 cells but the header has 2 columns"},
        {"line count goes on across a cell's newlines", "key,en\na,\"x\ny\"\nb,1,2\n", 4, "3 cells"},
        {"CRLF counts as one line", "key,en\r\na,1\r\n\r\nb,1,2\r\n", 4, "3 cells"},
        {"duplicate key", "key,en\na,1\nb,2\na,3\n", 4, "the key 'a' appears twice (first on line 2)"},
        {"text after a closing quote", "key,en\na,\"x\"y\n", 2, "text after the closing quote"},
        {"quote inside an unquoted cell", "key,en\na,5\" screen\n", 2, "a quote inside an unquoted cell"},
        {"texts without a key", "key,en\na,1\n,orphan\n", 3, "the row has texts but no key"},
        {"Latin-1 byte", "key,en\na,1\nb,caf\xE9\n", 3, "the text is not valid UTF-8"},
        {"overlong UTF-8", "key,en\na,\xC0\xAF\n", 2, "not valid UTF-8"},
        {"UTF-8 surrogate", "key,en\na,\xED\xA0\x80\n", 2, "not valid UTF-8"},
        {"truncated UTF-8 at the end", "key,ru\na,\xD0", 2, "not valid UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Parse(c.csv);
            // Reached only when the parse accepts the text. An exception of another type passes
            // the catch below and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const LocalizationError& error) {
            EXPECT_EQ(error.Source(), "test.csv");
            EXPECT_EQ(error.Line(), c.line);
            // A substring match, so a case may give just the telling part of a reason.
            EXPECT_THAT(error.Reason(), HasSubstr(c.reason));
            EXPECT_THAT(error.what(), StartsWith("test.csv:" + std::to_string(c.line) + ": "));
        }
    }
}

// A header of a million locale codes is read in about a second; looking each code up among those
// before it took hours (quadratic), which held every start. The parse runs in a child process that is
// killed after a minute, so the test fails instead of hanging.
TEST(StringTable, AHeaderOfAMillionLocaleCodesDoesNotHoldTheStart) {
    std::string csv = "key";
    // The codes c0 to c999999 all differ, since a repeated code would be refused before the size
    // could matter.
    for (int i = 0; i < 1'000'000; ++i) csv += ",c" + std::to_string(i);
    // A short row is valid, so one cell is enough: only c0 gets a text.
    csv += "\na,x\n";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit status because its memory, including any recorded test
    // failure, is its own. It leaves by _exit so that it never returns into the test runner and
    // carries on with the remaining tests.
    if (child == 0) {
        const auto table = Parse(csv);
        ::_exit(table.Codes().size() == 1'000'000 && table.Find("a", "c0") == "x" ? 0 : 1);
    }
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child runs and its pid once it has ended. That
    // successful call also fills status and reaps the child, so only the timeout path below waits
    // again.
    const bool ended = testsupport::WaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; },
                                            std::chrono::seconds(60));
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    // Asserted after the kill and the second wait, so that leaving the test here leaves no child
    // behind.
    ASSERT_TRUE(ended) << "the header was still being read after a minute";
    // The exit code means something only after a normal exit; a child ended by a signal fails on
    // the first half.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(StringTable, LoadCsvReadsAFileWithByteOrderMarkCrlfAndCyrillic) {
    const auto table = StringTable::LoadCsv(kDataDir + "translations.csv", "Translations");
    EXPECT_EQ(table.Codes(), (std::vector<std::string>{"en", "ru", "pt"}));
    EXPECT_EQ(table.Keys(), (std::vector<std::string>{"title", "msg_not_installed", "versions_1"}));
    EXPECT_EQ(table.Find("title", "ru"), "Дополнения");
    EXPECT_EQ(table.Find("msg_not_installed", "ru"), "Minecraft не установлен.\nСначала установите его.");
    // A key may lack a text in one locale: it is still listed by Keys(), and the lookup gives
    // nullopt.
    EXPECT_EQ(table.Find("msg_not_installed", "pt"), std::nullopt);
    EXPECT_EQ(table.Find("versions_1", "en"), "Versions: 1.19, 1.20");
    EXPECT_EQ(table.Find("versions_1", "pt"), "Versões: \"1.19\" e \"1.20\"");
}

TEST(StringTable, LoadCsvNamesTheFileAndLineOfAFault) {
    struct Case {
        const char* file;
        std::size_t line;
        const char* reason;
    } cases[] = {
        {"unterminated_quote.csv", 3, "a quoted cell is not closed before the end of the file"},
        {"extra_cell.csv", 4, "the row has 4 cells but the header has 3 columns"},
        {"duplicate_key.csv", 5, "the key 'play' appears twice (first on line 2)"},
        {"empty.csv", 1,
         "the header row is missing; the first row must be 'key' followed by one locale code per column"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = kDataDir + c.file;
        try {
            StringTable::LoadCsv(path, "Translations");
            ADD_FAILURE() << "no error";
        } catch (const LocalizationError& error) {
            // Compares the whole message, path and line included, where the in-memory cases match
            // only parts of it.
            EXPECT_EQ(error.what(), path + ":" + std::to_string(c.line) + ": " + c.reason);
        }
    }
}

TEST(StringTable, LoadCsvNamesAFileThatCannotBeRead) {
    const std::string missing = kDataDir + "no_such_table.csv";
    try {
        StringTable::LoadCsv(missing, "Translations");
        ADD_FAILURE() << "no error";
    } catch (const LocalizationError& error) {
        EXPECT_EQ(error.Line(), 0u);
        EXPECT_EQ(error.what(), missing + ": cannot open the file: No such file or directory");
    }
    try {
        // On Linux a folder can be opened for reading and fails only at the read itself, so this
        // reaches a different error from the missing file above.
        StringTable::LoadCsv(kDataDir, "Translations");
        ADD_FAILURE() << "no error for a folder";
    } catch (const LocalizationError& error) {
        EXPECT_THAT(error.what(), StartsWith(kDataDir + ": cannot read the file"));
    }
}

}  // namespace
}  // namespace platform::localization
