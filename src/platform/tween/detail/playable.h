// Playable: what the tween runner steps (a played tween or sequence), with the play state and owner link
// they share. User code (getters, setters, callbacks) is only ever called through Invoke, so an exception
// from it ends this playable with one error line and never reaches the frame loop.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace engine::tween::detail {

enum class PlayState { Building, Playing, Ended };

// What Invoke throws when user code throws, naming the source: "setter threw: out of range".
struct CallbackFailure {
    std::string what;
};

template <class F>
void Invoke(std::string_view source, F&& call) {
    try {
        std::forward<F>(call)();
    } catch (const std::exception& e) {
        throw CallbackFailure{std::string(source) + " threw: " + e.what()};
    } catch (...) {
        throw CallbackFailure{std::string(source) + " threw a non-standard exception"};
    }
}

class Playable {
  public:
    Playable() = default;
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;
    virtual ~Playable() = default;

    PlayState State() const { return state; }
    // Playing and its owner, if it has one, still there: it will get further steps.
    bool IsPlaying() const { return state == PlayState::Playing && !LinkGone(); }

    // An empty pointer counts as an owner that is already gone.
    void SetLink(std::weak_ptr<const void> owner);
    bool LinkGone() const { return linked && link.expired(); }

    void BeginPlaying() { state = PlayState::Playing; }

    // One frame of dt seconds. Ends silently when the owner is gone.
    void Advance(double dt);
    // Ends now; with complete, first runs what is left up to the end, in order (silently if the owner is
    // gone).
    void Kill(bool complete);

  protected:
    // Both may throw CallbackFailure; the public entry points catch it.
    virtual void Step(double dt) = 0;
    virtual void Finish() = 0;
    virtual const char* Kind() const = 0;

    void End() { state = PlayState::Ended; }

  private:
    void Fail(const CallbackFailure& failure);

    PlayState state = PlayState::Building;
    bool linked = false;
    std::weak_ptr<const void> link;
};

}  // namespace engine::tween::detail
