#include "platform/layout/json_text.h"

#include <algorithm>

#include "platform/files/file_system.h"
#include "platform/files/io_error.h"
#include "platform/layout/layout_error.h"

namespace layout {

namespace {

struct TooDeep {};

// nlohmann counts bytes read; the fault lies at the last byte it read.
std::string LineColumn(const std::string& text, std::size_t byte) {
    // Byte counts start at 1, so the faulty byte itself is not walked over. For "{", a line break,
    // a space and "x" with the fault at byte 4, three bytes are walked and the result is 2:2.
    std::size_t end = std::min(byte == 0 ? 0 : byte - 1, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            // UTF-8 continuation bytes (10xxxxxx) are skipped, so a multi-byte character moves the
            // column by one.
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

// "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." -> "syntax error ..."
std::string Detail(const std::string& what) {
    auto at = what.find(" at line ");
    if (at != std::string::npos) {
        auto colon = what.find(": ", at);
        if (colon != std::string::npos) return what.substr(colon + 2);
    }
    auto bracket = what.find("] ");
    // Messages without a position only lose their bracketed id.
    return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

// The deepest nesting of arrays and objects in `text`, counted as the parser reads it: strings
// and comments are skipped the way its lexer skips them. Past a syntax fault (where the parser
// stops) the count may come out high, never low.
int NestingDepth(const std::string& text) {
    int depth = 0, deepest = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        switch (text[i]) {
            case '"':
                for (++i; i < n && text[i] != '"'; ++i)
                    if (text[i] == '\\') ++i;
                break;
            case '/':
                if (i + 1 < n && text[i + 1] == '/') {
                    for (i += 2; i < n && text[i] != '\n' && text[i] != '\r' && text[i] != '\0'; ++i) {
                    }
                } else if (i + 1 < n && text[i + 1] == '*') {
                    const std::size_t end = text.find("*/", i + 2);
                    if (end == std::string::npos) return deepest;
                    i = end + 1;
                }
                break;
            case '[':
            case '{':
                deepest = std::max(deepest, ++depth);
                break;
            case ']':
            case '}':
                --depth;
                break;
            default:
                break;
        }
    }
    return deepest;
}

}  // namespace

std::string ReadLayoutText(const std::string& path, const std::string& shownName, std::uint64_t byteLimit) {
    try {
        return platform::FileSystem::ReadAllText(path, byteLimit);
    } catch (const platform::IoError& error) {
        if (error.Reason() == std::errc::no_such_file_or_directory)
            throw LayoutError(shownName, "", "cannot read the file: it does not exist");
        throw LayoutError(shownName, "", "cannot read the file: " + error.Why());
    }
}

Json ParseLayoutJson(const std::string& text, const std::string& shownName) {
    try {
        // The depth check runs on every value the parser makes; a text that cannot reach the cap
        // is parsed without it.
        if (NestingDepth(text) <= kMaxJsonDepth) return Json::parse(text, nullptr, true, true);
        return Json::parse(
            text,
            [](int depth, Json::parse_event_t, Json&) {
                if (depth > kMaxJsonDepth) throw TooDeep{};
                return true;
            },
            true, true);
    } catch (const Json::parse_error& e) {
        throw LayoutError(shownName, LineColumn(text, e.byte), "invalid JSON: " + Detail(e.what()));
    } catch (const Json::exception& e) {
        // Faults found after the syntax was read (a number too large for a double) carry no position.
        throw LayoutError(shownName, "", "invalid JSON: " + Detail(e.what()));
    } catch (const TooDeep&) {
        throw LayoutError(shownName, "",
                          "invalid JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
}

}  // namespace layout
