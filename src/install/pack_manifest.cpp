/*
 * Reads add-on packs, which are zip archives, and turns their manifest.json into checked structs.
 * ReadPackManifest and ReadPackFile first try ReadPlainZipEntry and open an Archive through libzip
 * when that yields nothing; listing and lookup go straight to an Archive. Manifest text then
 * passes through ParseJson and the small accessors (Member, ObjectAt, StringAt, VersionAt and
 * their kin), which check a value before handing it on. The first fault found ends the read with a
 * PackError whose text starts with the source. The one state shared between calls is the libzip
 * function table behind Zip().
 */
#include "install/pack_manifest.h"

#include <sys/stat.h>
#include <zip.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "install/plain_zip_entry.h"
#include "platform/files/shared_library.h"

namespace install {

namespace {

using nlohmann::json;

// Callers rely on this not returning: they use the value they have just checked without an else
// branch. Messages come out like "a.mcpack: manifest.json: header.uuid is missing".
[[noreturn]] void Fail(std::string_view source, const std::string& what) {
    throw PackError(std::string(source) + ": " + what);
}

// Keeps a message short however long the manifest's text is: up to 48 bytes are shown whole, while
// of 60 bytes the first 48 appear, followed by "..." inside the quotes.
std::string Quoted(const std::string& value) {
    constexpr std::size_t kShown = 48;
    if (value.size() <= kShown) return "\"" + value + "\"";
    return "\"" + value.substr(0, kShown) + "...\"";
}

// The only member of `object` named `key`; `path` is the member's name in messages.
const json& Member(const json& object, const char* key, const std::string& path, std::string_view source) {
    // The result refers into `object`, so the parsed document must outlive it; both manifest
    // parsers keep `root` in a local for that reason.
    auto found = object.find(key);
    if (found == object.end()) Fail(source, path + " is missing");
    return *found;
}

// Hands its argument back so that the check can wrap a Member call in one expression. It has to
// come before members are looked up, or a wrong type would be reported as a missing member.
const json& ObjectAt(const json& value, const std::string& path, std::string_view source) {
    if (!value.is_object()) Fail(source, path + " must be an object, not " + std::string(value.type_name()));
    return value;
}

// Nothing is converted: a number such as 5 is refused. Without the check, get would throw the JSON
// library's own exception instead of a PackError.
std::string StringAt(const json& value, const std::string& path, std::string_view source) {
    if (!value.is_string()) Fail(source, path + " must be a string, not " + std::string(value.type_name()));
    return value.get<std::string>();
}

// Only the zero-length string is refused; one made of spaces passes.
std::string NonEmptyStringAt(const json& value, const std::string& path, std::string_view source) {
    std::string text = StringAt(value, path, source);
    if (text.empty()) Fail(source, path + " is empty");
    return text;
}

// Checks the written form only, in either letter case; the version and variant digits inside the
// UUID are not looked at.
bool IsUuid(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The groups of 8-4-4-4-12 put the dashes at 8, 8+1+4 = 13, 18 and 23; 32 digits and 4
        // dashes make the 36 characters tested above.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        // A dash position takes nothing but '-', and the other positions nothing but a hex digit,
        // so a dash out of place fails as well.
        if (dash ? c != '-' : !hex) return false;
    }
    return true;
}

std::string UuidAt(const json& value, const std::string& path, std::string_view source) {
    std::string text = StringAt(value, path, source);
    if (!IsUuid(text)) Fail(source, path + " is not a UUID (8-4-4-4-12 hex digits): " + Quoted(text));
    return text;
}

// The value as a message shows it. Nested arrays and objects are left out: dumping one would recurse
// as deep as a hostile manifest nests them.
std::string Shown(const json& value) {
    if (value.is_object()) return "{...}";
    if (!value.is_array()) return value.dump();
    // An array is cut after four elements: [1,2,3,4,5] is shown as [1,2,3,4,...], and [1,[2],0] as
    // [1,[...],0].
    constexpr std::size_t kElements = 4;
    std::string out = "[";
    for (std::size_t i = 0; i < value.size() && i < kElements; ++i) {
        if (i > 0) out += ",";
        const json& element = value[i];
        out += element.is_array() ? "[...]" : element.is_object() ? "{...}" : element.dump();
    }
    if (value.size() > kElements) out += ",...";
    return out + "]";
}

std::array<int, 3> VersionAt(const json& value, const std::string& path, std::string_view source) {
    // Ends in Fail, so control does not come back from a call of it and the code after each test
    // may count on the test having passed.
    const auto bad = [&] {
        Fail(source, path + " must be an array of three whole numbers from 0 up, like [1, 0, 0]; found " +
                         Quoted(Shown(value)));
    };
    // The size is settled before the loop indexes the array, so value[i] exists for 0, 1 and 2.
    if (!value.is_array() || value.size() != 3) bad();
    std::array<int, 3> version{};
    for (std::size_t i = 0; i < 3; ++i) {
        const json& part = value[i];
        // The parser stores a whole number without a sign as unsigned, so -1 and 1.0 both fail
        // here. The limit is compared in 64 bits before the cast narrows: 2147483647 passes,
        // 2147483648 is refused instead of wrapping.
        if (!part.is_number_unsigned() || part.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX))
            bad();
        version[i] = static_cast<int>(part.get<std::uint64_t>());
    }
    return version;
}

