// HttpClient: GET requests over http, https and file:// (the asset folder) on libcurl's multi
// interface. Poll() moves every transfer on without blocking (the host calls it once per frame);
// WaitUntilDone() blocks the calling thread until one request ends, for the staging copy.
// Use one client from one thread. Destroying it ends unfinished requests as ConnectionError.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/http/http_request.h"

namespace platform {

// What one request may take in. The defaults are safe against a hostile peer: a body has a ceiling,
// nothing is decompressed that was not asked for, a trickle fails the speed floor and every request
// ends by a deadline, so no answer can hold a waiting caller or fill memory.
struct HttpRequestSettings {
    // A larger body is refused (DataProcessingError) as soon as its Content-Length or the count of bytes
    // taken in (after decoding, where asked) passes this.
    std::uint64_t bodyLimitBytes = std::uint64_t{64} << 20;
    // Only the status is wanted: the transfer ends at the first byte of the body, which is not kept.
    bool statusOnly = false;
    // Accept gzip and deflate answers and decode them; off, a coded body arrives as sent.
    bool decodeContent = false;
    // The whole request, from start to the last byte; 0 is no deadline.
    long deadlineMilliseconds = 10L * 60 * 1000;
    // A transfer slower than stallBytesPerSecond over stallSeconds is a time-out; 0 seconds disables it.
    long stallSeconds = 30;
    long stallBytesPerSecond = 1024;
};

struct HttpSettings {
    // Giving up on connecting after this long; 0 leaves curl's own limit.
    long connectTimeoutSeconds = 10;
    // What a request gets when it asks for nothing else.
    HttpRequestSettings request;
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
    std::shared_ptr<HttpRequest> Get(std::string url, const HttpRequestSettings& settings);
    const HttpSettings& Settings() const;
    // Loads and starts libcurl now rather than at the first request, for a host that will make one
    // soon and has time to spare meanwhile (the command line while the Java VM starts). A libcurl that
    // cannot be loaded is left for that request to report.
    void Prepare();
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
