/*
 * Checks the file functions against a real temporary folder: whole-file writes and reads,
 * existence, creating and deleting, the errors they raise, and the clean-up of temporaries left by
 * dead processes. Writes must look atomic from outside, so the tests examine the folder's entries
 * as well as the content, and one runs a reader thread against a steady writer. Failures must
 * arrive as an IoError carrying path and reason. The tests that loop over the flush modes expect
 * the same visible result from both.
 */
#include "platform/files/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/io_error.h"
#include "support/temp_folder.h"
#include "support/wait_for.h"

namespace {

namespace FileSystem = platform::FileSystem;
using testsupport::TempFolder;

// Copies the characters one to one; a literal passed in ends before its terminating zero, so that
// is not part of the bytes.
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Sets files up with a plain stream instead of the functions under test. The stream is a
// temporary, so the file is flushed and closed by the end of the statement.
void WriteText(const std::string& path, std::string_view text) {
    std::ofstream(path) << text;
}

// Larger than anything these tests write.
constexpr std::uint64_t kLimit = std::uint64_t{1} << 20;

constexpr FileSystem::Flush kFlushes[] = {FileSystem::Flush::ToDisk, FileSystem::Flush::WhenTheOsDoes};

TEST(FileSystem, WriteReplacesTheWholeContentAndLeavesNoTemporary) {
    for (const auto flush : kFlushes) {
        SCOPED_TRACE(flush == FileSystem::Flush::ToDisk ? "to disk" : "when the OS does");
        TempFolder folder;
        const std::string path = folder.Join("pack.mcpack");
        // Shorter than the 22 bytes written first, so a leftover tail would show, and with zero
        // bytes inside, so treating the content as a C string would cut it.
        const std::vector<std::uint8_t> binary = {0x00, 0xFF, 0x50, 0x4B, 0x00, 0x0A};
        FileSystem::WriteAllBytes(path, Bytes("a longer first content"), flush);
        FileSystem::WriteAllBytes(path, binary, flush);

        EXPECT_EQ(FileSystem::ReadAllBytes(path, kLimit), binary);
        // The target being the sole entry shows that neither write left its temporary behind.
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"pack.mcpack"});
    }
}

TEST(FileSystem, EmptyContentMakesAnEmptyFile) {
    TempFolder folder;
    const std::string path = folder.Join("empty");
    // Nothing to write must still create the file, not be skipped as if there were no work.
    FileSystem::WriteAllBytes(path, {});
    EXPECT_TRUE(FileSystem::FileExists(path));
    EXPECT_TRUE(FileSystem::ReadAllBytes(path, kLimit).empty());
}

TEST(FileSystem, ExistenceTellsFilesFromFolders) {
    TempFolder folder;
    WriteText(folder.Join("file"), "x");
    FileSystem::CreateDirectory(folder.Join("dir"));

    EXPECT_TRUE(FileSystem::FileExists(folder.Join("file")));
    EXPECT_FALSE(FileSystem::DirectoryExists(folder.Join("file")));
    EXPECT_TRUE(FileSystem::DirectoryExists(folder.Join("dir")));
    EXPECT_FALSE(FileSystem::FileExists(folder.Join("dir")));
    EXPECT_FALSE(FileSystem::FileExists(folder.Join("nothing")));
    EXPECT_FALSE(FileSystem::DirectoryExists(folder.Join("nothing")));
}

TEST(FileSystem, CreateDirectoryMakesParentsAndAcceptsAnExistingFolder) {
    TempFolder folder;
    const std::string deep = folder.Join("data/addons/more");
    FileSystem::CreateDirectory(deep);
    // The second call meets a folder that already exists and must return without throwing.
    FileSystem::CreateDirectory(deep);
    EXPECT_TRUE(FileSystem::DirectoryExists(deep));
}

TEST(FileSystem, DeletingRemovesTheFileAndAMissingFileIsNoError) {
    TempFolder folder;
    const std::string path = folder.Join("staged");
    WriteText(path, "x");
    FileSystem::DeleteFile(path);
    EXPECT_FALSE(FileSystem::FileExists(path));
    EXPECT_NO_THROW(FileSystem::DeleteFile(path));
}

