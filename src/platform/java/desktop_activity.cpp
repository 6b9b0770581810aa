/*
 * Builds the Java activity object through ConstructObject, which looks for a constructor taking
 * three String parameters in this order.
 */
#include "platform/java/desktop_activity.h"

#include "platform/java/java_calls.h"

namespace platform::java {

JavaObject MakeDesktopActivity(const std::string& appId, const std::string& gameDataDir,
                               const std::string& downloadDir) {
    return ConstructObject("addoninstaller.host.DesktopActivity", {appId, gameDataDir, downloadDir});
}

}  // namespace platform::java
