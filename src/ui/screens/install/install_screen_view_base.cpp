/*
 * Ties the two shared buttons to layout field names; InstallScreenView::Describe calls this before
 * it adds its own fields.
 */
#include "ui/screens/install/install_screen_view_base.h"

#include "platform/engine/widgets/selectable.h"
#include "platform/layout/fields.h"

void InstallScreenViewBase::Describe(layout::ComponentFields& f) {
    BaseScreenView::Describe(f);
    f.Field("rateUsButton", &InstallScreenViewBase::rateUsButton);
    f.Field("backButton", &InstallScreenViewBase::backButton);
}
