/*
 * Registers the base view's fields and then the header's widgets by name, so a layout can fill the
 * pointers. Each string is paired with one member; a widget the layout does not set keeps its null
 * default.
 */
#include "localization/base_screen_view_with_header.h"

#include "platform/engine/widgets/selectable.h"
#include "platform/layout/fields.h"

void BaseScreenViewWithHeader::Describe(layout::ComponentFields& f) {
    BaseScreenView::Describe(f);
    f.Field("languageBtn", &BaseScreenViewWithHeader::languageBtn);
    f.Field("languageSelector", &BaseScreenViewWithHeader::languageSelector);
    f.Field("ruLangBtn", &BaseScreenViewWithHeader::ruLangBtn);
    f.Field("enLangBtn", &BaseScreenViewWithHeader::enLangBtn);
    f.Field("idLangBtn", &BaseScreenViewWithHeader::idLangBtn);
    f.Field("ptLangBtn", &BaseScreenViewWithHeader::ptLangBtn);
    f.Field("esLangBtn", &BaseScreenViewWithHeader::esLangBtn);
    f.Field("deLangBtn", &BaseScreenViewWithHeader::deLangBtn);
}
