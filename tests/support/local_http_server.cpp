/*
 * Runs a loopback HTTP server for tests: one thread accepts connections and each connection gets
 * its own thread, which reads the request head, looks up the route and sends the answer. Every
 * answer ends by closing the connection. Routes, counts and the two flags are shared under mutex_.
 * Stopping needs two signals, because threads block in two ways: a byte in the wake pipe ends the
 * polls on sockets, and changed_ ends the timed and held waits.
 */
#include "support/local_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace testsupport {
namespace {

// Checked before each read, so a head may pass the limit by up to one 4096-byte chunk before it is
// refused.
constexpr std::size_t kMaxHead = 64 * 1024;
// Bounds each single wait for the peer, in sending as well as reading, and not the whole exchange.
constexpr int kReadTimeoutMs = 10'000;

// The message comes from errno, so call this directly after the system call that failed, before
// another call can change it.
[[noreturn]] void Fail(const char* what) {
    throw std::runtime_error(std::string("LocalHttpServer: ") + what + ": " +
                             std::generic_category().message(errno));
}

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// After a bind to port 0, getsockname is the way to learn which port the system chose.
int BoundPort(int socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) Fail("getsockname");
    return ntohs(address.sin_port);
}

const char* ReasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            // Other codes still get a phrase, so that a test may use any status number in a route.
            return "Status";
    }
}

// Waits until `fd` is ready for `events`; false on time-out, error or the server stopping.
bool Ready(int fd, short events, int wake, int timeoutMs) {
    // The wake pipe is polled beside the socket, so a stop interrupts the wait at once. A timeout
    // of -1 waits without limit.
    pollfd fds[2] = {{fd, events, 0}, {wake, POLLIN, 0}};
    for (;;) {
        const int count = ::poll(fds, 2, timeoutMs);
        if (count < 0 && errno == EINTR) continue;
        // The stop wins even when the socket is ready too.
        if (count <= 0 || (fds[1].revents & POLLIN)) return false;
        // A hang-up or socket error counts as ready, so that the recv or send that follows reports
        // it.
        return (fds[0].revents & (events | POLLHUP | POLLERR)) != 0;
    }
}

bool SendAll(int fd, std::string_view bytes, int wake) {
    while (!bytes.empty()) {
        if (!Ready(fd, POLLOUT, wake, kReadTimeoutMs)) return false;
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE could end the test process.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        // send may take fewer bytes than offered: if 4 of 10 are taken, the loop goes on with the
        // other 6.
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::optional<std::string> ReadHead(int fd, int wake) {
    std::string head;
    char chunk[4096];
    // The search covers all that has been received, so a blank line split between two reads is
    // still found.
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (head.size() > kMaxHead || !Ready(fd, POLLIN, wake, kReadTimeoutMs)) return std::nullopt;
        const ssize_t count = ::recv(fd, chunk, sizeof chunk, 0);
        if (count < 0 && errno == EINTR) continue;
        // Zero means that the peer closed before its head was complete, which gives no request to
        // answer.
        if (count <= 0) return std::nullopt;
        head.append(chunk, static_cast<std::size_t>(count));
    }
    return head;
}

// "GET /a/b?x=1 HTTP/1.1" -> "/a/b"
std::string PathOf(const std::string& head) {
    const auto first = head.find(' ');
    if (first == std::string::npos) return {};
    // For the example above, first is 3 and end is 8, so 4 characters are taken from position 4.
    // The '\r' ends the path when the request line has no version.
    const auto end = head.find_first_of(" ?\r", first + 1);
    return head.substr(first + 1, end == std::string::npos ? std::string::npos : end - first - 1);
}

}  // namespace

