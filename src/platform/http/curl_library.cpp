#include "platform/http/curl_library.h"

#include <dlfcn.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace platform {
namespace {

std::unique_ptr<CurlLibrary> Load(std::string& error) {
    void* library = dlopen(CurlLibrary::kName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        error = std::string("cannot load libcurl (Debian: apt-get install libcurl4): ") +
                (reason ? reason : CurlLibrary::kName);
        return nullptr;
    }
    auto curl = std::make_unique<CurlLibrary>();
    auto bind = [&](auto& function, const char* symbol) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, symbol));
        if (function == nullptr && error.empty())
            error =
                std::string(CurlLibrary::kName) + " has no " + symbol + ": libcurl 7.85 or later is needed";
    };
    bind(curl->globalInit, "curl_global_init");
    bind(curl->easyInit, "curl_easy_init");
    bind(curl->easySetopt, "curl_easy_setopt");
    bind(curl->easyGetinfo, "curl_easy_getinfo");
    bind(curl->easyCleanup, "curl_easy_cleanup");
    bind(curl->easyStrerror, "curl_easy_strerror");
    bind(curl->multiInit, "curl_multi_init");
    bind(curl->multiAddHandle, "curl_multi_add_handle");
    bind(curl->multiRemoveHandle, "curl_multi_remove_handle");
    bind(curl->multiPerform, "curl_multi_perform");
    bind(curl->multiPoll, "curl_multi_poll");
    bind(curl->multiInfoRead, "curl_multi_info_read");
    bind(curl->multiStrerror, "curl_multi_strerror");
    bind(curl->multiCleanup, "curl_multi_cleanup");
    bind(curl->url, "curl_url");
    bind(curl->urlSet, "curl_url_set");
    bind(curl->urlGet, "curl_url_get");
    bind(curl->urlCleanup, "curl_url_cleanup");
    bind(curl->free, "curl_free");
    // Left open when incomplete, as when complete: its own libraries may have started threads.
    if (!error.empty()) return nullptr;
    return curl;
}

}  // namespace

const CurlLibrary& CurlLibrary::Get() {
    struct Loaded {
        std::string error;
        std::unique_ptr<CurlLibrary> curl;
    };
    // Made once, by the first caller, while any others wait; never destroyed, like the library.
    static const Loaded* loaded = [] {
        auto* result = new Loaded;
        result->curl = Load(result->error);
        return result;
    }();
    if (!loaded->curl) throw std::runtime_error(loaded->error);
    return *loaded->curl;
}

}  // namespace platform
