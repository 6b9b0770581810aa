#include "platform/http/http_client.h"

#include <curl/curl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "platform/files/read_limits.h"
#include "platform/http/curl_library.h"
#include "platform/http/http_transfer.h"
#include "platform/http/request_url.h"

namespace platform {
namespace {

// A large body is written once, front to back; backed by huge pages it takes a fault per 2 MiB instead
// of one per 4 KiB page, which costs more than the copy itself for a pack of many megabytes. Only the
// aligned inside of the buffer can be advised; the OS may decline, which changes nothing else.
void AdviseHugePages(void* data, std::size_t size) {
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + size) & ~(kHugePage - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// libcurl is loaded by the first client made; its functions come from there.
const CurlLibrary& Curl() {
    return CurlLibrary::Get();
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { Curl().globalInit(CURL_GLOBAL_DEFAULT); });
}

// A missing local file reads as CURLE_FILE_COULDNT_READ_FILE and counts as a connection error: the
// source could not be reached, which is how a failed asset read looks to the app. Only failures to take
// in a body that did arrive are data-processing errors; anything unforeseen is a connection error, the
// kind every caller treats as a failure.
HttpResult Classify(CURLcode code, long status) {
    switch (code) {
        case CURLE_OK:
            return status >= 400 ? HttpResult::ProtocolError : HttpResult::Success;
        case CURLE_HTTP_RETURNED_ERROR:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_TOO_MANY_REDIRECTS:
            return HttpResult::ProtocolError;
        case CURLE_WRITE_ERROR:
        case CURLE_BAD_CONTENT_ENCODING:
        case CURLE_OUT_OF_MEMORY:
        case CURLE_FILESIZE_EXCEEDED:
            return HttpResult::DataProcessingError;
        default:
            return HttpResult::ConnectionError;
    }
}

std::string TooLarge(std::uint64_t limit) {
    return "the body is larger than " + ShowByteCount(limit) + ", the limit for this request";
}

// What is wrong with the local file a file:// URL names, before libcurl opens it: libcurl reads a folder
// as an empty file (which would pass for an empty pack), waits in the open of a named pipe, reads a
// device without end, and takes in a file larger than the request's limit up to the limit before
// refusing it (2 GiB in memory for a pack). So what is at the path must be a regular file within the
// limit; what is not there at all is left to libcurl, which reports it.
struct LocalRefusal {
    HttpResult result;
    std::string why;
};

std::optional<LocalRefusal> RefuseLocal(const std::string& url, const HttpRequestSettings& settings) {
    if (url.size() < 5 || ::strncasecmp(url.c_str(), "file:", 5) != 0) return std::nullopt;
    CURLU* parsed = Curl().url();
    if (parsed == nullptr) return std::nullopt;
    char* path = nullptr;
    std::optional<LocalRefusal> refusal;
    if (Curl().urlSet(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        Curl().urlGet(parsed, CURLUPART_PATH, &path, CURLU_URLDECODE) == CURLUE_OK) {
        struct stat info {};
        if (::stat(path, &info) == 0) {
            if (!S_ISREG(info.st_mode))
                refusal = LocalRefusal{HttpResult::ConnectionError, "not a file: " + url};
            else if (!settings.statusOnly &&
                     static_cast<std::uint64_t>(info.st_size) > settings.bodyLimitBytes)
                refusal = LocalRefusal{HttpResult::DataProcessingError, TooLarge(settings.bodyLimitBytes)};
        }
    }
    Curl().free(path);
    Curl().urlCleanup(parsed);
    return refusal;
}

}  // namespace

class HttpClient::Engine {
  public:
    explicit Engine(HttpSettings settings) : settings_(settings) {}

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    ~Engine() {
        for (auto& [easy, transfer] : active_) {
            Release(*transfer);
            Finish(*transfer->state, HttpResult::ConnectionError,
                   "the transfer was cancelled: the HTTP client was shut down");
        }
        active_.clear();
        if (multi_) Curl().multiCleanup(multi_);
    }

    const HttpSettings& Settings() const { return settings_; }

    // libcurl's load and start, and with them the TLS library's (2.4 MiB resident), wait for the first
    // request (the window's first comes with an install, long after the main menu) or for Prepare.
    // False, saying why, when libcurl cannot be loaded.
    bool Start(std::string& why) {
        if (multi_) return true;
        try {
            InitCurlOnce();
            multi_ = Curl().multiInit();
        } catch (const std::exception& error) {
            why = error.what();
            return false;
        }
        return true;
    }

