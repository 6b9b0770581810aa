#include "platform/prefs/pref_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/log.h"
#include "platform/files/io_error.h"
#include "support/temp_folder.h"

namespace {

using platform::PrefStore;
using testsupport::TempFolder;

// A file that cannot be opened gives the same empty string as an empty file, so a test that cares
// about the difference has to look at the folder's entries.
std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Replaces any earlier content. The temporary stream is closed at the end of the statement, so the
// text can be read back on the next line. A missing folder is not created.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<engine::LogLine> LinesAt(engine::LogLevel level) {
    std::vector<engine::LogLine> found;
    for (const auto& line : engine::Log::Lines()) {
        if (line.level == level) found.push_back(line);
    }
    return found;
}

class PrefStoreTest : public ::testing::Test {
protected:
    // The log is reached through static calls and outlives a single test, so lines left by an
    // earlier one would upset the counts here.
    PrefStoreTest() { engine::Log::Clear(); }
    TempFolder folder;
    // Has to be declared after folder, because members are initialised in declaration order and
    // this one calls folder.Join.
    const std::string path = folder.Join("prefs.json");
};

TEST_F(PrefStoreTest, ValuesKeepTheirType) {
    PrefStore store(path);
    store.SetInt("sound", 1);
    store.SetString("locale", "de");

    EXPECT_TRUE(store.HasKey("sound"));
    EXPECT_TRUE(store.HasKey("locale"));
    EXPECT_FALSE(store.HasKey("lastModName"));
    EXPECT_EQ(store.GetInt("sound"), 1);
    EXPECT_EQ(store.GetString("locale"), "de");
    // Reading a key as the other type gives the caller's fallback, exactly as for a missing key;
    // nothing is converted and nothing is thrown.
    EXPECT_EQ(store.GetString("sound", "fallback"), "fallback");
    EXPECT_EQ(store.GetInt("locale", -7), -7);
    EXPECT_EQ(store.GetInt("lastModName", 42), 42);
    EXPECT_EQ(store.GetString("lastModName"), "");

    store.SetString("sound", "loud");
    EXPECT_EQ(store.GetInt("sound", -1), -1) << "a write replaces the type too";
    EXPECT_EQ(store.GetString("sound"), "loud");
}

TEST_F(PrefStoreTest, ValuesSurviveIntoANewStore) {
    {
        PrefStore store(path);
        store.SetInt("min", INT_MIN);
        store.SetInt("max", INT_MAX);
        store.SetInt("sound", 0);
        store.SetInt("sound", 1);
        store.SetString("locale", "ru");
        // Quotes, a line break and non-ASCII letters all have to pass through JSON escaping and
        // come back byte for byte.
        store.SetString("lastModName", "Пак \"№1\"\n.mcpack");
        // An empty string is a stored value, not a missing one, so HasKey must still report the
        // key after reopening.
        store.SetString("empty", "");
    }
    // The first store is gone by now, so whatever this one returns can only come from the file.
    PrefStore reopened(path);
    EXPECT_EQ(reopened.GetInt("min"), INT_MIN);
    EXPECT_EQ(reopened.GetInt("max"), INT_MAX);
    EXPECT_EQ(reopened.GetInt("sound"), 1);
    EXPECT_EQ(reopened.GetString("locale"), "ru");
    EXPECT_EQ(reopened.GetString("lastModName"), "Пак \"№1\"\n.mcpack");
    EXPECT_TRUE(reopened.HasKey("empty"));
    EXPECT_EQ(reopened.GetInt("locale", 5), 5);

    // Parsing the raw file pins its layout: one top-level object with plain numbers and strings,
    // so the type of a value is its JSON type.
    const auto document = nlohmann::json::parse(ReadText(path));
    EXPECT_EQ(document["sound"], 1);
    EXPECT_EQ(document["locale"], "ru");
    // Beside the store only the lock that saves take, which is never replaced.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"prefs.json", "prefs.json.lock"}));
    EXPECT_TRUE(engine::Log::Lines().empty());
}

TEST_F(PrefStoreTest, AMissingFileIsAnEmptyStoreAndItsFolderIsMadeAtTheFirstWrite) {
    // Neither data nor app exists yet, so the first save has to create two levels of folders.
    const std::string nested = folder.Join("data/app/prefs.json");
    PrefStore store(nested);
    EXPECT_FALSE(store.HasKey("sound"));
    EXPECT_TRUE(folder.Entries().empty()) << "loading creates nothing";

    store.SetInt("sound", 1);
    // A separate store reads the value back, because the one that wrote it would answer from
    // memory.
    EXPECT_EQ(PrefStore(nested).GetInt("sound"), 1);
    EXPECT_TRUE(engine::Log::Lines().empty());
}

