/*
 * Adds closeButton to the layout settings of the base view, whose own fields are described first.
 */
#include "ui/framework/base_screen_view_with_close.h"

#include "platform/engine/widgets/selectable.h"
#include "platform/layout/fields.h"

void BaseScreenViewWithClose::Describe(layout::ComponentFields& f) {
    BaseScreenView::Describe(f);
    f.Field("closeButton", &BaseScreenViewWithClose::closeButton);
}
