#include "platform/engine/scene_arena.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <stdexcept>

namespace engine {

namespace {

// Blocks double from a few pages (the shipped layout's hot part fits in the first) up to a size
// beyond which doubling would only leave more of the last block unused.
constexpr std::size_t kFirstBlock = 16 * 1024;
constexpr std::size_t kLargestBlock = 512 * 1024;

}  // namespace

void SceneArena::Block::operator()(std::byte* memory) const {
    ::operator delete (memory, std::align_val_t{kMaxAlignment});
}

void* SceneArena::Allocate(std::size_t size, std::size_t alignment) {
    if (alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment > kMaxAlignment)
        throw std::logic_error("a scene arena aligns to a power of two up to a cache line");
    std::size_t pad = 0;
    if (next_ != nullptr) pad = (alignment - reinterpret_cast<std::uintptr_t>(next_) % alignment) % alignment;
    if (next_ == nullptr || static_cast<std::size_t>(end_ - next_) < pad + size) {
        blockSize_ = blockSize_ == 0 ? kFirstBlock : std::min(2 * blockSize_, kLargestBlock);
        const std::size_t bytes = std::max(blockSize_, size);
        auto* memory = static_cast<std::byte*>(::operator new (bytes, std::align_val_t{kMaxAlignment}));
        blocks_.push_back({std::unique_ptr<std::byte[], Block>(memory), bytes});
        next_ = memory;
        end_ = next_ + bytes;
        pad = 0;  // a block starts on a cache line
    }
    std::byte* at = next_ + pad;
    next_ = at + size;
    used_ += pad + size;
    return at;
}

bool SceneArena::Holds(const void* address) const {
    const auto* at = static_cast<const std::byte*>(address);
    return std::any_of(blocks_.begin(), blocks_.end(), [at](const Span& block) {
        return std::less_equal<>{}(block.memory.get(), at) &&
               std::less<>{}(at, block.memory.get() + block.size);
    });
}

}  // namespace engine
