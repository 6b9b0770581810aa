/*
 * Publishes the message pop-up's text and button under the names a layout binds, after the base
 * view's own fields.
 */
#include "ui/screens/universal_message/universal_message_view.h"

#include "platform/engine/widgets/selectable.h"
#include "platform/engine/widgets/text_label.h"
#include "platform/layout/fields.h"

void UniversalMessageView::Describe(layout::ComponentFields& f) {
    BaseScreenView::Describe(f);
    f.Field("messageText", &UniversalMessageView::messageText);
    f.Field("yesButton", &UniversalMessageView::yesButton);
}