    std::shared_ptr<HttpRequest> Get(std::string target, const HttpRequestSettings& settings) {
        auto state = std::make_shared<detail::HttpTransfer>();
        state->url = ToRequestUrl(target);
        auto request = std::make_shared<HttpRequest>(state);

        // A libcurl that cannot be loaded fails each request as one that could not be sent.
        if (std::string why; !Start(why)) {
            Finish(*state, HttpResult::ConnectionError, "cannot start a transfer: " + why);
            return request;
        }
        if (const auto refusal = RefuseLocal(state->url, settings)) {
            Finish(*state, refusal->result, refusal->why);
            return request;
        }
        auto transfer = std::make_unique<Transfer>();
        transfer->state = state;
        transfer->settings = settings;
        transfer->easy = Curl().easyInit();
        if (!multi_ || !transfer->easy) {
            if (transfer->easy) Curl().easyCleanup(transfer->easy);
            Finish(*state, HttpResult::ConnectionError,
                   "cannot start a transfer: libcurl is out of resources");
            return request;
        }
        Configure(*transfer);
        if (const CURLMcode added = Curl().multiAddHandle(multi_, transfer->easy); added != CURLM_OK) {
            Curl().easyCleanup(transfer->easy);
            Finish(*state, HttpResult::ConnectionError, Curl().multiStrerror(added));
            return request;
        }
        CURL* easy = transfer->easy;
        active_.emplace(easy, std::move(transfer));
        return request;
    }

    void Step() {
        DropAbandoned();
        if (active_.empty()) return;
        int running = 0;
        Curl().multiPerform(multi_, &running);
        int queued = 0;
        while (CURLMsg* message = Curl().multiInfoRead(multi_, &queued)) {
            if (message->msg == CURLMSG_DONE) Complete(message->easy_handle, message->data.result);
        }
    }

    void WaitUntilDone(const std::shared_ptr<detail::HttpTransfer>& state) {
        const auto owned = [this, &state] {
            return std::any_of(active_.begin(), active_.end(),
                               [&state](const auto& item) { return item.second->state == state; });
        };
        while (state->result == HttpResult::InProgress && owned()) {
            Step();
            if (state->result != HttpResult::InProgress) break;
            int ready = 0;
            Curl().multiPoll(multi_, nullptr, 0, 1000, &ready);
        }
    }

    std::size_t ActiveCount() const { return active_.size(); }

  private:
    struct Transfer {
        CURL* easy = nullptr;
        std::shared_ptr<detail::HttpTransfer> state;
        HttpRequestSettings settings;
        std::array<char, CURL_ERROR_SIZE> errorText{};
        // Why Receive ended the transfer, where it did; curl's own text would only say "write error".
        std::string refusal;
        bool stoppedAtBody = false;
    };

    // A body of known length (a local pack, most downloads) is taken in without growing and copying
    // its buffer on the way; a length that cannot be reserved is simply not.
    static void ReserveForLength(CURL* easy, std::vector<std::uint8_t>& body, std::uint64_t limit) {
        curl_off_t length = -1;
        if (Curl().easyGetinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length <= 0)
            return;
        if (static_cast<std::uint64_t>(length) > limit) return;
        try {
            body.reserve(static_cast<std::size_t>(length));
            AdviseHugePages(body.data(), body.capacity());
        } catch (const std::exception&) {
        }
    }

    static size_t Receive(char* data, size_t size, size_t count, void* context) {
        auto& transfer = *static_cast<Transfer*>(context);
        auto& state = *transfer.state;
        const size_t bytes = size * count;
        if (bytes == 0) return 0;
        if (transfer.settings.statusOnly) {
            transfer.stoppedAtBody = true;
            return CURL_WRITEFUNC_ERROR;
        }
        const std::uint64_t limit = transfer.settings.bodyLimitBytes;
        if (state.body.size() + bytes > limit) {
            transfer.refusal = TooLarge(limit);
            return CURL_WRITEFUNC_ERROR;
        }
        try {
            if (state.body.empty()) ReserveForLength(transfer.easy, state.body, limit);
            const auto* first = reinterpret_cast<const std::uint8_t*>(data);
            state.body.insert(state.body.end(), first, first + bytes);
        } catch (const std::bad_alloc&) {
            return CURL_WRITEFUNC_ERROR;
        }
        return bytes;
    }

    static int Progress(void* context, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t,
                        curl_off_t) {
        auto& state = *static_cast<Transfer*>(context)->state;
        if (downloadTotal > 0) {
            state.progress = std::clamp(
                static_cast<float>(static_cast<double>(downloaded) / static_cast<double>(downloadTotal)),
                0.0f, 1.0f);
        }
        return 0;
    }