LocalHttpServer::LocalHttpServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) Fail("socket");
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // Port 0 asks the system for a free port, so servers in parallel tests do not collide.
    const sockaddr_in address = Loopback(0);
    if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) Fail("bind");
    if (::listen(listener_, 64) != 0) Fail("listen");
    port_ = BoundPort(listener_);
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) Fail("pipe");
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    // Started last, because the accept loop uses the listener and the wake pipe as soon as it
    // runs.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() {
    {
        // Setting the flag under the lock keeps a waiting thread from missing it between testing
        // its condition and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // The byte is never read, so every poll on the pipe sees it from now on.
    const char byte = 'x';
    [[maybe_unused]] const ssize_t written = ::write(wakeWrite_, &byte, 1);
    // The acceptor is joined first: after that no thread adds to connections_, so the loop below
    // needs no lock. The descriptors are closed last because the threads poll them until they end.
    acceptor_.join();
    for (auto& connection : connections_) connection.join();
    ::close(listener_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

void LocalHttpServer::SetRoute(std::string path, Route route) {
    std::lock_guard lock(mutex_);
    // Replaces an earlier route for the path. A request already being answered keeps the copy it
    // took.
    routes_[std::move(path)] = std::move(route);
}

std::string LocalHttpServer::HostAndPort() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::string LocalHttpServer::Url(std::string_view path) const {
    return "http://" + HostAndPort() + std::string(path);
}

int LocalHttpServer::RequestCount(std::string_view path) const {
    std::lock_guard lock(mutex_);
    const auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
}

void LocalHttpServer::ReleaseHeld() {
    {
        std::lock_guard lock(mutex_);
        // Never set back to false, so one release covers later holds as well.
        released_ = true;
    }
    changed_.notify_all();
}

void LocalHttpServer::AcceptLoop() {
    while (Ready(listener_, POLLIN, wakeRead_, -1)) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        std::lock_guard lock(threadsMutex_);
        // Finished threads stay in the list until the destructor joins them.
        connections_.emplace_back([this, connection] { Serve(connection); });
    }
}

bool LocalHttpServer::WaitUntil(std::chrono::steady_clock::time_point deadline, bool held) {
    std::unique_lock lock(mutex_);
    if (held) {
        // A held wait has no time limit and ignores the deadline, which is why Serve can pass an
        // empty one.
        changed_.wait(lock, [this] { return stopping_ || released_; });
    } else {
        changed_.wait_until(lock, deadline, [this] { return stopping_; });
    }
    // Running into the deadline is the normal end of a pause and gives true; only a stop gives
    // false.
    return !stopping_;
}

void LocalHttpServer::Serve(int connection) {
    const auto head = ReadHead(connection, wakeRead_);
    if (!head) {
        ::close(connection);
        return;
    }
    const std::string path = PathOf(*head);
    Route route(404, "no route");
    {
        std::lock_guard lock(mutex_);
        // Counted before any delay or sending, and also for paths without a route, so a test can
        // see a request arrive while its answer is still pending.
        ++counts_[path];
        // The route is copied so that the lock is not held during slow sends, and SetRoute can
        // change the map meanwhile.
        if (const auto it = routes_.find(path); it != routes_.end()) route = it->second;
    }
    if (route.delay.count() > 0 && !WaitUntil(std::chrono::steady_clock::now() + route.delay, false)) {
        ::close(connection);
        return;
    }

    std::string response =
        "HTTP/1.1 " + std::to_string(route.status) + " " + ReasonPhrase(route.status) + "\r\n";
    bool lengthGiven = false;
    for (const auto& [name, value] : route.headers) {
        // Header names are case-insensitive in HTTP, so "content-length" also suppresses the
        // computed one.
        lengthGiven = lengthGiven || ::strcasecmp(name.c_str(), "Content-Length") == 0;
        response += name + ": " + value + "\r\n";
    }
    if (!lengthGiven && !route.endless)
        response += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
    response += "Connection: close\r\n\r\n";
    // Discards all that was assembled above, including the closing blank line.
    if (route.rawHead) response = *route.rawHead;

    // Paced answers take their own path, where holdAfter plays no part.
    if (route.trickleBytes > 0 || route.endless) {
        SendPaced(connection, response, route);
        ::shutdown(connection, SHUT_WR);
        ::close(connection);
        return;
    }
    const std::string_view body = route.body;
    // With a 100-byte body and a hold after 10, 10 bytes go out now and 90 after the release. A
    // hold beyond the end is cut to the body's size, but the connection still waits for the
    // release.
    const std::size_t first = route.holdAfter ? std::min(*route.holdAfter, body.size()) : body.size();
    if (SendAll(connection, response, wakeRead_) && SendAll(connection, body.substr(0, first), wakeRead_) &&
        (!route.holdAfter || WaitUntil({}, true))) {
        SendAll(connection, body.substr(first), wakeRead_);
    }
    ::shutdown(connection, SHUT_WR);
    ::close(connection);
}

void LocalHttpServer::SendPaced(int connection, const std::string& head, const Route& route) {
    if (!SendAll(connection, head, wakeRead_)) return;
    do {
        std::string_view rest = route.body;
        while (!rest.empty()) {
            // A 10-byte body trickled 4 at a time goes out as 4, 4 and 2, with a pause before each
            // piece. Without trickling the whole body is one piece and there is no pause.
            const std::size_t piece =
                route.trickleBytes > 0 ? std::min(route.trickleBytes, rest.size()) : rest.size();
            if (route.trickleBytes > 0 &&
                !WaitUntil(std::chrono::steady_clock::now() + route.trickleEvery, false))
                return;
            if (!SendAll(connection, rest.substr(0, piece), wakeRead_)) return;
            rest.remove_prefix(piece);
        }
    } while (route.endless && !route.body.empty());
}

int UnusedLoopbackPort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) Fail("socket");
    const sockaddr_in address = Loopback(0);
    if (::bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) Fail("bind");
    const int port = BoundPort(probe);
    ::close(probe);
    return port;
}

}  // namespace testsupport
