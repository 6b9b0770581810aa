/*
 * Writes places in a JSON document as text, either by extending a string or by walking a chain of
 * linked steps. Both routes share the same key and index writers, so they spell a place
 * identically. Keeping a chain stores its earliest steps first, so each copy points at a stored
 * predecessor.
 */
#include "platform/layout/json_path.h"

#include "platform/layout/fields.h"

namespace layout {

namespace {

bool PlainName(std::string_view key) {
    if (key.empty() || (key[0] >= '0' && key[0] <= '9')) return false;
    for (char c : key) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

void AppendKey(std::string& out, std::string_view key) {
    if (PlainName(key)) {
        out += '.';
        out += key;
        return;
    }
    out += '[';
    // Dumping as JSON escapes quotes and line breaks; the replace handler substitutes invalid
    // UTF-8, where the default one would throw.
    out += Json(std::string(key)).dump(-1, ' ', false, Json::error_handler_t::replace);
    out += ']';
}

void AppendIndex(std::string& out, std::size_t index) {
    out += '[';
    out += std::to_string(index);
    out += ']';
}

}  // namespace

std::string JsonKeyPath(const std::string& base, const std::string& key) {
    std::string out = base;
    AppendKey(out, key);
    return out;
}

std::string JsonIndexPath(const std::string& base, std::size_t index) {
    std::string out = base;
    AppendIndex(out, index);
    return out;
}

void JsonPath::AppendTo(std::string& out) const {
    // Earlier steps write first, so "$", then Entry("objects", 0), then Key("name") gives
    // $.objects[0].name.
    if (up_) up_->AppendTo(out);
    switch (kind_) {
        case Kind::Start:
            out += text_;
            break;
        case Kind::Key:
            AppendKey(out, text_);
            break;
        case Kind::Index:
            AppendIndex(out, index_);
            break;
        case Kind::Entry:
            AppendKey(out, text_);
            AppendIndex(out, index_);
            break;
        case Kind::Template:
            out += "(template ";
            out += text_;
            out += ')';
            break;
    }
}

std::string JsonPath::Str() const {
    std::string out;
    AppendTo(out);
    return out;
}

const JsonPath& JsonPathStore::Keep(const JsonPath& path) {
    // A kept step has only kept steps before it, so the recursion can stop here.
    if (path.kept_) return path;
    const JsonPath* up = path.up_ ? &Keep(*path.up_) : nullptr;
    const bool copied = path.kind_ == JsonPath::Kind::Key || path.kind_ == JsonPath::Kind::Template;
    // Appending to a deque leaves its existing elements in place, so earlier views and step
    // pointers stay valid.
    const std::string_view text = copied ? std::string_view(texts_.emplace_back(path.text_)) : path.text_;
    JsonPath& kept = steps_.emplace_back(JsonPath(up, path.kind_, text, path.index_));
    kept.kept_ = true;
    return kept;
}

}  // namespace layout
