#include "platform/prefs/pref_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/engine/log.h"
#include "platform/files/file_system.h"
#include "platform/files/io_error.h"
#include "platform/files/utf8_text.h"

namespace platform {
namespace {

using Json = nlohmann::json;
using StoredValues = std::map<std::string, std::variant<int, std::string>, std::less<>>;

// Whether anything is at the path; a missing parent folder counts as nothing there.
bool Present(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a dangling link counts as present. Other failures, such as a
    // folder without search permission, also count as present, because they do not prove the path
    // is free.
    if (::lstat(path.c_str(), &info) == 0) return true;
    return errno != ENOENT && errno != ENOTDIR;
}

std::optional<int> AsInt(const Json& value) {
    // Unsigned numbers are tested first because is_number_integer is true for them as well, and a
    // huge one would turn negative when read as int64. So 3000000000 exceeds the int maximum of
    // 2147483647 and gives nothing, as does a fraction like 0.5.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return static_cast<int>(number);
    }
    return std::nullopt;
}

// Why a file could not be read, where the reason is not what is at the path: the file may hold a good
// store all the same, so it is not set aside for it at the start.
enum class ReadFailure {
    None,          // read, or refused for what it is or holds (a pipe, a link, too large, bad text)
    NotPermitted,  // this process may not read it (another user's file)
    Momentary,     // too many open files, no memory, an I/O error: trying again later may work
};

ReadFailure FailureOf(const IoError& error) {
    switch (error.Reason().value()) {
        case EACCES:
        case EPERM:
            return ReadFailure::NotPermitted;
        case EMFILE:
        case ENFILE:
        case ENOMEM:
        case EIO:
        case EAGAIN:
        case EINTR:
            return ReadFailure::Momentary;
        default:
            return ReadFailure::None;
    }
}

// `text`, when given, receives what the file held, also when it is not a valid store; `failure`, when
// given, whether it could not be read for a reason that is not the file's.
std::optional<StoredValues> Parse(const std::string& path, std::uint64_t byteLimit, std::string& problem,
                                  std::string* text = nullptr, ReadFailure* failure = nullptr) {
    std::string read;
    try {
        // The app writes this file by renaming a new one over it: a link here is someone else's doing.
        read = FileSystem::ReadAllText(path, byteLimit, FileSystem::Links::Refuse);
    } catch (const IoError& error) {
        problem = error.what();
        if (failure != nullptr) *failure = FailureOf(error);
        return std::nullopt;
    }
    auto values = PrefStore::ParseText(read, problem);
    if (text != nullptr) *text = std::move(read);
    return values;
}

// Reads a damaged store's top-level members as they come and keeps each whole one of a stored type.
// A member counts once the comma or brace after it is read, so a value cut off by the end of the text
// (a number whose last digits are missing) is never taken for the whole. Stops at the first syntax error.
class SalvagingReader : public Json::json_sax_t {
public:
    StoredValues kept;

    bool null() override { return Other(); }
    bool boolean(bool) override { return Other(); }
    bool number_integer(Json::number_integer_t value) override { return Take(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) override { return Take(Json(value)); }
    bool number_float(Json::number_float_t, const Json::string_t&) override { return Other(); }
    bool string(Json::string_t& value) override {
        if (depth_ == 1) pending_ = {key_, value};
        return true;
    }
    bool binary(Json::binary_t&) override { return Other(); }
    bool start_object(std::size_t) override { return Open(); }
    bool key(Json::string_t& name) override {
        if (depth_ == 1) {
            Commit();
            key_ = name;
        }
        return true;
    }
    bool end_object() override {
        if (depth_ == 1) Commit();
        return Close();
    }
    // Only an object holds a store: a top level of any other kind keeps nothing.
    bool start_array(std::size_t) override { return depth_ > 0 && Open(); }
    bool end_array() override { return Close(); }
    // The member before the error is whole when the comma after it was read: the parser was then
    // reading the next key (the reader tells no positions; its message names what it was parsing).
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        if (depth_ == 1 &&
            std::string_view(error.what()).find("while parsing object key") != std::string_view::npos)
            Commit();
        return false;
    }

private:
    bool Open() {
        pending_.reset();
        ++depth_;
        return true;
    }
    bool Close() {
        --depth_;
        return true;
    }
    bool Other() {
        pending_.reset();
        return depth_ > 0;
    }
    bool Take(const Json& number) {
        pending_.reset();
        if (depth_ != 1) return depth_ > 0;
        if (const auto value = AsInt(number)) pending_ = {key_, *value};
        return true;
    }
    void Commit() {
        if (pending_) kept.insert_or_assign(pending_->first, pending_->second);
        pending_.reset();
    }