TEST(FileSystem, FailuresNameTheOperationThePathAndTheReason) {
    TempFolder folder;
    WriteText(folder.Join("plain"), "x");
    FileSystem::CreateDirectory(folder.Join("dir/inner"));
    // One failing call with what its error must carry. The message is compared as a prefix, so a
    // case may leave the end open, as the last one does by stopping before the reason.
    struct Case {
        const char* name;
        std::function<void()> action;
        std::string path;
        std::string message;
    };
    // Its parent folder is not created, while the path below runs through a regular file: two
    // different reasons for a path that cannot be used.
    const std::string missing = folder.Join("missing/file");
    const std::string underFile = folder.Join("plain/sub");
    const Case cases[] = {
        {"read a missing file", [&] { FileSystem::ReadAllBytes(missing, kLimit); }, missing,
         "cannot open '" + missing + "': No such file or directory"},
        {"read a folder", [&] { FileSystem::ReadAllBytes(folder.Join("dir"), kLimit); }, folder.Join("dir"),
         "cannot read '" + folder.Join("dir") + "': it is a folder, not a regular file"},
        {"write into a missing folder", [&] { FileSystem::WriteAllBytes(missing, Bytes("x")); }, missing,
         "cannot write '" + missing + "': No such file or directory"},
        {"write over a folder", [&] { FileSystem::WriteAllBytes(folder.Join("dir"), Bytes("x")); },
         folder.Join("dir"), "cannot write '" + folder.Join("dir") + "': Is a directory"},
        {"delete a folder", [&] { FileSystem::DeleteFile(folder.Join("dir")); }, folder.Join("dir"),
         "cannot delete '" + folder.Join("dir") + "': Is a directory"},
        {"create a folder under a file", [&] { FileSystem::CreateDirectory(underFile); }, underFile,
         "cannot create directory '" + underFile + "': Not a directory"},
        {"create a folder where a file is", [&] { FileSystem::CreateDirectory(folder.Join("plain")); },
         folder.Join("plain"), "cannot create directory '" + folder.Join("plain") + "': "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.action();
            // Reached when the action returns normally. An exception of another type passes the
            // handler below and fails the test as well.
            ADD_FAILURE() << "no IoError";
        } catch (const platform::IoError& error) {
            EXPECT_EQ(error.Path(), c.path);
            EXPECT_TRUE(std::string(error.what()).starts_with(c.message)) << error.what();
            // Holds for reading a folder too, where the text is the function's own wording and not
            // the system's.
            EXPECT_TRUE(error.Reason()) << "the OS reason is kept";
        }
    }
    // The folder "missing" was not created on the way, and the write over "dir" left no temporary
    // beside it.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"dir", "plain"}))
        << "a failed write leaves nothing";
}

// What a person or another program may leave where the app reads a file: none of it may block the
// open, fill memory, or come back as anything but one IoError that says what is there.
TEST(FileSystem, ReadsRefuseWhatIsNotASmallEnoughRegularFile) {
    TempFolder folder;
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a plain
    // blocking open would hang the test.
    const std::string fifo = folder.Join("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // This device never reports an end of file, so a reader that goes on until the end would not
    // return.
    const std::string zero = folder.Join("zero");
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    const std::string large = folder.Join("large");
    // The reads below allow 1024 bytes: 1025 is the smallest size to refuse, and the 1024 of the
    // next file the largest to accept.
    WriteText(large, std::string(1025, 'x'));
    const std::string exact = folder.Join("exact");
    WriteText(exact, std::string(1024, 'x'));
    const std::string link = folder.Join("link");
    ASSERT_EQ(::symlink(exact.c_str(), link.c_str()), 0);
    FileSystem::CreateDirectory(folder.Join("dir"));

    struct Case {
        const char* name;
        std::string path;
        // Whether a link at the path itself is followed. With Refuse, the link to the device is
        // reported as a link, not as a device, while a regular file reads as usual.
        FileSystem::Links links;
        std::string why;  // empty: the read succeeds
    };
    const Case cases[] = {
        {"named pipe", fifo, FileSystem::Links::Follow, "it is a named pipe, not a regular file"},
        {"link to /dev/zero", zero, FileSystem::Links::Follow,
         "it is a character device, not a regular file"},
        {"link to /dev/zero, links refused", zero, FileSystem::Links::Refuse,
         "it is a symbolic link, which is not followed here"},
        {"one byte over the limit", large, FileSystem::Links::Follow,
         "it is larger than 1 KiB, the limit for this file"},
        {"folder", folder.Join("dir"), FileSystem::Links::Follow, "it is a folder, not a regular file"},
        {"exactly the limit", exact, FileSystem::Links::Refuse, ""},
        {"link to a small file, followed", link, FileSystem::Links::Follow, ""},
        {"link to a small file, refused", link, FileSystem::Links::Refuse,
         "it is a symbolic link, which is not followed here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const std::string text = FileSystem::ReadAllText(c.path, 1024, c.links);
            // A read that succeeds where a refusal was expected fails here, because the expected
            // reason is then not empty.
            EXPECT_EQ(c.why, "") << "read " << text.size() << " bytes";
            // The cases that succeed end at the same file, one directly and one through the link,
            // so one expected content serves both.
            EXPECT_EQ(text, std::string(1024, 'x'));
        } catch (const platform::IoError& error) {
            EXPECT_EQ(error.Why(), c.why);
            EXPECT_EQ(error.Path(), c.path);
            EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos);
        }
    }
}

