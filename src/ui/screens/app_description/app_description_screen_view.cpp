/*
 * Binds the description page's own fields to layout names after the base view has bound its
 * fields; the controller reads them through the getters.
 */
#include "ui/screens/app_description/app_description_screen_view.h"

#include "platform/engine/widgets/scroll_view.h"
#include "platform/engine/widgets/selectable.h"
#include "platform/layout/fields.h"

void AppDescriptionScreenView::Describe(layout::ComponentFields& f) {
    BaseScreenViewWithClose::Describe(f);
    f.Field("modId", &AppDescriptionScreenView::modId);
    f.Field("installButton", &AppDescriptionScreenView::installButton);
    f.Field("contentScroll", &AppDescriptionScreenView::contentScroll);
}