    int depth_ = 0;
    std::string key_;
    std::optional<std::pair<std::string, PrefStore::Value>> pending_;
};

// The values a store that cannot be read as a whole still holds: text that is not UTF-8 is read with
// U+FFFD in place of the bad bytes (as a save writes it), and every whole member of a stored type
// before the first syntax error is kept.
StoredValues Salvage(std::string_view text) {
    const std::string cleaned = Utf8Replaced(text);
    SalvagingReader reader;
    try {
        Json::sax_parse(cleaned, &reader);
    } catch (const std::exception&) {
        // The reader keeps whatever came before.
    }
    return std::move(reader.kept);
}

std::string KeyList(const StoredValues& values) {
    std::string list;
    for (const auto& entry : values) list += (list.empty() ? "" : ", ") + entry.first;
    return list;
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Keeps the bad file for whoever wants to look at it; never overwrites an earlier one. `kept` is what
// the store goes on with.
void MoveAside(const std::string& path, const std::string& problem, const StoredValues& kept) {
    const std::string startsWith = kept.empty() ? "starting empty"
                                   : kept.size() == 1
                                       ? "starting with the one value it still held (" + KeyList(kept) + ")"
                                       : "starting with the " + std::to_string(kept.size()) +
                                             " values it still held (" + KeyList(kept) + ")";
    const std::string base = path + ".corrupt-" + UtcStamp();
    std::string aside = base;
    for (int suffix = 1; Present(aside); ++suffix) aside = base + "-" + std::to_string(suffix);
    std::error_code error;
    std::filesystem::rename(path, aside, error);
    if (error) {
        engine::Log::Error("preferences file '" + path + "' is unreadable (" + problem +
                           ") and cannot be moved aside: " + error.message() + "; " + startsWith);
        return;
    }
    engine::Log::Warning("preferences file '" + path + "' is unreadable (" + problem + "); moved it to '" +
                         aside + "' and " + startsWith);
}

// Holds an exclusive advisory lock on the lock file while it lives; closing the file (or the process
// dying) releases it. A lock file that cannot be used, or a lock that another process holds for longer
// than `wait` (a save takes milliseconds: that process is stuck, or not the app), is logged and the save
// goes on unlocked: a lost merge is better than a lost write, or an app that hangs in its save.
class SaveLock {
public:
    SaveLock(const std::string& path, std::chrono::milliseconds wait) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
        struct stat info {};
        std::string why;
        if (fd_ < 0 || ::fstat(fd_, &info) != 0) {
            why = std::strerror(errno);
        } else if (!S_ISREG(info.st_mode)) {
            why = "not a regular file";
        } else {
            const auto deadline = std::chrono::steady_clock::now() + wait;
            for (;;) {
                if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
                if (errno != EWOULDBLOCK && errno != EINTR) {
                    why = std::strerror(errno);
                    break;
                }
                if (std::chrono::steady_clock::now() >= deadline) {
                    why = "another process has held it for " + std::to_string(wait.count()) + " ms";
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        engine::Log::Warning("preferences lock '" + path + "' cannot be used (" + why +
                             "); saving without it");
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    ~SaveLock() {
        if (fd_ >= 0) ::close(fd_);
    }

private:
    int fd_ = -1;
};

}  // namespace

PrefStore::PrefStore(std::string path, std::uint64_t byteLimit, std::chrono::milliseconds lockWait)
    : path_(std::move(path)), byteLimit_(byteLimit), lockWait_(lockWait) {
    Load();
}

bool PrefStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int PrefStore::GetInt(std::string_view key, int fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // The stored type must match: a number kept as the string "5" gives the fallback here, without
    // conversion. GetString does the same for integers.
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : fallback;
}

std::string PrefStore::GetString(std::string_view key, std::string fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : fallback;
}

void PrefStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}

void PrefStore::SetString(std::string_view key, std::string value) {
    Set(key, std::move(value));
}

void PrefStore::Set(std::string_view key, Value value) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        // The app stores some choices at every start; rewriting an unchanged file would only wait for
        // the disk.
        if (it->second == value && saved_ && Stamp() == seen_) return;
        it->second = std::move(value);
    }
    // Recorded before saving and cleared only after a successful write, so a failed save loses no
    // key.
    changed_.emplace(key);
    Save();
}

bool PrefStore::IsReadable(const std::string& path, std::uint64_t byteLimit) {
    // A missing file is a normal first start, so it counts as readable. Unlike loading, this check
    // never moves a bad file.
    if (!Present(path)) return true;
    std::string problem;
    return Parse(path, byteLimit, problem).has_value();
}

PrefStore::Values PrefStore::SalvageText(std::string_view text) {
    return Salvage(text);
}

std::optional<PrefStore::Values> PrefStore::ParseText(std::string_view text, std::string& problem) {
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::exception& error) {
        problem = error.what();
        return std::nullopt;
    }
    if (!document.is_object()) {
        problem = "the top level is not a JSON object";
        return std::nullopt;
    }
    Values values;
    // One unsuitable value, such as true, null or 0.5, rejects the whole document, so no partly
    // read set of values is returned.
    for (const auto& [key, value] : document.items()) {
        if (value.is_string()) {
            values.emplace(key, value.get<std::string>());
        } else if (const auto number = AsInt(value)) {
            values.emplace(key, *number);
        } else {
            problem = "the value of \"" + key + "\" is neither a string nor an integer";
            return std::nullopt;
        }
    }
    return values;
}

