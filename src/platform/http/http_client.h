// HttpClient: GET requests over http, https and file:// (the asset folder) on libcurl's multi
// interface. Poll() moves every transfer on without blocking (the host calls it once per frame);
// WaitUntilDone() blocks the calling thread until one request ends, for the staging copy.
// Use one client from one thread. Destroying it ends unfinished requests as ConnectionError.
#pragma once

#include <memory>
#include <string>

#include "platform/http/http_request.h"

namespace platform {

struct HttpSettings {
    // Giving up on connecting after this long; 0 leaves curl's own limit.
    long connectTimeoutSeconds = 10;
    // A transfer slower than stallBytesPerSecond for stallSeconds is a time-out; 0 seconds disables it.
    long stallSeconds = 30;
    long stallBytesPerSecond = 1;
};

class HttpClient {
  public:
    explicit HttpClient(HttpSettings settings = {});
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    HttpClient(HttpClient&&) noexcept;
    HttpClient& operator=(HttpClient&&) noexcept;
    ~HttpClient();

    // Starts a GET of `url` (see ToRequestUrl for the accepted forms). It runs during Poll() or
    // WaitUntilDone(); a request that cannot even start is returned already done, as ConnectionError.
    std::shared_ptr<HttpRequest> Get(std::string url);
    // Moves every transfer on and finishes those that ended. Never blocks.
    void Poll();
    // Runs transfers until `request` is done (others move on too). Returns at once for a request
    // that is done or was not made by this client.
    void WaitUntilDone(HttpRequest& request);
    // Transfers still running.
    std::size_t ActiveCount() const;

  private:
    class Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace platform
