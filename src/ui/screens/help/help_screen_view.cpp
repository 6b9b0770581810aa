/*
 * Adds the policy button to the fields that the closable base view describes.
 */
#include "ui/screens/help/help_screen_view.h"

#include "platform/engine/widgets/selectable.h"
#include "platform/layout/fields.h"

void HelpScreenView::Describe(layout::ComponentFields& f) {
    BaseScreenViewWithClose::Describe(f);
    f.Field("policyBtn", &HelpScreenView::policyBtn);
}
