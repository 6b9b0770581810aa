// What the screen tests share on top of the framework's test scene: a tap delivered inside a frame
// (as the input step delivers one, so that end-of-frame work of the handler lands in that frame),
// a run of virtual seconds, and counts of log lines.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/widgets/selectable.h"
#include "ui/framework/framework_scene.h"

namespace screentest {

// Runs one frame in which `button` is clicked before the frame's routines and end-of-frame step.
inline void TapInFrame(frameworktest::FrameworkScene& world, engine::Button& button) {
    world.scene.Dispatcher().Enqueue([&button] { button.onClick.Invoke(); });
    world.scene.RunFrame();
}

// Runs one frame in which `action` runs from the dispatcher's queue (the frame's every-frame step).
template <class F>
void InFrame(frameworktest::FrameworkScene& world, F action) {
    world.scene.Dispatcher().Enqueue(std::function<void()>(std::move(action)));
    world.scene.RunFrame();
}

// Runs frames until `seconds` of virtual time have passed.
inline void RunFor(frameworktest::FrameworkScene& world, double seconds) {
    const double end = world.clock.Time() + seconds - 1e-9;
    while (world.clock.Time() < end) world.scene.RunFrame();
}

inline int LogCount(const std::string& text) {
    int n = 0;
    for (const auto& line : engine::Log::Lines()) n += line.text == text ? 1 : 0;
    return n;
}

inline int LogCountStartingWith(const std::string& prefix) {
    int n = 0;
    for (const auto& line : engine::Log::Lines()) n += line.text.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

}  // namespace screentest
