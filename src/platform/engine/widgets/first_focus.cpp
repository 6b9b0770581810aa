/*
 * Describes to the layout the one field that names the starting widget.
 */
#include "platform/engine/widgets/first_focus.h"

#include "platform/layout/fields.h"

namespace engine {

void FirstFocus::Describe(layout::ComponentFields& f) {
    f.Field("widget", &FirstFocus::widget);
}

}  // namespace engine
