// JavaHost: what the Java side of the app is told about its host: the application identifier and,
// on the desktop, where the game keeps its data and where saved packs go. The embedded JVM itself
// starts on first use (Jvm::Get), not here.
#pragma once

#include <string>

namespace platform::java {

struct JavaHost {
    std::string applicationIdentifier;
    std::string gameDataDir;
    std::string downloadDir;
};

}  // namespace platform::java
