/*
 * Publishes the yes and no buttons under the names a layout binds, after the base's fields.
 */
#include "ui/screens/watch_ad/watch_ad_screen_view.h"

#include "platform/engine/widgets/selectable.h"
#include "platform/layout/fields.h"

void WatchAdScreenView::Describe(layout::ComponentFields& f) {
    BaseScreenView::Describe(f);
    f.Field("yesButton", &WatchAdScreenView::yesButton);
    f.Field("noButton", &WatchAdScreenView::noButton);
}
