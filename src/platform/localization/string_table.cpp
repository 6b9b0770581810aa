/*
 * Turns CSV text into a StringTable and answers lookups by key and locale code. LoadCsv reads the
 * file and hands its text to ParseCsv, which checks the encoding, takes the header from a
 * CsvReader and then adds one row per record. Each fault is thrown as a LocalizationError, and the
 * table is a local value until the last row is in, so a caller never receives part of one. Find
 * and Keys rely on the indexes built there: a code's position in the header is also its position
 * in every row's texts.
 */
#include "platform/localization/string_table.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>

#include "platform/files/file_system.h"
#include "platform/files/io_error.h"
#include "platform/localization/localization_error.h"

namespace platform::localization {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kKeyColumn = "key";

// A line ends at LF, at CRLF (counted once) and at a lone CR, both inside and outside quoted fields,
// so that the line numbers in errors match what an editor shows.
std::size_t LineAt(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') ++line;
        if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) ++line;
    }
    return line;
}

// Offset of the first byte that does not start or continue a well-formed UTF-8 sequence (overlong
// forms, surrogates and code points past U+10FFFF included), or nothing when the text is valid.
std::optional<std::size_t> FindInvalidUtf8(std::string_view text) {
    // Plain char may be signed, and bytes from 0x80 up would then compare as negative numbers.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = byte(i);
        std::size_t length = 0;
        // Only the second byte has a range that depends on the lead byte. For example, ED A0 80
        // would encode the surrogate U+D800; lead ED lowers the maximum to 0x9F, so A0 is refused.
        unsigned char secondMin = 0x80;
        unsigned char secondMax = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) secondMin = 0xA0;
            if (lead == 0xED) secondMax = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) secondMin = 0x90;
            if (lead == 0xF4) secondMax = 0x8F;
        } else {
            return i;
        }
        // A sequence cut off by the end of the text is caught here, before the checks below could
        // read past it.
        if (i + length > text.size()) return i;
        if (byte(i + 1) < secondMin || byte(i + 1) > secondMax) return i;
        for (std::size_t k = 2; k < length; ++k) {
            if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return i;
        }
        i += length;
    }
    return std::nullopt;
}

struct Record {
    std::size_t line = 0;
    std::vector<std::string> cells;  // the first ones, as many as the reader was asked to keep
    std::size_t count = 0;           // every cell of the row, kept or not
    bool droppedText = false;        // a cell that was not kept held text
    // A row of nothing but commas counts as blank, however wide it is; droppedText keeps a row
    // from passing as blank when its only text lies beyond the kept cells.
    bool IsBlank() const {
        return !droppedText &&
               std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); });
    }
};

// Splits RFC 4180 text into records. Line breaks inside quoted fields become "\n" whatever the file
// used, so a text reads the same whether the file was saved with CRLF or LF.
class CsvReader {
public:
    // Both the text and the source name are held by reference, not copied, so they must outlive
    // the reader.
    CsvReader(std::string_view csvText, const std::string& sourceName) : text(csvText), source(sourceName) {}

    // Keeps at most `keepCells` cells of the row and counts the rest: a row of millions of empty cells
    // costs no more memory than one of the header's width.
    bool Next(Record& record, std::size_t keepCells = std::numeric_limits<std::size_t>::max()) {
        record.cells.clear();
        record.count = 0;
        record.droppedText = false;
        // Noted before any cell is read, so a record that spans several lines is reported at its
        // first one.
        record.line = line;
        // A line break at the very end of the file therefore yields no extra record.
        if (pos >= text.size()) return false;
        while (true) {
            std::string field = ReadField();
            // Counting comes before the limit is applied. With keepCells 3, the row "a,b,c,d"
            // gives count 4, three cells and droppedText true.
            if (++record.count <= keepCells)
                record.cells.push_back(std::move(field));
            else
                record.droppedText = record.droppedText || !field.empty();
            if (pos >= text.size()) return true;
            const char c = text[pos];
            if (c == ',') {
                ++pos;
                // Goes back to read another cell even at the end of the text, so a final "a,"
                // makes two cells, the second empty.
                continue;
            }
            ConsumeLineBreak();
            return true;
        }
    }

private:
    bool AtLineBreak() const { return pos < text.size() && (text[pos] == '\n' || text[pos] == '\r'); }

    // Must be called only at a line break, since it reads text[pos] unchecked. CRLF moves two
    // bytes but counts as one line.
    void ConsumeLineBreak() {
        if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
        ++pos;
        ++line;
    }

    // Leaves pos on the comma, the line break or the end of the text, which is what Next examines
    // afterwards.
    std::string ReadField() {
        if (pos < text.size() && text[pos] == '"') return ReadQuotedField();
        const std::size_t start = pos;
        while (pos < text.size() && text[pos] != ',' && !AtLineBreak()) {
            if (text[pos] == '"') {
                throw LocalizationError(source, line,
                                        "a quote inside an unquoted cell; put the whole cell in quotes and "
                                        "write the quote twice (\"\")");
            }
            ++pos;
        }
        return std::string(text.substr(start, pos - start));
    }

