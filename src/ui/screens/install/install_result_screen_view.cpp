/*
 * Registers the back-to-mods button by name, after the fields the shared install view registers.
 */
#include "ui/screens/install/install_result_screen_view.h"

#include "platform/engine/widgets/selectable.h"
#include "platform/layout/fields.h"

void InstallResultScreenView::Describe(layout::ComponentFields& f) {
    InstallScreenViewBase::Describe(f);
    f.Field("backToModsButton", &InstallResultScreenView::backToModsButton);
}
