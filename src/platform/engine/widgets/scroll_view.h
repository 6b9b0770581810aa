// ScrollView: a viewport that shows a part of taller content and scrolls it vertically.
// verticalNormalizedPosition is 1 at the top and 0 at the bottom; setting it moves the content.
// Taps outside the viewport never reach the content (it is clipped there, when drawn and hit).
// The content's children are its entries, each drawn inside its own rectangle: an entry whose
// rectangle lies wholly outside the viewport is neither drawn nor hit, with all it holds, so a long
// list costs a frame and a tap what it shows.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"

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
    // Whether an entry (a child of the content) reaches into the viewport's bounds, canvas units.
    // An entry without a rectangle always does.
    static bool EntryShows(const GameObject& entry, Rect viewBounds);

    void OnCreate() override { SetVerticalNormalizedPosition(verticalNormalizedPosition_); }

    static void Describe(layout::ComponentFields& f);

private:
    float verticalNormalizedPosition_ = 1;
};

}  // namespace engine
