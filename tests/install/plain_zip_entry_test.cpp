/*
 * Holds the plain zip reader against libzip: content it returns must equal what libzip returns,
 * and for an archive with unusual features it must return nothing. Archives come from two places:
 * the packs in the asset folder, and ones assembled byte by byte by Archive from Item values.
 * Assembled archives go to a temporary folder first, since both readers take a path and an entry
 * name. The last test damages a copy of a working pack step by step and compares the two readers
 * whenever the plain one still answers.
 */
#include "install/plain_zip_entry.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "install/pack_manifest.h"
#include "support/libzip_read.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMax = install::kMaxPackEntryBytes;

// A file that cannot be opened gives an empty string and no error, so the caller has to know that
// the file is there.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteWhole(const std::string& path, const std::string& bytes) {
    // The stream is a temporary that dies at the end of this statement, which flushes and closes
    // the file before a reader opens it by path.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Appends the low 16 bits, low byte first as zip stores numbers, and drops the rest: 0x1234
// becomes 34 12.
void Put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// Low half first, so 0x04034b50 becomes the bytes 50 4B 03 04.
void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Negative window bits make zlib write a bare deflate stream without its own header and checksum,
// the form a zip entry holds. Empty input still gives a stream of a few bytes, so a deflated empty
// entry has a compressed size above zero.
std::string RawDeflate(const std::string& data) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The bound is computed from the initialised stream, so this has to follow deflateInit2. A
    // buffer of this size lets a single Z_FINISH call reach the end of the stream.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // The bound is an upper limit, and the unused tail must go because Archive takes the string's
    // length as the compressed size.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// One entry of an archive the tests write byte by byte, so that each can carry what zip tools only
// write in some archives: extra fields, flags, other methods, wrong sizes or checksums.
struct Item {
    std::string name{};
    std::string data{};
    bool deflate = true;
    std::string centralExtra{};
    std::string localExtra{};
    std::uint16_t flags = 0;
    std::optional<std::uint16_t> method{};  // written in place of the real one
    std::uint32_t crcChange = 0;            // xored into the checksum written
    // Added to the compressed size written in both headers, while the data keeps its real length.
    std::uint32_t compressedSizeChange = 0;
    bool zip64Sizes = false;  // both sizes written as zip64's marker, with no zip64 field
};

// Local records and directory records grow side by side in one pass; the directory and the end
// record follow once the offsets are known. Header values are written as the item asks, even where
// they contradict the data.
std::string Archive(const std::vector<Item>& items, const std::string& comment = "") {
    std::string archive;
    std::string directory;
    for (const auto& item : items) {
        // Taken before the record is appended, because the directory must point at the record's
        // first byte. The first item gets 0.
        const auto offset = static_cast<std::uint32_t>(archive.size());
        const std::string packed = item.deflate ? RawDeflate(item.data) : item.data;
        // An override changes just the number in the headers: with method 12 the bytes that follow
        // are still deflated.
        const std::uint16_t method = item.method.value_or(item.deflate ? 8 : 0);
        // The checksum covers the uncompressed data. Xoring with 0 leaves it right; xoring with 1
        // flips its lowest bit, so it is certain to be wrong.
        const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(item.data.data()),
                                                          static_cast<uInt>(item.data.size()))) ^
                         item.crcChange;
        const auto packedSize = item.zip64Sizes
                                    ? 0xFFFFFFFFu
                                    : static_cast<std::uint32_t>(packed.size()) + item.compressedSizeChange;
        const auto size = item.zip64Sizes ? 0xFFFFFFFFu : static_cast<std::uint32_t>(item.data.size());
        Put32(archive, 0x04034b50);
        Put16(archive, 20);
        Put16(archive, item.flags);
        Put16(archive, method);
        Put32(archive, 0x00210000);  // 1980-01-01 00:00
        Put32(archive, crc);
        Put32(archive, packedSize);
        Put32(archive, size);
        Put16(archive, static_cast<std::uint32_t>(item.name.size()));
        Put16(archive, static_cast<std::uint32_t>(item.localExtra.size()));
        archive += item.name + item.localExtra + packed;

        Put32(directory, 0x02014b50);
        Put16(directory, 0x031E);
        Put16(directory, 20);
        Put16(directory, item.flags);
        Put16(directory, method);
        Put32(directory, 0x00210000);
        Put32(directory, crc);
        Put32(directory, packedSize);
        Put32(directory, size);
        Put16(directory, static_cast<std::uint32_t>(item.name.size()));
        Put16(directory, static_cast<std::uint32_t>(item.centralExtra.size()));
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, 0);
        Put32(directory, offset);
        directory += item.name + item.centralExtra;
    }
    const auto directoryAt = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    // With no comment the end record takes 22 bytes: signature at 0, disk numbers at 4, the two
    // entry counts at 8, directory size at 12, directory offset at 16, comment length at 20.
    // endRecordWith patches by these positions, so the order here must not change.
    Put32(archive, 0x06054b50);
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, static_cast<std::uint32_t>(items.size()));
    Put16(archive, static_cast<std::uint32_t>(items.size()));
    Put32(archive, static_cast<std::uint32_t>(directory.size()));
    Put32(archive, directoryAt);
    Put16(archive, static_cast<std::uint32_t>(comment.size()));
    return archive + comment;
}

