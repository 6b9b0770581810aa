// Utf8Text: telling well-formed UTF-8 from bytes that only look like text, for readers of outside files
// and names (a folder in the game's data, a damaged preference file). Pure functions; nothing here
// allocates more than the text it returns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The length of the well-formed UTF-8 sequence at the start of `text` (shortest form, no surrogates,
// at most U+10FFFF), or 0 when it does not start with one (or is empty).
std::size_t Utf8SequenceLength(std::string_view text);

// The text with every byte that is not part of a well-formed sequence replaced by U+FFFD, as a JSON
// writer that replaces bad bytes would store it.
std::string Utf8Replaced(std::string_view text);

}  // namespace platform