// A damaged file is set aside as it was, and the store goes on with every whole value of a stored type
// that it still holds, written back at once (before, one bad byte or a cut-off end lost every choice:
// the sound came back on, the language went back to the phone's).
TEST_F(PrefStoreTest, ACorruptFileIsMovedAsideAndTheStoreKeepsWhatItStillHolds) {
    using Values = PrefStore::Values;
    const std::string replaced = "\xEF\xBF\xBD";  // U+FFFD
    struct Case {
        const char* name;
        std::string content;
        Values kept;
    };
    const Case cases[] = {
        {"not JSON", "sound=1", {}},
        {"empty file", "", {}},
        {"not an object", "[1, 2]", {}},
        {"a fraction", "{\"sound\": 1.5}", {}},
        {"a boolean", "{\"sound\": true}", {}},
        {"out of int range", "{\"sound\": 4294967296}", {}},
        {"a nested object", "{\"sound\": {\"on\": 1}}", {}},
        {"null", "{\"locale\": null}", {}},
        {"cut short in a string", "{\"sound\": 1, \"locale\": \"d", {{"sound", 1}}},
        {"cut short in a key",
         "{\n  \"locale\": \"de\",\n  \"sound\": 0,\n  \"lastMod",
         {{"locale", "de"}, {"sound", 0}}},
        {"cut short after a comma", "{\"locale\": \"de\", \"sound\": 0,", {{"locale", "de"}, {"sound", 0}}},
        {"cut short in a number, which may have had more digits",
         "{\"locale\": \"de\", \"sound\": 1",
         {{"locale", "de"}}},
        {"a value of no stored type among good ones",
         "{\"locale\": \"de\", \"x\": [1, {\"y\": 2}], \"sound\": 0}",
         {{"locale", "de"}, {"sound", 0}}},
        {"a syntax error in the middle",
         "{\"locale\": \"de\", \"sound\" 0, \"lastModName\": \"a\"}",
         {{"locale", "de"}}},
        {"bad UTF-8", "{\"locale\": \"\xff\xfe\"}", {{"locale", replaced + replaced}}},
        {"a Latin-1 name among good values",
         "{\"lastModName\": \"caf\xe9.mcpack\", \"locale\": \"de\", \"sound\": 0}",
         {{"lastModName", "caf" + replaced + ".mcpack"}, {"locale", "de"}, {"sound", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder local;
        const std::string file = local.Join("prefs.json");
        WriteText(file, c.content);
        engine::Log::Clear();
        EXPECT_FALSE(PrefStore::IsReadable(file));

        PrefStore store(file);
        Values held;
        for (const char* key : {"sound", "locale", "lastModName", "x"}) {
            if (!store.HasKey(key)) continue;
            if (store.GetString(key, "\x01") != "\x01")
                held.emplace(key, store.GetString(key));
            else
                held.emplace(key, store.GetInt(key));
        }
        EXPECT_EQ(held, c.kept);

        std::vector<std::string> asides;
        for (const auto& entry : local.Entries())
            if (entry.starts_with("prefs.json.corrupt-")) asides.push_back(entry);
        ASSERT_EQ(asides.size(), 1u);
        EXPECT_EQ(ReadText(local.Join(asides[0])), c.content) << "the bad file is kept as it was";
        const auto warnings = LinesAt(engine::LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].text.find(file), std::string::npos) << warnings[0].text;
        EXPECT_NE(warnings[0].text.find(asides[0]), std::string::npos) << warnings[0].text;
        EXPECT_NE(warnings[0].text.find(c.kept.empty() ? "starting empty" : "it still held ("),
                  std::string::npos)
            << warnings[0].text;
        EXPECT_TRUE(LinesAt(engine::LogLevel::Error).empty());
        // What was kept is in the file again for the next start; with nothing kept, nothing is written.
        EXPECT_EQ(PrefStore::IsReadable(file), true);
        EXPECT_EQ(local.Entries().size(), c.kept.empty() ? 1u : 3u);  // the file and its lock beside it
        PrefStore next(file);
        for (const auto& [key, value] : c.kept) EXPECT_TRUE(next.HasKey(key)) << key;

        store.SetInt("sound", 0);
        EXPECT_TRUE(PrefStore::IsReadable(file));
        EXPECT_EQ(PrefStore(file).GetInt("sound", 9), 0);
    }
}

// A file that cannot be read for a reason of the moment (here: no file descriptor left) is not taken
// for a damaged one: it stays in place, untouched, and the first save that can read it keeps what it
// holds (before, it was set aside and every choice in it lost).
TEST_F(PrefStoreTest, AFileThatCannotBeReadNowIsLeftInPlaceForTheNextSave) {
    const std::string stored = "{\"locale\": \"de\", \"sound\": 0}";
    WriteText(path, stored);
    // The undefined-behaviour sanitizer checks an object's virtual table against a type the first time
    // it meets the pair, and that first check opens a pipe: with no descriptor left it would take the
    // errors the store raises and catches for broken objects. It meets those pairs here, while
    // descriptors are free.
    const auto seen = [](const auto& raised) {
        try {
            throw raised;
        } catch (const std::exception& error) {
            const std::runtime_error& asRuntime = dynamic_cast<const std::runtime_error&>(error);
            EXPECT_STREQ(asRuntime.what(), error.what());
        }
    };
    seen(platform::IoError("read", path, std::make_error_code(std::errc::too_many_files_open)));
    seen(std::runtime_error("the file cannot be read now"));
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit none = old;
    none.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    engine::Log::Clear();
    PrefStore store(path);
    store.SetString("lastModName", "a.mcpack");  // a save that cannot read the file either
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);

    EXPECT_FALSE(store.HasKey("sound"));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"prefs.json"});
    EXPECT_EQ(ReadText(path), stored);
    // The lock file cannot be opened either (a warning of its own), and the save says why it failed.
    std::vector<std::string> aboutTheFile;
    for (const auto& line : LinesAt(engine::LogLevel::Warning))
        if (line.text.starts_with("preferences file")) aboutTheFile.push_back(line.text);
    ASSERT_EQ(aboutTheFile.size(), 1u);
    EXPECT_NE(aboutTheFile[0].find("cannot be read now"), std::string::npos) << aboutTheFile[0];
    EXPECT_NE(aboutTheFile[0].find("Too many open files"), std::string::npos) << aboutTheFile[0];
    const auto errors = LinesAt(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find("the file cannot be read now"), std::string::npos) << errors[0].text;

    store.SetString("lastModName", "a.mcpack");
    const PrefStore next(path);
    EXPECT_EQ(next.GetString("locale"), "de");
    EXPECT_EQ(next.GetInt("sound", 9), 0);
    EXPECT_EQ(next.GetString("lastModName"), "a.mcpack");
}

