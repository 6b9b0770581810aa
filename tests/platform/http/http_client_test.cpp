/*
 * Drives HttpClient against an HTTP server run by the test itself and against files in temporary
 * folders, and checks what each finished request reports: result, status code, body, error and
 * progress. A request starts with Get and moves forward through Poll or WaitUntilDone on the
 * client that made it, after which its handle is read. The server's routes are set before the
 * request that needs them, and held routes keep a transfer open until the test releases it. Later
 * tests shrink the request's limits, so that endless, slow, oversized or malformed answers end
 * quickly and for a known reason.
 */
#include "platform/http/http_client.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/local_http_server.h"
#include "support/temp_folder.h"
#include "support/wait_for.h"

namespace {

using platform::HttpClient;
using platform::HttpRequest;
using platform::HttpResult;
using testsupport::Route;

// Turns a body into a string for comparing and printing. The range constructor copies every byte,
// so a zero byte inside the body doesn't cut it short.
std::string Text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// GoogleTest builds a new fixture for each test, so routes, request counts and active transfers
// never carry over from one test to the next.
class HttpClientTest : public ::testing::Test {
protected:
    // Polls as a frame loop would, until the request ends (bounded, so a hang fails the test).
    bool PollUntilDone(HttpClient& polled, const HttpRequest& request) {
        // Gives false when the wait runs out, so callers assert on it before they read the outcome
        // of the request.
        return testsupport::WaitFor([&] {
            polled.Poll();
            return request.IsDone();
        });
    }

    // Declared before the client, hence destroyed after it: transfers still open at the end of a
    // test are dropped while the server exists.
    testsupport::LocalHttpServer server;
    HttpClient client;
};

// A status outside success is a ProtocolError, yet its body stays readable: the 404 still delivers
// "no such pack". A redirect reports the final answer, so /moved ends with the 200 and "hello" of
// /ok.
TEST_F(HttpClientTest, AnswersAreClassifiedByStatus) {
    struct Case {
        const char* name;
        std::string path;
        Route route;
        HttpResult result;
        long code;
        std::string body;
        std::string error;
    };
    const Case cases[] = {
        {"ok", "/ok", Route(200, "hello"), HttpResult::Success, 200, "hello", ""},
        {"empty ok", "/empty", Route(204), HttpResult::Success, 204, "", ""},
        {"not found", "/gone", Route(404, "no such pack"), HttpResult::ProtocolError, 404, "no such pack",
         "HTTP 404"},
        {"server error", "/broken", Route(500, "oops"), HttpResult::ProtocolError, 500, "oops", "HTTP 500"},
        {"redirect followed", "/moved", Route(302).WithHeader("Location", "/ok"), HttpResult::Success, 200,
         "hello", ""},
        {"coded body, not decoded unless asked", "/garbled",
         Route(200, "not gzip at all").WithHeader("Content-Encoding", "gzip"), HttpResult::Success, 200,
         "not gzip at all", ""},
    };
    // All routes exist before the first request, since one case's redirect leads to another case's
    // path.
    for (const auto& c : cases) server.SetRoute(c.path, c.route);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto request = client.Get(server.Url(c.path));
        client.WaitUntilDone(*request);
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->Result(), c.result);
        EXPECT_EQ(request->ResponseCode(), c.code);
        if (c.result == HttpResult::DataProcessingError) {
            EXPECT_FALSE(request->Error().empty());
        } else {
            EXPECT_EQ(Text(request->Body()), c.body);
            EXPECT_EQ(request->Error(), c.error);
            // Progress ends at 1 for failures too, and for the 204, which has no bytes to measure.
            EXPECT_EQ(request->Progress(), 1.0f);
        }
    }
}

