// JSON paths in layout messages: "$.objects[0].components[1].type". Keys that are not plain names
// are written in brackets and quotes ($.settings["a.b"]) so that every path reads back unambiguously.
//
// A load passes the place it reads as a JsonPath: a chain of steps, each pointing at the step before
// it, that costs nothing to extend and is only written out when a message needs it. A step refers to
// the one it was made from, so make each one from a named step that outlives it (Key and Index refuse
// a temporary); JsonPathStore keeps copies of steps that must outlive the load's call stack.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace layout {

std::string JsonKeyPath(const std::string& base, const std::string& key);
std::string JsonIndexPath(const std::string& base, std::size_t index);

class JsonPath {
public:
    // A path that starts with `text` as written ("$", "$.settings"); "" for a fault of the whole file.
    // The text is a literal: it lives as long as the program.
    explicit JsonPath(std::string_view text) : text_(text) {}

    JsonPath Key(std::string_view key) const& { return JsonPath(this, Kind::Key, key, 0); }
    JsonPath Index(std::size_t index) const& { return JsonPath(this, Kind::Index, {}, index); }
    // `key` then `[index]`: an entry of a list, in one step; `key` is a literal ("children").
    JsonPath Entry(std::string_view key, std::size_t index) const& {
        return JsonPath(this, Kind::Entry, key, index);
    }
    // The body of a template an instance stamps out: "(template NAME)".
    JsonPath Template(std::string_view name) const& { return JsonPath(this, Kind::Template, name, 0); }
    JsonPath Key(std::string_view) const&& = delete;
    JsonPath Index(std::size_t) const&& = delete;
    JsonPath Entry(std::string_view, std::size_t) const&& = delete;
    JsonPath Template(std::string_view) const&& = delete;

    std::string Str() const;
    void AppendTo(std::string& out) const;

private:
    friend class JsonPathStore;
    enum class Kind : unsigned char { Start, Key, Index, Entry, Template };
    JsonPath(const JsonPath* up, Kind kind, std::string_view text, std::size_t index)
        : up_(up), text_(text), index_(index), kind_(kind) {}

    const JsonPath* up_ = nullptr;
    std::string_view text_;
    std::size_t index_ = 0;
    Kind kind_ = Kind::Start;
    bool kept_ = false;  // owned by a JsonPathStore, with every step before it
};

// Steps that outlive the call that made them: the places of a loaded layout's objects and components.
// A kept step and the steps before it stay valid, at the same address, as long as the store.
class JsonPathStore {
public:
    // A copy of `path` (and of the steps before it that are not kept yet) owned by the store. The
    // text of a key or a template's name is copied; the literals of the other steps are not.
    const JsonPath& Keep(const JsonPath& path);

private:
    std::deque<JsonPath> steps_;
    std::deque<std::string> texts_;
};

}  // namespace layout
