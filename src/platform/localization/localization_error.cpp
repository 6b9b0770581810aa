/*
 * Formats a table fault once, as the exception's message, and keeps its parts for separate
 * reading.
 */
#include "platform/localization/localization_error.h"

#include <utility>

namespace platform::localization {
namespace {

std::string Describe(const std::string& source, std::size_t line, const std::string& reason) {
    if (line == 0) return source + ": " + reason;
    return source + ":" + std::to_string(line) + ": " + reason;
}

}  // namespace

// The base is initialised before the members, so Describe reads both strings before they are moved
// from.
LocalizationError::LocalizationError(std::string sourceName, std::size_t lineNumber, std::string problem)
    : std::runtime_error(Describe(sourceName, lineNumber, problem)),
      source(std::move(sourceName)),
      line(lineNumber),
      reason(std::move(problem)) {}

}  // namespace platform::localization