std::string ExtraField(std::uint16_t id, const std::string& data) {
    std::string field;
    Put16(field, id);
    Put16(field, static_cast<std::uint32_t>(data.size()));
    return field + data;
}

// Info-ZIP's Unicode path field: the entry's name in UTF-8, for an entry whose stored name has this
// checksum.
std::string UnicodePath(const std::string& storedName, const std::string& name) {
    // A version byte comes first, then the checksum of the stored name, which ties the field to
    // that name.
    std::string data(1, '\x01');
    Put32(data, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(storedName.data()),
                                                 static_cast<uInt>(storedName.size()))));
    return ExtraField(0x7075, data + name);
}

std::vector<std::string> ShippedPacks() {
    std::vector<std::string> packs;
    for (const auto& entry : fs::directory_iterator(fs::path(ADDON_ASSETS_DIR) / "addons"))
        if (entry.path().extension() == ".mcpack") packs.push_back(entry.path().string());
    // Directory iteration has no set order; sorting makes each run visit the packs alike and
    // settles which one is picked when two share the smallest size.
    std::sort(packs.begin(), packs.end());
    return packs;
}

const char* const kManifest =
    R"({"format_version": 2, "header": {"uuid": "11111111-2222-4333-8444-555555555555"}})";

TEST(PlainZipEntry, ReadsEveryFileOfEveryShippedPackAsLibzipDoes) {
    // The window's scan reads the shipped packs' manifests this way: none of them may need libzip.
    const auto packs = ShippedPacks();
    // With no packs the loops below would check nothing and still pass.
    ASSERT_FALSE(packs.empty());
    for (const auto& pack : packs) {
        for (const auto& name : install::ListPackEntries(pack)) {
            if (name.back() == '/') continue;
            SCOPED_TRACE(pack + ": " + name);
            const auto plain = install::ReadPlainZipEntry(pack, name, kMax);
            // Two empty optionals compare equal, so without this a refusal by both readers would
            // pass the comparison below.
            ASSERT_TRUE(plain.has_value());
            EXPECT_EQ(plain, testsupport::LibzipRead(pack, name));
        }
    }
}

