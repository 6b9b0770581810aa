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

    const std::string& Operation() const { return operation_; }
    const std::string& Path() const { return path_; }
    std::error_code Reason() const { return reason_; }

  private:
    std::string operation_;
    std::string path_;
    std::error_code reason_;
};

}  // namespace platform