std::string PrefStore::Stamp() const {
    struct stat info {};
    // A missing file gives an empty stamp. Device and inode are included so that a file swapped in
    // by renaming is noticed even if its size and time are equal.
    if (::lstat(path_.c_str(), &info) != 0) return {};
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" +
           std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec);
}

void PrefStore::Load() {
    FileSystem::RemoveStaleTemporaries(path_);
    seen_ = Stamp();
    if (!Present(path_)) return;
    std::string problem;
    std::string text;
    ReadFailure failure = ReadFailure::None;
    if (auto values = Parse(path_, byteLimit_, problem, &text, &failure)) {
        values_ = std::move(*values);
        return;
    }
    if (failure != ReadFailure::None) {
        // Nothing says the file is bad: it stays, and the first save reads it again and keeps what it
        // holds (or, still unable to, sets it aside before writing its own).
        engine::Log::Warning("preferences file '" + path_ + "' cannot be read now (" + problem +
                             "); starting empty and leaving it in place for the next save to read");
        return;
    }
    // What the damaged file still holds is written back at once, so the next start finds it too.
    values_ = Salvage(text);
    MoveAside(path_, problem, values_);
    if (values_.empty()) return;
    for (const auto& entry : values_) changed_.insert(entry.first);
    saved_ = false;
    Save();
}

void PrefStore::Save() {
    try {
        const std::string folder = std::filesystem::path(path_).parent_path().string();
        if (!folder.empty() && !FileSystem::DirectoryExists(folder)) FileSystem::CreateDirectory(folder);
        const SaveLock lock(path_ + ".lock", lockWait_);

        // What other stores saved since this one last read the file stays; this store's changes go over it.
        Values merged;
        if (Present(path_)) {
            std::string problem;
            std::string text;
            ReadFailure failure = ReadFailure::None;
            if (auto current = Parse(path_, byteLimit_, problem, &text, &failure)) {
                merged = std::move(*current);
            } else if (failure == ReadFailure::Momentary) {
                // Neither set aside nor written over: the write would likely fail for the same reason,
                // leaving a good store set aside and none in its place. The next save tries again.
                throw std::runtime_error("the file cannot be read now (" + problem + ")");
            } else {
                merged = Salvage(text);
                MoveAside(path_, problem, merged);
            }
        }
        for (const auto& key : changed_) {
            if (const auto it = values_.find(key); it != values_.end())
                merged.insert_or_assign(key, it->second);
        }

        Json document = Json::object();
        for (const auto& entry : merged) {
            std::visit([&document, &entry](const auto& item) { document[entry.first] = item; }, entry.second);
        }
        // Text that is not UTF-8 is saved with U+FFFD in place of the bad bytes rather than not at all.
        const std::string text = document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
        FileSystem::WriteAllBytes(path_,
                                  std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        values_ = std::move(merged);
        changed_.clear();
        saved_ = true;
        seen_ = Stamp();
    } catch (const std::exception& error) {
        saved_ = false;
        engine::Log::Error("cannot save preferences to '" + path_ + "': " + error.what() +
                           "; the value is kept until the app ends");
    }
}

}  // namespace platform
