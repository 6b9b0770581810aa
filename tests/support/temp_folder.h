// TempFolder: a fresh, empty folder for one test, removed with everything in it when the test ends.
// It lives under the system's temporary folder and never touches anything outside it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class TempFolder {
  public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::string& Path() const { return path_; }
    // Path() + "/" + name
    std::string Join(std::string_view name) const;
    // Names of the entries directly inside the folder, sorted.
    std::vector<std::string> Entries() const;

  private:
    std::string path_;
};

}  // namespace testsupport
