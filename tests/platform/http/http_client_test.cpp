#include "platform/http/http_client.h"

#include <gtest/gtest.h>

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

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

class HttpClientTest : public ::testing::Test {
  protected:
    // Polls as a frame loop would, until the request ends (bounded, so a hang fails the test).
    bool PollUntilDone(HttpClient& polled, const HttpRequest& request) {
        return testsupport::WaitFor([&] {
            polled.Poll();
            return request.IsDone();
        });
    }

    testsupport::LocalHttpServer server;
    HttpClient client;
};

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
        {"undecodable body", "/garbled", Route(200, "not gzip at all").WithHeader("Content-Encoding", "gzip"),
         HttpResult::DataProcessingError, 200, "", ""},
    };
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
            EXPECT_EQ(request->Progress(), 1.0f);
        }
    }
}

TEST_F(HttpClientTest, NoListenerIsAConnectionError) {
    const auto request =
        client.Get("http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) + "/");
    client.WaitUntilDone(*request);
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    EXPECT_EQ(request->ResponseCode(), 0);
    EXPECT_FALSE(request->Error().empty());
}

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
    const std::string content("PK\x03\x04\x00\xff binary \x00 pack", 20);
    const std::string plain = folder.Join("plain.mcpack");
    const std::string awkward = folder.Join("pack #1 100% ü.mcpack");
    std::ofstream(plain, std::ios::binary) << content;
    std::ofstream(awkward, std::ios::binary) << content;

    for (const std::string& target : {"file://" + plain, plain, awkward}) {
        SCOPED_TRACE(target);
        const auto request = client.Get(target);
        client.WaitUntilDone(*request);
        EXPECT_EQ(request->Result(), HttpResult::Success) << request->Error();
        EXPECT_EQ(Text(request->Body()), content);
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

TEST_F(HttpClientTest, ProgressGrowsWhileTheBodyArrivesAndPollNeverBlocks) {
    server.SetRoute("/pack", Route(200, std::string(10'000, 'p')).HeldAfter(4'000));
    const auto request = client.Get(server.Url("/pack"));
    EXPECT_EQ(request->Progress(), 0.0f);

    // The server holds the rest of the body, so each Poll must return with the request unfinished.
    ASSERT_TRUE(testsupport::WaitFor([&] {
        client.Poll();
        return request->Body().size() == 4'000;
    }));
    client.Poll();
    EXPECT_FALSE(request->IsDone());
    EXPECT_FLOAT_EQ(request->Progress(), 0.4f);

    server.ReleaseHeld();
    ASSERT_TRUE(PollUntilDone(client, *request));
    EXPECT_EQ(request->Result(), HttpResult::Success);
    EXPECT_EQ(request->Body().size(), 10'000u);
    EXPECT_EQ(request->Progress(), 1.0f);
}

TEST_F(HttpClientTest, TwoRequestsRunAtTheSameTime) {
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
    client.WaitUntilDone(*b);
    ASSERT_TRUE(PollUntilDone(client, *a));
    EXPECT_EQ(Text(a->Body()), "first");
    EXPECT_EQ(Text(b->Body()), "second");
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

TEST_F(HttpClientTest, WaitUntilDoneReturnsAtOnceForARequestItCannotFinish) {
    server.SetRoute("/ok", Route(200, "x"));
    HttpClient other;
    const auto foreign = other.Get(server.Url("/ok"));
    client.WaitUntilDone(*foreign);
    EXPECT_FALSE(foreign->IsDone());
    other.WaitUntilDone(*foreign);
    EXPECT_TRUE(foreign->IsDone());
    other.WaitUntilDone(*foreign);
    EXPECT_EQ(foreign->Result(), HttpResult::Success);
}

TEST_F(HttpClientTest, ReleasingAnUnfinishedRequestCancelsIt) {
    server.SetRoute("/held", Route(200, "never sent").HeldAfter(0));
    auto request = client.Get(server.Url("/held"));
    ASSERT_TRUE(testsupport::WaitFor([&] {
        client.Poll();
        return server.RequestCount("/held") == 1;
    }));
    request.reset();
    client.Poll();
    EXPECT_EQ(client.ActiveCount(), 0u);
}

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

TEST_F(HttpClientTest, AStalledTransferTimesOutAsAConnectionError) {
    server.SetRoute("/stall", Route(200, std::string(1'000, 's')).HeldAfter(10));
    HttpClient impatient({.connectTimeoutSeconds = 5, .stallSeconds = 1, .stallBytesPerSecond = 100'000});
    const auto request = impatient.Get(server.Url("/stall"));
    impatient.WaitUntilDone(*request);
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    EXPECT_EQ(request->Body().size(), 10u);
    EXPECT_NE(request->Error().find("slow"), std::string::npos) << request->Error();
}

}  // namespace
