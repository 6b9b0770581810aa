/*
 * Gives the layout access to the menu's widgets and to its two settings, interChance and
 * moreModsUrl, so both can be changed there without touching code; fields left unset keep the
 * defaults from the class.
 */
#include "ui/screens/main_menu/main_menu_view.h"

#include "platform/engine/widgets/selectable.h"
#include "platform/layout/fields.h"

void MainMenuView::Describe(layout::ComponentFields& f) {
    BaseScreenViewWithHeader::Describe(f);
    f.Field("soundBtn", &MainMenuView::soundBtn);
    f.Field("toModsButton", &MainMenuView::toModsButton);
    f.Field("moreModsButton", &MainMenuView::moreModsButton);
    f.Field("instructionsButton", &MainMenuView::instructionsButton);
    f.Field("policyButton", &MainMenuView::policyButton);
    f.Field("interChance", &MainMenuView::interChance);
    f.Field("moreModsUrl", &MainMenuView::moreModsUrl);
}
