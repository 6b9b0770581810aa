/*
 * Sorts a target by its form, testing for a scheme first; only local paths are percent-encoded,
 * and other targets keep their characters as given.
 */
#include "platform/http/request_url.h"

#include <cctype>

namespace platform {
namespace {

bool HasScheme(std::string_view target) {
    const auto colon = target.find("://");
    if (colon == std::string_view::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(target.front()))) return false;
    for (const char c : target.substr(0, colon)) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

bool KeptInPath(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

std::string FileUrl(std::string_view path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : path) {
        // Unsigned, so bytes above 0x7F index the hex table correctly: 0xC3 becomes "%C3". A
        // literal '%' is encoded too, as "%25".
        const auto byte = static_cast<unsigned char>(c);
        if (KeptInPath(byte)) {
            url += c;
        } else {
            url += '%';
            url += hex[byte >> 4];
            url += hex[byte & 0x0F];
        }
    }
    return url;
}

}  // namespace

std::string ToRequestUrl(std::string_view target) {
    if (HasScheme(target)) return std::string(target);
    if (target.starts_with('/')) return FileUrl(target);
    if (target.empty()) return {};
    std::string url = "http://" + std::string(target);
    if (target.find('/') == std::string_view::npos) url += '/';
    return url;
}

}  // namespace platform
