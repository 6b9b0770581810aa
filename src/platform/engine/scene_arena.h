// SceneArena: memory for what a scene's switches and first frame read (the objects that hold a
// component with a frame, enable or disable hook, their lists of components and those components),
// handed out one piece after the other in the order the layout makes them. A page's object, its
// list and its page and controller then lie side by side, and a first frame that switches a
// thousand pages off reads a few hundred contiguous KiB instead of a line here and there across
// the heap. Nothing is given back piece by piece: what is destroyed keeps its memory until the
// scene, which owns the arena, ends. Only the layout loader places things here, once each, so the
// arena grows with the layout and never with run time. Used by one thread at a time, as the scene.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class SceneArena {
public:
    SceneArena() = default;
    SceneArena(const SceneArena&) = delete;
    SceneArena& operator=(const SceneArena&) = delete;

    // `size` bytes aligned to `alignment` (a power of two, at most a cache line), after the piece
    // handed out before.
    void* Allocate(std::size_t size, std::size_t alignment);

    // Bytes handed out so far, padding included.
    std::size_t Used() const { return used_; }
    // Whether `address` lies in memory of this arena (handed out or not yet).
    bool Holds(const void* address) const;

    static constexpr std::size_t kMaxAlignment = 64;

private:
    struct Block {
        void operator()(std::byte* memory) const;
    };
    struct Span {
        std::unique_ptr<std::byte[], Block> memory;
        std::size_t size;
    };
    std::vector<Span> blocks_;
    std::byte* next_ = nullptr;
    std::byte* end_ = nullptr;
    std::size_t blockSize_ = 0;  // of the last block asked for
    std::size_t used_ = 0;
};

}  // namespace engine
