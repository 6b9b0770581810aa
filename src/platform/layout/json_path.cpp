/*
 * Extends a JSON path by one step: a plain key follows a dot, while any other key goes into
 * brackets as a quoted and escaped JSON string.
 */
#include "platform/layout/json_path.h"

#include "platform/layout/fields.h"

namespace layout {

namespace {

bool PlainName(const std::string& key) {
    if (key.empty() || (key[0] >= '0' && key[0] <= '9')) return false;
    for (char c : key) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::string JsonKeyPath(const std::string& base, const std::string& key) {
    if (PlainName(key)) return base + "." + key;
    // The replace handler keeps dump from throwing when the key holds invalid UTF-8.
    return base + "[" + Json(key).dump(-1, ' ', false, Json::error_handler_t::replace) + "]";
}

std::string JsonIndexPath(const std::string& base, std::size_t index) {
    return base + "[" + std::to_string(index) + "]";
}

}  // namespace layout
