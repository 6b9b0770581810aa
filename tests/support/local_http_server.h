// LocalHttpServer: a small HTTP/1.1 server for tests, on 127.0.0.1 and a port the system picks.
// Tests set routes (path -> status, headers, body, delay, hold); every request is counted per path.
// It serves loopback only, one thread per connection, and stops cleanly (promptly) when destroyed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// An answer: Route(404, "gone"), Route(200, body).WithHeader("Content-Encoding", "gzip").HeldAfter(10).
struct Route {
    Route(int status = 200, std::string body = {}) : status(status), body(std::move(body)) {}
    Route& WithHeader(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
        return *this;
    }
    Route& WithDelay(std::chrono::milliseconds wait) {
        delay = wait;
        return *this;
    }
    Route& HeldAfter(std::size_t bytes) {
        holdAfter = bytes;
        return *this;
    }
    // Sends the body `bytes` at a time with a pause of `every` before each piece.
    Route& Trickled(std::size_t bytes, std::chrono::milliseconds every) {
        trickleBytes = bytes;
        trickleEvery = every;
        return *this;
    }
    // Sends the body again and again until the client goes away (no Content-Length unless given).
    Route& Endless() {
        endless = true;
        return *this;
    }
    // Sends `head` as the whole status line and headers, nothing added (not even the blank line that
    // ends them), before the body: for peers that break HTTP, such as headers that never end.
    Route& WithRawHead(std::string head) {
        rawHead = std::move(head);
        return *this;
    }

    int status;
    std::string body;
    // Sent as given; a Content-Length here replaces the one the server would compute.
    std::vector<std::pair<std::string, std::string>> headers;
    // Time to wait before answering at all.
    std::chrono::milliseconds delay{0};
    // When set, the answer stops after this many body bytes until ReleaseHeld() (or the server stops).
    std::optional<std::size_t> holdAfter;
    std::size_t trickleBytes = 0;
    std::chrono::milliseconds trickleEvery{0};
    bool endless = false;
    std::optional<std::string> rawHead;
};

class LocalHttpServer {
  public:
    LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;
    ~LocalHttpServer();

    // Paths without a route are answered 404 with the body "no route".
    void SetRoute(std::string path, Route route);
    int Port() const { return port_; }
    // "127.0.0.1:<port>", the bare-host form that an HTTP client turns into "http://127.0.0.1:<port>/".
    std::string HostAndPort() const;
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(std::string_view path) const;
    // Requests received for `path` (the query string is not part of the path).
    int RequestCount(std::string_view path) const;
    // Lets every held answer go on to its end; answers that would be held later are no longer held.
    void ReleaseHeld();

  private:
    void AcceptLoop();
    void Serve(int connection);
    void SendPaced(int connection, const std::string& head, const Route& route);
    // Waits until `deadline`, a release (when `held`), or the stop; false when stopping.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline, bool held);

    int listener_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    bool released_ = false;
    std::map<std::string, Route, std::less<>> routes_;
    std::map<std::string, int, std::less<>> counts_;

    std::mutex threadsMutex_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

// A loopback port with nothing listening on it (bound, then closed again), for refused connections.
int UnusedLoopbackPort();

}  // namespace testsupport
