// JSON text of layout files: reading a file and parsing it with // and /* */ comments allowed.
// Faults come back as one LayoutError: a file that cannot be read, or invalid JSON at "line:column".
// Nesting is capped so that no later recursive walk over the value can exhaust the stack.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files/read_limits.h"

#include "platform/layout/fields.h"

namespace layout {

inline constexpr int kMaxJsonDepth = 200;

// The whole file; throws LayoutError(shownName, "", ...) if it is missing, not a regular file,
// unreadable or larger than `byteLimit`.
std::string ReadLayoutText(const std::string& path, const std::string& shownName,
                           std::uint64_t byteLimit = platform::ReadLimits{}.layoutBytes);

// Parses `text`; throws LayoutError(shownName, "line:column", "invalid JSON: ...").
Json ParseLayoutJson(const std::string& text, const std::string& shownName);

}  // namespace layout
