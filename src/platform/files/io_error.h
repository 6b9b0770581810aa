// IoError: a failed file-system operation, told in one line that names the operation, the path and
// the operating system's reason ("cannot write '/data/x': No space left on device").
#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace platform {

class IoError : public std::runtime_error {
  public:
    IoError(std::string operation, std::string path, std::error_code reason);
    // The same with the reason told in words of its own ("it is a named pipe, not a regular file").
    IoError(std::string operation, std::string path, std::error_code reason, const std::string& told);

    const std::string& Operation() const { return operation_; }
    const std::string& Path() const { return path_; }
    std::error_code Reason() const { return reason_; }
    // The reason alone, in words, for messages that name the path already.
    const std::string& Why() const { return why_; }
    // Whether the storage had no room for what was written (a full disk, a used-up quota, a file over
    // the size the file system or the process allows): freeing space is what helps, not trying again.
    bool OutOfSpace() const;

  private:
    std::string operation_;
    std::string path_;
    std::error_code reason_;
    std::string why_;
};

}  // namespace platform
