// ScrollView: a viewport that shows a part of taller content and scrolls it vertically.
// verticalNormalizedPosition is 1 at the top and 0 at the bottom; setting it moves the content.
// Taps outside the viewport never reach the content (it is clipped there, when drawn and hit).
#pragma once

#include "platform/engine/component.h"

namespace layout {
class ComponentFields;
}

namespace engine {

class RectTransform;

class ScrollView : public Component {
public:
    RectTransform* viewport = nullptr;  // defaults to the scroll view's own rectangle
    RectTransform* content = nullptr;

    float VerticalNormalizedPosition() const { return verticalNormalizedPosition_; }
    void SetVerticalNormalizedPosition(float value);
    // Moves the content by a distance in canvas units (positive shows what lies further down).
    void ScrollBy(float distance);
    float ScrollableHeight() const;
    RectTransform* Viewport() const;

    void OnCreate() override { SetVerticalNormalizedPosition(verticalNormalizedPosition_); }

    static void Describe(layout::ComponentFields& f);

private:
    float verticalNormalizedPosition_ = 1;
};

}  // namespace engine
