/*
 * Exposes the privacy page's widgets and its UpdateLayout to layouts by name, after the base
 * view's own fields.
 */
#include "ui/screens/privacy/privacy_screen_view.h"

#include "platform/engine/widgets/scroll_view.h"
#include "platform/engine/widgets/selectable.h"
#include "platform/layout/fields.h"

void PrivacyScreenView::Describe(layout::ComponentFields& f) {
    BaseScreenViewWithClose::Describe(f);
    f.Field("descriptionScrollRect", &PrivacyScreenView::descriptionScrollRect);
    f.Field("acceptButton", &PrivacyScreenView::acceptButton);
    f.Method("UpdateLayout", &PrivacyScreenView::UpdateLayout);
}

void PrivacyScreenView::UpdateLayout() {
    // 1 is the top of the text; an unbound scroll view is skipped.
    if (descriptionScrollRect != nullptr) descriptionScrollRect->SetVerticalNormalizedPosition(1);
}
