/*
 * Registers the install page's two install buttons and its versions label under their layout field
 * names, after the base has registered the buttons both install pages share.
 */
#include "ui/screens/install/install_screen_view.h"

#include "platform/engine/widgets/selectable.h"
#include "platform/engine/widgets/text_label.h"
#include "platform/layout/fields.h"

void InstallScreenView::Describe(layout::ComponentFields& f) {
    InstallScreenViewBase::Describe(f);
    f.Field("installModButton", &InstallScreenView::installModButton);
    f.Field("installModManuallyButton", &InstallScreenView::installModManuallyButton);
    f.Field("versionsText", &InstallScreenView::versionsText);
}
