/*
 * Makes the overlay and the progress label available to the layout by name, following the fields
 * of the base view.
 */
#include "ui/screens/loading/loading_screen_view.h"

#include "platform/engine/widgets/text_label.h"
#include "platform/layout/fields.h"

void LoadingScreenView::Describe(layout::ComponentFields& f) {
    BaseScreenView::Describe(f);
    f.Field("preloaderOverlay", &LoadingScreenView::preloaderOverlay);
    f.Field("progressText", &LoadingScreenView::progressText);
}
