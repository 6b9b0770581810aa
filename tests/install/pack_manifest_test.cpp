/*
 * Exercises the reading of pack manifests and pack archives, first on data built in the test and
 * then on the packs the build ships. The manifest tests start from one valid JSON text, change a
 * parsed copy and look at the message of the PackError that comes back. The archive tests write
 * zip files into a folder of the fixture, then read them through the install functions. The
 * shipped-pack tests walk the built addons folder and hold its packs against one another, against
 * their own minimum game version and against the catalogue. Error checks go through one helper
 * that turns a thrown PackError into text, with empty text standing for no error.
 */
#include "install/pack_manifest.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/temp_folder.h"

namespace {

using install::PackError;
using install::PackManifest;
using nlohmann::json;
namespace fs = std::filesystem;

// The baseline the field tests start from. Its three versions differ, so a parser that mixed up
// header, engine and module versions would be caught. The second module's uuid is in capitals,
// which pins that a uuid comes back in the case it was written in.
const char* const kValidManifest = R"({
  "format_version": 2,
  "header": {
    "name": "Test Pack",
    "description": "Only for tests.",
    "uuid": "11111111-2222-4333-8444-555555555555",
    "version": [1, 2, 3],
    "min_engine_version": [1, 20, 40]
  },
  "modules": [
    { "type": "resources", "uuid": "aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee", "version": [4, 5, 6] },
    { "type": "data", "uuid": "AAAAAAAA-0000-4000-8000-000000000001", "version": [0, 0, 7] }
  ]
})";

// Gives the message of a PackError, or empty text when the action returns normally. An exception
// of another type is not caught here, so it fails the calling test instead of passing for a
// refusal. Empty text fails the callers' prefix checks too, so input that is wrongly accepted does
// not slip through.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const PackError& error) {
        return error.what();
    }
    return "";
}

