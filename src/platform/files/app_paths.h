// AppPaths: where the running app keeps its writable data, where its read-only assets lie, and the
// identifier the platform knows it by. The host fills it once at start; nothing changes it later.
#pragma once

#include <string>

namespace platform {

struct AppPaths {
    std::string persistentDataPath;
    std::string assetsPath;
    std::string applicationIdentifier;
};

}  // namespace platform
