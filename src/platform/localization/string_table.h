// StringTable: one named table of interface texts, each key holding at most one text per locale code.
// It is read whole from a UTF-8 CSV file (RFC 4180: a header "key,<code>,<code>..." then one row per key);
// an empty cell means the key has no text in that locale. A malformed file is refused with a
// LocalizationError naming the file and line; the table is never left half-read. Read-only once built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files/read_limits.h"

namespace platform::localization {

class StringTable {
  public:
    // Reads the file at `path`, a regular file of at most `byteLimit` bytes; errors name `path` as
    // their source.
    static StringTable LoadCsv(const std::string& path, std::string tableName,
                               std::uint64_t byteLimit = ReadLimits{}.stringTableBytes);
    // Parses CSV text already in memory; errors name `sourceName` as their source.
    static StringTable ParseCsv(std::string_view text, std::string tableName, std::string sourceName);

    const std::string& Name() const { return name; }

    // The text of `key` in the locale `code`, or nothing when the key is unknown, the code has no column
    // or the cell is empty.
    std::optional<std::string> Find(std::string_view key, std::string_view code) const;

    // The locale codes in the order of the header's columns.
    std::vector<std::string> Codes() const { return codes; }
    // The keys in the order of the file's rows.
    std::vector<std::string> Keys() const;

  private:
    struct Row {
        std::string key;
        // One cell per entry of `codes`, in the same order; an empty cell is no entry.
        std::vector<std::string> texts;
    };

    explicit StringTable(std::string tableName) : name(std::move(tableName)) {}

    std::string name;
    std::vector<std::string> codes;
    std::vector<Row> rows;
    // Looked up once for every label at each change of language: hashed, and by a string_view.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> rowByKey;
};

}  // namespace platform::localization
