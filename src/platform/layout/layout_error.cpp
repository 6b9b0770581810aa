/*
 * Joins file, path and fault into the exception's message with line breaks escaped, while the
 * getters return the three parts unescaped.
 */
#include "platform/layout/layout_error.h"

namespace layout {

namespace {

std::string OneLine(const std::string& file, const std::string& jsonPath, const std::string& fault) {
    std::string text = file + ": " + (jsonPath.empty() ? "" : jsonPath + ": ") + fault;
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

}  // namespace

// The base class is initialised first, so OneLine reads the arguments before they are moved into
// the members.
LayoutError::LayoutError(std::string file, std::string jsonPath, std::string fault)
    : std::runtime_error(OneLine(file, jsonPath, fault)),
      file_(std::move(file)),
      jsonPath_(std::move(jsonPath)),
      fault_(std::move(fault)) {}

}  // namespace layout