json ParseJson(std::string_view text, std::string_view source) {
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::exception& error) {
        // Syntax errors and numbers too large for a double (out_of_range) both land here. The
        // library's text starts with its own error code in brackets, which helps nobody here.
        std::string detail = error.what();
        if (auto end = detail.find("] "); detail.rfind("[json.exception", 0) == 0 && end != std::string::npos)
            detail.erase(0, end + 2);
        Fail(source, "not valid JSON: " + detail);
    }
}

// libzip loaded at the first pack read that needs it instead of linked, so that a program that reads
// no pack (an install), or only plain archives' entries (the window's scan of the game's folders,
// which reads the shipped packs' manifests: install/plain_zip_entry.h), neither loads nor relocates
// it and libcrypto, which it brings. Loaded once, from any thread, and kept for the process's life.
struct ZipLibrary {
    // decltype takes each pointer's type from the declaration in zip.h without calling or linking
    // the function. The pointers may be used only after `error` has been found empty.
    decltype(&zip_open) open = nullptr;
    decltype(&zip_discard) discard = nullptr;
    decltype(&zip_get_num_entries) getNumEntries = nullptr;
    decltype(&zip_get_name) getName = nullptr;
    decltype(&zip_name_locate) nameLocate = nullptr;
    decltype(&zip_stat_init) statInit = nullptr;
    decltype(&zip_stat_index) statIndex = nullptr;
    decltype(&zip_fopen_index) fopenIndex = nullptr;
    decltype(&zip_fread) read = nullptr;
    decltype(&zip_fclose) close = nullptr;
    decltype(&zip_strerror) archiveError = nullptr;
    decltype(&zip_file_strerror) fileError = nullptr;
    decltype(&zip_error_init_with_code) errorInitWithCode = nullptr;
    decltype(&zip_error_strerror) errorStrerror = nullptr;
    decltype(&zip_error_fini) errorFini = nullptr;
    std::string error;  // set when it could not be loaded
};

