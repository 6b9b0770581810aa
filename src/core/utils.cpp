/*
 * Derives the physical screen size, the device type and a language from the arguments alone,
 * keeping no state.
 */
#include "core/utils.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/screen/screen.h"

float Utils::DeviceDiagonalSizeInInches(const platform::Screen& screen) {
    const float dpi = screen.Dpi();
    const float width = static_cast<float>(screen.Width()) / dpi;
    const float height = static_cast<float>(screen.Height()) / dpi;
    return std::sqrt(width * width + height * height);
}

Utils::DeviceType Utils::GetDeviceType(const platform::Screen& screen) {
    const float width = static_cast<float>(screen.Width());
    const float height = static_cast<float>(screen.Height());
    const float ratio = std::max(width, height) / std::min(width, height);
    const float diagonal = DeviceDiagonalSizeInInches(screen);
    // Both tests must hold: 1536 by 2048 at 320 dpi is 8 inches with ratio 1.33, a tablet, while
    // 1080 by 2400 at 320 dpi is about 8.2 inches but has ratio 2.22, a phone.
    return diagonal > 6.5f && ratio < 2.0f ? DeviceType::Tablet : DeviceType::Phone;
}

platform::localization::SystemLanguage Utils::LanguageStringToSystemLanguage(std::string_view langString) {
    using platform::localization::SystemLanguage;
    if (auto byName = platform::localization::LanguageFromName(langString)) return *byName;
    // Text that is no language name may be the enum's number; it must match the plain decimal form
    // exactly, so a leading zero fails.
    for (SystemLanguage language : platform::localization::AllLanguages())
        if (std::to_string(static_cast<int>(language)) == langString) return language;
    return SystemLanguage::Unknown;
}