    std::string ReadQuotedField() {
        // The line number advances while the cell is read, so an unclosed quote is reported where
        // it opened, not at the end of the file.
        const std::size_t openingLine = line;
        ++pos;
        std::string field;
        while (true) {
            if (pos >= text.size()) {
                throw LocalizationError(source, openingLine,
                                        "a quoted cell is not closed before the end of the file");
            }
            const char c = text[pos];
            if (c == '"') {
                // A doubled quote stands for one quote and does not close the cell: "a""b" in the
                // file reads as a"b.
                if (pos + 1 < text.size() && text[pos + 1] == '"') {
                    field += '"';
                    pos += 2;
                    continue;
                }
                ++pos;
                break;
            }
            if (c == '\n' || c == '\r') {
                ConsumeLineBreak();
                field += '\n';
                continue;
            }
            field += c;
            ++pos;
        }
        // Even a space between the closing quote and the next comma is refused.
        if (pos < text.size() && text[pos] != ',' && !AtLineBreak()) {
            throw LocalizationError(source, line, "text after the closing quote of a cell");
        }
        return field;
    }

    std::string_view text;
    const std::string& source;
    std::size_t pos = 0;
    std::size_t line = 1;
};

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

}  // namespace

StringTable StringTable::LoadCsv(const std::string& path, std::string tableName, std::uint64_t byteLimit) {
    std::string text;
    try {
        text = FileSystem::ReadAllText(path, byteLimit);
    } catch (const IoError& error) {
        throw LocalizationError(path, 0, "cannot " + error.Operation() + " the file: " + error.Why());
    }
    return ParseCsv(text, std::move(tableName), path);
}

StringTable StringTable::ParseCsv(std::string_view text, std::string tableName, std::string sourceName) {
    // Left in place, the mark would become part of the first header cell, which would then not
    // equal 'key'.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    // The whole text is checked before parsing, so an encoding fault is reported ahead of any CSV
    // fault, even one on an earlier line.
    if (const auto bad = FindInvalidUtf8(text)) {
        throw LocalizationError(sourceName, LineAt(text, *bad), "the text is not valid UTF-8");
    }

    StringTable table(std::move(tableName));
    CsvReader reader(text, sourceName);
    Record record;

    if (!reader.Next(record) || record.IsBlank()) {
        throw LocalizationError(sourceName, record.line,
                                "the header row is missing; the first row must be 'key' followed by one "
                                "locale code per column");
    }
    if (record.cells.front() != kKeyColumn) {
        throw LocalizationError(
            sourceName, record.line,
            "the header must start with the column 'key', not " + Quoted(record.cells.front()));
    }
    if (record.cells.size() < 2) {
        throw LocalizationError(sourceName, record.line, "the header names no locale code after 'key'");
    }
    std::unordered_set<std::string> seenCodes;
    for (std::size_t column = 1; column < record.cells.size(); ++column) {
        const std::string& code = record.cells[column];
        if (code.empty()) {
            throw LocalizationError(sourceName, record.line,
                                    "header column " + std::to_string(column + 1) + " has no locale code");
        }
        // A set, not a search of the codes so far: a header of a million codes would take hours.
        if (!seenCodes.insert(code).second) {
            throw LocalizationError(sourceName, record.line,
                                    "the locale code " + Quoted(code) + " appears twice in the header");
        }
        table.codes.push_back(code);
    }

    // Taken now because the loop reuses the same record and overwrites the header's cells.
    const std::size_t columns = record.cells.size();
    // Runs parallel to table.rows, so the index stored in rowByKey also finds the line where a key
    // first appeared.
    std::vector<std::size_t> rowLines;
    while (reader.Next(record, columns + 1)) {
        // Blank rows are how spreadsheets separate groups of keys; they carry nothing.
        if (record.IsBlank()) continue;
        // The count covers cells that were not kept, so the message gives the row's real width.
        if (record.count > columns) {
            throw LocalizationError(sourceName, record.line,
                                    "the row has " + std::to_string(record.count) +
                                        " cells but the header has " + std::to_string(columns) + " columns");
        }
        std::string& key = record.cells.front();
        if (key.empty()) throw LocalizationError(sourceName, record.line, "the row has texts but no key");
        if (const auto earlier = table.rowByKey.find(key); earlier != table.rowByKey.end()) {
            throw LocalizationError(sourceName, record.line,
                                    "the key " + Quoted(key) + " appears twice (first on line " +
                                        std::to_string(rowLines[earlier->second]) + ")");
        }

        Row row;
        // Next always reads at least one cell, so begin() + 1 is valid.
        row.texts.assign(record.cells.begin() + 1, record.cells.end());
        // Short rows are padded. Under the header "key,en,de", the row "hi,Hello" gets the texts
        // "Hello" and "", so Find can index any column without a bounds check.
        row.texts.resize(table.codes.size());
        // The key is moved out only after the duplicate check and its messages have used it.
        row.key = std::move(key);
        // The size before push_back is the index this row is about to get. The map copies the key,
        // because the row itself is moved away next.
        table.rowByKey.emplace(row.key, table.rows.size());
        table.rows.push_back(std::move(row));
        rowLines.push_back(record.line);
    }
    return table;
}

std::optional<std::string> StringTable::Find(std::string_view key, std::string_view code) const {
    const auto row = rowByKey.find(key);
    if (row == rowByKey.end()) return std::nullopt;
    const auto column = std::find(codes.begin(), codes.end(), code);
    if (column == codes.end()) return std::nullopt;
    // The codes leave out the 'key' column just as the texts do, so one index fits both: with
    // codes en and de, "de" is index 1 in each.
    const std::string& text = rows[row->second].texts[static_cast<std::size_t>(column - codes.begin())];
    if (text.empty()) return std::nullopt;
    return text;
}

std::vector<std::string> StringTable::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    // Walks the rows, not the map, because a hash map would lose the file's order.
    for (const auto& row : rows) keys.push_back(row.key);
    return keys;
}

}  // namespace platform::localization
