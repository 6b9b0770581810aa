/*
 * Builds the message of a failed file operation and keeps its parts for callers.
 */
#include "platform/files/io_error.h"

#include <utility>

namespace platform {

// The base class is built first, so the message reads both strings before they are moved into the
// members.
IoError::IoError(std::string operation, std::string path, std::error_code reason)
    : std::runtime_error("cannot " + operation + " '" + path + "': " + reason.message()),
      operation_(std::move(operation)),
      path_(std::move(path)),
      reason_(reason),
      why_(reason.message()) {}

// The told text replaces the system's wording, while the error code is kept.
IoError::IoError(std::string operation, std::string path, std::error_code reason, const std::string& told)
    : std::runtime_error("cannot " + operation + " '" + path + "': " + told),
      operation_(std::move(operation)),
      path_(std::move(path)),
      reason_(reason),
      why_(told) {}

}  // namespace platform