const ZipLibrary& Zip() {
    // A local static is initialised once even when several threads arrive together, and the others
    // wait for it. A failed load is kept too, so later calls get the same error without another
    // try. The table is never deleted, so references to it stay valid.
    static const ZipLibrary* loaded = [] {
        auto* zip = new ZipLibrary;
        constexpr const char* kName = "libzip.so.4";
        platform::SharedLibrary library(kName);
        if (!library.Loaded()) {
            zip->error = "cannot load libzip (Debian: apt-get install libzip4): " + library.LoadError();
            return zip;
        }
        library.Bind(zip->open, "zip_open");
        library.Bind(zip->discard, "zip_discard");
        library.Bind(zip->getNumEntries, "zip_get_num_entries");
        library.Bind(zip->getName, "zip_get_name");
        library.Bind(zip->nameLocate, "zip_name_locate");
        library.Bind(zip->statInit, "zip_stat_init");
        library.Bind(zip->statIndex, "zip_stat_index");
        library.Bind(zip->fopenIndex, "zip_fopen_index");
        library.Bind(zip->read, "zip_fread");
        library.Bind(zip->close, "zip_fclose");
        library.Bind(zip->archiveError, "zip_strerror");
        library.Bind(zip->fileError, "zip_file_strerror");
        library.Bind(zip->errorInitWithCode, "zip_error_init_with_code");
        library.Bind(zip->errorStrerror, "zip_error_strerror");
        library.Bind(zip->errorFini, "zip_error_fini");
        // One missing function makes the whole library count as unusable, so the refusal comes
        // when an archive is opened and not halfway through a read.
        if (!library.Missing().empty()) zip->error = library.MissingText();
        return zip;
    }();
    return *loaded;
}

// What is at `path` when it is there but no regular file (a folder, a named pipe, a device), for the
// refusal; nothing for a regular file or for nothing at all, which libzip reports itself.
std::optional<std::string> NotAFile(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file is accepted as that file.
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return std::nullopt;
    if (S_ISDIR(info.st_mode)) return "a folder";
    if (S_ISFIFO(info.st_mode)) return "a named pipe";
    if (S_ISCHR(info.st_mode)) return "a character device";
    if (S_ISBLK(info.st_mode)) return "a block device";
    if (S_ISSOCK(info.st_mode)) return "a socket";
    return "not a file";
}

