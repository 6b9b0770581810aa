// AnimationType: what an animation element drives, a widget's local position or an image's alpha.
// The numbers are the ones layouts store; a layout may also write the names.
#pragma once

#include <utility>

enum class AnimationType : int { Position = 0, Alpha = 1 };

namespace layout {
template <class E>
struct EnumNames;
template <>
struct EnumNames<AnimationType> {
    static constexpr std::pair<const char*, int> values[] = {{"Position", 0}, {"Alpha", 1}};
};
}  // namespace layout
