// CurlLibrary: libcurl loaded at run time instead of linked, so that the program does not load and
// relocate it, and the thirty libraries it brings (TLS, Kerberos, LDAP, SSH, IDN...), before main: the
// window's first frame and the command line's Java VM do not wait for them. The HTTP client loads it
// at its first request, or when a host asks it to get ready (HttpClient::Prepare). It holds the
// functions the HTTP client uses; once loaded it stays for the process's life, as its TLS libraries
// expect.
#pragma once

#include <curl/curl.h>

namespace platform {

struct CurlLibrary {
    // The name libcurl 4 is installed under.
    static constexpr const char* kName = "libcurl.so.4";

    // The library, loaded on the first call from any thread; throws std::runtime_error saying what is
    // missing (the file, or a function of it) on that call and on every later one.
    static const CurlLibrary& Get();

    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_strerror) multiStrerror = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_set) urlSet = nullptr;
    decltype(&curl_url_get) urlGet = nullptr;
    decltype(&curl_url_cleanup) urlCleanup = nullptr;
    decltype(&curl_free) free = nullptr;
};

}  // namespace platform
