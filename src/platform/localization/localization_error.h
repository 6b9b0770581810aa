// LocalizationError: a string table that cannot be read, told as "SOURCE:LINE: what is wrong".
// The line is 1-based and counts physical lines of the file; 0 means the fault is not on any line.
// It carries no partial table: a table either loads whole or not at all.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace platform::localization {

class LocalizationError : public std::runtime_error {
  public:
    LocalizationError(std::string sourceName, std::size_t lineNumber, std::string problem);

    const std::string& Source() const { return source; }
    std::size_t Line() const { return line; }
    const std::string& Reason() const { return reason; }

  private:
    std::string source;
    std::size_t line;
    std::string reason;
};

}  // namespace platform::localization
