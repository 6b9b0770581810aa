/*
 * Runs the review request flow against a sandbox service and checks it through the log and the
 * service's counters. A request starts an asynchronous step; when a Tick reaches its time, the
 * flow logs the information and launches with it, and a later Tick logs the result. A failed step
 * logs one error and ends the flow.
 */
#include "review/review_requester.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/review/sandbox_review_service.h"

namespace {

using platform::review::ReviewErrorCode;
using platform::review::SandboxReviewService;
using platform::review::SandboxReviewSettings;
using Tessaline::Core::Reviewer::ReviewRequester;

// A deterministic sandbox: the completions of a step have run when the Tick that reaches it returns.
struct ReviewFlow : ::testing::Test {
    ReviewFlow() { engine::Log::Clear(); }

    // Tick takes the total time since the start, not the step, so the sum is kept here.
    void Advance(double seconds) {
        now += seconds;
        service.Tick(now);
    }

    static std::vector<std::string> Lines(engine::LogLevel level) {
        std::vector<std::string> out;
        for (const auto& line : engine::Log::Lines())
            if (line.level == level) out.push_back(line.text);
        return out;
    }

    // The information arrives at 0.25 s and the launch ends 0.5 s after that, at 0.75 s. The
    // service is built from these settings, so they must be declared before it.
    SandboxReviewSettings settings{.requestLatency = 0.25, .launchLatency = 0.5, .deterministic = true};
    double now = 0;
    SandboxReviewService service{settings};
};

TEST_F(ReviewFlow, SuccessLogsTheInfoThenLaunchesAndLogsTheResult) {
    ReviewRequester::RequestReview(&service);
    EXPECT_TRUE(engine::Log::Lines().empty()) << "the request returns at once";

    Advance(0.25);
    EXPECT_EQ(Lines(engine::LogLevel::Info), std::vector<std::string>{"Review flow info -> ReviewInfo(#1)"});
    // The launch begins inside the Tick that delivered the information, without waiting for
    // another one.
    EXPECT_EQ(service.Launches(), 1) << "the same flow launches with the information it got";

    Advance(0.5);
    EXPECT_EQ(Lines(engine::LogLevel::Info),
              (std::vector<std::string>{"Review flow info -> ReviewInfo(#1)",
                                        "Review flow result -> ReviewLaunchResult(flow finished)"}));
    EXPECT_TRUE(Lines(engine::LogLevel::Error).empty());
}

TEST_F(ReviewFlow, AFailedStepLogsOneErrorLineWithTheCodeName) {
    struct Case {
        const char* name;
        bool failRequest;
        ReviewErrorCode code;
        std::vector<std::string> errors;
        // Counts launches that were started, so a launch that fails still counts as 1.
        int launches;
        std::vector<std::string> infos;
    } cases[] = {
        {"request fails",
         true,
         ReviewErrorCode::NetworkError,
         {"Review flow info error! -> NetworkError"},
         0,
         {}},
        {"launch fails",
         false,
         ReviewErrorCode::PlayStoreNotFound,
         {"Review flow result error! -> PlayStoreNotFound"},
         1,
         {"Review flow info -> ReviewInfo(#1)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::Clear();
        // A new service per case starts its clock and its numbering afresh, which is why the times
        // below begin at 0.25 and the information is #1.
        SandboxReviewService fresh{settings};
        if (c.failRequest)
            fresh.FailNextRequest(c.code);
        else
            fresh.FailNextLaunch(c.code);
        ReviewRequester::RequestReview(&fresh);
        fresh.Tick(0.25);
        fresh.Tick(0.75);
        // Nothing is due any more at this point; the extra Tick would reveal a retry or a second
        // log line.
        fresh.Tick(1.5);
        EXPECT_EQ(Lines(engine::LogLevel::Error), c.errors);
        EXPECT_EQ(fresh.Launches(), c.launches);
        EXPECT_EQ(Lines(engine::LogLevel::Info), c.infos);
    }
}

// The second request is neither merged with the first nor refused; each gets its own number.
TEST_F(ReviewFlow, TwoQuickRequestsRunTwoIndependentFlows) {
    ReviewRequester::RequestReview(&service);
    ReviewRequester::RequestReview(&service);
    Advance(0.25);
    Advance(0.5);
    EXPECT_EQ(service.Requests(), 2);
    EXPECT_EQ(service.Launches(), 2);
    auto infos = Lines(engine::LogLevel::Info);
    // Sorting makes the check independent of which flow finishes first.
    std::sort(infos.begin(), infos.end());
    EXPECT_EQ(infos, (std::vector<std::string>{"Review flow info -> ReviewInfo(#1)",
                                               "Review flow info -> ReviewInfo(#2)",
                                               "Review flow result -> ReviewLaunchResult(flow finished)",
                                               "Review flow result -> ReviewLaunchResult(flow finished)"}));
    EXPECT_TRUE(Lines(engine::LogLevel::Error).empty()) << "each flow launches with its own information";
}

// With no service there is nothing to wait for: the error is logged before the call returns,
// without a Tick.
TEST_F(ReviewFlow, AHostWithoutAReviewServiceLogsTheUnavailableError) {
    ReviewRequester::RequestReview(nullptr);
    EXPECT_EQ(Lines(engine::LogLevel::Error),
              std::vector<std::string>{"Review flow info error! -> ServiceUnavailable"});
}

}  // namespace
