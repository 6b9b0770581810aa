// HttpRequest: one GET whose body is gathered in memory, as the app sees it while and after it runs.
// The HttpClient that made it moves it on; a frame routine can co_await it. Releasing a request that
// has not finished cancels its transfer. Read it on the thread that drives its client.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/async_operation.h"
#include "platform/http/http_result.h"

namespace platform {

namespace detail {
struct HttpTransfer;
}

class HttpRequest final : public engine::AsyncOperation {
  public:
    explicit HttpRequest(std::shared_ptr<detail::HttpTransfer> transfer);
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    ~HttpRequest() override;

    bool IsDone() const override;
    // 0 to 1 while the body arrives; 0 until the size is known; 1 once a whole answer is in.
    float Progress() const;
    HttpResult Result() const;
    // curl's reason for a failed transfer, or "HTTP <status>" for an error status; empty on success.
    std::string Error() const;
    // The HTTP status, or 0 when there was none (file:// reads, no connection).
    long ResponseCode() const;
    // What has arrived so far; the whole body once the request is done.
    const std::vector<std::uint8_t>& Body() const;
    const std::string& Url() const;

  private:
    friend class HttpClient;
    std::shared_ptr<detail::HttpTransfer> transfer_;
};

}  // namespace platform
