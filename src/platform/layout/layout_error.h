// LayoutError: the one error a layout load ends with. Its message is one line a person can act on:
// "<file>: <JSON path>: <what is wrong>" (the path is left out when the fault concerns the whole
// file). Line breaks in names quoted from the file are escaped, so the message never spans lines.
#pragma once

#include <stdexcept>
#include <string>

namespace layout {

class LayoutError : public std::runtime_error {
  public:
    LayoutError(std::string file, std::string jsonPath, std::string fault);

    const std::string& File() const { return file_; }
    // "$.objects[0].components[1].type", a "line:column" for invalid JSON, or empty.
    const std::string& JsonPath() const { return jsonPath_; }
    const std::string& Fault() const { return fault_; }

  private:
    std::string file_;
    std::string jsonPath_;
    std::string fault_;
};

}  // namespace layout