TEST(PackManifest, ParsesEveryFieldOfAFormatTwoManifest) {
    const PackManifest manifest = install::ParseManifest(kValidManifest, "test");
    EXPECT_EQ(manifest.name, "Test Pack");
    EXPECT_EQ(manifest.description, "Only for tests.");
    EXPECT_EQ(manifest.uuid, "11111111-2222-4333-8444-555555555555");
    EXPECT_EQ(manifest.version, (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(manifest.minEngineVersion, (std::array<int, 3>{1, 20, 40}));
    ASSERT_EQ(manifest.modules.size(), 2u);
    EXPECT_EQ(manifest.modules[0].type, "resources");
    EXPECT_EQ(manifest.modules[0].uuid, "aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee");
    EXPECT_EQ(manifest.modules[0].version, (std::array<int, 3>{4, 5, 6}));
    EXPECT_EQ(manifest.modules[1].type, "data");
    EXPECT_EQ(manifest.modules[1].uuid, "AAAAAAAA-0000-4000-8000-000000000001");
    EXPECT_EQ(manifest.modules[1].version, (std::array<int, 3>{0, 0, 7}));
}

TEST(PackManifest, DescriptionMayBeLeftOut) {
    json manifest = json::parse(kValidManifest);
    manifest["header"].erase("description");
    EXPECT_EQ(install::ParseManifest(manifest.dump(), "test").description, "");
}

TEST(PackManifest, TextThatIsNotAManifestObjectIsRefusedWithTheSource) {
    // The truncated case keeps 40 characters, which ends just inside the opened header object. The
    // byte 0xff cannot occur in valid UTF-8, and 1E400 is above the largest double, about 1.8E308,
    // so that one fails as a number although its syntax is right.
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    } cases[] = {
        {"empty", "", "not valid JSON"},
        {"truncated", std::string(kValidManifest).substr(0, 40), "not valid JSON"},
        {"trailing comma", R"({"format_version": 2,})", "not valid JSON"},
        {"invalid UTF-8", "{\"format_version\": \"\xff\"}", "not valid JSON"},
        {"number beyond a double", R"({"format_version": 1E400})", "not valid JSON: number overflow"},
        {"array at the top", "[1, 2]", "the manifest must be an object, not array"},
        {"string at the top", "\"manifest\"", "the manifest must be an object, not string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error =
            ErrorOf([&] { install::ParseManifest(c.text, "bad.mcpack: manifest.json"); });
        // With a start position of 0, rfind can match at the very beginning and nowhere else, so
        // this is a "starts with" test. The source passed to ParseManifest has to lead the
        // message.
        EXPECT_EQ(error.rfind("bad.mcpack: manifest.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(PackManifest, EachWrongFieldIsNamedInTheError) {
    // A row edits the valid manifest in one place and gives the text the error must contain.
    // Expected texts carry the full path of the field, with a zero-based index for modules, so an
    // error that blames the wrong module fails as well.
    struct Case {
        const char* name;
        std::function<void(json&)> change;
        const char* expected;
    } cases[] = {
        {"no format_version", [](json& m) { m.erase("format_version"); }, "format_version is missing"},
        {"format_version as text", [](json& m) { m["format_version"] = "2"; },
         "format_version must be a whole number, not string"},
        {"format_version 1", [](json& m) { m["format_version"] = 1; }, "format_version 1 is not supported"},
        {"no header", [](json& m) { m.erase("header"); }, "header is missing"},
        {"header as array", [](json& m) { m["header"] = json::array(); },
         "header must be an object, not array"},
        {"no name", [](json& m) { m["header"].erase("name"); }, "header.name is missing"},
        {"empty name", [](json& m) { m["header"]["name"] = ""; }, "header.name is empty"},
        {"name as number", [](json& m) { m["header"]["name"] = 7; },
         "header.name must be a string, not number"},
        {"description as null", [](json& m) { m["header"]["description"] = nullptr; },
         "header.description must be a string, not null"},
        {"no uuid", [](json& m) { m["header"].erase("uuid"); }, "header.uuid is missing"},
        {"uuid without dashes", [](json& m) { m["header"]["uuid"] = "11111111222243338444555555555555"; },
         "header.uuid is not a UUID"},
        {"uuid with a non-hex digit",
         [](json& m) { m["header"]["uuid"] = "11111111-2222-4333-8444-55555555555g"; },
         "header.uuid is not a UUID"},
        {"no version", [](json& m) { m["header"].erase("version"); }, "header.version is missing"},
        {"version of two numbers",
         [](json& m) {
             // The JSON library turns a braced list into an object only when its elements are
             // pairs that start with a string. Plain numbers therefore give an array, here one
             // element short.
             m["header"]["version"] = {1, 0};
         },
         "header.version must be an array of three whole numbers"},
        {"version of four numbers",
         [](json& m) {
             // A longer array has to be refused too, not cut down to its first three numbers.
             m["header"]["version"] = {1, 0, 0, 0};
         },
         "header.version must be an array of three whole numbers"},
        {"version as text", [](json& m) { m["header"]["version"] = "1.0.0"; },
         "header.version must be an array of three whole numbers"},
        {"negative version part",
         [](json& m) {
             m["header"]["version"] = {1, -1, 0};
         },
         "header.version must be an array of three whole numbers"},
        {"fractional version part",
         [](json& m) {
             // Converting 0.5 to int would quietly give 0 and a plausible version 1.0.0, so the
             // parser has to look at the kind of number before it converts.
             m["header"]["version"] = {1, 0.5, 0};
         },
         "header.version must be an array of three whole numbers"},
        {"version part beyond int",
         [](json& m) {
             // This is 2 to the power of 32. Cut to a 32-bit int it would become 0 and read as
             // version 1.0.0, so the range must be checked on the wide value.
             m["header"]["version"] = {1, 0, 4294967296ull};
         },
         "header.version must be an array of three whole numbers"},
        {"no min_engine_version", [](json& m) { m["header"].erase("min_engine_version"); },
         "header.min_engine_version is missing"},
        {"min_engine_version with text",
         [](json& m) {
             m["header"]["min_engine_version"] = {1, "20", 0};
         },
         "header.min_engine_version must be an array of three whole numbers"},
        {"no modules", [](json& m) { m.erase("modules"); }, "modules is missing"},
        {"modules as object", [](json& m) { m["modules"] = json::object(); },
         "modules must be an array, not object"},
        {"modules empty", [](json& m) { m["modules"] = json::array(); }, "modules is empty"},
        {"module as string", [](json& m) { m["modules"][1] = "data"; },
         "modules[1] must be an object, not string"},
        {"module without type", [](json& m) { m["modules"][1].erase("type"); }, "modules[1].type is missing"},
        {"module with empty type", [](json& m) { m["modules"][0]["type"] = ""; }, "modules[0].type is empty"},
        {"module without uuid", [](json& m) { m["modules"][0].erase("uuid"); }, "modules[0].uuid is missing"},
        {"module with bad uuid", [](json& m) { m["modules"][1]["uuid"] = "not-a-uuid"; },
         "modules[1].uuid is not a UUID"},
        {"module without version", [](json& m) { m["modules"][1].erase("version"); },
         "modules[1].version is missing"},
        {"module with bad version",
         [](json& m) {
             m["modules"][1]["version"] = {1, 2};
         },
         "modules[1].version must be an array of three whole numbers"},
        {"module repeating the header uuid", [](json& m) { m["modules"][0]["uuid"] = m["header"]["uuid"]; },
         "modules[0].uuid \"11111111-2222-4333-8444-555555555555\" is already used"},
        {"two modules with one uuid", [](json& m) { m["modules"][1]["uuid"] = m["modules"][0]["uuid"]; },
         "modules[1].uuid \"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee\" is already used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Parsed anew for every case because the change edits the tree in place; with a shared
        // tree, one case's damage would show up in the next case's error.
        json manifest = json::parse(kValidManifest);
        c.change(manifest);
        // ParseManifest takes text, so the edited tree is written out again. These cases are
        // therefore valid JSON, and what gets refused is the content.
        const std::string error = ErrorOf([&] { install::ParseManifest(manifest.dump(), "src"); });
        EXPECT_EQ(error.rfind("src: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// Writes a zip archive with the given entries; an entry whose name ends in '/' is a folder.
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
              bool store = false) {
    int code = 0;
    // ZIP_TRUNCATE drops whatever an archive at this path held before, so the result has just the
    // given entries.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    // The ASSERT macros leave the function with a plain return, which is why this helper returns
    // void. They end the helper, not the test that called it.
    ASSERT_NE(archive, nullptr) << code;
    for (const auto& [name, content] : entries) {
        if (!name.empty() && name.back() == '/') {
            // A folder entry has no data, so the content given beside its name is ignored.
            ASSERT_GE(zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8), 0);
            continue;
        }
        // The final 0 tells libzip not to free the buffer. The bytes are not copied here but read
        // when the archive is closed, so the caller's entries must stay alive and unchanged until
        // then.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        ASSERT_NE(source, nullptr);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << zip_strerror(archive);
        // Stored entries keep their bytes uncompressed in the archive. The checksum test needs
        // this to find the content in the file and damage it.
        if (store) zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    // Closing is what writes the archive to disk. Before this call succeeds there is no finished
    // file to read.
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives empty text
// rather than an error, so a caller that needs the content has to check for that.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The test framework builds a new fixture object for each test, so the folder member is not shared
// between tests. Zip places an archive in that folder and hands back its path, ready for the
// install functions.
class PackArchive : public ::testing::Test {
  protected:
    std::string Zip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries,
                    bool store = false) {
        const std::string path = folder.Join(name);
        WriteZip(path, entries, store);
        return path;
    }

    testsupport::TempFolder folder;
};

TEST_F(PackArchive, ReadsTheManifestAtTheArchiveRoot) {
    // The manifest is written last, behind a folder and a texture, so a reader that relied on its
    // being the first entry would fail.
    const std::string pack =
        Zip("good.mcpack", {{"textures/", ""}, {"textures/a.png", "png"}, {"manifest.json", kValidManifest}});
    const PackManifest manifest = install::ReadPackManifest(pack);
    EXPECT_EQ(manifest.name, "Test Pack");
    ASSERT_EQ(manifest.modules.size(), 2u);
    EXPECT_EQ(manifest.modules[1].type, "data");
}

TEST_F(PackArchive, ListsAndFindsEntriesByTheirExactName) {
    const std::string pack = Zip("list.mcpack", {{"manifest.json", kValidManifest},
                                                 {"textures/", ""},
                                                 {"textures/blocks/glass.png", "x"},
                                                 {"pack_icon.png", "icon"}});
    // The order is the one in which the entries were added, and the folder entry keeps its
    // trailing slash.
    EXPECT_EQ(install::ListPackEntries(pack),
              (std::vector<std::string>{"manifest.json", "textures/", "textures/blocks/glass.png",
                                        "pack_icon.png"}));
    EXPECT_TRUE(install::PackHasFile(pack, "pack_icon.png"));
    EXPECT_TRUE(install::PackHasFile(pack, "textures/blocks/glass.png"));
    // Near misses must not match: a base name without its folder, other letter case, and a name
    // without its extension.
    EXPECT_FALSE(install::PackHasFile(pack, "glass.png"));
    EXPECT_FALSE(install::PackHasFile(pack, "PACK_ICON.PNG"));
    EXPECT_FALSE(install::PackHasFile(pack, "pack_icon"));
    EXPECT_EQ(install::ReadPackFile(pack, "pack_icon.png"), "icon");
}

TEST_F(PackArchive, ReadsBinaryContentWhole) {
    std::string bytes;
    // 7919 is odd, so any 256 bytes in a row hold every byte value once: 0, 239, 222 and so on.
    // The zero at the very start catches a reader that treats content as a C string, and the
    // length of 100000 catches one that stops after a single small buffer.
    for (int i = 0; i < 100000; ++i) bytes.push_back(static_cast<char>((i * 7919) % 256));
    const std::string pack = Zip("binary.mcpack", {{"manifest.json", kValidManifest}, {"blob.bin", bytes}});
    EXPECT_EQ(install::ReadPackFile(pack, "blob.bin"), bytes);
}

TEST_F(PackArchive, FailuresNameThePackAndWhatIsWrong) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a reader opens it.
    std::ofstream(folder.Join("text.mcpack")) << "this is not a zip archive";
    // The manifest itself is valid here; its place one folder down is the sole reason for the
    // refusal.
    const std::string nested = Zip("nested.mcpack", {{"pack/", ""}, {"pack/manifest.json", kValidManifest}});
    const std::string broken = Zip("broken.mcpack", {{"manifest.json", R"({"format_version": 2})"}});
    struct Case {
        const char* name;
        std::string path;
        std::function<void(const std::string&)> action;
        const char* expected;
    } cases[] = {
        {"missing file", folder.Join("absent.mcpack"),
         [](const std::string& p) { install::ReadPackManifest(p); }, "cannot open as a pack"},
        {"not a zip", folder.Join("text.mcpack"), [](const std::string& p) { install::ReadPackManifest(p); },
         "cannot open as a pack"},
        {"manifest in a subfolder", nested, [](const std::string& p) { install::ReadPackManifest(p); },
         "has no manifest.json at its root"},
        {"manifest without header", broken, [](const std::string& p) { install::ReadPackManifest(p); },
         "manifest.json: header is missing"},
        {"missing entry", broken, [](const std::string& p) { install::ReadPackFile(p, "pack_icon.png"); },
         "has no entry \"pack_icon.png\""},
        {"listing a missing file", folder.Join("absent.mcpack"),
         [](const std::string& p) { install::ListPackEntries(p); }, "cannot open as a pack"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = ErrorOf([&] { c.action(c.path); });
        // The message must begin with the path as it was passed in, so that a failure among
        // several packs can be traced to its file.
        EXPECT_EQ(error.rfind(c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// What a person may put where a pack should be: each reader of packs refuses it at once, in plain
// words, without waiting in the open (a pipe) or reading without end (a device). A reader that does
// wait is set free by a writer that opens the pipe and closes it, so the test fails instead of hanging.
TEST_F(PackArchive, APackThatIsNoFileIsRefusedAtOnce) {
    // A row has a way to create the odd thing at a path and the words the error must use for it.
    // For the links those words describe the device they lead to, not the link, so the check has
    // to follow links.
    struct Kind {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* why;
    } kinds[] = {
        {"named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "a named pipe"},
        {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "a character device"},
        {"link to /dev/urandom", [](const std::string& p) { fs::create_symlink("/dev/urandom", p); },
         "a character device"},
        {"folder", [](const std::string& p) { fs::create_directory(p); }, "a folder"},
    };
    // The four ways into a pack are tried separately, so a reader that skips the check on what
    // kind of file it has been given is caught even if the others make it.
    const std::function<void(const std::string&)> readers[] = {
        [](const std::string& p) { install::ReadPackManifest(p); },
        [](const std::string& p) { install::ReadPackFile(p, "manifest.json"); },
        [](const std::string& p) { install::ListPackEntries(p); },
        [](const std::string& p) { install::PackHasFile(p, "manifest.json"); },
    };
    // Numbers the paths, since creating a pipe, for one, fails where something already exists.
    // Four kinds times four readers give odd1.mcpack to odd16.mcpack.
    int made = 0;
    for (const auto& kind : kinds) {
        for (std::size_t reader = 0; reader < std::size(readers); ++reader) {
            SCOPED_TRACE(std::string(kind.name) + ", reader " + std::to_string(reader));
            const std::string path = folder.Join("odd" + std::to_string(++made) + ".mcpack");
            kind.make(path);
            // The async policy forces a thread of its own. Without it the call could be deferred,
            // and wait_for would then report "deferred" instead of timing the reader. The lambda
            // borrows path and the loop index by reference, which holds because the result is
            // fetched before this round ends.
            auto error =
                std::async(std::launch::async, [&] { return ErrorOf([&] { readers[reader](path); }); });
            if (error.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
                // O_NONBLOCK keeps the test from getting stuck itself: opening a pipe for writing
                // fails at once when no reader is there. When a reader is waiting, the open
                // succeeds, and the close that follows gives that reader end of file.
                ADD_FAILURE() << "the reader waits in the open";
                ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));
            }
            const std::string message = error.get();
            // Compared as a whole, not by a fragment, so extra or missing wording fails too.
            EXPECT_EQ(message, path + ": cannot open as a pack: it is " + kind.why + ", not a file");
        }
    }
}

TEST_F(PackArchive, CorruptedEntryFailsItsChecksum) {
    const std::string content(4096, 'M');
    const std::string pack = Zip("corrupt.mcpack", {{"manifest.json", kValidManifest}, {"data.bin", content}},
                                 /*store=*/true);
    std::string bytes = ReadWhole(pack);
    // The run of 64 capital Ms occurs nowhere but in the stored content, so this finds the start
    // of its data and not a zip header.
    const auto at = bytes.find(content.substr(0, 64));
    ASSERT_NE(at, std::string::npos);
    // Changes one byte 100 places into the 4096. The length stays the same and the offsets in the
    // archive still hold, so the entry's checksum is what can give the damage away.
    bytes[at + 100] = 'X';
    std::ofstream(pack, std::ios::binary | std::ios::trunc) << bytes;

    const std::string error = ErrorOf([&] { install::ReadPackFile(pack, "data.bin"); });
    EXPECT_NE(error.find("cannot read entry \"data.bin\""), std::string::npos) << error;
    // Zip keeps a checksum per entry, so damage in one must not stop the manifest from being read.
    EXPECT_EQ(install::ReadPackManifest(pack).name, "Test Pack");
}

// ----------------------------------------------------------------------------------------------
// The packs the build ships

std::uint32_t Crc32(std::string_view bytes) {
    // The usual CRC-32 that PNG chunks carry, worked out bit by bit: it starts from all ones and
    // is inverted at the end, so empty input gives 0.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        // The subtraction makes a mask without a branch: a low bit of 1 gives 0xFFFFFFFF and
        // applies the polynomial, a low bit of 0 gives 0 and leaves just the shift.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Reads four bytes, highest first, so 00 00 01 00 gives 256. There is no bounds check: the caller
// must make sure that at + 4 does not pass the end. The step through unsigned char stops bytes
// from 0x80 up from being sign-extended into the higher bits.
std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// Filled from the first chunk by PngProblem. Both sides stay 0 when the check fails before that,
// so equal sides mean something only together with an empty problem text.
struct PngShape {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Checks the PNG container: signature, every chunk's length and CRC, IHDR first, IDAT present,
// IEND last. Empty when all hold, else what failed.
std::string PngProblem(std::string_view png, PngShape& shape) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    // Input shorter than eight bytes gives a shorter view, which compares unequal, so it is
    // refused here as well.
    if (png.substr(0, 8) != kSignature) return "no PNG signature";
    std::size_t at = 8;
    std::vector<std::string> kinds;
    // A chunk takes at least 12 bytes: four each for length, kind and CRC. The condition covers
    // the reads of the length and also keeps the subtraction below from wrapping under zero.
    while (at + 12 <= png.size()) {
        const std::uint32_t length = BigEndian32(png, at);
        // Compared by subtraction so that a huge length cannot overflow a sum. For a 13-byte IHDR
        // at 8 in a 33-byte file, 33 - 8 - 12 leaves exactly 13, which still fits.
        if (length > png.size() - at - 12) return "chunk runs past the end";
        // The CRC covers the kind and the data but not the length field, so the view starts four
        // bytes in and is four bytes longer than the data.
        const std::string_view body = png.substr(at + 4, 4 + length);
        if (Crc32(body) != BigEndian32(png, at + 8 + length))
            return "bad CRC in " + std::string(body.substr(0, 4));
        kinds.emplace_back(body.substr(0, 4));
        if (kinds.size() == 1) {
            if (kinds[0] != "IHDR" || length != 13) return "first chunk is not a 13-byte IHDR";
            // The chunk's data starts eight bytes in, with width and then height. The check for 13
            // bytes above guarantees that both are there.
            shape.width = BigEndian32(png, at + 8);
            shape.height = BigEndian32(png, at + 12);
        }
        at += 12 + length;
    }
    // One to eleven leftover bytes cannot form a chunk; they end the loop early and are reported
    // here.
    if (at != png.size()) return "bytes after the last chunk";
    // The empty test must come first, since back() on an empty vector is undefined. It is the case
    // of a file that holds the signature and nothing more.
    if (kinds.empty() || kinds.back() != "IEND") return "last chunk is not IEND";
    if (std::find(kinds.begin(), kinds.end(), "IDAT") == kinds.end()) return "no IDAT chunk";
    if (shape.width == 0 || shape.height == 0) return "zero-sized image";
    return "";
}

std::vector<std::string> ShippedPacks() {
    std::vector<std::string> packs;
    const fs::path addons = fs::path(ADDON_ASSETS_DIR) / "addons";
    // A missing folder gives an empty list, not an exception. Tests that merely loop over the list
    // would then pass without checking a pack; the minimum count in the first shipped-pack test
    // makes that visible.
    if (!fs::is_directory(addons)) return packs;
    for (const auto& entry : fs::directory_iterator(addons))
        if (entry.path().extension() == ".mcpack") packs.push_back(entry.path().string());
    // Directory order is unspecified, so sorting keeps the order of checks and messages the same
    // from run to run.
    std::sort(packs.begin(), packs.end());
    return packs;
}

TEST(PackShipped, EveryBuiltPackIsAValidUniquePack) {
    const std::vector<std::string> packs = ShippedPacks();
    EXPECT_GE(packs.size(), 8u) << "built packs in " << ADDON_ASSETS_DIR << "/addons";

    std::map<std::string, std::string> owners;  // uuid -> the pack that uses it
    for (const std::string& pack : packs) {
        SCOPED_TRACE(pack);
        PackManifest manifest;
        // An ASSERT because the checks below need the manifest: a pack that cannot be read ends
        // the test here.
        ASSERT_NO_THROW(manifest = install::ReadPackManifest(pack));
        std::vector<std::string> uuids{manifest.uuid};
        for (const auto& module : manifest.modules) {
            EXPECT_TRUE(module.type == "resources" || module.type == "data") << module.type;
            uuids.push_back(module.uuid);
        }
        for (const std::string& uuid : uuids) {
            // emplace leaves an existing entry alone, so on a clash the iterator still names the
            // pack that used the uuid first. The map spans the whole loop, which finds repeats
            // between packs as well as within one.
            const auto [at, inserted] = owners.emplace(uuid, pack);
            EXPECT_TRUE(inserted) << uuid << " is also used by " << at->second;
        }

        ASSERT_TRUE(install::PackHasFile(pack, "pack_icon.png"));
        PngShape shape;
        EXPECT_EQ(PngProblem(install::ReadPackFile(pack, "pack_icon.png"), shape), "");
        EXPECT_EQ(shape.width, shape.height) << "pack icons are square";
        for (const std::string& entry : install::ListPackEntries(pack)) {
            // An absolute name or one with ".." could lead outside the target folder when the pack
            // is unpacked.
            EXPECT_NE(entry.front(), '/') << entry;
            EXPECT_EQ(entry.find(".."), std::string::npos) << entry;
        }
    }
}

// A file in a newer format than the pack's min_engine_version makes the game log content errors on
// every version in between, although it lets the pack be activated there.
TEST(PackShipped, NoFileIsInAFormatNewerThanThePacksMinimumGameVersion) {
    for (const std::string& pack : ShippedPacks()) {
        SCOPED_TRACE(pack);
        const std::array<int, 3> minimum = install::ReadPackManifest(pack).minEngineVersion;
        for (const std::string& entry : install::ListPackEntries(pack)) {
            if (!entry.ends_with(".json") || entry == "manifest.json") continue;
            const json file = json::parse(install::ReadPackFile(pack, entry));
            // Files without a format_version, or with one that is not text, have no dotted version
            // to compare and are passed over.
            if (!file.contains("format_version") || !file["format_version"].is_string()) continue;
            const std::string format = file["format_version"].get<std::string>();
            // Starts at zeros, so a part the text leaves out counts as 0: "1.12" becomes 1, 12, 0.
            std::array<int, 3> version{};
            // "1.12" is as valid as "1.12.0".
            ASSERT_GE(std::sscanf(format.c_str(), "%d.%d.%d", &version[0], &version[1], &version[2]), 2)
                << entry << ": format_version " << format;
            // Arrays compare from the first number on, and the first difference decides: 1.12.0 is
            // below 1.20.40 because 12 is less than 20.
            EXPECT_LE(version, minimum)
                << entry << ": format_version " << format << " needs a newer game than " << minimum[0] << "."
                << minimum[1] << "." << minimum[2];
        }
    }
}

TEST(PackShipped, CatalogueListsEveryBuiltPackInIdOrder) {
    const std::string text = ReadWhole(std::string(ADDON_SOURCE_DIR) + "/packs/catalogue.json");
    ASSERT_FALSE(text.empty());
    const json catalogue = json::parse(text);
    // at() throws when the key is missing, which fails the test with the key's name. The reference
    // points into catalogue, which has to outlive it.
    const json& entries = catalogue.at("packs");

    std::set<std::string> built;
    for (const std::string& pack : ShippedPacks()) built.insert(fs::path(pack).filename().string());

    std::set<std::string> listed;
    std::set<std::string> saveNames;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const json& entry = entries[i];
        SCOPED_TRACE(entry.dump());
        // An id must equal the entry's position, counted from 0, so inserting or moving an entry
        // means renumbering those after it.
        EXPECT_EQ(entry.at("id").get<std::size_t>(), i);
        const std::string fileName = entry.at("fileName").get<std::string>();
        EXPECT_EQ(fileName, entry.at("folder").get<std::string>() + ".mcpack");
        listed.insert(fileName);

        const std::string saveName = entry.at("saveName").get<std::string>();
        // ".mcpack" is seven characters long, so a name that is nothing but the extension is
        // refused.
        EXPECT_TRUE(saveName.size() > 7 && saveName.ends_with(".mcpack")) << saveName;
        EXPECT_TRUE(saveNames.insert(saveName).second) << "save name used twice: " << saveName;
        EXPECT_GE(entry.at("description").get<std::string>().size(), 80u);

        const std::string pack = std::string(ADDON_ASSETS_DIR) + "/addons/" + fileName;
        ASSERT_TRUE(fs::exists(pack)) << pack;
        EXPECT_EQ(install::ReadPackManifest(pack).name, entry.at("name").get<std::string>());
    }
    // Equality works both ways: a built pack that the catalogue leaves out fails here just as a
    // listed one that was not built would.
    EXPECT_EQ(listed, built);
}

}  // namespace