// Lets one thread read a file without pause while this one replaces it. The two contents differ in
// length and letter, so a cut or mixed read equals neither and counts as torn.
void ReadWhileWriting(FileSystem::Flush flush) {
    TempFolder folder;
    const std::string path = folder.Join("staged.mcpack");
    const std::vector<std::uint8_t> small(1000, 'a');
    const std::vector<std::uint8_t> large(200'000, 'b');
    // The file has to exist before the reader starts: an error thrown in that thread would not be
    // caught and would end the whole program. For the same reason the path may not go missing
    // between two writes.
    FileSystem::WriteAllBytes(path, small);

    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!done) {
            const auto bytes = FileSystem::ReadAllBytes(path, kLimit);
            if (bytes != small && bytes != large) ++torn;
            ++reads;
        }
    });
    // Keep writing until the reader has overlapped many writes, so the check is not vacuous.
    int writes = 0;
    // Each call of the condition makes one write, odd ones small and even ones large, until there
    // have been 100 writes and 100 reads.
    testsupport::WaitFor([&] {
        FileSystem::WriteAllBytes(path, ++writes % 2 ? small : large, flush);
        return writes >= 100 && reads >= 100;
    });
    // Must come before the join, since the reader loops until it sees this flag.
    done = true;
    reader.join();
    // Fails if the wait ended before enough reads were made, in which case a torn count of zero
    // would prove little.
    EXPECT_GE(reads, 100);
    EXPECT_EQ(torn, 0);
}

TEST(FileSystem, ReadersNeverSeeATornFile) {
    for (const auto flush : kFlushes) {
        SCOPED_TRACE(flush == FileSystem::Flush::ToDisk ? "to disk" : "when the OS does");
        ReadWhileWriting(flush);
    }
}

TEST(FileSystem, StaleTemporariesOfDeadWritersAreRemoved) {
    TempFolder folder;
    const std::string path = folder.Join("prefs.json");
    // Gets a process id that belonged to a real process and is no longer in use. The child leaves
    // through _exit, so it runs none of the exit handlers or stream flushes it inherited from the
    // test program.
    const pid_t dead = fork();
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    // Until it is waited for, an ended child stays in the process table and its id still counts as
    // taken.
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);

    WriteText(path, "{}");
    // The name is the target's, then ".tmp-", the writer's process id and a number. Of the files
    // made here, this one alone belongs to the target and to a dead writer.
    WriteText(path + ".tmp-" + std::to_string(dead) + "-1", "left by a crash");
    // Carries the id of this running process, so it has to be taken for a write in progress and
    // kept.
    WriteText(path + ".tmp-" + std::to_string(getpid()) + "-7", "being written right now");
    WriteText(folder.Join("other.json.tmp-" + std::to_string(dead) + "-1"), "another file's");
    // With no process id to read from the name, nothing shows that its writer is dead, so it
    // stays.
    WriteText(path + ".tmp-notapid", "unknown");

    EXPECT_EQ(FileSystem::RemoveStaleTemporaries(path), 1u);
    EXPECT_EQ(folder.Entries(),
              (std::vector<std::string>{"other.json.tmp-" + std::to_string(dead) + "-1", "prefs.json",
                                        "prefs.json.tmp-" + std::to_string(getpid()) + "-7",
                                        "prefs.json.tmp-notapid"}));
}

}  // namespace
