// PrefStore: the app's durable key-value preferences (integers and strings) kept in one JSON file.
// Every write replaces the file atomically, so a crash leaves the previous or the new content. It never
// throws into the app: a failed write is logged and the value stays in memory; a corrupt file is set
// aside under "<name>.corrupt-<UTC time>" and the store starts with what it still held (every whole
// value of a stored type, written back at once), else empty. Use it from one thread.
// Several stores (other runs of the app) may share the file: a save holds a lock on "<name>.lock",
// reads the file again and writes only the keys this store changed, so no store undoes another's write.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "platform/files/read_limits.h"

namespace platform {

class PrefStore {
  public:
    using Value = std::variant<int, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    // Loads the file at `path` if it is there; its folder is created at the first write. A file
    // larger than `byteLimit`, or anything at the path that is not a regular file, is set aside like a
    // corrupt one. A save waits at most `lockWait` for another store's lock, then saves without it.
    explicit PrefStore(std::string path, std::uint64_t byteLimit = ReadLimits{}.preferencesBytes,
                       std::chrono::milliseconds lockWait = std::chrono::seconds(2));

    bool HasKey(std::string_view key) const;
    // A key that is missing, or holds the other type, reads as the fallback.
    int GetInt(std::string_view key, int fallback = 0) const;
    std::string GetString(std::string_view key, std::string fallback = {}) const;
    // A write replaces the key's value and type, then saves it, taking in what other stores saved
    // meanwhile. Writing the value a key already holds saves nothing, unless an earlier save failed.
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string value);

    const std::string& Path() const { return path_; }

    // True when the file is absent or holds a valid store: what a crash may never break.
    static bool IsReadable(const std::string& path, std::uint64_t byteLimit = ReadLimits{}.preferencesBytes);
    // The reader behind loading: the values of a store's file text, or nothing with `problem` set.
    static std::optional<Values> ParseText(std::string_view text, std::string& problem);
    // What a damaged file's text still holds: every whole top-level member of a stored type before its
    // first syntax error, bytes that are not UTF-8 read as U+FFFD. For text ParseText reads, the same values.
    static Values SalvageText(std::string_view text);

  private:
    void Load();
    void Save();
    void Set(std::string_view key, Value value);
    std::string Stamp() const;

    std::string path_;
    std::uint64_t byteLimit_;
    std::chrono::milliseconds lockWait_;
    Values values_;
    // Keys set since the file was last read: what a save writes over the file's current content.
    std::set<std::string, std::less<>> changed_;
    bool saved_ = true;  // the file holds values_ (an absent file holds an empty store)
    // The file as it was when this store last read or wrote it; another store's save changes it.
    std::string seen_;
};

}  // namespace platform