TEST(PlainZipEntry, ReadsStoredAndDeflatedEntriesWithOrdinaryExtraFields) {
    testsupport::TempFolder folder;
    std::string blob;
    // The 70000 bytes exceed what a 16-bit length can hold; their values stay within 0 to 250.
    for (int i = 0; i < 70000; ++i) blob.push_back(static_cast<char>((i * 7919) % 251));
    // The length is given because the literal holds zero bytes; without it the string would end
    // after the first byte.
    const std::string timestamps = ExtraField(0x5455, std::string("\x03\0\0\0\0\0\0\0\0", 9));
    const std::string path = folder.Join("pack.mcpack");
    WriteWhole(path, Archive({{.name = "textures/", .deflate = false},
                              {.name = "manifest.json",
                               .data = kManifest,
                               .centralExtra = timestamps,
                               .localExtra = timestamps,
                               .flags = 0x0808},
                              {.name = "blob.bin", .data = blob, .deflate = false},
                              {.name = "empty.txt"}}));
    struct Case {
        const char* name;
        std::string content;
    } cases[] = {{"manifest.json", kManifest}, {"blob.bin", blob}, {"empty.txt", ""}, {"textures/", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty optional differs from an empty string, so the empty file and the folder must be
        // found and read as having no content.
        EXPECT_EQ(install::ReadPlainZipEntry(path, c.name, kMax), c.content);
        EXPECT_EQ(testsupport::LibzipRead(path, c.name), c.content);
    }
    // An entry larger than the limit is left to the caller's reader, which words the refusal.
    EXPECT_EQ(install::ReadPlainZipEntry(path, "blob.bin", blob.size() - 1), std::nullopt);
    EXPECT_EQ(install::ReadPlainZipEntry(path, "absent.json", kMax), std::nullopt);
}

// Archives that are not plain: the reader answers nothing, and the pack reader then answers as
// libzip reads them, content or error.
TEST(PlainZipEntry, LeavesEveryArchiveThatIsNotPlainToLibzip) {
    testsupport::TempFolder folder;
    const Item manifest{.name = "manifest.json", .data = kManifest};
    // Works on a copy, so each case differs from the good manifest entry by its own change alone.
    const auto changed = [&](const std::function<void(Item&)>& change) {
        Item item = manifest;
        change(item);
        return item;
    };
    // Four signature bytes and 18 zeros make 22 bytes, the length of a whole end record without a
    // comment.
    const std::string endInData = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    // The archive with four bytes of its end record, `at` bytes into it, set to `value`.
    const auto endRecordWith = [&](std::size_t at, std::uint32_t value) {
        std::string archive = Archive({manifest});
        std::string field;
        Put32(field, value);
        archive.replace(archive.size() - 22 + at, field.size(), field);
        return archive;
    };
    // The size change of 40 ends inside the directory, whose one record is 46 + 13 = 59 bytes
    // long. The broken extra field announces 9 bytes of data and has none.
    struct Case {
        const char* name;
        std::string archive;
    } cases[] = {
        {"an archive comment", Archive({manifest}, "made by hand")},
        {"an encrypted entry", Archive({changed([](Item& i) { i.flags = 0x0001; })})},
        {"bzip2 compression", Archive({changed([](Item& i) { i.method = 12; })})},
        {"a zip64 size marker", Archive({changed([](Item& i) { i.zip64Sizes = true; })})},
        {"a wrong checksum", Archive({changed([](Item& i) { i.crcChange = 1; })})},
        {"data running into the directory", Archive({changed([](Item& i) { i.compressedSizeChange = 40; })})},
        {"the entry twice", Archive({manifest, manifest})},
        {"a name that is not ASCII", Archive({manifest, {.name = "caf\xC3\xA9.txt", .data = "x"}})},
        {"a broken extra field",
         Archive({changed([](Item& i) { i.centralExtra = std::string("\x55\x54\x09\x00", 4); })})},
        {"another entry renamed to it by its Unicode path field",
         Archive({{.name = "other.json",
                   .data = R"({"renamed": true})",
                   .centralExtra = UnicodePath("other.json", "manifest.json")},
                  manifest})},
        {"an end record's signature in the data",
         Archive({manifest, {.name = "data.bin", .data = endInData, .deflate = false}})},
        {"not a zip archive", std::string("this is not a zip archive, only text")},
        {"entry counts of 65535, which say zip64", endRecordWith(8, 0xFFFFFFFF)},
        {"a central directory beyond the end of the file", endRecordWith(16, 0x7FFFFFFF)},
        {"a central directory larger than the file", endRecordWith(12, 0x00FFFFFF)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Join("case.mcpack");
        WriteWhole(path, c.archive);
        EXPECT_EQ(install::ReadPlainZipEntry(path, "manifest.json", kMax), std::nullopt);
        const auto libzip = testsupport::LibzipRead(path, "manifest.json");
        std::string read;
        // ReadPackFile may throw only where libzip also gives nothing, and its message must start
        // with the pack's path. If it returns, the comparison after the handler demands the same
        // bytes from libzip.
        try {
            read = install::ReadPackFile(path, "manifest.json");
        } catch (const install::PackError& error) {
            EXPECT_FALSE(libzip.has_value()) << error.what();
            EXPECT_EQ(std::string(error.what()).rfind(path + ": ", 0), 0u) << error.what();
            continue;
        }
        EXPECT_EQ(libzip, read);
    }
    // A file that is not there, and a folder, are not archives.
    EXPECT_EQ(install::ReadPlainZipEntry(folder.Join("absent.mcpack"), "manifest.json", kMax), std::nullopt);
    EXPECT_EQ(install::ReadPlainZipEntry(folder.Path(), "manifest.json", kMax), std::nullopt);
}

// Every one-byte change and every truncation of a shipped pack: whatever the plain reader still reads,
// libzip reads to the same bytes. So the reader never takes an archive that libzip would refuse, nor
// reads one differently.
TEST(PlainZipEntry, AnyDamageItAcceptsLibzipReadsTheSame) {
    testsupport::TempFolder folder;
    const auto packs = ShippedPacks();
    ASSERT_FALSE(packs.empty());
    // A pack of n bytes costs 3n checks for the changes and n for the cuts, so 1000 bytes mean
    // 4000 checks; the smallest pack keeps that down.
    const std::string pack = *std::min_element(packs.begin(), packs.end(), [](const auto& a, const auto& b) {
        return fs::file_size(a) < fs::file_size(b);
    });
    const std::string original = ReadWhole(pack);
    const std::string path = folder.Join("damaged.mcpack");
    int accepted = 0;
    int refused = 0;
    const auto check = [&](const std::string& what) {
        const auto plain = install::ReadPlainZipEntry(path, "manifest.json", kMax);
        // A refusal is only counted, since the plain reader may turn down an archive that libzip
        // can read.
        if (!plain) {
            ++refused;
            return;
        }
        ++accepted;
        EXPECT_EQ(plain, testsupport::LibzipRead(path, "manifest.json")) << what;
    };
    WriteWhole(path, original);
    {
        // Each change is made in place and undone before the next.
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        const auto put = [&](std::size_t at, char byte) {
            file.seekp(static_cast<std::streamoff>(at));
            file.put(byte);
            // The readers open the file on their own, so a byte left in this stream's buffer would
            // be missed by them.
            file.flush();
        };
        for (std::size_t at = 0; at < original.size(); ++at) {
            // None of the masks is zero, so the byte differs each time: 0x50 becomes 0x51, 0xD0
            // and 0xAF.
            for (const unsigned change : {0x01u, 0x80u, 0xFFu}) {
                put(at, static_cast<char>(static_cast<unsigned char>(original[at]) ^ change));
                check("byte " + std::to_string(at) + " xor " + std::to_string(change));
            }
            put(at, original[at]);
        }
    }
    // The test comes before the decrement, so the cuts run from one byte short down to 0 without
    // the unsigned size wrapping in the body. They must go downward, because growing the file
    // again would fill it with zeros instead of the pack's bytes.
    for (std::size_t size = original.size(); size-- > 0;) {
        fs::resize_file(path, size);
        check("cut to " + std::to_string(size) + " bytes");
    }
    // Both kinds of change happened: damage to other entries leaves the manifest readable.
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
