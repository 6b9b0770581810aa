// Cost of one TweenRunner::Advance with many tweens playing: the per-frame price of the screen and
// busy-indicator animations. Values live in plain arrays so that the tween machinery is what is measured.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/math.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_runner.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_TweenRunnerAdvanceFloatTweens(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    engine::tween::TweenRunner runner;
    std::vector<float> values(count);
    for (auto& value : values) {
        runner.Play(
            engine::tween::To([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 2.0f)
                .SetLoops(-1));
    }
    for (auto _ : state) {
        runner.Advance(kFrame);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenRunnerAdvanceFloatTweens)->Arg(1000);

void BM_TweenRunnerAdvanceEndlessRotations(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    engine::tween::TweenRunner runner;
    std::vector<engine::Vec3> angles(count);
    for (auto& a : angles) {
        runner.Play(engine::tween::RotateTo([&a] { return a; }, [&a](engine::Vec3 v) { a = v; }, {0, 0, -360},
                                            2.0f, engine::tween::RotateMode::Beyond360)
                        .SetEase(engine::tween::Ease::Linear)
                        .SetLoops(-1));
    }
    for (auto _ : state) {
        runner.Advance(kFrame);
        benchmark::DoNotOptimize(angles.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenRunnerAdvanceEndlessRotations)->Arg(1000);

// Screen-style sequences (a move joined by a fade, then a second move), with endless last items so that
// every sequence stays active while it is measured.
void BM_TweenRunnerAdvanceSequences(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    engine::tween::TweenRunner runner;
    std::vector<engine::Vec3> positions(count);
    std::vector<float> alphas(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto& p = positions[i];
        auto& a = alphas[i];
        auto sequence = runner.CreateSequence();
        sequence
            .Append(engine::tween::To([&p] { return p; }, [&p](engine::Vec3 v) { p = v; }, {1, 2, 0}, 0.5f))
            .Join(engine::tween::To([&a] { return a; }, [&a](float v) { a = v; }, 1.0f, 0.3f))
            .Append(engine::tween::To([&p] { return p; }, [&p](engine::Vec3 v) { p = v; }, {0, 0, 0}, 0.5f)
                        .SetLoops(-1))
            .AppendCallback([] {});
        sequence.Play();
    }
    for (auto _ : state) {
        runner.Advance(kFrame);
        benchmark::DoNotOptimize(positions.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenRunnerAdvanceSequences)->Arg(1000);

}  // namespace
