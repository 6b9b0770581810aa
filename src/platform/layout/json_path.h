// JSON paths in layout messages: "$.objects[0].components[1].type". Keys that are not plain names
// are written in brackets and quotes ($.settings["a.b"]) so that every path reads back unambiguously.
#pragma once

#include <cstddef>
#include <string>

namespace layout {

std::string JsonKeyPath(const std::string& base, const std::string& key);
std::string JsonIndexPath(const std::string& base, std::size_t index);

}  // namespace layout
