/*
 * Composes the one-line message at construction and keeps its parts, so a caller can show the
 * reason alone or act on the code.
 */
#include "platform/files/io_error.h"

#include <cerrno>
#include <utility>

namespace platform {

// The base is initialised first, so the message is built before operation and path are moved from.
IoError::IoError(std::string operation, std::string path, std::error_code reason)
    : std::runtime_error("cannot " + operation + " '" + path + "': " + reason.message()),
      operation_(std::move(operation)),
      path_(std::move(path)),
      reason_(reason),
      why_(reason.message()) {}

IoError::IoError(std::string operation, std::string path, std::error_code reason, const std::string& told)
    : std::runtime_error("cannot " + operation + " '" + path + "': " + told),
      operation_(std::move(operation)),
      path_(std::move(path)),
      reason_(reason),
      why_(told) {}

bool IoError::OutOfSpace() const {
    // The file system's own codes come in the system category; both map onto errno values.
    const std::error_condition condition = reason_.default_error_condition();
    // A code without an errno equivalent stays in its own category, where an equal number would
    // mean something else.
    if (condition.category() != std::generic_category()) return false;
    const int value = condition.value();
    return value == ENOSPC || value == EDQUOT || value == EFBIG;
}

}  // namespace platform