// The port has no listener, so no status line ever arrives: the code stays 0 and only the error
// text tells what happened.
TEST_F(HttpClientTest, NoListenerIsAConnectionError) {
    const auto request =
        client.Get("http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) + "/");
    client.WaitUntilDone(*request);
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    EXPECT_EQ(request->ResponseCode(), 0);
    EXPECT_FALSE(request->Error().empty());
}

// The address given has neither scheme nor path. The request's own Url() shows the completed form,
// with http and a root path.
TEST_F(HttpClientTest, ABareHostIsFetchedOverPlainHttp) {
    server.SetRoute("/", Route(200, "up"));
    const auto request = client.Get(server.HostAndPort());
    client.WaitUntilDone(*request);
    EXPECT_EQ(request->Url(), server.Url("/"));
    EXPECT_EQ(request->Result(), HttpResult::Success);
    EXPECT_EQ(server.RequestCount("/"), 1);
}

TEST_F(HttpClientTest, LocalFilesAreReadByUrlOrByPath) {
    testsupport::TempFolder folder;
    // The explicit length of 20 keeps the bytes after the first zero byte; a plain literal would
    // end after four. Zero and 0xff bytes show that the file is read as binary.
    const std::string content("PK\x03\x04\x00\xff binary \x00 pack", 20);
    const std::string plain = folder.Join("plain.mcpack");
    // In a URL, '#' would begin a fragment and '%' an escape, so this name works only if a plain
    // path isn't taken for URL text as it stands.
    const std::string awkward = folder.Join("pack #1 100% ü.mcpack");
    // Each stream is a temporary, closed at the end of its statement, so the content is on disk
    // before any request reads it.
    std::ofstream(plain, std::ios::binary) << content;
    std::ofstream(awkward, std::ios::binary) << content;

    for (const std::string& target : {"file://" + plain, plain, awkward}) {
        SCOPED_TRACE(target);
        const auto request = client.Get(target);
        client.WaitUntilDone(*request);
        EXPECT_EQ(request->Result(), HttpResult::Success) << request->Error();
        EXPECT_EQ(Text(request->Body()), content);
        // A file has no HTTP status, so success has to be read from Result(), not from the code.
        EXPECT_EQ(request->ResponseCode(), 0);
    }
}

TEST_F(HttpClientTest, AMissingLocalFileIsAConnectionError) {
    testsupport::TempFolder folder;
    const auto request = client.Get(folder.Join("absent.mcpack"));
    client.WaitUntilDone(*request);
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    EXPECT_TRUE(request->Body().empty());
    EXPECT_FALSE(request->Error().empty());
}

// The folders are named like packs, so the name alone can't give them away. The error has to say
// "not a file", which sets this case apart from a missing path.
TEST_F(HttpClientTest, ALocalFolderIsAConnectionErrorNotAnEmptyBody) {
    testsupport::TempFolder folder;
    const std::string plain = folder.Join("folder.mcpack");
    const std::string awkward = folder.Join("folder #1 100% ü.mcpack");
    std::filesystem::create_directory(plain);
    std::filesystem::create_directory(awkward);
    for (const std::string& target : {"file://" + plain, plain, awkward}) {
        SCOPED_TRACE(target);
        const auto request = client.Get(target);
        client.WaitUntilDone(*request);
        EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
        EXPECT_NE(request->Error().find("not a file"), std::string::npos) << request->Error();
    }
}

// Opening a pipe for reading normally blocks until a writer appears, and here none does; /dev/zero
// never reaches an end. Either would hang a client that opened first and checked later.
TEST_F(HttpClientTest, ALocalPipeOrDeviceIsRefusedWithoutBeingOpened) {
    testsupport::TempFolder folder;
    const std::string pipe = folder.Join("pipe.mcpack");
    // Asserted, because without the pipe the loop would only test a missing file.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string zero = folder.Join("zero.mcpack");
    // The device is reached through a link in the folder, so a check that looks only at the path's
    // text would miss it.
    std::filesystem::create_symlink("/dev/zero", zero);
    for (const std::string& target : {pipe, zero}) {
        SCOPED_TRACE(target);
        const auto request = client.Get(target);
        client.WaitUntilDone(*request);
        EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
        EXPECT_NE(request->Error().find("not a file"), std::string::npos) << request->Error();
        EXPECT_TRUE(request->Body().empty());
    }
}

TEST_F(HttpClientTest, ProgressGrowsWhileTheBodyArrivesAndPollNeverBlocks) {
    // The server sends 4,000 of 10,000 bytes and then holds, which fixes the progress at 4,000 /
    // 10,000 = 0.4 for as long as the test needs.
    server.SetRoute("/pack", Route(200, std::string(10'000, 'p')).HeldAfter(4'000));
    const auto request = client.Get(server.Url("/pack"));
    // Nothing has been polled yet, so no byte has been counted.
    EXPECT_EQ(request->Progress(), 0.0f);

    // The server holds the rest of the body, so each Poll must return with the request unfinished.
    ASSERT_TRUE(testsupport::WaitFor([&] {
        client.Poll();
        return request->Body().size() == 4'000;
    }));
    // One more poll with nothing left to receive: it has to come back and leave the request as it
    // was.
    client.Poll();
    EXPECT_FALSE(request->IsDone());
    // 0.4 has no exact binary form, hence the tolerant comparison; 0 and 1 are exact and compared
    // directly.
    EXPECT_FLOAT_EQ(request->Progress(), 0.4f);

    server.ReleaseHeld();
    ASSERT_TRUE(PollUntilDone(client, *request));
    EXPECT_EQ(request->Result(), HttpResult::Success);
    EXPECT_EQ(request->Body().size(), 10'000u);
    EXPECT_EQ(request->Progress(), 1.0f);
}

TEST_F(HttpClientTest, TwoRequestsRunAtTheSameTime) {
    // Held after zero bytes: the request is counted by the server, but none of its body is sent
    // until the release.
    server.SetRoute("/a", Route(200, "first").HeldAfter(0));
    server.SetRoute("/b", Route(200, "second").HeldAfter(0));
    const auto a = client.Get(server.Url("/a"));
    const auto b = client.Get(server.Url("/b"));

    // Both answers are held, so both requests can only have reached the server in parallel.
    ASSERT_TRUE(testsupport::WaitFor([&] {
        client.Poll();
        return server.RequestCount("/a") == 1 && server.RequestCount("/b") == 1;
    }));
    EXPECT_FALSE(a->IsDone());
    EXPECT_FALSE(b->IsDone());

    server.ReleaseHeld();
    // Waiting on one request says nothing about the other, so the first is polled to its own end
    // afterwards.
    client.WaitUntilDone(*b);
    ASSERT_TRUE(PollUntilDone(client, *a));
    EXPECT_EQ(Text(a->Body()), "first");
    EXPECT_EQ(Text(b->Body()), "second");
    // Finished requests no longer count as active, even while their handles are still held.
    EXPECT_EQ(client.ActiveCount(), 0u);
}

TEST_F(HttpClientTest, WaitUntilDoneBlocksUntilALateAnswerArrives) {
    server.SetRoute("/late", Route(200, "finally").WithDelay(std::chrono::milliseconds(100)));
    const auto request = client.Get(server.Url("/late"));
    client.WaitUntilDone(*request);
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result(), HttpResult::Success);
    EXPECT_EQ(Text(request->Body()), "finally");
}

// A client can only drive its own transfers. Waiting on another client's request, or on one
// already done, has to return instead of blocking for good.
TEST_F(HttpClientTest, WaitUntilDoneReturnsAtOnceForARequestItCannotFinish) {
    server.SetRoute("/ok", Route(200, "x"));
    HttpClient other;
    const auto foreign = other.Get(server.Url("/ok"));
    client.WaitUntilDone(*foreign);
    // Its own client hasn't been polled yet, so the request can't have moved.
    EXPECT_FALSE(foreign->IsDone());
    other.WaitUntilDone(*foreign);
    EXPECT_TRUE(foreign->IsDone());
    other.WaitUntilDone(*foreign);
    EXPECT_EQ(foreign->Result(), HttpResult::Success);
}

TEST_F(HttpClientTest, ReleasingAnUnfinishedRequestCancelsIt) {
    server.SetRoute("/held", Route(200, "never sent").HeldAfter(0));
    auto request = client.Get(server.Url("/held"));
    // Waits until the server has seen the request, so that the release below cancels a transfer in
    // flight and not one that never began.
    ASSERT_TRUE(testsupport::WaitFor([&] {
        client.Poll();
        return server.RequestCount("/held") == 1;
    }));
    // Dropping the handle is the cancellation; the client has to let go of the transfer without
    // touching the released request.
    request.reset();
    client.Poll();
    EXPECT_EQ(client.ActiveCount(), 0u);
}

// A handle may outlive its client. The request must then be ended with a reason, or a caller
// polling IsDone() would wait forever.
TEST_F(HttpClientTest, DestroyingTheClientEndsRequestsInFlight) {
    server.SetRoute("/held", Route(200, "never sent").HeldAfter(0));
    auto owner = std::make_unique<HttpClient>();
    const auto request = owner->Get(server.Url("/held"));
    ASSERT_TRUE(testsupport::WaitFor([&] {
        owner->Poll();
        return server.RequestCount("/held") == 1;
    }));
    owner.reset();

    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    EXPECT_NE(request->Error().find("shut down"), std::string::npos) << request->Error();
}

// Ten bytes arrive and then nothing, far below the floor of 100,000 bytes a second over one
// second. The ten bytes received stay in the body although the request failed.
TEST_F(HttpClientTest, AStalledTransferTimesOutAsAConnectionError) {
    server.SetRoute("/stall", Route(200, std::string(1'000, 's')).HeldAfter(10));
    HttpClient impatient(
        {.connectTimeoutSeconds = 5, .request = {.stallSeconds = 1, .stallBytesPerSecond = 100'000}});
    const auto request = impatient.Get(server.Url("/stall"));
    impatient.WaitUntilDone(*request);
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    EXPECT_EQ(request->Body().size(), 10u);
    EXPECT_NE(request->Error().find("slow"), std::string::npos) << request->Error();
}

// `size` zero bytes in a gzip stream: a thousand times smaller than what it decodes to.
std::string GzipOfZeros(std::size_t size) {
    // Zeroed fields give zlib its default allocators, and avail_in of 0 makes the loop below load
    // its first piece.
    z_stream stream{};
    // 15 is the largest window (32 KiB), and adding 16 asks for a gzip header and trailer instead
    // of zlib's.
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    // One buffer of 1 MiB serves for every piece: 64 MiB takes 64 rounds, and 1000 bytes a single
    // short one.
    std::vector<unsigned char> zeros(1 << 20, 0);
    std::string out;
    unsigned char chunk[1 << 16];
    for (std::size_t left = size; left > 0 || stream.avail_in > 0;) {
        if (stream.avail_in == 0) {
            const std::size_t piece = std::min(left, zeros.size());
            stream.next_in = zeros.data();
            stream.avail_in = static_cast<uInt>(piece);
            left -= piece;
        }
        // A completely filled chunk may mean that more output is pending, so deflate runs again
        // until it leaves room. By then it has also consumed all of its input.
        do {
            stream.next_out = chunk;
            stream.avail_out = sizeof chunk;
            deflate(&stream, Z_NO_FLUSH);
            // avail_out is what remains unused, so the difference is the number of bytes just
            // written.
            out.append(reinterpret_cast<char*>(chunk), sizeof chunk - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    int status = Z_OK;
    // Z_FINISH flushes what zlib still holds and writes the gzip trailer. That can take more than
    // one chunk, so it repeats with fresh space until the stream reports its end.
    while (status != Z_STREAM_END) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = deflate(&stream, Z_FINISH);
        out.append(reinterpret_cast<char*>(chunk), sizeof chunk - stream.avail_out);
    }
    deflateEnd(&stream);
    return out;
}

// A server that never finishes, lies about its size, trickles or compresses a bomb: each request ends,
// polled or waited on, as the kind of failure that says why, having taken in no more than its limit.
// The limits here are small so that each case ends in about a second at most.
TEST_F(HttpClientTest, HostilePeersEndEveryRequestWithinItsLimits) {
    const std::string bomb = GzipOfZeros(64u << 20);
    // Far under the 1 MiB limit used below, so the compressed bytes alone can't trip it; only
    // counting the decoded bytes can.
    ASSERT_LT(bomb.size(), 256u << 10);
    testsupport::TempFolder folder;
    const std::string localPack = folder.Join("big.mcpack");
    // 4096 bytes against a limit of 4095: one byte over is enough to be refused.
    std::ofstream(localPack, std::ios::binary) << std::string(4096, 'p');
    // Several of libcurl's reads long: refused by its size, before a read, not once the limit is full.
    const std::string largePack = folder.Join("large.mcpack");
    std::ofstream(largePack, std::ios::binary) << std::string(2 << 20, 'p');

    // The one-byte body doesn't matter, as the declared length alone has to end the request.
    server.SetRoute("/huge", Route(200, "x").WithHeader("Content-Length", "10000000000"));
    server.SetRoute("/endless", Route(200, std::string(64 << 10, 'e')).Endless());
    server.SetRoute("/bomb", Route(200, bomb).WithHeader("Content-Encoding", "gzip"));
    server.SetRoute("/trickle",
                    Route(200, std::string(1000, 't')).Trickled(2, std::chrono::milliseconds(100)));
    // Fast enough for the speed floor below, but never done before the deadline.
    server.SetRoute("/slow",
                    Route(200, std::string(100'000, 's')).Trickled(200, std::chrono::milliseconds(20)));

    // Shared baseline: a 1 MiB body, a floor of 1000 bytes a second over one second, and a
    // deadline of five seconds. The stall window is shorter than the deadline, so a stalled peer
    // is reported as slow rather than timed out.
    platform::HttpRequestSettings small;
    small.bodyLimitBytes = 1 << 20;
    small.stallSeconds = 1;
    small.stallBytesPerSecond = 1000;
    small.deadlineMilliseconds = 5000;
    // Applies one case's change to a copy, so the baseline stays the same for the other cases.
    auto with = [&](auto change) {
        auto settings = small;
        change(settings);
        return settings;
    };
    struct Case {
        const char* name;
        std::string target;
        platform::HttpRequestSettings settings;
        HttpResult result;
        std::string error;  // a part of the error
        // 0 where the size is known up front and nothing may be taken in; the full limit where the
        // excess only shows while bytes arrive.
        std::size_t bodyAtMost;
    };
    // The trickle gives 2 bytes per 100 ms, or 20 a second, and falls under the floor. The slow
    // route gives 200 per 20 ms, about 10,000 a second, so only its deadline of 300 ms can end it.
    const Case cases[] = {
        {"a Content-Length of 10 GB", server.Url("/huge"), small, HttpResult::DataProcessingError,
         "the body is larger than 1 MiB, the limit for this request", 0},
        {"an endless body", server.Url("/endless"), small, HttpResult::DataProcessingError,
         "the body is larger than 1 MiB, the limit for this request", 1 << 20},
        {"a gzip bomb, decoded on request", server.Url("/bomb"),
         with([](auto& s) { s.decodeContent = true; }), HttpResult::DataProcessingError,
         "the body is larger than 1 MiB, the limit for this request", 1 << 20},
        {"a trickle of 20 bytes a second", server.Url("/trickle"), small, HttpResult::ConnectionError,
         "Less than 1000 bytes/sec", 1000},
        {"a body that would take five seconds", server.Url("/slow"),
         with([](auto& s) { s.deadlineMilliseconds = 300; }), HttpResult::ConnectionError, "timed out",
         100'000},
        {"a local file over the limit", localPack, with([](auto& s) { s.bodyLimitBytes = 4095; }),
         HttpResult::DataProcessingError, "the body is larger than 4095 bytes, the limit for this request",
         0},
        {"a local file twice the limit", largePack, small, HttpResult::DataProcessingError,
         "the body is larger than 1 MiB, the limit for this request", 0},
    };
    // Both ways of driving a request have to enforce the same limits, so each case runs once
    // through each.
    for (const bool polled : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (polled ? ", polled" : ", waited on"));
            const auto request = client.Get(c.target, c.settings);
            // GoogleTest's macros guard against a dangling else, so the else below belongs to this
            // if even without braces.
            if (polled)
                ASSERT_TRUE(PollUntilDone(client, *request));
            else
                client.WaitUntilDone(*request);
            EXPECT_EQ(request->Result(), c.result) << request->Error();
            EXPECT_NE(request->Error().find(c.error), std::string::npos) << request->Error();
            EXPECT_LE(request->Body().size(), c.bodyAtMost);
        }
    }
}

// Peers that break HTTP, or send the request elsewhere: each request ends within its limits as the
// kind of failure that says why, and nothing is read from where a redirect points outside HTTP.
TEST_F(HttpClientTest, PeersThatBreakHttpOrRedirectElsewhereEndWithinTheLimits) {
    testsupport::TempFolder folder;
    const std::string secret = folder.Join("secret.txt");
    std::ofstream(secret) << "not for the peer";
    // A well-formed header line of 1012 bytes, so a client has no syntax error to stop at and must
    // rely on its limits.
    const std::string filler = "X-Filler: " + std::string(1000, 'h') + "\r\n";
    server.SetRoute("/silent", Route(200, "late").WithDelay(std::chrono::seconds(60)));
    // The raw head is only a status line with no blank line after it, so the repeated filler is
    // read as ever more headers and the body never begins.
    server.SetRoute("/headers", Route(200, filler).WithRawHead("HTTP/1.1 200 OK\r\n").Endless());
    // The same headers at one byte per 100 ms: too slow to reach the cap on header size, so the
    // speed floor has to end it.
    server.SetRoute("/trickled-headers", Route(200, filler)
                                             .WithRawHead("HTTP/1.1 200 OK\r\n")
                                             .Trickled(1, std::chrono::milliseconds(100))
                                             .Endless());
    server.SetRoute("/petabyte", Route(200, "x").WithHeader("Content-Length", "1000000000000000"));
    server.SetRoute("/negative", Route(200, "x").WithHeader("Content-Length", "-1"));
    server.SetRoute("/loop", Route(302).WithHeader("Location", "/loop"));
    // The target exists and can be read, so a client that followed the redirect would bring its
    // text into the body, where the loop below looks for it.
    server.SetRoute("/to-file", Route(302).WithHeader("Location", "file://" + secret));
    server.SetRoute("/to-ftp", Route(302).WithHeader("Location", "ftp://127.0.0.1/"));
    server.SetRoute("/to-dict", Route(302).WithHeader("Location", "dict://127.0.0.1/d:x"));

    platform::HttpRequestSettings small;
    small.bodyLimitBytes = 1 << 20;
    small.stallSeconds = 1;
    small.stallBytesPerSecond = 1000;
    small.deadlineMilliseconds = 5000;
    struct Case {
        const char* name;
        std::string path;
        HttpResult result;
        std::string error;  // a part of the error
    };
    const Case cases[] = {
        {"accepts and never answers", "/silent", HttpResult::ConnectionError, "Less than 1000 bytes/sec"},
        // libcurl's own cap on the headers (300 KB) ends this one; the deadline would, without it.
        {"headers that never end", "/headers", HttpResult::ConnectionError, "Too large response headers"},
        {"headers that never end, trickled", "/trickled-headers", HttpResult::ConnectionError,
         "Less than 1000 bytes/sec"},
        {"a Content-Length of 10^15", "/petabyte", HttpResult::DataProcessingError,
         "the body is larger than 1 MiB, the limit for this request"},
        {"a negative Content-Length", "/negative", HttpResult::ProtocolError, "Invalid Content-Length"},
        {"a redirect loop", "/loop", HttpResult::ProtocolError, "Maximum (10) redirects followed"},
        {"a redirect to a local file", "/to-file", HttpResult::ConnectionError,
         "Protocol \"file\" not supported"},
        {"a redirect to ftp", "/to-ftp", HttpResult::ConnectionError, "Protocol \"ftp\" not supported"},
        {"a redirect to dict", "/to-dict", HttpResult::ConnectionError, "Protocol \"dict\" not supported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto request = client.Get(server.Url(c.path), small);
        // Only polled here, and asserted, so a peer that outlasts the limits fails the test before
        // its result is read.
        ASSERT_TRUE(PollUntilDone(client, *request));
        EXPECT_EQ(request->Result(), c.result) << request->Error();
        EXPECT_NE(request->Error().find(c.error), std::string::npos) << request->Error();
        EXPECT_FALSE(request->Error().empty());
        EXPECT_EQ(Text(request->Body()).find("not for the peer"), std::string::npos);
    }
    EXPECT_EQ(server.RequestCount("/loop"), 11) << "the first request and ten redirects";
}

// By default the body is the exact gzip stream, whatever Content-Encoding says; with decodeContent
// it is the 1000 zero bytes inside it.
TEST_F(HttpClientTest, ACodedBodyArrivesAsSentUnlessDecodingIsAsked) {
    const std::string coded = GzipOfZeros(1000);
    server.SetRoute("/coded", Route(200, coded).WithHeader("Content-Encoding", "gzip"));
    const auto raw = client.Get(server.Url("/coded"));
    client.WaitUntilDone(*raw);
    EXPECT_EQ(raw->Result(), HttpResult::Success);
    EXPECT_EQ(Text(raw->Body()), coded);

    platform::HttpRequestSettings decoding;
    decoding.decodeContent = true;
    const auto decoded = client.Get(server.Url("/coded"), decoding);
    client.WaitUntilDone(*decoded);
    EXPECT_EQ(decoded->Result(), HttpResult::Success);
    EXPECT_EQ(decoded->Body(), std::vector<std::uint8_t>(1000, 0));

    server.SetRoute("/garbled", Route(200, "not gzip at all").WithHeader("Content-Encoding", "gzip"));
    const auto garbled = client.Get(server.Url("/garbled"), decoding);
    client.WaitUntilDone(*garbled);
    // The same garbled answer counts as Success when decoding isn't asked for. The failure comes
    // from decoding, so it is a data error and not one of protocol or connection.
    EXPECT_EQ(garbled->Result(), HttpResult::DataProcessingError);
}

// Two of the bodies never end, so these requests can only succeed or fail by their status if they
// stop there. The status still decides the result: the 404 is a ProtocolError.
TEST_F(HttpClientTest, AStatusOnlyRequestEndsAtTheStatusAndKeepsNoBody) {
    server.SetRoute("/endless", Route(200, std::string(64 << 10, 'e')).Endless());
    server.SetRoute("/missing", Route(404, std::string(64 << 10, 'e')).Endless());
    // A 204 carries no body, so the request has to end without a first body byte to stop at.
    server.SetRoute("/empty", Route(204));
    platform::HttpRequestSettings statusOnly;
    statusOnly.statusOnly = true;
    const std::pair<const char*, HttpResult> cases[] = {
        {"/endless", HttpResult::Success},
        {"/missing", HttpResult::ProtocolError},
        {"/empty", HttpResult::Success},
    };
    for (const auto& [path, result] : cases) {
        SCOPED_TRACE(path);
        const auto request = client.Get(server.Url(path), statusOnly);
        client.WaitUntilDone(*request);
        EXPECT_EQ(request->Result(), result) << request->Error();
        EXPECT_TRUE(request->Body().empty());
    }
}

}  // namespace
