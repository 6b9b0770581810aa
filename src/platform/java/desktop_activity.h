// The desktop's stand-in for the phone's current activity, handed to the plugin's Init: a Java
// addoninstaller.host.DesktopActivity carrying the app identifier and the two folders the plugin uses.
// An empty folder leaves the plugin's default in place; nothing here touches the file system.
#pragma once

#include <string>

#include "platform/java/java_object.h"

namespace platform::java {

JavaObject MakeDesktopActivity(const std::string& appId, const std::string& gameDataDir,
                               const std::string& downloadDir);

}  // namespace platform::java
