// The connectivity check against a local HTTP server: an answer that is not an error status is true;
// an error status, a refused connection or no HTTP client is false; each check calls its own callback
// once. Waits are bounded by real time because the server is real; nothing is timed.
#include "core/internet_helper.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/http/http_client.h"
#include "support/local_http_server.h"
#include "support/wait_for.h"

namespace {

// A scene with a real HTTP client. The client is declared before the scene, so it is destroyed
// after the scene that points to it.
struct CheckScene {
    platform::HttpClient http;
    engine::VirtualClock clock;
    engine::Scene scene{clock};

    CheckScene() {
        // The helper's instance is static, so it is cleared on both sides: one left by an earlier
        // test must not be found here, nor this one by a later test.
        InternetHelper::ResetStatics();
        scene.Platform().http = &http;
        // The client is polled from the frame loop, so a check moves forward only while frames
        // run.
        scene.AddFrameService([this] { http.Poll(); });
        scene.Start();
    }
    ~CheckScene() { InternetHelper::ResetStatics(); }

    // Runs frames until `done` holds, for at most ten seconds of real time.
    bool RunUntil(const std::function<bool()>& done) {
        // Each evaluation of the condition runs one frame first, so the waiting itself drives the
        // request.
        return testsupport::WaitFor([&] {
            scene.RunFrame();
            return done();
        });
    }
};

TEST(InternetHelper, AnAnswerIsTrueAndAnErrorStatusOrNoConnectionIsFalse) {
    testsupport::LocalHttpServer server;
    server.SetRoute("/", testsupport::Route(200, "hello"));
    // The check takes the status alone: an answer whose body never ends is as good as any.
    testsupport::LocalHttpServer endless;
    endless.SetRoute("/", testsupport::Route(200, std::string(64 << 10, 'e')).Endless());
    // No route is set, so a request for "/" gets this server's 404.
    testsupport::LocalHttpServer notFound;
    testsupport::LocalHttpServer failing;
    failing.SetRoute("/", testsupport::Route(500, "broken"));
    struct Case {
        const char* name;
        std::string host;
        bool connected;
    } cases[] = {
        {"200", server.HostAndPort(), true},
        {"200 with an endless body", endless.HostAndPort(), true},
        {"404", notFound.HostAndPort(), false},
        {"500", failing.HostAndPort(), false},
        {"a closed port", "127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own client and helper, so no request or instance carries over from the
        // one before.
        CheckScene s;
        auto& helper = InternetHelper::Instance(s.scene);
        helper.checkHost = c.host;
        std::vector<bool> answers;
        helper.CheckInternetConnection([&](bool connected) { answers.push_back(connected); });
        EXPECT_TRUE(answers.empty()) << "the answer comes later";
        ASSERT_TRUE(s.RunUntil([&] { return !answers.empty(); }));
        // The answer is already there; ten more frames give a second, unwanted call of the
        // callback the chance to show.
        for (int i = 0; i < 10; ++i) s.scene.RunFrame();
        EXPECT_EQ(answers, std::vector<bool>{c.connected});
    }
    // Just one of the cases uses this server, so the count also shows that a single check sends a
    // single request.
    EXPECT_EQ(server.RequestCount("/"), 1) << "the bare host is fetched as http://HOST/";
}

TEST(InternetHelper, TwoChecksStartedTogetherEachCallTheirOwnCallbackOnce) {
    testsupport::LocalHttpServer server;
    // A 204 has no body, yet it counts as connected.
    server.SetRoute("/", testsupport::Route(204));
    CheckScene s;
    auto& helper = InternetHelper::Instance(s.scene);
    helper.checkHost = server.HostAndPort();
    int first = 0, second = 0;
    // A true answer adds 1 and a false one 100, so a final 1 means exactly one call, with true.
    // Two true answers would give 2, and a true with a false 101.
    helper.CheckInternetConnection([&](bool connected) { first += connected ? 1 : 100; });
    helper.CheckInternetConnection([&](bool connected) { second += connected ? 1 : 100; });
    ASSERT_TRUE(s.RunUntil([&] { return first > 0 && second > 0; }));
    for (int i = 0; i < 10; ++i) s.scene.RunFrame();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(server.RequestCount("/"), 2) << "nothing is cached between checks";
}

TEST(InternetHelper, ACheckWithoutACallbackCallsNothingAndAHostWithoutHttpIsOffline) {
    testsupport::LocalHttpServer server;
    CheckScene s;
    auto& helper = InternetHelper::Instance(s.scene);
    helper.checkHost = server.HostAndPort();
    helper.CheckInternetConnection(nullptr);
    // With no callback to wait for, the end is read from both sides. An idle client alone could
    // mean that the request has not begun, and a counted request alone that its answer is still on
    // the way.
    ASSERT_TRUE(s.RunUntil([&] { return s.http.ActiveCount() == 0 && server.RequestCount("/") == 1; }));

    s.scene.Platform().http = nullptr;
    // An optional keeps "not called yet" apart from "called with false"; an empty one would not
    // equal false below.
    std::optional<bool> answer;
    helper.CheckInternetConnection([&](bool connected) { answer = connected; });
    s.scene.RunFrame();
    EXPECT_EQ(answer, false);
}

TEST(InternetHelper, InstanceMakesItsObjectOnFirstUseAndAgainAfterItWasDestroyed) {
    CheckScene s;
    auto& first = InternetHelper::Instance(s.scene);
    // A second call must return the object made by the first, not make another.
    EXPECT_EQ(&InternetHelper::Instance(s.scene), &first);
    EXPECT_EQ(first.Object().Name(), "InternetHelper");
    EXPECT_EQ(first.Object().Parent(), nullptr);
    EXPECT_EQ(first.checkHost, "example.com") << "the neutral default; deployments set their own host";

    s.scene.Destroy(first.Object());
    auto& second = InternetHelper::Instance(s.scene);
    // Only the address of the destroyed helper is used here; nothing is read through the old
    // reference.
    EXPECT_NE(&second, &first);
    EXPECT_EQ(second.Object().Name(), "InternetHelper");
    EXPECT_FALSE(second.IsDestroyed());
}

// CheckScene is not used here, so the test clears the static instance itself, before and after.
TEST(InternetHelper, AServiceThatTheLayoutPlacesBecomesTheInstance) {
    InternetHelper::ResetStatics();
    {
        // The inner block ends the scene, and the placed helper with it, before the final reset.
        engine::VirtualClock clock;
        engine::Scene scene(clock);
        auto& placed = scene.CreateRoot("Services").AddComponent<InternetHelper>();
        placed.checkHost = "status.example.net";
        scene.Start();
        EXPECT_EQ(&InternetHelper::Instance(scene), &placed);
        // The helper sits on an object with another name, so finding none called "InternetHelper"
        // shows that Instance made no second one.
        EXPECT_EQ(scene.Find("InternetHelper"), nullptr);
    }
    InternetHelper::ResetStatics();
}

}  // namespace
