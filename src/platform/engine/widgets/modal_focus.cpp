/*
 * Lists no fields, since the component's presence is its only setting.
 */
#include "platform/engine/widgets/modal_focus.h"

namespace engine {

void ModalFocus::Describe(layout::ComponentFields&) {}

}  // namespace engine
