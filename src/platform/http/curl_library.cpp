/*
 * Opens libcurl at run time, fills one table of function pointers from it and hands every caller
 * that same table. Load reports failure as text, and Get keeps the outcome, good or bad, and turns
 * a bad one into an exception on each call.
 */
#include "platform/http/curl_library.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/files/shared_library.h"

namespace platform {
namespace {

std::unique_ptr<CurlLibrary> Load(std::string& error) {
    SharedLibrary library(CurlLibrary::kName);
    if (!library.Loaded()) {
        error = "cannot load libcurl (Debian: apt-get install libcurl4): " + library.LoadError();
        return nullptr;
    }
    auto curl = std::make_unique<CurlLibrary>();
    // Names not found are checked together after the last Bind. Each string must match its field,
    // whose type comes from the curl header.
    library.Bind(curl->globalInit, "curl_global_init");
    library.Bind(curl->easyInit, "curl_easy_init");
    library.Bind(curl->easySetopt, "curl_easy_setopt");
    library.Bind(curl->easyGetinfo, "curl_easy_getinfo");
    library.Bind(curl->easyCleanup, "curl_easy_cleanup");
    library.Bind(curl->easyStrerror, "curl_easy_strerror");
    library.Bind(curl->multiInit, "curl_multi_init");
    library.Bind(curl->multiAddHandle, "curl_multi_add_handle");
    library.Bind(curl->multiRemoveHandle, "curl_multi_remove_handle");
    library.Bind(curl->multiPerform, "curl_multi_perform");
    library.Bind(curl->multiPoll, "curl_multi_poll");
    library.Bind(curl->multiInfoRead, "curl_multi_info_read");
    library.Bind(curl->multiStrerror, "curl_multi_strerror");
    library.Bind(curl->multiCleanup, "curl_multi_cleanup");
    library.Bind(curl->url, "curl_url");
    library.Bind(curl->urlSet, "curl_url_set");
    library.Bind(curl->urlGet, "curl_url_get");
    library.Bind(curl->urlCleanup, "curl_url_cleanup");
    library.Bind(curl->free, "curl_free");
    // Left open when incomplete, as when complete: its own libraries may have started threads.
    if (!library.Missing().empty()) {
        error = library.MissingText() + ": libcurl 7.85 or later is needed";
        return nullptr;
    }
    return curl;
}

}  // namespace

const CurlLibrary& CurlLibrary::Get() {
    // When curl is null, error says why.
    struct Loaded {
        std::string error;
        std::unique_ptr<CurlLibrary> curl;
    };
    // Made once, by the first caller, while any others wait; never destroyed, like the library.
    static const Loaded* loaded = [] {
        auto* result = new Loaded;
        // Load returns its error rather than throwing it: an exception leaving this initializer
        // would leave the static unset, and the next call would load again.
        result->curl = Load(result->error);
        return result;
    }();
    if (!loaded->curl) throw std::runtime_error(loaded->error);
    return *loaded->curl;
}

}  // namespace platform
