/*
 * Makes a uniquely named folder on construction and deletes the whole tree on destruction; the
 * path kept in between serves the lookups.
 */
#include "support/temp_folder.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace testsupport {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "addon-test-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so `pattern` holds the real name afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("TempFolder: cannot create " + pattern);
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // The error-code overloads keep a failed clean-up from throwing out of the destructor.
    std::error_code error;
    // Tests may leave read-only folders behind; make them writable again so that removal succeeds.
    for (auto it = fs::recursive_directory_iterator(path_, error); !error && it != fs::end(it);
         it.increment(error)) {
        // Runs before the iterator steps into the folder, which needs these permissions.
        if (it->is_directory(error)) ::chmod(it->path().c_str(), 0700);
    }
    fs::remove_all(path_, error);
}

std::string TempFolder::Join(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

std::vector<std::string> TempFolder::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testsupport