    void Configure(Transfer& transfer) {
        CURL* easy = transfer.easy;
        Curl().easySetopt(easy, CURLOPT_URL, transfer.state->url.c_str());
        Curl().easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
        Curl().easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        Curl().easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        Curl().easySetopt(easy, CURLOPT_MAXREDIRS, 10L);
        const HttpRequestSettings& settings = transfer.settings;
        // A small coded body can decode to gigabytes: decoding is only for requests that ask for it.
        if (settings.decodeContent) Curl().easySetopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
        // A declared length over the limit ends the transfer before any of the body is taken in.
        if (!settings.statusOnly)
            Curl().easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                              static_cast<curl_off_t>(std::min<std::uint64_t>(
                                  settings.bodyLimitBytes, std::numeric_limits<curl_off_t>::max())));
        if (settings.deadlineMilliseconds > 0)
            Curl().easySetopt(easy, CURLOPT_TIMEOUT_MS, settings.deadlineMilliseconds);
        Curl().easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
        Curl().easySetopt(easy, CURLOPT_USERAGENT, "addon-installer");
        Curl().easySetopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText.data());
        Curl().easySetopt(easy, CURLOPT_WRITEFUNCTION, &Engine::Receive);
        Curl().easySetopt(easy, CURLOPT_WRITEDATA, &transfer);
        Curl().easySetopt(easy, CURLOPT_NOPROGRESS, 0L);
        // Local packs are read in fewer, larger steps (the default is 16 KiB).
        Curl().easySetopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024);
        Curl().easySetopt(easy, CURLOPT_XFERINFOFUNCTION, &Engine::Progress);
        Curl().easySetopt(easy, CURLOPT_XFERINFODATA, &transfer);
        if (settings_.connectTimeoutSeconds > 0) {
            Curl().easySetopt(easy, CURLOPT_CONNECTTIMEOUT, settings_.connectTimeoutSeconds);
        }
        if (settings.stallSeconds > 0) {
            Curl().easySetopt(easy, CURLOPT_LOW_SPEED_TIME, settings.stallSeconds);
            Curl().easySetopt(easy, CURLOPT_LOW_SPEED_LIMIT, settings.stallBytesPerSecond);
        }
    }

    void Complete(CURL* easy, CURLcode code) {
        const auto it = active_.find(easy);
        if (it == active_.end()) return;
        const std::unique_ptr<Transfer> transfer = std::move(it->second);
        active_.erase(it);

        long status = 0;
        Curl().easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        Release(*transfer);

        auto& state = *transfer->state;
        state.responseCode = status;
        if (transfer->stoppedAtBody && code == CURLE_WRITE_ERROR) code = CURLE_OK;
        const HttpResult result = Classify(code, status);
        if (!transfer->refusal.empty()) {
            Finish(state, HttpResult::DataProcessingError, transfer->refusal);
        } else if (code == CURLE_FILESIZE_EXCEEDED) {
            Finish(state, HttpResult::DataProcessingError, TooLarge(transfer->settings.bodyLimitBytes));
        } else if (code == CURLE_OK) {
            state.progress = 1.0f;
            Finish(state, result, result == HttpResult::Success ? "" : "HTTP " + std::to_string(status));
        } else {
            const std::string detail =
                transfer->errorText[0] != '\0' ? transfer->errorText.data() : Curl().easyStrerror(code);
            Finish(state, result, detail);
        }
    }

    void DropAbandoned() {
        for (auto it = active_.begin(); it != active_.end();) {
            if (it->second->state->abandoned) {
                Release(*it->second);
                it = active_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void Release(Transfer& transfer) {
        Curl().multiRemoveHandle(multi_, transfer.easy);
        Curl().easyCleanup(transfer.easy);
        transfer.easy = nullptr;
    }

    static void Finish(detail::HttpTransfer& state, HttpResult result, std::string error) {
        state.error = std::move(error);
        state.result = result;
    }

    HttpSettings settings_;
    CURLM* multi_ = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> active_;
};

HttpClient::HttpClient(HttpSettings settings) : engine_(std::make_unique<Engine>(settings)) {}
HttpClient::HttpClient(HttpClient&&) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&&) noexcept = default;
HttpClient::~HttpClient() = default;

std::shared_ptr<HttpRequest> HttpClient::Get(std::string url) {
    return engine_->Get(std::move(url), engine_->Settings().request);
}
std::shared_ptr<HttpRequest> HttpClient::Get(std::string url, const HttpRequestSettings& settings) {
    return engine_->Get(std::move(url), settings);
}
void HttpClient::Prepare() {
    std::string why;
    engine_->Start(why);
}

const HttpSettings& HttpClient::Settings() const {
    return engine_->Settings();
}
void HttpClient::Poll() {
    engine_->Step();
}
void HttpClient::WaitUntilDone(HttpRequest& request) {
    engine_->WaitUntilDone(request.transfer_);
}
std::size_t HttpClient::ActiveCount() const {
    return engine_->ActiveCount();
}

}  // namespace platform
