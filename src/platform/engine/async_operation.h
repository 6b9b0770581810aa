// AsyncOperation: anything a frame routine can wait for with `co_await`.
// The routine scheduler polls IsDone() once per frame, on the main thread, in the routine phase.
#pragma once

namespace engine {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
};

}  // namespace engine
