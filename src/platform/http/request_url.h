// RequestUrl: turns what a caller names into the URL a request fetches. A URL with a scheme stays as
// it is; an absolute path "/a/b" becomes a file:// URL (percent-encoded); a bare host "example.org"
// becomes "http://example.org/". It never touches the network or the disk.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string ToRequestUrl(std::string_view target);

}  // namespace platform
