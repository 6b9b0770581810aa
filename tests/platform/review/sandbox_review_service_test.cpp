/*
 * Checks the sandbox review service on a virtual clock, so latencies pass without real waiting.
 * The fixture moves the time forward and hands it to Tick, which runs the completions that are
 * due. A flow has two steps: a request yields a ReviewInfo, and a launch uses that information up.
 * The fixture's Request and Launch helpers start one step and advance the clock by exactly its
 * latency. The remaining tests cover the settings, the error codes and the outcome type without
 * the fixture.
 */
#include "platform/review/sandbox_review_service.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace platform::review {
namespace {

// A deterministic service on a virtual clock: completions have run when Tick returns.
class SandboxReviewServiceTest : public ::testing::Test {
  protected:
    // Tick takes the absolute time, not the step, so the running total is kept here and each call
    // continues from the last.
    void Advance(double seconds) {
        now_ += seconds;
        service_.Tick(now_);
    }

    // Requests the flow and returns its outcome once the request latency has passed.
    std::optional<ReviewOutcome<ReviewInfo>> Request(ReviewClient& client) {
        // The callback writes to this local by reference, which works because Tick runs the
        // completion before it returns. An empty optional therefore means that the callback did
        // not run, which the tests check before reading the outcome.
        std::optional<ReviewOutcome<ReviewInfo>> outcome;
        client.RequestReviewFlow([&](ReviewOutcome<ReviewInfo> o) { outcome = std::move(o); });
        Advance(settings_.requestLatency);
        return outcome;
    }

    std::optional<ReviewOutcome<ReviewLaunchResult>> Launch(ReviewClient& client, const ReviewInfo& info) {
        std::optional<ReviewOutcome<ReviewLaunchResult>> outcome;
        client.LaunchReviewFlow(info, [&](ReviewOutcome<ReviewLaunchResult> o) { outcome = std::move(o); });
        Advance(settings_.launchLatency);
        return outcome;
    }

    // These latencies are exact binary fractions, so sums such as 0.125 + 0.125 reach a deadline
    // exactly, with no rounding error.
    SandboxReviewSettings settings_{.requestLatency = 0.25, .launchLatency = 0.5, .deterministic = true};
    double now_ = 0;
    // Declared after settings_ because members are initialised in declaration order and the
    // service is built from the settings.
    SandboxReviewService service_{settings_};
};

TEST_F(SandboxReviewServiceTest, FlowCompletesEachStepOnTheServiceThreadAfterItsLatency) {
    auto client = service_.CreateClient();
    std::vector<std::string> steps;
    std::vector<std::thread::id> threads;
    service_.OnLaunch.Subscribe(
        [&](const ReviewInfo& info) { steps.push_back("card for " + info.ToString()); });
    // The launch is started inside the request's callback, at time 0.25, so its latency of 0.5
    // counts from there and it completes at 0.75.
    client->RequestReviewFlow([&](ReviewOutcome<ReviewInfo> outcome) {
        steps.push_back("info " + outcome.ToString());
        threads.push_back(std::this_thread::get_id());
        client->LaunchReviewFlow(outcome.Result(), [&](ReviewOutcome<ReviewLaunchResult> result) {
            steps.push_back("launched " + result.ToString());
            threads.push_back(std::this_thread::get_id());
        });
    });
    // The clock stops at 0.125, 0.25, 0.5 and 0.75: before the request completes, at its
    // completion, midway through the launch and at the launch's completion.
    Advance(0.125);
    EXPECT_TRUE(steps.empty());
    Advance(0.125);
    EXPECT_EQ(steps, std::vector<std::string>{"info ReviewInfo(#1)"});
    Advance(0.25);
    EXPECT_EQ(steps.size(), 1u);
    Advance(0.25);
    // The order matters: OnLaunch subscribers hear of the card before the launch callback gets its
    // result.
    EXPECT_EQ(steps, (std::vector<std::string>{"info ReviewInfo(#1)", "card for ReviewInfo(#1)",
                                               "launched ReviewLaunchResult(flow finished)"}));
    ASSERT_EQ(threads.size(), 2u);
    for (auto id : threads) EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(service_.Requests(), 1);
    EXPECT_EQ(service_.Launches(), 1);
}

TEST_F(SandboxReviewServiceTest, ScriptedFailuresCarryTheNamedCodeOnce) {
    for (const char* name :
         {"PlayStoreNotFound", "InvalidRequest", "InternalError", "NetworkError", "ServiceUnavailable"}) {
        SCOPED_TRACE(name);
        // The name is parsed to a code here and the code is turned back into the name below, so
        // both directions are checked for each failure.
        const auto code = ParseReviewErrorCode(name);
        ASSERT_TRUE(code);
        auto client = service_.CreateClient();

        service_.FailNextRequest(*code);
        auto failed = Request(*client);
        ASSERT_TRUE(failed);
        EXPECT_TRUE(failed->IsError());
        EXPECT_EQ(ToString(failed->Error()), name);
        EXPECT_EQ(failed->ToString(), std::string("error ") + name);

        // The same client asks again without a new script, which shows that the failure was used
        // up. The information it gets is also needed for the launch below.
        auto request = Request(*client);
        ASSERT_TRUE(request && !request->IsError()) << "the failure was for the next request only";
        service_.FailNextLaunch(*code);
        auto launch = Launch(*client, request->Result());
        ASSERT_TRUE(launch);
        EXPECT_EQ(launch->Error(), *code);
    }
}

TEST_F(SandboxReviewServiceTest, FailedLaunchRaisesNoRatingCard) {
    int cards = 0;
    service_.OnLaunch.Subscribe([&](const ReviewInfo&) { ++cards; });
    auto client = service_.CreateClient();
    auto request = Request(*client);
    ASSERT_TRUE(request);
    service_.FailNextLaunch(ReviewErrorCode::InternalError);
    // Launch advances the clock past the step, so a card would have been counted by now if the
    // failed launch had raised one.
    Launch(*client, request->Result());
    EXPECT_EQ(cards, 0);
}

TEST_F(SandboxReviewServiceTest, InformationIsGoodForOneLaunchOfWhatTheServiceIssued) {
    auto client = service_.CreateClient();
    // No request has been made yet, so the service cannot have issued id 999.
    auto forged = Launch(*client, ReviewInfo{999});
    ASSERT_TRUE(forged);
    EXPECT_EQ(forged->Error(), ReviewErrorCode::InvalidRequest);

    auto request = Request(*client);
    ASSERT_TRUE(request);
    auto first = Launch(*client, request->Result());
    // This reuses the information that the first launch consumed. The copy held in request is
    // unchanged, so the refusal must come from what the service remembers.
    auto second = Launch(*client, request->Result());
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->IsError());
    EXPECT_EQ(second->Error(), ReviewErrorCode::InvalidRequest);
}

