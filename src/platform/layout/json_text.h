// JSON text of layout files: reading a file and parsing it with // and /* */ comments allowed.
// Faults come back as one LayoutError: a file that cannot be read, or invalid JSON at "line:column".
// Nesting is capped so that no later recursive walk over the value can exhaust the stack.
#pragma once

#include <string>

#include "platform/layout/fields.h"

namespace layout {

inline constexpr int kMaxJsonDepth = 200;
inline constexpr std::size_t kMaxLayoutFileBytes = 16u << 20;

// The whole file; throws LayoutError(shownName, "", ...) if it is missing, not a regular file,
// unreadable or larger than kMaxLayoutFileBytes.
std::string ReadLayoutText(const std::string& path, const std::string& shownName);

// Parses `text`; throws LayoutError(shownName, "line:column", "invalid JSON: ...").
Json ParseLayoutJson(const std::string& text, const std::string& shownName);

}  // namespace layout
