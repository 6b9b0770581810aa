// AnimationMode: where an element's tween goes in a screen's sequence: after everything added before
// it (Append) or together with the tween added just before it (Join).
#pragma once

#include <utility>

enum class AnimationMode : int { Append = 0, Join = 1 };

namespace layout {
template <class E>
struct EnumNames;
template <>
struct EnumNames<AnimationMode> {
    static constexpr std::pair<const char*, int> values[] = {{"Append", 0}, {"Join", 1}};
};
}  // namespace layout