TEST_F(SandboxReviewServiceTest, ClientLivesUntilItsLastStepHasRun) {
    auto client = service_.CreateClient();
    // A weak pointer observes the client without keeping it alive, so after the reset below only
    // the service's side can own it.
    std::weak_ptr<ReviewClient> watch = client;
    bool completed = false;
    client->RequestReviewFlow([&](ReviewOutcome<ReviewInfo>) { completed = true; });
    client.reset();
    EXPECT_FALSE(watch.expired()) << "the pending request keeps its client";
    Advance(settings_.requestLatency);
    EXPECT_TRUE(completed);
    // The completion must also let go of the client, or a finished request would keep it alive.
    EXPECT_TRUE(watch.expired());
}

TEST_F(SandboxReviewServiceTest, TwoFlowsRunIndependently) {
    auto first = service_.CreateClient(), second = service_.CreateClient();
    EXPECT_NE(first, second);
    auto a = Request(*first);
    auto b = Request(*second);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->Result().id, b->Result().id);
    // The launches run in the opposite order to the requests, so information stays valid while
    // another client's flow goes on.
    EXPECT_FALSE(Launch(*second, b->Result())->IsError());
    EXPECT_FALSE(Launch(*first, a->Result())->IsError());
    EXPECT_EQ(service_.Requests(), 2);
    EXPECT_EQ(service_.Launches(), 2);
}

TEST(SandboxReviewSettings, NegativeLatencyIsRejectedByName) {
    try {
        // Only launchLatency is set, so the exception text has to name that setting. Reaching the
        // next line means that nothing was thrown.
        SandboxReviewService service({.launchLatency = -1});
        ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("launchLatency"), std::string::npos) << e.what();
    }
}

TEST(ReviewErrorCode, NamesRoundTripAndUnknownNamesDoNotParse) {
    for (auto code : {ReviewErrorCode::NoError, ReviewErrorCode::PlayStoreNotFound,
                      ReviewErrorCode::InvalidRequest, ReviewErrorCode::InternalError,
                      ReviewErrorCode::NetworkError, ReviewErrorCode::ServiceUnavailable}) {
        EXPECT_EQ(ParseReviewErrorCode(ToString(code)), code);
    }
    // Parsing is case sensitive: only the exact spelling that ToString gives is accepted.
    EXPECT_FALSE(ParseReviewErrorCode("playstorenotfound"));
    EXPECT_FALSE(ParseReviewErrorCode(""));
}

TEST(ReviewOutcome, AFailureNeedsACodeAndHasNoResult) {
    // NoError is what a success reports from Error(), so a failure carrying it could not be told
    // from a success.
    EXPECT_THROW(ReviewOutcome<ReviewInfo>::Failure(ReviewErrorCode::NoError), std::invalid_argument);
    const auto failed = ReviewOutcome<ReviewInfo>::Failure(ReviewErrorCode::NetworkError);
    EXPECT_THROW(failed.Result(), std::logic_error);
    // The braces build a ReviewInfo with id 7, which the text form then shows as #7.
    const auto ok = ReviewOutcome<ReviewInfo>::Success({7});
    EXPECT_FALSE(ok.IsError());
    EXPECT_EQ(ok.Error(), ReviewErrorCode::NoError);
    EXPECT_EQ(ok.ToString(), "ReviewInfo(#7)");
}

TEST_F(SandboxReviewServiceTest, NextEventTimeIsWhenTheStepUnderWayCompletesAndTheWakeFollowsIt) {
    auto client = service_.CreateClient();
    int wakes = 0;  // the wake runs on the service's thread before Tick returns
    service_.SetWake([&wakes] { ++wakes; });
    // With no step under way there is no next event, which is reported as infinity.
    EXPECT_EQ(service_.NextEventTime(), std::numeric_limits<double>::infinity());
    Advance(1);
    bool done = false;
    client->RequestReviewFlow([&done](ReviewOutcome<ReviewInfo>) { done = true; });
    // The request starts at time 1 and takes 0.25, so the event time is absolute: 1.25.
    EXPECT_DOUBLE_EQ(service_.NextEventTime(), 1.25);
    Advance(0.25);
    EXPECT_TRUE(done);
    // The single wake belongs to the completed step: neither the idle Advance(1) nor the request
    // itself added one.
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(service_.NextEventTime(), std::numeric_limits<double>::infinity());
    // The wake refers to the local counter, while the service belongs to the fixture and outlives
    // this body, so it is removed before the counter goes away.
    service_.SetWake({});
}

}  // namespace
}  // namespace platform::review
