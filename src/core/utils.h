// Utils: device measurements (the screen's diagonal in inches, phone or tablet) and the text-to-language
// conversion. Static operations over what the platform reports; nothing here caches a measurement, so a
// changed screen is seen at the next call.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/localization/system_language.h"

namespace platform {
class Screen;
}

class Utils {
public:
    enum class DeviceType : std::int32_t { Phone = 0, Tablet = 1, Unknown = 2 };

    Utils() = delete;

    // sqrt((w / dpi)^2 + (h / dpi)^2) in 32-bit floats; infinite when the platform reports 0 dpi.
    static float DeviceDiagonalSizeInInches(const platform::Screen& screen);
    // Tablet when the diagonal exceeds 6.5 inches and the long side is less than twice the short one;
    // otherwise Phone. Never Unknown.
    static DeviceType GetDeviceType(const platform::Screen& screen);
    // The language whose enumerator name (letter case counts) or whose number in decimal is the text;
    // Unknown for any other text.
    static platform::localization::SystemLanguage LanguageStringToSystemLanguage(std::string_view langString);
};