// One open archive, closed without writing anything back.
class Archive {
public:
    explicit Archive(const std::string& path) : path_(path) {
        // Only a regular file is an archive; anything else is refused in plain words before libzip sees it.
        if (const auto kind = NotAFile(path))
            Fail(path_, "cannot open as a pack: it is " + *kind + ", not a file");
        // Must stay ahead of the first call through the table: after a failed load its pointers
        // are still null.
        if (!Zip().error.empty()) Fail(path_, Zip().error);
        int code = ZIP_ER_OK;
        zip_ = Zip().open(path.c_str(), ZIP_RDONLY, &code);
        // Throwing here leaves nothing to close, as the destructor does not run for an object
        // whose constructor failed.
        if (zip_ == nullptr) Fail(path_, "cannot open as a pack: " + ErrorText(code));
    }
    ~Archive() {
        if (zip_ != nullptr) Zip().discard(zip_);
    }
    // The handle has one owner; a copy would discard the same archive a second time.
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // Names come in archive order, and entries that stand for folders are among them. Each is
    // copied, because the text libzip returns belongs to the open archive.
    std::vector<std::string> Names() const {
        const zip_int64_t count = Zip().getNumEntries(zip_, 0);
        std::vector<std::string> names;
        names.reserve(static_cast<std::size_t>(count));
        for (zip_int64_t i = 0; i < count; ++i) {
            const char* name = Zip().getName(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
            if (name == nullptr)
                Fail(path_, "cannot read entry names: " + std::string(Zip().archiveError(zip_)));
            names.emplace_back(name);
        }
        return names;
    }

    // The string copy supplies the terminating NUL that a string_view need not have. With no flags
    // the match is exact, in case and in path: "sub/manifest.json" is not found as
    // "manifest.json".
    std::optional<zip_uint64_t> Locate(std::string_view entryName) const {
        const std::string name(entryName);
        const zip_int64_t index = Zip().nameLocate(zip_, name.c_str(), 0);
        // Index 0 is a real entry, so only a negative result means that nothing was found.
        if (index < 0) return std::nullopt;
        return static_cast<zip_uint64_t>(index);
    }

    // Returns the whole entry or throws; a partly read entry does not reach the caller.
    std::string Read(zip_uint64_t index, std::string_view entryName) const {
        const std::string where = "entry \"" + std::string(entryName) + "\"";
        zip_stat_t stat;
        Zip().statInit(&stat);
        // libzip marks which fields of the stat it filled in, so the size may be used only when
        // its bit is set.
        if (Zip().statIndex(zip_, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0)
            Fail(path_, "cannot read " + where + ": " + std::string(Zip().archiveError(zip_)));
        // This comes before the reserve below, so a header claiming a huge size costs no memory.
        if (stat.size > kMaxPackEntryBytes)
            Fail(path_, where + " is " + std::to_string(stat.size) + " bytes, more than the " +
                            std::to_string(kMaxPackEntryBytes) + " a pack file may have");

        // Closes the entry on every way out, the throwing ones included, and before the archive it
        // belongs to is discarded.
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(Zip().fopenIndex(zip_, index, 0), Zip().close);
        if (!file) Fail(path_, "cannot open " + where + ": " + std::string(Zip().archiveError(zip_)));
        // Reading until libzip reports the end is what makes it check the entry's CRC.
        std::string content;
        content.reserve(static_cast<std::size_t>(stat.size));
        char buffer[16 * 1024];
        zip_int64_t got = 0;
        while ((got = Zip().read(file.get(), buffer, sizeof buffer)) > 0) {
            // Tested before appending, so the content cannot outgrow the declared size: with 100
            // bytes declared and 90 held, a further 20 are refused.
            if (content.size() + static_cast<std::size_t>(got) > stat.size)
                Fail(path_, where + " holds more bytes than its header says");
            content.append(buffer, static_cast<std::size_t>(got));
        }
        // A negative count is a read error, a failed CRC among them. It is looked at before the
        // length, so that the real cause is reported and not just a short entry.
        if (got < 0) Fail(path_, "cannot read " + where + ": " + std::string(Zip().fileError(file.get())));
        if (content.size() != stat.size) Fail(path_, where + " ends before the size its header gives");
        return content;
    }

private:
    // A failed open leaves no archive to ask for its error, so the text is built from the bare
    // code. It is copied into a string before the fini call frees what the error holds.
    static std::string ErrorText(int code) {
        zip_error_t error;
        Zip().errorInitWithCode(&error, code);
        std::string text = Zip().errorStrerror(&error);
        Zip().errorFini(&error);
        return text;
    }

    std::string path_;
    zip_t* zip_ = nullptr;
};

}  // namespace

// Checks run from top to bottom and stop at the first fault, so a message names one problem at a
// time. Members that are not asked for here are ignored.
PackManifest ParseManifest(std::string_view text, std::string_view source) {
    const json root = ParseJson(text, source);
    ObjectAt(root, "the manifest", source);

    const json& format = Member(root, "format_version", "format_version", source);
    // This tests the type and not the value: 2.0 is stored as a floating-point number and is
    // refused, although it equals 2.
    if (!format.is_number_integer())
        Fail(source, "format_version must be a whole number, not " + std::string(format.type_name()));
    if (format != 2) Fail(source, "format_version " + format.dump() + " is not supported (expected 2)");

    PackManifest manifest;
    const json& header = ObjectAt(Member(root, "header", "header", source), "header", source);
    manifest.name = NonEmptyStringAt(Member(header, "name", "header.name", source), "header.name", source);
    // The description may be absent, but one that is present must be a string; null is refused.
    if (auto description = header.find("description"); description != header.end())
        manifest.description = StringAt(*description, "header.description", source);
    manifest.uuid = UuidAt(Member(header, "uuid", "header.uuid", source), "header.uuid", source);
    manifest.version =
        VersionAt(Member(header, "version", "header.version", source), "header.version", source);
    manifest.minEngineVersion =
        VersionAt(Member(header, "min_engine_version", "header.min_engine_version", source),
                  "header.min_engine_version", source);

    const json& modules = Member(root, "modules", "modules", source);
    if (!modules.is_array())
        Fail(source, "modules must be an array, not " + std::string(modules.type_name()));
    if (modules.empty()) Fail(source, "modules is empty: a pack needs at least one module");

    // The game tells packs and modules apart by uuid alone, so one manifest must not repeat one.
    std::set<std::string> uuids{manifest.uuid};
    for (std::size_t i = 0; i < modules.size(); ++i) {
        const std::string path = "modules[" + std::to_string(i) + "]";
        const json& entry = ObjectAt(modules[i], path, source);
        PackManifest::Module module;
        module.type = NonEmptyStringAt(Member(entry, "type", path + ".type", source), path + ".type", source);
        module.uuid = UuidAt(Member(entry, "uuid", path + ".uuid", source), path + ".uuid", source);
        module.version =
            VersionAt(Member(entry, "version", path + ".version", source), path + ".version", source);
        // insert reports false in `second` when the uuid is already in the set. As the set starts
        // with the header's uuid, a module repeating that one is refused just like two modules
        // sharing one.
        if (!uuids.insert(module.uuid).second)
            Fail(source, path + ".uuid " + Quoted(module.uuid) + " is already used in this manifest");
        manifest.modules.push_back(std::move(module));
    }
    return manifest;
}

// Looks at the header's uuid and version alone, so a manifest that ParseManifest would refuse, say
// for another format_version or for having no modules, still gives an identity.
PackIdentity ParseManifestIdentity(std::string_view text, std::string_view source) {
    const json root = ParseJson(text, source);
    ObjectAt(root, "the manifest", source);
    const json& header = ObjectAt(Member(root, "header", "header", source), "header", source);
    PackIdentity identity;
    identity.uuid = UuidAt(Member(header, "uuid", "header.uuid", source), "header.uuid", source);
    identity.version =
        VersionAt(Member(header, "version", "header.version", source), "header.version", source);
    return identity;
}

PackManifest ReadPackManifest(const std::string& mcpackPath) {
    // An entry that is there but empty still counts as found and fails as invalid JSON; only a
    // missing result leads on to libzip, which then gives the final answer or the error.
    if (auto text = ReadPlainZipEntry(mcpackPath, "manifest.json", kMaxPackEntryBytes))
        return ParseManifest(*text, mcpackPath + ": manifest.json");
    const Archive archive(mcpackPath);
    const auto index = archive.Locate("manifest.json");
    if (!index)
        Fail(mcpackPath, "has no manifest.json at its root (entries must be relative to the pack folder)");
    // The text is a temporary that lives until the call returns, which is enough because the
    // manifest holds its own copies of the strings.
    return ParseManifest(archive.Read(*index, "manifest.json"), mcpackPath + ": manifest.json");
}

std::vector<std::string> ListPackEntries(const std::string& mcpackPath) {
    return Archive(mcpackPath).Names();
}

// False means that the archive opened and the lookup found nothing; a pack that cannot be opened
// throws instead.
bool PackHasFile(const std::string& mcpackPath, std::string_view entryName) {
    return Archive(mcpackPath).Locate(entryName).has_value();
}

std::string ReadPackFile(const std::string& mcpackPath, std::string_view entryName) {
    // The same size limit is passed here as Archive::Read applies, so it does not depend on which
    // reader serves the entry.
    if (auto content = ReadPlainZipEntry(mcpackPath, entryName, kMaxPackEntryBytes))
        return std::move(*content);
    const Archive archive(mcpackPath);
    const auto index = archive.Locate(entryName);
    if (!index) Fail(mcpackPath, "has no entry \"" + std::string(entryName) + "\"");
    return archive.Read(*index, entryName);
}

}  // namespace install
