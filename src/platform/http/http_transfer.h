// HttpTransfer: the state one request shares with the client that runs it. The client writes it, the
// request reads it; neither holds a pointer to the other, so either may go first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/http/http_result.h"

namespace platform::detail {

struct HttpTransfer {
    std::string url;
    std::vector<std::uint8_t> body;
    HttpResult result = HttpResult::InProgress;
    std::string error;
    long responseCode = 0;
    float progress = 0;
    // Set when the request is released unfinished; the client then drops the transfer.
    bool abandoned = false;
};

}  // namespace platform::detail