TEST_F(PrefStoreTest, RepeatedCorruptionKeepsEveryBadFile) {
    WriteText(path, "first");
    PrefStore first(path);
    // The second bad file turns up right after the first, so the name it is moved to must differ
    // even then; a repeated name would overwrite the earlier copy.
    WriteText(path, "second");
    PrefStore second(path);

    const auto entries = folder.Entries();
    ASSERT_EQ(entries.size(), 2u);
    std::vector<std::string> contents = {ReadText(folder.Join(entries[0])),
                                         ReadText(folder.Join(entries[1]))};
    // Which copy sorts first by name is not part of the contract, so only the contents are
    // compared.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

TEST_F(PrefStoreTest, IsReadableAcceptsAbsentAndValidFiles) {
    EXPECT_TRUE(PrefStore::IsReadable(path));
    // A missing folder counts the same as a missing file: there is nothing damaged to report.
    EXPECT_TRUE(PrefStore::IsReadable(folder.Join("no/such/folder/prefs.json")));
    WriteText(path, "{\"sound\": 1, \"locale\": \"en\", \"n\": -3}");
    EXPECT_TRUE(PrefStore::IsReadable(path));
    WriteText(path, "{\"sound\": 1");
    EXPECT_FALSE(PrefStore::IsReadable(path));
}

TEST_F(PrefStoreTest, AFailedWriteIsLoggedAndTheValueKeptInMemory) {
    struct Case {
        std::string name;
        std::string file;
        std::string reason;
    };
    std::vector<Case> cases;
    // A regular file where the folder should be fails for every user, root included.
    WriteText(folder.Join("plain"), "x");
    cases.push_back({"folder is a file", folder.Join("plain/prefs.json"), "Not a directory"});
    const std::string locked = folder.Join("locked");
    ::mkdir(locked.c_str(), 0500);
    // Mode 0500 lets the owner list and enter the folder but not create files in it. Root ignores
    // those bits, so access succeeds there and the case is left out, as the write would not fail.
    if (::access(locked.c_str(), W_OK) != 0) {
        cases.push_back({"read-only folder", locked + "/prefs.json", "Permission denied"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::Clear();
        PrefStore store(c.file);
        EXPECT_NO_THROW(store.SetInt("sound", 0));
        EXPECT_NO_THROW(store.SetString("locale", "es"));

        // The fallback differs from the stored 0, so this shows the value itself survived the
        // failed save.
        EXPECT_EQ(store.GetInt("sound", 1), 0);
        EXPECT_EQ(store.GetString("locale"), "es");
        const auto errors = LinesAt(engine::LogLevel::Error);
        // One error for each Set call: a failed save neither throws nor stops the next call from
        // trying again.
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_NE(errors[0].text.find(c.file), std::string::npos) << errors[0].text;
        EXPECT_NE(errors[0].text.find(c.reason), std::string::npos) << errors[0].text;
    }
}

TEST_F(PrefStoreTest, ALaterWriteSavesValuesWhoseWriteFailed) {
    const std::string blocked = folder.Join("data");
    WriteText(blocked, "in the way");
    PrefStore store(blocked + "/prefs.json");
    store.SetInt("sound", 0);
    ASSERT_EQ(LinesAt(engine::LogLevel::Error).size(), 1u);

    // With the obstacle gone the folder can be created. Only locale is set from here on, so sound
    // reaches the file only if the save also carries values left over from the failed one.
    std::filesystem::remove(blocked);
    store.SetString("locale", "id");
    PrefStore reopened(blocked + "/prefs.json");
    EXPECT_EQ(reopened.GetInt("sound", 1), 0);
    EXPECT_EQ(reopened.GetString("locale"), "id");
}

// Each save replaces the file with a new one, so its inode tells whether a write happened.
TEST_F(PrefStoreTest, WritingTheValueAKeyHoldsSavesNothingUnlessAnEarlierSaveFailed) {
    // Returns 0 when there is no file, which the ASSERT_NE below uses to make sure a save really
    // happened.
    const auto inode = [this] {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : ino_t{0};
    };
    PrefStore store(path);
    store.SetInt("sound", 1);
    store.SetString("locale", "ru");
    const ino_t first = inode();
    ASSERT_NE(first, ino_t{0});
    store.SetInt("sound", 1);
    store.SetString("locale", "ru");
    EXPECT_EQ(inode(), first) << "unchanged values are not saved again";
    store.SetString("sound", "1");
    // A replacement made while the old file still exists cannot share its inode number, so a save
    // is visible as a different number.
    EXPECT_NE(inode(), first) << "the same digits as another type are a change";

    const std::string blocked = folder.Join("blocked");
    WriteText(blocked, "in the way");
    PrefStore failing(blocked + "/prefs.json");
    failing.SetInt("sound", 0);
    std::filesystem::remove(blocked);
    // Memory already holds 0 but the file never received it, so comparing with memory alone would
    // wrongly skip this save.
    failing.SetInt("sound", 0);
    EXPECT_EQ(PrefStore(blocked + "/prefs.json").GetInt("sound", 1), 0) << "the failed save is made up for";
}

// A child writes 1, 2, 3, ... as fast as it can, announcing each value on a pipe before writing it,
// and is killed at a random moment. The file must then parse and hold the last announced value or the
// one before it (the write in flight may or may not have landed). Each run continues from the file.
TEST_F(PrefStoreTest, AWriterKilledAtAnyMomentLeavesAValueItWrote) {
    // The fixed seed repeats the same pauses in each execution, though the instant of the kill
    // still shifts with scheduling.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> pauseMicros(0, 3000);
    // The value known to be in the file after the previous run. It may never go backwards, and 0
    // stands for no file yet.
    int durable = 0;
    for (int run = 0; run < 50; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int announce[2];
        ASSERT_EQ(::pipe(announce), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(announce[0]);
            engine::Log::SetSink(nullptr);
            PrefStore store(path);
            for (int value = store.GetInt("counter") + 1;; ++value) {
                // A write this small to a pipe is atomic, so the parent never reads half a number.
                // Announcing before saving guarantees that the file cannot be ahead of the last
                // number read.
                if (::write(announce[1], &value, sizeof value) != sizeof value) ::_exit(1);
                store.SetInt("counter", value);
            }
        }
        ::close(announce[1]);
        pollfd started{announce[0], POLLIN, 0};
        // Waits up to 10 seconds for the first announcement. Without it a short pause could end
        // before the child had written anything, and last would stay 0.
        ASSERT_EQ(::poll(&started, 1, 10'000), 1) << "the writer never started";
        std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child's own way out is _exit(1) after a failed pipe write; that would count as a
        // normal exit and is caught here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";

        int last = 0;
        // Drains what the child announced. The loop ends because the parent closed its copy of the
        // write end and the child is dead, so read reports end of file; with either end still open
        // it would block.
        for (int value = 0; ::read(announce[0], &value, sizeof value) == sizeof value;) last = value;
        ::close(announce[0]);
        ASSERT_GT(last, durable);

        // Has to come before the store on the next line, which would move a corrupt file aside and
        // hide the damage.
        ASSERT_TRUE(PrefStore::IsReadable(path));
        const int stored = PrefStore(path).GetInt("counter");
        // If 57 was the last number announced, the file must hold 57 or 56. When the very first
        // writer dies before its first save, last is 1 and the missing key reads as 0, which also
        // fits.
        ASSERT_TRUE(stored == last || stored == last - 1)
            << "stored " << stored << ", last announced " << last;
        ASSERT_GE(stored, durable);
        durable = stored;
    }
    EXPECT_TRUE(LinesAt(engine::LogLevel::Warning).empty()) << "no load ever found a corrupt file";
    // The last writer was killed too, and since then the parent has only loaded the file, so
    // clearing up cannot depend on a later save.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"prefs.json", "prefs.json.lock"}))
        << "temporaries of killed writers are gone";
}

TEST_F(PrefStoreTest, TwoStoresOnOneFileKeepEachOthersWrites) {
    // The later run was started first, so its view of the file is older than the other's writes.
    PrefStore older(path);
    // Both stores are built before the first write and so both start out empty. If a save simply
    // wrote out its own view, each would erase the other's keys.
    PrefStore newer(path);
    newer.SetString("locale", "pt");
    older.SetInt("sound", 0);
    newer.SetInt("vibration", 1);
    older.SetString("lastModName", "a.mcpack");
    // The same key written by both: the later save wins, as with one store.
    newer.SetInt("launches", 1);
    older.SetInt("launches", 2);

    const PrefStore reader(path);
    EXPECT_EQ(reader.GetString("locale"), "pt");
    EXPECT_EQ(reader.GetInt("sound", 9), 0);
    EXPECT_EQ(reader.GetInt("vibration"), 1);
    EXPECT_EQ(reader.GetString("lastModName"), "a.mcpack");
    EXPECT_EQ(reader.GetInt("launches"), 2);
    // A save also takes in what the other store saved.
    EXPECT_EQ(older.GetString("locale"), "pt");
    // Writing the value a store last saw still saves when another store has changed it meanwhile.
    newer.SetInt("launches", 1);
    // newer last saved 1 and older then saved 2, so a check against newer's memory alone would
    // skip the write and leave 2 in the file.
    EXPECT_EQ(PrefStore(path).GetInt("launches"), 1);
}

// A process that takes the lock and keeps it (stuck, or not the app) delays a save by the store's
// lock wait, no more: the value is saved without the lock, with a warning (before, the save waited in
// flock for as long as the lock was held, and the app with it). The lock is let go when the save has
// not ended in ten seconds, so the test fails instead of hanging.
TEST_F(PrefStoreTest, ALockHeldElsewhereDelaysASaveOnlyByTheLockWait) {
    PrefStore store(path, 1 << 20, std::chrono::milliseconds(50));
    store.SetInt("sound", 1);
    const int holder = ::open((path + ".lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    engine::Log::Clear();
    auto saved = std::async(std::launch::async, [&] { store.SetInt("sound", 0); });
    if (saved.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the save waits for the lock";
        ::flock(holder, LOCK_UN);
    }
    saved.get();
    ::close(holder);
    EXPECT_EQ(PrefStore(path).GetInt("sound", 9), 0);
    const auto warnings = LinesAt(engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].text.find("(another process has held it for 50 ms); saving without it"),
              std::string::npos)
        << warnings[0].text;
}

TEST_F(PrefStoreTest, WritersInTwoProcessesAtOnceLoseNothing) {
    constexpr int kKeys = 60;
    std::vector<pid_t> children;
    for (const char* prefix : {"a", "b"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child has to end in _exit: falling out of this block would send it on through the
        // loop to fork children of its own and run the parent's checks.
        if (child == 0) {
            engine::Log::SetSink(nullptr);
            PrefStore store(path);
            // Each call is a save of its own, so the two processes interleave up to 120 rounds of
            // taking in the file and replacing it.
            for (int i = 0; i < kKeys; ++i) store.SetInt(prefix + std::to_string(i), i);
            ::_exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const PrefStore reader(path);
    // Counts lost keys instead of stopping at the first, so a failure shows the extent of the
    // loss. The fallback of -1 keeps a missing a0 from passing as the stored 0.
    int missing = 0;
    for (const char* prefix : {"a", "b"})
        for (int i = 0; i < kKeys; ++i) missing += reader.GetInt(prefix + std::to_string(i), -1) == i ? 0 : 1;
    EXPECT_EQ(missing, 0);
}

}  // namespace
