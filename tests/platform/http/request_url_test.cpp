/*
 * Feeds a table of targets to ToRequestUrl and compares each result with one exact URL: text that
 * already has a scheme passes unchanged, a bare host gains http, an absolute path becomes a
 * percent-escaped file URL, and empty text stays empty.
 */
#include "platform/http/request_url.h"

#include <gtest/gtest.h>

namespace {

TEST(HttpRequestUrl, NamesBecomeTheUrlsTheyStandFor) {
    struct Case {
        const char* name;
        const char* target;
        const char* url;
    };
    const Case cases[] = {
        {"http stays", "http://example.org/a?b=c", "http://example.org/a?b=c"},
        {"https stays", "https://example.org/", "https://example.org/"},
        {"file URL stays", "file:///assets/addons/a.mcpack", "file:///assets/addons/a.mcpack"},
        {"bare host", "example.org", "http://example.org/"},
        {"bare host and port", "127.0.0.1:8080", "http://127.0.0.1:8080/"},
        {"host with a path", "example.org/check", "http://example.org/check"},
        {"absolute path", "/assets/addons/a.mcpack", "file:///assets/addons/a.mcpack"},
        {"path needing escapes", "/a b/#1 100%?.mcpack", "file:///a%20b/%231%20100%25%3F.mcpack"},
        {"non-ASCII path", "/паки/ü", "file:///%D0%BF%D0%B0%D0%BA%D0%B8/%C3%BC"},
        {"nothing", "", ""},
    };
    for (const auto& c : cases) {
        // Every row goes through the one check below, so the trace is what tells a failed row
        // apart.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::ToRequestUrl(c.target), c.url);
    }
}

}  // namespace
